// J8WCFG0204 and J4WCFG0204 as programs: the launch pad finds the simulated unit of the line on
// COM5 and its "Configuration and Calibration" starts the line's configurator, which retrieves.
#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramRun.h"
#include "tests/J5wSimHost.h"

#ifdef Q_OS_UNIX
#include <csignal>

TEST(LinePrograms, TheLaunchPadStartsTheLinesConfiguratorAndItRetrieves)
{
    const struct
    {
        int firmware, model;
        const char* program;
        const char* settings;   // the settings string the program is started with
        char lastLetter;        // of its retrieve
    } cases[] = {
        {8205, 8, KRV_J8W_PROGRAM, "USTD, 8,0,KP/NVB, 8205, 1,0.0,00, 5,57600,N,8,1,,0,", 'J'},
        {4202, 4, KRV_J4W_PROGRAM, "USTD, 4,0,KP, 4202, 1,0.7,00, 5,57600,N,8,1,,0,", 'J'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firmware);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        SimUnitThread sim;
        SimOptions options;
        options.identity = Gen1SimTest::defaultIdentity();
        options.identity.firmware = c.firmware;
        options.identity.model = c.model;
        options.ptyPath = dir.filePath(QStringLiteral("com5"));
        options.baud = 57600;
        QString error;
        ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);

        const QString program = QString::fromLocal8Bit(c.program);
        const QString root = dir.filePath(QStringLiteral("root"));
        int exitCode = 0;
        const QString said = runLaunchPadAction(QStringLiteral(KRV_LAUNCHPAD_PROGRAM), dir, sim.ptyLinkPath(),
                                                QStringLiteral("00"), 0, &exitCode);
        EXPECT_EQ(exitCode, 0) << qPrintable(said);

        const QByteArray lastQuery = j5wtest::summedFrame(QByteArray(":00QDD") + c.lastLetter + ',');
        const bool retrieved = sim.unit().waitForLog(
            [&](const QList<SimLogEntry>& log) {
                for (const SimLogEntry& e : log)
                    if (e.received && e.bytes == lastQuery)
                        return true;
                return false;
            },
            120000);
        EXPECT_TRUE(retrieved) << qPrintable(said);
        const QList<qint64> programs = processesWithRoot(program, root);
        EXPECT_EQ(programs.size(), 1);
        for (qint64 id : programs) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(id));
            ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
            const QList<QByteArray> arguments = cmdline.readAll().split('\0');
            EXPECT_TRUE(arguments.contains(QByteArray(c.settings))) << arguments.join(' ').toStdString();
            ::kill(pid_t(id), SIGTERM);
        }
        EXPECT_TRUE(pumpWait(60000, [&] { return processesWithRoot(program, root).isEmpty(); }));
        for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log"))))
            ADD_FAILURE() << "box: " << qPrintable(box.message);
    }
}
#endif
