// The launch pad's "Logged Data Utility" starts KRVLOG0201 for the units of the older firmware.
#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramRun.h"
#include "unitsim/tests/SimCom5Unit.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>

TEST(LogDataLaunch, TheLaunchPadStartsTheOlderEditionForTheOlderUnits)
{
    struct Case
    {
        int firmware;
        int revision;
        int baud;   // 57600: found in the launch pad's second pass
    };
    // Firmware 20201 answers at 9600 baud and 8211 at 57600; both must lead to KRVLOG0201.
    const Case cases[] = {{20201, 5, 9600}, {8211, 2, 57600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        SimUnitThread sim;
        QString error;
        // Each case gets its own directory and simulated unit, reached through a pseudo-terminal.
        ASSERT_TRUE(startCom5Unit(sim, dir, c.firmware, c.revision, c.baud, &error)) << qPrintable(error);

        const QString root = dir.filePath(QStringLiteral("root"));
        int exitCode = 0;
        const QString said = runLaunchPadAction(QStringLiteral(KRV_LAUNCHPAD_PROGRAM), dir, sim.ptyLinkPath(),
                                                QStringLiteral("00"), 2, &exitCode);
        EXPECT_EQ(exitCode, 0) << qPrintable(said);
        const QString program = QString::fromLocal8Bit(KRV_LOGDATA201_PROGRAM);
        // The launch pad's run may return before the program starts, so this waits up to 60 s for
        // exactly one KRVLOG0201 process with this root.
        EXPECT_TRUE(pumpWait(60000, [&] { return processesWithRoot(program, root).size() == 1; })) << qPrintable(said);
        // Ends the started program so the next case counts only its own.
        endLaunchedPrograms(program, dir);
    }
}
#endif
