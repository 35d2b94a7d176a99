// How fast the logged data utility handles a large log, against the rate at which a unit can
// deliver record lines: a 34-character line at 115200 baud and 10 bits a character is about
// 339 lines a second. The suite aims at 100 times that rate or more for every stage.
//
// It writes a P&V log of 100,000 record lines (peaks and valleys of every source, winding
// currents, expended life and power failures, as a download leaves them), then times:
// opening it (reading and checking every line into the record list), the conversion into
// series and points, saving it, both CSV exports, and opening it in the window (offscreen:
// conversion, text and graph together). Then the download: the check of 100,000 received record
// lines with good checksums (checksums and dates) into the record list, and the whole download of
// that history from the simulated unit over TCP loopback with no pacing, from the button to the
// idle window (configuration read, stream, check, conversion and display).
//
// Each stage is checked for what it delivered as well: the lines read, the points of records,
// the lines saved, the rows exported, the lines accepted or downloaded. A stage that came
// short, or ran below the aim, prints FAILED, and the benchmark then exits non-zero. The
// downloads run first, after one clean download untimed (nothing planted in the unit), and the
// first that comes short, or that asks the unit other than the clean one did (a request asked
// again, a connection opened anew: it recovered), ends the benchmark at once.
//
// With --edition 201 the same stages run as KRVLOG0201 does them: the older edition's source
// names and record codes, and the download from a unit of firmware 20201 at protocol 1.0.
//
//   krv_bench_logdata [--lines N] [--runs N] [--edition 202|201]
//                     [--unit-fault "<target> <kind> [times|always] [ms]"]
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/logfile/LogExports.h"
#include "common/logfile/LoggedDataFile.h"
#include "common/logfile/RecordConversion.h"
#include "common/platform/AppIdentity.h"
#include "common/record/NameLists.h"
#include "common/services/ErrorHandler.h"
#include "common/services/PumpWait.h"
#include "logdata/PvDownload.h"
#include "logdata/frmLog.h"
#include "unitsim/SimUnitThread.h"

#include "bench/BenchFailures.h"
#include "bench/BenchStats.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kLineRate = 115200.0 / 10.0 / 34.0;   // lines a second the link can carry
constexpr double kAim = 100.0;

// The record lines of a unit's memory, sorted as a download sorts them: per code in time order.
QStringList makeRecords(int count)
{
    QRandomGenerator random(20130424);
    std::vector<int> codes;
    for (int c = 0; c <= 12; ++c)
        codes.push_back(c);
    for (int c = 128; c <= 139; ++c)
        codes.push_back(c);
    codes.insert(codes.end(), {471, 472, 473});
    const int failures = std::max(count / 200, 2);   // one line in 200 is a power failure
    const int perCode = (count - failures) / int(codes.size());
    const qint64 start = *secondsFromFields(2011, 7, 1, 0, 0, 0);
    QStringList lines;
    lines.reserve(count);
    const auto valueFor = [&](int code, int i) {
        const int source = mappedSource(code, true);
        if (source >= 5 && source <= 8)
            return QString::number(random.bounded(0, 2000));
        if (source >= 23 && source <= 25)
            return QString::number(1000 + i / 24);
        return QString::number(random.bounded(150, 950));
    };
    for (int code : codes) {
        qint64 t = start + random.bounded(0, 3600);
        for (int i = 0; i < perCode; ++i) {
            lines << loggedRecordLine(code, t, valueFor(code, i));
            t += 7200 + random.bounded(0, 600);
        }
    }
    qint64 t = start + 1800;
    const int rest = count - int(lines.size());
    for (int i = 0; i < rest; ++i) {
        lines << loggedRecordLine(reccode::kPowerFailure, t, i % 2 ? QStringLiteral("1") : QStringLiteral("0"));
        t += (qint64(perCode) * 7200 / std::max(rest, 1)) + random.bounded(0, 600);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The record lines as the unit sends them, each followed by its checksum, as the download's
// received text holds them (CR LF after each).
QString receivedText(const QStringList& records)
{
    QString text;
    text.reserve(records.size() * 40);
    for (const QString& record : records) {
        const QString head = record + QLatin1Char(',');
        int sum = 0;
        for (const QChar c : head)
            sum += c.unicode();
        text += head + QString::number(sum) + QStringLiteral(",\r\n");
    }
    return text;
}

struct Stage
{
    const char* name;
    std::vector<double> seconds;
    // What each run delivered (the lines read, converted, written or received) and what it
    // should have: a run that came short failed, however fast it was.
    std::vector<int> delivered;
    int expected = 0;

    void note(int got, int wanted)
    {
        delivered.push_back(got);
        expected = wanted;
    }
    int shortRuns() const
    {
        return int(std::count_if(delivered.begin(), delivered.end(), [this](int got) { return got != expected; }));
    }
};

// One line per stage; false when it failed (a run came short, or it ran below the aim).
bool report(const Stage& stage, int lines)
{
    const double s = median(stage.seconds);
    if (stage.shortRuns() > 0) {
        const int worst = *std::min_element(stage.delivered.begin(), stage.delivered.end());
        std::printf("%-34s %9.3f s  FAILED: %d of %d delivered (%d of %zu runs short)\n", stage.name, s, worst,
                    stage.expected, stage.shortRuns(), stage.delivered.size());
        return false;
    }
    const double rate = s > 0 ? lines / s : 0;
    const double ratio = rate / kLineRate;
    const bool fast = ratio >= kAim;
    std::printf("%-34s %9.3f s %12.0f lines/s %9.1f x link rate  %s\n", stage.name, s, rate, ratio,
                fast ? "ok" : "FAILED (below the aim)");
    return fast;
}

// The lines of a file written by a stage after its first headLines lines, less those that
// begin with skip (the exports' column heads).
int bodyLinesIn(const QString& path, int headLines, const QByteArray& skip = QByteArray())
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int lines = 0;
    for (int n = 0; !file.atEnd(); ++n) {
        const QByteArray line = file.readLine();
        lines += n >= headLines && (skip.isEmpty() || !line.startsWith(skip)) ? 1 : 0;
    }
    return lines;
}

// The points of records (not the steps the conversion adds), and the distinct times of all.
std::pair<int, int> recordPointsAndTimes(const clsList& points)
{
    int records = 0;
    int times = 0;
    QString previous;
    for (int i = 0; i < points.ListCount(); ++i) {
        records += points.ItemData(i).toBool() ? 1 : 0;
        const QString time = points.List(i).left(19);
        times += i == 0 || time != previous ? 1 : 0;
        previous = time;
    }
    return {records, times};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv("KRV_FOLDER_ROOT", root.path().toLocal8Bit());
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The logged data utility's work on a large log, timed."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("lines"), QStringLiteral("Record lines in the log."), QStringLiteral("N"),
                      QStringLiteral("100000")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each stage (the median is shown)."),
                      QStringLiteral("N"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("edition"), QStringLiteral("The program's edition, 202 or 201."), QStringLiteral("E"),
                      QStringLiteral("202")});
    addUnitFaultOption(parser);
    parser.process(app);
    QList<SimFault> faults;
    if (!unitFaultsOf(parser, &faults))
        return 2;
    const bool older = parser.value(QStringLiteral("edition")) == QLatin1String("201");
    const LogDataProfile profile = older ? LogDataProfile::edition201() : LogDataProfile::edition202();
    const QString unitSettings = older ? QStringLiteral("USTD, 4,0,KP, 20201, 5,1.0,01, 0,115200,N,8,1,")
                                       : QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,");
    // Nothing waits for a person: boxes answer themselves, errors go to the console.
    MsgBoxScript::setActive(true);
    setErrorBoxPresenter([](const QString& title, const QString& text) {
        std::fprintf(stderr, "[error box] %s: %s\n", qPrintable(title), qPrintable(text));
    });
    overrideProgramName(profile.programName);
    overrideProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../suite/Applications"));
    const int count = std::max(parser.value(QStringLiteral("lines")).toInt(), 10);
    const int runs = std::max(parser.value(QStringLiteral("runs")).toInt(), 1);

    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("bench.log"));
    {
        LoggedData data;
        data.pvMode = true;
        data.headerLine = logHeaderLine(QDateTime(QDate(2013, 4, 25), QTime(9, 12, 45)));
        data.sourceNames = loadSourceNames(profile.edition);
        data.rawList.setSorted(false);
        for (const QString& line : makeRecords(count))
            data.rawList.AddItem(line);
        if (!saveLog(log, data, QDateTime::currentDateTime()))
            return 1;
    }

    std::vector<QColor> palette;
    for (int i = 0; i < 31; ++i)
        palette.push_back(QColor::fromHsv(i * 11, 200, 200));
    const QDateTime now = QDateTime::currentDateTime();
    Stage open{"open (read into the record list)", {}};
    Stage convert{"convertRecs", {}};
    Stage save{"saveLog", {}};
    Stage csvLog{"saveCsvLog (Export Log)", {}};
    Stage csvData{"saveCsv (Export Data)", {}};
    Stage window{"open in the window (offscreen)", {}};
    Stage check{"download: check of received lines", {}};
    Stage download{"download from unitsim over TCP", {}};
    const QStringList records = makeRecords(count);
    const QString received = receivedText(records);
    // One download from a unit of its own, faults planted or not: false, after saying why, when
    // it came short; asked gets what it asked of the unit.
    const auto downloadOnce = [&](const QString& name, bool planted, double* seconds, AskedOfUnit* asked) {
        SimUnitThread sim;
        SimOptions options;
        options.tcpPort = 0;
        if (older) {
            options.identity.firmware = 20201;
            options.identity.revision = 5;
        }
        QString error;
        if (!sim.start(options, &error)) {
            printFailed(QStringLiteral("the simulated unit did not start: %1").arg(error));
            return false;
        }
        if (planted)
            plantUnitFaults(sim.unit(), faults);
        sim.unit().pvHistory()->setRecords(records);
        sim.unit().pvHistory()->setPacing(0, 0);
        LogOptions windowOptions;
        windowOptions.progressTicks = frmBgraph::Ticks::Manual;
        windowOptions.profile = profile;
        frmLog w(windowOptions);
        // The progress window's countdowns pass at once: they are the user's, not the work's.
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&w] { w.progress().tickUnload(); });
        ticks.start(2);
        w.Form_Load(unitSettings + QStringLiteral("127.0.0.1,%1,").arg(sim.tcpPort()));
        QElapsedTimer timer;
        timer.start();
        w.butReceive->click();
        pumpWait(3600 * 1000, [&w] {
            return !w.tmrReceive->isActive() && w.downloadState() == frmLog::Idle && !w.linkBusy()
                && !w.progress().progressShown();
        });
        *seconds = timer.nsecsElapsed() / 1e9;
        *asked = askedOfUnit(sim.unit().log());
        if (planted)
            download.note(w.data().rawList.ListCount(), count);
        w.data().unsavedData = false;
        if (w.data().rawList.ListCount() != count) {
            printFailed(QStringLiteral("%1: %2 of %3 lines arrived in %4 s%5; the window says: %6")
                            .arg(name)
                            .arg(w.data().rawList.ListCount())
                            .arg(count)
                            .arg(*seconds, 0, 'f', 1)
                            .arg(boxesNote())
                            .arg(w.tabText().right(300).simplified()));
            return false;
        }
        return true;
    };
    // A clean download first, untimed and with nothing planted: a timed one that asks the unit
    // other than it did (a request asked again, a connection opened anew) recovered from
    // something, and a recovered download is no measure.
    AskedOfUnit clean;
    double cleanSeconds = 0;
    if (!downloadOnce(QStringLiteral("the clean download (untimed, before the faults)"), false, &cleanSeconds, &clean))
        return 1;
    for (int run = 0; run < runs; ++run) {
        const QString name = QStringLiteral("download %1 of %2").arg(run + 1).arg(runs);
        double seconds = 0;
        AskedOfUnit asked;
        if (!downloadOnce(name, true, &seconds, &asked))
            return 1;
        download.seconds.push_back(seconds);
        if (const QString unlike = unlikeCleanRun(asked, clean); !unlike.isEmpty()) {
            printFailed(QStringLiteral("%1 recovered, and a recovered download is no measure: %2").arg(name, unlike));
            return 1;
        }
    }

    int accepted = 0;
    int ignored = 0;
    int points = 0;
    int series = 0;
    for (int run = 0; run < runs; ++run) {
        LoggedData data;
        data.sourceNames = loadSourceNames(profile.edition);
        data.rawList.setSorted(false);
        CfgRecord record;
        QElapsedTimer timer;
        timer.start();
        const bool loaded = openLoggedDataFile(log, data, record).result == LogOpenResult::Loaded;
        open.seconds.push_back(timer.nsecsElapsed() / 1e9);
        open.note(loaded ? data.rawList.ListCount() : 0, count);

        timer.restart();
        convertRecs(data, palette, QString(), QStringLiteral("End of File."));
        convert.seconds.push_back(timer.nsecsElapsed() / 1e9);
        points = data.pointList.ListCount();
        series = int(data.series.size());
        const auto [recordPoints, times] = recordPointsAndTimes(data.pointList);
        convert.note(recordPoints, count);

        const QString savedLog = dir.filePath(QStringLiteral("saved.log"));
        const QString logCsv = dir.filePath(QStringLiteral("log.csv"));
        const QString dataCsv = dir.filePath(QStringLiteral("data.csv"));
        for (const QString& path : {savedLog, logCsv, dataCsv})
            QFile::remove(path);
        timer.restart();
        saveLog(savedLog, data, now);
        save.seconds.push_back(timer.nsecsElapsed() / 1e9);
        save.note(bodyLinesIn(savedLog, 6), count);
        timer.restart();
        saveCsvLog(logCsv, data, now);
        csvLog.seconds.push_back(timer.nsecsElapsed() / 1e9);
        csvLog.note(bodyLinesIn(logCsv, 2, "Field ID"), count);
        timer.restart();
        saveCsv(dataCsv, data, now);
        csvData.seconds.push_back(timer.nsecsElapsed() / 1e9);
        csvData.note(bodyLinesIn(dataCsv, 3), times);

        LogOptions options;
        options.fileDialog = [&](const QString&, bool, const FileFilter&) { return log; };
        options.profile = profile;
        frmLog w(options);
        w.Form_Load(unitSettings + QStringLiteral(",0,"));
        timer.restart();
        w.fileOpen();
        window.seconds.push_back(timer.nsecsElapsed() / 1e9);
        window.note(w.data().rawList.ListCount(), count);
        w.progress().requestClose();

        clsList raw;
        timer.restart();
        const PvCheckResult checked = checkPvLines(received, false, raw);
        check.seconds.push_back(timer.nsecsElapsed() / 1e9);
        check.note(raw.ListCount(), count);
        accepted = checked.accepted;
        ignored = checked.ignored;
    }

    std::printf("%s.\n", qPrintable(profile.programName));
    std::printf("Log of %d record lines: %d series, %d points after the power-failure steps; median of %d runs.\n",
                count, series, points, runs);
    std::printf("Link rate: %.0f lines/s (34-character lines at 115200 baud); aim: %.0f x.\n", kLineRate, kAim);
    int failed = 0;
    for (const Stage* stage : {&open, &convert, &save, &csvLog, &csvData, &window, &check, &download})
        failed += report(*stage, count) ? 0 : 1;
    std::printf("Download check: %d lines accepted, %d ignored.\n", accepted, ignored);
    if (failed > 0)
        std::printf("FAILED: %d of 8 stages.\n", failed);
    return failed > 0 ? 1 : 0;
}
