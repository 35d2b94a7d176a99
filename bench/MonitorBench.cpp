// The monitor's cost while it polls: KRVMON0202 (or, for a unit of firmware 20201 or 8211,
// KRVMON0201) runs as a program against the simulated unit over TCP loopback at its data rate
// of 1 s for several minutes. Printed: the monitor process's CPU time per wall-clock second as
// a percentage of one core (the suite aims at well under 1 %), the exchanges per cycle, and
// the median cycle time against its floor.
//
// A cycle is measured from its exchanges as the unit logged them: from the poll's opening CR
// to its last frame, plus what the unit cannot see, each by the link's rules: the 220 ms of the
// TCP open before that CR, and after the last frame the tick that takes its reply (or an
// acknowledge's time-out). The poll timer's own period is not in it. Its floor: the link's TCP
// open (200 ms until the connection is looked at, then 20 ms, a CR and 20 ms) plus, for every
// exchange, the reply taken on the receive tick after the tick that saw its CR (ticks 50 ms
// apart from the send: about 100 ms), and for every acknowledge the time-out it waits out
// (300 ms and the frame's transmission time).
//
// A monitor that ends, does not poll, polls fewer than once in four seconds, loses a reply (a
// request the unit left unanswered, or one asked again after its reply), or takes no status
// from a poll (the monitor notes each status it takes or refuses, as its lost-connection count
// sees it: a reply cut short, too long, with a bad checksum or lost on the way after the unit
// sent it is refused) prints FAILED and the benchmark exits non-zero, at once where it can; so
// does a cycle below its floor, which would mean the floor is wrong.
//
//   krv_bench_monitor [--seconds N] [--revision R] [--firmware 20202|20201|8211] [--monitor <path>]
//                     [--unit-fault "<target> <kind> [times|always] [ms]"]
#include "bench/BenchFailures.h"
#include "bench/BenchProcess.h"
#include "bench/BenchStats.h"
#include "bench/LinkFloor.h"
#include "unitsim/SimUnitThread.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

constexpr double kDataIntervalMs = 1000;
// A poll every this many seconds at least, or the monitor is not polling as it should.
constexpr int kFewestCycleSeconds = 4;
constexpr double kMinTimeoutMs = 300;
constexpr double kTcpUsPerChar = 100;

// A cycle below its floor by more than the log's millisecond steps.
constexpr double kBelowFloor = 0.99;

double acknowledgeWaitMs(const QByteArray& frame)
{
    return std::round(kMinTimeoutMs + double(frame.size()) * kTcpUsPerChar / 1000);
}

struct Cycle
{
    qint64 firstRequestMs = -1;
    double measuredMs = -1;         // from the exchanges; -1: its last request went unanswered
    LoggedExchanges exchanges;
    int acknowledges = 0;
    double acknowledgeWaitMs = 0;   // the unit answers no acknowledge: its time-out runs out
};

// The cycles in the unit's log: each poll opens a TCP connection of its own.
QList<Cycle> cyclesOf(const QList<SimLogEntry>& log)
{
    QMap<QString, QList<SimLogEntry>> byChannel;
    QStringList order;
    for (const SimLogEntry& e : log) {
        if (!byChannel.contains(e.channel))
            order << e.channel;
        byChannel[e.channel] << e;
    }
    QList<Cycle> cycles;
    for (const QString& channel : order) {
        const QList<SimLogEntry>& entries = byChannel.value(channel);
        Cycle c;
        c.exchanges = loggedExchanges(entries, ReplyTaking::Standard);
        qint64 openedMs = -1;            // the opening CR, else the first frame
        double beforeOpenedMs = 0;       // the open's time before it, which the unit cannot see
        const SimLogEntry* last = nullptr;   // the last frame the monitor sent
        double lastLatencyMs = -1;       // its reply's, -1 none
        for (const SimLogEntry& e : entries) {
            if (!e.received) {
                if (e.kind == SimLogEntry::Kind::Reply && last && lastLatencyMs < 0)
                    lastLatencyMs = double(e.elapsedMs - last->elapsedMs);
                continue;
            }
            if (openedMs < 0) {
                openedMs = e.elapsedMs;
                beforeOpenedMs = e.kind == SimLogEntry::Kind::BareReturn ? kTcpOpenBeforeCrMs : kTcpOpenMs;
            }
            if (e.kind == SimLogEntry::Kind::BareReturn)
                continue;
            last = &e;
            lastLatencyMs = -1;
            if (e.kind == SimLogEntry::Kind::Acknowledge) {
                ++c.acknowledges;
                c.acknowledgeWaitMs += acknowledgeWaitMs(e.bytes);
            } else if ((e.kind == SimLogEntry::Kind::Request || e.kind == SimLogEntry::Kind::Malformed)
                       && c.firstRequestMs < 0) {
                c.firstRequestMs = e.elapsedMs;
            }
        }
        if (c.exchanges.requests == 0 || !last)
            continue;
        double afterLastMs = -1;
        if (last->kind == SimLogEntry::Kind::Acknowledge)
            afterLastMs = acknowledgeWaitMs(last->bytes);
        else if (lastLatencyMs >= 0)
            afterLastMs = replyFloorMs(lastLatencyMs, ReplyTaking::Standard);
        if (afterLastMs >= 0)
            c.measuredMs = beforeOpenedMs + double(last->elapsedMs - openedMs) + afterLastMs;
        cycles << c;
    }
    return cycles;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The monitor polling the simulated unit at 1 s, measured."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("How long to measure."), QStringLiteral("n"), QStringLiteral("180")});
    parser.addOption({QStringLiteral("revision"), QStringLiteral("Firmware revision (3 and up acknowledge)."),
                      QStringLiteral("r"), QStringLiteral("2")});
    parser.addOption({QStringLiteral("firmware"),
                      QStringLiteral("Firmware of the unit: 20202, or 20201 and 8211 for the 2.01 monitor."),
                      QStringLiteral("n"), QStringLiteral("20202")});
    parser.addOption({QStringLiteral("monitor"), QStringLiteral("The monitor program (default: the one of the firmware)."),
                      QStringLiteral("path")});
    addUnitFaultOption(parser);
    parser.process(app);
    QList<SimFault> faults;
    if (!unitFaultsOf(parser, &faults))
        return 2;
    const int seconds = std::max(10, parser.value(QStringLiteral("seconds")).toInt());
    const int firmware = parser.value(QStringLiteral("firmware")).toInt();
    const bool older = firmware == 20201 || firmware == 8211;
    int revision = parser.value(QStringLiteral("revision")).toInt();
    if (older && !parser.isSet(QStringLiteral("revision")))
        revision = firmware == 8211 ? 2 : 5;
    const QString protocol = firmware == 8211 ? QStringLiteral("0.9") : older ? QStringLiteral("1.0") : QStringLiteral("1.1");
    QString program = parser.value(QStringLiteral("monitor"));
    if (program.isEmpty())
        program = QStringLiteral("%1").arg(older ? KRV_MONITOR201_PROGRAM : KRV_MONITOR_PROGRAM);

    SimUnitThread sim;
    SimOptions options;
    options.identity.unitId = QStringLiteral("00");
    options.identity.firmware = firmware;
    options.identity.revision = revision;
    options.tcpPort = 0;
    QString error;
    if (!sim.start(options, &error)) {
        printFailed(QStringLiteral("the simulated unit did not start: %1").arg(error));
        return 1;
    }
    plantUnitFaults(sim.unit(), faults);

    PolledRun run;
    if (!measureWhilePolling(sim, program,
                             {QStringLiteral("USTD, 4,0,KP, %1, %2,%3,00, 0,115200,N,8,1,127.0.0.1,%4,")
                                  .arg(firmware)
                                  .arg(revision)
                                  .arg(protocol)
                                  .arg(sim.tcpPort())},
                             seconds, &run, &error)) {
        printFailed(error);
        return 1;
    }
    const QList<SimLogEntry>& log = run.log;
    const double wallSeconds = run.wallSeconds;
    sim.stop();

    const QList<Cycle> cycles = cyclesOf(log);
    std::vector<double> durations, floors, periods, exchanges;
    int unanswered = 0;
    for (int i = 0; i + 1 < cycles.size(); ++i) {
        const Cycle& c = cycles.at(i);
        unanswered += c.exchanges.unanswered + c.exchanges.pending;
        if (c.measuredMs >= 0)
            durations.push_back(c.measuredMs);
        floors.push_back(kTcpOpenMs + c.exchanges.replyFloorMs + c.acknowledgeWaitMs);
        periods.push_back(double(cycles.at(i + 1).firstRequestMs - c.firstRequestMs));
        exchanges.push_back(double(c.exchanges.requests + c.acknowledges));
    }
    const double cycleMs = median(durations);
    const double floorMs = median(floors);
    const double ratio = floorMs > 0 ? cycleMs / floorMs : 0.0;
    std::printf("Monitor %s polling the simulated unit over TCP loopback, data rate 1 s, firmware %d revision %d\n",
                older ? "KRVMON0201" : "KRVMON0202", firmware, revision);
    std::printf("  measured:            %.0f s, %d cycles, %d statuses taken by the monitor\n", wallSeconds,
                int(cycles.size()), run.statusesTaken);
    std::printf("  CPU of the monitor:  %.3f %% of one core (floor: well under 1 %%)\n", run.cpuPercent);
    std::printf("  wake-ups:            %.1f a second\n", run.wakeUpsPerSecond);
    std::printf("  exchanges per cycle: %.1f (median; acknowledges included)\n", median(exchanges));
    std::printf("  cycle time:          %.0f ms median (from its exchanges), floor %.0f ms (ratio %.2f)\n", cycleMs,
                floorMs, ratio);
    std::printf("  poll period:         %.0f ms median (a cycle, then the data interval of %.0f ms)\n",
                median(periods), kDataIntervalMs);
    // A monitor that stopped polling, or whose polls went unanswered, gave no result to time.
    const int fewest = seconds / kFewestCycleSeconds;
    bool ok = true;
    if (int(cycles.size()) < fewest) {
        printFailed(QStringLiteral("%1 cycles in %2 s, fewer than %3").arg(cycles.size()).arg(qRound(wallSeconds)).arg(fewest));
        ok = false;
    }
    if (unanswered > 0) {
        printFailed(QStringLiteral("%1 requests the unit left unanswered").arg(unanswered));
        ok = false;
    }
    if (ratio < kBelowFloor) {
        printFailed(QStringLiteral("the cycle ran below its floor (ratio %1)").arg(ratio, 0, 'f', 2));
        ok = false;
    }
    return ok ? 0 : 1;
}
