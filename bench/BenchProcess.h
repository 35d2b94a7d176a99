#pragma once
// A monitor program measured while it polls the simulated unit: started headless in a folder
// root of its own, measured from its first status poll for a number of wall-clock seconds.
#include "unitsim/SimUnitThread.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

// User and system CPU time of a process in seconds (/proc/<pid>/stat fields 14 and 15).
inline double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = double(fields.at(11).toLongLong() + fields.at(12).toLongLong());
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// Times the process went to sleep to wait, all its threads together: the voluntary context
// switches of /proc/<pid>/task/*/status. Each is a wake-up to come.
inline qint64 wakeUps(qint64 pid)
{
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return total;
}

// A program started the way the benchmarks run them: headless, without message boxes, with
// every folder it writes below a root of its own.
inline void startHeadless(QProcess& process, const QString& program, const QStringList& arguments,
                          const QString& folderRoot)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KRV_MSGBOX_SCRIPT"), QString());
    env.insert(QStringLiteral("KRV_FOLDER_ROOT"), folderRoot);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
}

// Waits until the unit has received a status query ("QDDB").
inline bool waitForStatusPoll(SimUnitThread& sim, int timeoutMs)
{
    return sim.unit().waitForLog(
        [](const QList<SimLogEntry>& log) {
            return std::any_of(log.begin(), log.end(), [](const SimLogEntry& e) { return e.bytes.contains("QDDB"); });
        },
        timeoutMs);
}

struct PolledRun
{
    double cpuPercent = 0;     // of one core, per wall-clock second
    double wakeUpsPerSecond = 0;
    double wallSeconds = 0;
    QList<SimLogEntry> log;    // what the unit saw while measured
};

// Runs the program with the arguments until it sends its first status query ("QDDB"), then
// measures it for the given seconds; false, after saying why on stderr, when it did not poll.
inline bool measureWhilePolling(SimUnitThread& sim, const QString& program, const QStringList& arguments, int seconds,
                                PolledRun* run, const char* benchName)
{
    QTemporaryDir root;
    QProcess monitor;
    startHeadless(monitor, program, arguments, root.path());
    if (!monitor.waitForStarted(30000)) {
        std::fprintf(stderr, "%s: %s\n", benchName, qPrintable(monitor.errorString()));
        return false;
    }
    // The configuration read first: measuring starts with the first status poll.
    if (!waitForStatusPoll(sim, 60000)) {
        std::fprintf(stderr, "%s: the monitor did not start polling\n", benchName);
        monitor.kill();
        return false;
    }
    sim.unit().clearLog();
    const double cpuStart = cpuSeconds(monitor.processId());
    const qint64 wakeUpsStart = wakeUps(monitor.processId());
    QElapsedTimer wall;
    wall.start();
    QThread::sleep(unsigned(seconds));
    const double cpuEnd = cpuSeconds(monitor.processId());
    const qint64 wakeUpsEnd = wakeUps(monitor.processId());
    run->wallSeconds = double(wall.elapsed()) / 1000.0;
    run->cpuPercent = (cpuEnd - cpuStart) / run->wallSeconds * 100.0;
    run->wakeUpsPerSecond = double(wakeUpsEnd - wakeUpsStart) / run->wallSeconds;
    run->log = sim.unit().log();
    monitor.kill();
    monitor.waitForFinished(10000);
    return true;
}
