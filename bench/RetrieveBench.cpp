// How fast a full retrieve of a model-4 configuration runs against the simulated unit over
// TCP loopback, as the configurator runs it (identify, identify again, read every letter, with
// its progress window), compared with two floors:
//
// - the completion rule's: the link takes a reply on the receive tick after the tick that saw
//   its carriage return, and its ticks count from the send. So an exchange whose reply's last
//   byte arrives t after the send cannot end before the first tick at or after t plus one
//   tick. An acknowledge, which nothing answers, waits out its time-out.
// - the wire's, for a line speed: every byte takes ten bit times (bytes x 10 / baud), plus the
//   unit's own latency between a request and its reply.
//
// Loopback has no line speed; --pace-baud makes the simulated unit pace its bytes as a serial
// line at that speed does. The connect before the retrieve and the progress window's
// countdown after it are timed apart.
//
// With --edition 2.01 the retrieve is edition 2.01's of a 20201 unit (revision 5 unless
// given): its letters, its plain frame and no acknowledges, so its rule floor is the
// exchanges x (reply latency + the next receive tick).
//
//   krv_bench_retrieve [--runs N] [--edition 2.02|2.01] [--revision R] [--tick MS] [--pace-baud N] [--baud N]
#include "common/controls/progress/frmBgraph.h"
#include "common/link/CommLink.h"
#include "common/link/CommTerminal.h"
#include "common/record/EditionProfile.h"
#include "common/record/OemOptions.h"
#include "common/record/ProgramSettings.h"
#include "common/unitio/ReadCfg.h"
#include "unitsim/SimUnitThread.h"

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

// One clock for the PC's side and the unit's thread.
QElapsedTimer g_clock;
double nowMs()
{
    return double(g_clock.nsecsElapsed()) / 1e6;
}

struct Exchange
{
    bool acknowledge = false;
    double sentMs = 0;
    int requestBytes = 0;
    double lastByteMs = -1;   // the reply's carriage return arrived at the PC
    int replyBytes = 0;
    double latencyMs = 0;     // the unit's, from hearing the request to starting its reply
};

// What the link sends, with the time it goes: the terminal hears of every sent text just
// before it goes out. The reply's last byte is seen as it reaches the PC's socket, before the
// link takes it on a tick.
class ExchangeRecorder : public CommTerminal
{
public:
    explicit ExchangeRecorder(CommLink& link)
    {
        QTcpSocket* socket = &link.socket().socket();
        QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket] {
            if (!m_exchanges.isEmpty() && m_exchanges.last().lastByteMs < 0 && !m_exchanges.last().acknowledge
                && socket->peek(socket->bytesAvailable()).contains('\r'))
                m_exchanges.last().lastByteMs = nowMs();
        });
    }

    void addTerminalData(const QString& text, CommColour colour) override { sent(text, colour); }
    void addTerminalImediate(const QString& text, CommColour colour) override { sent(text, colour); }
    void addTerminalControl(const QString&, CommColour) override {}

    void clear() { m_exchanges.clear(); }
    QList<Exchange>& exchanges() { return m_exchanges; }

private:
    void sent(const QString& text, CommColour colour)
    {
        if (colour != kCommColourBlue || text.isEmpty() || text == QLatin1String("\r"))
            return;
        Exchange e;
        e.sentMs = nowMs();
        e.requestBytes = int(text.size());
        // ":" + ID + "K" + letter + "," + CR
        e.acknowledge = text.size() == 7 && text.at(3) == QLatin1Char('K');
        m_exchanges << e;
    }

    QList<Exchange> m_exchanges;
};

// The unit's side: when it heard each request and when it started each reply.
class UnitTimes
{
public:
    void record(const SimLogEntry& entry)
    {
        QMutexLocker lock(&m_mutex);
        m_entries << Entry{entry.kind, nowMs(), int(entry.bytes.size())};
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_entries.clear();
    }
    // Latency and reply length of the queries, in order.
    QList<std::pair<double, int>> queries() const
    {
        QMutexLocker lock(&m_mutex);
        QList<std::pair<double, int>> out;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).kind != SimLogEntry::Kind::Request)
                continue;
            for (qsizetype j = i + 1; j < m_entries.size(); ++j) {
                if (m_entries.at(j).kind == SimLogEntry::Kind::Reply) {
                    out << std::pair{m_entries.at(j).atMs - m_entries.at(i).atMs, m_entries.at(j).bytes};
                    break;
                }
            }
        }
        return out;
    }

private:
    struct Entry
    {
        SimLogEntry::Kind kind;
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
    parser.process(app);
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
        std::fprintf(stderr, "cannot start the simulated unit: %s\n", qPrintable(error));
        return 1;
    }
    UnitTimes unitTimes;
    sim.unit().setLogObserver([&unitTimes](const SimLogEntry& e) { unitTimes.record(e); });

    const QString settings = QStringLiteral("USTD, 4,0,KP, %1, %2,%3,01, 0,115200,N,8,1,127.0.0.1,%4,")
                                 .arg(firmware)
                                 .arg(revision)
                                 .arg(older ? QStringLiteral("1.0") : QStringLiteral("1.1"))
                                 .arg(sim.tcpPort());
    CommLink link;
    link.commTimer().setInterval(tickMs);
    ExchangeRecorder recorder(link);
    link.setTerminal(&recorder);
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
            std::fprintf(stderr, "cannot connect\n");
            return 1;
        }
        run.connectMs = nowMs() - connectStart;
        sim.unit().waitForLog([](const QList<SimLogEntry>& log) { return !log.isEmpty(); }, 5000);
        recorder.clear();
        unitTimes.clear();

        // As the configurator's retrieve runs it: identify, then identify again and read, with
        // the progress window; the link stays open until the window's countdown has run out.
        frmBgraph progress;
        UnitIo io{link, program, &progress, {}};
        const double retrieveStart = nowMs();
        const bool ok = checkConnectedUnit(io, record, 1.0f, false)
                        && readCfg(io, retrieveLetters(record, edition), record, 1.0f, false);
        run.retrieveMs = nowMs() - retrieveStart;
        const double countdownStart = nowMs();
        while (progress.progressShown())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        run.countdownMs = nowMs() - countdownStart;
        run.countdownHold = progress.countdownHold();
        link.closeComm();
        if (!ok) {
            std::fprintf(stderr, "retrieve %d failed\n", i + 1);
            return 1;
        }

        const QList<std::pair<double, int>> unitSide = unitTimes.queries();
        const double charMs = 10.0 * 1000.0 / wireBaud;
        const double ackWait = CommLink::replyTimeoutMs(7, 0, link.minTimeoutMs, link.usPerChar);
        int query = 0;
        for (const Exchange& e : recorder.exchanges()) {
            run.wireBytes += e.requestBytes;
            if (e.acknowledge) {
                ++run.acknowledges;
                run.ruleFloorMs += ackWait;
                run.wireFloorMs += e.requestBytes * charMs;
                continue;
            }
            const double latency = unitSide.value(query).first;
            const int replyBytes = unitSide.value(query).second;
            ++query;
            ++run.queries;
            run.wireBytes += replyBytes;
            run.latencyMs += latency;
            const double lastByte = e.lastByteMs >= 0 ? e.lastByteMs - e.sentMs : 0;
            run.ruleFloorMs += (std::ceil(lastByte / tickMs) + 1) * tickMs;
            run.wireFloorMs += (e.requestBytes + replyBytes) * charMs + latency;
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
        << first.acknowledges << " acknowledges), " << first.wireBytes << " bytes on the wire\n";
    out << "retrieve (identify to last record): " << spread(results, [](const Run& r) { return r.retrieveMs; }) << "\n";
    out << "  rule floor (per exchange the wait to the first tick at or after the reply's last byte, plus one tick"
        << (first.acknowledges ? QStringLiteral("; each acknowledge its %1 ms time-out")
                                     .arg(CommLink::replyTimeoutMs(7, 0, link.minTimeoutMs, link.usPerChar))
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
    return 0;
}
