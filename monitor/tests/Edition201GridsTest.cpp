// What KRVMON0201 shows against simulated units of firmware 20201 (protocol 1.0) and 8211
// (protocol 0.9): its fixed main grid, the alarm panels and the relay grid, both graphs on
// the older graph control, the peak/valley popup and its resets in both code forms, Save
// Logged Data, printing and the graph's layout.
#include "monitor/tests/MonTestSupport.h"

#include "common/controls/dialogs/GraphColors.h"
#include "common/controls/entry/ctrVar.h"
#include "common/graph/GraphScale.h"
#include "common/graph/HbkGraphic.h"
#include "common/logfile/LoggedDataFile.h"
#include "common/platform/Twips.h"
#include "common/record/CfgSources.h"
#include "common/record/EditionProfile.h"
#include "common/record/NameLists.h"
#include "common/services/PumpWait.h"
#include "common/services/TextFiles.h"
#include "monitor/Test_Rly.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace mon;

namespace {

// Row in the main grid that holds the sensor failure line; it sits below the source rows, and its
// value columns never carry numbers.
constexpr int kSensorFailureRow = 14;
// First of the engineering-only rows (15 through 18), which stay at zero height unless the level
// is "E".
constexpr int kWtaRow = 15;
// Row of source 12, whose unit Peak column is fed from the unit's valley entry 11 rather than from
// a peak entry.
constexpr int kDeviationRow = 13;

// Builds the simulated unit's identity; only firmware 8211 gets revision 2, and every other
// firmware gets revision 5.
SimIdentity unitOf(int firmware, bool aux = false)
{
    SimIdentity id;
    id.firmware = firmware;
    id.revision = firmware == 8211 ? 2 : 5;
    id.aux = aux;
    return id;
}

// The twelve alarms of a C record.
QString cRecord(std::initializer_list<SimAlarm> alarms)
{
    // The alarm layout comes from alarmRecord; this only fixes the count at twelve, so alarms not
    // listed are left as that helper makes them.
    return alarmRecord(12, alarms);
}

// The 23 enabled flags and 21 displayed flags of the older W record.
QString wRecord(std::initializer_list<int> sources)
{
    QStringList flags(23 + 21, QStringLiteral("0"));
    // A source index sets the flag at that position, so indexes 0..22 land in the enabled block
    // and the 21 displayed flags after it stay "0".
    for (int s : sources)
        flags[s] = QStringLiteral("1");
    // Every flag is followed by a comma, including the last, so the text ends in ",".
    return QStringLiteral("W,23,21,") + flags.join(QLatin1Char(',')) + QLatin1Char(',');
}

// Relays: the enabled ones with their check flag; connected equipment "Alarm".
QString dRecord(std::initializer_list<std::pair<int, bool>> relays)
{
    // The count 12 comes first, then one "relay,word,0," triple per relay 1..12, so a disabled
    // relay still takes its slot with word 0.
    QString text = QStringLiteral("D,12,");
    // Walks all twelve slots in order, whether or not a relay is listed, because the record has a
    // fixed length.
    for (int r = 1; r <= 12; ++r) {
        quint32 word = 0;
        // Listing one relay twice writes it twice with the same bits, so duplicates are harmless;
        // the last match wins if their check flags differ.
        for (const auto& [relay, check] : relays)
            if (relay == r)
                word = 1u | (check ? 16u : 0u) | (1u << 6);
        // Arguments fill %1 and %2 in order: the relay number first, then its word.
        text += QStringLiteral("%1,%2,0,").arg(r).arg(word);
    }
    return text;
}

// Auxiliary inputs: enabled channels with their kind (0 V AC, 2 A AC, 3 mA DC), operate
// relay, full scale and thresholds.
struct Channel
{
    // Channel number 1..8, matched against the slot number in hRecord.
    int number;
    // Input kind, shifted to bit 15 of the flag word.
    int kind;
    // Operate relay, shifted to bit 1 of the flag word; 0 leaves no relay.
    int relay;
    // Full scale, in the same tenths as the thresholds; 1500 reads back as " 150.0".
    int scale;
    int hyst;
    int high;
    int low;
};

// Always emits all eight slots; a channel not listed keeps a default slot whose flag word is 0, so
// it reads as disabled.
QString hRecord(std::initializer_list<Channel> channels)
{
    QString text = QStringLiteral("H,8,");
    for (int n = 1; n <= 8; ++n) {
        // Default text for a slot, replaced below when a listed channel matches.
        QString fields = QStringLiteral("%1,0,3000,150,1800,900,0,0,0,").arg(n);
        // For channel {1, kind 0, relay 5} the flag word is 1 | (5 << 1) = 11; for kind 2 with no
        // relay it is 1 | (2 << 15) = 65537.
        for (const Channel& c : channels)
            if (c.number == n)
                fields = QStringLiteral("%1,%2,%3,%4,%5,%6,0,0,0,")
                             .arg(n)
                             .arg(1u | (quint32(c.relay) << 1) | (quint32(c.kind) << 15))
                             .arg(c.scale)
                             .arg(c.hyst)
                             .arg(c.high)
                             .arg(c.low);
        // Each slot ends in three zero fields and a comma, so slots join without a separator.
        text += fields;
    }
    return text;
}


// Builds a protocol 0.9 frame: the head text, then two characters whose code points are high and
// low, then a comma.
QString frame09(const char* head, int high, int low)
{
    // QChar(int) takes the number as a code point, so values above 127 stay single characters in
    // the QString.
    return QString::fromLatin1(head) + QChar(high) + QChar(low) + QLatin1Char(',');
}

// Fixture for the edition's monitor window; each test starts its own simulated unit and window
// through start().
class Edition201Grids : public MonTest
{
protected:
    void SetUp() override
    {
        MonTest::SetUp();
        // The profile must be set before any window starts, since start() builds its settings and
        // the window reads the grid layout from it.
        useProfile(MonitorProfile::edition201());
    }

    // A window on a unit of the firmware with these records, its first poll done.
    frmMon& start(const QStringList& records, const std::function<void(SimLiveStatus&)>& values = {},
                  const QString& level = QStringLiteral("U"), int firmware = 20201, bool aux = false)
    {
        // The unit is started before the records are set, and both happen before the window opens,
        // so the first poll already reads these records.
        startSim(unitOf(firmware, aux));
        // A record the unit refuses fails the test with that record's text, instead of surfacing
        // later as a wrong cell.
        for (const QString& r : records)
            EXPECT_TRUE(sim.unit().setRecord(r)) << qPrintable(r);
        // Live values are applied before the window exists, so the first poll already sees them.
        if (values)
            values(live());
        QString settings = tcpSettings201(sim.tcpPort(), level, firmware);
        // With aux set, the settings line turns on the auxiliary inputs by changing the field
        // after " 4," from 0 to 1.
        if (aux)
            settings.replace(QStringLiteral(" 4,0,KP"), QStringLiteral(" 4,1,KP"));
        frmMon& w = startWindow(settings);
        // An unloaded window reports the message boxes it raised, joined with '|', to show why it
        // closed.
        EXPECT_FALSE(w.isUnloaded()) << qPrintable(boxMessages().join('|'));
        EXPECT_TRUE(waitForPolls(1));
        // Waiting for idle after the poll keeps a check from reading grid cells while a reply is
        // still being applied.
        EXPECT_TRUE(idle(w));
        return w;
    }
    // Short-circuits: when no poll arrives, idle is not waited for and the result is false.
    bool nextPoll(frmMon& w) { return waitForPolls(1) && idle(w); }

    static QString cell(frmMon& w, int row, int column)
    {
        const QTableWidgetItem* item = w.grdDsp->item(row, column);
        // A missing item yields a marker text, so a comparison fails with a readable value instead
        // of dereferencing null.
        return item ? item->text() : QStringLiteral("<no item>");
    }
    // Both bounds are inclusive: from 1 to 1 yields one cell.
    static QStringList rowCells(frmMon& w, int row, int from, int to)
    {
        QStringList out;
        for (int c = from; c <= to; ++c)
            out << cell(w, row, c);
        return out;
    }
    QStringList pvaLines()
    {
        QStringList out;
        // Scans everything the unit received since its log was last cleared, so callers clear the
        // log first to see only their own reset.
        for (const QString& line : receivedLines(sim.unit()))
            if (line.startsWith(QLatin1String(":00CPVA,")))
                out << line;
        return out;
    }
    // Two clicks on a unit extreme's Reset button; waits until the reset has gone out.
    bool resetUnitExtreme(frmMon& w, int row, int column)
    {
        // A busy window is treated as a failure, so the hover below lands on settled cells.
        if (!idle(w))
            return false;
        // Clearing first means the wait below can only be satisfied by the reset this call sends.
        sim.unit().clearLog();
        // Hovering the cell is what places and shows the Reset button; a cell with nothing to
        // reset leaves it hidden, and the call returns false.
        w.grdDsp_MouseMove(row, column);
        if (!w.butReset->isVisibleTo(w.grdDsp))
            return false;
        // The first click only asks for confirmation; the second queues the reset.
        w.butReset->click();
        w.butReset->click();
        // Done when the queued code is cleared back to -1 and a PVA line has reached the unit; the
        // final idle lets the reply settle.
        return pumpWait(kGenerousMs, [&] { return w.poll().queue.pvResetCode() == -1 && !pvaLines().isEmpty(); })
            && idle(w);
    }
};

} // namespace

// ---- The main grid ----

TEST_F(Edition201Grids, MainGridCases)
{
    // Extended range record used by one case; with it the sensor failure set points read "
    // -80/250" and a present value of 2100 shows " 210.0" instead of " OV".
    const QString extendedRange = QStringLiteral("G,61,-40,10,0,3,1,1,0,12,2,0,0,12,3,0,0,12,");
    // One window per case: records and live values go to start(), then check runs against the
    // loaded window.
    struct Case
    {
        const char* name;
        QStringList records;
        std::function<void(SimLiveStatus&)> values;
        const char* level;
        std::function<void(frmMon&)> check;
    };
    const Case cases[] = {
        {"frozen values and the unit's extremes", {},
         [](SimLiveStatus& l) {
             // Present values are in tenths for source 0 (655 shows " 65.5") but whole for source
             // 5, the current in row 6 (412 shows " 412").
             l.setPresent(0, 655);
             l.setPresent(5, 412);
             l.setPeak(0, {702, QDateTime(QDate(2012, 5, 14), QTime(10, 20, 30))});
             l.setValley(0, {610, QDateTime(QDate(2012, 5, 14), QTime(3, 0, 0))});
         },
         "U",
         [](frmMon& w) {
             // 19 rows: the header row, the source rows, sensor failure at 14 and the four
             // engineering rows 15..18.
             ASSERT_EQ(w.grdDsp->rowCount(), 19);
             ASSERT_EQ(w.grdDsp->columnCount(), 11);
             EXPECT_EQ(rowCells(w, 1, ColPresent, ColPresent), QStringList{" 65.5"});
             // After one poll both run extremes equal the present value, so they read 65.5 next to
             // the unit's 70.2 peak and 61.0 valley.
             EXPECT_EQ(rowCells(w, 1, ColUnitPeak, ColSessionValley), (QStringList{" 70.2", " 61.0", " 65.5", " 65.5"}));
             EXPECT_EQ(cell(w, 6, ColPresent), QStringLiteral(" 412"));
             EXPECT_EQ(cell(w, 1, ColTitle), QLatin1Char(' ') + w.context().sourceNames.at(0).toUpper());
             EXPECT_EQ(cell(w, 6, ColTitle), QStringLiteral(" CURRENT 1"));
             EXPECT_EQ(rowCells(w, 0, ColTitle, ColAlarmedRelays),
                       (QStringList{"Title", "Present Value", "Set Point(s)", "Active Alarm(s)", "Assigned Relay(s)",
                                    "Alarmed Relay(s)"}));
             // The header over the unit Peak spans two columns, so one heading covers both of the
             // unit's extremes.
             EXPECT_EQ(w.grdDsp->columnSpan(0, ColUnitPeak), 2);
             EXPECT_EQ(w.grdDsp->item(0, ColUnitPeak)->font().pointSizeF(), 7.0);
             // Design widths in twips for the 11 columns; the last (200) is the narrow G column.
             const int widths[] = {1650, 700, 1900, 1250, 1250, 1250, 750, 750, 750, 750, 200};
             // The design's widths, wider where a text needs more at the font in use.
             for (int c = 0; c < 11; ++c)
                 EXPECT_GE(w.grdDsp->columnWidth(c), twipsToPixels(widths[c])) << c;
             // Data rows are 240 twips and the header is 600, giving room for its multi-line
             // headings.
             EXPECT_EQ(w.grdDsp->rowHeight(1), twipsToPixels(240));
             EXPECT_EQ(w.grdDsp->rowHeight(0), twipsToPixels(600));
         }},
        {"a source that is not enabled", {wRecord({0, 5, 22}), cRecord({{1, 1, 700, 4}})}, {}, "U",
         [](frmMon& w) {
             // Source 1 is left out of the enabled flags, so its row 2 collapses to zero height
             // both on screen and in the grid model.
             EXPECT_EQ(w.grdDsp->rowHeight(2), 0);
             EXPECT_EQ(w.grid().rows().at(2).heightTwips, 0);
             // Alarm 1 on source 1 drives relay 4, and the relay grid lists it there even though
             // the source's row is hidden.
             EXPECT_EQ(w.relayGrid().rows().at(4).cells[1], QStringLiteral(" 1")) << "its alarm still drives relay 4";
             EXPECT_EQ(w.relayGrid().rows().at(4).cells[2], QLatin1Char(' ') + w.context().sourceNames.at(1));
         }},
        {"the sensor failure row", {cRecord({{4, 22, 700, 0}, {5, 22, 800, 0}})}, {}, "U",
         [](frmMon& w) {
             EXPECT_EQ(cell(w, kSensorFailureRow, ColTitle), QStringLiteral(" SENSOR FAILURE"));
             // These set points are not the alarms' own values; without the G record they read
             // -80/200.
             EXPECT_EQ(cell(w, kSensorFailureRow, ColSetPoints), QStringLiteral(" -80/200"));
             // Every value column, present and all four extremes, shows N/A for the failure row.
             for (int c : {ColPresent, ColUnitPeak, ColUnitValley, ColSessionPeak, ColSessionValley})
                 EXPECT_EQ(cell(w, kSensorFailureRow, c), QStringLiteral(" N/A")) << c;
             // "X" marks a row that cannot be graphed; clicks do not change it.
             EXPECT_EQ(cell(w, kSensorFailureRow, ColGraph), QStringLiteral("X"));
             EXPECT_GT(w.grdDsp->rowHeight(kSensorFailureRow), 0);
         }},
        {"the extended range", {cRecord({{4, 22, 700, 0}, {5, 22, 800, 0}}), extendedRange},
         [](SimLiveStatus& l) { l.setPresent(0, 2100); }, "U",
         [](frmMon& w) {
             // The G record raises the upper limit from 200 to 250, so 2100 tenths is now in
             // range.
             EXPECT_EQ(cell(w, kSensorFailureRow, ColSetPoints), QStringLiteral(" -80/250"));
             EXPECT_EQ(cell(w, 1, ColPresent), QStringLiteral(" 210.0"));
             const CLS_Series& s0 = w.graphDsp->Series(0);
             ASSERT_GE(s0.dataCount(), 1);
             // The series holds the value in degrees, 2100 / 10 = 210.0.
             EXPECT_FLOAT_EQ(s0.data(s0.dataCount() - 1), 210.0f);
         }},
        {"a value out of range", {}, [](SimLiveStatus& l) { l.setPresent(0, 2100); }, "U",
         [](frmMon& w) {
             // Without the extended range the same 2100 is over the limit, so the grid shows "
             // OV".
             EXPECT_EQ(cell(w, 1, ColPresent), QStringLiteral(" OV"));
             const CLS_Series& s0 = w.graphDsp->Series(0);
             ASSERT_GE(s0.dataCount(), 1);
             EXPECT_FLOAT_EQ(s0.data(s0.dataCount() - 1), 210.0f) << "the graph still gets it";
         }},
        {"two alarms on one relay", {cRecord({{1, 0, 850, 3}, {2, 0, 950, 3}})}, {}, "U",
         [](frmMon& w) {
             // Both alarms on source 0 list their set points 850 and 950 as 85/95 and their
             // numbers as 1/2, while the shared relay 3 appears once.
             EXPECT_EQ(rowCells(w, 1, ColSetPoints, ColRelays), (QStringList{" 85/95", " 1/2", " 3"}));
         }},
        {"a long set-point list",
         {cRecord({{1, 0, 700, 0}, {2, 0, 750, 0}, {3, 0, 800, 0}, {4, 0, 850, 0}, {5, 0, 900, 0}, {6, 0, 950, 0},
                   {7, 0, 1000, 0}, {8, 0, 1050, 0}})},
         {}, "U",
         [](frmMon& w) {
             // Seven set points fit on the first line; the eighth goes after a CR LF on a second
             // line.
             EXPECT_EQ(cell(w, 1, ColSetPoints), QStringLiteral(" 70/75/80/85/90/95/100\r\n 105"));
             // The row grows by 250 twips for the extra line, from 240 to 490.
             EXPECT_EQ(w.grid().rows().at(1).heightTwips, 240 + 250);
             EXPECT_EQ(w.grdDsp->rowHeight(1), twipsToPixels(490));
         }},
        {"the differential and deviation temperatures", {wRecord({0, 11, 12, 22})},
         [](SimLiveStatus& l) {
             // Sources 11 and 12 are the differential and deviation temperatures, both in tenths;
             // -35 shows " -3.5".
             l.setPresent(11, 55);
             l.setPresent(12, -35);
             l.setValley(11, {-50, QDateTime(QDate(2012, 5, 14), QTime(3, 0, 0))});
         },
         "U",
         [this](frmMon& w) {
             // Neither row has valleys; both valley columns show N/A.
             for (int row : {12, 13})
                 for (int c : {ColUnitValley, ColSessionValley})
                     EXPECT_EQ(cell(w, row, c), QStringLiteral(" N/A")) << row << ' ' << c;
             // The deviation row's unit Peak reads the unit's valley entry 11: -50 tenths gives "
             // -5.0".
             EXPECT_EQ(cell(w, kDeviationRow, ColUnitPeak), QStringLiteral(" -5.0")) << "the unit's valley entry 11";
             EXPECT_EQ(cell(w, kDeviationRow, ColSessionPeak), QStringLiteral(" -3.5"));
             // The run peak of this row follows the most negative reading: -35, then -40, then -20
             // leaves -40, shown " -4.0".
             live().setPresent(12, -40);
             ASSERT_TRUE(nextPoll(w));
             live().setPresent(12, -20);
             ASSERT_TRUE(nextPoll(w));
             // The session peak keeps the lowest reading, even after a higher value of -20
             // arrives.
             EXPECT_EQ(cell(w, kDeviationRow, ColSessionPeak), QStringLiteral(" -4.0")) << "it keeps the lowest";
         }},
        {"the user level", {}, {}, "U",
         [](frmMon& w) {
             // At the user level, rows 15..18 have zero height.
             for (int row = kWtaRow; row <= 18; ++row)
                 EXPECT_EQ(w.grdDsp->rowHeight(row), 0) << row;
             // isVisibleTo(&w) checks the button against the window itself, so the check holds
             // without showing the window.
             EXPECT_FALSE(w.butWta->isVisibleTo(&w));
         }},
        {"the engineering level", {},
         [](SimLiveStatus& l) { l.setWinding(1, {2550, -75, 420, 3600, 120}); }, "E",
         [](frmMon& w) {
             // Row 15 is the header for the winding rows below it.
             EXPECT_EQ(rowCells(w, kWtaRow, 0, 5), (QStringList{" WTA", " PGRAD", " DEVGRAD", " TC", " telapsed", " old IM"}));
             // Winding values are in hundredths: 2550 shows "25.50" and -75 shows "-0.75"; the
             // last three print as whole numbers.
             EXPECT_EQ(rowCells(w, 16, 0, 5), (QStringList{" Winding 1", "25.50", "-0.75", "420", "3600", "120"}));
             for (int row = kWtaRow; row <= 18; ++row)
                 EXPECT_EQ(w.grdDsp->rowHeight(row), twipsToPixels(240)) << row;
             // The WTA button stands beside the WTA rows: 200 twips into column 6, three rows up.
             ASSERT_TRUE(w.butWta->isVisibleTo(&w));
             // The button is a child of the grid, so its coordinates below are in the grid's own
             // frame.
             EXPECT_EQ(w.butWta->parentWidget(), w.grdDsp);
             EXPECT_EQ(w.butWta->text(), QStringLiteral("WTA Timebase"));
             // x counts the grid frame, the viewport offset of column 6 and 200 twips.
             EXPECT_EQ(w.butWta->x(),
                       w.grdDsp->frameWidth() + w.grdDsp->columnViewportPosition(ColUnitPeak) + twipsToPixels(200));
             // Three WTA row heights up from the grid's bottom edge.
             EXPECT_EQ(w.butWta->y(), w.grdDsp->height() - 3 * w.grdDsp->rowHeight(kWtaRow));
         }},
    };
    // Each case gets a fresh unit and window; SCOPED_TRACE tags every failure with the case name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmMon& w = start(c.records, c.values, QString::fromLatin1(c.level));
        c.check(w);
        // Dropping the window and stopping the unit before the next case keeps the next case's
        // polls from reaching this window.
        windows.clear();
        sim.stop();
    }
}

// ---- Alarm panels and the relay grid ----

TEST_F(Edition201Grids, AlarmPanelsAndRelayGrid)
{
    // Alarm 3 is on source 0 with relay 2 and alarm 5 is on source 5 with no relay; relays 2 and 3
    // are check-flagged and 5 is not; auxiliary channel 1 has relay 5. The last argument turns the
    // auxiliary inputs on.
    frmMon& w = start({cRecord({{3, 0, 800, 2, 3}, {5, 5, 400, 0}}), dRecord({{2, true}, {3, true}, {5, false}}),
                       hRecord({{1, 0, 5, 1500, 50, 1200, 300}}), wRecord({0, 5, 13, 22})},
                      {}, QStringLiteral("U"), 20201, true);
    // Each entry is recorded as "text=data", so both the label and the stored value are compared.
    QStringList items;
    for (int i = 0; i < w.lstAlarm[0]->count(); ++i)
        items << w.lstAlarm[0]->itemText(i) + QLatin1Char('=') + w.lstAlarm[0]->itemData(i).toString();
    // Alarm entries store their number less one (3 → 2, 5 → 4); the auxiliary channel's entry
    // follows them.
    EXPECT_EQ(items, (QStringList{"3=2", "5=4", "PYRX 1=1000"}));
    EXPECT_TRUE(w.lblTrigger[0]->isHidden()) << "no legend for combined triggers";

    // Reads the first 11 rows of column c in panel k, turning missing items into empty strings.
    const auto column = [&](int k, int c) {
        QStringList out;
        for (int r = 0; r < 11; ++r)
            out << (w.grdAlarm[size_t(k)]->item(r, c) ? w.grdAlarm[size_t(k)]->item(r, c)->text() : QString());
        return out;
    };
    // setCurrentIndex alone does not fill the panel; the click handler does, so both are called.
    w.lstAlarm[0]->setCurrentIndex(0);
    w.lstAlarm_Click(0);
    EXPECT_EQ(column(0, 0), (QStringList{"Alarm Parameter", "Source", "Set Point", "Hysteresis", "Sensor Failure",
                                         "Seasonal Setback", "Trigger", "Pick-up Delay", "Drop-out Delay",
                                         "Relay Controlled", " "}));
    const QStringList alarm3 = column(0, 1);
    EXPECT_EQ(alarm3.at(1), w.context().sourceNames.at(0));
    // In the panel the set point shows in tenths with a decimal: 800 gives " 80.0".
    EXPECT_EQ(alarm3.at(2), QStringLiteral(" 80.0"));
    EXPECT_EQ(alarm3.at(6), QStringLiteral(" Both"));
    EXPECT_EQ(alarm3.at(9), QStringLiteral(" 2"));
    // Column 3 rows 1..5 describe relay 2: its equipment, its enabled flags and its energized
    // states.
    EXPECT_EQ(column(0, 3).mid(1, 5), (QStringList{" Alarm", QLatin1Char(' ') + enabledText(0),
                                                   QLatin1Char(' ') + enabledText(1), QLatin1Char(' ') + energizedText(0),
                                                   QLatin1Char(' ') + energizedText(0)}));

    // An alarm without an operate relay, in the second panel.
    w.lstAlarm[1]->setCurrentIndex(1);
    // The second panel fills independently of the first, from its own list.
    w.lstAlarm_Click(1);
    // Alarm 5 is on source 5, a current, so 400 prints whole.
    EXPECT_EQ(column(1, 1).at(2), QStringLiteral(" 400")) << "a current in whole amperes";
    EXPECT_EQ(column(1, 1).at(9), QStringLiteral(" None"));
    // With no operate relay, all five relay rows read N/A.
    EXPECT_EQ(column(1, 3).mid(1, 5), QStringList(5, QStringLiteral(" N/A")));

    // The auxiliary input: its kind, range and thresholds in its channel's format.
    w.lstAlarm[0]->setCurrentIndex(2);
    // Selecting the third entry turns the panel into the channel's view; the heading in row 0
    // changes to match.
    w.lstAlarm_Click(0);
    EXPECT_EQ(column(0, 0).at(0), QStringLiteral("PYRX Parameter"));
    // Traced from channel 1: full scale 1500 gives " 150.0", low 300 gives " 30.0", high 1200
    // gives " 120.0" and hysteresis 50 gives " 5.0".
    EXPECT_EQ(column(0, 1).mid(1, 7), (QStringList{QLatin1Char(' ') + getPyrxInputName(0), " 150.0", " None", " 30.0",
                                                   " 120.0", " 5.0", " None"}));
    // Row 10 carries the channel's operate relay, 5.
    EXPECT_EQ(column(0, 1).at(10), QStringLiteral(" 5"));

    // Relay grid: relays 2, 3 and 5 with test rows for the two whose check flag is set.
    const QList<RelayGridRow>& relays = w.relayGrid().rows();
    // Rows 1..12 of the relay grid map to relays 1..12.
    for (int r = 1; r <= 12; ++r) {
        // Only relays enabled in the D record get a visible row.
        const bool enabled = r == 2 || r == 3 || r == 5;
        EXPECT_EQ(w.grdRelay->rowHeight(r) > 0, enabled) << r;
        // Test controls are indexed from 0, so relay r uses ctrTestRelay[r - 1]; only
        // check-flagged relays show one.
        EXPECT_EQ(!w.ctrTestRelay[size_t(r - 1)]->isHidden(), r == 2 || r == 3) << r;
    }
    // Relay 2 lists alarm 3 and, next to it, that alarm's source.
    EXPECT_EQ(relays.at(2).cells[1], QStringLiteral(" 3"));
    EXPECT_EQ(relays.at(2).cells[2], QLatin1Char(' ') + w.context().sourceNames.at(0));
    // Relay 3 is enabled but no alarm lists it, so it shows " None".
    EXPECT_EQ(relays.at(3).cells[1], QStringLiteral(" None"));
    EXPECT_EQ(relays.at(5).cells[1], QLatin1Char(' ') + w.context().sourceNames.at(13));
    // Relay 2's control lines up with row 2: the grid's frame plus that row's viewport position.
    EXPECT_EQ(w.ctrTestRelay[1]->y() - w.grdRelay->y(), w.grdRelay->frameWidth() + w.grdRelay->rowViewportPosition(2))
        << "beside its row";

    // The Pyrx grid: the channel's row in its format, its relay alarmed per poll.
    EXPECT_GT(w.grdPyrx->rowHeight(1), 0);
    // Channel 2 is not enabled, so its row collapses to zero height.
    EXPECT_EQ(w.grdPyrx->rowHeight(2), 0);
    // The Pyrx grid repeats the channel's low threshold and operate relay in the same format as
    // the panel.
    EXPECT_EQ(w.pyrxGrid().cell(1, 2), QStringLiteral(" 30.0"));
    EXPECT_EQ(w.pyrxGrid().cell(1, 6), QStringLiteral(" 5"));
    EXPECT_EQ(w.pyrxGrid().cell(1, 8), QStringLiteral(" N/A"));
}

// Checks relay states read by the normal poll and by the "b" query used while a relay test runs.
TEST_F(Edition201Grids, RelayStatesAfterBAndAfterLowerB)
{
    // Relay 1 starts energized and relay 2 de-energized.
    frmMon& w = start({}, [](SimLiveStatus& l) {
        l.setRelay(1, true, false);
        l.setRelay(2, false, false);
    });
    // Column 4 of the relay grid holds the state text; a missing item reads as empty.
    const auto state = [&](int r) { return w.grdRelay->item(r, 4) ? w.grdRelay->item(r, 4)->text() : QString(); };
    EXPECT_EQ(state(1), QStringLiteral(" Enr"));
    EXPECT_EQ(state(2), QStringLiteral(" De-enr"));

    // A relay test: the poll after it reads "b", and its states show as well.
    sim.unit().clearLog();
    // Relay 1 is switched off on the unit before the test, so its new state can only come from the
    // "b" reply.
    live().setRelay(1, false, false);
    // The test command goes straight into the poll's queue and is posted without any button.
    ASSERT_TRUE(w.poll().queue.postRelayCommand({svRelayTest, 2, true}));
    // Raising the running-test count makes the next poll use the lower-case "b" query.
    ++w.poll().queue.relayTestsRunning;
    // pollSoon starts the next poll early instead of waiting for the timer.
    w.poll().pollSoon();
    // Waits until a ":00QDDb," line reaches the unit, proving the lower-case query was sent.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { 
        for (const QString& line : receivedLines(sim.unit()))
            if (line.startsWith(QLatin1String(":00QDDb,")))
                return true;
        return false;
    }));
    // idle ensures the "b" reply is applied before the states are read.
    ASSERT_TRUE(idle(w));
    // Both states come from that reply: relay 1's change and relay 2 under test.
    EXPECT_EQ(state(1), QStringLiteral(" De-enr"));
    EXPECT_EQ(state(2), QStringLiteral(" Enr"));
    // The stop command and the lowered count restore the normal query for later polls.
    ASSERT_TRUE(w.poll().queue.postRelayCommand({svRelayTestStop, 0, false}));
    --w.poll().queue.relayTestsRunning;
    w.poll().pollSoon();
    // Waits for the stop command to leave the queue, so none is still pending when the test ends.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.poll().queue.relayCommandPending(); }));
}

// ---- Graphs ----

TEST_F(Edition201Grids, GraphsOnTheOlderControl)
{
    // With the clock stopped, clockNow alone sets the timestamps, so graph points can be compared
    // exactly.
    clockRuns = false;
    // Channels 1, 2 and 3 have kinds 0, 2 and 3 with no relays; the enabled sources include 13, 14
    // and 15 besides those shown in the main grid.
    frmMon& w = start({hRecord({{1, 0, 0, 1500, 50, 1200, 300}, {2, 2, 0, 1000, 10, 800, 100}, {3, 3, 0, 2000, 10, 1500, 400}}),
                       wRecord({0, 5, 9, 13, 14, 15, 22})},
                      [](SimLiveStatus& l) { l.setPresent(0, 655); }, QStringLiteral("U"), 20201, true);
    // Both graphs use the older control's feature set.
    EXPECT_EQ(w.graphDsp->features(), GraphFeatures::edition201());
    EXPECT_EQ(w.graphPyrx->features(), GraphFeatures::edition201());
    // The first configuration read shows channel 1 only.
    QStringList marks;
    // Collects the G column for rows 1 through the sensor failure row.
    for (int row = 1; row <= kSensorFailureRow; ++row)
        marks << cell(w, row, ColGraph);
    // After the first configuration read only row 1 is marked "Y"; the failure row is "X".
    EXPECT_EQ(marks, (QStringList{"Y", "", "", "", "", "", "", "", "", "", "", "", "", "X"}));
    // Series s belongs to row s + 1; only series 0 is visible.
    for (int s = 0; s < 13; ++s)
        EXPECT_EQ(w.graphDsp->Series(s).visible, s == 0) << s;
    EXPECT_EQ(w.graphDsp->Series(0).legend, w.context().sourceNames.at(0).toUpper());
    // Series 5, for the current in row 6, is drawn against the second axis.
    EXPECT_TRUE(w.graphDsp->Series(5).onY2) << "currents on the second axis";
    EXPECT_EQ(w.graphDsp->Axis(1).Title, QStringLiteral("Temperature \u00BAC"));
    EXPECT_EQ(w.graphDsp->Axis(2).Title, QStringLiteral("Amps"));

    // A value polled unchanged leaves two points, the second stamped with the latest poll.
    for (int i = 0; i < 4; ++i) {
        // Each poll is stamped 900 seconds after the last.
        clockNow = clockNow.addSecs(900);
        ASSERT_TRUE(nextPoll(w));
    }
    const CLS_Series& s0 = w.graphDsp->Series(0);
    // Four polls of the same 65.5 leave two points, not five: the last point is moved forward
    // instead of adding a new one.
    ASSERT_EQ(s0.dataCount(), 2);
    EXPECT_FLOAT_EQ(s0.data(1), 65.5f);
    // The second point carries the serial date of the fourth poll.
    EXPECT_DOUBLE_EQ(s0.timeStamp(1), dateToSerial(clockNow));

    // A click in the G column shows another series; row 14 stays "X".
    w.grdDsp_Click(10, ColGraph);
    // Row 10 maps to series 9.
    EXPECT_TRUE(w.graphDsp->Series(9).visible);
    EXPECT_EQ(cell(w, 10, ColGraph), QStringLiteral("Y"));
    // After the click the current row is the sensor failure row.
    EXPECT_EQ(w.grdDsp->currentRow(), kSensorFailureRow);
    // Clicking the "X" leaves it unchanged.
    w.grdDsp_Click(kSensorFailureRow, ColGraph);
    EXPECT_EQ(cell(w, kSensorFailureRow, ColGraph), QStringLiteral("X"));

    // The auxiliary graph: two kinds at a time, the third marked "X" until a kind is free.
    const auto pyrxMarks = [&] {
        // Column 9 of rows 1..3 holds each channel's graph mark.
        return QStringList{w.pyrxGrid().cell(1, 9), w.pyrxGrid().cell(2, 9), w.pyrxGrid().cell(3, 9)};
    };
    // Channel 1 is the first enabled input, so it starts visible.
    EXPECT_EQ(pyrxMarks(), (QStringList{"Y", "", ""})) << "the first enabled input is shown";
    EXPECT_TRUE(w.graphPyrx->Series(0).legend.startsWith(QStringLiteral("PYRX AUX 1 -")))
        << qPrintable(w.graphPyrx->Series(0).legend);
    // Channel 2 is a second kind; with two kinds shown, channel 3's third kind gets an "X".
    w.grdPyrx_Click(2, 9);
    // "X" means the channel cannot be added until one of the two kinds is removed.
    EXPECT_EQ(pyrxMarks(), (QStringList{"Y", "Y", "X"}));
    // The second kind goes on the second axis.
    EXPECT_TRUE(w.graphPyrx->Series(1).onY2);
    // Clicking an "X" changes nothing.
    w.grdPyrx_Click(3, 9);
    EXPECT_EQ(pyrxMarks(), (QStringList{"Y", "Y", "X"})) << "an X does nothing";
    // Removing channel 2 frees a kind, so channel 3 loses its "X".
    w.grdPyrx_Click(2, 9);
    EXPECT_EQ(pyrxMarks(), (QStringList{"Y", "", ""}));
    EXPECT_FALSE(w.graphPyrx->Series(1).visible);

    // Either Clear button clears both graphs and restarts the elapsed time; choices stay.
    clockNow = clockNow.addSecs(60);
    // Clear button 0 empties both graphs and moves the session start to now.
    w.butClear_Click(0);
    EXPECT_EQ(w.graphDsp->Series(0).dataCount(), 0);
    EXPECT_EQ(w.graphPyrx->Series(0).dataCount(), 0);
    // sessionStart is set to clockNow, 60 seconds after the last poll.
    EXPECT_EQ(w.poll().sessionStart, clockNow);
    EXPECT_TRUE(w.graphDsp->Series(9).visible);
}

// Checks where the graph sits under the grid, its maximize toggle, and the display option that
// shows or hides it.
TEST_F(Edition201Grids, GraphLayoutAndDisplayOptions)
{
    // The window is shown so that geometry is real.
    frmMon& w = start({});
    w.show();
    // Option 0 turns the graph display on; the next trigger turns it off.
    w.mnuOpt[0]->trigger();
    ASSERT_TRUE(w.mnuOpt[0]->isChecked());
    // Every graph control, both Clear buttons and the second refresh label and entry appear
    // together.
    for (QWidget* shown : {static_cast<QWidget*>(w.graphDsp), static_cast<QWidget*>(w.graphPyrx),
                           static_cast<QWidget*>(w.butClear[0]), static_cast<QWidget*>(w.butClear[1]),
                           static_cast<QWidget*>(w.lblRefresh[1]), static_cast<QWidget*>(w.vcRefresh[1])})
        EXPECT_FALSE(shown->isHidden()) << qPrintable(shown->objectName());
    // The wait lets the layout settle before geometry is read.
    pumpWait(200);
    EXPECT_GE(w.graphDsp->y(), w.grdDsp->y() + w.grdDsp->height()) << "below the grid";
    // Below the long grid of the edition the graph is not squeezed: the window grows instead.
    EXPECT_GE(w.graphDsp->height(), twipsToPixels(3000));
    // True when Clear button 0 lies inside the graph, within 30 twips of its right and bottom
    // edges; the 2 extra pixels cover rounding.
    const auto clearAtCorner = [&] {
        const QRect b = w.butClear[0]->geometry();
        return b.right() < w.graphDsp->width() && b.bottom() < w.graphDsp->height()
            && w.graphDsp->width() - b.right() <= twipsToPixels(30) + 2
            && w.graphDsp->height() - b.bottom() <= twipsToPixels(30) + 2;
    };
    EXPECT_TRUE(clearAtCorner());

    // The first call maximizes the graph over the grid; a second call restores it.
    w.resizeGraphic(0, true);
    pumpWait(200);
    // The tooltip offers the opposite action to the current state.
    EXPECT_EQ(w.graphDsp->toolTip(), QStringLiteral("Double-Click to minimize graphic"));
    EXPECT_LE(w.graphDsp->y(), w.grdDsp->y() + 1) << "over the grid";
    EXPECT_TRUE(clearAtCorner());
    // The second call restores the graph below the grid; the Clear button follows it both times.
    w.resizeGraphic(0, true);
    pumpWait(200);
    EXPECT_EQ(w.graphDsp->toolTip(), QStringLiteral("Double-Click to maximize graphic"));
    EXPECT_GE(w.graphDsp->y(), w.grdDsp->y() + w.grdDsp->height());
    EXPECT_TRUE(clearAtCorner());

    // The graph's rate entry sets the redraw timer; the data rate the poll's.
    w.vcRefresh[1]->setValue(12);
    // Setting the value does not notify the window; the Change signal is what applies it.
    emit w.vcRefresh[1]->Change();
    // The entry is in seconds and the timer in milliseconds: 12 gives 12000.
    EXPECT_EQ(w.poll().tmrGraph.interval(), 12000);

    // The second trigger hides the graph, its Clear button and its rate entry again.
    w.mnuOpt[0]->trigger();
    EXPECT_TRUE(w.graphDsp->isHidden());
    EXPECT_TRUE(w.butClear[1]->isHidden());
    EXPECT_TRUE(w.vcRefresh[1]->isHidden());
}

// ---- The popup and the resets ----

TEST_F(Edition201Grids, PopupAndResetsAtProtocol10)
{
    // One timestamp for every old extreme, so each one carries a nonzero day.
    const QDateTime old(QDate(2012, 5, 14), QTime(3, 0, 0));
    frmMon& w = start({wRecord({0, 3, 5, 12, 22})}, [&](SimLiveStatus& l) {
        l.setPresent(0, 655);
        l.setPresent(3, 500);
        l.setPresent(12, 17);
        l.setPeak(0, {702, QDateTime(QDate(2012, 5, 14), QTime(10, 20, 30))});
        l.setValley(0, {610, old});
        l.setValley(3, {480, old});
        // Valley entry 11 is the one shown in the deviation row's unit Peak column, reset further
        // down.
        l.setValley(11, {-90, old});
    });
    // Hovering a unit extreme opens the popup with the source, value and stamp.
    w.grdDsp_MouseMove(1, ColUnitPeak);
    ASSERT_TRUE(w.frPV->isVisible());
    // Lines split on CR LF: the name, the value with its unit, then the date and time, each ending
    // in a space.
    EXPECT_EQ(w.lblPV->text().split(QStringLiteral("\r\n")),
              (QStringList{w.context().sourceNames.at(0), "Peak Value:  70.2 \u00BAC", "Date: 05/14/2012 ", "Time: 10:20:30 "}));
    // A record the unit never stamped (day 0) has no popup.
    w.poll().setPaused(true);
    // Pausing and idling keep the next poll from overwriting the day edited by hand below.
    ASSERT_TRUE(idle(w));
    // peaks[5] is source 5, in row 6; its day is saved so it can be restored.
    const qint16 day = w.context().globalCfg.status.peaks[5].day;
    w.context().globalCfg.status.peaks[5].day = 0;
    // A day of 0 means no popup.
    w.grdDsp_MouseMove(6, ColUnitPeak);
    EXPECT_FALSE(w.frPV->isVisible()) << "a record with day 0";
    // Restoring the day brings the popup back on the same hover.
    w.context().globalCfg.status.peaks[5].day = day;
    w.grdDsp_MouseMove(6, ColUnitPeak);
    EXPECT_TRUE(w.frPV->isVisible());
    // Polling resumes before the resets below, which rely on it.
    w.poll().setPaused(false);
    // An N/A cell has no popup.
    w.grdDsp_MouseMove(kDeviationRow, ColUnitValley);
    EXPECT_FALSE(w.frPV->isVisible()) << "a N/A cell";

    // Row 13's unit Peak: the first click asks, the second sends the valley-11 code.
    sim.unit().clearLog();
    // Clearing the log lets pvaLines show only this reset.
    w.grdDsp_MouseMove(kDeviationRow, ColUnitPeak);
    ASSERT_TRUE(w.butReset->isVisibleTo(w.grdDsp));
    w.butReset->click();
    // The first click turns the button into a confirmation with its own colour.
    EXPECT_EQ(w.butReset->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(rgbNumber(w.butReset->palette().color(QPalette::Button)), 8421631);
    // A full poll passes after the first click, and nothing is sent.
    ASSERT_TRUE(nextPoll(w));
    EXPECT_TRUE(pvaLines().isEmpty()) << "the first click sends nothing";
    // The second click queues the reset.
    w.butReset->click();
    // popupAt is asked with the pending flag, since the queue still holds the code; while it does,
    // no popup is shown.
    EXPECT_FALSE(w.grid().popupAt(kDeviationRow, ColUnitPeak, w.context().globalCfg, w.context().sourceNames,
                                  w.poll().queue.pvResetCode() != -1).shown)
        << "no popup while a reset is queued";
    // Same wait as resetUnitExtreme: the code clears and the line arrives.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.poll().queue.pvResetCode() == -1 && !pvaLines().isEmpty(); }));
    // At protocol 1.0 the reset goes out as two numbers in text.
    EXPECT_EQ(pvaLines(), QStringList{":00CPVA,139,697,"});
    ASSERT_TRUE(nextPoll(w));
    // The next poll shows the slot restarted at the present value of source 12, 17 tenths as "
    // 1.7".
    EXPECT_EQ(cell(w, kDeviationRow, ColUnitPeak), QStringLiteral(" 1.7")) << "the restarted slot";

    // Row 4 is source 3; its valley reset is sent as a different pair.
    ASSERT_TRUE(resetUnitExtreme(w, 4, ColUnitValley));
    EXPECT_EQ(pvaLines(), QStringList{":00CPVA,131,689,"});

    // A run extreme takes the present value at once and sends nothing.
    live().setPresent(0, 601);
    ASSERT_TRUE(nextPoll(w));
    sim.unit().clearLog();
    // A run extreme is kept by the window, not the unit, so its reset needs no confirmation and
    // sends nothing.
    w.grdDsp_MouseMove(1, ColSessionPeak);
    ASSERT_TRUE(w.butReset->isVisibleTo(w.grdDsp));
    // One click is enough here; the popup closes at once.
    w.butReset->click();
    EXPECT_FALSE(w.frPV->isVisible());
    // The run peak now equals the present value 601.
    EXPECT_EQ(w.grid().sessionPeak(0).value, 601);
    ASSERT_TRUE(nextPoll(w));
    EXPECT_TRUE(pvaLines().isEmpty());
    // The next poll does not bring back the old run peak.
    EXPECT_EQ(cell(w, 1, ColSessionPeak), QStringLiteral(" 60.1"));
}

// At protocol 0.9 each reset is a single-bit value, followed by two extra characters made by
// frame09.
TEST_F(Edition201Grids, ResetsAtProtocol09AreMaskBits)
{
    // One stamp for every old extreme in this test.
    const QDateTime old(QDate(2012, 5, 14), QTime(3, 0, 0));
    // Every source 0..12 enabled (the third flag word).
    frmMon& w = start({QStringLiteral("W,4293918735,6424,8191,")}, [&](SimLiveStatus& l) {
        // Sources 9, 10 and 12 get present values that the restarted slots should take.
        l.setPresent(9, 300);
        l.setPresent(10, 250);
        l.setPresent(12, 17);
        l.setValley(9, {280, old});
        l.setPeak(10, {260, old});
        l.setValley(11, {-90, old});
    }, QStringLiteral("U"), 8211);
    // Rows 10, 11 and 13 hold sources 9, 10 and 12, all enabled by the flag record.
    for (int row : {10, 11, kDeviationRow})
        ASSERT_GT(w.grdDsp->rowHeight(row), 0) << "source " << row - 1 << " is enabled on this unit";

    // The deviation row's unit Peak resets the valley entry 11, as at protocol 1.0.
    ASSERT_TRUE(resetUnitExtreme(w, kDeviationRow, ColUnitPeak));
    // The whole frame is compared, including its two trailing characters.
    EXPECT_EQ(pvaLines(), QStringList{frame09(":00CPVA,4194304,", 3, 133)});
    ASSERT_TRUE(nextPoll(w));
    // The next poll shows the slot restarted at source 12's 17 tenths.
    EXPECT_EQ(cell(w, kDeviationRow, ColUnitPeak), QStringLiteral(" 1.7")) << "the unit's next B shows the restarted slot";

    // Each case names a cell and the start of the frame expected for it.
    struct Case
    {
        int row;
        int column;
        const char* body;
    };
    // Row 10's unit valley and row 11's unit peak each send their own bit.
    for (const Case& c : {Case{10, ColUnitValley, ":00CPVA,1048576,"}, Case{11, ColUnitPeak, ":00CPVA,524288,"}}) {
        SCOPED_TRACE(c.body);
        ASSERT_TRUE(resetUnitExtreme(w, c.row, c.column));
        // Exactly one frame per reset, because resetUnitExtreme clears the log first.
        ASSERT_EQ(pvaLines().size(), 1);
        // Only the start of the frame is compared, so the two trailing characters are not checked
        // here.
        EXPECT_TRUE(pvaLines().at(0).startsWith(QString::fromLatin1(c.body))) << qPrintable(pvaLines().at(0));
    }
    // One poll refreshes both slots after both resets.
    ASSERT_TRUE(nextPoll(w));
    // Source 9's valley restarts at 300 tenths, " 30.0", and source 10's peak at 250, " 25.0".
    EXPECT_EQ(cell(w, 10, ColUnitValley), QStringLiteral(" 30.0"));
    EXPECT_EQ(cell(w, 11, ColUnitPeak), QStringLiteral(" 25.0"));
}

// A unit of firmware 8211 with every source enabled: the titles that wrap onto two lines
// show whole.
TEST_F(Edition201Grids, LongTitlesShowWholeOnTheirTwoLines)
{
    // The same flag record as above enables every source on this firmware, so all long titles
    // appear.
    frmMon& w = start({QStringLiteral("W,4293918735,6424,8191,")}, {}, QStringLiteral("U"), 8211);
    // The window must be shown so that text wraps against real column widths.
    w.show();
    // Rows 5, 9 and 12 are those whose titles wrap.
    expectTitlesWholeOnTwoLines(w, {{5, QStringLiteral("HOTTEST WINDING")},
                                    {9, QStringLiteral("HIGHEST CURRENT")},
                                    {12, QStringLiteral("DIFFERENTIAL TEMP")}});
}

// ---- Save Logged Data, printing, demo mode ----

TEST_F(Edition201Grids, SaveLoggedDataAfterClearAndItsFailure)
{
    // Saves the logged data with nothing in it, then saves to a path that cannot be written.
    frmMon& w = start({});
    // A second poll makes sure some data exists before the clear.
    ASSERT_TRUE(nextPoll(w));
    // Pausing and idling keep new points from arriving after the clear.
    w.poll().setPaused(true);
    ASSERT_TRUE(idle(w));
    // Clear button 1 empties the graph data that the save writes.
    w.butClear_Click(1);
    // The next file dialog returns this path.
    nextFilePath = dir.filePath(QStringLiteral("cleared.log"));
    // File menu entry 1 is Save Logged Data.
    w.mnuFile_Click(1);
    // The recorded dialog text gives the mode, the filter and the default extension.
    EXPECT_EQ(fileDialogs.last(), QStringLiteral("save Logged Data Files (*.log) log"));
    // Lines read back from the saved file.
    const QStringList lines = fileLinesOf(nextFilePath);
    const QStringList names = w.context().sourceNames;
    // Six lines: the date line, which depends on the time, then the five checked below.
    ASSERT_EQ(lines.size(), 6) << qPrintable(lines.join('|'));
    // The three titles are always sources 0, 9 and 10, even when no records follow.
    EXPECT_EQ(lines.mid(1), (QStringList{"RECORDS: 0", "TYPE: MON", "TITLE 01: " + names.at(0), "TITLE 02: " + names.at(9),
                                         "TITLE 03: " + names.at(10)}));

    // A save that cannot write: one message, the earlier file kept whole.
    MsgBoxScript::clearRecords();
    // The path of the good file, kept to compare after the failed save.
    const QString kept = nextFilePath;
    // The path puts a file inside the log file as if it were a folder, so it cannot be created.
    nextFilePath = kept + QStringLiteral("/inside.log");
    w.mnuFile_Click(1);
    // The failure raises one message.
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_TRUE(MsgBoxScript::records().at(0).message.startsWith(QLatin1String("File write error! Code: ")));
    // The earlier file is unchanged after the failed save.
    EXPECT_EQ(fileLinesOf(kept), lines);
}

// Builds the log file's bytes directly from series without a window, so line contents and counts
// can be checked.
TEST(Edition201MonFile, MainSeriesInTenthsAndRecordedInputs)
{
    // The names come from the edition's profile, as the window would load them.
    const QStringList names = loadSourceNames(EditionProfile::edition201());
    // Each value gets a stamp one minute after the one before, starting at 10:00:00.
    const auto series = [](std::initializer_list<float> values) {
        auto s = std::make_shared<CLS_Series>();
        // DataClear gives a starting count of 0, so the first value goes at index 0.
        s->DataClear();
        int minute = 0;
        for (float v : values) {
            const int n = s->dataCount();
            // The count is raised before each value is set, so every index written is in range.
            s->setDataCount(n + 1);
            s->setData(n, v);
            s->setTimeStamp(n, QDateTime(QDate(2012, 5, 14), QTime(10, minute++, 0)));
        }
        return s;
    };
    // Thirteen main series, the same count the main graph has.
    std::vector<std::shared_ptr<CLS_Series>> main(13);
    for (auto& s : main)
        s = series({});
    // Only series 0 has data; the others stay empty and add no lines.
    main[0] = series({65.5f, 66.0f});
    // The writer takes plain pointers; the shared pointers keep the series alive.
    std::vector<const CLS_Series*> view;
    for (const auto& s : main)
        view.push_back(s.get());
    // Two auxiliary series with three and two points.
    const auto volts = series({120.5f, 121.25f, 119.0f});
    const auto current = series({4.0f, 4.5f});
    // Eight auxiliary slots, all empty until filled below.
    std::array<MonAuxInput, 8> aux{};
    // Input 0 is marked recorded, so its points are written.
    aux[0] = {volts.get(), true, QStringLiteral(" Volts AC")};
    // Input 1 is not recorded, so none of its points appear.
    aux[1] = {current.get(), false, QStringLiteral(" Amps AC")};   // used as a current input
    // The date and time given here become the header's first line.
    const QByteArray bytes = monitorLogFileBytes(QDateTime(QDate(2012, 5, 14), QTime(11, 0, 0)), names, view, aux);
    // Every newline must be part of a CR LF pair.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "every line ends with CR LF";
    // Splitting on CR LF and dropping empties leaves one entry per line.
    const QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // RECORDS counts 2 main points and 3 auxiliary ones, 5 in all. Main values are written as
    // tenths with no decimal (65.5 gives 655); the recorded input gets a Y-title line, then values
    // with three decimals.
    EXPECT_EQ(lines, (QStringList{"DATE: 05/14/2012   TIME: 11:00:00", "RECORDS: 5", "TYPE: MON", "TITLE 01: " + names.at(0),
                                  "TITLE 02: " + names.at(9), "TITLE 03: " + names.at(10), "000,2012,05,14,10,00,00,655",
                                  "000,2012,05,14,10,01,00,660", "013, YTITLE: Volts AC", "013,2012,05,14,10,00,00,120.500",
                                  "013,2012,05,14,10,01,00,121.250", "013,2012,05,14,10,02,00,119.000"}));
}

// Print, menu entry 2, is enabled only on tab 0 while the graph is shown.
TEST_F(Edition201Grids, PrintingTabZeroAndWhereItIsOffered)
{
    // A plain window with no records.
    frmMon& w = start({});
    // The graph display is turned on before the tabs are checked.
    w.mnuOpt[0]->trigger();
    // Printing is off on tabs 2 and 3.
    for (int tab : {2, 3}) {
        w.tabMon->setCurrentIndex(tab);
        EXPECT_FALSE(w.mnuFile[2]->isEnabled()) << tab;
    }
    // Back on tab 0, Print is enabled and the printed page is checked.
    w.tabMon->setCurrentIndex(0);
    EXPECT_TRUE(w.mnuFile[2]->isEnabled());
    // The main tab is printed to this file.
    checkPrintedMainTab(w, QStringLiteral("main.pdf"));
}

// With no connection, reset buttons neither confirm nor queue anything.
TEST_F(Edition201Grids, ResetDoesNothingInDemoMode)
{
    // makeWindow skips the simulated unit; Form_Load gets a settings line directly.
    frmMon& w = makeWindow();
    // Form_Load is called with this settings line, and no simulated unit runs for this test.
    ASSERT_TRUE(w.Form_Load(QStringLiteral("USTD, 4,0,KP, 20201, 5,1.0,00, 0,115200,N,8,1,,0,")));
    // Waits until the first update has run, so the grid is built.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.poll().firstUpdate; }));
    // The grid has the edition's 19 rows even with no unit.
    ASSERT_EQ(w.grdDsp->rowCount(), 19);
    // Both a unit extreme and a run extreme are tried.
    for (int column : {int(ColUnitPeak), int(ColSessionPeak)}) {
        w.grdDsp_MouseMove(1, column);
        // The handler is called twice directly, as two clicks would be.
        w.butReset_Click();
        w.butReset_Click();
        // No reset code is queued.
        EXPECT_EQ(w.poll().queue.pvResetCode(), -1);
        // The button never turns into "Confirm".
        EXPECT_NE(w.butReset->text(), QStringLiteral("Confirm"));
    }
    // The link stays closed throughout.
    EXPECT_EQ(w.context().commLink.state, CommClosed) << "nothing is sent";
}
