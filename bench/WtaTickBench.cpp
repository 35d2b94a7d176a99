// How long one Run tick of the WTA simulation window takes late in a run (a step of 1000
// simulated seconds and the graph's redraw), against the 10 ms that the run timer allows.
// The script moves the load every second, so the winding and current series hold a point per
// second over the whole 43200 s the window allows. Runs offscreen.
//
//   krv_bench_wta [--runs N] [--late K]
//
// Each run clears the window and steps it to the time limit; the last K ticks of every run
// are timed, and the median and the 90th percentile of all timed ticks are printed, against
// the run timer's 10 ms. A box during the runs (the simulation stopped short of the limit)
// prints FAILED and the benchmark exits non-zero.
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/graph/HbkGraphic.h"
#include "configurator/frmWtaSimulation.h"

#include "bench/BenchStats.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The run timer's interval: one step may take no longer.
constexpr double kRunTimerMs = 10;

CfgRecord transformer()
{
    CfgRecord r;
    WindingCfg& w = r.windings[0];
    w.maxCurrent = 1000;
    w.rating = {3000, 4000, -3, -3, -3, -3};
    w.gradient = {200, 250, -3, -3, -3, -3};
    r.fluidCapacity = 5000;
    r.coreCoilWeight = 2500;
    r.fluidType = 1;
    r.relays[0].enabled = cfg::kTrue;
    r.relays[0].cneqp = 2;   // ONAF
    AlarmCfg& a = r.alarms[0];
    a.enabled = cfg::kTrue;
    a.Source = SrcWinding1Temp;
    a.Setpoint = 600;   // 60.0 ºC
    a.hyst = 50;
    a.oprat = 1;
    a.Pickup = 5;
    a.Dropoff = 5;
    return r;
}

// A load that moves every second: a daily swing with a ripple.
wta::WtaScript movingLoad(int seconds)
{
    wta::WtaScript rows;
    rows.reserve(size_t(seconds));
    for (int t = 1; t <= seconds; ++t) {
        const double amps = 700 + 300 * std::sin(t / 3000.0) + 40 * std::sin(t / 7.0);
        rows.push_back({QString::number(t), QStringLiteral("a0"), QString::number(int(amps))});
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("One Run tick of the WTA simulation window, timed."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs to the time limit."), QStringLiteral("n"), QStringLiteral("8")});
    parser.addOption({QStringLiteral("late"), QStringLiteral("Ticks timed at the end of each run."), QStringLiteral("k"),
                      QStringLiteral("12")});
    parser.process(app);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const int late = std::clamp(parser.value(QStringLiteral("late")).toInt(), 1, 43);

    // A box answers itself and is counted: the runs must go to the limit without one.
    MsgBoxScript::setActive(true);
    const CfgRecord record = transformer();
    frmWtaSimulation window(record, QStringLiteral("WTA bench"));
    window.show();
    window.cbCooling->setChecked(true);
    QElapsedTimer loading;
    loading.start();
    window.setScriptRows(movingLoad(frmWtaSimulation::kElapsedLimit));
    const double loadMs = double(loading.nsecsElapsed()) / 1e6;
    window.vcSingle->setValue(1000);
    const int ticks = frmWtaSimulation::kElapsedLimit / 1000;

    std::vector<double> ms;
    std::vector<double> redrawMs;
    int points = 0;
    for (int run = 0; run < runs; ++run) {
        window.butClearAll_Click();
        QApplication::processEvents();
        for (int tick = 0; tick < ticks; ++tick) {
            QElapsedTimer timer;
            timer.start();
            window.tmrRun_Timer();
            QApplication::processEvents();
            const double elapsed = double(timer.nsecsElapsed()) / 1e6;
            if (tick >= ticks - late) {
                ms.push_back(elapsed);
                // The redraw alone, of the same picture, to split the tick.
                timer.restart();
                window.graph->GraphRedraw();
                QApplication::processEvents();
                redrawMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        }
        points = window.graph->Series(1).dataCount() + window.graph->Series(2).dataCount()
                 + window.graph->Series(0).dataCount();
    }

    const double floorMs = kRunTimerMs;
    const double median = percentile(ms, 0.5);
    std::printf("WTA Run tick (step of 1000 s + redraw), graph %dx%d px, %d points at the end, %zu ticks timed\n",
                window.graph->width(), window.graph->height(), points, ms.size());
    std::printf("  median %.2f ms, 90th percentile %.2f ms, fastest %.2f ms\n", median, percentile(ms, 0.9),
                percentile(ms, 0.0));
    std::printf("  script of %d rows put into the grid in %.0f ms (once)\n", frmWtaSimulation::kElapsedLimit, loadMs);
    std::printf("  of which the redraw: median %.2f ms\n", percentile(redrawMs, 0.5));
    std::printf("  floor (run timer interval) %.0f ms, median / floor = %.2f\n", floorMs, median / floorMs);
    if (!MsgBoxScript::records().isEmpty()) {
        std::printf("FAILED: %d boxes during the runs, the last: %s\n", int(MsgBoxScript::records().size()),
                    qPrintable(MsgBoxScript::lastRecord().message));
        return 1;
    }
    return 0;
}
