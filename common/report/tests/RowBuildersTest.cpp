/*
 * Tests the builders of single rows in the report's alarm, PYRX, relay and retransmit tables. Each
 * row is a run of fixed-width cells: alarm and PYRX rows are 98 characters, relay and retransmit
 * rows 82. A number outside the table gives an empty string. The cells show values scaled to the
 * source's unit and show NA where a setting does not apply. The last tests cover the short "*"
 * form of kept values, which cuts a value to its cell so the cells after it stay in their columns.
 */
#include "common/report/CfgFunctions.h"
#include "common/report/tests/ReportTestSupport.h"

#include <gtest/gtest.h>

namespace {
using namespace reporttest;

// The two-character unit that temperature cells end with.
const QString kDeg = QString(QChar(0xBA)) + QLatin1Char('C');

CfgRecord model4() { return filesOnlyRecord(4, false, QStringLiteral("KP")); }

// The alarm row is framed in '|' here, as the report writes it. Relay 3's default CNEQP is still
// Change.
TEST(RowBuilders, DefaultRowsOfModel4)
{
    const CfgRecord r = model4();
    EXPECT_EQ(QLatin1Char('|') + assyAlarmList(1, r) + QLatin1Char('|'),
              QStringLiteral("|  1   None              70.0 ") + kDeg + QStringLiteral("   1.0 ") + kDeg
                  + QStringLiteral("    0       0       None     None     Disabled    NA      |"));
    EXPECT_EQ(assyRelayList(3, r),
              QStringLiteral("  3      Change            De-Energized   Enabled     Disabled         NA         "));
    EXPECT_EQ(assyRtxList(2, r),
              QStringLiteral("  2     None                NA           NA            NA              NA         "));
}

// Alarm 5 gets a large setpoint on a current source, operates relay 12 and has every trigger set,
// yet it must still fit 98 characters. Numbers 0 and 13 lie outside the tables and give empty
// rows.
TEST(RowBuilders, EveryRowHasItsTableWidth)
{
    CfgRecord r = filesOnlyRecord(4, true, QStringLiteral("KP with PYRX"));
    // Long values must not widen a row beyond its cells.
    r.alarms[4].Source = SrcWinding1Current;
    r.alarms[4].Setpoint = 12000;
    r.alarms[4].oprat = 12;
    r.alarms[4].trigger = {cfg::kTrue, cfg::kTrue, cfg::kTrue, cfg::kTrue};
    for (int n = 1; n <= cfg::kAlarmCount; ++n)
        EXPECT_EQ(assyAlarmList(n, r).size(), 98) << "alarm " << n;
    for (int n = 1; n <= cfg::kPyrxCount; ++n)
        EXPECT_EQ(assyPyrxList(n, r).size(), 98) << "channel " << n;
    for (int n = 1; n <= cfg::kRelayCount; ++n)
        EXPECT_EQ(assyRelayList(n, r).size(), 82) << "relay " << n;
    for (int n = 1; n <= cfg::kRtxCount; ++n)
        EXPECT_EQ(assyRtxList(n, r).size(), 82) << "output " << n;
    EXPECT_TRUE(assyAlarmList(0, r).isEmpty());
    EXPECT_TRUE(assyRelayList(13, r).isEmpty());
}

// On the current source, the setpoint 1200 and the hysteresis 50 are written in amperes. Pickup,
// dropoff and the operated relay are written as stored.
TEST(RowBuilders, AlarmCellsFollowTheSource)
{
    CfgRecord r = model4();
    AlarmCfg& a = r.alarms[1];
    a.Source = SrcWinding1Current;
    a.Setpoint = 1200;
    a.hyst = 50;
    a.Pickup = 30;
    a.Dropoff = 600;
    a.oprat = 4;
    a.trigger = {cfg::kTrue, cfg::kFalse, cfg::kFalse, cfg::kTrue};
    a.setback = cfg::kTrue;
    a.sFail = cfg::kTrue;
    // A current source has no sensor of its own: the failure cell does not apply.
    EXPECT_EQ(assyAlarmList(2, r),
              QStringLiteral("  2   Winding 1 Current 1200 A    50 A      30      600       4      DC       Enabled     NA      "));

    // A channel source shows its input's function and tenths of a degree: -55 is written -5.5, and
    // a hysteresis of 50 is written 5.0. The failure cell now reads Enabled.
    a.Source = SrcChannel1; // named after its input's function
    a.trigger = {cfg::kFalse, cfg::kTrue, cfg::kFalse, cfg::kFalse};
    a.Setpoint = -55;
    EXPECT_EQ(assyAlarmList(2, r),
              QStringLiteral("  2   Top Oil Temp      -5.5 ") + kDeg + QStringLiteral("   5.0 ") + kDeg
                  + QStringLiteral("    30      600       4      Weekly   Enabled    Enabled  "));

    a.Source = SrcSensorFailure;
    const QString row = assyAlarmList(2, r);
    // The trigger cell starts after the cells of widths 6, 18, 10, 10, 8, 8 and 9, at 69, and is 9
    // wide. A sensor-failure source shows NA there and in the failure cell.
    EXPECT_EQ(row.mid(6 + 18 + 10 + 10 + 8 + 8 + 9, 9), QStringLiteral(" NA      ")); // no trigger
    EXPECT_EQ(row.right(9), QStringLiteral(" NA      "));
}

// A mA DC channel writes hundredths: 2000 is 20.00, 400 is 4.00, 1600 is 16.00 and 25 is 0.25.
// Only the third trigger is set, and it shows Monthly.
TEST(RowBuilders, PyrxRowsUseTheChannelsScale)
{
    CfgRecord r = filesOnlyRecord(4, true, QStringLiteral("KP with PYRX"));
    PyrxChannelCfg& p = r.pyrx[4];
    p.InputType = 3; // mA DC: hundredths whatever the scale
    p.ScaleVal = 2000;
    p.lothr = 400;
    p.hithr = 1600;
    p.hyst = 25;
    p.Assoc = 7;
    p.oprat = 11;
    p.Pickup = 5;
    p.Dropoff = 15;
    p.trigger = {cfg::kFalse, cfg::kFalse, cfg::kTrue, cfg::kFalse};
    EXPECT_EQ(assyPyrxList(5, r),
              QStringLiteral("  5    20.00mA DC  4.00mA DC   16.00mA DC  0.25mA DC   7       5       15        11      Monthly  "));

    p.InputType = 4; // a dry contact's thresholds are volts DC
    // The slice covers the input cell and the three threshold cells, 12, 12, 12 and 11 wide,
    // starting at 7.
    EXPECT_EQ(assyPyrxList(5, r).mid(7, 12 + 12 + 12 + 11),
              QStringLiteral("Dry Contact 4.00V DC    16.00V DC   0.25V DC   "));

    // The default second channel writes tenths in V AC.
    EXPECT_EQ(assyPyrxList(2, r),
              QStringLiteral("  2    300.0V AC   90.0V AC    180.0V AC   15.0V AC   None     0       0        None     None     "));
}

// checkRelaySfail becomes true once any alarm operating the relay, here alarm 21 with oprat 2, has
// sensor failure set. Relay 3 is operated by no such alarm and stays false. The failure cell is
// then De-Energized, or Energized when sneff is set. Without such an alarm it shows NA.
TEST(RowBuilders, RelaySensorFailureCellFollowsTheAlarmsThatOperateIt)
{
    CfgRecord r = model4();
    r.relays[1].cneqp = 2;
    r.relays[1].coil = cfg::kTrue;
    r.relays[1].seqnc = cfg::kTrue;
    EXPECT_FALSE(checkRelaySfail(2, r));
    EXPECT_EQ(assyRelayList(2, r).right(15), QStringLiteral("    NA         "));

    // A disabled alarm counts too.
    r.alarms[20].enabled = cfg::kFalse;
    r.alarms[20].oprat = 2;
    r.alarms[20].sFail = cfg::kTrue;
    EXPECT_TRUE(checkRelaySfail(2, r));
    EXPECT_FALSE(checkRelaySfail(3, r));
    EXPECT_EQ(assyRelayList(2, r),
              QStringLiteral("  2      ONAF              Energized      Enabled     Enabled      De-Energized   "));
    r.relays[1].sneff = cfg::kTrue;
    EXPECT_EQ(assyRelayList(2, r).right(15), QStringLiteral("Energized      "));
}

// Output 1 writes its readings in amperes, 0 A and 2000 A, beside the default microamp span of
// 4000 to 20000. Output 3, on a temperature source, writes tenths: 1500 becomes 150.0.
TEST(RowBuilders, RetransmitRowsWriteReferencesInTheSourcesUnit)
{
    CfgRecord r = model4();
    r.rtx[0].Source = SrcWinding1Current;
    r.rtx[0].Zero_Read = 0;
    r.rtx[0].Full_Read = 2000;
    r.rtx[2].Source = SrcWinding1Temp;
    r.rtx[2].Zero_uA = 0;
    r.rtx[2].Full_Read = 1500;
    EXPECT_EQ(assyRtxList(1, r),
              QStringLiteral("  1     Winding 1 Current   4000         20000         0 A             2000 A     "));
    EXPECT_EQ(assyRtxList(3, r),
              QStringLiteral("  3     Winding 1 Temp      0            20000         0.0 ") + kDeg
                  + QStringLiteral("          150.0 ") + kDeg + QStringLiteral("   "));
}

} // namespace

namespace {

// A "kept: " text that fits its room is left as it is. Otherwise the prefix becomes "*". The unit
// is dropped when only the number fits: "*3000.0" takes 7 of 9. A number still too long is cut to
// the room and ends in "~". Text without the prefix comes back whole, even past its room.
TEST(RowBuilders, KeptTextFitsItsRoom)
{
    const struct { const char* text; int room; const char* fitted; } cases[] = {
        {"kept: -3 Sec", 12, "kept: -3 Sec"},     // fits as it is
        {"kept: -3 Sec", 7, "*-3 Sec"},
        {"kept: 3000.0 \xba" "C", 9, "*3000.0"},   // the number without its unit
        {"kept: -2147483648 Sec", 8, "*-21474~"}, // cut, and shown to be cut
        {"kept: 5", 1, "*"},
        {"Winding 1 Current", 5, "Winding 1 Current"},  // not a kept text: as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitKeptText(QString::fromLatin1(c.text), c.room), QString::fromLatin1(c.fitted)) << c.text;
    EXPECT_TRUE(hasKeptShortForm(QStringLiteral("  1   None  *-3 Sec 0")));
    EXPECT_FALSE(hasKeptShortForm(QStringLiteral("  1   None  kept: 3 0")));
}

// A kept value in a row keeps the cells after it in their columns, in the lists and the report.
TEST(RowBuilders, KeptCellsKeepTheRowsColumns)
{
    // With edition 202, a pickup of -3 and a dropoff of -2 each take an 8-wide cell at 44 as "*-3
    // Sec" and "*-2 Sec". Everything from 60 on matches the plain row. A pickup of 100000 drops
    // its unit to fit as "*100000 ".
    CfgRecord r = model4();
    const EditionProfile edition = EditionProfile::edition202();
    AlarmCfg& a = r.alarms[0];
    a.enabled = cfg::kTrue;
    const QString normal = assyAlarmList(1, r, edition, CfgKeptValues(r, edition));
    a.Pickup = -3;
    a.Dropoff = -2;
    const QString row = assyAlarmList(1, r, edition, CfgKeptValues(r, edition));
    EXPECT_EQ(row.size(), 98);
    EXPECT_EQ(row.mid(6 + 18 + 10 + 10, 16), QStringLiteral("*-3 Sec *-2 Sec "));
    EXPECT_EQ(row.mid(6 + 18 + 10 + 10 + 16), normal.mid(6 + 18 + 10 + 10 + 16));
    a.Pickup = 100000;
    EXPECT_EQ(assyAlarmList(1, r, edition, CfgKeptValues(r, edition)).mid(44, 8), QStringLiteral("*100000 "));

    // An output without a source shows its scale as not applicable, but a kept value as it came.
    RtxCfg& x = r.rtx[0];
    x.enabled = cfg::kTrue;
    // With no source, the output's scale cells show NA, while the kept full-scale current 30000 is
    // shown as "*30000 uA".
    x.Source = SrcNone;
    x.Full_uA = 30000;
    const QString rtx = assyRtxList(1, r, edition, CfgKeptValues(r, edition));
    EXPECT_EQ(rtx, QStringLiteral("  1     None                NA           *30000 uA     NA              NA         "));
}

} // namespace
