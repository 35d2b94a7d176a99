// KRVUPL0202 as a process, as the launch pad starts it: its boxes answered and logged through
// the message box's environment hooks, the unit in process on a pseudo-terminal mapped as COM5
// or as the simulated unit's own program. The program runs from a folder of the test's own,
// so that the firmware files it takes from its folder are the test's.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/testsupport/ProgramRun.h"
#include "upload/testhost/FirmwareFileMaker.h"
#include "upload/tests/SimUploadLog.h"
#include "unitsim/SimUnitThread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

constexpr int kGenerousMs = 120000;
const QString kTitle = QStringLiteral("Stelmarin Firmware Upload Utility");
const QString kPatch = QStringLiteral("KRVSYS0202_rev2B_20111107_1630_NewFlash.txt");

class UploadProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        // The program and its logo in a folder of the test's own.
        program = dir.filePath(QStringLiteral("KRVUPL0202"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KRV_UPLOAD_PROGRAM), program));
        QFile::setPermissions(program, QFile::permissions(QStringLiteral(KRV_UPLOAD_PROGRAM)));
        QFile::copy(qEnvironmentVariable("KRV_SUITE_DIR") + QStringLiteral("/Applications/Logo.jpg"),
                    dir.filePath(QStringLiteral("Logo.jpg")));
        boxLog = dir.filePath(QStringLiteral("boxes.log"));
    }
    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        sim.stop();
    }

    bool startUnit(SimOptions options)
    {
        options.ptyPath = dir.filePath(QStringLiteral("com5"));
        options.baud = 9600;
        QString error;
        const bool started = sim.start(options, &error);
        EXPECT_TRUE(started) << qPrintable(error);
        return started;
    }

    // Starts the program with the settings; boxes get the scripted answers, then their defaults.
    void start(const QString& settings, const QString& script)
    {
        setEnvironment(script);
        process.start(program, {settings});
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    void setEnvironment(const QString& script)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KRV_MSGBOX_SCRIPT"), script);
        env.insert(QStringLiteral("KRV_MSGBOX_LOG"), boxLog);
        env.insert(QStringLiteral("KRV_FOLDER_ROOT"), dir.filePath(QStringLiteral("root")));
        env.insert(QStringLiteral("KRV_COM_MAP"), QStringLiteral("COM5=") + sim.ptyLinkPath());
        process.setProcessEnvironment(env);
    }
    // Starts the program through the shell, whose printf turns octal escapes in the settings
    // into the bytes of the program's argument; boxes get their defaults.
    void startThroughShell(const QByteArray& settings)
    {
        setEnvironment(QString());
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf \"$1\")\""),
                                                  program, QString::fromLatin1(settings)});
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    QList<MsgBoxRecord> boxes() const { return readMsgBoxLog(boxLog); }
    bool waitForBoxes(int count, int ms = kGenerousMs)
    {
        return waitUntil([&] { return boxes().size() >= count; }, ms);
    }
    QList<QByteArray> received() { return simReceivedLines(sim.unit()); }
    int recordsReceived() { return simRecordsReceived(sim.unit()); }

    QTemporaryDir dir;
    QString program;
    QString boxLog;
    QProcess process;
    SimUnitThread sim;
};

QString settingsFor(const QString& model)
{
    return QStringLiteral("USTD, 4,0,%1, 20202, 2,1.1,01, 5,9600,N,8,1,,0,").arg(model);
}

} // namespace

TEST(UploadProgramStart, RefusesToRunWithoutTheSettingsString)
{
    expectRefusalWithoutSettings(QStringLiteral(KRV_UPLOAD_PROGRAM), kTitle);
}

TEST_F(UploadProgram, RebootQuestionCancelEndsTheProgramWithNothingSent)
{
    ASSERT_TRUE(startUnit(SimOptions()));
    start(settingsFor(QStringLiteral("REBOOT")), QStringLiteral("2"));
    ASSERT_TRUE(process.waitForFinished(kGenerousMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << qPrintable(QString::fromLocal8Bit(process.readAllStandardError()));
    const QList<MsgBoxRecord> shown = boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().title, kTitle);
    EXPECT_EQ(shown.first().flags, 17);
    EXPECT_EQ(shown.first().buttons, (QStringList{QStringLiteral("Continue"), QStringLiteral("Cancel")}));
    EXPECT_EQ(shown.first().answer, MsgBoxResult::Cancel);
    EXPECT_TRUE(shown.first().message.contains(QStringLiteral("error that is known to cause cyclic rebooting.")));
    // The CR of the link's opening, and nothing after it.
    EXPECT_EQ(received(), QList<QByteArray>{"\r"});
}

TEST_F(UploadProgram, RebootQuestionContinueDetectsAndSendsThePatchFromTheProgramsFolder)
{
    SimOptions options;
    options.loader.family = 3;
    ASSERT_TRUE(startUnit(options));
    const QStringList lines = firmwareLines(3, 10);
    ASSERT_TRUE(writeFirmwareFile(dir.filePath(kPatch), lines));
    start(settingsFor(QStringLiteral("REBOOT")), QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return recordsReceived() == lines.size(); }, kGenerousMs))
        << recordsReceived() << " records; boxes: " << boxes().size();
    // The detection's ":01UPL", then the upload's own.
    int upl = 0;
    for (const QByteArray& line : received())
        upl += line == ":01UPL\r" ? 1 : 0;
    EXPECT_EQ(upl, 2);
    QThread::msleep(1000);
    EXPECT_EQ(boxes().size(), 1) << "only the question";
    EXPECT_EQ(process.state(), QProcess::Running);
}

// The repair for a unit of the older firmware with its patch file missing from the program's
// folder: the unit is not put into its loader, and the message names the folder and the files.
struct MissingPatchCase
{
    const char* name;
    int firmware;
    int revision;
    const char* files;   // the files the message names, one a line
};

class MissingPatch : public UploadProgram, public testing::WithParamInterface<MissingPatchCase>
{
};

TEST_P(MissingPatch, SendsNothingAndNamesTheFolder)
{
    const MissingPatchCase& c = GetParam();
    SimOptions options;
    options.identity.firmware = c.firmware;
    options.identity.revision = c.revision;
    options.identity.unitId = QStringLiteral("00");
    options.loader.family = 3;
    ASSERT_TRUE(startUnit(options));
    start(QStringLiteral("USTD, 4,0,REBOOT, %1, %2,1.0,00, 5,9600,N,8,1,,0,").arg(c.firmware).arg(c.revision),
          QStringLiteral("1"));
    ASSERT_TRUE(waitForBoxes(2));
    const QList<MsgBoxRecord> shown = boxes();
    EXPECT_EQ(shown.at(1).message.toStdString(),
              (QStringLiteral("The patch file for the connected unit was not found in the folder ")
               + QDir::toNativeSeparators(dir.path()) + QStringLiteral(":\r\n") + QString::fromLatin1(c.files)
               + QStringLiteral("\r\nNothing was sent to the unit. Place the patch file in this folder and try "
                                "again, OR select the correct patch file manually."))
                  .toStdString());
    EXPECT_EQ(shown.at(1).flags, MsgBoxFlags::Critical);
    QThread::msleep(1000);
    // The CR of the link's opening, and nothing after it: no ":00UPL".
    EXPECT_EQ(received(), QList<QByteArray>{"\r"});
    EXPECT_FALSE(sim.unit().isRebooting());
    EXPECT_EQ(process.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    Firmware, MissingPatch,
    testing::Values(MissingPatchCase{"Firmware20201", 20201, 5,
                                     "KRVSYS0201_rev5A_20111107_1630_OldFlash.txt\r\n"
                                     "KRVSYS0201_rev5B_20111107_1630_NewFlash.txt"},
                    MissingPatchCase{"Firmware20200Revision5", 20200, 5,
                                     "KRVSYS0200_rev5A_20111205_1500_OldFlash.txt\r\n"
                                     "KRVSYS0200_rev5B_20111205_1500_NewFlash.txt"},
                    MissingPatchCase{"Firmware20200Revision4", 20200, 4, "KRVSYS0200_rev4_20111107_1630.txt"}),
    [](const testing::TestParamInfo<MissingPatchCase>& info) { return std::string(info.param.name); });

TEST_F(UploadProgram, FirmwareFileNamedByTheSettingsIsSentAtOnce)
{
    SimOptions options;
    options.loader.family = 3;
    ASSERT_TRUE(startUnit(options));
    const QStringList lines = firmwareLines(3, 6);
    ASSERT_TRUE(writeFirmwareFile(dir.filePath(kPatch), lines));
    start(settingsFor(kPatch), QString());
    ASSERT_TRUE(waitUntil([&] { return recordsReceived() == lines.size(); }, kGenerousMs));
    QThread::msleep(1000);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UploadProgram, FirmwareFileNamedWithAFolderIsRefusedAndNothingIsSent)
{
    ASSERT_TRUE(startUnit(SimOptions()));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(writeFirmwareFile(dir.filePath(QStringLiteral("sub/KRVSYS0202.txt")), firmwareLines(3, 6)));
    start(settingsFor(QStringLiteral("sub/KRVSYS0202.txt")), QString());
    ASSERT_TRUE(waitForBoxes(1));
    const MsgBoxRecord box = boxes().first();
    EXPECT_EQ(box.message, QStringLiteral("File <sub/KRVSYS0202.txt> does not exist."));
    EXPECT_EQ(box.flags, MsgBoxFlags::Critical);
    QThread::msleep(500);
    EXPECT_EQ(received(), QList<QByteArray>{"\r"});
}

#ifdef Q_OS_UNIX
// A preset name that stands for something other than a file in the program's folder is named
// as what it is, as the file dialog's choice is: nothing is read from it, nothing is sent.
struct PresetKindCase
{
    const char* name;
    const char* message;   // after "File <" + the name + ">"
};

inline void PrintTo(const PresetKindCase& c, std::ostream* os)
{
    *os << c.name;
}

class PresetKind : public UploadProgram, public testing::WithParamInterface<PresetKindCase>
{
};

TEST_P(PresetKind, IsNamedAndNothingIsSent)
{
    const PresetKindCase& c = GetParam();
    ASSERT_TRUE(startUnit(SimOptions()));
    const std::string kind = c.name;
    // The name as the settings string carries it: for "latin1" the byte 0xE9 (Latin-1's e
    // acute), which is no UTF-8, as the shell's printf passes it on.
    const QByteArray name = "KRVSYS0202_" + (kind == "latin1" ? QByteArray("\xe9") : QByteArray(c.name)) + ".txt";
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    if (kind == "folder")
        ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
    else if (kind == "fifo")
        ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    else if (kind == "device")
        ASSERT_EQ(::symlink("/dev/zero", path.constData()), 0);
    else if (kind == "latin1")
        ASSERT_EQ(::close(::open(path.constData(), O_CREAT | O_WRONLY, 0600)), 0);
    QByteArray settings = settingsFor(QString::fromLatin1(name)).toLatin1();
    settings.replace("\xe9", "\\351");
    startThroughShell(settings);
    ASSERT_TRUE(waitForBoxes(1));
    const MsgBoxRecord box = boxes().first();
    // The box log is Latin-1: the replacement character of the undecodable byte reads "?".
    const QString shown = kind == "latin1" ? QStringLiteral("KRVSYS0202_?.txt") : QString::fromLatin1(name);
    EXPECT_EQ(box.message, QStringLiteral("File <") + shown + QStringLiteral("> ") + QString::fromLatin1(c.message));
    EXPECT_EQ(box.flags, MsgBoxFlags::Critical);
    QThread::msleep(500);
    EXPECT_EQ(received(), QList<QByteArray>{"\r"});
    EXPECT_EQ(process.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PresetKind,
    testing::Values(PresetKindCase{"folder", "is a folder, not a file. Select a valid file."},
                    PresetKindCase{"fifo", "is a pipe (FIFO), not a file. Select a valid file."},
                    PresetKindCase{"device", "is a device, not a file. Select a valid file."},
                    PresetKindCase{"latin1", "cannot be opened: its name is not text this system can read (not UTF-8). "
                                             "Rename the file and select it again."},
                    PresetKindCase{"missing", "does not exist."}),
    [](const testing::TestParamInfo<PresetKindCase>& info) { return std::string(info.param.name); });
#endif

#ifdef Q_OS_UNIX
// A process manager (SIGTERM), the session going away (SIGHUP), Ctrl+C (SIGINT): each ends the
// program as a close of its window does.
class UploadProgramEnded : public UploadProgram, public testing::WithParamInterface<int>
{
};

TEST_P(UploadProgramEnded, MidUploadSendsTheCancelAndWritesItsLog)
{
    const QString root = dir.filePath(QStringLiteral("root"));
    const QStringList lines = firmwareLines(3, 300);
    ASSERT_TRUE(writeFirmwareFile(dir.filePath(kPatch), lines));
    SimOptions options;
    options.loader.family = 3;
    ASSERT_TRUE(startUnit(options));
    start(settingsFor(kPatch), QString());
    ASSERT_TRUE(waitUntil([&] { return recordsReceived() >= 5; }, kGenerousMs));
    ASSERT_EQ(::kill(pid_t(process.processId()), GetParam()), 0);
    ASSERT_TRUE(process.waitForFinished(kGenerousMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << qPrintable(QString::fromLocal8Bit(process.readAllStandardError()));
    // The cancel's CR went after the last record, and no record after it.
    EXPECT_LT(recordsReceived(), lines.size());
    EXPECT_EQ(simAfterLastRecord(sim.unit()), QList<QByteArray>{"\r"});
    EXPECT_TRUE(boxes().isEmpty());
    // The terminal's capture of the upload, in the log folder.
    QByteArray capture;
    for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().contains(QLatin1String(" - Upload Utility."))) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                capture += file.readAll();
        }
    }
    EXPECT_TRUE(capture.contains("Upload canceled by user.")) << capture.left(2000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, UploadProgramEnded, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM"
                                                : info.param == SIGHUP ? "SIGHUP"
                                                                       : "SIGINT");
                         });
#endif
