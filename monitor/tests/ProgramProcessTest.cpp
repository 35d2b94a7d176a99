// KRVMON0202 run as a program: on its own without the settings string, and started by the
// launch pad's "Monitor and Relay Test" against the simulated unit.
#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramRun.h"
#include "unitsim/SimUnitThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

TEST(MonitorProgram, RefusesToRunWithoutTheSettingsString)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess program;
    program.setProcessEnvironment(programEnvironment(dir));
    program.start(QStringLiteral(KRV_MONITOR_PROGRAM), QStringList());
    ASSERT_TRUE(program.waitForFinished(120000)) << qPrintable(program.errorString());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
    const QList<MsgBoxRecord> boxes = readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log")));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().message, QStringLiteral("Use Launch Pad to start the application."));
    EXPECT_EQ(boxes.first().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(boxes.first().title, QStringLiteral("Stelmarin Monitor"));
}

#ifdef Q_OS_UNIX
TEST(MonitorProgram, TheLaunchPadsMonitorButtonStartsItAndItPolls)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SimUnitThread sim;
    SimOptions options;
    options.identity.unitId = QStringLiteral("00");
    options.ptyPath = dir.filePath(QStringLiteral("com5"));
    options.baud = 9600;
    QString error;
    ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);

    const QString root = dir.filePath(QStringLiteral("root"));
    int exitCode = 0;
    const QString said = runLaunchPadAction(QStringLiteral(KRV_LAUNCHPAD_PROGRAM), dir, sim.ptyLinkPath(), QStringLiteral("00"), 1, &exitCode);
    EXPECT_EQ(exitCode, 0) << qPrintable(said);

    // The monitor opens COM5 itself, reads the configuration and polls, cycle after cycle.
    const bool polled = sim.unit().waitForLog(
        [](const QList<SimLogEntry>& log) {
            int polls = 0;
            for (const SimLogEntry& e : log)
                if (e.received && e.bytes == ":00QDDB,481,\r")
                    ++polls;
            return polls >= 2;
        },
        120000);
    const QList<qint64> monitors = processesWithRoot(QStringLiteral(KRV_MONITOR_PROGRAM), root);
    EXPECT_TRUE(polled) << qPrintable(said);
    EXPECT_EQ(monitors.size(), 1);
    for (qint64 id : monitors)
        ::kill(pid_t(id), SIGTERM);
    EXPECT_TRUE(pumpWait(60000, [&] { return processesWithRoot(QStringLiteral(KRV_MONITOR_PROGRAM), root).isEmpty(); }));
    for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log"))))
        ADD_FAILURE() << "box: " << qPrintable(box.message);
}
#endif
