// The J5W configurator's whole-configuration exchanges: J5WCFG0204's main window (in this
// process, offscreen) retrieves from and sends to the simulated J5W unit (firmware 5205) over
// TCP loopback, many times. Printed for Retrieve Data (with its unseen pass over every
// editor and window) and Send Data: the median wall-clock time, the exchanges per run, and the
// ratio of the median to the floor the protocol and the program's own pauses allow.
//
// The floor of a run: per exchange the reply taken on the first receive tick after it arrives
// (the older generation's link takes data in when the socket reports it and completes the
// reply on the next tick; ticks 50 ms apart from the send), the unit's latency rounded up to
// the tick that way; per TCP open of the link 200 ms
// until the connection is looked at, then 20 ms, a CR and 20 ms; and the pauses the commands
// make on purpose (Retrieve: 500 ms after connecting, 500 ms after the records, 50 ms after
// each of the 14 items, 500 ms before and after "Done!"; Send: 50 ms after each of the 14
// items checked, 500 ms after connecting and 500 ms before and after "Done!").
//
// Before the timed runs, the window loads (it retrieves once) and each command runs once,
// untimed, with nothing planted in the unit: what a run that has nothing to recover from asks,
// and over how many connections. The faults of --unit-fault are planted after these: they
// spoil the timed runs. A run that does not end with "Done!", leaves a request unanswered,
// asks an exchange again or opens another connection than its clean run (a reply it refused
// or lost: the run recovered, and its time holds the recovery), or shows a message box beyond
// the one Send Data asks, prints FAILED and the benchmark exits non-zero; the first such run
// ends the runs. So does a load or a clean run that fails.
//
// With --line j8w the same runs use the J8W profile against the simulated J8W unit (firmware
// 8205): nine records, and nine lines each set with its read-back.
//
//   krv_bench_j5wcfg [--runs N] [--line j5w|j8w] [--unit-fault "<target> <kind> [times|always] [ms]"]
#include "bench/BenchFailures.h"
#include "bench/BenchStats.h"
#include "bench/LinkFloor.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/frmLabel.h"
#include "gen1/configurators/j5w/frmSDI.h"
#include "unitsim/SimUnitThread.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr double kRetrievePausesMs = 500 + 500 + 14 * 50 + 500 + 500;
constexpr double kSendPausesMs = 14 * 50 + 500 + 500 + 500;

struct Run
{
    double wallMs = 0;
    LoggedExchanges exchanges;
    bool done = false;   // the command ended with "Done!"
    int askedAgain = 0;  // requests sent again
    AskedOfUnit asked;
    bool good() const { return done && exchanges.unanswered + exchanges.pending + askedAgain == 0; }
};

Run runOf(double wallMs, const QList<SimLogEntry>& log, bool done)
{
    return Run{wallMs, loggedExchanges(log, ReplyTaking::Revised), done, repeatedRequests(log), askedOfUnit(log)};
}

// False when a run did not end with "Done!".
bool report(const char* name, const QList<Run>& runs, double pausesMs)
{
    std::vector<double> walls, floors, perExchange;
    for (const Run& r : runs) {
        walls.push_back(r.wallMs);
        const LoggedExchanges& x = r.exchanges;
        const double fixed = x.latencyMs + x.opens * kTcpOpenMs + pausesMs;
        floors.push_back(x.replyFloorMs + x.opens * kTcpOpenMs + pausesMs);
        // What an exchange costs beyond the unit's latency, the opens and the pauses.
        perExchange.push_back(x.requests ? (r.wallMs - fixed) / x.requests : 0);
    }
    const double m = median(walls);
    const double f = median(floors);
    std::printf("%-9s runs %d  median %.0f ms  (p90 %.0f ms)  exchanges %d  TCP opens %d  floor %.0f ms  ratio %.2f"
                "  per exchange beyond latency, opens and pauses %.0f ms (one tick: %.0f ms)\n",
                name, int(runs.size()), m, percentile(walls, 0.9), runs.isEmpty() ? 0 : runs.first().exchanges.requests,
                runs.isEmpty() ? 0 : runs.first().exchanges.opens, f, f > 0 ? m / f : 0, median(perExchange),
                kReceiveTickMs);
    const auto notDone = std::count_if(runs.begin(), runs.end(), [](const Run& r) { return !r.good(); });
    if (notDone > 0)
        std::printf("FAILED: %d of %d %s runs did not end with \"Done!\", left a request unanswered or asked one again\n",
                    int(notDone), int(runs.size()), name);
    return notDone == 0;
}

bool endedDone(const Gen1Context& ctx)
{
    const QList<frmLabel::Step> steps = ctx.progress.steps();
    return !steps.isEmpty() && steps.last().message == QStringLiteral("Done!");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("J5WCFG0204's Retrieve Data and Send Data with the simulated unit, timed."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each command."), QStringLiteral("n"),
                      QStringLiteral("10")});
    parser.addOption({QStringLiteral("line"), QStringLiteral("The line's profile: j5w or j8w."), QStringLiteral("line"),
                      QStringLiteral("j5w")});
    addUnitFaultOption(parser);
    parser.process(app);
    QList<SimFault> faults;
    if (!unitFaultsOf(parser, &faults))
        return 2;
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
    const bool j8w = parser.value(QStringLiteral("line")) == QLatin1String("j8w");
    const LineProfile profile = j8w ? LineProfile::j8w() : LineProfile::j5w();

    QTemporaryDir root;
    qputenv("KRV_FOLDER_ROOT", root.path().toLocal8Bit());
    MsgBoxScript::setActive(true);

    SimUnitThread sim;
    SimOptions options;
    options.identity.firmware = j8w ? 8205 : 5205;
    options.identity.revision = 1;
    options.identity.model = profile.modelType;
    options.identity.unitId = QStringLiteral("00");
    options.tcpPort = 0;
    // A cooling stage, so that Send Data passes its checks.
    if (!j8w)
        options.fixturePath = QStringLiteral(":/unitsim/fixtures/j5w-cooling.txt");
    QString error;
    if (!sim.start(options, &error)) {
        printFailed(QStringLiteral("the simulated unit did not start: %1").arg(error));
        return 1;
    }
    if (j8w)   // alarm 1 on the main tank (channel 3's default title) driving fans
        sim.unit().setRecord(
            QStringLiteral("C,20,4,700,10,0,20,750,10,0,20,800,10,0,20,850,10,0,20,900,10,0,20,950,10,"));

    Gen1Context ctx;
    j5w::frmSDI window(ctx, profile);
    const QString settings = QStringLiteral("USTD, %1,0,%2, %3, 1,0.0,00, 0,115200,N,8,1,127.0.0.1,%4,")
                                 .arg(profile.modelType)
                                 .arg(j8w ? QStringLiteral("KP/NVB") : QStringLiteral("KPZ"))
                                 .arg(options.identity.firmware)
                                 .arg(sim.tcpPort());
    sim.unit().clearLog();
    if (!window.Form_Load({profile.programName, settings})) {
        printFailed(QStringLiteral("the window did not load"));
        return 1;
    }
    if (const QString failure = askedOnceFailure(sim.unit().log()); !failure.isEmpty()) {
        printFailed(QStringLiteral("the window's load: %1").arg(failure));
        return 1;
    }
    // The first run that failed ends the runs: what follows it times a failure, not the work.
    int sendsAsked = 0;   // Send Data's own box, once a run
    const auto failed = [&](const QString& name, const Run& run, const Run* clean) {
        const QList<frmLabel::Step> steps = ctx.progress.steps();
        const bool boxes = int(MsgBoxScript::records().size()) > sendsAsked;
        const QString unlike = clean ? unlikeCleanRun(run.asked, clean->asked) : QString();
        if (run.good() && !boxes && unlike.isEmpty())
            return false;
        printFailed(QStringLiteral("%1 ended with \"%2\" after %3 ms, %4 requests unanswered, %5 asked again%6%7")
                        .arg(name)
                        .arg(steps.isEmpty() ? QString() : steps.last().message)
                        .arg(qRound(run.wallMs))
                        .arg(run.exchanges.unanswered + run.exchanges.pending)
                        .arg(run.askedAgain)
                        .arg(unlike.isEmpty() ? QString() : QStringLiteral(", ") + unlike)
                        .arg(boxes ? QStringLiteral("; boxes: ") + boxTexts(MsgBoxScript::records().size() - sendsAsked)
                                   : QString()));
        return true;
    };
    const auto retrieve = [&] {
        sim.unit().clearLog();
        ctx.progress.clearSteps();
        QElapsedTimer timer;
        timer.start();
        window.mnurd_Click();
        return runOf(double(timer.nsecsElapsed()) / 1e6, sim.unit().log(), endedDone(ctx));
    };
    const auto send = [&] {
        sim.unit().clearLog();
        ctx.progress.clearSteps();
        MsgBoxScript::push(MsgBoxResult::Ok);
        ++sendsAsked;
        QElapsedTimer timer;
        timer.start();
        window.mnuwd_Click();
        return runOf(double(timer.nsecsElapsed()) / 1e6, sim.unit().log(), endedDone(ctx));
    };

    const Run cleanRetrieve = retrieve();
    if (failed(QStringLiteral("Retrieve's clean run (untimed, before the faults)"), cleanRetrieve, nullptr))
        return 1;
    const Run cleanSend = send();
    if (failed(QStringLiteral("Send's clean run (untimed, before the faults)"), cleanSend, nullptr))
        return 1;
    plantUnitFaults(sim.unit(), faults);

    QList<Run> retrieves, sends;
    for (int k = 0; k < runs; ++k) {
        const QString of = QStringLiteral(" run %1 of %2").arg(k + 1).arg(runs);
        retrieves << retrieve();
        if (failed(QStringLiteral("Retrieve") + of, retrieves.last(), &cleanRetrieve)) {
            sim.stop();
            return 1;
        }
        sends << send();
        if (failed(QStringLiteral("Send") + of, sends.last(), &cleanSend)) {
            sim.stop();
            return 1;
        }
    }
    // Send Data asks once before it sends; any other box is a failure.
    const int extraBoxes = int(MsgBoxScript::records().size()) - sendsAsked;
    if (extraBoxes != 0)
        std::fprintf(stderr, "unexpected boxes: %s\n", qPrintable(MsgBoxScript::lastRecord().message));
    std::printf("%s\n", qPrintable(profile.programName));
    bool ok = report("Retrieve", retrieves, kRetrievePausesMs);
    ok = report("Send", sends, kSendPausesMs) && ok;
    if (extraBoxes != 0) {
        std::printf("FAILED: %d message boxes where %d belong\n", int(MsgBoxScript::records().size()), sendsAsked);
        ok = false;
    }
    sim.stop();
    return ok ? 0 : 1;
}
