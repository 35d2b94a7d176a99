// The monitors at rest, against a yardstick: each monitor polls a simulated unit over TCP
// loopback at its default data rate while, beside it and at the same time, the plain poller
// (krv_bench_plain_poller: a bare Qt program with a socket, a timer and a table) makes the same
// exchange at the same rate with a unit of its own. Printed for each: both programs' CPU time
// as a percentage of one core and their wake-ups a second (the times all their threads went
// to sleep to wait), with the monitor's ratio to the poller; the suite aims at 1.2 or less.
//
// The exchange the poller makes is the monitor's own, as its unit saw it in a poll once the
// monitor was polling: the same frames in the same order, at the period the monitor kept.
//
//   krv_bench_monitor_rest [--seconds N] [--only KRVMON0202,J5WMON0204,...]
#include "bench/BenchProcess.h"
#include "bench/BenchStats.h"
#include "unitsim/SimUnitThread.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

constexpr int kWarmUpMs = 10000;   // polls to learn the exchange and its period from
constexpr int kSettleMs = 3000;    // after the poller's first poll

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
};

QList<MonitorCase> monitorCases()
{
    const QString fast = QStringLiteral("115200,N,8,1");
    const QString slow = QStringLiteral("9600,N,8,1");
    return {
        {QStringLiteral("KRVMON0202"), QStringLiteral(KRV_MONITOR_PROGRAM), 20202, 2, 4, QStringLiteral("KP"),
         QStringLiteral("1.1"), fast},
        {QStringLiteral("KRVMON0201"), QStringLiteral(KRV_MONITOR201_PROGRAM), 20201, 5, 4, QStringLiteral("KP"),
         QStringLiteral("1.0"), fast},
        {QStringLiteral("J8WMON0204"), QStringLiteral(KRV_J8WMON_PROGRAM), 8205, 1, 8, QStringLiteral("KP/NVB"),
         QStringLiteral("0.0"), slow},
        {QStringLiteral("J4WMON0204"), QStringLiteral(KRV_J4WMON_PROGRAM), 4201, 1, 4, QStringLiteral("KP"),
         QStringLiteral("0.0"), slow},
        {QStringLiteral("J5WMON0204"), QStringLiteral(KRV_J5WMON_PROGRAM), 5205, 1, 5, QStringLiteral("KPZ"),
         QStringLiteral("0.0"), slow},
        {QStringLiteral("JVWMON0202"), QStringLiteral(KRV_JVWMON_PROGRAM), 10201, 1, 9, QStringLiteral("QY"),
         QStringLiteral("0.0"), slow},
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
// unit answered it and "n:" when not, as the plain poller takes them. And the period from one
// poll (a TCP connection of its own) to the next.
struct Exchange
{
    QStringList frames;
    double periodMs = 0;
};

Exchange exchangeOf(const QList<SimLogEntry>& log)
{
    QStringList channels;
    QMap<QString, qint64> firstMs;
    for (const SimLogEntry& e : log) {
        if (!firstMs.contains(e.channel)) {
            channels << e.channel;
            firstMs.insert(e.channel, e.elapsedMs);
        }
    }
    Exchange exchange;
    std::vector<double> periods;
    for (int i = 0; i + 1 < channels.size(); ++i)
        periods.push_back(double(firstMs.value(channels.at(i + 1)) - firstMs.value(channels.at(i))));
    exchange.periodMs = median(periods);
    // The last whole poll: the one before the poll still running.
    if (channels.size() < 2)
        return exchange;
    const QString channel = channels.at(channels.size() - 2);
    QList<SimLogEntry> entries;
    for (const SimLogEntry& e : log)
        if (e.channel == channel)
            entries << e;
    for (int i = 0; i < entries.size(); ++i) {
        const SimLogEntry& e = entries.at(i);
        if (!e.received)
            continue;
        const bool answered = i + 1 < entries.size() && !entries.at(i + 1).received
            && entries.at(i + 1).kind == SimLogEntry::Kind::Reply;
        exchange.frames << (answered ? QStringLiteral("r:") : QStringLiteral("n:")) + QString::fromLatin1(e.bytes.toHex());
    }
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

bool measure(const MonitorCase& c, int seconds, Usage* monitorUsage, Usage* pollerUsage)
{
    SimUnitThread monitorUnit;
    SimUnitThread pollerUnit;
    if (!startUnit(monitorUnit, c) || !startUnit(pollerUnit, c))
        return false;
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
                       .arg(monitorUnit.tcpPort())},
                  root.path());
    if (!monitor.waitForStarted(30000) || !waitForStatusPoll(monitorUnit, 60000)) {
        std::fprintf(stderr, "krv_bench_monitor_rest: %s did not start polling\n", qPrintable(c.name));
        monitor.kill();
        monitor.waitForFinished(10000);
        return false;
    }
    monitorUnit.unit().clearLog();
    QThread::msleep(kWarmUpMs);
    const Exchange exchange = exchangeOf(monitorUnit.unit().log());
    if (exchange.frames.isEmpty()) {
        std::fprintf(stderr, "krv_bench_monitor_rest: %s made no whole poll\n", qPrintable(c.name));
        monitor.kill();
        monitor.waitForFinished(10000);
        return false;
    }

    QStringList arguments = {QStringLiteral("--port"), QString::number(pollerUnit.tcpPort()), QStringLiteral("--period"),
                             QString::number(qRound(exchange.periodMs))};
    for (const QString& frame : exchange.frames)
        arguments << QStringLiteral("--frame") << frame;
    QProcess poller;
    startHeadless(poller, QStringLiteral(KRV_PLAIN_POLLER_PROGRAM), arguments, root.path());
    const bool pollerPolls = poller.waitForStarted(30000) && waitForStatusPoll(pollerUnit, 30000);
    if (pollerPolls) {
        QThread::msleep(kSettleMs);
        monitorUnit.unit().clearLog();
        pollerUnit.unit().clearLog();
        const qint64 pids[2] = {monitor.processId(), poller.processId()};
        QMap<QString, qint64> runStart[2], runEnd[2], sleepsStart[2], sleepsEnd[2];
        for (int i = 0; i < 2; ++i) {
            runStart[i] = threadRunNs(pids[i]);
            sleepsStart[i] = threadSleeps(pids[i]);
        }
        QElapsedTimer wall;
        wall.start();
        QThread::sleep(unsigned(seconds));
        for (int i = 0; i < 2; ++i) {
            runEnd[i] = threadRunNs(pids[i]);
            sleepsEnd[i] = threadSleeps(pids[i]);
        }
        const double wallSeconds = double(wall.elapsed()) / 1000.0;
        Usage* usage[2] = {monitorUsage, pollerUsage};
        SimUnitThread* units[2] = {&monitorUnit, &pollerUnit};
        for (int i = 0; i < 2; ++i) {
            usage[i]->cpuPercent = double(grownBetween(runStart[i], runEnd[i])) / 1e9 / wallSeconds * 100.0;
            usage[i]->wakeUpsPerSecond = double(grownBetween(sleepsStart[i], sleepsEnd[i])) / wallSeconds;
            usage[i]->pollsPerSecond = double(pollsIn(units[i]->unit().log())) / wallSeconds;
        }
    } else {
        std::fprintf(stderr, "krv_bench_monitor_rest: the plain poller did not poll beside %s\n", qPrintable(c.name));
    }
    for (QProcess* p : {&poller, &monitor}) {
        p->kill();
        p->waitForFinished(10000);
    }
    monitorUnit.stop();
    pollerUnit.stop();
    return pollerPolls;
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
    parser.setApplicationDescription(QStringLiteral("The monitors polling at rest beside a plain poller, measured."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("How long to measure each monitor."), QStringLiteral("n"),
                      QStringLiteral("60")});
    parser.addOption({QStringLiteral("only"), QStringLiteral("The monitors to measure, comma-separated."),
                      QStringLiteral("names")});
    parser.process(app);
    const int seconds = std::max(10, parser.value(QStringLiteral("seconds")).toInt());
    const QStringList only = parser.value(QStringLiteral("only")).split(QLatin1Char(','), Qt::SkipEmptyParts);

    std::printf("Monitors at rest: each polls the simulated unit over TCP loopback at its default data rate, beside the\n"
                "plain poller making the same exchange at the same rate; %d s each, measured side by side.\n", seconds);
    std::printf("%-11s %-22s %-22s %-13s\n", "", "CPU, % of one core", "wake-ups a second", "polls a second");
    std::printf("%-11s %7s %7s %6s %7s %7s %6s %6s %6s\n", "monitor", "monitor", "poller", "ratio", "monitor", "poller",
                "ratio", "mon.", "poller");
    int failures = 0;
    for (const MonitorCase& c : monitorCases()) {
        if (!only.isEmpty() && !only.contains(c.name))
            continue;
        Usage monitorUsage, pollerUsage;
        if (!measure(c, seconds, &monitorUsage, &pollerUsage)) {
            ++failures;
            continue;
        }
        std::printf("%-11s %7.3f %7.3f %6.2f %7.1f %7.1f %6.2f %6.2f %6.2f\n", qPrintable(c.name), monitorUsage.cpuPercent,
                    pollerUsage.cpuPercent, ratio(monitorUsage.cpuPercent, pollerUsage.cpuPercent),
                    monitorUsage.wakeUpsPerSecond, pollerUsage.wakeUpsPerSecond,
                    ratio(monitorUsage.wakeUpsPerSecond, pollerUsage.wakeUpsPerSecond), monitorUsage.pollsPerSecond,
                    pollerUsage.pollsPerSecond);
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}
