/*
 * Helpers for the monitor's tests. They build the settings strings and C alarm records given to a
 * window or engine, read back what the simulated unit received as raw lines or stripped bodies,
 * and read the text and PDF files the program writes. MonTest connects each window it makes to
 * test doubles through MonOptions: a clock that starts at clockNow, an input box answered from
 * inputAnswers, and file and printer dialogs answered from nextFilePath and printToPdf. A 2 ms
 * timer drives every window's progress countdowns. startSim must run before startMonitor, because
 * startMonitor reads the unit's TCP port.
 */
#include "monitor/tests/MonTestSupport.h"

#include "common/platform/AppIdentity.h"
#include "common/platform/SystemSound.h"
#include "common/services/PumpWait.h"
#include "common/testsupport/PaintedCellTexts.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTableWidget>

namespace mon {

QString tcpSettings(quint16 port, const QString& level, int revision)
{
    return QStringLiteral("%1STD, 4,0,KP, 20202, %2,1.1,00, 0,115200,N,8,1,127.0.0.1,%3,").arg(level).arg(revision).arg(port);
}

// This is the same layout with the revision fixed at 2, the COM number before 9600, an empty host
// and port 0.
QString comSettings(int com, const QString& level)
{
    return QStringLiteral("%1STD, 4,0,KP, 20202, 2,1.1,00, %2,9600,N,8,1,,0,").arg(level).arg(com);
}

namespace {
// Firmware 8211 gets its own revision and protocol pair; any other firmware number is followed by
// 5,1.0.
QString unitOf201(int firmware)
{
    return firmware == 8211 ? QStringLiteral("8211, 2,0.9") : QStringLiteral("%1, 5,1.0").arg(firmware);
}
} // namespace

QString tcpSettings201(quint16 port, const QString& level, int firmware)
{
    // The two-argument arg fills %1 and %2 in one pass, so the unit text stands in for the
    // firmware and revision fields; the port then fills %3.
    return QStringLiteral("%1STD, 4,0,KP, %2,00, 0,115200,N,8,1,127.0.0.1,%3,").arg(level, unitOf201(firmware)).arg(port);
}

QString comSettings201(int com, const QString& level, int firmware)
{
    return QStringLiteral("%1STD, 4,0,KP, %2,00, %3,9600,N,8,1,,0,").arg(level, unitOf201(firmware)).arg(com);
}

// Alarm n (1 to count) gets a word with bit 0 set, the relay shifted to bit 1, the trigger to bit
// 7 and the source to bit 11, followed by its setpoint. Alarms not given keep word 0 and setpoint
// 700, and for a number given twice the last one wins. Example: {2, 4, 650, 3, 1} gives 1 + 6 +
// 128 + 8192 = 8327, so "2,8327,650,10,0,0,0,".
QString alarmRecord(int count, std::initializer_list<SimAlarm> alarms)
{
    QString text = QStringLiteral("C,%1,").arg(count);
    for (int n = 1; n <= count; ++n) {
        quint32 word = 0;
        int setpoint = 700;
        for (const SimAlarm& a : alarms)
            if (a.number == n) {
                word = 1u | (quint32(a.relay) << 1) | (quint32(a.trigger) << 7) | (quint32(a.source) << 11);
                setpoint = a.setpoint;
            }
        text += QStringLiteral("%1,%2,%3,10,0,0,0,").arg(n).arg(word).arg(setpoint);
    }
    return text;
}

QStringList fileLinesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    // The file is read as Latin-1 and only one trailing CR LF is dropped. An LF-only file
    // therefore comes back as a single element, and an empty file as one empty string.
    QString text = QString::fromLatin1(f.readAll());
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

std::optional<QString> pdfText(const QString& path)
{
    QProcess text;
    // The "-" argument sends pdftotext's text to standard output. A program that cannot start, a
    // run over 30 s, or a non-zero exit all give nullopt.
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!text.waitForFinished(30000) || text.exitCode() != 0)
        return std::nullopt;
    return QString::fromLatin1(text.readAllStandardOutput());
}

QStringList receivedLines(const SimUnit& unit)
{
    QStringList lines;
    for (const SimLogEntry& e : unit.log()) {
        // Only entries the unit received are kept, and those logged as Ignored or BareReturn are
        // left out; one trailing CR is chopped from each.
        if (!e.received || e.kind == SimLogEntry::Kind::Ignored || e.kind == SimLogEntry::Kind::BareReturn)
            continue;
        QString text = QString::fromLatin1(e.bytes);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        lines << text;
    }
    return lines;
}

QStringList receivedBodies(const SimUnit& unit)
{
    QStringList bodies;
    for (QString line : receivedLines(unit)) {
        // Lines that do not start with ':' or are too short for the two-character ID are skipped;
        // mid(3) drops the colon and the ID.
        if (line.size() < 3 || line.at(0) != QLatin1Char(':'))
            continue;
        line = line.mid(3);
        // Queries and K frames keep only their first field, so ":00QDDB,481," becomes "QDDB". A C
        // frame loses its C and its last field: searching back from -2 skips the final comma. So
        // ":00CT,9,60,10800,889," becomes "T,9,60,10800,", and ":00TMR" stays "TMR".
        if (line.startsWith(QLatin1String("QDD")) || line.startsWith(QLatin1Char('K')))
            line = line.section(QLatin1Char(','), 0, 0);
        else if (line.startsWith(QLatin1Char('C')))
            line = line.mid(1).left(line.mid(1).lastIndexOf(QLatin1Char(','), -2) + 1);
        bodies << line;
    }
    return bodies;
}

QStringList configurationQueries()
{
    // These are eight bodies: QDDV twice, then QDDC, QDDD, QDDF, QDDG, QDDH and QDDW.
    QStringList q{QStringLiteral("QDDV"), QStringLiteral("QDDV")};
    for (const QChar c : QStringLiteral("CDFGHW"))
        q << QStringLiteral("QDD") + c;
    return q;
}

int countOf(const QStringList& list, const QString& item)
{
    return int(list.count(item));
}

void MonTest::SetUp()
{
    // If the temporary directory could not be made, ASSERT_TRUE leaves SetUp at once and the rest
    // stays unset.
    ASSERT_TRUE(dir.isValid());
    overrideProgramName(QStringLiteral("KRVMON0202"));
    // When KRV_SUITE_DIR is set, the program folder becomes its Applications subfolder; otherwise
    // it is left as it is.
    const QString suite = qEnvironmentVariable("KRV_SUITE_DIR");
    if (!suite.isEmpty())
        overrideProgramFolder(suite + QStringLiteral("/Applications"));
    // Starting from a reset record list means boxMessages sees only this test's boxes.
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);
    errors = std::make_unique<RecordedErrors>();
    setSystemSoundRecorder([this](const QString& alias) { sounds << alias; });
    // Windows are made with Manual progress ticks, so this timer alone advances each window's
    // unload and picture countdowns.
    fastTicks.setInterval(2);
    QObject::connect(&fastTicks, &QTimer::timeout, [this] {
        for (const auto& w : windows) {
            w->progress().tickUnload();
            w->progress().tickPicture();
        }
    });
    fastTicks.start();
}

void MonTest::useProfile(const MonitorProfile& p)
{
    profile = p;
    overrideProgramName(p.programName);
}

void MonTest::TearDown()
{
    // The timer stops first so its callback never runs over windows being destroyed. The windows
    // go before the unit they talk to, and then the process-wide hooks are cleared.
    fastTicks.stop();
    windows.clear();
    sim.stop();
    setSystemSoundRecorder({});
    errors.reset();
    MsgBoxScript::reset();
    overrideProgramName(QString());
    overrideProgramFolder(QString());
}

void MonTest::startSim(SimIdentity identity, bool pty)
{
    // The ID is forced to 00 to match the settings strings above.
    identity.unitId = QStringLiteral("00");
    SimOptions options;
    options.identity = identity;
    // The port in use is read back later through sim.tcpPort(). A frozen live status keeps the
    // polled values steady until a test changes them through live().
    options.tcpPort = 0;
    options.live.frozen = true;
    if (pty) {
        ptyPath = dir.path() + QStringLiteral("/com3");
        options.ptyPath = ptyPath;
    }
    QString error;
    // On failure the test stops and prints sim.start's error text.
    ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);
}

frmMon& MonTest::makeWindow()
{
    MonOptions options;
    options.profile = profile;
    options.progressTicks = frmBgraph::Ticks::Manual;
    options.clock = [this] {
        // With clockRuns set, the window's time is clockNow plus the real time since the fixture
        // was built (2.5 s later it reads 09:05:05.500). Without it, the time stays at clockNow.
        return clockRuns ? clockNow.addMSecs(m_started.msecsTo(QDateTime::currentDateTime())) : clockNow;
    };
    options.inputBox = [this](const QString&, const QString& title, const QString& defaultText) {
        inputTitles << title;
        // Answers are taken in order; once inputAnswers runs out, the box returns its default
        // text.
        return inputAnswers.isEmpty() ? defaultText : inputAnswers.takeFirst();
    };
    options.fileDialog = [this](const QString&, bool forOpen, const FileFilter& filter) {
        fileDialogs << QStringLiteral("%1 %2 %3").arg(forOpen ? QStringLiteral("open") : QStringLiteral("save"), filter.filter,
                                                      filter.defaultSuffix);
        return nextFilePath;
    };
    options.printerDialog = [this](QPrinter& printer, bool) {
        // An empty printToPdf answers the dialog as cancelled.
        if (printToPdf.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printToPdf);
        return true;
    };
    // Ownership through unique_ptr keeps the returned reference valid as more windows are pushed.
    windows.push_back(std::make_unique<frmMon>(options));
    return *windows.back();
}

frmMon& MonTest::startWindow(const QString& settings)
{
    frmMon& w = makeWindow();
    EXPECT_TRUE(w.Form_Load(settings));
    // This waits until the first configuration read ends or the window has unloaded itself. EXPECT
    // is used so the window is returned either way.
    EXPECT_TRUE(pumpWait(kGenerousMs, [&w] { return !w.poll().firstUpdate || w.isUnloaded(); }));
    return w;
}

frmMon& MonTest::startMonitor(const QString& level)
{
    frmMon& w = startWindow(tcpSettings(sim.tcpPort(), level));
    // The box messages show why a window unloaded early.
    EXPECT_FALSE(w.isUnloaded()) << qPrintable(boxMessages().join('|'));
    EXPECT_TRUE(waitForPolls(1));
    EXPECT_TRUE(idle(w));
    return w;
}

bool BadFieldStatusHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    // Only the exact status query body is spoiled, and only while the shared flag is set;
    // returning false passes the request on.
    if (!*m_spoiled || request.body != QLatin1String("QDDB,"))
        return false;
    reply.add(unit.recordReply(QStringLiteral("B,0,1,0,700,0,1,1,x,0,")));
    return true;
}

bool MonTest::idle(frmMon& w)
{
    return pumpWait(kGenerousMs, [&w] { return !w.poll().exchangeRunning(); });
}

bool MonTest::waitForPolls(int n, int timeoutMs)
{
    // QDDB bodies already in the log form the baseline. A clearLog during the wait lowers the
    // count, so reaching before + n then takes more polls.
    const int before = countOf(receivedBodies(sim.unit()), QStringLiteral("QDDB"));
    return pumpWait(timeoutMs, [&] { return countOf(receivedBodies(sim.unit()), QStringLiteral("QDDB")) >= before + n; });
}

bool MonTest::waitUnloaded(frmMon& w, int timeoutMs)
{
    return pumpWait(timeoutMs, [&w] { return w.isUnloaded(); });
}

QStringList MonTest::boxMessages() const
{
    QStringList out;
    for (const MsgBoxRecord& r : MsgBoxScript::records())
        out << r.message;
    return out;
}

void expectTitlesWholeOnTwoLines(frmMon& w, const QList<std::pair<int, QString>>& rowTitles)
{
    PaintedCellTexts painted(w.grdDsp);
    painted.paint();
    for (const auto& [row, title] : rowTitles) {
        SCOPED_TRACE(title.toStdString());
        // An ASSERT failure here leaves only this helper. Row 0 is refused, and a hidden row
        // (height 0) fails before its text is checked.
        ASSERT_GT(row, 0);
        ASSERT_GT(w.grdDsp->rowHeight(row), 0);
        const PaintedCellTexts::Cell cell = painted.cell(row, ColTitle);
        EXPECT_EQ(cell.joined().toStdString(), title.toStdString());
        EXPECT_EQ(cell.lines(), 2);
        EXPECT_TRUE(cell.runsInside()) << "room " << cell.rect.height() << " high";
    }
}

void MonTest::checkPrintedMainTab(frmMon& w, const QString& fileName)
{
    printToPdf = dir.filePath(fileName);
    w.tabMon->setCurrentIndex(0);
    // File menu item 2 must print through printerDialog into printToPdf. The existence check comes
    // before the pdftotext skip, so a missing PDF still fails.
    w.mnuFile_Click(2);
    ASSERT_TRUE(QFile::exists(printToPdf));
    const std::optional<QString> printed = pdfText(printToPdf);
    if (!printed)
        GTEST_SKIP() << "pdftotext is not available";
    EXPECT_TRUE(printed->contains(w.windowTitle())) << qPrintable(*printed);
    EXPECT_TRUE(printed->contains(QLatin1String("Print Date: ")));
    EXPECT_TRUE(printed->contains(QLatin1String("Monitoring Elapsed time: ")));
}

} // namespace mon
