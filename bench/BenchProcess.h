#pragma once
// A monitor program measured while it polls the simulated unit: started headless in a folder
// root of its own, measured from its first status poll for a number of wall-clock seconds.
#include "common/platform/CpuTime.h"
#include "unitsim/SimUnitThread.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

struct PolledRun
{
    double cpuPercent = 0;     // of one core, per wall-clock second
    double wallSeconds = 0;
    QList<SimLogEntry> log;    // what the unit saw while measured
};

// Runs the program with the arguments until it sends its first status query ("QDDB"), then
// measures it for the given seconds; false, after saying why on stderr, when it did not poll.
inline bool measureWhilePolling(SimUnitThread& sim, const QString& program, const QStringList& arguments, int seconds,
                                PolledRun* run, const char* benchName)
{
    QTemporaryDir root;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KRV_MSGBOX_SCRIPT"), QString());
    env.insert(QStringLiteral("KRV_FOLDER_ROOT"), root.path());
    QProcess monitor;
    monitor.setProcessEnvironment(env);
    monitor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    monitor.start(program, arguments);
    if (!monitor.waitForStarted(30000)) {
        std::fprintf(stderr, "%s: %s\n", benchName, qPrintable(monitor.errorString()));
        return false;
    }
    // The configuration read first: measuring starts with the first status poll.
    const bool polling = sim.unit().waitForLog(
        [](const QList<SimLogEntry>& log) {
            return std::any_of(log.begin(), log.end(), [](const SimLogEntry& e) { return e.bytes.contains("QDDB"); });
        },
        60000);
    if (!polling) {
        std::fprintf(stderr, "%s: the monitor did not start polling\n", benchName);
        monitor.kill();
        return false;
    }
    sim.unit().clearLog();
    const double cpuStart = processCpuSeconds(monitor.processId());
    QElapsedTimer wall;
    wall.start();
    QThread::sleep(unsigned(seconds));
    const double cpuEnd = processCpuSeconds(monitor.processId());
    run->wallSeconds = double(wall.elapsed()) / 1000.0;
    run->cpuPercent = (cpuEnd - cpuStart) / run->wallSeconds * 100.0;
    run->log = sim.unit().log();
    monitor.kill();
    monitor.waitForFinished(10000);
    return true;
}
