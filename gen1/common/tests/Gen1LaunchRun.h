#pragma once
// An older-generation program started as a process by the launch pad's "Configuration and
// Calibration" for the simulated unit it found on a pseudo-terminal mapped as COM5.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramRun.h"
#include "unitsim/SimUnitThread.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>

// The launch pad finds the unit and starts the program with the settings string; the program
// retrieves up to lastQuery and shows no box.
inline void expectLaunchPadStartsAndRetrieves(const SimIdentity& identity, const QString& program,
                                              const QByteArray& lastQuery, const QByteArray& settings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SimUnitThread sim;
    SimOptions options;
    options.identity = identity;
    options.ptyPath = dir.filePath(QStringLiteral("com5"));
    options.baud = 57600;
    QString error;
    ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);

    const QString root = dir.filePath(QStringLiteral("root"));
    int exitCode = 0;
    const QString said = runLaunchPadAction(QStringLiteral(KRV_LAUNCHPAD_PROGRAM), dir, sim.ptyLinkPath(),
                                            QStringLiteral("00"), 0, &exitCode);
    EXPECT_EQ(exitCode, 0) << qPrintable(said);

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
        EXPECT_TRUE(cmdline.readAll().split('\0').contains(settings));
        ::kill(pid_t(id), SIGTERM);
    }
    EXPECT_TRUE(pumpWait(60000, [&] { return processesWithRoot(program, root).isEmpty(); }));
    for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log"))))
        ADD_FAILURE() << "box: " << qPrintable(box.message);
}

#endif
