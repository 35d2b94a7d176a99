// J5WCFG0204 as a program: started by the launch pad's "Configuration and Calibration" for
// the simulated J5W unit it found on COM5, it retrieves the unit's configuration.
#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramRun.h"
#include "tests/J5wSimHost.h"

#ifdef Q_OS_UNIX
#include <csignal>

TEST(J5wProgram, TheLaunchPadStartsTheConfiguratorAndItRetrieves)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SimUnitThread sim;
    SimOptions options;
    options.identity = Gen1SimTest::defaultIdentity();
    options.ptyPath = dir.filePath(QStringLiteral("com5"));
    options.baud = 57600;
    QString error;
    ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);

    const QString root = dir.filePath(QStringLiteral("root"));
    int exitCode = 0;
    const QString said = runLaunchPadAction(QStringLiteral(KRV_LAUNCHPAD_PROGRAM), dir, sim.ptyLinkPath(),
                                            QStringLiteral("00"), 0, &exitCode);
    EXPECT_EQ(exitCode, 0) << qPrintable(said);

    // The last record of a level-6 retrieve.
    const QByteArray lastQuery = j5wtest::wireFrame(":00QDDJ,", 1, 233);
    const bool retrieved = sim.unit().waitForLog(
        [&](const QList<SimLogEntry>& log) {
            for (const SimLogEntry& e : log)
                if (e.received && e.bytes == lastQuery)
                    return true;
            return false;
        },
        120000);
    EXPECT_TRUE(retrieved) << qPrintable(said);
    const QList<qint64> programs = processesWithRoot(QStringLiteral(KRV_J5W_PROGRAM), root);
    EXPECT_EQ(programs.size(), 1);
    for (qint64 id : programs) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(id));
        ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
        EXPECT_TRUE(cmdline.readAll().split('\0').contains("USTD, 5,0,KPZ, 5205, 1,0.0,00, 5,57600,N,8,1,,0,"));
        ::kill(pid_t(id), SIGTERM);
    }
    EXPECT_TRUE(pumpWait(60000, [&] { return processesWithRoot(QStringLiteral(KRV_J5W_PROGRAM), root).isEmpty(); }));
    for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log"))))
        ADD_FAILURE() << "box: " << qPrintable(box.message);
}
#endif
