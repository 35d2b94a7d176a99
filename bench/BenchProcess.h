#pragma once
// A monitor program measured while it polls the simulated unit: started headless in a folder
// root of its own, measured from its first status poll for a number of wall-clock seconds.
#include "bench/BenchFailures.h"
#include "common/services/ProgramEvents.h"
#include "unitsim/SimUnitThread.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sys/syscall.h>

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

// What a process is doing, as the system shows its main thread (/proc/<pid>/stat): 'R'
// running or waiting for a processor, 'S' asleep until something happens, 'D' waiting on a
// device, 'T' or 't' stopped (by a signal or a debugger), 'Z' ended; 0 when it is gone.
inline char processState(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.read(512);
    const qsizetype nameEnd = text.lastIndexOf(')');   // the name may hold spaces and brackets
    return nameEnd >= 0 && nameEnd + 2 < text.size() ? text.at(nameEnd + 2) : 0;
}

inline bool stoppedState(char state)
{
    return state == 'T' || state == 't';
}

// True while the process's main thread is asleep in a wait for events (poll, select, epoll:
// an event loop with nothing to do), as /proc/<pid>/syscall shows the call it is blocked in;
// a thread asleep on a lock, a pipe or a timer of its own is not waiting for the user. Where
// the system does not show the call, asleep is all that can be seen.
inline bool waitingForEvents(qint64 pid)
{
    if (processState(pid) != 'S')
        return false;
    QFile file(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return true;
    bool isNumber = false;
    const long call = file.read(64).split(' ').value(0).trimmed().toLong(&isNumber);
    if (!isNumber)
        return false;   // "running": it woke between the two looks
    const long waits[] = {
#ifdef SYS_poll
        SYS_poll,
#endif
#ifdef SYS_select
        SYS_select,
#endif
#ifdef SYS_epoll_wait
        SYS_epoll_wait,
#endif
#ifdef SYS_epoll_pwait2
        SYS_epoll_pwait2,
#endif
        SYS_ppoll, SYS_pselect6, SYS_epoll_pwait,
    };
    return std::find(std::begin(waits), std::end(waits), call) != std::end(waits);
}

// What a program started by a benchmark says on its way.
enum class ProgramOutput
{
    ErrorsForwarded,   // its standard error goes to the bench's
    Discarded,         // both its channels go nowhere
};

// The file where a program started by a benchmark notes each message box it answered.
inline QString boxLogPath(const QString& folderRoot)
{
    return folderRoot + QStringLiteral("/message-boxes.log");
}

// The boxes a program started below the root has answered so far, one line each (the file's
// tab-separated fields made readable); empty when none.
inline QString boxesAnswered(const QString& folderRoot)
{
    QFile file(boxLogPath(folderRoot));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).replace(QLatin1Char('\t'), QLatin1String(" / ")).simplified();
}

// The file where a program started by a benchmark notes what it did that the bench must see
// (common/services/ProgramEvents): its window shown, each status it took or refused.
inline QString programEventsPath(const QString& folderRoot)
{
    return folderRoot + QStringLiteral("/program-events.log");
}

// A program started the way the benchmarks run them: headless, its message boxes answered at
// once and noted (boxesAnswered), its events noted (programEventsPath), with every folder it
// writes below a root of its own.
inline void startHeadless(QProcess& process, const QString& program, const QStringList& arguments,
                          const QString& folderRoot, ProgramOutput output = ProgramOutput::ErrorsForwarded)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KRV_MSGBOX_SCRIPT"), QString());
    env.insert(QStringLiteral("KRV_FOLDER_ROOT"), folderRoot);
    env.insert(QStringLiteral("KRV_MSGBOX_LOG"), boxLogPath(folderRoot));
    env.insert(QLatin1String(kProgramEventsVariable), programEventsPath(folderRoot));
    process.setProcessEnvironment(env);
    if (output == ProgramOutput::Discarded) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    } else {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    process.start(program, arguments);
}

// True once the program has ended; looks without an event loop (the process's state alone
// is only brought up to date by one).
inline bool programEnded(QProcess& process)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(0);
}

// True while the program is stopped (a signal, a debugger): stopped, it asks nothing and costs
// nothing, so what is measured of it meanwhile is no measure of it.
inline bool programStopped(const QProcess& process)
{
    return process.state() != QProcess::NotRunning && stoppedState(processState(process.processId()));
}

// How a program that ended went: "exit code 1", "crashed".
inline QString programEnd(const QProcess& process)
{
    return process.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                       : QStringLiteral("exit code %1").arg(process.exitCode());
}

// Waits until the unit has received a status query ("QDDB"); false, with the reason, when the
// time ran out first, the program ended, or a request went unanswered on the way (a program
// that starts against a unit that does not answer it is no program to measure; a start may
// ask a thing twice, as the identification does).
inline bool waitForStatusPoll(SimUnitThread& sim, int timeoutMs, QProcess* program = nullptr, QString* why = nullptr)
{
    const auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    while (!sim.unit().waitForLog(
        [](const QList<SimLogEntry>& log) {
            return std::any_of(log.begin(), log.end(), [](const SimLogEntry& e) {
                return e.received && e.kind == SimLogEntry::Kind::Request && e.bytes.contains("QDDB");
            });
        },
        100)) {
        if (program && programEnded(*program))
            return fail(QStringLiteral("the program ended before it polled (%1)").arg(programEnd(*program)));
        const LostReplies lost = lostReplies(sim.unit().log());
        if (lost.unanswered > 0)
            return fail(QStringLiteral("before the first status poll: %1").arg(lostRepliesText(lost)));
        if (waited.elapsed() > timeoutMs)
            return fail(QStringLiteral("no status poll within %1 s").arg(timeoutMs / 1000));
    }
    return true;
}

// Whether a monitor's status polls delivered: each poll the unit saw (a connection of its own
// that carried a status query, "QDDB") against the statuses the monitor notes it took or
// refused (programEventsPath). What the unit sent proves nothing: a reply lost on the way, cut
// short or garbled is sent all the same. A monitor notes a poll's status before its next poll
// opens, so every poll in the unit's log but the last must have its note by the time the log
// has been read.
class StatusWatch
{
public:
    explicit StatusWatch(QString eventsPath) : m_path(std::move(eventsPath)) {}

    // From now on: the unit's log is cleared, and only the polls and notes after it count
    // (a poll under way at this moment may add a note the log no longer shows).
    void restart(SimUnit& unit)
    {
        m_before = readProgramEvents(m_path);
        unit.clearLog();
    }

    int taken() const { return int(events().count(ProgramEvent::StatusTaken)); }

    // Empty while every poll delivered its status to the monitor; else why not.
    QString failure(const SimUnit& unit) const
    {
        const int polls = statusPolls(unit.log());   // the log before the notes
        const QList<ProgramEvent> noted = events();
        const qsizetype refused = noted.count(ProgramEvent::StatusRefused);
        const qsizetype taken = noted.count(ProgramEvent::StatusTaken);
        if (refused > 0)
            return QStringLiteral("the monitor refused the status of %1 of its %2 polls").arg(refused).arg(refused + taken);
        if (taken < polls - 1)
            return QStringLiteral("the monitor took the status of %1 of %2 status polls").arg(taken).arg(polls - 1);
        return {};
    }

    // The polls in a unit's log: the connections that carried a status query.
    static int statusPolls(const QList<SimLogEntry>& log)
    {
        QSet<QString> channels;
        for (const SimLogEntry& e : log)
            if (e.received && e.kind == SimLogEntry::Kind::Request && e.bytes.contains("QDDB"))
                channels.insert(e.channel);
        return int(channels.size());
    }

private:
    QList<ProgramEvent> events() const { return readProgramEvents(m_path).mid(m_before.size()); }

    QString m_path;
    QList<ProgramEvent> m_before;
};

// The unit's log from the first status query ("QDDB") on: what a monitor asked once it polled
// (its start before it may ask a thing twice, as the identification does); none before it.
inline QList<SimLogEntry> fromFirstStatusQuery(const QList<SimLogEntry>& log)
{
    const auto first = std::find_if(log.begin(), log.end(), [](const SimLogEntry& e) {
        return e.received && e.kind == SimLogEntry::Kind::Request && e.bytes.contains("QDDB");
    });
    return QList<SimLogEntry>(first, log.end());
}

// After the monitor's first status poll: waits until the monitor has noted what became of its
// status; false, with the reason, when it refused it, noted nothing in time or ended, or when
// the poll lost a reply on the way to it: a query the unit left unanswered, or one the monitor
// asked again after its reply (it refused the reply and took the next one, a recovery the
// measured polls must not start from).
inline bool waitForFirstStatus(const StatusWatch& watch, const SimUnit& unit, QProcess* program, QString* why)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Taken before the log is read: the log then holds every exchange before the note.
        const bool taken = watch.taken() > 0;
        if (const LostReplies lost = lostReplies(fromFirstStatusQuery(unit.log())); lost.total() > 0) {
            *why = QStringLiteral("at the first status poll: %1").arg(lostRepliesText(lost));
            return false;
        }
        if (taken)
            break;
        if (QString failure = watch.failure(unit); !failure.isEmpty()) {
            *why = QStringLiteral("at the first status poll: %1").arg(failure);
            return false;
        }
        if (program && programEnded(*program)) {
            *why = QStringLiteral("the program ended at its first status poll (%1)").arg(programEnd(*program));
            return false;
        }
        if (waited.elapsed() > 30000) {
            *why = QStringLiteral("the monitor noted no status of its first poll within 30 s");
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

struct PolledRun
{
    double cpuPercent = 0;     // of one core, per wall-clock second
    double wakeUpsPerSecond = 0;
    double wallSeconds = 0;
    QList<SimLogEntry> log;    // what the unit saw while measured
    int statusesTaken = 0;     // the statuses the monitor took meanwhile
};

// Runs the program with the arguments until it has taken the status of its first poll, then
// measures it for the given seconds; false, with the reason, when it did not poll, ended,
// showed a message box, a reply was lost, or a poll delivered no status to it (StatusWatch;
// each ends the run at once).
inline bool measureWhilePolling(SimUnitThread& sim, const QString& program, const QStringList& arguments, int seconds,
                                PolledRun* run, QString* why)
{
    QTemporaryDir root;
    QProcess monitor;
    startHeadless(monitor, program, arguments, root.path());
    if (!monitor.waitForStarted(30000)) {
        *why = monitor.errorString();
        return false;
    }
    const auto stop = [&monitor] {
        monitor.kill();
        monitor.waitForFinished(10000);
    };
    // The configuration read first: measuring starts with the first status poll.
    if (!waitForStatusPoll(sim, 30000, &monitor, why)) {
        stop();
        return false;
    }
    if (const QString boxes = boxesAnswered(root.path()); !boxes.isEmpty()) {
        *why = QStringLiteral("before the first status poll, a message box: %1").arg(boxes);
        stop();
        return false;
    }
    StatusWatch statuses(programEventsPath(root.path()));
    if (!waitForFirstStatus(statuses, sim.unit(), &monitor, why)) {
        stop();
        return false;
    }
    statuses.restart(sim.unit());
    const QMap<QString, qint64> runStart = threadRunNs(monitor.processId());
    const QMap<QString, qint64> sleepsStart = threadSleeps(monitor.processId());
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < qint64(seconds) * 1000) {
        QThread::msleep(unsigned(std::clamp<qint64>(qint64(seconds) * 1000 - wall.elapsed(), 0, 250)));
        if (programEnded(monitor)) {
            *why = QStringLiteral("the program ended while it polled (%1)").arg(programEnd(monitor));
            return false;
        }
        if (programStopped(monitor)) {
            *why = QStringLiteral("the program was stopped while it polled (a signal or a debugger)");
            stop();
            return false;
        }
        const LostReplies lost = lostReplies(sim.unit().log());
        if (lost.total() > 0) {
            *why = QStringLiteral("while polling: %1").arg(lostRepliesText(lost));
            stop();
            return false;
        }
        if (const QString boxes = boxesAnswered(root.path()); !boxes.isEmpty()) {
            *why = QStringLiteral("while polling, a message box: %1").arg(boxes);
            stop();
            return false;
        }
        if (const QString failure = statuses.failure(sim.unit()); !failure.isEmpty()) {
            *why = QStringLiteral("while polling: %1").arg(failure);
            stop();
            return false;
        }
    }
    const QMap<QString, qint64> runEnd = threadRunNs(monitor.processId());
    const QMap<QString, qint64> sleepsEnd = threadSleeps(monitor.processId());
    run->wallSeconds = double(wall.elapsed()) / 1000.0;
    run->cpuPercent = double(grownBetween(runStart, runEnd)) / 1e9 / run->wallSeconds * 100.0;
    run->wakeUpsPerSecond = double(grownBetween(sleepsStart, sleepsEnd)) / run->wallSeconds;
    run->log = sim.unit().log();
    run->statusesTaken = statuses.taken();
    stop();
    return true;
}
