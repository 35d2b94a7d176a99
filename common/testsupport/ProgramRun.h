#pragma once
// Running one of the suite's programs as a process, headless, with its message boxes
// answered by their default buttons and recorded, in a folder root of its own.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/PumpWait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>

// Waits, without running this thread's events, until condition holds (true) or ms have
// passed (false): for what other processes and threads do.
inline bool waitUntil(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The environment of a program run headless in a folder of its own: message boxes answered
// by their default buttons and recorded in boxes.log there, known folders under root there.
inline QProcessEnvironment programEnvironment(const QTemporaryDir& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KRV_MSGBOX_SCRIPT"), QString());
    env.insert(QStringLiteral("KRV_MSGBOX_LOG"), dir.filePath(QStringLiteral("boxes.log")));
    env.insert(QStringLiteral("KRV_FOLDER_ROOT"), dir.filePath(QStringLiteral("root")));
    return env;
}

#ifdef Q_OS_UNIX
#include <csignal>

// The processes of a program whose environment names this folder root (the launch pad starts
// programs detached, so only the system knows their ids).
inline QList<qint64> processesWithRoot(const QString& program, const QString& root)
{
    QList<qint64> ids;
    const QString exe = QFileInfo(program).canonicalFilePath();
    const QByteArray marker = "KRV_FOLDER_ROOT=" + root.toLocal8Bit();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 id = entry.toLongLong(&numeric);
        if (!numeric || QFileInfo(QStringLiteral("/proc/%1/exe").arg(id)).canonicalFilePath() != exe)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(id));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(marker))
            ids << id;
    }
    return ids;
}

// Ends the programs the launch pad started in the folder (each started with the settings
// string when one is given, else with any) and expects them gone and no box shown.
inline void endLaunchedPrograms(const QString& program, const QTemporaryDir& dir, const QByteArray& settings = {})
{
    const QString root = dir.filePath(QStringLiteral("root"));
    for (qint64 id : processesWithRoot(program, root)) {
        if (!settings.isEmpty()) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(id));
            EXPECT_TRUE(cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(settings))
                << settings.constData();
        }
        ::kill(pid_t(id), SIGTERM);
    }
    EXPECT_TRUE(pumpWait(60000, [&] { return processesWithRoot(program, root).isEmpty(); }));
    for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log"))))
        ADD_FAILURE() << "box: " << qPrintable(box.message);
}

// The launch pad run headless in the folder: it looks for the unit ID on COM1 to COM16 (COM5
// the given device, the others absent), starts the program of an action (1 "Monitor and
// Relay Test") and exits. Returns what it printed; exitCode gets its exit code (-1: it hung).
inline QString runLaunchPadAction(const QString& launchPad, const QTemporaryDir& dir, const QString& com5Device,
                                  const QString& unitId, int action, int* exitCode)
{
    QProcessEnvironment env = programEnvironment(dir);
    QStringList ports;
    for (int n = 1; n <= 16; ++n)
        ports << QStringLiteral("COM%1=%2").arg(n).arg(n == 5 ? com5Device : dir.filePath(QStringLiteral("none%1").arg(n)));
    env.insert(QStringLiteral("KRV_COM_MAP"), ports.join(QLatin1Char(';')));
    // The program the launch pad starts inherits its output: files, which outlive it.
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(dir.filePath(QStringLiteral("launchpad.out")));
    process.setStandardErrorFile(dir.filePath(QStringLiteral("launchpad.err")));
    process.start(launchPad, {QStringLiteral("--find-id"), unitId, QStringLiteral("--start-action"),
                              QString::number(action), QStringLiteral("--exit")});
    const bool finished = process.waitForFinished(300000);
    *exitCode = finished ? process.exitCode() : -1;
    if (!finished)
        process.kill();
    QFile out(dir.filePath(QStringLiteral("launchpad.out")));
    return out.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(out.readAll()) : QString();
}
#endif

struct ProgramRun
{
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString errorOutput;
    QList<MsgBoxRecord> boxes;
};

inline ProgramRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
{
    ProgramRun run;
    QTemporaryDir dir;
    if (!dir.isValid())
        return run;
    const QString log = dir.filePath(QStringLiteral("boxes.log"));
    QProcess process;
    process.setProcessEnvironment(programEnvironment(dir));
    process.start(program, arguments);
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        run.errorOutput = process.errorString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitStatus = process.exitStatus();
    run.exitCode = process.exitCode();
    run.errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
    run.boxes = readMsgBoxLog(log);
    return run;
}

// Every program the launch pad starts refuses to run without its settings string: one
// critical box under the program's title, then a normal end.
inline void expectRefusalWithoutSettings(const QString& program, const QString& title)
{
    const ProgramRun run = runProgram(program, {});
    ASSERT_TRUE(run.finished) << qPrintable(run.errorOutput);
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errorOutput);
    ASSERT_EQ(run.boxes.size(), 1);
    EXPECT_EQ(run.boxes.first().message, QStringLiteral("Use Launch Pad to start the application."));
    EXPECT_EQ(run.boxes.first().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(run.boxes.first().title, title);
}
