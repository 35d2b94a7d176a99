// The older monitors' cost while they poll: J8WMON0204 runs as a program against the simulated
// J8W unit (firmware 8205) over TCP loopback for several minutes. Printed: the monitor
// process's CPU time per wall-clock second as a percentage of one core (the suite aims at well
// under 1 %), the exchanges per poll, and the median poll period against its floor.
//
// A poll is measured as the unit sees it: from one poll's status query to the next one's. The
// next poll is due 1000 ms after a poll ends, so the floor is 1000 ms plus the link's TCP open
// (200 ms until the connection is looked at, then 20 ms, a CR and 20 ms) plus the "B" exchange:
// the older generation's link takes the reply in when the socket reports it and completes it
// on the next receive tick (ticks 50 ms apart from the send), so a quick reply takes 50 ms.
// A monitor that polled fewer than once in four seconds, or left a query unanswered, prints
// FAILED and the benchmark exits non-zero.
//
//   krv_bench_gen1monitor [--seconds N] [--monitor <path of J8WMON0204>]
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

struct Poll
{
    qint64 queryMs = -1;
    double latencyMs = -1;
    int requests = 0;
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
        if (e.received && e.kind == SimLogEntry::Kind::Request) {
            ++p.requests;
            if (e.bytes.contains("QDDB"))
                p.queryMs = e.elapsedMs;
        } else if (!e.received && e.kind == SimLogEntry::Kind::Reply && p.queryMs >= 0 && p.latencyMs < 0) {
            p.latencyMs = double(e.elapsedMs - p.queryMs);
        }
    }
    // A query left unanswered is a failed poll; only the last one may still wait for its reply.
    *unanswered = 0;
    for (qsizetype i = 0; i + 1 < polls.size(); ++i)
        *unanswered += polls.at(i).queryMs >= 0 && polls.at(i).latencyMs < 0 ? 1 : 0;
    polls.erase(std::remove_if(polls.begin(), polls.end(), [](const Poll& p) { return p.queryMs < 0 || p.latencyMs < 0; }),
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
    parser.process(app);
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
        std::fprintf(stderr, "krv_bench_gen1monitor: %s\n", qPrintable(error));
        return 1;
    }

    PolledRun run;
    if (!measureWhilePolling(sim, parser.value(QStringLiteral("monitor")),
                             {QStringLiteral("USTD, 8,0,KP/NVB, 8205, 1,0.0,00, 0,9600,N,8,1,127.0.0.1,%1,").arg(sim.tcpPort())},
                             seconds, &run, "krv_bench_gen1monitor"))
        return 1;
    sim.stop();

    int unanswered = 0;
    const QList<Poll> polls = pollsOf(run.log, &unanswered);
    std::vector<double> periods, floors, exchanges;
    for (int i = 0; i + 1 < polls.size(); ++i) {
        periods.push_back(double(polls.at(i + 1).queryMs - polls.at(i).queryMs));
        floors.push_back(kPollMs + kTcpOpenMs + replyFloorMs(polls.at(i).latencyMs, ReplyTaking::Revised));
        exchanges.push_back(double(polls.at(i).requests));
    }
    std::printf("Monitor J8WMON0204 polling the simulated unit (8205) over TCP loopback\n");
    std::printf("  measured:            %.0f s, %d polls\n", run.wallSeconds, int(polls.size()));
    std::printf("  CPU of the monitor:  %.3f %% of one core (floor: well under 1 %%)\n", run.cpuPercent);
    std::printf("  wake-ups:            %.1f a second\n", run.wakeUpsPerSecond);
    std::printf("  exchanges per poll:  %.1f (median)\n", median(exchanges));
    std::printf("  poll period:         %.0f ms median, floor %.0f ms (ratio %.3f)\n", median(periods), median(floors),
                median(floors) > 0 ? median(periods) / median(floors) : 0.0);
    // A monitor that stopped polling, or whose queries went unanswered, gave no result to time.
    const int fewest = seconds / kFewestPollSeconds;
    bool ok = true;
    if (int(polls.size()) < fewest) {
        std::printf("FAILED: %d polls in %.0f s, fewer than %d\n", int(polls.size()), run.wallSeconds, fewest);
        ok = false;
    }
    if (unanswered > 0) {
        std::printf("FAILED: %d status queries the unit left unanswered\n", unanswered);
        ok = false;
    }
    return ok ? 0 : 1;
}
