// The monitor's graphs at their heaviest: a day of one-second points in all 13 series of the
// main graph, every point differing from the one before (so the point rule keeps them all).
// Printed: the time to redraw the graph, the time to save that session with Save Logged
// Data, and the CPU of the monitor's window polling the simulated unit at 1 s with both
// graphs displayed.
//
// The window runs in this process (its thread's own CPU time is measured, not the simulated
// unit's, which answers from a thread of its own).
//
// A save that fails, a window that does not start polling within 30 s, loses a reply (a
// request the unit left unanswered, or one asked again after its reply), takes no status from
// a poll (the window notes each status it takes or refuses, as its lost-connection count sees
// it), shows a message box or took fewer than one status in four seconds, prints FAILED and
// the benchmark exits non-zero, at once where it can.
//
// --profile 2.01 runs the same on the older graph control, with KRVMON0201 polling a unit of
// firmware 20201.
//
//   krv_bench_monitor_graphs [--seconds N] [--redraws N] [--profile 2.02|2.01]
//                            [--unit-fault "<target> <kind> [times|always] [ms]"]
#include "bench/BenchFailures.h"
#include "bench/BenchProcess.h"
#include "bench/BenchStats.h"
#include "common/graph/HbkGraphic.h"
#include "common/graph/GraphScale.h"
#include "common/graph/SeriesPointRule.h"
#include "common/logfile/LoggedDataFile.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/platform/AppIdentity.h"
#include "common/platform/CpuTime.h"
#include "common/services/PumpWait.h"
#include "common/services/TextFiles.h"
#include "monitor/frmMon.h"
#include "unitsim/SimUnitThread.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kSeries = 13;
constexpr int kDayPoints = 86400;
// A poll every this many seconds at least, or the window is not polling as it should.
constexpr int kFewestPollSeconds = 4;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KRV_MSGBOX_SCRIPT", "");
    QTemporaryDir root;
    qputenv("KRV_FOLDER_ROOT", root.path().toLocal8Bit());
    // The window notes each status it takes or refuses, as a monitor program does for a bench.
    qputenv(kProgramEventsVariable, programEventsPath(root.path()).toLocal8Bit());
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The monitor's graphs with a day of points, measured."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("How long to measure the polling window."), QStringLiteral("n"),
                      QStringLiteral("120")});
    parser.addOption({QStringLiteral("redraws"), QStringLiteral("Redraws to time."), QStringLiteral("n"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("profile"), QStringLiteral("The monitor's edition: 2.02 or 2.01."), QStringLiteral("edition"),
                      QStringLiteral("2.02")});
    addUnitFaultOption(parser);
    parser.process(app);
    QList<SimFault> faults;
    if (!unitFaultsOf(parser, &faults))
        return 2;
    const bool older = parser.value(QStringLiteral("profile")) == QLatin1String("2.01");
    const MonitorProfile profile = older ? MonitorProfile::edition201() : MonitorProfile::standard();
    const int seconds = std::max(10, parser.value(QStringLiteral("seconds")).toInt());
    const int redraws = std::max(1, parser.value(QStringLiteral("redraws")).toInt());

    // ---- A day of points in every series ----
    HbkGraphic graph(nullptr, {}, older ? GraphFeatures::edition201() : GraphFeatures::standard());
    graph.resize(1400, 800);
    graph.setSeriesCount(kSeries);
    graph.Axis(0).timeStamp = true;
    const QDateTime start(QDate(2024, 3, 7), QTime(0, 0, 0));
    for (int s = 0; s < kSeries; ++s) {
        CLS_Series& series = graph.Series(s);
        series.visible = true;
        series.onY2 = s >= 5 && s <= 8;
        series.legend = QStringLiteral("SERIES %1").arg(s);
        series.color = quint32(0x202020 * (s + 1));
        for (int i = 0; i < kDayPoints; ++i)
            addSeriesPoint(series, float(50 + s + (i % 2 ? 0.1 * (i % 37) : -0.1 * (i % 23))),
                           dateToSerial(start.addSecs(i)));
    }
    graph.show();
    std::vector<double> redrawMs;
    for (int n = 0; n < redraws; ++n) {
        QElapsedTimer t;
        t.start();
        graph.GraphRedraw();
        graph.repaint();
        redrawMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // ---- Saving that session ----
    std::vector<const CLS_Series*> mainSeries;
    for (int s = 0; s < kSeries; ++s)
        mainSeries.push_back(&graph.Series(s));
    std::array<MonAuxInput, 8> aux{};
    QStringList names;
    for (int s = 0; s < 26; ++s)
        names << QStringLiteral("SOURCE %1").arg(s);
    QElapsedTimer saveTimer;
    saveTimer.start();
    const QByteArray bytes = monitorLogFileBytes(start.addDays(1), names, mainSeries, aux);
    const bool saved = saveBytesFile(root.filePath(QStringLiteral("day.log")), bytes);
    const double saveMs = double(saveTimer.nsecsElapsed()) / 1e6;

    // ---- The polling window with both graphs displayed ----
    SimUnitThread sim;
    SimOptions options;
    options.identity.unitId = QStringLiteral("00");
    options.identity.aux = true;
    if (older) {
        options.identity.firmware = 20201;
        options.identity.revision = 5;
    }
    options.tcpPort = 0;
    QString error;
    if (!sim.start(options, &error)) {
        printFailed(QStringLiteral("the simulated unit did not start: %1").arg(error));
        return 1;
    }
    plantUnitFaults(sim.unit(), faults);
    // The window runs as the installed program does, beside the suite's branding files; a
    // box, should one come, takes its default answer instead of waiting.
    overrideProgramName(profile.programName);
    overrideProgramFolder(QStringLiteral(KRV_SUITE_APPS_DIR));
    answerBoxesToStop();
    MonOptions monOptions;
    monOptions.profile = profile;
    frmMon window(monOptions);
    const QString unit = older ? QStringLiteral("20201, 5,1.0") : QStringLiteral("20202, 2,1.1");
    window.Form_Load(QStringLiteral("USTD, 4,1,KP with PYRX, %1,00, 0,115200,N,8,1,127.0.0.1,%2,").arg(unit).arg(sim.tcpPort()));
    // A window that does not poll, loses a reply, takes no status from a poll or shows a box
    // has nothing to measure. (The start may ask a thing twice, as the identification does:
    // only a request left unanswered counts before the first poll.)
    bool polling = false;
    StatusWatch statuses(programEventsPath(root.path()));
    const auto failure = [&]() -> QString {
        const LostReplies lost = lostReplies(sim.unit().log());
        if (polling ? lost.total() > 0 : lost.unanswered > 0)
            return lostRepliesText(lost);
        if (!MsgBoxScript::records().isEmpty())
            return QStringLiteral("a message box: ") + boxTexts();
        return statuses.failure(sim.unit());
    };
    const auto stopWith = [&](const QString& why) {
        printFailed(why);
        window.close();
        pumpWait(10000, [&] { return window.isUnloaded(); });
        sim.stop();
        return 1;
    };
    if (!pumpWait(30000, [&] { return !window.poll().firstUpdate || !failure().isEmpty(); }))
        return stopWith(QStringLiteral("the window did not start polling within 30 s"));
    if (!failure().isEmpty())
        return stopWith(QStringLiteral("before the first poll: ") + failure());
    if (!pumpWait(30000, [&] { return statuses.taken() > 0 || !failure().isEmpty(); }))
        return stopWith(QStringLiteral("the window took no status within 30 s"));
    if (!failure().isEmpty())
        return stopWith(QStringLiteral("at the first poll: ") + failure());
    window.mnuOpt[0]->trigger();
    pumpWait(3000);
    statuses.restart(sim.unit());
    polling = true;
    const double cpuStart = threadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // In one-second steps, each looking for a failure (a few hundred log entries: no weight
    // beside a second of polling).
    while (wall.elapsed() < qint64(seconds) * 1000) {
        pumpWait(int(std::min<qint64>(1000, qint64(seconds) * 1000 - wall.elapsed())));
        if (!failure().isEmpty())
            return stopWith(QStringLiteral("while polling: ") + failure());
    }
    const double cpuPercent = (threadCpuSeconds() - cpuStart) / (double(wall.elapsed()) / 1000.0) * 100.0;
    if (!failure().isEmpty())
        return stopWith(QStringLiteral("while polling: ") + failure());
    const int statusPolls = statuses.taken();
    window.close();
    pumpWait(10000, [&] { return window.isUnloaded(); });
    sim.stop();

    std::printf("%s: ", qPrintable(profile.programName));
    std::printf("Monitor graphs, %d series of %d one-second points each (%d points)\n", kSeries, kDayPoints,
                kSeries * graph.Series(0).dataCount());
    std::printf("  redraw of the main graph: %.0f ms median of %d (max %.0f ms)\n", median(redrawMs), redraws,
                *std::max_element(redrawMs.begin(), redrawMs.end()));
    std::printf("  Save Logged Data of that session: %.0f ms, %.1f MB%s\n", saveMs, double(bytes.size()) / 1e6,
                saved ? "" : "  FAILED (the write failed)");
    std::printf("  window polling at 1 s with both graphs displayed: %.3f %% of one core over %d s (%d statuses taken)\n",
                cpuPercent, seconds, statusPolls);
    // The CPU of a window that did not poll is no measure of polling.
    const bool polledEnough = statusPolls >= seconds / kFewestPollSeconds;
    if (!polledEnough)
        std::printf("FAILED: %d statuses taken in %d s, fewer than %d\n", statusPolls, seconds, seconds / kFewestPollSeconds);
    return saved && polledEnough ? 0 : 1;
}
