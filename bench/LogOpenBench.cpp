// Opening large logs in the logged data utility: a P&V log of about 20 MB and one of about
// 200 MB (by default), each opened in the window (offscreen: reading, conversion, the text of
// the "Logged Data" tab, the graph and its list) in a process of its own, so that each open's
// peak memory is its own. Printed per log: the lines, the time of the open, the peak memory
// it added (the process's high-water mark above what it held before the open), each per
// record line, and the longest time the window's events waited (the progress window repaints
// and timers run only when they are let through). Then the ratio of the larger log's figures
// per line to the smaller one's: opening is linear in the file's size when both stay within
// 1.5; a ratio above that, an open that did not load every line, an open that showed an error
// or message box (the box is named), a child that ended without its figures, or one still
// opening after 30 s and 1 s per MB of its log (many times what an open takes) prints FAILED
// and the benchmark exits non-zero; the first failed open ends the run.
//
//   krv_bench_log_open [--sizes 20,200] [--keep DIR] [--child PROGRAM]
//   krv_bench_log_open --open FILE        (the child: one open, one line of figures)
//     --keep: a log already in DIR at about its size is opened as it is
//     --child: run this program as the child in place of the bench itself
#include "bench/BenchFailures.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/logfile/LoggedRecord.h"
#include "common/platform/AppIdentity.h"
#include "common/services/ErrorHandler.h"
#include "logdata/frmLog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {

constexpr double kLinearWithin = 1.5;
// How long a child may take to open a log: a start, then a time per MB of the file.
constexpr qint64 kChildStartMs = 30000;
constexpr qint64 kChildMsPerMb = 1000;
constexpr int kEventProbeMs = 10;

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM").
qint64 statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A P&V log as a download of a unit's whole memory leaves it: per code in time order, the
// peaks and valleys of every source, winding currents, expended life and one line in 200 a
// power failure, until the file holds about the given bytes. Returns the record lines written.
qint64 writeLog(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    std::vector<int> codes;
    for (int c = 0; c <= 12; ++c)
        codes.push_back(c);
    for (int c = 128; c <= 139; ++c)
        codes.push_back(c);
    codes.push_back(reccode::kPowerFailure);
    codes.insert(codes.end(), {471, 472, 473});
    constexpr qint64 kLineBytes = 29;   // "000,2011,07,01,00,00,00,512" and CR LF
    const qint64 lines = bytes / kLineBytes;
    const qint64 failures = std::max<qint64>(lines / 200, 2);
    const qint64 perCode = (lines - failures) / qint64(codes.size() - 1);
    QByteArray head = "DATE: 04/25/2013   TIME: 09:12:45\r\nRECORDS: " + QByteArray::number(perCode * qint64(codes.size() - 1) + failures)
                      + "\r\nTYPE: P&V\r\nTITLE 01: Top Oil Temp\r\nTITLE 02: Off\r\nTITLE 03: Off\r\n";
    file.write(head);
    QRandomGenerator random(20130424);
    const qint64 start = *secondsFromFields(2011, 7, 1, 0, 0, 0);
    QByteArray chunk;
    qint64 written = 0;
    for (int code : codes) {
        const bool power = code == reccode::kPowerFailure;
        const qint64 count = power ? failures : perCode;
        const qint64 step = power ? perCode * 7200 / count : 7200;
        qint64 t = start + random.bounded(0, 3600);
        const int source = mappedSource(code, true);
        for (qint64 i = 0; i < count; ++i) {
            QString value;
            if (power)
                value = i % 2 ? QStringLiteral("1") : QStringLiteral("0");
            else if (source >= 5 && source <= 8)
                value = QString::number(random.bounded(0, 2000));
            else if (source >= 23 && source <= 25)
                value = QString::number(1000 + i / 24);
            else
                value = QString::number(random.bounded(150, 950));
            chunk += loggedRecordLine(code, t, value).toLatin1() + "\r\n";
            t += step + random.bounded(0, 600);
            ++written;
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
    }
    file.write(chunk);
    return file.error() == QFile::NoError ? written : -1;
}

// The child: opens the file in the window and prints
// "lines <n> ms <open> before <kB> peak <kB> pause <ms> boxes <n>"; every box it showed (error
// boxes and message boxes) goes to its standard error, and any makes the open a failure.
int openOne(const QString& path)
{
    answerBoxesToStop();
    int errorBoxes = 0;
    setErrorBoxPresenter([&errorBoxes](const QString& title, const QString& text) {
        ++errorBoxes;
        std::fprintf(stderr, "[error box] %s: %s\n", qPrintable(title), qPrintable(text));
    });
    overrideProgramName(QStringLiteral("KRVLOG0202"));
    overrideProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../suite/Applications"));
    LogOptions options;
    options.fileDialog = [&](const QString&, bool, const FileFilter&) { return path; };
    frmLog w(options);
    if (!w.Form_Load(QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,,0,")))
        return 1;
    w.show();
    QCoreApplication::processEvents();

    // How long the window's events wait at most while the file opens.
    QElapsedTimer sinceProbe;
    qint64 longestPause = 0;
    bool opening = false;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (opening)
            longestPause = std::max(longestPause, sinceProbe.elapsed());
        sinceProbe.restart();
    });
    probe.start(kEventProbeMs);

    const qint64 before = statusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    sinceProbe.start();
    opening = true;
    const bool loaded = w.fileOpen();
    opening = false;
    longestPause = std::max(longestPause, sinceProbe.elapsed());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const qint64 peak = statusKb("VmHWM");
    for (const MsgBoxRecord& r : MsgBoxScript::records())
        std::fprintf(stderr, "[box] %s: %s\n", qPrintable(r.title), qPrintable(r.message));
    const int boxes = errorBoxes + int(MsgBoxScript::records().size());
    std::printf("lines %d ms %.1f before %lld peak %lld pause %lld boxes %d\n",
                loaded ? w.data().rawList.ListCount() : -1, ms, before, peak, longestPause, boxes);
    std::fflush(stdout);
    w.data().unsavedData = false;
    return loaded && boxes == 0 ? 0 : 1;
}

struct OpenFigures
{
    qint64 fileBytes = 0;
    qint64 lines = 0;        // written
    int loaded = -1;         // in the window's record list
    double ms = 0;
    qint64 addedKb = 0;
    qint64 pauseMs = 0;
    int boxes = 0;
    QString failure;         // why the open is no result; empty when it is one
    double usPerLine() const { return lines > 0 ? ms * 1000.0 / double(lines) : 0; }
    double bytesPerLine() const { return lines > 0 ? double(addedKb) * 1024.0 / double(lines) : 0; }
};

// Runs the child on the file; false, with figures.failure set, when it gave no result.
bool runChild(const QString& child, const QString& path, OpenFigures& figures)
{
    const qint64 limitMs = kChildStartMs + kChildMsPerMb * figures.fileBytes / (1000 * 1000);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(child, {QStringLiteral("--open"), path});
    if (!process.waitForStarted(30000)) {
        figures.failure = QStringLiteral("the child did not start: %1").arg(process.errorString());
        return false;
    }
    if (!process.waitForFinished(int(limitMs))) {
        process.kill();
        process.waitForFinished(10000);
        figures.failure = QStringLiteral("the open took longer than %1 s").arg(limitMs / 1000);
        return false;
    }
    const QList<QByteArray> f = process.readAllStandardOutput().trimmed().split(' ');
    const QString ended = process.exitStatus() == QProcess::CrashExit
        ? QStringLiteral("crashed")
        : QStringLiteral("exit code %1").arg(process.exitCode());
    if (f.size() < 12 || f.at(0) != "lines" || f.at(10) != "boxes") {
        figures.failure = QStringLiteral("the child ended without its figures (%1)").arg(ended);
        return false;
    }
    figures.loaded = f.at(1).toInt();
    figures.ms = f.at(3).toDouble();
    figures.addedKb = f.at(7).toLongLong() - f.at(5).toLongLong();
    figures.pauseMs = f.at(9).toLongLong();
    figures.boxes = f.at(11).toInt();
    if (figures.boxes > 0)
        figures.failure = QStringLiteral("the open showed %1 boxes (above)").arg(figures.boxes);
    else if (figures.loaded != figures.lines)
        figures.failure = QStringLiteral("not every line loaded");
    else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        figures.failure = QStringLiteral("the child failed (%1)").arg(ended);
    return figures.failure.isEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    if (qEnvironmentVariableIsEmpty("KRV_FOLDER_ROOT"))
        qputenv("KRV_FOLDER_ROOT", root.path().toLocal8Bit());
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Opening large logs in the logged data utility, measured."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("sizes"), QStringLiteral("The logs' sizes in MB, smaller first."),
                      QStringLiteral("mb,mb"), QStringLiteral("20,200")});
    parser.addOption({QStringLiteral("keep"), QStringLiteral("Write the logs to this folder and keep them."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("open"), QStringLiteral("Open this log and print its figures (the child)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("child"), QStringLiteral("The program that opens each log (default: this one)."),
                      QStringLiteral("program"), QCoreApplication::applicationFilePath()});
    parser.process(app);
    if (parser.isSet(QStringLiteral("open")))
        return openOne(parser.value(QStringLiteral("open")));

    QList<qint64> sizes;
    for (const QString& s : parser.value(QStringLiteral("sizes")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes << std::max<qint64>(1, s.toLongLong());
    if (sizes.size() != 2) {
        std::fprintf(stderr, "--sizes takes two sizes, the smaller first\n");
        return 2;
    }
    QTemporaryDir scratch;
    const QString folder = parser.isSet(QStringLiteral("keep")) ? parser.value(QStringLiteral("keep")) : scratch.path();

    std::printf("Opening P&V logs in KRVLOG0202 (offscreen), each in a process of its own.\n");
    std::printf("%8s %10s %10s %9s %10s %11s %12s %10s\n", "size MB", "lines", "loaded", "open s", "us/line",
                "peak MB", "bytes/line", "pause ms");
    std::vector<OpenFigures> all;
    for (qint64 mb : sizes) {
        const QString path = QStringLiteral("%1/open-%2MB.log").arg(folder).arg(mb);
        OpenFigures figures;
        if (!QFileInfo::exists(path) || QFileInfo(path).size() < mb * 1000 * 1000 * 9 / 10) {
            figures.lines = writeLog(path, mb * 1000 * 1000);
        } else {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            qint64 n = 0;
            while (!f.atEnd())
                n += f.readLine().isEmpty() ? 0 : 1;
            figures.lines = n - 6;
        }
        figures.fileBytes = QFileInfo(path).size();
        if (figures.lines <= 0)
            figures.failure = QStringLiteral("the log could not be written");
        const bool whole = figures.lines > 0 && runChild(parser.value(QStringLiteral("child")), path, figures);
        std::printf("%8.1f %10lld %10d %9.2f %10.2f %11.1f %12.0f %10lld%s\n", double(figures.fileBytes) / 1e6,
                    figures.lines, figures.loaded, figures.ms / 1000, figures.usPerLine(), double(figures.addedKb) / 1024,
                    figures.bytesPerLine(), figures.pauseMs,
                    whole ? "" : qPrintable(QStringLiteral("  FAILED (%1)").arg(figures.failure)));
        std::fflush(stdout);
        // Against an open that failed, the next one's figures compare nothing.
        if (!whole)
            return 1;
        all.push_back(figures);
    }
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    const double timeRatio = ratio(all[1].usPerLine(), all[0].usPerLine());
    const double memoryRatio = ratio(all[1].bytesPerLine(), all[0].bytesPerLine());
    const bool linearTime = timeRatio > 0 && timeRatio <= kLinearWithin;
    const bool linearMemory = memoryRatio > 0 && memoryRatio <= kLinearWithin;
    std::printf("per line, %lld MB against %lld MB: time %.2f, peak memory %.2f (linear within %.1f): %s\n", sizes[1],
                sizes[0], timeRatio, memoryRatio, kLinearWithin,
                linearTime && linearMemory ? "ok"
                : linearTime                 ? "FAILED (memory)"
                : linearMemory               ? "FAILED (time)"
                                             : "FAILED");
    return !linearTime || !linearMemory ? 1 : 0;
}
