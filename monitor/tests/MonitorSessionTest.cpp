// The window's session features end to end: peak/valley resets, the graphs and their Clear
// buttons, Save Logged Data, printing a tab, and demo mode without any unit.
#include "monitor/tests/MonTestSupport.h"

#include "common/graph/HbkGraphic.h"
#include "common/report/ConfigReport.h"
#include "common/services/PumpWait.h"
#include "common/services/TextFiles.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace mon;

namespace {

constexpr int kDeviation = 12;
// Source whose unit reset is a peak reset, sent as "PVA,4,", in the table of cases below.
constexpr int kHottestWinding = 4;

// Settings line for the demo test. It gives no host or port, and its Pyrx flag is what keeps tab 1
// visible there.
const QString kDemoSettings = QStringLiteral("USTD, 4,1,KP, 20202, 2,1.1,00, 0,115200,N,8,1,,0,");

class MonitorSessionTest : public MonTest
{
protected:
    // The PVA reset bodies the simulated unit has received since its log was last cleared, in
    // arrival order. The list is empty when no reset went out.
    QStringList pvaBodies()
    {
        QStringList out;
        for (const QString& b : receivedBodies(sim.unit()))
            if (b.startsWith(QLatin1String("PVA,")))
                out << b;
        return out;
    }
    // Grid text of a source's row at a column. A missing item yields an empty string, so a
    // comparison fails instead of dereferencing null.
    QString cell(frmMon& w, int source, int column)
    {
        const QTableWidgetItem* item = w.grdDsp->item(w.grid().sourceRow(source), column);
        return item ? item->text() : QString();
    }
};

} // namespace

TEST_F(MonitorSessionTest, UnitResetsAskForConfirmationAndSendTheirCode)
{
    startSim();
    // Source 12 must be in the record for the deviation row to exist; the ASSERT_GT below checks
    // that it has a row.
    ASSERT_TRUE(sim.unit().setRecord(simSourceRecord({0, 1, 2, 3, 4, 5, 12})));
    const QDateTime old(QDate(2012, 5, 1), QTime(8, 0, 0));
    // Old extremes in slot 11 are set before the monitor starts, so the reset's effect shows as
    // the slot taking the present value 17.
    live().setPeak(11, {900, old});
    live().setValley(11, {-90, old});
    live().setPresent(kDeviation, 17);
    frmMon& w = startMonitor();
    const int row = w.grid().sourceRow(kDeviation);
    ASSERT_GT(row, 0);

    // Clearing the log makes pvaBodies see only what this reset sends.
    sim.unit().clearLog();
    // Hovering the unit-peak cell is what places the reset button over the grid.
    w.grdDsp_MouseMove(row, ColUnitPeak);
    ASSERT_TRUE(w.butReset->isVisibleTo(w.grdDsp));
    // The first click only arms the button: the text becomes "Confirm" and the button turns red.
    w.butReset->click();
    EXPECT_EQ(w.butReset->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(w.butReset->palette().color(QPalette::Button), QColor(255, 128, 128));
    // A whole poll passes after arming, so an empty list here proves that arming alone sends no
    // PVA.
    ASSERT_TRUE(waitForPolls(1));
    EXPECT_TRUE(pvaBodies().isEmpty()) << "the first click sends nothing";
    // Moving to another column and back disarms the button, so the next reset again needs two
    // clicks.
    w.grdDsp_MouseMove(row, ColPresent);
    w.grdDsp_MouseMove(row, ColUnitPeak);
    EXPECT_EQ(w.butReset->text(), QStringLiteral("Reset")) << "moving off and back";

    w.butReset->click();
    w.butReset->click();
    // Done means a PVA body has arrived and the queue's pending reset code is back to -1, i.e.
    // nothing is waiting.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !pvaBodies().isEmpty() && w.poll().queue.pvResetCode() == -1; }));
    // The cases below fit a code of slot for a peak and 128 + slot for a valley: source 4 peak
    // gives 4, sources 0 and 5 valley give 128 and 133. The deviation's extreme, kept in valley
    // slot 11, goes out as 128 + 11 = 139.
    EXPECT_TRUE(receivedLines(sim.unit()).contains(QStringLiteral(":00CPVA,139,697,")));
    EXPECT_TRUE(w.butReset->isEnabled());
    EXPECT_EQ(live().valley(11).value, 17) << "the deviation's extreme lives in valley slot 11";
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(idle(w));
    // The grid shows the value in tenths, so the restarted slot's 17 reads " 1.7".
    EXPECT_EQ(cell(w, kDeviation, ColUnitPeak), QStringLiteral(" 1.7")) << "the next B shows the restarted slot";

    struct Case
    {
        int source;
        bool peak;
        const char* body;
    };
    // Each case is a source, whether its peak or valley cell is hovered, and the single body
    // expected for that reset.
    const Case cases[] = {{0, false, "PVA,128,"}, {kHottestWinding, true, "PVA,4,"}, {5, false, "PVA,133,"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Waiting for idle keeps a previous reset's exchange out of this case's log.
        ASSERT_TRUE(idle(w));
        sim.unit().clearLog();
        w.grdDsp_MouseMove(w.grid().sourceRow(c.source), c.peak ? ColUnitPeak : ColUnitValley);
        w.butReset->click();
        w.butReset->click();
        ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.poll().queue.pvResetCode() == -1 && !pvaBodies().isEmpty(); }));
        EXPECT_EQ(pvaBodies(), QStringList{QString::fromLatin1(c.body)});
    }

    // A unit that refuses gets three tries, then the queue is clear and the button enabled.
    ASSERT_TRUE(idle(w));
    // From here on, every CPVA the unit receives is answered with an acknowledge error.
    sim.unit().addFault(simFault(QStringLiteral("CPVA"), SimFaultKind::AckErr, -1));
    sim.unit().clearLog();
    w.grdDsp_MouseMove(row, ColUnitPeak);
    w.butReset->click();
    w.butReset->click();
    // While a reset code is pending, the grid's popup logic is given true for that state and must
    // show nothing.
    EXPECT_FALSE(w.grid().popupAt(row, ColUnitPeak, w.context().globalCfg, w.context().sourceNames,
                                  w.poll().queue.pvResetCode() != -1).shown)
        << "no popup while a reset waits";
    // Waiting for the exchange to stop as well ensures no retry is still in flight when the bodies
    // are counted.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.poll().queue.pvResetCode() == -1 && !w.poll().exchangeRunning(); }));
    // One send and two retries, all with the same deviation code.
    EXPECT_EQ(pvaBodies(), QStringList(3, QStringLiteral("PVA,139,")));
    EXPECT_TRUE(w.butReset->isEnabled());
}

// A session reset changes only the monitor's own record: one click, no confirmation, nothing sent
// to the unit.
TEST_F(MonitorSessionTest, SessionResetTakesThePresentValueAtOnce)
{
    startSim();
    live().setPresent(0, 655);
    frmMon& w = startMonitor();
    // Raising the value after start makes 70.2 the session peak that the reset must replace.
    live().setPresent(0, 702);
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(idle(w));
    ASSERT_EQ(cell(w, 0, ColSessionPeak), QStringLiteral(" 70.2"));
    // A lower present value of 60.1 checks that the reset takes the present value itself, not a
    // maximum.
    live().setPresent(0, 601);
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(idle(w));
    sim.unit().clearLog();
    w.grdDsp_MouseMove(w.grid().sourceRow(0), ColSessionPeak);
    w.butReset->click();
    EXPECT_FALSE(w.frPV->isVisible()) << "one click";
    EXPECT_EQ(w.grid().sessionPeak(0).value, 601) << "below the old peak";
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(idle(w));
    // No PVA body shows the session reset never reached the unit.
    EXPECT_TRUE(pvaBodies().isEmpty());
    EXPECT_EQ(cell(w, 0, ColSessionPeak), QStringLiteral(" 60.1"));
}

TEST_F(MonitorSessionTest, GraphsPointsClearingAndSaving)
{
    startSim();
    SimIdentity aux;
    aux.aux = true;
    // The simulator is restarted with an identity that has the auxiliary module.
    sim.stop();
    startSim(aux);
    live().setPresent(0, 655);
    // The flag after " 4," in the settings is switched from 0 to 1 before the window opens.
    frmMon& w = startWindow(tcpSettings(sim.tcpPort()).replace(QStringLiteral(" 4,0,KP"), QStringLiteral(" 4,1,KP")));
    ASSERT_FALSE(w.isUnloaded()) << qPrintable(boxMessages().join('|'));
    ASSERT_TRUE(waitForPolls(4));
    ASSERT_TRUE(idle(w));
    // A value polled unchanged leaves two points, the second stamped with the latest poll.
    const CLS_Series& s0 = w.graphDsp->Series(0);
    // Four polls of an unchanged value still leave only two points.
    EXPECT_EQ(s0.dataCount(), 2);
    EXPECT_FLOAT_EQ(s0.data(1), 65.5f);
    EXPECT_GT(s0.timeStamp(1), s0.timeStamp(0));

    // Display Graphics shows both graphs and their Clear buttons.
    EXPECT_FALSE(w.graphDsp->isVisibleTo(&w));
    // mnuOpt[0] is the Display Graphics option; both graphs are hidden until it is triggered.
    w.mnuOpt[0]->trigger();
    EXPECT_TRUE(w.graphDsp->isVisibleTo(w.graphDsp->parentWidget()));
    EXPECT_FALSE(w.graphPyrx->isHidden());
    EXPECT_FALSE(w.butClear[1]->isHidden());

    // A double-click maximises the graph over its grid, another puts it back below.
    w.resizeGraphic(0, true);
    EXPECT_TRUE(w.grdDsp->isHidden());
    EXPECT_EQ(w.graphDsp->toolTip(), QStringLiteral("Double-Click to minimize graphic"));
    w.resizeGraphic(0, true);
    EXPECT_FALSE(w.grdDsp->isHidden());
    EXPECT_EQ(w.graphDsp->toolTip(), QStringLiteral("Double-Click to maximize graphic"));

    // Clear on AUX INPUTS clears the main graph too and restarts the elapsed time.
    const QDateTime before = w.poll().sessionStart;
    // Advancing the test clock by 100 s makes the new sessionStart compare strictly greater than
    // the old one.
    clockNow = clockNow.addSecs(100);
    w.butClear_Click(1);
    EXPECT_EQ(w.graphDsp->Series(0).dataCount(), 0);
    EXPECT_GT(w.poll().sessionStart, before);
    EXPECT_TRUE(w.graphDsp->Series(0).visible) << "shown series stay shown";

    // Save Logged Data: the main series in tenths, the recorded auxiliary inputs in their unit.
    ASSERT_TRUE(waitForPolls(2));
    // Pausing polls keeps points from being added between writing the file and counting its lines.
    w.poll().setPaused(true);
    ASSERT_TRUE(idle(w));
    // nextFilePath is the answer the scripted save dialog gives.
    nextFilePath = dir.filePath(QStringLiteral("session.log"));
    w.mnuFile_Click(1);
    const QStringList lines = fileLinesOf(nextFilePath);
    // The file has six header lines before the data; the checks below rely on those positions.
    ASSERT_GE(lines.size(), 7);
    EXPECT_TRUE(lines.at(0).startsWith(QLatin1String("DATE: ")));
    EXPECT_EQ(lines.at(2), QStringLiteral("TYPE: MON"));
    int points = 0;
    QStringList unitLines;
    // Every line after the header is either a YTITLE line for an auxiliary input or one data
    // point; RECORDS must equal the point count.
    for (const QString& line : lines.mid(6)) {
        if (line.contains(QLatin1String("YTITLE:")))
            unitLines << line;
        else
            ++points;
    }
    EXPECT_EQ(lines.at(1), QStringLiteral("RECORDS: %1").arg(points));
    // The time is copied from characters 15 to 23 of the first data line, so only the prefix, date
    // and value 655 are checked here.
    EXPECT_TRUE(lines.contains(QStringLiteral("000,") + clockNow.toString(QStringLiteral("yyyy,MM,dd,"))
                                   + lines.at(6).mid(15, 9) + QStringLiteral("655")))
        << qPrintable(lines.join('|'));
    EXPECT_FALSE(unitLines.isEmpty()) << "the unit's auxiliary inputs";
    // Each auxiliary line is numbered 013 to 020 and has a non-blank title.
    for (const QString& u : unitLines)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^0(1[3-9]|20), YTITLE: \\S")).match(u).hasMatch()) << qPrintable(u);

    // Printing tab 0 to a PDF file: the caption, the date, the elapsed time, the grid and the
    // graph below it.
    checkPrintedMainTab(w, QStringLiteral("page.pdf"));
}

TEST_F(MonitorSessionTest, DemoModeWithoutAnyUnit)
{
    // The test clock is stopped, so timestamps stay fixed during the demo.
    clockRuns = false;
    frmMon& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(kDemoSettings));
    // firstUpdate clearing shows the window has made its first display pass.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&w] { return !w.poll().firstUpdate; }));
    EXPECT_EQ(w.txtLost->text(), QStringLiteral("Demo mode\r\nNo serial connection"));
    EXPECT_TRUE(w.txtLost->isVisible());
    EXPECT_TRUE(w.imgLost->isVisible());
    // The red cross over the picture.
    EXPECT_TRUE(w.lineX->isVisible());
    // The cross is centred on the picture and is at least half its width.
    EXPECT_EQ(w.lineX->geometry().center(), w.imgLost->geometry().center());
    EXPECT_GE(w.lineX->width() * 2, w.imgLost->width());
    // Waiting 1.2 s and finding the text still shown proves it does not blink.
    pumpWait(1200);
    EXPECT_TRUE(w.txtLost->isVisible()) << "it does not blink";
    EXPECT_TRUE(w.frRefresh->isHidden());
    EXPECT_TRUE(w.butPause->isHidden());
    EXPECT_TRUE(w.butWta->isHidden());
    EXPECT_TRUE(w.mnuFile[0]->isEnabled());
    EXPECT_TRUE(w.tabMon->isTabVisible(1)) << "the Pyrx flag of the settings";
    EXPECT_EQ(w.context().commLink.state, CommClosed);
    QStringList inputs;
    // Rows 1 to 8 with nonzero height are the inputs that are shown; column 5 holds each input's
    // type text.
    for (int row = 1; row <= 8; ++row)
        if (w.grdPyrx->rowHeight(row) > 0)
            inputs << w.pyrxGrid().cell(row, 5);
    EXPECT_FALSE(inputs.isEmpty()) << "the defaults' inputs";

    // Relay events and resets do nothing without a unit.
    w.relayTestEvent(2, frmMon::RelayEvent::Start);
    EXPECT_FALSE(w.poll().queue.relayCommandPending());

    // Save Logged Data: nothing was polled.
    nextFilePath = dir.filePath(QStringLiteral("demo.log"));
    w.mnuFile_Click(1);
    QStringList lines = fileLinesOf(nextFilePath);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(1), QStringLiteral("RECORDS: 0"));
    EXPECT_EQ(lines.at(2), QStringLiteral("TYPE: MON"));
    // The scripted dialog records its mode, filter and default extension.
    EXPECT_EQ(fileDialogs.last(), QStringLiteral("save Logged Data Files (*.log) log"));

    // Overwrite? Cancel writes nothing.
    ASSERT_TRUE(saveBytesFile(nextFilePath, QByteArray("keep\r\n")));
    MsgBoxScript::push(MsgBoxResult::Cancel);
    w.mnuFile_Click(1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("File already exists. Overwrite?"));
    EXPECT_EQ(fileLinesOf(nextFilePath), QStringList{"keep"});
    // A folder that cannot be written: one message, nothing else written.
    MsgBoxScript::clearRecords();
    // The path lies under a file, so the write must fail.
    nextFilePath = nextFilePath + QStringLiteral("/inside.log");
    w.mnuFile_Click(1);
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_TRUE(MsgBoxScript::records().at(0).message.startsWith(QLatin1String("File write error! Code: ")));
    // The earlier file is left exactly as the Cancel case left it.
    EXPECT_EQ(fileLinesOf(dir.filePath(QStringLiteral("demo.log"))), QStringList{"keep"});

    // A configuration file with other inputs switches the tab to them.
    CfgRecord other = w.context().globalCfg;
    // All eight inputs become enabled, alternating by index: i = 0 (row 1) is type 3 and i = 1
    // (row 2) is type 2, matching the row texts checked below.
    for (int i = 0; i < 8; ++i) {
        other.pyrx[size_t(i)].enabled = 1;
        other.pyrx[size_t(i)].currentInput = 0;
        other.pyrx[size_t(i)].InputType = i % 2 ? 2 : 3;   // Amps AC and mA DC
    }
    const QString cfgPath = dir.filePath(QStringLiteral("other.txt"));
    ASSERT_TRUE(saveBytesFile(cfgPath, (buildConfigReport(other).text + QStringLiteral("\r\n")).toLatin1()));
    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::Ok);   // the file names the model with its Pyrx module
    nextFilePath = cfgPath;
    w.butUpdate_Click();
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.butUpdate->isEnabled() && w.pyrxGrid().cell(2, 5) == QStringLiteral(" Amps AC"); }))
        << qPrintable(boxMessages().join('|')) << qPrintable(w.pyrxGrid().cell(2, 5));
    EXPECT_EQ(fileDialogs.last(), QStringLiteral("open Configuration Files (*.txt) txt"));
    EXPECT_EQ(w.pyrxGrid().cell(1, 5), QStringLiteral(" mA DC"));
    EXPECT_EQ(w.txtLost->text(), QStringLiteral("Demo mode\r\nNo serial connection"));

    // A file openCfgFile refuses leaves the record as it was.
    const QString junk = dir.filePath(QStringLiteral("junk.txt"));
    ASSERT_TRUE(saveBytesFile(junk, QByteArray("hello\r\n")));
    // A copy of the record taken before loading the junk file, to compare after the refusal.
    const CfgRecord kept = w.context().globalCfg;
    MsgBoxScript::clearRecords();
    nextFilePath = junk;
    w.butUpdate_Click();
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.butUpdate->isEnabled() && !MsgBoxScript::records().isEmpty(); }));
    // The pyrx part of the record, and so the grid, stays as the earlier file set it.
    EXPECT_EQ(w.context().globalCfg.pyrx, kept.pyrx);
    EXPECT_EQ(w.pyrxGrid().cell(2, 5), QStringLiteral(" Amps AC"));
    EXPECT_EQ(w.context().commLink.state, CommClosed) << "no link is ever opened";
}
