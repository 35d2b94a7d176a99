#pragma once
// A monitor program measured while it polls the simulated unit: started headless in a folder
// root of its own, measured from its first status poll for a number of wall-clock seconds.
#include "unitsim/SimUnitThread.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

// Per thread of the process, by thread id: a number /proc/<pid>/task/<tid>/<file> gives.
template <typename Read>
QMap<QString, qint64> perThread(qint64 pid, const char* file, Read read)
{
    QMap<QString, qint64> values;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task) + QLatin1Char('/') + QLatin1String(file));
        if (f.open(QIODevice::ReadOnly))
            values.insert(task, read(f.readAll()));
    }
    return values;
}

// The time each thread has run, in nanoseconds (/proc/.../schedstat, first field): finer than
// the clock ticks of /proc/<pid>/stat, for programs that run a few milliseconds a second.
inline QMap<QString, qint64> threadRunNs(qint64 pid)
{
    return perThread(pid, "schedstat", [](const QByteArray& text) { return text.split(' ').value(0).toLongLong(); });
}

// Times each thread of the process went to sleep to wait (its voluntary context switches):
// each is a wake-up to come.
inline QMap<QString, qint64> threadSleeps(qint64 pid)
{
    return perThread(pid, "status", [](const QByteArray& text) {
        for (const QByteArray& line : text.split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        return 0LL;
    });
}

// What a process's threads added to a per-thread count between two looks: every thread alive
// at the second look (a thread that ended in between takes its share with it; the programs'
// only such threads are idle pool threads ending).
inline qint64 grownBetween(const QMap<QString, qint64>& before, const QMap<QString, qint64>& after)
{
    qint64 total = 0;
    for (auto it = after.begin(); it != after.end(); ++it)
        total += it.value() - before.value(it.key(), 0);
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
    const QMap<QString, qint64> runStart = threadRunNs(monitor.processId());
    const QMap<QString, qint64> sleepsStart = threadSleeps(monitor.processId());
    QElapsedTimer wall;
    wall.start();
    QThread::sleep(unsigned(seconds));
    const QMap<QString, qint64> runEnd = threadRunNs(monitor.processId());
    const QMap<QString, qint64> sleepsEnd = threadSleeps(monitor.processId());
    run->wallSeconds = double(wall.elapsed()) / 1000.0;
    run->cpuPercent = double(grownBetween(runStart, runEnd)) / 1e9 / run->wallSeconds * 100.0;
    run->wakeUpsPerSecond = double(grownBetween(sleepsStart, sleepsEnd)) / run->wallSeconds;
    run->log = sim.unit().log();
    monitor.kill();
    monitor.waitForFinished(10000);
    return true;
}
