// The window's main grid, graph column, WTA button and calculator against the simulated
// unit's records and frozen live status.
#include "monitor/tests/MonTestSupport.h"

#include "common/controls/entry/ctrVar.h"
#include "common/controls/visibility/Blinker.h"
#include "common/graph/HbkGraphic.h"
#include "common/services/PumpWait.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace mon;

namespace {

// A C record of 24 alarms.
QString cRecord(std::initializer_list<SimAlarm> alarms)
{
    // The shared helper is given the 24 slots and the listed alarms. Going by the cases below,
    // each alarm reads as {alarm number, source, set point in tenths, relay}: {1, 0, 850, 3}
    // becomes alarm 1 on channel 1 at 85, operating relay 3.
    return alarmRecord(24, alarms);
}

class MainGridTest : public MonTest
{
protected:
    // Returns the text the grid shows for a source in one column. Row 0 holds the headings, so a
    // source whose row is 0 or less gets "<no row>". An assertion on it then fails with readable
    // text instead of reading a heading cell or a null item.
    QString cell(frmMon& w, int source, int column)
    {
        const int row = w.grid().sourceRow(source);
        if (row <= 0)
            return QStringLiteral("<no row>");
        const QTableWidgetItem* item = w.grdDsp->item(row, column);
        return item ? item->text() : QStringLiteral("<no item>");
    }
    // Pumps the event loop for up to kGenerousMs until no exchange with the unit is running. Cell
    // checks after it therefore read what the last poll wrote, not a half-applied status.
    bool waitIdle(frmMon& w)
    {
        return pumpWait(kGenerousMs, [&w] { return !w.poll().exchangeRunning(); });
    }
};

} // namespace

TEST_F(MainGridTest, FrozenValuesPeaksAndThePopup)
{
    startSim();
    // Present values go in as the unit sends them. Channel 1 is in tenths (655 shows as " 65.5"),
    // while source 5 shows its 412 as a whole number with no decimal.
    live().setPresent(0, 655);
    live().setPresent(5, 412);
    // The unit's peak and valley carry a timestamp. The peak's timestamp comes back in the popup
    // as "05/14/2012" and "10:20:30".
    live().setPeak(0, {702, QDateTime(QDate(2012, 5, 14), QTime(10, 20, 30))});
    live().setValley(0, {610, QDateTime(QDate(2012, 5, 14), QTime(3, 0, 0))});
    // The live status is set before the window starts, so the first poll already carries these
    // values.
    frmMon& w = startWindow(tcpSettings(sim.tcpPort()));
    ASSERT_FALSE(w.isUnloaded());
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(waitIdle(w));

    EXPECT_EQ(cell(w, 0, ColTitle), QStringLiteral(" TOP OIL TEMP")) << "channel 1 named after its input's function";
    EXPECT_EQ(cell(w, 0, ColPresent), QStringLiteral(" 65.5"));
    EXPECT_EQ(cell(w, 0, ColUnitPeak), QStringLiteral(" 70.2"));
    EXPECT_EQ(cell(w, 0, ColUnitValley), QStringLiteral(" 61.0"));
    // After one poll the session has seen only 65.5, so its peak and valley both equal the present
    // value.
    EXPECT_EQ(cell(w, 0, ColSessionPeak), QStringLiteral(" 65.5"));
    EXPECT_EQ(cell(w, 0, ColSessionValley), QStringLiteral(" 65.5"));
    EXPECT_EQ(cell(w, 5, ColTitle), QStringLiteral(" CURRENT 1"));
    EXPECT_EQ(cell(w, 5, ColPresent), QStringLiteral(" 412"));
    EXPECT_EQ(cell(w, 23, ColTitle), QStringLiteral(" WINDING 1 LOL"));
    // Row 0 is the heading. The unit's heading sits in the peak column and spans the valley column
    // too, as the span checks below confirm.
    EXPECT_EQ(w.grdDsp->item(0, ColUnitPeak)->text(),
              QStringLiteral("Connected Unit\r\n(Mouse over to reset)\r\nPeak          Valley"));
    EXPECT_EQ(w.grdDsp->columnSpan(0, ColUnitPeak), 2);
    EXPECT_EQ(w.grdDsp->columnSpan(0, ColSessionPeak), 2);
    // "Y" in the graph column marks a series that is drawn. The first value read is also the
    // series' first point.
    EXPECT_EQ(cell(w, 0, ColGraph), QStringLiteral("Y")) << "the first series is shown after the full reset";
    EXPECT_GE(w.graphDsp->Series(0).dataCount(), 1);
    EXPECT_FLOAT_EQ(w.graphDsp->Series(0).data(0), 65.5f);

    const int row = w.grid().sourceRow(0);
    // Hovering a unit peak cell opens the popup. Its title is in mixed case, its value carries the
    // degree sign, and the date is month/day/year.
    w.grdDsp_MouseMove(row, ColUnitPeak);
    ASSERT_TRUE(w.frPV->isVisible());
    EXPECT_EQ(w.lblPV->text().split(QStringLiteral("\r\n")),
              (QStringList{"Top Oil Temp", "Peak Value:  70.2 \u00BAC", "Date: 05/14/2012 ", "Time: 10:20:30 "}));
    EXPECT_TRUE(w.butReset->isVisible());
    EXPECT_EQ(w.butReset->text(), QStringLiteral("Reset"));
    const QRect cellRect = w.grdDsp->visualRect(w.grdDsp->model()->index(row, ColUnitPeak));
    // The Reset button is laid over the hovered cell, with the same top-left corner and the same
    // width.
    EXPECT_EQ(w.butReset->geometry().topLeft(), cellRect.topLeft());
    EXPECT_EQ(w.butReset->width(), cellRect.width());
    // The popup records what a Reset would act on: source 0, the peak, the unit's value rather
    // than the session's.
    EXPECT_EQ(w.pvPopup().source, 0);
    EXPECT_TRUE(w.pvPopup().isPeak);
    EXPECT_FALSE(w.pvPopup().isSession);

    // Moving to a column with no extreme hides the popup and the button together.
    w.grdDsp_MouseMove(row, ColPresent);
    EXPECT_FALSE(w.frPV->isVisible());
    EXPECT_FALSE(w.butReset->isVisible());
    // While a peak/valley reset for source 0 waits in the poll queue, hovering the same cell opens
    // nothing.
    w.poll().queue.postPvReset(0);
    w.grdDsp_MouseMove(row, ColUnitPeak);
    EXPECT_FALSE(w.frPV->isVisible()) << "no popup while a reset is queued";
}

TEST_F(MainGridTest, GridCasesFromTheUnitsRecords)
{
    // The default G record as text. The 250-degree case copies it and changes only its second
    // field from 57 to 61.
    const QString defaultG = QStringLiteral("G,57,-40,10,0,3,1,1,0,12,2,0,0,12,3,0,0,12,");
    // Builds an F record with three blocks numbered 1 to 3 and ending in 180000. With source 23 at
    // 1000, the End Of Life case expects 180000 − 1000 = 179000 in the present column.
    const QString f180000 = [] {
        QString f = QStringLiteral("F,65,5365,3330,3,");
        for (int n = 1; n <= 3; ++n)
            f += QStringLiteral("%1,-2,1000,50,-2,-2,-3,-3,-3,-3,-3,-3,-3,-3,-3,-3,").arg(n);
        return f + QStringLiteral("180000,0,");
    }();
    // One scenario. The records are loaded into the simulated unit, the optional values set its
    // live status, and check runs once the first poll has finished.
    struct Case
    {
        const char* name;
        QStringList records;
        std::function<void(SimLiveStatus&)> values;
        std::function<void(frmMon&)> check;
    };
    const Case cases[] = {
        {"alarms 1 and 2 on channel 1 operating relay 3",
         {cRecord({{1, 0, 850, 3}, {2, 0, 950, 3}})}, {},
         [this](frmMon& w) {
             // Set points 850 and 950 tenths show as " 85/95", their alarm numbers as " 1/2". Both
             // alarms use relay 3, which shows once.
             EXPECT_EQ(cell(w, 0, ColSetPoints), QStringLiteral(" 85/95"));
             EXPECT_EQ(cell(w, 0, ColAlarms), QStringLiteral(" 1/2"));
             EXPECT_EQ(cell(w, 0, ColRelays), QStringLiteral(" 3"));
         }},
        {"an alarm on the sensor failure",
         {cRecord({{4, 22, 700, 0}})}, {},
         [this](frmMon& w) { EXPECT_EQ(cell(w, 22, ColSetPoints), QStringLiteral(" -80/200")); }},
        {"the 250-degree scale",
         {cRecord({{4, 22, 700, 0}}), QString(defaultG).replace(QStringLiteral("G,57,"), QStringLiteral("G,61,"))},
         [](SimLiveStatus& l) { l.setPresent(0, 2100); },
         [this](frmMon& w) {
             // With the wider scale the range ends at 250, and 2100 tenths is readable as "
             // 210.0".
             EXPECT_EQ(cell(w, 22, ColSetPoints), QStringLiteral(" -80/250"));
             EXPECT_EQ(cell(w, 0, ColPresent), QStringLiteral(" 210.0"));
         }},
        {"out of range without it", {}, [](SimLiveStatus& l) { l.setPresent(0, 2100); },
         [this](frmMon& w) { EXPECT_EQ(cell(w, 0, ColPresent), QStringLiteral(" OV")); }},
        {"a set-point list longer than 24 characters",
         {cRecord({{1, 0, 700, 0}, {2, 0, 750, 0}, {3, 0, 800, 0}, {4, 0, 850, 0}, {5, 0, 900, 0}, {6, 0, 950, 0},
                   {7, 0, 1000, 0}, {8, 0, 1050, 0}})},
         {},
         [this](frmMon& w) {
             // Eight set points would pass 24 characters. "70/…/100" fills the first line, and "
             // 105" moves to a second line with its own leading space.
             EXPECT_EQ(cell(w, 0, ColSetPoints), QStringLiteral(" 70/75/80/85/90/95/100\r\n 105"));
             const int row = w.grid().sourceRow(0);
             // The wrapped row is stored 250 twips taller than the layout's normal row, so it is
             // drawn taller than channel 2's row.
             EXPECT_EQ(w.grid().rows().at(row).heightTwips, w.grid().layout().rowTwips + 250);
             EXPECT_GT(w.grdDsp->rowHeight(row), w.grdDsp->rowHeight(w.grid().sourceRow(1)));
         }},
        {"the deviation and differential temperatures",
         {simSourceRecord({0, 11, 12})},
         [](SimLiveStatus& l) {
             // The session peak of source 12 is its present −35 tenths, shown as " -3.5".
             l.setPresent(11, 55);
             l.setPresent(12, -35);
             l.setValley(11, {-50, QDateTime(QDate(2012, 5, 14), QTime(3, 0, 0))});
         },
         [this](frmMon& w) {
             EXPECT_EQ(cell(w, 12, ColUnitPeak), QStringLiteral(" -5.0"));
             EXPECT_EQ(cell(w, 12, ColSessionPeak), QStringLiteral(" -3.5"));
             // Neither source shows a valley, from the unit or from the session: both valley
             // columns read " N/A".
             for (int s : {11, 12}) {
                 EXPECT_EQ(cell(w, s, ColUnitValley), QStringLiteral(" N/A")) << s;
                 EXPECT_EQ(cell(w, s, ColSessionValley), QStringLiteral(" N/A")) << s;
             }
         }},
        {"End Of Life from the unit's F record",
         {f180000}, [](SimLiveStatus& l) { l.setPresent(23, 1000); },
         [this](frmMon& w) {
             // Remaining life is the F record's 180000 less the 1000 read for source 23.
             EXPECT_EQ(cell(w, 23, ColPresent), QStringLiteral(" 179000"));
             EXPECT_EQ(cell(w, 23, ColSetPoints), QStringLiteral(" 1000"));
         }},
        {"a source without a name in the lists",
         {QStringLiteral("W,28,26,1,") + QStringLiteral("0,").repeated(26) + QStringLiteral("1,")
          + QStringLiteral("0,").repeated(26)},
         {},
         [this](frmMon& w) {
             EXPECT_EQ(w.grid().sourceRow(27), 0);
             EXPECT_EQ(w.grid().rows().size(), 2) << "the heading and channel 1";
             EXPECT_TRUE(errors->boxes.isEmpty()) << qPrintable(errors->boxes.join('|'));
         }},
    };
    // Every case starts a fresh simulator with faults cleared and the default records reloaded, so
    // no record set by an earlier case is still in effect.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startSim();
        sim.unit().clearFaults();
        sim.unit().loadDefaultRecords();
        for (const QString& r : c.records)
            ASSERT_TRUE(sim.unit().setRecord(r));
        // A case with no values leaves the live status at the simulator's defaults.
        if (c.values)
            c.values(live());
        frmMon& w = startWindow(tcpSettings(sim.tcpPort()));
        // When the window unloads during startup, the message boxes it raised are printed to show
        // why.
        ASSERT_FALSE(w.isUnloaded()) << qPrintable(boxMessages().join('|'));
        ASSERT_TRUE(waitForPolls(1));
        ASSERT_TRUE(waitIdle(w));
        c.check(w);
        // Closing the window and stopping the simulator before the next case frees the port and
        // the poll loop.
        windows.clear();
        sim.stop();
    }
}

// The Aging Rate of a loss-of-life row is worked out from its winding's temperature: one the
// grid shows as out of range gives an Aging Rate shown the same way, never a number of 26
// digits, and the error handler hears of no factor that cannot be computed.
TEST_F(MainGridTest, AgingRateOfAWindingTemperatureOutOfRangeShowsAsOutOfRange)
{
    startSim();
    frmMon& w = startWindow(tcpSettings(sim.tcpPort()));
    ASSERT_FALSE(w.isUnloaded());
    // The loss-of-life row must exist, since its Aging Rate is read from the alarms column.
    ASSERT_GT(w.grid().sourceRow(SrcWinding1Lol), 0);
    // 110.0 degC gives an Aging Rate of exactly 1.0000 and 200.0 gives 1723.3361, while −90.0
    // rounds to 0.0000 at four places. Every temperature the grid shows as " OV" gives " OV" for
    // the rate as well.
    const struct
    {
        qint32 tenths;   // winding 1's temperature as the unit sends it
        const char* present;
        const char* agingRate;
    } cases[] = {
        {1100, " 110.0", " 1.0000"},
        {-9999, " OV", " OV"},
        {30000, " OV", " OV"},
        {-2730, " OV", " OV"},   // where the factor has no value at all
        {2010, " OV", " OV"},    // just above the 200 degC scale
        {-910, " OV", " OV"},
        {2000, " 200.0", " 1723.3361"},
        {-900, " -90.0", " 0.0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tenths);
        live().setPresent(SrcWinding1Temp, c.tenths);
        ASSERT_TRUE(waitForPolls(2)) << "a poll running now may carry the value before";
        ASSERT_TRUE(waitIdle(w));
        // The winding's own row may be absent from the grid, so its present value is checked only
        // when it has one.
        if (w.grid().sourceRow(SrcWinding1Temp) > 0)
            EXPECT_EQ(cell(w, SrcWinding1Temp, ColPresent), QLatin1String(c.present));
        EXPECT_EQ(cell(w, SrcWinding1Lol, ColAlarms), QLatin1String(c.agingRate));
    }
    // Checked once after all cases: none of the out-of-range temperatures may have reached the
    // error handler.
    EXPECT_TRUE(errors->boxes.isEmpty()) << qPrintable(errors->boxes.join('|'));
}

TEST_F(MainGridTest, AModelWithoutCurrentsHasNoCurrentRows)
{
    // An identity with model 6 and a settings line written for it. Under this identity the grid
    // leaves out sources 5 to 8.
    SimIdentity nvb;
    nvb.model = 6;
    startSim(nvb);
    frmMon& w = startWindow(QStringLiteral("USTD, 6,0,NVB, 20202, 2,1.1,00, 0,115200,N,8,1,127.0.0.1,%1,").arg(sim.tcpPort()));
    ASSERT_FALSE(w.isUnloaded()) << qPrintable(boxMessages().join('|'));
    for (int s = 5; s <= 8; ++s)
        EXPECT_EQ(w.grid().sourceRow(s), 0) << s;
    // The WTA button stays disabled for this model, while channel 1 still has its row.
    EXPECT_FALSE(w.butWta->isEnabled()) << "no current-transformer option";
    EXPECT_GT(w.grid().sourceRow(0), 0);
}

TEST_F(MainGridTest, GraphColumnTogglesItsSeries)
{
    startSim();
    frmMon& w = startWindow(tcpSettings(sim.tcpPort()));
    ASSERT_FALSE(w.isUnloaded());
    const int row0 = w.grid().sourceRow(0);
    ASSERT_TRUE(w.graphDsp->Series(0).visible);
    // A click in the graph column toggles both the cell's mark and the series' visibility. Two
    // clicks return to "Y" and a visible series.
    w.grdDsp_Click(row0, ColGraph);
    EXPECT_EQ(cell(w, 0, ColGraph), QString());
    EXPECT_FALSE(w.graphDsp->Series(0).visible);
    w.grdDsp_Click(row0, ColGraph);
    EXPECT_EQ(cell(w, 0, ColGraph), QStringLiteral("Y"));
    EXPECT_TRUE(w.graphDsp->Series(0).visible);
    // After a click the grid's current row is row 0.
    EXPECT_EQ(w.grdDsp->currentRow(), 0);
    w.grdDsp_Click(w.grid().sourceRow(22), ColGraph);
    // Source 22 takes "X" rather than "Y" when clicked.
    EXPECT_EQ(cell(w, 22, ColGraph), QStringLiteral("X"));
    // A click in any other column leaves the series as it was.
    w.grdDsp_Click(row0, ColPresent);
    EXPECT_TRUE(w.graphDsp->Series(0).visible);
}

TEST_F(MainGridTest, LostUnitKeepsTheValuesAndBlinks)
{
    startSim();
    live().setPresent(0, 655);
    frmMon& w = startWindow(tcpSettings(sim.tcpPort()));
    ASSERT_FALSE(w.isUnloaded());
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(waitIdle(w));
    EXPECT_FALSE(w.txtLost->isVisible());
    // Record B stops getting replies, so polls fail until the fault runs out. The value raised to
    // 700 meanwhile cannot reach the grid.
    sim.unit().addFault(simFault(QStringLiteral("B"), SimFaultKind::NoReply, 6));
    live().setPresent(0, 700);
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.poll().lostNoticeOn(); }));
    // While the connection is lost, the grid keeps the last good value.
    EXPECT_EQ(cell(w, 0, ColPresent), QStringLiteral(" 65.5"));
    EXPECT_EQ(w.txtLost->text(), QStringLiteral("Lost\r\nConnection"));
    // Two waits, first for the notice to appear and then for it to disappear while the notice is
    // still on, show that it blinks.
    EXPECT_TRUE(pumpWait(5000, [&] { return w.txtLost->isVisible(); }));
    EXPECT_TRUE(pumpWait(5000, [&] { return !w.txtLost->isVisible(); })) << "it blinks";
    // Once the fault runs out, the next good poll clears the notice and its picture and writes the
    // held-back 70.0.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.poll().lostNoticeOn(); }));
    EXPECT_FALSE(w.txtLost->isVisible());
    EXPECT_FALSE(w.imgLost->isVisible());
    EXPECT_EQ(cell(w, 0, ColPresent), QStringLiteral(" 70.0"));
    // Losing and regaining the unit each play one sound, in that order.
    EXPECT_EQ(sounds, (QStringList{"DeviceDisconnect", "DeviceConnect"}));
}

// A unit that answers every poll, its status holding one field that is no number: the window
// says the status is refused, never that the connection is lost, and keeps the values.
TEST_F(MainGridTest, AStatusRefusedForOneFieldShowsAsRefusedNotAsALostConnection)
{
    startSim();
    live().setPresent(0, 655);
    frmMon& w = startMonitor();
    // The flag is shared with the handler. While it is true, the status sent has one field that is
    // not a number.
    auto spoiled = std::make_shared<std::atomic<bool>>(true);
    sim.unit().addHandler(std::make_unique<BadFieldStatusHandler>(spoiled), true);
    // Eight polls give time for a lost-link notice, if any, to appear. None does, because every
    // poll is answered.
    ASSERT_TRUE(waitForPolls(8));
    ASSERT_TRUE(waitIdle(w));
    EXPECT_FALSE(w.poll().lostNoticeOn());
    EXPECT_EQ(w.txtLost->text(), QStringLiteral("Status\r\nRefused"));
    EXPECT_TRUE(w.txtLost->isVisible());
    EXPECT_FALSE(w.imgLost->isVisible()) << "no lost-link picture";
    // The tooltip names the record and field that were refused, with the text the unit sent.
    EXPECT_TRUE(w.txtLost->toolTip().contains(QLatin1String("record B, field 8 (\"x\")"))) << qPrintable(w.txtLost->toolTip());
    EXPECT_EQ(cell(w, 0, ColPresent), QStringLiteral(" 65.5"));
    // A refused status plays no disconnect sound.
    EXPECT_TRUE(sounds.isEmpty()) << qPrintable(sounds.join('|'));

    // Clearing the flag lets the next status read. The new value shows, the notice hides, its
    // tooltip empties, and its text goes back to the lost-connection wording.
    live().setPresent(0, 710);
    *spoiled = false;
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return cell(w, 0, ColPresent) == QLatin1String(" 71.0"); }));
    EXPECT_FALSE(w.txtLost->isVisible());
    EXPECT_TRUE(w.txtLost->toolTip().isEmpty());
    EXPECT_EQ(w.txtLost->text(), QStringLiteral("Lost\r\nConnection"));
}

// A present value the unit sends as no number a Single holds (beyond its whole numbers,
// beyond a Long, letters, nothing, a sign) shows as unreadable, never as a wrapped number; the
// other values are read, the session extremes and the graph leave it out, and the poll is not
// a failed read. A quoted comma splits the field and the status no longer reads at all: a
// refused status, which changes no cell.
TEST_F(MainGridTest, StatusValueTheFieldCannotHoldShowsAsUnreadable)
{
    startSim();
    live().setPresent(0, 655);
    live().setPresent(5, 412);
    // Unreadable from the first poll on: the session has no value of it yet either.
    live().setPresentText(5, QStringLiteral("99999999999"));
    frmMon& w = startWindow(tcpSettings(sim.tcpPort()));
    ASSERT_FALSE(w.isUnloaded());
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(cell(w, 5, ColPresent), QStringLiteral(" ???"));
    EXPECT_EQ(cell(w, 5, ColSessionPeak), QStringLiteral(" ???"));
    EXPECT_EQ(cell(w, 5, ColSessionValley), QStringLiteral(" ???"));
    EXPECT_EQ(cell(w, 0, ColPresent), QStringLiteral(" 65.5"));
    // Once the value reads again, the session extremes start from it, so the session peak is "
    // 412".
    live().setPresentText(5, std::nullopt);
    ASSERT_TRUE(waitForPolls(2));
    ASSERT_TRUE(waitIdle(w));
    ASSERT_EQ(cell(w, 5, ColPresent), QStringLiteral(" 412"));
    EXPECT_EQ(cell(w, 5, ColSessionPeak), QStringLiteral(" 412"));

    // "16777217" is 2^24 + 1, the first whole number a Single cannot hold exactly. Only the quoted
    // "1,2" is refused outright, because its comma splits the field and shifts every field after
    // it.
    const struct { int source; const char* text; bool refused; } cases[] = {
        {5, "99999999999", false}, {5, "16777217", false}, {5, "abc", false}, {5, "", false},
        {0, "2147483647", false}, {0, "-", false}, {5, "\"1,2\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in source " + std::to_string(c.source));
        // The other source changes in the same poll, to show that its value is still read and
        // written while this one is unreadable.
        const int other = c.source == 0 ? 5 : 0;
        const QString otherBefore = cell(w, other, ColPresent);
        const QString sessionPeak = cell(w, c.source, ColSessionPeak);
        const int points = w.graphDsp->Series(c.source).dataCount();
        live().setPresent(other, other == 0 ? 700 : 420);
        live().setPresentText(c.source, QString::fromLatin1(c.text));
        ASSERT_TRUE(waitForPolls(2));
        ASSERT_TRUE(waitIdle(w));
        if (c.refused) {
            // A refused status is not counted as a failed read, and both present cells keep their
            // earlier text.
            EXPECT_TRUE(w.poll().statusRefusedOn());
            EXPECT_EQ(w.poll().failureCount(), 0);
            EXPECT_EQ(cell(w, c.source, ColPresent), QStringLiteral(" 412"));
            EXPECT_EQ(cell(w, other, ColPresent), otherBefore);
        } else {
            // Only a good read writes the cells: the value shows as unreadable, the other is read.
            EXPECT_EQ(cell(w, c.source, ColPresent), QStringLiteral(" ???"));
            EXPECT_EQ(cell(w, other, ColPresent), other == 0 ? QStringLiteral(" 70.0") : QStringLiteral(" 420"));
        }
        // In every case the session peak and the graph's point count are unchanged, since no
        // number was read for the source.
        EXPECT_EQ(cell(w, c.source, ColSessionPeak), sessionPeak);
        EXPECT_EQ(w.graphDsp->Series(c.source).dataCount(), points);
        // The text override and both values are reset. The cell must come back to its plain value
        // before the next case starts.
        live().setPresentText(c.source, std::nullopt);
        live().setPresent(0, 655);
        live().setPresent(5, 412);
        ASSERT_TRUE(waitForPolls(2));
        ASSERT_TRUE(waitIdle(w));
        EXPECT_EQ(cell(w, c.source, ColPresent), c.source == 0 ? QStringLiteral(" 65.5") : QStringLiteral(" 412"));
    }
}

TEST_F(MainGridTest, SessionExtremesSurviveTheUnitsReread)
{
    startSim();
    live().setPresent(0, 655);
    frmMon& w = startWindow(tcpSettings(sim.tcpPort()));
    ASSERT_FALSE(w.isUnloaded());
    ASSERT_TRUE(waitForPolls(1));
    // Raising the status flag makes the window reread the unit. The wait for a QDDW request shows
    // that the reread took place.
    live().setPresent(0, 600);
    live().raiseStatusFlag();
    sim.unit().clearLog();
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return receivedBodies(sim.unit()).contains(QStringLiteral("QDDW")); }));
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(waitIdle(w));
    // The session extremes and the graph mark survive the reread. The peak is still 65.5 from the
    // first poll, and the valley is the new 60.0.
    EXPECT_EQ(cell(w, 0, ColSessionPeak), QStringLiteral(" 65.5"));
    EXPECT_EQ(cell(w, 0, ColSessionValley), QStringLiteral(" 60.0"));
    EXPECT_EQ(cell(w, 0, ColGraph), QStringLiteral("Y"));
}

TEST_F(MainGridTest, WtaSpeedAnswers)
{
    startSim();
    frmMon& w = startWindow(tcpSettings(sim.tcpPort()));
    ASSERT_FALSE(w.isUnloaded());
    // Pausing first keeps routine polls out of the queue, so anyQueued() reflects only what the
    // WTA button adds.
    w.butPause->click();
    ASSERT_TRUE(waitIdle(w));
    // Rejected answers: a first value of 0 or 1001, a second of 0 or 10801, or a semicolon as
    // separator. Each gives one critical box and queues nothing.
    for (const char* bad : {"0,100", "1001,100", "60,0", "60,10801", "60;100"}) {
        MsgBoxScript::clearRecords();
        sim.unit().clearLog();
        inputAnswers = QStringList{QString::fromLatin1(bad)};
        w.butWta_Click();
        EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("WTA command parameters off limits.")}) << bad;
        EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Critical);
        EXPECT_FALSE(w.poll().queue.anyQueued()) << bad;
    }
    EXPECT_EQ(inputTitles.last(), QStringLiteral("WTA Temporary Speed"));
    // An empty answer counts as a cancel. Nothing is queued, and after 300 ms the unit has still
    // received no line.
    inputAnswers = QStringList{QString()};
    w.butWta_Click();
    EXPECT_FALSE(w.poll().queue.anyQueued()) << "cancelled";
    pumpWait(300);
    EXPECT_TRUE(receivedLines(sim.unit()).isEmpty());

    // The answer "60, 10800" is accepted with the space after the comma. It is sent as the T
    // record "T,9,60,10800,", and the poll state records that the WTA speed changed.
    inputAnswers = QStringList{QStringLiteral("60, 10800")};
    w.butWta_Click();
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !receivedLines(sim.unit()).isEmpty() && !w.poll().exchangeRunning(); }));
    EXPECT_EQ(receivedBodies(sim.unit()), QStringList{QStringLiteral("T,9,60,10800,")});
    EXPECT_TRUE(w.poll().wtaSpeedChanged);
}

TEST_F(MainGridTest, InsulationLifeCalculator)
{
    startSim();
    frmMon& w = startWindow(tcpSettings(sim.tcpPort()));
    ASSERT_FALSE(w.isUnloaded());
    auto texts = [&w] {
        return QStringList{w.txtHourlyLoss[0]->text(), w.txtHourlyLoss[1]->text(), w.txtTotalLoss[0]->text(),
                           w.txtTotalLoss[1]->text()};
    };
    // Right after the read the calculator holds 25.0 degC, and all four results round to 0.0000.
    EXPECT_EQ(texts(), (QStringList{"0.0000", "0.0000", "0.0000", "0.0000"})) << "25.0 degC after the read";
    w.vcTemp->setValue(1100);
    w.vcTime->setValue(24);
    // At 110.0 degC the hourly aging is 1.0000, so 24 hours give a total of 24.0000 hours lost and
    // 0.0160 percent.
    EXPECT_EQ(texts(), (QStringList{"0.0007", "1.0000", "0.0160", "24.0000"}));
    // Changing only the time doubles both totals to 0.0320 and 48.0000, while the hourly figures
    // stay the same.
    w.vcTime->setValue(48);
    EXPECT_EQ(texts(), (QStringList{"0.0007", "1.0000", "0.0320", "48.0000"})) << "the time alone recomputes all four";

    // With no end of life, the percentages cannot be computed and keep their last texts. The hours
    // still follow the time, and two error boxes are raised, each naming vcTemp_Change.
    w.context().globalCfg.endOfLife = 0;
    w.vcTime->setValue(12);
    EXPECT_EQ(texts(), (QStringList{"0.0007", "1.0000", "0.0320", "12.0000"})) << "the percentages keep their texts";
    EXPECT_EQ(errors->boxes.size(), 2);
    for (const QString& box : errors->boxes)
        EXPECT_TRUE(box.contains(QLatin1String("Procedure: vcTemp_Change")));
}

TEST_F(MainGridTest, EngineeringLevelShowsTheWindingValues)
{
    startSim();
    // Winding 2's five values as the unit sends them. The first two show in hundredths (2550 as
    // "25.50", −75 as "-0.75") and the last three as whole numbers.
    live().setWinding(2, {2550, -75, 420, 3600, 120});
    // The extra "E" argument starts the window at the engineering level, which adds the WTA rows.
    frmMon& w = startWindow(tcpSettings(sim.tcpPort(), QStringLiteral("E")));
    ASSERT_FALSE(w.isUnloaded());
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(waitIdle(w));
    const int header = w.grid().wtaHeaderRow();
    ASSERT_GT(header, 0);
    EXPECT_EQ(w.grdDsp->item(header, 1)->text(), QStringLiteral(" PGRAD"));
    QStringList winding2;
    for (int c = 0; c <= 5; ++c)
        winding2 << w.grdDsp->item(header + 2, c)->text();
    EXPECT_EQ(winding2, (QStringList{" Winding 2", "25.50", "-0.75", "420", "3600", "120"}));
}

// A unit whose enabled sources include the hottest winding, the highest current and the
// differential temperature: their titles wrap onto two lines and show whole.
TEST_F(MainGridTest, LongTitlesShowWholeOnTheirTwoLines)
{
    startSim();
    ASSERT_TRUE(sim.unit().setRecord(simSourceRecord({0, 4, 8, 11, 12})));
    frmMon& w = startWindow(tcpSettings(sim.tcpPort()));
    ASSERT_FALSE(w.isUnloaded()) << qPrintable(boxMessages().join('|'));
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(waitIdle(w));
    // The window is shown so the grid has its real column widths before the titles' wrapping is
    // measured.
    w.show();
    expectTitlesWholeOnTwoLines(w, {{w.grid().sourceRow(4), QStringLiteral("HOTTEST WINDING")},
                                    {w.grid().sourceRow(8), QStringLiteral("HIGHEST CURRENT")},
                                    {w.grid().sourceRow(11), QStringLiteral("DIFFERENTIAL TEMP")}});
}

// Each graph's Clear button stands in its lower right corner, beside the frame, under the
// legends: with every series of a unit with many rows shown, at the window's size, at its
// least size and with the graph maximised over its grid, nothing lies over the button (the
// widget under its centre is the button) and the button lies over neither the frame nor a
// legend.
TEST_F(MainGridTest, GraphClearButtonsStandClearOfFrameAndLegends)
{
    SimIdentity aux;
    aux.aux = true;
    startSim(aux);
    // Enabling sources 0 to 16 gives a grid long enough to push the graph off the tab's visible
    // area.
    ASSERT_TRUE(sim.unit().setRecord(simSourceRecord({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})));
    // The settings line differs from tcpSettings only in the field after " 4,".
    frmMon& w = startWindow(tcpSettings(sim.tcpPort()).replace(QStringLiteral(" 4,0,KP"), QStringLiteral(" 4,1,KP")));
    ASSERT_FALSE(w.isUnloaded()) << qPrintable(boxMessages().join('|'));
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(waitIdle(w));
    w.show();
    // The first option menu entry must end up checked before the series are shown.
    w.mnuOpt[0]->trigger();
    ASSERT_TRUE(w.mnuOpt[0]->isChecked());
    // Every series that can be shown, shown.
    for (int r = 1; r < w.grdDsp->rowCount(); ++r)
        if (w.grdDsp->item(r, ColGraph) && w.grdDsp->item(r, ColGraph)->text().isEmpty())
            w.grdDsp_Click(r, ColGraph);
    for (int r = 1; r < w.grdPyrx->rowCount(); ++r)
        if (w.grdPyrx->item(r, 9) && w.grdPyrx->item(r, 9)->text().isEmpty())
            w.grdPyrx_Click(r, 9);
    int shown = 0;
    for (int s = 0; s < w.graphDsp->SeriesCount(); ++s)
        shown += w.graphDsp->Series(s).visible;
    // At least six series are drawn, so the legends take up room around the Clear button.
    EXPECT_GE(shown, 6);

    const QSize designed = w.size();
    for (int n = 0; n < 2; ++n) {
        HbkGraphic* graph = n == 0 ? w.graphDsp : w.graphPyrx;
        QToolButton* clear = w.butClear[size_t(n)];
        w.tabMon->setCurrentIndex(n);
        for (const char* state : {"designed", "least", "maximised"}) {
            const QString name = QString::fromLatin1(state);
            // Each graph is checked at the window's first size, at its minimum size, and maximised
            // over its grid.
            w.resize(name == QStringLiteral("least") ? w.minimumSize() : designed);
            if (name == QStringLiteral("maximised"))
                w.resizeGraphic(n, true);
            pumpWait(100);
            // Redrawing after the resize recomputes the layout, so the frame and legend boxes
            // match the new size.
            graph->GraphRedraw();
            SCOPED_TRACE(QStringLiteral("graph %1, %2, %3 x %4 px").arg(n).arg(name).arg(graph->width()).arg(graph->height())
                             .toStdString());
            ASSERT_TRUE(clear->isVisible());
            // A graph below a long grid may lie beyond the window's edge: the tab scrolls to it.
            for (QWidget* p = clear->parentWidget(); p; p = p->parentWidget())
                if (auto* view = qobject_cast<QScrollArea*>(p))
                    view->ensureWidgetVisible(clear, 0, 0);
            // The widget found under the button's centre must be the button itself, or a click
            // there would go elsewhere.
            EXPECT_EQ(w.childAt(clear->mapTo(&w, clear->rect().center())), clear) << "something lies over Clear";
            // The button is converted to twips to compare it with the layout. One pixel is added
            // to the bottom-right because a QRect's bottomRight lies one pixel inside its right
            // and bottom edges.
            const QRectF button(graph->pixelsToTwips(QPointF(clear->geometry().topLeft())),
                                graph->pixelsToTwips(QPointF(clear->geometry().bottomRight() + QPoint(1, 1))));
            const GraphLayout& l = graph->layout();
            EXPECT_FALSE(button.intersects(l.frame)) << "Clear lies over the frame";
            EXPECT_FALSE(l.legends.empty());
            for (const GraphLegend& g : l.legends)
                EXPECT_FALSE(button.intersects(g.hitBox)) << "Clear lies over " << g.text.toStdString();
            if (name == QStringLiteral("maximised"))
                w.resizeGraphic(n, true);
        }
        w.resize(designed);
    }
    // A click at the button's centre clears the graphs.
    QTest::mouseClick(w.butClear[1], Qt::LeftButton, Qt::NoModifier, w.butClear[1]->rect().center());
    EXPECT_EQ(w.graphDsp->Series(0).dataCount(), 0);
}
