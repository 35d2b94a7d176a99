// The older monitors' cost while they poll: J8WMON0204 runs as a program against the simulated
// J8W unit (firmware 8205) over TCP loopback for several minutes. Printed: the monitor
// process's CPU time per wall-clock second as a percentage of one core (the suite aims at well
// under 1 %), the exchanges per poll, and the median poll period against its floor.
//
// A poll is measured as the unit sees it: from one poll's status query to the next one's. The
// next poll is due 1000 ms after a poll ends, so the floor is 1000 ms plus the link's TCP open
// (200 ms until the connection is looked at, then 20 ms, a CR and 20 ms) plus the "B" exchange:
// the unit's reply latency and the receive step's two 50 ms ticks (the tick that sees the
// reply's CR, and the one after it that completes it).
//
//   krv_bench_gen1monitor [--seconds N] [--monitor <path of J8WMON0204>]
#include "bench/BenchStats.h"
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
#include <unistd.h>

namespace {

constexpr double kPollMs = 1000;
constexpr double kTcpOpenMs = 200 + 20 + 20;
constexpr double kTickMs = 50;

// User and system CPU time of a process in seconds (/proc/<pid>/stat fields 14 and 15).
double cpuSeconds(qint64 pid)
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

struct Poll
{
    qint64 queryMs = -1;
    double latencyMs = -1;
    int requests = 0;
};

// The polls in the unit's log: each opens a TCP connection (a channel) of its own.
QList<Poll> pollsOf(const QList<SimLogEntry>& log)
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

    QTemporaryDir root;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KRV_MSGBOX_SCRIPT"), QString());
    env.insert(QStringLiteral("KRV_FOLDER_ROOT"), root.path());
    QProcess monitor;
    monitor.setProcessEnvironment(env);
    monitor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    monitor.start(parser.value(QStringLiteral("monitor")),
                  {QStringLiteral("USTD, 8,0,KP/NVB, 8205, 1,0.0,00, 0,9600,N,8,1,127.0.0.1,%1,").arg(sim.tcpPort())});
    if (!monitor.waitForStarted(30000)) {
        std::fprintf(stderr, "krv_bench_gen1monitor: %s\n", qPrintable(monitor.errorString()));
        return 1;
    }

    // The configuration read first: measuring starts with the first status poll.
    const bool polling = sim.unit().waitForLog(
        [](const QList<SimLogEntry>& log) {
            return std::any_of(log.begin(), log.end(), [](const SimLogEntry& e) { return e.bytes.contains("QDDB"); });
        },
        60000);
    if (!polling) {
        std::fprintf(stderr, "krv_bench_gen1monitor: the monitor did not start polling\n");
        monitor.kill();
        return 1;
    }
    sim.unit().clearLog();
    const double cpuStart = cpuSeconds(monitor.processId());
    QElapsedTimer wall;
    wall.start();
    QThread::sleep(unsigned(seconds));
    const double cpuEnd = cpuSeconds(monitor.processId());
    const double wallSeconds = double(wall.elapsed()) / 1000.0;
    const QList<SimLogEntry> log = sim.unit().log();
    monitor.kill();
    monitor.waitForFinished(10000);
    sim.stop();

    const QList<Poll> polls = pollsOf(log);
    std::vector<double> periods, floors, exchanges;
    for (int i = 0; i + 1 < polls.size(); ++i) {
        periods.push_back(double(polls.at(i + 1).queryMs - polls.at(i).queryMs));
        floors.push_back(kPollMs + kTcpOpenMs + polls.at(i).latencyMs + 2 * kTickMs);
        exchanges.push_back(double(polls.at(i).requests));
    }
    const double cpuPercent = (cpuEnd - cpuStart) / wallSeconds * 100.0;
    std::printf("Monitor J8WMON0204 polling the simulated unit (8205) over TCP loopback\n");
    std::printf("  measured:            %.0f s, %d polls\n", wallSeconds, int(polls.size()));
    std::printf("  CPU of the monitor:  %.3f %% of one core (floor: well under 1 %%)\n", cpuPercent);
    std::printf("  exchanges per poll:  %.1f (median)\n", median(exchanges));
    std::printf("  poll period:         %.0f ms median, floor %.0f ms (ratio %.3f)\n", median(periods), median(floors),
                median(floors) > 0 ? median(periods) / median(floors) : 0.0);
    return 0;
}
