// How fast a full retrieve of a model-4 configuration runs against the simulated unit over
// TCP loopback, as the configurator runs it (identify, identify again, read every letter, with
// its progress window), compared with two floors, both computed from what crossed the wire as
// the unit logged it (each request's and reply's bytes, the unit's own latency between them)
// and from the rules, never from what the program's side lets the bench see:
//
// - the completion rule's: the link takes a reply on the receive tick after the tick that saw
//   its carriage return, and its ticks count from the send. The reply's carriage return
//   reaches the PC after the request's bytes have reached the unit, the unit's latency, and
//   the reply's bytes (on a paced line each byte takes ten bit times; loopback has no line
//   speed), so an exchange cannot end before the first tick at or after that plus one tick.
//   An acknowledge, which nothing answers, waits out its time-out.
// - the wire's, for a line speed: every byte takes ten bit times (bytes x 10 / baud), plus the
//   unit's own latency between a request and its reply.
//
// Loopback has no line speed; --pace-baud makes the simulated unit pace its bytes as a serial
// line at that speed does. The connect before the retrieve and the progress window's
// countdown after it are timed apart. A retrieve that fails (its message box answers itself
// with the button that stops and is named) prints FAILED and the benchmark exits non-zero;
// so does one that recovered: an exchange asked again, whatever became of its first reply
// (left unanswered, dropped with its connection, refused as short, long or garbled, lost on
// the way), for its time is not that of the retrieve the floors describe; and so does one
// whose unit refused a letter ("ACK=ERR"), passed over without a record of it. The output says
// how many exchanges were asked again. The first failed retrieve ends the runs.
//
// With --edition 2.01 the retrieve is edition 2.01's of a 20201 unit (revision 5 unless
// given): its letters, its plain frame and no acknowledges.
//
//   krv_bench_retrieve [--runs N] [--edition 2.02|2.01] [--revision R] [--tick MS] [--pace-baud N] [--baud N]
//                      [--unit-fault "<target> <kind> [times|always] [ms]"]
#include "common/controls/progress/frmBgraph.h"
#include "common/link/CommLink.h"
#include "common/record/EditionProfile.h"
#include "common/record/OemOptions.h"
#include "common/record/ProgramSettings.h"
#include "common/unitio/ReadCfg.h"
#include "unitsim/SimUnitThread.h"

#include "bench/BenchFailures.h"
#include "bench/BenchStats.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMutex>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The link's rules on TCP: the least reply time-out, and the character time it counts.
constexpr int kMinTimeoutMs = 300;
constexpr int kTcpUsPerChar = 100;

// One clock for the PC's side and the unit's thread.
QElapsedTimer g_clock;
double nowMs()
{
    return double(g_clock.nsecsElapsed()) / 1e6;
}

// The unit's side: each request and acknowledge it heard and each reply it started, with its
// bytes and the time.
class UnitTimes
{
public:
    void record(const SimLogEntry& entry)
    {
        QMutexLocker lock(&m_mutex);
        m_entries << Entry{entry.kind, entry.received, nowMs(), int(entry.bytes.size())};
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_entries.clear();
    }

    struct Exchange
    {
        bool acknowledge = false;
        int requestBytes = 0;
        int replyBytes = 0;     // 0: the unit did not answer (an acknowledge never is)
        double latencyMs = 0;   // from hearing the request to starting the reply
    };
    QList<Exchange> exchanges() const
    {
        QMutexLocker lock(&m_mutex);
        QList<Exchange> out;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            const Entry& e = m_entries.at(i);
            if (!e.received || (e.kind != SimLogEntry::Kind::Request && e.kind != SimLogEntry::Kind::Acknowledge))
                continue;
            Exchange x;
            x.acknowledge = e.kind == SimLogEntry::Kind::Acknowledge;
            x.requestBytes = e.bytes;
            for (qsizetype j = i + 1; !x.acknowledge && j < m_entries.size() && m_entries.at(j).received == false; ++j) {
                if (m_entries.at(j).kind == SimLogEntry::Kind::Reply) {
                    x.replyBytes = m_entries.at(j).bytes;
                    x.latencyMs = m_entries.at(j).atMs - e.atMs;
                    break;
                }
            }
            out << x;
        }
        return out;
    }

private:
    struct Entry
    {
        SimLogEntry::Kind kind;
        bool received;
        double atMs;
        int bytes;
    };
    mutable QMutex m_mutex;
    QList<Entry> m_entries;
};

struct Run
{
    double connectMs = 0;
    double retrieveMs = 0;
    double countdownMs = 0;
    int countdownHold = 0;
    int queries = 0;
    int acknowledges = 0;
    qint64 wireBytes = 0;
    double ruleFloorMs = 0;
    double wireFloorMs = 0;
    double latencyMs = 0;
    int unanswered = 0;
    int askedAgain = 0;   // requests beyond the retrieve's own: each an exchange asked again
};

QString ms(double value)
{
    return QString::number(value, 'f', 1);
}

// "median m (10th a, 90th b)"
template <typename F>
QString spread(const std::vector<Run>& runs, F value, int decimals = 1, const QString& unit = QStringLiteral(" ms"))
{
    std::vector<double> v;
    for (const Run& r : runs)
        v.push_back(value(r));
    auto f = [decimals](double x) { return QString::number(x, 'f', decimals); };
    return QStringLiteral("median %1%4 (10th %2, 90th %3)")
        .arg(f(percentile(v, 0.5)), f(percentile(v, 0.1)), f(percentile(v, 0.9)), unit);
}

// The screenless platform says for every window brought to the front that it cannot raise
// it; one line a retrieve would bury the figures.
QtMessageHandler g_standardHandler = nullptr;
void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("does not support raise()")))
        return;
    g_standardHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    // The progress window is part of what is timed; it needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_standardHandler = qInstallMessageHandler(quietPlatformNotes);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Full retrieve from the simulated unit, timed against the link's "
                                                    "completion rule and the wire."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Number of retrieves."), QStringLiteral("n"), QStringLiteral("30")});
    parser.addOption({QStringLiteral("edition"), QStringLiteral("Program edition: 2.02 (a 20202 unit) or 2.01 (a 20201 unit)."),
                      QStringLiteral("e"), QStringLiteral("2.02")});
    parser.addOption({QStringLiteral("revision"),
                      QStringLiteral("Firmware revision (edition 2.02: 3 and up acknowledge; default 2, 5 for 2.01)."),
                      QStringLiteral("r")});
    parser.addOption({QStringLiteral("tick"), QStringLiteral("Receive tick in ms."), QStringLiteral("ms"), QStringLiteral("10")});
    parser.addOption({QStringLiteral("pace-baud"),
                      QStringLiteral("Pace the unit's bytes as a serial line at this speed (0: loopback, no line speed)."),
                      QStringLiteral("n"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("baud"),
                      QStringLiteral("Line speed of the wire floor (default: the pace, else 9600)."), QStringLiteral("n")});
    addUnitFaultOption(parser);
    parser.process(app);
    QList<SimFault> faults;
    if (!unitFaultsOf(parser, &faults))
        return 2;
    // A box is a failed retrieve to report: nothing on a screenless platform would answer it.
    answerBoxesToStop();
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const bool older = parser.value(QStringLiteral("edition")) == QLatin1String("2.01");
    const EditionProfile edition = older ? EditionProfile::edition201() : EditionProfile::edition202();
    const int firmware = older ? 20201 : 20202;
    const int revision = parser.isSet(QStringLiteral("revision")) ? parser.value(QStringLiteral("revision")).toInt()
                         : older                                  ? 5
                                                                  : 2;
    const int tickMs = std::max(1, parser.value(QStringLiteral("tick")).toInt());
    const int paceBaud = std::max(0, parser.value(QStringLiteral("pace-baud")).toInt());
    const int wireBaud = parser.isSet(QStringLiteral("baud")) ? std::max(1, parser.value(QStringLiteral("baud")).toInt())
                         : paceBaud > 0                       ? paceBaud
                                                              : 9600;
    g_clock.start();

    SimOptions options;
    options.identity.model = 4;
    options.identity.firmware = firmware;
    options.identity.revision = revision;
    options.tcpPort = 0;
    options.paceBaud = paceBaud;
    SimUnitThread sim;
    QString error;
    if (!sim.start(options, &error)) {
        printFailed(QStringLiteral("the simulated unit did not start: %1").arg(error));
        return 1;
    }
    plantUnitFaults(sim.unit(), faults);
    UnitTimes unitTimes;
    sim.unit().setLogObserver([&unitTimes](const SimLogEntry& e) { unitTimes.record(e); });

    const QString settings = QStringLiteral("USTD, 4,0,KP, %1, %2,%3,01, 0,115200,N,8,1,127.0.0.1,%4,")
                                 .arg(firmware)
                                 .arg(revision)
                                 .arg(older ? QStringLiteral("1.0") : QStringLiteral("1.1"))
                                 .arg(sim.tcpPort());
    CommLink link;
    link.commTimer().setInterval(tickMs);
    std::vector<Run> results;
    for (int i = 0; i < runs; ++i) {
        ProgramSettings program;
        program.edition = edition;
        CfgRecord record;
        record.modelName = decodeSettings(settings, program, record);
        program.oem = oemTextsFor(older ? QStringLiteral("KRVCFG0201") : QStringLiteral("KRVCFG0202"));
        link.setCommSettings(program.link.settings);
        link.connected = true;

        Run run;
        const double connectStart = nowMs();
        if (link.connectComm(nullptr, false) != CommOpen) {
            printFailed(QStringLiteral("retrieve %1 could not connect").arg(i + 1));
            return 1;
        }
        run.connectMs = nowMs() - connectStart;
        sim.unit().waitForLog([](const QList<SimLogEntry>& log) { return !log.isEmpty(); }, 5000);
        unitTimes.clear();

        // As the configurator's retrieve runs it: identify, then identify again and read, with
        // the progress window; the link stays open until the window's countdown has run out.
        frmBgraph progress;
        UnitIo io{link, program, &progress, {}};
        const double retrieveStart = nowMs();
        const bool identified = checkConnectedUnit(io, record, 1.0f, false);
        const QString letters = identified ? retrieveLetters(record, edition) : QString();
        QString refused;
        const bool ok = identified && readCfg(io, letters, record, 1.0f, false, &refused);
        run.retrieveMs = nowMs() - retrieveStart;
        const double countdownStart = nowMs();
        while (progress.progressShown())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        run.countdownMs = nowMs() - countdownStart;
        run.countdownHold = progress.countdownHold();
        link.closeComm();
        if (!ok || !MsgBoxScript::records().isEmpty()) {
            printFailed(QStringLiteral("retrieve %1 of %2 failed after %3 ms%4")
                            .arg(i + 1)
                            .arg(runs)
                            .arg(qRound(run.retrieveMs))
                            .arg(boxesNote(QStringLiteral("; its box: "))));
            return 1;
        }
        // A letter the unit refused is passed over: the retrieve took no record of it.
        if (!refused.isEmpty()) {
            printFailed(QStringLiteral("retrieve %1 of %2 took no record of %3: the unit refused it")
                            .arg(i + 1)
                            .arg(runs)
                            .arg(refused));
            return 1;
        }

        // Unpaced, loopback carries the bytes at once; paced, each takes ten bit times.
        const double lineCharMs = paceBaud > 0 ? 10.0 * 1000.0 / paceBaud : 0.0;
        const double wireCharMs = 10.0 * 1000.0 / wireBaud;
        for (const UnitTimes::Exchange& x : unitTimes.exchanges()) {
            run.wireBytes += x.requestBytes + x.replyBytes;
            if (x.acknowledge) {
                ++run.acknowledges;
                run.ruleFloorMs += CommLink::replyTimeoutMs(x.requestBytes, 0, kMinTimeoutMs, kTcpUsPerChar);
                run.wireFloorMs += x.requestBytes * wireCharMs;
                continue;
            }
            ++run.queries;
            if (x.replyBytes == 0)
                ++run.unanswered;
            run.latencyMs += x.latencyMs;
            const double crArrives = (x.requestBytes + x.replyBytes) * lineCharMs + x.latencyMs;
            run.ruleFloorMs += (std::max(1.0, std::ceil(crArrives / tickMs)) + 1) * tickMs;
            run.wireFloorMs += (x.requestBytes + x.replyBytes) * wireCharMs + x.latencyMs;
        }
        // The retrieve's own requests: the identification, once more as the read begins, and
        // each letter.
        run.askedAgain = run.queries - int(2 + letters.size());
        if (run.askedAgain > 0) {
            printFailed(QStringLiteral("retrieve %1 of %2 recovered, and a recovered retrieve is no measure against "
                                       "the floors: exchanges asked again: %3 (%4 left unanswered by the unit or "
                                       "dropped with their connection, %5 refused or lost on the way)")
                            .arg(i + 1)
                            .arg(runs)
                            .arg(run.askedAgain)
                            .arg(run.unanswered)
                            .arg(run.askedAgain - run.unanswered));
            return 1;
        }
        results.push_back(run);
    }
    sim.stop();

    const Run& first = results.front();
    QTextStream out(stdout);
    out << "Full retrieve of a model-4 configuration (firmware " << firmware << " revision " << revision
        << ") from the simulated unit over TCP loopback, as the configurator of edition "
        << (older ? "2.01" : "2.02") << " runs it\n";
    out << "line: " << (paceBaud > 0 ? QStringLiteral("the unit's bytes paced at %1 baud").arg(paceBaud)
                                     : QStringLiteral("not paced (loopback has no line speed)"))
        << "; runs: " << runs << "; receive tick: " << tickMs << " ms\n";
    out << "exchanges per retrieve: " << first.queries + first.acknowledges << " (" << first.queries << " queries, "
        << first.acknowledges << " acknowledges), " << first.wireBytes << " bytes on the wire; asked again: 0 in "
        << runs << " retrieves\n";
    out << "retrieve (identify to last record): " << spread(results, [](const Run& r) { return r.retrieveMs; }) << "\n";
    out << "  rule floor (per exchange the first tick at or after the reply's carriage return arrives "
        << (paceBaud > 0 ? QStringLiteral("(both frames' bytes at %1 baud and the unit's latency)").arg(paceBaud)
                         : QStringLiteral("(the unit's latency)"))
        << ", plus one tick"
        << (first.acknowledges ? QStringLiteral("; each acknowledge its %1 ms time-out")
                                     .arg(CommLink::replyTimeoutMs(7, 0, kMinTimeoutMs, kTcpUsPerChar))
                               : QString())
        << "): " << spread(results, [](const Run& r) { return r.ruleFloorMs; }) << "\n";
    out << "    retrieve / rule floor: " << spread(results, [](const Run& r) { return r.retrieveMs / r.ruleFloorMs; }, 3, {})
        << "\n";
    out << "  wire floor at " << wireBaud << " baud (bytes x 10 / baud + unit latency " << ms(first.latencyMs)
        << " ms): " << spread(results, [](const Run& r) { return r.wireFloorMs; }) << "\n";
    out << "    retrieve / wire floor: " << spread(results, [](const Run& r) { return r.retrieveMs / r.wireFloorMs; }, 3, {})
        << "\n";
    out << "connect before the retrieve (not counted above): " << spread(results, [](const Run& r) { return r.connectMs; })
        << "\n";
    out << "progress window countdown after it (not counted above; hold " << first.countdownHold
        << " x 100 ms): " << spread(results, [](const Run& r) { return r.countdownMs; }) << "\n";
    out << "what the user waits (connect + retrieve + countdown): "
        << spread(results, [](const Run& r) { return r.connectMs + r.retrieveMs + r.countdownMs; }) << "\n";

    // A retrieve quicker than the rules allow (a floor that cannot be right) is no result.
    int belowFloor = 0;
    for (const Run& r : results)
        belowFloor += r.retrieveMs < r.ruleFloorMs ? 1 : 0;
    if (belowFloor > 0)
        out << "FAILED: " << belowFloor << " of " << runs << " retrieves ran below their rule floor\n";
    return belowFloor > 0 ? 1 : 0;
}
