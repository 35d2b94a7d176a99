// Opening large logs in the logged data utility, and writing them out again: a P&V log of
// about 20 MB and one of about 200 MB (by default), each opened in the window (offscreen:
// reading, conversion, the text of the "Logged Data" tab, the graph and its list) in a process
// of its own, so that each open's peak memory is its own. Printed per log: the lines, the time
// of the open, the peak memory it added (the process's high-water mark above what it held
// before the open), each per record line, and the longest time the window's events waited (the
// progress window repaints and timers run only when they are let through). Then, in the same
// process with the log open, Export Data, Export Log and Save Log File through the window's
// menu flow, each timed with the peak memory it added above what the open log holds (the
// high-water mark reset before each), per line and against the open's figures; each written
// file's rows are counted against what the log holds, and the file is removed. Then the ratio
// of the larger log's figures per line to the smaller one's: opening and each write are linear
// in the file's size when both stay within 1.5 (a write's memory also when it adds at most 32
// bytes a line), and a write stays near the open's memory when it adds at most a quarter of
// what the open added. A ratio beyond, an open or a write that did not do all its work, an open
// or a write that showed an error or message box (the box is named), a child that ended
// without its figures, or one still at work after 30 s and 1 s per MB of its log (many times
// what an open takes) prints FAILED and the benchmark exits non-zero; the first failed open
// ends the run.
//
//   krv_bench_log_open [--sizes 20,200] [--keep DIR] [--child PROGRAM]
//   krv_bench_log_open --open FILE        (the child: one open and the writes, one line of figures)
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
#include <QDir>
#include <QTimer>
#include <array>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

constexpr double kLinearWithin = 1.5;
// How long a child may take to open a log and write it out: a start, then a time per MB of the
// file (about three times what the open and the writes take).
constexpr qint64 kChildStartMs = 30000;
constexpr qint64 kChildMsPerMb = 1000;
constexpr int kEventProbeMs = 10;
// A write that adds this little memory a line keeps it in proportion whatever the ratio says.
constexpr double kSmallBytesPerLine = 32;
// A write adds at most this part of what the open added.
constexpr double kNearTheOpen = 0.25;

// The writes of the File menu measured after the open, by their menu entries.
struct WriteEntry
{
    int menu;
    const char* name;
};
constexpr WriteEntry kWrites[] = {{3, "Export Data"}, {2, "Export Log"}, {1, "Save Log File"}};
constexpr int kWriteCount = int(std::size(kWrites));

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

// The high-water mark starts again from what the process holds now (Linux 4.0 and later).
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The lines of a file, and those of them that begin with prefix.
std::pair<qint64, qint64> countLines(const QString& path, const QByteArray& prefix = QByteArray())
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {-1, -1};
    std::vector<char> line(1 << 16);
    qint64 lines = 0;
    qint64 prefixed = 0;
    bool lineStart = true;
    for (;;) {
        const qint64 n = f.readLine(line.data(), qint64(line.size()));
        if (n <= 0)
            break;
        if (lineStart && !prefix.isEmpty() && QByteArrayView(line.data(), n).startsWith(prefix))
            ++prefixed;
        lineStart = line[size_t(n - 1)] == '\n';
        lines += lineStart ? 1 : 0;
    }
    return {lines, prefixed};
}

// The rows each write must hold for the open log: a row per instant of its points (Export
// Data); a row per record line, repeats side by side written once (Export Log, Save Log File).
std::array<qint64, kWriteCount> expectedRows(const LoggedData& data)
{
    qint64 instants = 0;
    QString previous;
    data.pointList.forEachText([&](const QString& text) {
        if (instants == 0 || QStringView(text).left(19) != QStringView(previous).left(19))
            ++instants;
        previous = text;
    });
    qint64 distinct = 0;
    bool first = true;
    data.rawList.forEachText([&](const QString& line) {
        if (first || line != previous)
            ++distinct;
        first = false;
        previous = line;
    });
    return {instants, distinct, distinct};
}

// The rows a write left in its file, beyond its head (the lines a reader takes for records).
qint64 writtenRows(const QString& path, int menu)
{
    const auto [lines, headings] = countLines(path, "Field ID");
    if (lines < 0)
        return -1;
    switch (menu) {
    case 3: return lines - 3;              // header, type, the legends
    case 2: return lines - 2 - headings;   // header, type, a heading per code
    default: return lines - 6;             // header, count, type, three titles
    }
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
// "lines <n> ms <open> before <kB> peak <kB> pause <ms> boxes <n>", then for each write
// "write <ms> <kB added> <rows written> <rows wanted> <boxes>"; every box it showed (error boxes
// and message boxes) goes to its standard error, and any makes the open or the write a failure.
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
    QString chosen = path;
    options.fileDialog = [&](const QString&, bool, const FileFilter&) { return chosen; };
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
    probe.stop();
    const auto boxesSoFar = [&] {
        for (const MsgBoxRecord& r : MsgBoxScript::records())
            std::fprintf(stderr, "[box] %s: %s\n", qPrintable(r.title), qPrintable(r.message));
        const int boxes = errorBoxes + int(MsgBoxScript::records().size());
        errorBoxes = 0;
        MsgBoxScript::clearRecords();
        return boxes;
    };
    const int boxes = boxesSoFar();
    QString line = QString::asprintf("lines %d ms %.1f before %lld peak %lld pause %lld boxes %d",
                                     loaded ? w.data().rawList.ListCount() : -1, ms, before, peak, longestPause, boxes);
    bool written = true;
    if (loaded && boxes == 0) {
        const std::array<qint64, kWriteCount> wanted = expectedRows(w.data());
        for (int k = 0; k < kWriteCount; ++k) {
            chosen = QFileInfo(path).dir().filePath(QStringLiteral("written-%1.out").arg(k));
            QFile::remove(chosen);
            QCoreApplication::processEvents();
            const qint64 held = statusKb("VmRSS");
            const bool reset = resetPeak();
            timer.restart();
            const bool saved = w.fileSave(kWrites[k].menu);
            const double writeMs = double(timer.nsecsElapsed()) / 1e6;
            const qint64 added = (reset ? statusKb("VmHWM") : statusKb("VmRSS")) - held;
            const int writeBoxes = boxesSoFar();
            const qint64 rows = saved ? writtenRows(chosen, kWrites[k].menu) : -1;
            QFile::remove(chosen);
            w.progress().requestClose();
            line += QString::asprintf(" write %.1f %lld %lld %lld %d", writeMs, added, rows, wanted[size_t(k)], writeBoxes);
            written = written && saved && writeBoxes == 0 && rows == wanted[size_t(k)];
        }
    }
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
    w.data().unsavedData = false;
    return loaded && boxes == 0 && written ? 0 : 1;
}

struct WriteFigures
{
    double ms = 0;
    qint64 addedKb = 0;
    qint64 rows = -1;
    qint64 wanted = 0;
    int boxes = 0;
};

struct OpenFigures
{
    qint64 fileBytes = 0;
    qint64 lines = 0;        // written
    int loaded = -1;         // in the window's record list
    double ms = 0;
    qint64 addedKb = 0;
    qint64 pauseMs = 0;
    int boxes = 0;
    std::array<WriteFigures, kWriteCount> writes{};
    QString failure;         // why the open is no result; empty when it is one
    double usPerLine() const { return perLine(ms * 1000.0); }
    double bytesPerLine() const { return perLine(double(addedKb) * 1024.0); }
    double perLine(double figure) const { return lines > 0 ? figure / double(lines) : 0; }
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
        figures.failure = QStringLiteral("the open and its writes took longer than %1 s").arg(limitMs / 1000);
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
    const bool writesGiven = f.size() == 12 + 6 * kWriteCount;
    for (int k = 0; writesGiven && k < kWriteCount; ++k) {
        const qsizetype at = 12 + 6 * k;
        figures.writes[size_t(k)] = {f.at(at + 1).toDouble(), f.at(at + 2).toLongLong(), f.at(at + 3).toLongLong(),
                                     f.at(at + 4).toLongLong(), f.at(at + 5).toInt()};
    }
    QString writeFailure;
    for (int k = 0; writesGiven && k < kWriteCount && writeFailure.isEmpty(); ++k) {
        const WriteFigures& w = figures.writes[size_t(k)];
        if (w.boxes > 0)
            writeFailure = QStringLiteral("%1 showed %2 boxes (above)").arg(QLatin1String(kWrites[k].name)).arg(w.boxes);
        else if (w.rows != w.wanted)
            writeFailure = QStringLiteral("%1 wrote %2 of %3 rows").arg(QLatin1String(kWrites[k].name)).arg(w.rows).arg(w.wanted);
    }
    if (figures.boxes > 0)
        figures.failure = QStringLiteral("the open showed %1 boxes (above)").arg(figures.boxes);
    else if (figures.loaded != figures.lines)
        figures.failure = QStringLiteral("not every line loaded");
    else if (!writesGiven)
        figures.failure = QStringLiteral("the child ended without the figures of its writes (%1)").arg(ended);
    else if (!writeFailure.isEmpty())
        figures.failure = writeFailure;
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

    std::printf("Opening P&V logs in KRVLOG0202 (offscreen), each in a process of its own, and writing them out.\n");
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
    const auto verdict = [&](bool linearTime, bool linearMemory) {
        return linearTime && linearMemory ? "ok"
               : linearTime                 ? "FAILED (memory)"
               : linearMemory               ? "FAILED (time)"
                                            : "FAILED";
    };
    const double timeRatio = ratio(all[1].usPerLine(), all[0].usPerLine());
    const double memoryRatio = ratio(all[1].bytesPerLine(), all[0].bytesPerLine());
    const bool linearTime = timeRatio > 0 && timeRatio <= kLinearWithin;
    const bool linearMemory = memoryRatio > 0 && memoryRatio <= kLinearWithin;
    std::printf("per line, %lld MB against %lld MB: time %.2f, peak memory %.2f (linear within %.1f): %s\n", sizes[1],
                sizes[0], timeRatio, memoryRatio, kLinearWithin, verdict(linearTime, linearMemory));
    bool writesOk = true;

    std::printf("\nWrites of the open log (same process), against the open: its time, and the peak memory it added "
                "above what the open log holds.\n");
    std::printf("%8s %-14s %9s %10s %10s %12s %9s %10s\n", "size MB", "write", "s", "us/line", "peak MB", "bytes/line",
                "x open s", "x open MB");
    for (const OpenFigures& figures : all) {
        for (int k = 0; k < kWriteCount; ++k) {
            const WriteFigures& w = figures.writes[size_t(k)];
            const double share = ratio(double(w.addedKb), double(figures.addedKb));
            const bool near = share <= kNearTheOpen;
            writesOk = writesOk && near;
            std::printf("%8.1f %-14s %9.2f %10.2f %10.1f %12.0f %9.2f %10.2f%s\n", double(figures.fileBytes) / 1e6,
                        kWrites[k].name, w.ms / 1000, figures.perLine(w.ms * 1000.0), double(w.addedKb) / 1024,
                        figures.perLine(double(w.addedKb) * 1024.0), ratio(w.ms, figures.ms), share,
                        near ? "" : qPrintable(QStringLiteral("  FAILED (above %1 of the open's memory)").arg(kNearTheOpen)));
        }
    }
    for (int k = 0; k < kWriteCount; ++k) {
        const WriteFigures& small = all[0].writes[size_t(k)];
        const WriteFigures& large = all[1].writes[size_t(k)];
        const double writeTime = ratio(all[1].perLine(large.ms), all[0].perLine(small.ms));
        const double largeBytes = all[1].perLine(double(large.addedKb) * 1024.0);
        const double writeMemory = ratio(largeBytes, all[0].perLine(double(small.addedKb) * 1024.0));
        const bool time = writeTime > 0 && writeTime <= kLinearWithin;
        const bool memory = largeBytes <= kSmallBytesPerLine || (writeMemory > 0 && writeMemory <= kLinearWithin);
        writesOk = writesOk && time && memory;
        std::printf("%s per line, %lld MB against %lld MB: time %.2f, peak memory %.2f (linear within %.1f, or at most "
                    "%.0f bytes a line): %s\n",
                    kWrites[k].name, sizes[1], sizes[0], writeTime, writeMemory, kLinearWithin, kSmallBytesPerLine,
                    verdict(time, memory));
    }
    return !linearTime || !linearMemory || !writesOk ? 1 : 0;
}
