#pragma once
// A launch pad installation in a temporary folder: its Applications folder with an
// application list and stand-in program files, the COM-port map, recorded sounds and
// scripted message boxes.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/platform/AppIdentity.h"
#include "common/platform/ProcessLauncher.h"
#include "common/platform/SystemSound.h"
#include "common/services/ErrorHandler.h"
#include "common/services/PumpWait.h"
#include "launchpad/AppList.h"
#include "launchpad/frmLpd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace lpdtest {

constexpr int kGenerousMs = 120000;

// Lets the layouts that a control shown or hidden has put out of date do their work, the
// nested ones (a frame's) before the window's.
inline void settleLayouts()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The environment variable for the life of the object.
struct EnvVar
{
    EnvVar(const char* name, const QString& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_previous = qgetenv(name);
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvVar()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    const char* m_name;
    bool m_had;
    QByteArray m_previous;
};

class LaunchPadInstall : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/suite");
        ASSERT_TRUE(QDir().mkpath(applicationsFolder(folder)));
        const QString logo = qEnvironmentVariable("KRV_SUITE_DIR") + QStringLiteral("/Applications/Logo.jpg");
        if (QFile::exists(logo))
            QFile::copy(logo, applicationsFolder(folder) + QStringLiteral("/Logo.jpg"));
        overrideProgramName(QStringLiteral("KRVRZL0202"));
        overrideProgramFolder(folder);
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        setSystemSoundRecorder([this](const QString& alias) { sounds << alias; });
        setErrorBoxPresenter([this](const QString&, const QString& text) { errorBoxes << text; });
        startFolder = QDir::currentPath();
    }

    void TearDown() override
    {
        window.reset();
        setSystemSoundRecorder({});
        setErrorBoxPresenter({});
        MsgBoxScript::reset();
        overrideProgramName(QString());
        overrideProgramFolder(QString());
        QDir::setCurrent(startFolder);   // the launch pad moved to the user folder
    }

    void writeAppList(const QString& text)
    {
        QFile f(appListPath(folder));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toLatin1());
    }

    void useSuiteAppList()
    {
        QFile::remove(appListPath(folder));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KRV_LAUNCHPAD_APPLIST), appListPath(folder)));
    }

    // A stand-in program file (the argument probe).
    void installProgram(const QString& name)
    {
        const QString path = programFilePath(folder, name);
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(QStringLiteral(KRV_ARGPROBE), path));
    }

    // The launch pad, starting programs with the recording launcher or the one given.
    frmLpd& open(const QString& commandLine = QString(), ProcessLauncher* startsWith = nullptr)
    {
        LaunchPadOptions options;
        options.commandLine = commandLine;
        options.folder = folder;
        options.launcher = startsWith ? startsWith : &launcher;
        options.endingGraceMs = endingGraceMs;
        options.askMasterPassword = [this] {
            ++passwordAsked;
            return passwordGiven;
        };
        options.shiftHeld = [this] { return shift; };
        window = std::make_unique<frmLpd>(options);
        return *window;
    }

    QStringList boxMessages() const
    {
        QStringList texts;
        for (const MsgBoxRecord& r : MsgBoxScript::records())
            texts << r.message;
        return texts;
    }

    QTemporaryDir dir;
    QString folder;
    QString startFolder;
    RecordingProcessLauncher launcher;
    // The recording launcher's programs end only when a test says so: a close need not wait.
    int endingGraceMs = 50;
    std::unique_ptr<frmLpd> window;
    QStringList sounds;
    QStringList errorBoxes;
    bool shift = false;
    bool passwordGiven = true;
    int passwordAsked = 0;
};

} // namespace lpdtest
