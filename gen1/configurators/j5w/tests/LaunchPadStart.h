#pragma once
// A J5W-line configurator as a program: the launch pad finds the simulated unit of the line on
// COM5, its "Configuration and Calibration" starts the configurator with the unit's settings
// string, and the configurator retrieves the unit's configuration at its load.
#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramRun.h"
#include "tests/J5wSimHost.h"

#ifdef Q_OS_UNIX
#include <csignal>

namespace j5wtest {

struct LaunchPadStart
{
    int firmware, model;
    QString program;    // the configurator the launch pad must start
    QString settings;   // the settings string it must be started with
    char lastLetter;    // the last record of its retrieve
};

inline void expectLaunchPadStartsConfigurator(const LaunchPadStart& c)
{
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

    const QString root = dir.filePath(QStringLiteral("root"));
    int exitCode = 0;
    const QString said = runLaunchPadAction(QStringLiteral(KRV_LAUNCHPAD_PROGRAM), dir, sim.ptyLinkPath(),
                                            QStringLiteral("00"), 0, &exitCode);
    EXPECT_EQ(exitCode, 0) << qPrintable(said);

    const QByteArray lastQuery = summedFrame(QByteArray(":00QDD") + c.lastLetter + ',');
    const bool retrieved = sim.unit().waitForLog(
        [&](const QList<SimLogEntry>& log) {
            for (const SimLogEntry& e : log)
                if (e.received && e.bytes == lastQuery)
                    return true;
            return false;
        },
        120000);
    EXPECT_TRUE(retrieved) << qPrintable(said);
    const QList<qint64> programs = processesWithRoot(c.program, root);
    EXPECT_EQ(programs.size(), 1);
    for (qint64 id : programs) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(id));
        ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
        const QList<QByteArray> arguments = cmdline.readAll().split('\0');
        EXPECT_TRUE(arguments.contains(c.settings.toLatin1())) << arguments.join(' ').toStdString();
        ::kill(pid_t(id), SIGTERM);
    }
    EXPECT_TRUE(pumpWait(60000, [&] { return processesWithRoot(c.program, root).isEmpty(); }));
    for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log"))))
        ADD_FAILURE() << "box: " << qPrintable(box.message);
}

} // namespace j5wtest
#endif
