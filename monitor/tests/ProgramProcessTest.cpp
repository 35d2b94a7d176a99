// KRVMON0202 and KRVMON0201 run as programs: on its own without the settings string, and started by the
// launch pad's "Monitor and Relay Test" against the simulated unit.
#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramRun.h"
#include "unitsim/tests/SimCom5Unit.h"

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
    for (const char* path : {KRV_MONITOR_PROGRAM, KRV_MONITOR201_PROGRAM}) {
        SCOPED_TRACE(path);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QProcess program;
        program.setProcessEnvironment(programEnvironment(dir));
        program.start(QString::fromLocal8Bit(path), QStringList());
        ASSERT_TRUE(program.waitForFinished(120000)) << qPrintable(program.errorString());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
        const QList<MsgBoxRecord> boxes = readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log")));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first().message, QStringLiteral("Use Launch Pad to start the application."));
        EXPECT_EQ(boxes.first().flags, MsgBoxFlags::Critical);
        EXPECT_EQ(boxes.first().title, QStringLiteral("Stelmarin Monitor"));
    }
}

#ifdef Q_OS_UNIX
TEST(MonitorProgram, TheLaunchPadsMonitorButtonStartsItAndItPolls)
{
    struct Case
    {
        int firmware;
        int revision;
        int baud;            // 57600: found in the launch pad's second pass
        const char* program;
        QByteArray poll;     // the status query, CR included
    };
    const Case cases[] = {
        {20202, 2, 9600, KRV_MONITOR_PROGRAM, ":00QDDB,481,\r"},
        {20201, 5, 9600, KRV_MONITOR201_PROGRAM, ":00QDDB,481,\r"},
        {8211, 2, 57600, KRV_MONITOR201_PROGRAM, QByteArray(":00QDDB,\x01\xe1,\r")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        SimUnitThread sim;
        QString error;
        ASSERT_TRUE(startCom5Unit(sim, dir, c.firmware, c.revision, c.baud, &error)) << qPrintable(error);

        const QString root = dir.filePath(QStringLiteral("root"));
        int exitCode = 0;
        const QString said = runLaunchPadAction(QStringLiteral(KRV_LAUNCHPAD_PROGRAM), dir, sim.ptyLinkPath(), QStringLiteral("00"), 1, &exitCode);
        EXPECT_EQ(exitCode, 0) << qPrintable(said);

        // The monitor opens COM5 itself, reads the configuration and polls, cycle after cycle.
        const bool polled = sim.unit().waitForLog(
            [&c](const QList<SimLogEntry>& log) {
                int polls = 0;
                for (const SimLogEntry& e : log)
                    if (e.received && e.bytes == c.poll)
                        ++polls;
                return polls >= 2;
            },
            120000);
        const QString program = QString::fromLocal8Bit(c.program);
        EXPECT_TRUE(polled) << qPrintable(said);
        const QList<qint64> running = processesWithRoot(program, root);
        EXPECT_EQ(running.size(), 1);
        // The launch pad names what it started and its process, for whoever has to end it.
        if (!running.isEmpty())
            EXPECT_TRUE(said.contains(QStringLiteral("KRVRZL0202: started Monitor and Relay Test -> %1, process %2\n")
                                          .arg(QFileInfo(program).fileName())
                                          .arg(running.first())))
                << qPrintable(said);
        endLaunchedPrograms(program, dir);
    }
}
#endif
