#pragma once
// Running one of the suite's programs as a process, headless, with its message boxes
// answered by their default buttons and recorded, in a folder root of its own.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KRV_MSGBOX_SCRIPT"), QString());
    env.insert(QStringLiteral("KRV_MSGBOX_LOG"), log);
    env.insert(QStringLiteral("KRV_FOLDER_ROOT"), dir.filePath(QStringLiteral("root")));
    QProcess process;
    process.setProcessEnvironment(env);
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
