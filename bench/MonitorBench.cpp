// The monitor's cost while it polls: KRVMON0202 (or, for a unit of firmware 20201 or 8211,
// KRVMON0201) runs as a program against the simulated unit over TCP loopback at its data rate of 1 s for several minutes. Printed: the monitor
// process's CPU time per wall-clock second as a percentage of one core (the suite aims at
// well under 1 %), the exchanges per cycle, and the median cycle time against its floor.
//
// A cycle is measured as the unit sees it: from a poll's first request to the next poll's,
// less the data interval (the next poll is due one interval after a cycle ends). Its floor:
// the link's TCP open (200 ms until the connection is looked at, then 20 ms, a CR and 20 ms)
// plus, for every exchange, the reply taken on the receive tick after the tick that saw its CR
// (ticks 50 ms apart from the send: about 100 ms), and for every acknowledge the time-out it
// waits out (300 ms and the frame's transmission time).
//
//   krv_bench_monitor [--seconds N] [--revision R] [--firmware 20202|20201|8211] [--monitor <path>]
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

struct Cycle
{
    qint64 firstRequestMs = -1;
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
        for (const SimLogEntry& e : entries) {
            if (!e.received)
                continue;
            if (e.kind == SimLogEntry::Kind::Acknowledge) {
                ++c.acknowledges;
                c.acknowledgeWaitMs += std::round(kMinTimeoutMs + double(e.bytes.size()) * kTcpUsPerChar / 1000);
            } else if ((e.kind == SimLogEntry::Kind::Request || e.kind == SimLogEntry::Kind::Malformed)
                       && c.firstRequestMs < 0) {
                c.firstRequestMs = e.elapsedMs;
            }
        }
        if (c.exchanges.requests > 0)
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
    parser.process(app);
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
        std::fprintf(stderr, "krv_bench_monitor: %s\n", qPrintable(error));
        return 1;
    }

    PolledRun run;
    if (!measureWhilePolling(sim, program,
                             {QStringLiteral("USTD, 4,0,KP, %1, %2,%3,00, 0,115200,N,8,1,127.0.0.1,%4,")
                                  .arg(firmware)
                                  .arg(revision)
                                  .arg(protocol)
                                  .arg(sim.tcpPort())},
                             seconds, &run, "krv_bench_monitor"))
        return 1;
    const QList<SimLogEntry>& log = run.log;
    const double wallSeconds = run.wallSeconds;
    sim.stop();

    const QList<Cycle> cycles = cyclesOf(log);
    std::vector<double> durations, floors, exchanges;
    int unanswered = 0;
    for (int i = 0; i + 1 < cycles.size(); ++i) {
        const Cycle& c = cycles.at(i);
        unanswered += c.exchanges.unanswered + c.exchanges.pending;
        durations.push_back(double(cycles.at(i + 1).firstRequestMs - c.firstRequestMs) - kDataIntervalMs);
        floors.push_back(kTcpOpenMs + c.exchanges.replyFloorMs + c.acknowledgeWaitMs);
        exchanges.push_back(double(c.exchanges.requests + c.acknowledges));
    }
    const double cpuPercent = run.cpuPercent;
    std::printf("Monitor %s polling the simulated unit over TCP loopback, data rate 1 s, firmware %d revision %d\n",
                older ? "KRVMON0201" : "KRVMON0202", firmware, revision);
    std::printf("  measured:            %.0f s, %d cycles\n", wallSeconds, int(cycles.size()));
    std::printf("  CPU of the monitor:  %.3f %% of one core (floor: well under 1 %%)\n", cpuPercent);
    std::printf("  wake-ups:            %.1f a second\n", run.wakeUpsPerSecond);
    std::printf("  exchanges per cycle: %.1f (median; acknowledges included)\n", median(exchanges));
    std::printf("  cycle time:          %.0f ms median, floor %.0f ms (ratio %.2f)\n", median(durations), median(floors),
                median(floors) > 0 ? median(durations) / median(floors) : 0.0);
    // A monitor that stopped polling, or whose polls went unanswered, gave no result to time.
    const int fewest = seconds / kFewestCycleSeconds;
    bool ok = true;
    if (int(cycles.size()) < fewest) {
        std::printf("FAILED: %d cycles in %.0f s, fewer than %d\n", int(cycles.size()), wallSeconds, fewest);
        ok = false;
    }
    if (unanswered > 0) {
        std::printf("FAILED: %d requests the unit left unanswered\n", unanswered);
        ok = false;
    }
    return ok ? 0 : 1;
}
