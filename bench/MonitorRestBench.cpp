// The monitors at rest, against two yardsticks: each monitor polls a simulated unit over TCP
// loopback at its default data rate while, beside it and at the same time, two plain pollers
// (krv_bench_plain_poller: a bare Qt program with a socket, a timer and a table) make the same
// exchange at the same rate, each with a unit of its own. Where the benchmark may use two cores
// or more, the monitor and the paced poller each run on a core of its own and change cores
// every ten seconds, so that a core slowed by other work weighs on both alike. The paced poller
// sends each frame at the moment the link's rules give, computed from the frames and the
// unit's latency as the unit logged them, never from the monitor's own timing: the first frame
// (the bare CR) once the connection has been looked at after 200 ms and left to settle 20 ms,
// the next 20 ms after it; after a reply, the receive tick that takes it (ticks 50 ms apart
// from the send; the current generation's link takes a reply on the tick after the one that
// saw its CR, the older generation's on the tick after it came); after an acknowledge, which
// nothing answers, its time-out (300 ms and its bytes at 100 us each); and the connection
// closes when the last reply is taken: the least a program must do to make that exchange, the
// floor. The bare
// poller sends the frames back to back, as fast as the unit answers. Printed for each: the
// programs' CPU time as a percentage of one core and their wake-ups a second (the times all
// their threads went to sleep to wait), with the monitor's ratios; the suite aims at 1.2 or
// less against the floor in both, and a monitor over it prints FAILED and the benchmark exits
// non-zero once every monitor has been measured.
//
// The exchange the pollers make is the monitor's own, as its unit saw it in a poll once the
// monitor was polling: the same frames in the same order, at the period the monitor kept (so
// that all three do the same work a second). A program that polled at less than 80 % of that
// rate while measured, a monitor that did not poll, a program that ended, or a reply lost (a
// request its unit left unanswered, or one asked again after its reply), or a poll of the
// monitor that delivered no status to it (the monitor notes each status it takes or refuses)
// prints FAILED and the benchmark exits non-zero; each is seen within a quarter of a second,
// and the first ends the benchmark.
//
//   krv_bench_monitor_rest [--seconds N] [--only KRVMON0202,J5WMON0204,...] [--monitor PROGRAM]
//                          [--unit-fault "<target> <kind> [times|always] [ms]"]
//     --monitor: run this program in place of each monitor measured
//     --unit-fault: planted in the monitor's unit (not the pollers')
#include "bench/BenchFailures.h"
#include "bench/BenchProcess.h"
#include "bench/BenchStats.h"
#include "bench/LinkFloor.h"
#include "unitsim/SimUnitThread.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

constexpr int kWarmUpMs = 10000;   // polls to learn the exchange and its period from
constexpr int kSettleMs = 3000;    // after the pollers' first polls
// The link's rules: a new connection is looked at after 200 ms and given 20 ms to settle
// before its CR; the first request follows 20 ms after the CR; an acknowledge waits out its
// time-out, 300 ms and its bytes at 100 us each on TCP.
constexpr int kConnectPacingMs = 220;
constexpr int kAfterOpeningCrMs = 20;
constexpr double kMinTimeoutMs = 300;
constexpr double kTcpUsPerChar = 100;
// Each program must poll at this share of the monitor's rate at least.
constexpr double kFewestPollsShare = 0.8;
// The monitor's CPU time and wake-ups against the floor's, at most.
constexpr double kAim = 1.2;
// How long the monitor and the floor keep a core before they change places: a core slowed by
// other work for a while weighs on both alike.
constexpr int kTurnSeconds = 10;

struct MonitorCase
{
    QString name;
    QString program;
    int firmware;
    int revision;
    int model;
    QString modelText;
    QString protocol;
    QString lineSettings;   // baud, parity, data and stop bits of the settings string
    ReplyTaking taking;     // the link's way of taking a reply
};

QList<MonitorCase> monitorCases()
{
    const QString fast = QStringLiteral("115200,N,8,1");
    const QString slow = QStringLiteral("9600,N,8,1");
    return {
        {QStringLiteral("KRVMON0202"), QStringLiteral(KRV_MONITOR_PROGRAM), 20202, 2, 4, QStringLiteral("KP"),
         QStringLiteral("1.1"), fast, ReplyTaking::Standard},
        {QStringLiteral("KRVMON0201"), QStringLiteral(KRV_MONITOR201_PROGRAM), 20201, 5, 4, QStringLiteral("KP"),
         QStringLiteral("1.0"), fast, ReplyTaking::Standard},
        {QStringLiteral("J8WMON0204"), QStringLiteral(KRV_J8WMON_PROGRAM), 8205, 1, 8, QStringLiteral("KP/NVB"),
         QStringLiteral("0.0"), slow, ReplyTaking::Revised},
        {QStringLiteral("J4WMON0204"), QStringLiteral(KRV_J4WMON_PROGRAM), 4201, 1, 4, QStringLiteral("KP"),
         QStringLiteral("0.0"), slow, ReplyTaking::Revised},
        {QStringLiteral("J5WMON0204"), QStringLiteral(KRV_J5WMON_PROGRAM), 5205, 1, 5, QStringLiteral("KPZ"),
         QStringLiteral("0.0"), slow, ReplyTaking::Revised},
        {QStringLiteral("JVWMON0202"), QStringLiteral(KRV_JVWMON_PROGRAM), 10201, 1, 9, QStringLiteral("QY"),
         QStringLiteral("0.0"), slow, ReplyTaking::Revised},
    };
}

bool startUnit(SimUnitThread& sim, const MonitorCase& c)
{
    SimOptions options;
    options.identity.unitId = QStringLiteral("00");
    options.identity.firmware = c.firmware;
    options.identity.revision = c.revision;
    options.identity.model = c.model;
    options.tcpPort = 0;
    QString error;
    if (sim.start(options, &error))
        return true;
    std::fprintf(stderr, "krv_bench_monitor_rest: %s\n", qPrintable(error));
    return false;
}

// One poll as the unit saw it: the frames it received in order, each marked "r:" when the
// unit answered it and "n:" when not, as the plain poller takes them, the unit's latency for
// each answered one (the median over the polls that sent these frames), and from these the
// gap the link's rules give before each frame (after the step before it: its reply, or the
// frame itself when it has none; the first frame's after the connection) and the hold after
// the last step before the connection closes. And the period from one poll (a TCP connection
// of its own) to the next.
struct Exchange
{
    QStringList frames;
    QList<int> gapsMs;
    int holdMs = 0;
    double periodMs = 0;
};

// What the link's rules make the program wait after a frame before its next step: the tick
// that takes its reply, counted from the reply; 20 ms after the bare CR of an opening; an
// acknowledge's time-out.
int ruleWaitAfter(const QByteArray& frame, double latencyMs, ReplyTaking taking)
{
    if (latencyMs >= 0)
        return qRound(replyFloorMs(latencyMs, taking) - latencyMs);
    if (frame == "\r")
        return kAfterOpeningCrMs;
    return qRound(kMinTimeoutMs + double(frame.size()) * kTcpUsPerChar / 1000.0);
}

Exchange exchangeOf(const QList<SimLogEntry>& log, ReplyTaking taking)
{
    QStringList channels;
    QMap<QString, qint64> firstMs;
    QMap<QString, QList<SimLogEntry>> entriesOf;
    for (const SimLogEntry& e : log) {
        if (!firstMs.contains(e.channel)) {
            channels << e.channel;
            firstMs.insert(e.channel, e.elapsedMs);
        }
        entriesOf[e.channel] << e;
    }
    Exchange exchange;
    std::vector<double> periods;
    for (int i = 0; i + 1 < channels.size(); ++i)
        periods.push_back(double(firstMs.value(channels.at(i + 1)) - firstMs.value(channels.at(i))));
    exchange.periodMs = median(periods);
    // The frames of a whole poll (each but the one still running), their bytes and the unit's
    // latency for each (-1: not answered).
    const auto framesOf = [](const QList<SimLogEntry>& entries, QList<QByteArray>* bytes, QList<double>* latencies) {
        QStringList frames;
        for (int i = 0; i < entries.size(); ++i) {
            const SimLogEntry& e = entries.at(i);
            if (!e.received)
                continue;
            const bool answered = i + 1 < entries.size() && !entries.at(i + 1).received
                && entries.at(i + 1).kind == SimLogEntry::Kind::Reply;
            frames << (answered ? QStringLiteral("r:") : QStringLiteral("n:")) + QString::fromLatin1(e.bytes.toHex());
            bytes->append(e.bytes);
            latencies->append(answered ? double(entries.at(i + 1).elapsedMs - e.elapsedMs) : -1.0);
        }
        return frames;
    };
    if (channels.size() < 2)
        return exchange;
    QList<QByteArray> bytes;
    QList<double> lastLatencies;
    exchange.frames = framesOf(entriesOf.value(channels.at(channels.size() - 2)), &bytes, &lastLatencies);
    // Each latency is the median over the whole polls that sent these frames.
    std::vector<std::vector<double>> latencies(size_t(exchange.frames.size()));
    for (int c = 0; c + 1 < channels.size(); ++c) {
        QList<QByteArray> pollBytes;
        QList<double> pollLatencies;
        if (framesOf(entriesOf.value(channels.at(c)), &pollBytes, &pollLatencies) != exchange.frames)
            continue;
        for (int i = 0; i < pollLatencies.size(); ++i)
            latencies[size_t(i)].push_back(pollLatencies.at(i));
    }
    for (int i = 0; i < exchange.frames.size(); ++i) {
        const double latency = i == 0 ? -1.0 : median(latencies[size_t(i - 1)]);
        exchange.gapsMs << (i == 0 ? kConnectPacingMs : ruleWaitAfter(bytes.at(i - 1), latency, taking));
    }
    if (!exchange.frames.isEmpty())
        exchange.holdMs = ruleWaitAfter(bytes.last(), median(latencies.back()), taking);
    return exchange;
}

struct Usage
{
    double cpuPercent = 0;
    double wakeUpsPerSecond = 0;
    double pollsPerSecond = 0;
};

// Polls in the unit's log: the TCP connections that carried a frame.
int pollsIn(const QList<SimLogEntry>& log)
{
    QSet<QString> channels;
    for (const SimLogEntry& e : log)
        if (e.received)
            channels.insert(e.channel);
    return int(channels.size());
}

// What is measured side by side: the monitor, the paced poller, the bare poller.
constexpr int kPrograms = 3;

// The cores this benchmark may run on ("Cpus_allowed_list" of /proc/self/status, as "4-5" or
// "0,2-3"); none where the system does not say.
QList<int> allowedCores()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("Cpus_allowed_list:"))
            continue;
        QList<int> cores;
        for (const QByteArray& range : line.mid(line.indexOf(':') + 1).trimmed().split(',')) {
            const QList<QByteArray> ends = range.split('-');
            bool firstOk = false;
            bool lastOk = false;
            const int first = ends.value(0).toInt(&firstOk);
            const int last = ends.size() > 1 ? ends.value(1).toInt(&lastOk) : first;
            if (!firstOk || (ends.size() > 1 && !lastOk))
                return {};
            for (int core = first; core <= last && cores.size() < 1024; ++core)
                cores << core;
        }
        return cores;
    }
    return {};
}

// Every thread of the process kept to one core (taskset); false where that cannot be done.
bool pinToCore(qint64 pid, int core)
{
    QProcess taskset;
    taskset.start(QStringLiteral("taskset"),
                  {QStringLiteral("-a"), QStringLiteral("-p"), QStringLiteral("-c"), QString::number(core),
                   QString::number(pid)});
    return taskset.waitForFinished(10000) && taskset.exitStatus() == QProcess::NormalExit && taskset.exitCode() == 0;
}

bool startPoller(QProcess& poller, SimUnitThread& unit, const Exchange& exchange, bool paced, const QString& root,
                 QString* why)
{
    QStringList arguments = {QStringLiteral("--port"), QString::number(unit.tcpPort()), QStringLiteral("--period"),
                             QString::number(qRound(exchange.periodMs))};
    for (int i = 0; i < exchange.frames.size(); ++i)
        arguments << QStringLiteral("--frame")
                  << exchange.frames.at(i) + (paced ? QStringLiteral("@%1").arg(exchange.gapsMs.value(i)) : QString());
    if (paced)
        arguments << QStringLiteral("--hold") << QString::number(exchange.holdMs);
    startHeadless(poller, QStringLiteral(KRV_PLAIN_POLLER_PROGRAM), arguments, root);
    if (!poller.waitForStarted(30000)) {
        *why = poller.errorString();
        return false;
    }
    return waitForStatusPoll(unit, 30000, &poller, why);
}

// Sleeps the milliseconds in quarter seconds, each time looking whether a program ended, a
// unit's reply was lost, a program below the root answered a message box, or a poll of the
// monitor (the first program, on the first unit) delivered no status to it; false, with the
// reason, at the first.
bool watchedSleep(qint64 ms, QProcess* const programs[], const char* const names[], int count, SimUnitThread units[],
                  const StatusWatch& statuses, const QString& root, QString* why)
{
    QElapsedTimer slept;
    slept.start();
    while (slept.elapsed() < ms) {
        QThread::msleep(unsigned(std::clamp<qint64>(ms - slept.elapsed(), 0, 250)));
        for (int i = 0; i < count; ++i) {
            if (programs[i] && programEnded(*programs[i])) {
                *why = QStringLiteral("%1 ended (%2)").arg(QLatin1String(names[i]), programEnd(*programs[i]));
                return false;
            }
            if (programs[i] && programStopped(*programs[i])) {
                *why = QStringLiteral("%1 was stopped (a signal or a debugger)").arg(QLatin1String(names[i]));
                return false;
            }
            const LostReplies lost = lostReplies(units[i].unit().log());
            if (lost.total() > 0) {
                *why = QStringLiteral("%1: %2").arg(QLatin1String(names[i]), lostRepliesText(lost));
                return false;
            }
        }
        if (const QString boxes = boxesAnswered(root); !boxes.isEmpty()) {
            *why = QStringLiteral("a message box: %1").arg(boxes);
            return false;
        }
        if (const QString failure = statuses.failure(units[0].unit()); !failure.isEmpty()) {
            *why = failure;
            return false;
        }
    }
    return true;
}

bool measure(const MonitorCase& c, int seconds, const QList<SimFault>& faults, Usage usage[kPrograms],
             double* pollsPerSecond, QString* why)
{
    SimUnitThread units[kPrograms];
    for (SimUnitThread& unit : units) {
        if (!startUnit(unit, c)) {
            *why = QStringLiteral("a simulated unit did not start");
            return false;
        }
    }
    plantUnitFaults(units[0].unit(), faults);
    QTemporaryDir root;
    QProcess monitor;
    startHeadless(monitor, c.program,
                  {QStringLiteral("USTD, %1,0,%2, %3, %4,%5,00, 0,%6,127.0.0.1,%7,")
                       .arg(c.model)
                       .arg(c.modelText)
                       .arg(c.firmware)
                       .arg(c.revision)
                       .arg(c.protocol)
                       .arg(c.lineSettings)
                       .arg(units[0].tcpPort())},
                  root.path());
    const auto stopMonitor = [&monitor] {
        monitor.kill();
        monitor.waitForFinished(10000);
    };
    if (!monitor.waitForStarted(30000)) {
        *why = QStringLiteral("the monitor did not start: %1").arg(monitor.errorString());
        return false;
    }
    StatusWatch statuses(programEventsPath(root.path()));
    if (!waitForStatusPoll(units[0], 30000, &monitor, why)) {
        *why = QStringLiteral("the monitor did not start polling: %1").arg(*why);
        stopMonitor();
        return false;
    }
    if (!waitForFirstStatus(statuses, units[0].unit(), &monitor, why)) {
        stopMonitor();
        return false;
    }
    statuses.restart(units[0].unit());
    {
        QProcess* const programs[] = {&monitor};
        const char* const names[] = {"the monitor"};
        if (!watchedSleep(kWarmUpMs, programs, names, 1, units, statuses, root.path(), why)) {
            stopMonitor();
            return false;
        }
    }
    const Exchange exchange = exchangeOf(units[0].unit().log(), c.taking);
    *pollsPerSecond = exchange.periodMs > 0 ? 1000.0 / exchange.periodMs : 0;
    if (exchange.frames.isEmpty()) {
        *why = QStringLiteral("the monitor made no whole poll");
        stopMonitor();
        return false;
    }

    QProcess pollers[2];
    QString pollerWhy;
    const bool pollersPoll = startPoller(pollers[0], units[1], exchange, true, root.path(), &pollerWhy)
        && startPoller(pollers[1], units[2], exchange, false, root.path(), &pollerWhy);
    bool measured = pollersPoll;
    QProcess* const programs[kPrograms] = {&monitor, &pollers[0], &pollers[1]};
    const char* const names[kPrograms] = {"the monitor", "the paced poller", "the bare poller"};
    if (pollersPoll) {
        const qint64 pids[kPrograms] = {monitor.processId(), pollers[0].processId(), pollers[1].processId()};
        // The monitor and the floor each on a core of its own, changing cores every turn. The
        // bare poller and the units run on any.
        const QList<int> cores = allowedCores();
        const bool swapping = cores.size() >= 2 && pinToCore(pids[0], cores.at(0)) && pinToCore(pids[1], cores.at(1));
        measured = watchedSleep(kSettleMs, programs, names, kPrograms, units, statuses, root.path(), why);
        QMap<QString, qint64> runStart[kPrograms], runEnd[kPrograms], sleepsStart[kPrograms], sleepsEnd[kPrograms];
        for (int i = 0; i < kPrograms; ++i) {
            if (i == 0)
                statuses.restart(units[i].unit());
            else
                units[i].unit().clearLog();
            runStart[i] = threadRunNs(pids[i]);
            sleepsStart[i] = threadSleeps(pids[i]);
        }
        QElapsedTimer wall;
        wall.start();
        if (swapping) {
            // An even number of turns, so that each core carries each program as long.
            const int turns = 2 * std::max(1, seconds / (2 * kTurnSeconds));
            for (int turn = 1; turn <= turns && measured; ++turn) {
                measured = watchedSleep(qint64(seconds) * 1000 * turn / turns - wall.elapsed(), programs, names,
                                        kPrograms, units, statuses, root.path(), why);
                if (measured && turn < turns) {
                    pinToCore(pids[0], cores.at(turn % 2));
                    pinToCore(pids[1], cores.at(1 - turn % 2));
                }
            }
        } else if (measured) {
            measured = watchedSleep(qint64(seconds) * 1000, programs, names, kPrograms, units, statuses, root.path(), why);
        }
        for (int i = 0; i < kPrograms; ++i) {
            runEnd[i] = threadRunNs(pids[i]);
            sleepsEnd[i] = threadSleeps(pids[i]);
        }
        const double wallSeconds = double(wall.elapsed()) / 1000.0;
        for (int i = 0; i < kPrograms; ++i) {
            usage[i].cpuPercent = double(grownBetween(runStart[i], runEnd[i])) / 1e9 / wallSeconds * 100.0;
            usage[i].wakeUpsPerSecond = double(grownBetween(sleepsStart[i], sleepsEnd[i])) / wallSeconds;
            usage[i].pollsPerSecond = double(pollsIn(units[i].unit().log())) / wallSeconds;
        }
    } else {
        *why = QStringLiteral("the plain pollers did not poll beside it: %1").arg(pollerWhy);
    }
    for (QProcess* p : {&pollers[0], &pollers[1], &monitor}) {
        p->kill();
        p->waitForFinished(10000);
    }
    for (SimUnitThread& unit : units)
        unit.stop();
    return measured;
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The monitors polling at rest beside two plain pollers, measured."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("How long to measure each monitor."), QStringLiteral("n"),
                      QStringLiteral("60")});
    parser.addOption({QStringLiteral("only"), QStringLiteral("The monitors to measure, comma-separated."),
                      QStringLiteral("names")});
    parser.addOption({QStringLiteral("monitor"), QStringLiteral("Run this program in place of each monitor measured."),
                      QStringLiteral("program")});
    addUnitFaultOption(parser);
    parser.process(app);
    QList<SimFault> faults;
    if (!unitFaultsOf(parser, &faults))
        return 2;
    const QString replacement = parser.value(QStringLiteral("monitor"));
    const int seconds = std::max(10, parser.value(QStringLiteral("seconds")).toInt());
    const QStringList only = parser.value(QStringLiteral("only")).split(QLatin1Char(','), Qt::SkipEmptyParts);

    std::printf("Monitors at rest: each polls the simulated unit over TCP loopback at its default data rate, beside\n"
                "the paced poller (the same exchange at the link's pacing: the floor) and the bare poller (the same\n"
                "frames back to back), all at the monitor's rate; %d s each, measured side by side. Aim: %.1f or less\n"
                "against the floor, in CPU and in wake-ups.\n",
                seconds, kAim);
    std::printf("%-11s %-37s %-37s %-19s\n", "", "CPU, % of one core", "wake-ups a second", "polls a second");
    std::printf("%-11s %7s %7s %5s %7s %5s  %7s %7s %5s %7s %5s  %5s %5s %5s\n", "monitor", "monitor", "floor", "ratio",
                "bare", "ratio", "monitor", "floor", "ratio", "bare", "ratio", "mon.", "floor", "bare");
    int failures = 0;
    for (MonitorCase c : monitorCases()) {
        if (!only.isEmpty() && !only.contains(c.name))
            continue;
        if (!replacement.isEmpty())
            c.program = replacement;
        Usage usage[kPrograms];
        double pollsPerSecond = 0;
        QString why;
        if (!measure(c, seconds, faults, usage, &pollsPerSecond, &why)) {
            // What failed one monitor's run (a unit, a program) fails the next one's the same
            // way: the first ends the bench.
            std::printf("%-11s FAILED: %s\n", qPrintable(c.name), qPrintable(why));
            std::fflush(stdout);
            return 1;
        }
        std::printf("%-11s %7.3f %7.3f %5.2f %7.3f %5.2f  %7.1f %7.1f %5.2f %7.1f %5.2f  %5.2f %5.2f %5.2f\n",
                    qPrintable(c.name), usage[0].cpuPercent, usage[1].cpuPercent,
                    ratio(usage[0].cpuPercent, usage[1].cpuPercent), usage[2].cpuPercent,
                    ratio(usage[0].cpuPercent, usage[2].cpuPercent), usage[0].wakeUpsPerSecond,
                    usage[1].wakeUpsPerSecond, ratio(usage[0].wakeUpsPerSecond, usage[1].wakeUpsPerSecond),
                    usage[2].wakeUpsPerSecond, ratio(usage[0].wakeUpsPerSecond, usage[2].wakeUpsPerSecond),
                    usage[0].pollsPerSecond, usage[1].pollsPerSecond, usage[2].pollsPerSecond);
        const double cpuRatio = ratio(usage[0].cpuPercent, usage[1].cpuPercent);
        const double wakeUpRatio = ratio(usage[0].wakeUpsPerSecond, usage[1].wakeUpsPerSecond);
        for (const auto& [what, value] : {std::pair{"CPU", cpuRatio}, std::pair{"wake-ups", wakeUpRatio}}) {
            if (value > kAim) {
                std::printf("%-11s FAILED: %s %.2f times the floor's, over the aim of %.1f\n", qPrintable(c.name), what,
                            value, kAim);
                ++failures;
            }
        }
        // Figures of a program that fell behind the rate compare less work with more.
        const char* names[kPrograms] = {"the monitor", "the floor", "the bare poller"};
        for (int i = 0; i < kPrograms; ++i) {
            if (usage[i].pollsPerSecond < kFewestPollsShare * pollsPerSecond) {
                std::printf("%-11s FAILED: %s polled %.2f a second, the rate is %.2f\n", qPrintable(c.name), names[i],
                            usage[i].pollsPerSecond, pollsPerSecond);
                ++failures;
            }
        }
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}
