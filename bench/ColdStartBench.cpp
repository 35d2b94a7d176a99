// Cold start of the older generation's configurators beside a plain Qt window: each program is
// started headless, files-only (no unit to retrieve from), many times, and measured until it
// waits for the user: its main window shown and painted, and its event loop come round after
// that first paint (each program notes both, common/services/ProgramEvents: the second note is
// written from the event loop, so a main thread that blocks after its window, in a wait on a
// port or a loop, never writes it), and, from then on, the moment after which it runs less
// than 2 ms more while the bench watches it asleep in its event loop (its main thread blocked
// in a wait for events, /proc/<pid>/stat and /proc/<pid>/syscall) for at least half a second.
// Printed per program (medians): the wall-clock time from the start of the process to that
// moment, the processor time it used up to then, and both against the plain window's, the
// floor. A program whose processor time is more than 2.0 times the plain window's prints
// FAILED and the bench exits non-zero; so does a program (the plain window included) that does
// not start; that is stopped (a signal or a debugger) at any moment of its watch; that ends or
// crashes while watched; that shows a message box (it never waited for the user); or that is
// not seen waiting for the user after its window within 30 s (it hangs, in a loop or asleep
// on something else, its event loop never comes round after the paint, or it shows no
// window: a program gone quiet without its window has not started). Each run is watched for
// 2.5 s at least, and on until it waits: a busy machine slows a start, it does not fail it.
//
//   krv_bench_cold_start [--runs N] [--apps FOLDER] [--plain-window PROGRAM]
//     --apps: the folder of the programs (the build's Applications folder by default)
#include "bench/BenchFailures.h"
#include "bench/BenchProcess.h"
#include "bench/BenchStats.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <optional>

namespace {

constexpr qint64 kQuietNs = 2'000'000;   // what a program waiting for the user may still run
constexpr int kWatchMs = 2500;           // how long a run is watched at least
constexpr int kGiveUpMs = 30000;         // and at most: a start not over by then never ends
constexpr qint64 kQuietHeldNs = 500'000'000;   // how long at least the watch sees a start's quiet
constexpr double kLimit = 2.0;           // processor time against the plain window's

struct Program
{
    const char* name;
    QString path;
    QStringList arguments;
};

struct Start
{
    double wallMs = 0;
    double cpuMs = 0;
};

// The process's processor time: every thread's run time, a thread that has ended with what it
// had at the last look.
qint64 runNs(qint64 pid, QMap<QString, qint64>& threads)
{
    const QMap<QString, qint64> now = threadRunNs(pid);
    for (auto it = now.begin(); it != now.end(); ++it)
        threads[it.key()] = qMax(threads.value(it.key()), it.value());
    qint64 total = 0;
    for (qint64 ns : threads)
        total += ns;
    return total;
}

// The program's notes so far; read again only when the file has grown, so that a look costs no
// more than a sample of the processor time beside it.
struct Notes
{
    QString path;
    qint64 seenBytes = 0;
    QList<ProgramEvent> events;

    bool contains(ProgramEvent event)
    {
        const qint64 bytes = QFileInfo(path).size();
        if (bytes != seenBytes) {
            seenBytes = bytes;
            events = readProgramEvents(path);
        }
        return events.contains(event);
    }
};

struct Sample
{
    qint64 wallNs;
    qint64 runNs;
};

// The first sample from which the program ran less than kQuietNs more up to the last one, if
// that was kQuietHeldNs ago or more; none otherwise. The run times only grow, so the samples
// that qualify are the last ones.
std::optional<Sample> quietSince(const std::vector<Sample>& samples, size_t from)
{
    if (samples.size() <= from)
        return std::nullopt;
    const Sample last = samples.back();
    const auto first = std::upper_bound(samples.begin() + qsizetype(from), samples.end(), last.runNs - kQuietNs,
                                        [](qint64 ns, const Sample& s) { return ns < s.runNs; });
    if (first == samples.end() || last.wallNs - first->wallNs < kQuietHeldNs)
        return std::nullopt;
    return *first;
}

// False, with the reason, when the program did not start, showed no window, or was not seen
// waiting for the user.
bool measure(const Program& p, Start* start, QString* why)
{
    QTemporaryDir root;
    QProcess process;
    QElapsedTimer wall;
    wall.start();
    // What the programs say on their way (the headless platform's notes) is not the bench's.
    startHeadless(process, p.path, p.arguments, root.path(), ProgramOutput::Discarded);
    if (!process.waitForStarted(30000)) {
        *why = QStringLiteral("%1 did not start: %2").arg(QLatin1String(p.name), process.errorString());
        return false;
    }
    const qint64 pid = process.processId();
    const auto stop = [&process] {
        process.kill();
        process.waitForFinished(10000);
    };
    QMap<QString, qint64> threads;
    std::vector<Sample> samples;
    size_t paintedAt = 0;   // the first sample after the event loop came round after the paint
    bool shown = false;
    bool painted = false;
    Notes notes{programEventsPath(root.path())};
    std::optional<Sample> waiting;
    while (!waiting) {
        if (programEnded(process)) {
            *why = QStringLiteral("%1 ended on its own %2 ms after its start (%3)")
                       .arg(QLatin1String(p.name))
                       .arg(wall.elapsed())
                       .arg(programEnd(process));
            return false;
        }
        // A stopped program runs nothing and looks as quiet as one that waits; it waits for
        // no one.
        if (programStopped(process)) {
            *why = QStringLiteral("%1 was stopped %2 ms after its start, %3")
                       .arg(QLatin1String(p.name))
                       .arg(wall.elapsed())
                       .arg(shown ? QStringLiteral("after its window, before it was seen waiting for the user")
                                  : QStringLiteral("before it showed a window"));
            stop();
            return false;
        }
        if (!shown)
            shown = notes.contains(ProgramEvent::WindowShown);
        if (shown && !painted && notes.contains(ProgramEvent::WindowPainted)) {
            painted = true;
            paintedAt = samples.size();
        }
        samples.push_back({wall.nsecsElapsed(), runNs(pid, threads)});
        if (painted && wall.elapsed() >= kWatchMs) {
            waiting = quietSince(samples, paintedAt);
            if (waiting && !waitingForEvents(pid))
                waiting.reset();
        }
        if (!waiting && wall.elapsed() >= kGiveUpMs)
            break;
        QThread::usleep(500);
    }
    stop();
    // A box at start is no start that waits for the user: it answered itself and went on.
    if (const QString boxes = boxesAnswered(root.path()); !boxes.isEmpty()) {
        *why = QStringLiteral("%1 showed a message box: %2").arg(QLatin1String(p.name), boxes);
        return false;
    }
    if (!shown) {
        *why = QStringLiteral("%1 showed no window within the %2 s it was watched (it used %3 ms of processor time)")
                   .arg(QLatin1String(p.name))
                   .arg(kGiveUpMs / 1000)
                   .arg(double(samples.back().runNs) / 1e6, 0, 'f', 1);
        return false;
    }
    if (!painted) {
        *why = QStringLiteral("%1 showed its window but its event loop did not come round after the window's first "
                              "paint within the %2 s it was watched (its main thread blocked or busy after its window)")
                   .arg(QLatin1String(p.name))
                   .arg(kGiveUpMs / 1000);
        return false;
    }
    if (!waiting) {
        *why = QStringLiteral("%1 showed its window but was not seen waiting for the user (quiet for %2 ms, asleep "
                              "in its event loop) within the %3 s it was watched")
                   .arg(QLatin1String(p.name))
                   .arg(kQuietHeldNs / 1000000)
                   .arg(kGiveUpMs / 1000);
        return false;
    }
    start->wallMs = double(waiting->wallNs) / 1e6;
    start->cpuMs = double(waiting->runNs) / 1e6;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Cold start of the older configurators, files-only, beside a plain Qt window (the floor): the time and "
        "processor time each takes until it waits for the user."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Starts per program."), QStringLiteral("n"),
                      QStringLiteral("10")});
    parser.addOption({QStringLiteral("apps"), QStringLiteral("The programs' folder."), QStringLiteral("folder"),
                      QStringLiteral(KRV_SUITE_APPS_DIR)});
    parser.addOption({QStringLiteral("plain-window"), QStringLiteral("The plain window, the floor."),
                      QStringLiteral("program"), QStringLiteral(KRV_HELLO_WINDOW_PROGRAM)});
    parser.process(app);
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());

    const QString apps = parser.value(QStringLiteral("apps")) + QLatin1Char('/');
    const QList<Program> programs{
        {"plain window", parser.value(QStringLiteral("plain-window")), {}},
        {"KRVCFG0111", apps + QStringLiteral("KRVCFG0111"),
         {QStringLiteral("USTD, 8,1,KP/NVB with PYRX, 8211, 2,0.9,00, 0,9600,N,8,1,,0,")}},
        {"J5WCFG0204", apps + QStringLiteral("J5WCFG0204"),
         {QStringLiteral("USTD, 5,0,KPZ, 5205, 1,0.0,00, 0,57600,N,8,1,,0,")}},
        {"JVWCFG0202", apps + QStringLiteral("JVWCFG0202"),
         {QStringLiteral("USTD, 9,0,QY, 10201, 3,0.0,00, 0,57600,N,8,1,,0,")}},
    };

    // Started in turns, so that a slow moment of the machine falls on every program alike.
    std::vector<std::vector<double>> wall(programs.size()), cpu(programs.size());
    for (int k = 0; k < runs; ++k) {
        for (qsizetype i = 0; i < programs.size(); ++i) {
            Start s;
            QString why;
            if (!measure(programs[i], &s, &why)) {
                printFailed(why);
                return 1;
            }
            wall[i].push_back(s.wallMs);
            cpu[i].push_back(s.cpuMs);
        }
    }

    std::printf("Cold start, files-only, %d runs each (medians; floor: the plain window)\n", runs);
    bool failed = false;
    const double floorWall = median(wall[0]), floorCpu = median(cpu[0]);
    for (qsizetype i = 0; i < programs.size(); ++i) {
        const double w = median(wall[i]), c = median(cpu[i]);
        const bool over = i > 0 && c > kLimit * floorCpu;
        failed |= over;
        std::printf("  %-12s  wall %6.1f ms (p90 %6.1f)  %4.2f x   processor %6.1f ms  %4.2f x  %s\n", programs[i].name,
                    w, percentile(wall[i], 0.9), floorWall > 0 ? w / floorWall : 0.0, c,
                    floorCpu > 0 ? c / floorCpu : 0.0, i == 0 ? "floor" : over ? "FAILED" : "ok");
    }
    return failed ? 1 : 0;
}
