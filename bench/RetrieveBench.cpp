// How fast a full retrieve of a model-4 configuration runs against the simulated unit over
// TCP loopback, compared with the floor the protocol's pacing allows: for every exchange the
// unit's reply latency plus one receive tick (a reply is taken on the tick after the one that
// saw its carriage return), and for an acknowledge the time-out it waits out.
//
//   krv_bench_retrieve [--runs N] [--revision R] [--tick MS]
#include "bench/BenchStats.h"
#include "common/link/CommLink.h"
#include "common/record/OemOptions.h"
#include "common/record/ProgramSettings.h"
#include "common/unitio/ReadCfg.h"
#include "unitsim/SimUnitThread.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

struct Run
{
    double retrieveMs = 0;
    double connectMs = 0;
    int queries = 0;
    int acknowledges = 0;
    double latencyMs = 0;   // the unit's reply latency, summed over the run's queries
};

// Queries, acknowledges and reply latency from the unit's log of one retrieve.
void countExchanges(const QList<SimLogEntry>& log, Run& run)
{
    for (int i = 0; i < log.size(); ++i) {
        const SimLogEntry& e = log.at(i);
        if (e.kind == SimLogEntry::Kind::Acknowledge) {
            ++run.acknowledges;
        } else if (e.kind == SimLogEntry::Kind::Request) {
            ++run.queries;
            for (int j = i + 1; j < log.size(); ++j) {
                if (log.at(j).kind == SimLogEntry::Kind::Reply) {
                    run.latencyMs += double(log.at(j).elapsedMs - e.elapsedMs);
                    break;
                }
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Full retrieve from the simulated unit, timed."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Number of retrieves."), QStringLiteral("n"), QStringLiteral("30")});
    parser.addOption({QStringLiteral("revision"), QStringLiteral("Firmware revision (3 and up acknowledge)."),
                      QStringLiteral("r"), QStringLiteral("2")});
    parser.addOption({QStringLiteral("tick"), QStringLiteral("Receive tick in ms."), QStringLiteral("ms"), QStringLiteral("10")});
    parser.process(app);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const int revision = parser.value(QStringLiteral("revision")).toInt();
    const int tickMs = std::max(1, parser.value(QStringLiteral("tick")).toInt());

    SimOptions options;
    options.identity.model = 4;
    options.identity.revision = revision;
    options.tcpPort = 0;
    SimUnitThread sim;
    QString error;
    if (!sim.start(options, &error)) {
        std::fprintf(stderr, "cannot start the simulated unit: %s\n", qPrintable(error));
        return 1;
    }

    const QString settings = QStringLiteral("USTD, 4,0,KP, 20202, %1,1.1,01, 0,115200,N,8,1,127.0.0.1,%2,")
                                 .arg(revision)
                                 .arg(sim.tcpPort());
    CommLink link;
    link.commTimer().setInterval(tickMs);
    std::vector<Run> results;
    for (int i = 0; i < runs; ++i) {
        ProgramSettings program;
        CfgRecord record;
        record.modelName = decodeSettings(settings, program, record);
        program.oem = oemTextsFor(QStringLiteral("KRVCFG0202"));
        link.setCommSettings(program.link.settings);
        link.connected = true;

        Run run;
        QElapsedTimer clock;
        clock.start();
        if (link.connectComm(nullptr, false) != CommOpen) {
            std::fprintf(stderr, "cannot connect\n");
            return 1;
        }
        run.connectMs = double(clock.nsecsElapsed()) / 1e6;
        sim.unit().waitForLog([](const QList<SimLogEntry>& log) { return !log.isEmpty(); }, 5000);
        sim.unit().clearLog();

        // As the configurator's retrieve runs it: identify, then identify again and read.
        UnitIo io{link, program, nullptr, {}};
        clock.restart();
        const bool ok = checkConnectedUnit(io, record, 1.0f, false)
            && readCfg(io, retrieveLetters(record), record, 1.0f, false);
        run.retrieveMs = double(clock.nsecsElapsed()) / 1e6;
        link.closeComm();
        if (!ok) {
            std::fprintf(stderr, "retrieve %d failed\n", i + 1);
            return 1;
        }
        countExchanges(sim.unit().log(), run);
        results.push_back(run);
    }
    sim.stop();

    std::vector<double> retrieve, connect, floors;
    for (const Run& r : results) {
        retrieve.push_back(r.retrieveMs);
        connect.push_back(r.connectMs);
        const double ackWait = CommLink::replyTimeoutMs(7, 0, 300, 100);   // ":01KV," + CR on TCP
        floors.push_back(r.latencyMs + r.queries * double(tickMs) + r.acknowledges * ackWait);
    }
    const Run& first = results.front();
    const double med = median(retrieve);
    const double floor = median(floors);
    QTextStream out(stdout);
    out << "Full retrieve of a model-4 configuration (firmware 20202 revision " << revision
        << ") from the simulated unit over TCP loopback\n";
    out << "runs: " << runs << ", receive tick: " << tickMs << " ms\n";
    out << "exchanges per retrieve: " << first.queries + first.acknowledges << " (" << first.queries << " queries, "
        << first.acknowledges << " acknowledges)\n";
    out << "median time per retrieve: " << QString::number(med, 'f', 1) << " ms (min "
        << QString::number(*std::min_element(retrieve.begin(), retrieve.end()), 'f', 1) << ", max "
        << QString::number(*std::max_element(retrieve.begin(), retrieve.end()), 'f', 1) << ")\n";
    out << "median connect before it: " << QString::number(median(connect), 'f', 1) << " ms (not counted)\n";
    out << "pacing floor: " << QString::number(floor, 'f', 1) << " ms (unit reply latency "
        << QString::number(first.latencyMs, 'f', 1) << " ms + " << first.queries << " x " << tickMs << " ms tick"
        << (first.acknowledges ? QStringLiteral(" + acknowledge time-outs") : QString()) << ")\n";
    out << "median / floor: " << QString::number(floor > 0 ? med / floor : 0, 'f', 2) << "\n";
    return 0;
}
