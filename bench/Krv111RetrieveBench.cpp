// KRVCFG0111's Retrieve Data: the main window (in this process, offscreen) retrieves a KP/NVB
// unit with the module (firmware 8211) from the simulated unit over TCP loopback, many times.
// Printed per run (medians): the time from the menu command to "Done!" against its floor (the
// pauses the command makes on purpose: 500 ms after connecting, 500 ms after the records,
// 500 ms before "Done!", and 50 ms between each of the 35 silent editor runs; the link's TCP
// open; and each reply taken on the first receive tick after it arrives, as the older
// generation's link takes them), the same less the pauses, the exchanges, and the number of
// visible-list rebuilds (showText) a retrieve runs, which must be one.
// Then the rebuild alone (the silent windows and editors without their pauses), and one
// showText on the full default list. Before the timed retrieves, the window loads and one
// retrieve runs untimed with nothing planted in the unit: what a retrieve that has nothing to
// recover from asks, and over how many connections. The faults of --unit-fault are planted
// after it: they spoil the timed retrieves. A retrieve that does not end with "Done!", leaves a
// request unanswered, asks an exchange again or opens another connection than the clean one
// (a reply it refused or lost: the retrieve recovered, and its time holds the recovery), or
// shows a message box (answered at once with the button that stops) prints FAILED and the
// benchmark exits non-zero; the first such retrieve ends the runs. So does a load or a clean
// retrieve that fails.
//
//   krv_bench_krv111 [--runs N] [--unit-fault "<target> <kind> [times|always] [ms]"]
#include "bench/BenchFailures.h"
#include "bench/BenchStats.h"
#include "bench/LinkFloor.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/frmLabel.h"
#include "gen1/configurators/krvsys0111/frmSDI.h"
#include "unitsim/SimUnitThread.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr double kPausesToDoneMs = 3 * 500 + 35 * 50;
constexpr double kPauseAfterDoneMs = 500;

double elapsedMs(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("KRVCFG0111's Retrieve Data from the simulated unit, timed."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Retrieves to run."), QStringLiteral("n"),
                      QStringLiteral("10")});
    addUnitFaultOption(parser);
    parser.process(app);
    QList<SimFault> faults;
    if (!unitFaultsOf(parser, &faults))
        return 2;
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());

    QTemporaryDir root;
    qputenv("KRV_FOLDER_ROOT", root.path().toLocal8Bit());
    answerBoxesToStop();

    SimUnitThread sim;
    SimOptions options;
    options.identity.firmware = 8211;
    options.identity.revision = 2;
    options.identity.model = 8;
    options.identity.aux = true;
    options.identity.unitId = QStringLiteral("00");
    options.tcpPort = 0;
    QString error;
    if (!sim.start(options, &error)) {
        printFailed(QStringLiteral("the simulated unit did not start: %1").arg(error));
        return 1;
    }

    Gen1Context ctx;
    krv111::frmSDI window(ctx);
    int showTexts = 0;
    const std::function<void()> shown = window.program().visibleListChanged;
    window.program().visibleListChanged = [&] {
        ++showTexts;
        shown();
    };
    const QString settings =
        QStringLiteral("USTD, 8,1,KP/NVB with PYRX, 8211, 2,0.9,00, 0,115200,N,8,1,127.0.0.1,%1,").arg(sim.tcpPort());
    if (!window.Form_Load({QStringLiteral("KRVCFG0111"), settings})) {
        printFailed(QStringLiteral("the window did not load"));
        return 1;
    }
    if (const QString failure = askedOnceFailure(sim.unit().log()); !failure.isEmpty()) {
        printFailed(QStringLiteral("the window's load: %1").arg(failure));
        return 1;
    }

    // Run -1: the clean retrieve, untimed, before the faults.
    AskedOfUnit clean;
    std::vector<double> toDone, floors, linkFloors, beyondPauses, exchanges, showTextRuns;
    for (int k = -1; k < runs; ++k) {
        sim.unit().clearLog();
        showTexts = 0;
        ctx.progress.clearSteps();
        QElapsedTimer timer;
        timer.start();
        window.action(QStringLiteral("mnuCommRetrieve"))->trigger();
        const double ms = elapsedMs(timer) - kPauseAfterDoneMs;
        const LoggedExchanges logged = loggedExchanges(sim.unit().log(), ReplyTaking::Revised);
        const int askedAgain = repeatedRequests(sim.unit().log());
        const AskedOfUnit asked = askedOfUnit(sim.unit().log());
        const QString unlike = k < 0 ? QString() : unlikeCleanRun(asked, clean);
        // A retrieve that did not end with "Done!", left a request unanswered, asked one again or
        // asked other than the clean one, is no result, however quick.
        const QList<frmLabel::Step> steps = ctx.progress.steps();
        if (steps.isEmpty() || steps.last().message != QStringLiteral("Done!")
            || logged.unanswered + logged.pending + askedAgain > 0 || !unlike.isEmpty()
            || !MsgBoxScript::records().isEmpty()) {
            printFailed(QStringLiteral("%1 ended with \"%2\" after %3 ms, %4 requests unanswered, %5 asked again%6%7")
                            .arg(k < 0 ? QStringLiteral("the clean retrieve (untimed, before the faults)")
                                       : QStringLiteral("retrieve %1 of %2").arg(k + 1).arg(runs))
                            .arg(steps.isEmpty() ? QString() : steps.last().message)
                            .arg(qRound(ms))
                            .arg(logged.unanswered + logged.pending)
                            .arg(askedAgain)
                            .arg(unlike.isEmpty() ? QString() : QStringLiteral(", ") + unlike)
                            .arg(boxesNote()));
            sim.stop();
            return 1;
        }
        if (k < 0) {
            clean = asked;
            plantUnitFaults(sim.unit(), faults);
            continue;
        }
        toDone.push_back(ms);
        beyondPauses.push_back(ms - kPausesToDoneMs);
        const double linkFloor = logged.replyFloorMs + logged.opens * kTcpOpenMs;
        linkFloors.push_back(linkFloor);
        floors.push_back(kPausesToDoneMs + linkFloor);
        exchanges.push_back(logged.requests);
        showTextRuns.push_back(showTexts);
    }

    // The rebuild's own work: the same silent runs without their pauses.
    window.program().wait = [](int) {};
    std::vector<double> rebuilds;
    for (int k = 0; k < runs; ++k) {
        QElapsedTimer timer;
        timer.start();
        window.program().rebuildAfterRetrieve();
        rebuilds.push_back(elapsedMs(timer));
    }

    window.program().FileNew(true);
    std::vector<double> showText;
    for (int k = 0; k < 5 * runs; ++k) {
        QElapsedTimer timer;
        timer.start();
        window.program().showText();
        showText.push_back(elapsedMs(timer));
    }

    std::printf("KRVCFG0111 Retrieve Data, KP/NVB with PYRX, %d runs\n", runs);
    std::printf("  menu command to \"Done!\"      median %.0f ms  (p90 %.0f ms)  floor %.0f ms  ratio %.2f\n",
                median(toDone), percentile(toDone, 0.9), median(floors),
                median(floors) > 0 ? median(toDone) / median(floors) : 0.0);
    std::printf("  less the fixed pauses (%.0f ms) median %.0f ms  (p90 %.0f ms)\n", kPausesToDoneMs,
                median(beyondPauses), percentile(beyondPauses, 0.9));
    std::printf("  exchanges per retrieve       %.0f (their replies on the receive ticks and the TCP open: %.0f ms)\n",
                median(exchanges), median(linkFloors));
    std::printf("  showText runs per retrieve   %.0f (min %.0f, max %.0f)\n", median(showTextRuns),
                *std::min_element(showTextRuns.begin(), showTextRuns.end()),
                *std::max_element(showTextRuns.begin(), showTextRuns.end()));
    std::printf("  rebuild without its pauses   median %.1f ms\n", median(rebuilds));
    std::printf("  one showText, default list   median %.2f ms\n", median(showText));
    sim.stop();
    return 0;
}
