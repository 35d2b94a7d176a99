// The launch pad's "Logged Data Utility" starts KRVLOG0201 for the units of the older firmware.
#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramRun.h"
#include "unitsim/SimUnitThread.h"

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
    const Case cases[] = {{20201, 5, 9600}, {8211, 2, 57600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        SimUnitThread sim;
        SimOptions options;
        options.identity.unitId = QStringLiteral("00");
        options.identity.firmware = c.firmware;
        options.identity.revision = c.revision;
        options.ptyPath = dir.filePath(QStringLiteral("com5"));
        options.baud = c.baud;
        QString error;
        ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);
        // A recent firmware date, so the launch pad offers no reboot repair for the older firmware.
        if (c.firmware == 20201) {
            ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("N,20201,5,06/15/2012,10:30,0,0,0,0,")));
        }

        const QString root = dir.filePath(QStringLiteral("root"));
        int exitCode = 0;
        const QString said = runLaunchPadAction(QStringLiteral(KRV_LAUNCHPAD_PROGRAM), dir, sim.ptyLinkPath(),
                                                QStringLiteral("00"), 2, &exitCode);
        EXPECT_EQ(exitCode, 0) << qPrintable(said);
        const QString program = QString::fromLocal8Bit(KRV_LOGDATA201_PROGRAM);
        EXPECT_TRUE(pumpWait(60000, [&] { return processesWithRoot(program, root).size() == 1; })) << qPrintable(said);
        for (qint64 id : processesWithRoot(program, root))
            ::kill(pid_t(id), SIGTERM);
        EXPECT_TRUE(pumpWait(60000, [&] { return processesWithRoot(program, root).isEmpty(); }));
        for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log"))))
            ADD_FAILURE() << "box: " << qPrintable(box.message);
    }
}
#endif
