// The older monitors' cost while they poll: J8WMON0204 runs as a program against the simulated
// J8W unit (firmware 8205) over TCP loopback for several minutes. Printed: the monitor
// process's CPU time per wall-clock second as a percentage of one core (the suite aims at well
// under 1 %), the exchanges per poll, and the median poll cycle against its floor.
//
// A poll's cycle is measured from its exchanges as the unit logged them: from the poll's
// opening CR to its last request, plus what the unit cannot see, by the link's rules: the
// 220 ms of the TCP open before that CR, and the last exchange from its send to the tick that
// takes the reply. The older generation's link takes a reply in when the socket reports it
// and completes it on the next receive tick (ticks 50 ms apart from the send), so a quick
// reply takes 50 ms. The floor is the link's TCP open (200 ms until the connection is looked
// at, then 20 ms, a CR and 20 ms) plus every exchange of the poll at the unit's latency. The
// poll period (the cycle and the 1000 ms after it) is printed beside it, untimed by any rule.
//
// A monitor that ends, does not poll, polls fewer than once in four seconds, loses a reply (a
// query the unit left unanswered, or one asked again after its reply), or takes no status from
// a poll (the monitor notes each status it takes or refuses, as its lost-connection count sees
// it) prints FAILED and the benchmark exits non-zero, at once where it can; so does a cycle
// below its floor.
//
//   krv_bench_gen1monitor [--seconds N] [--monitor <path of J8WMON0204>]
//                         [--unit-fault "<target> <kind> [times|always] [ms]"]
#include "bench/BenchFailures.h"
#include "bench/BenchProcess.h"
#include "bench/BenchStats.h"
#include "bench/LinkFloor.h"
#include "unitsim/SimUnitThread.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

constexpr double kPollMs = 1000;
// A poll every this many seconds at least, or the monitor is not polling as it should.
constexpr int kFewestPollSeconds = 4;
// A cycle below its floor by more than the log's millisecond steps.
constexpr double kBelowFloor = 0.99;

struct Poll
{
    qint64 openedMs = -1;       // the opening CR, else the first frame
    double beforeOpenedMs = 0;  // the open's time before it
    qint64 queryMs = -1;
    double latencyMs = -1;
    int requests = 0;
    qint64 lastRequestMs = -1;  // the poll's last request, and its reply's latency
    double lastLatencyMs = -1;
    double replyFloorMs = 0;    // every exchange's, by the link's rules
};

// The polls in the unit's log: each opens a TCP connection (a channel) of its own.
QList<Poll> pollsOf(const QList<SimLogEntry>& log, int* unanswered)
{
    QList<Poll> polls;
    QMap<QString, int> byChannel;
    for (const SimLogEntry& e : log) {
        if (!byChannel.contains(e.channel)) {
            byChannel.insert(e.channel, int(polls.size()));
            polls.append(Poll());
        }
        Poll& p = polls[byChannel.value(e.channel)];
        if (e.received && p.openedMs < 0) {
            p.openedMs = e.elapsedMs;
            p.beforeOpenedMs = e.kind == SimLogEntry::Kind::BareReturn ? kTcpOpenBeforeCrMs : kTcpOpenMs;
        }
        if (e.received && e.kind == SimLogEntry::Kind::Request) {
            ++p.requests;
            if (e.bytes.contains("QDDB"))
                p.queryMs = e.elapsedMs;
            p.lastRequestMs = e.elapsedMs;
            p.lastLatencyMs = -1;
        } else if (!e.received && e.kind == SimLogEntry::Kind::Reply && p.lastRequestMs >= 0 && p.lastLatencyMs < 0) {
            p.lastLatencyMs = double(e.elapsedMs - p.lastRequestMs);
            p.replyFloorMs += replyFloorMs(p.lastLatencyMs, ReplyTaking::Revised);
            if (p.queryMs >= 0 && p.latencyMs < 0)
                p.latencyMs = double(e.elapsedMs - p.queryMs);
        }
    }
    // A query left unanswered is a failed poll; only the last one may still wait for its reply.
    *unanswered = 0;
    for (qsizetype i = 0; i + 1 < polls.size(); ++i)
        *unanswered += polls.at(i).queryMs >= 0 && polls.at(i).latencyMs < 0 ? 1 : 0;
    polls.erase(std::remove_if(polls.begin(), polls.end(),
                               [](const Poll& p) { return p.queryMs < 0 || p.latencyMs < 0 || p.lastLatencyMs < 0; }),
                polls.end());
    return polls;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The J8W monitor polling the simulated unit, measured."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("How long to measure."), QStringLiteral("n"), QStringLiteral("180")});
    parser.addOption({QStringLiteral("monitor"), QStringLiteral("The J8WMON0204 program."), QStringLiteral("path"),
                      QStringLiteral(KRV_J8WMON_PROGRAM)});
    addUnitFaultOption(parser);
    parser.process(app);
    QList<SimFault> faults;
    if (!unitFaultsOf(parser, &faults))
        return 2;
    const int seconds = std::max(10, parser.value(QStringLiteral("seconds")).toInt());

    SimUnitThread sim;
    SimOptions options;
    options.identity.firmware = 8205;
    options.identity.revision = 1;
    options.identity.model = 8;
    options.identity.unitId = QStringLiteral("00");
    options.tcpPort = 0;
    QString error;
    if (!sim.start(options, &error)) {
        printFailed(QStringLiteral("the simulated unit did not start: %1").arg(error));
        return 1;
    }
    plantUnitFaults(sim.unit(), faults);

    PolledRun run;
    if (!measureWhilePolling(sim, parser.value(QStringLiteral("monitor")),
                             {QStringLiteral("USTD, 8,0,KP/NVB, 8205, 1,0.0,00, 0,9600,N,8,1,127.0.0.1,%1,").arg(sim.tcpPort())},
                             seconds, &run, &error)) {
        printFailed(error);
        return 1;
    }
    sim.stop();

    int unanswered = 0;
    const QList<Poll> polls = pollsOf(run.log, &unanswered);
    std::vector<double> cycles, periods, floors, exchanges;
    for (int i = 0; i + 1 < polls.size(); ++i) {
        const Poll& p = polls.at(i);
        cycles.push_back(p.beforeOpenedMs + double(p.lastRequestMs - p.openedMs)
                         + replyFloorMs(p.lastLatencyMs, ReplyTaking::Revised));
        periods.push_back(double(polls.at(i + 1).queryMs - p.queryMs));
        floors.push_back(kTcpOpenMs + p.replyFloorMs);
        exchanges.push_back(double(p.requests));
    }
    const double cycleMs = median(cycles);
    const double floorMs = median(floors);
    const double ratio = floorMs > 0 ? cycleMs / floorMs : 0.0;
    std::printf("Monitor J8WMON0204 polling the simulated unit (8205) over TCP loopback\n");
    std::printf("  measured:            %.0f s, %d polls, %d statuses taken by the monitor\n", run.wallSeconds,
                int(polls.size()), run.statusesTaken);
    std::printf("  CPU of the monitor:  %.3f %% of one core (floor: well under 1 %%)\n", run.cpuPercent);
    std::printf("  wake-ups:            %.1f a second\n", run.wakeUpsPerSecond);
    std::printf("  exchanges per poll:  %.1f (median)\n", median(exchanges));
    std::printf("  poll cycle:          %.0f ms median (from its exchanges), floor %.0f ms (ratio %.3f)\n", cycleMs,
                floorMs, ratio);
    std::printf("  poll period:         %.0f ms median (a cycle, then %.0f ms)\n", median(periods), kPollMs);
    // A monitor that stopped polling, or whose queries went unanswered, gave no result to time.
    const int fewest = seconds / kFewestPollSeconds;
    bool ok = true;
    if (int(polls.size()) < fewest) {
        printFailed(QStringLiteral("%1 polls in %2 s, fewer than %3").arg(polls.size()).arg(qRound(run.wallSeconds)).arg(fewest));
        ok = false;
    }
    if (unanswered > 0) {
        printFailed(QStringLiteral("%1 status queries the unit left unanswered").arg(unanswered));
        ok = false;
    }
    if (ratio < kBelowFloor) {
        printFailed(QStringLiteral("the poll cycle ran below its floor (ratio %1)").arg(ratio, 0, 'f', 3));
        ok = false;
    }
    return ok ? 0 : 1;
}
