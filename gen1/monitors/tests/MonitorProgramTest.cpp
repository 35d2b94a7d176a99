// The four monitor programs run as programs: on their own without the settings string, and
// the J8W monitor started by the launch pad's "Monitor and Relay Test" against the simulated unit.
#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramRun.h"
#include "unitsim/SimUnitThread.h"

#ifdef Q_OS_UNIX
#include <csignal>
#endif

// Each monitor program, run without its settings string, must refuse to run, and the string passed
// alongside it is the window title that refusal is expected to carry.
TEST(MonitorPrograms, RefuseToRunWithoutTheSettingsString)
{
    expectRefusalWithoutSettings(QStringLiteral(KRV_J8WMON_PROGRAM), QStringLiteral("Stelmarin KP-NVB Monitor"));
    expectRefusalWithoutSettings(QStringLiteral(KRV_J4WMON_PROGRAM), QStringLiteral("Stelmarin KP Monitor"));
    expectRefusalWithoutSettings(QStringLiteral(KRV_J5WMON_PROGRAM), QStringLiteral("Stelmarin KP-Z Monitor"));
    expectRefusalWithoutSettings(QStringLiteral(KRV_JVWMON_PROGRAM), QStringLiteral("Stelmarin FK Monitor"));
}

#ifdef Q_OS_UNIX
TEST(MonitorPrograms, TheLaunchPadStartsTheJ8wMonitorAndItPolls)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SimUnitThread sim;
    SimOptions options;
    options.identity.firmware = 8205;
    options.identity.revision = 1;
    options.identity.model = 8;
    options.identity.unitId = QStringLiteral("00");
    options.ptyPath = dir.filePath(QStringLiteral("com5"));
    options.baud = 57600;
    QString error;
    // The simulated unit is reached through a link named com5 in the temporary directory at 57600
    // baud; if starting fails, error holds the reason and is printed.
    ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);

    const QString root = dir.filePath(QStringLiteral("root"));
    int exitCode = 0;
    // The launch pad runs against the temporary directory and the unit's link path, for unit 00
    // with action 1, and what it printed is kept to explain any failed expectation.
    const QString said = runLaunchPadAction(QStringLiteral(KRV_LAUNCHPAD_PROGRAM), dir, sim.ptyLinkPath(), QStringLiteral("00"), 1, &exitCode);
    EXPECT_EQ(exitCode, 0) << qPrintable(said);

    // The monitor reads its records and polls, cycle after cycle.
    const QByteArray poll = QByteArray(":00QDDB,") + char(0x01) + char(0xE1) + ",\r";
    // The log must hold at least two received copies of the exact status query, trailing bytes and
    // CR included, within 120000 ms; one copy would show only a first poll, two show the monitor
    // polling cycle after cycle.
    const bool polled = sim.unit().waitForLog(
        [&](const QList<SimLogEntry>& log) {
            int polls = 0;
            for (const SimLogEntry& e : log)
                if (e.received && e.bytes == poll)
                    ++polls;
            return polls >= 2;
        },
        120000);
    EXPECT_TRUE(polled) << qPrintable(said);
    // Exactly one monitor process with the temporary root must be running, so the launch pad
    // started it once.
    EXPECT_EQ(processesWithRoot(QStringLiteral(KRV_J8WMON_PROGRAM), root).size(), 1);
    // The launched monitor is ended by naming its program and a settings string that matches the
    // simulated unit above: model 8, firmware 8205, 57600 baud.
    endLaunchedPrograms(QStringLiteral(KRV_J8WMON_PROGRAM), dir, "USTD, 8,0,KP/NVB, 8205, 1,0.0,00, 5,57600,N,8,1,,0,");
}
#endif
