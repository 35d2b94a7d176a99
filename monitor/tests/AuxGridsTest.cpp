// The relay grid, the auxiliary input grid with its two graph axes, and the alarm panels,
// without their widgets.
#include "common/record/EditionProfile.h"
#include "common/record/NameLists.h"
#include "monitor/AuxGrids.h"

#include <gtest/gtest.h>

namespace {

// Input-type codes as the tests store them in InputType; the axis slots are compared against these
// same numbers.
enum Kind { VoltsAc = 0, VoltsDc = 1, AmpsAc = 2, MilliampsDc = 3, DryContact = 4 };

// Relays 1, 2, 3 and 5 are enabled with cneqp equal to their own number, and relay 3 has check
// off. PYRX input 1 operates relay 5, so relay 5's alarm cell lists alarm 11 and SRC13. Relay 5's
// source cell pairs alarm 11's Source (10 % 3 = 1, SRC1) with SRC13.
CfgRecord recordWithRelays()
{
    CfgRecord r;
    r.protocolVersion = 1.1f;
    for (int relay : {1, 2, 3, 5}) {
        r.relays[size_t(relay - 1)].enabled = 1;
        r.relays[size_t(relay - 1)].check = relay == 3 ? 0 : 1;
        r.relays[size_t(relay - 1)].cneqp = relay;
    }
    // Alarms 1..10 operate relay 2, alarm 11 relay 5; alarm 6 is disabled.
    for (int a = 0; a < 11; ++a) {
        r.alarms[size_t(a)].enabled = a == 5 ? 0 : 1;
        r.alarms[size_t(a)].oprat = a < 10 ? 2 : 5;
        r.alarms[size_t(a)].Source = a % 3;
    }
    r.pyrx[0].enabled = 1;
    r.pyrx[0].oprat = 5;
    return r;
}

// Twenty-six source names whose index is the source number, so a cell reading "SRC5" comes from
// Source 5.
QStringList names()
{
    QStringList n;
    for (int s = 0; s < 26; ++s)
        n << QStringLiteral("SRC%1").arg(s);
    return n;
}

} // namespace

TEST(RelayGridModel, RowsListsAndStates)
{
    CfgRecord r = recordWithRelays();
    // Only relay 1 is energized, so its state reads " Enr" and every other shown relay reads "
    // De-enr".
    r.status.relayState[0] = 1;
    const NameLists lists = loadNameLists(r);
    RelayGridModel grid;
    grid.rebuild(r, lists, names());
    const QList<RelayGridRow>& rows = grid.rows();
    // A heading row plus one row per relay, so rows are indexed by relay number.
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows[0].cells[0], QStringLiteral("Relay Number"));
    EXPECT_EQ(rows[0].cells[4], QStringLiteral("Current State"));
    struct Expect
    {
        int relay;
        bool shown;
        bool testRow;
        const char* state;
    };
    // Relay 4 is not enabled: it has no test row, an empty state and a height of 0.
    const Expect expected[] = {
        {1, true, true, " Enr"},
        {2, true, true, " De-enr"},
        {3, true, false, " De-enr"},   // check off: its grid row, no test row
        {4, false, false, ""},
        {5, true, true, " De-enr"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.relay);
        const RelayGridRow& row = rows[e.relay];
        EXPECT_EQ(row.enabled, e.shown);
        EXPECT_EQ(row.testRowShown, e.testRow);
        EXPECT_EQ(row.cells[4], QString::fromLatin1(e.state));
        EXPECT_EQ(row.heightTwips == 0, !e.shown);
        if (e.shown)
            EXPECT_EQ(row.cells[0], QLatin1Char(' ') + QString::number(e.relay));

    }
    // Relay 2's nine alarms wrap at 13 characters: one more line, 250 twips more.
    EXPECT_EQ(rows[2].cells[1], QStringLiteral(" 1/2/3/4/5/7\r\n 8/9/10"));
    // A one-line row is 300 twips tall; each wrapped line adds 250.
    EXPECT_EQ(rows[2].heightTwips, 300 + 250);
    // No alarm has oprat 1, so relay 1's alarm cell reads " None".
    EXPECT_EQ(rows[1].cells[1], QStringLiteral(" None"));
    EXPECT_EQ(rows[5].cells[1], QStringLiteral(" 11/SRC13"));
    EXPECT_EQ(rows[5].cells[2], QStringLiteral(" SRC1/SRC13"));
    EXPECT_EQ(rows[1].cells[3], QLatin1Char(' ') + listName(lists.relayFunctionNames, 1));
    // Each test row stands at its relay's row: the heading, then the rows above it.
    EXPECT_EQ(rows[1].topTwips, 550);
    // 550 heading, plus relay 1's 300, plus relay 2's wrapped 550.
    EXPECT_EQ(rows[3].topTwips, 550 + 300 + 550);
    // Hidden relay 4 adds 0 twips, so relay 5 follows relay 3's 300 directly.
    EXPECT_EQ(rows[5].topTwips, rows[3].topTwips + 300);
    // The grid's height is the last shown row's top plus its height plus a 40-twip margin.
    EXPECT_EQ(grid.heightTwips(), rows[5].topTwips + 300 + 40);

    // The states are cleared and only relay 2 is energized; updateStates rewrites the state column
    // without a rebuild.
    r.status.relayState = {};
    r.status.relayState[1] = 1;
    grid.updateStates(r);
    EXPECT_EQ(grid.rows()[1].cells[4], QStringLiteral(" De-enr"));
    EXPECT_EQ(grid.rows()[2].cells[4], QStringLiteral(" Enr"));
}

TEST(PyrxGridModel, RowsScaledByTheirChannelAndHiddenWhenNotRecorded)
{
    CfgRecord r;
    r.pyrx[0] = {};
    r.pyrx[0].enabled = 1;
    r.pyrx[0].InputType = VoltsAc;
    r.pyrx[0].ScaleVal = 500;   // divisor 100, "0.00"
    // With divisor 100, 1234 shows as " 12.34".
    r.pyrx[0].lothr = 1234;
    r.pyrx[0].hithr = 4000;
    r.pyrx[0].hyst = 50;
    r.pyrx[0].oprat = 3;
    r.pyrx[1].enabled = 1;
    // Amps AC with the default ScaleVal shows one decimal, so lothr 15 reads " 1.5".
    r.pyrx[1].InputType = AmpsAc;
    r.pyrx[1].lothr = 15;
    // Assoc 4 appears in column 8; input 1 has no Assoc and reads " N/A" there.
    r.pyrx[1].Assoc = 4;
    r.pyrx[2].enabled = 1;
    r.pyrx[2].currentInput = 1;   // a winding-current input
    // Entries 13 and 14 of present hold the readings of PYRX inputs 1 and 2.
    r.status.present[13] = 11750;
    r.status.present[14] = 73;
    // Relay 3 is alarmed, and it is the relay PYRX input 1 operates (oprat 3), which fills column
    // 7.
    r.status.relayAlarmed[2] = 1;

    PyrxGridModel grid;
    // The predicate decides which inputs count as recorded; recorded() answers by input index.
    grid.rebuild(r, [](int i) { return i == 1; });
    EXPECT_EQ(grid.cell(0, 0), QStringLiteral("Input"));
    EXPECT_EQ(grid.cell(0, 9), QStringLiteral("G"));
    EXPECT_EQ(grid.cell(1, 0), QStringLiteral("PYRX AUX 1"));
    EXPECT_EQ(grid.cell(1, 2), QStringLiteral(" 12.34"));
    EXPECT_EQ(grid.cell(1, 3), QStringLiteral(" 40.00"));
    EXPECT_EQ(grid.cell(1, 4), QStringLiteral(" 0.50"));
    EXPECT_EQ(grid.cell(1, 5), QStringLiteral(" Volts AC"));
    EXPECT_EQ(grid.cell(1, 6), QStringLiteral(" 3"));
    EXPECT_EQ(grid.cell(1, 8), QStringLiteral(" N/A"));
    EXPECT_EQ(grid.cell(2, 2), QStringLiteral(" 1.5"));
    EXPECT_EQ(grid.cell(2, 6), QStringLiteral(" N/A"));
    EXPECT_EQ(grid.cell(2, 8), QStringLiteral(" 4"));
    EXPECT_EQ(grid.cell(2, 9), QStringLiteral("Y"));
    // A shown row is 255 twips tall; hidden rows get 0.
    EXPECT_EQ(grid.rowHeightTwips(1), 255);
    EXPECT_EQ(grid.rowHeightTwips(3), 0) << "winding-current input";
    EXPECT_EQ(grid.rowHeightTwips(4), 0) << "disabled";
    EXPECT_TRUE(grid.recorded(0));
    EXPECT_FALSE(grid.recorded(2));

    // update returns one index/value pair per input. For example, 11750 divided by 100 gives
    // 117.5.
    const QList<QPair<int, float>> values = grid.update(r);
    ASSERT_EQ(values.size(), 8);
    EXPECT_FLOAT_EQ(values[0].second, 117.5f);
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral(" 117.50"));
    EXPECT_EQ(grid.cell(2, 1), QStringLiteral(" 7.3"));
    EXPECT_EQ(grid.cell(1, 7), QStringLiteral("  3")) << "the alarmed relay as signed number text";
    r.status.relayAlarmed[2] = 0;
    grid.update(r);
    EXPECT_EQ(grid.cell(1, 7), QStringLiteral(" N/A"));
}

TEST(PyrxGridModel, TwoAxesOneKindEachWithUnshowableChannelsMarked)
{
    CfgRecord r;
    // Two kinds appear twice (Volts AC at rows 1 and 6, Amps AC at rows 2 and 7), so an axis can
    // be shared.
    const Kind kinds[] = {VoltsAc, AmpsAc, MilliampsDc, VoltsDc, DryContact, VoltsAc, AmpsAc, MilliampsDc};
    for (int i = 0; i < 8; ++i) {
        r.pyrx[size_t(i)].enabled = 1;
        r.pyrx[size_t(i)].InputType = kinds[i];
    }
    PyrxGridModel grid;
    grid.rebuild(r, {});
    // Column 9 of rows 1 to 8 as one string, with "." for an empty cell.
    auto graphColumn = [&] {
        QString marks;
        for (int row = 1; row <= 8; ++row)
            marks += grid.cell(row, 9).isEmpty() ? QStringLiteral(".") : grid.cell(row, 9);
        return marks;
    };
    struct Click
    {
        int row;
        bool acts;
        int axis;         // for a shown series
        int freedAxis;    // for a hidden one
        const char* marks;
    };
    // Each click gives its row, whether toggleGraph returns a change, and the axis taken or freed.
    // The marks give column 9 after the click.
    const Click clicks[] = {
        {1, true, 1, 0, "Y......."},   // Volts AC on axis 1
        {6, true, 1, 0, "Y....Y.."},   // a second Volts AC shares it
        {2, true, 2, 0, "YYXXXY.X"},   // Amps AC on axis 2: the other kinds cannot be shown
        {3, false, 0, 0, "YYXXXY.X"},  // "X" does nothing
        {5, false, 0, 0, "YYXXXY.X"},
        {1, true, 0, 0, ".YXXXY.X"},   // one Volts AC left: the axis stays taken
        {6, true, 0, 1, ".Y......"},   // the last one: its axis is free, every "X" cleared
        {3, true, 1, 0, "XYYXXX.."},   // mA DC takes axis 1 (Amps AC still holds axis 2)
        {9, false, 0, 0, "XYYXXX.."},  // no such row
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.row);
        // Column 9 is passed explicitly. A click elsewhere, on an "X", or on a row past 8 returns
        // no value and changes nothing.
        const std::optional<PyrxGraphToggle> t = grid.toggleGraph(c.row, 9, r);
        ASSERT_EQ(t.has_value(), c.acts);
        if (t && t->shown)
            EXPECT_EQ(t->axis, c.axis);
        if (t && !t->shown)
            EXPECT_EQ(t->freedAxis, c.freedAxis);
        EXPECT_EQ(graphColumn(), QString::fromLatin1(c.marks));
    }
    EXPECT_FALSE(grid.toggleGraph(2, 8, r)) << "only the graph column counts";
    // After the clicks, slot 0 holds mA DC and slot 1 holds Amps AC.
    EXPECT_EQ(grid.axisSlots()[0], (PyrxAxisSlot{MilliampsDc, 1}));
    EXPECT_EQ(grid.axisSlots()[1], (PyrxAxisSlot{AmpsAc, 1}));
    // freeAxes clears every mark and empties both slots.
    grid.freeAxes();
    EXPECT_EQ(graphColumn(), QStringLiteral("........"));
    EXPECT_EQ(grid.axisSlots()[0], PyrxAxisSlot());
}

TEST(AlarmPanels, ListAndCells)
{
    CfgRecord r = recordWithRelays();
    r.alarms[0].Source = 5;   // a current: whole amperes
    r.alarms[0].Setpoint = 450;
    r.alarms[0].hyst = 20;
    r.alarms[0].sFail = 1;
    r.alarms[0].Pickup = 30;
    // Source 1 shows one decimal, so 955 reads " 95.5". With oprat 0, the relay cell reads " None"
    // and the relay-function cell reads " N/A".
    r.alarms[1].Source = 1;
    r.alarms[1].Setpoint = 955;
    r.alarms[1].oprat = 0;
    r.alarms[2].Source = 14;   // an auxiliary source: neither values nor delays
    // A coil of -1 still reads as energized, because the flag is taken by its absolute value.
    r.relays[1].coil = -1;
    r.sourceEnabled[13] = 1;
    r.sourceEnabled[15] = 1;
    r.pyrx[2].InputType = VoltsAc;
    r.pyrx[2].ScaleVal = 1500;
    r.pyrx[2].hithr = 1200;
    r.pyrx[2].Pickup = 5;
    const NameLists lists = loadNameLists(r);

    // Disabled alarm 6 is left out. The item data is the alarm index for alarms and 1000 plus the
    // input index for PYRX inputs.
    const QList<AlarmListEntry> entries = alarmListEntries(r);
    QStringList texts;
    for (const AlarmListEntry& e : entries)
        texts << e.text + QLatin1Char('=') + QString::number(e.itemData);
    EXPECT_EQ(texts, (QStringList{"1=0", "2=1", "3=2", "4=3", "5=4", "7=6", "8=7", "9=8", "10=9", "11=10", "PYRX 1=1000",
                                  "PYRX 3=1002"}));

    const AlarmPanelCells first = alarmPanelCells(r, lists, names(), 0);
    EXPECT_EQ(first[0][0], QStringLiteral("Alarm Parameter"));
    EXPECT_EQ(first[1][1], QStringLiteral("SRC5"));
    EXPECT_EQ(first[2][1], QStringLiteral(" 450"));
    EXPECT_EQ(first[3][1], QStringLiteral(" 20"));
    EXPECT_EQ(first[4][1], QLatin1Char(' ') + enabledText(1));
    EXPECT_EQ(first[7][1], QStringLiteral(" 30"));
    EXPECT_EQ(first[9][1], QStringLiteral(" 2"));
    // Row 10 is padded with single spaces.
    EXPECT_EQ(first[10][0], QStringLiteral(" "));
    EXPECT_EQ(first[10][1], QStringLiteral(" "));
    EXPECT_EQ(first[1][3], QLatin1Char(' ') + listName(lists.relayFunctionNames, 2));
    EXPECT_EQ(first[4][3], QLatin1Char(' ') + energizedText(1)) << "a flag by its absolute value";

    const AlarmPanelCells second = alarmPanelCells(r, lists, names(), 1);
    // With oprat 0, the panel's relay row reads " None".
    EXPECT_EQ(second[2][1], QStringLiteral(" 95.5"));
    EXPECT_EQ(second[9][1], QStringLiteral(" None"));
    EXPECT_EQ(second[1][3], QStringLiteral(" N/A"));

    const AlarmPanelCells aux = alarmPanelCells(r, lists, names(), 2);
    EXPECT_EQ(aux[2][1], QStringLiteral(" N/A"));
    EXPECT_EQ(aux[7][1], QStringLiteral(" N/A"));

    // Item data 1002 selects pyrx[2]. ScaleVal 1500 gives one decimal, so hithr 1200 reads "
    // 120.0".
    const AlarmPanelCells pyrx = alarmPanelCells(r, lists, names(), 1002);
    EXPECT_EQ(pyrx[0][0], QStringLiteral("PYRX Parameter"));
    EXPECT_EQ(pyrx[1][1], QStringLiteral(" Volts AC"));
    EXPECT_EQ(pyrx[2][1], QStringLiteral(" 150.0"));
    EXPECT_EQ(pyrx[3][1], QStringLiteral(" None"));
    EXPECT_EQ(pyrx[5][1], QStringLiteral(" 120.0"));
    EXPECT_EQ(pyrx[8][1], QStringLiteral(" 5"));
    EXPECT_EQ(pyrx[10][1], QStringLiteral(" None"));
    EXPECT_EQ(alarmTriggerLegend(),
              QStringLiteral("For multiple Trigger selections: D -> Daily,     W -> Weekly,    M -> Monthly,    C -> Calendar"));
}

TEST(AlarmPanels, OneTriggerValueReadsItsName)
{
    CfgRecord r = recordWithRelays();
    // The older profile's lists read a single trigger value as a name, while the newer lists read
    // trigger flags as initials.
    const NameLists older = loadNameLists(r, EditionProfile::edition201());
    const NameLists newer = loadNameLists(r);
    struct Case
    {
        int value;
        const char* name;
    };
    // Each value is written into both an alarm and a PYRX input. The alarm's trigger is in row 6
    // and the PYRX input's is in row 7.
    for (const Case c : {Case{0, " None"}, Case{1, " Daily"}, Case{2, " Calendar"}, Case{3, " Both"}}) {
        setTriggerValue(r.alarms[2].trigger, c.value);
        setTriggerValue(r.pyrx[0].trigger, c.value);
        EXPECT_EQ(alarmPanelCells(r, older, names(), 2, true)[6][1], QString::fromLatin1(c.name)) << c.value;
        EXPECT_EQ(alarmPanelCells(r, older, names(), 1000, true)[7][1], QString::fromLatin1(c.name)) << c.value;
    }
    // The same flags with four trigger flags per alarm read as their initials.
    EXPECT_EQ(alarmPanelCells(r, newer, names(), 2)[6][1], QStringLiteral(" DC"));
}
