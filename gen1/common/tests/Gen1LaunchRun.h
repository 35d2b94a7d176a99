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
    EXPECT_EQ(processesWithRoot(program, root).size(), 1);
    endLaunchedPrograms(program, dir, settings);
}

#endif
