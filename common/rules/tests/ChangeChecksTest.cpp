/*
 * Tests the checks that run when an alarm or RTX channel is switched on or off or loses its
 * source. They cover what each setting is reset to, which lines are added to the change text, and
 * how a cooling relay is freed, with its group's sequencing following. They also cover how bad
 * item numbers reach the error handler, which relays an alarm's sources mark, and the summary box.
 * Every test starts from kpRecord(), a KP unit without the module, on which winding 2 and winding
 * 3 sources are unavailable. The ScriptedBoxes fixture records each box through MsgBoxScript
 * instead of showing it.
 */
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/rules/ConfigChanges.h"
#include "common/rules/RequiredParameters.h"
#include "common/services/ErrorHandler.h"
#include "common/rules/tests/RulesTestSupport.h"

#include <algorithm>
#include <vector>

namespace {

using ChangeChecks = ScriptedBoxes;

// Alarm 5 (index 4) gets a non-default value in every setting, so each expectation below proves a
// reset and not an untouched default.
TEST_F(ChangeChecks, DisablingAnAlarmResetsItQuietly)
{
    CfgRecord r = kpRecord();
    AlarmCfg& a = r.alarms[4];
    a.Source = SrcWinding1Temp;
    a.Setpoint = 1234;
    a.hyst = 55;
    a.oprat = 3;
    a.Pickup = 10;
    a.Dropoff = 20;
    a.setback = cfg::kTrue;
    a.sFail = cfg::kTrue;
    a.trigger = {cfg::kTrue, 0, cfg::kTrue, 0};
    a.reserved = 77;

    QString text;
    // Disabling adds no line. The setpoint reset differs by alarm: 900 here, 800 for alarm 3 and
    // 700 for alarm 1 in the tests below.
    checkAlarmChanges(4, false, text, r);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(a.enabled, 0);
    EXPECT_EQ(a.Setpoint, 900);
    EXPECT_EQ(a.Source, SrcNone);
    EXPECT_EQ(a.hyst, 10);
    EXPECT_EQ(a.oprat, 0);
    EXPECT_EQ(a.Pickup, 0);
    EXPECT_EQ(a.Dropoff, 0);
    EXPECT_EQ(a.setback, 0);
    EXPECT_EQ(a.sFail, 0);
    EXPECT_EQ(a.trigger, (TriggerFlags{0, 0, 0, 0}));
    EXPECT_EQ(a.reserved, 77); // carried, not a setting

    // Enabling it again reports only that: its source (None) is always there.
    checkAlarmChanges(4, true, text, r);
    // A one-digit item number is preceded by two blanks ("Alarm  5").
    EXPECT_EQ(text, " * Alarm  5 has been enabled. Check its configuration.\r\n");
    EXPECT_EQ(a.enabled, cfg::kTrue);
    EXPECT_EQ(a.Setpoint, 900);

    // Enabling an enabled alarm, or disabling a disabled one on a present source, changes nothing.
    const CfgRecord before = r;
    // A second enable of an alarm that is already enabled must leave both the record and the text
    // unchanged.
    checkAlarmChanges(4, true, text, r);
    // Alarm 7 is already disabled and holds a non-default setpoint. Disabling it again must keep
    // 4321, so the reset happens only on a real change from enabled to disabled.
    r.alarms[6].enabled = 0;
    r.alarms[6].Setpoint = 4321;
    const CfgRecord before2 = r;
    checkAlarmChanges(6, false, text, r);
    EXPECT_EQ(r, before2);
    EXPECT_EQ(before.alarms[4], r.alarms[4]);
    // The text still holds only the single line from the first enable.
    EXPECT_EQ(text, " * Alarm  5 has been enabled. Check its configuration.\r\n");
}

struct LostSourceCase
{
    const char* name;
    bool relaySequenced;     // relay 4 had sequencing on
    bool otherAlarmOnRelay;  // another alarm, on a present source, also operates relay 4
    bool enable;             // the setup window's box for the alarm
    // These are the equipment of relay 4 after the check, and the relay numbers left with
    // sequencing on.
    int expectRelay4Cneqp;
    std::vector<int> expectSequenced;
    const char* expectText;
};

class LostSource : public ChangeChecks, public ::testing::WithParamInterface<LostSourceCase>
{};

// Alarm 3 watches winding 2, which a KP unit without the module does not measure; it
// operates relay 4, one of two ONAF relays.
TEST_P(LostSource, DisablesTheAlarmAndFreesItsCoolingRelay)
{
    const LostSourceCase& c = GetParam();
    CfgRecord r = kpRecord();
    ASSERT_EQ(r.sourceEnabled[SrcWinding2Temp], 0);
    // Relays 4 and 5 form a two-stage ONAF group, with sequencing on for both or for neither.
    setRelay(r, 4, RelayONAF, c.relaySequenced);
    setRelay(r, 5, RelayONAF, c.relaySequenced);
    r.alarms[2].Source = SrcWinding2Temp;
    // oprat is a one-based relay number: 4 means relays[3].
    r.alarms[2].oprat = 4;
    r.alarms[2].sFail = cfg::kTrue;
    // A sensor-failure alarm operating the same relay does not keep it.
    r.alarms[8].Source = SrcSensorFailure;
    r.alarms[8].oprat = 4;
    // Alarm 10 on a present source also operates relay 4, which keeps the relay's equipment and
    // its group's sequencing.
    if (c.otherAlarmOnRelay) {
        r.alarms[9].Source = SrcWinding1Temp;
        r.alarms[9].oprat = 4;
    }

    QString text;
    // The source is gone, so the alarm ends up disabled whichever way the box is set.
    checkAlarmChanges(2, c.enable, text, r);
    EXPECT_EQ(text, QString::fromLatin1(c.expectText));
    EXPECT_EQ(r.alarms[2].enabled, 0);
    EXPECT_EQ(r.alarms[2].Source, SrcNone);
    EXPECT_EQ(r.alarms[2].Setpoint, 800);
    EXPECT_EQ(r.relays[3].cneqp, c.expectRelay4Cneqp);
    EXPECT_EQ(r.relays[4].cneqp, RelayONAF);
    EXPECT_EQ(sequencedRelays(r), c.expectSequenced);
    // The outcome is reported only through the text; no box is shown.
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
}

const char* const kLostLine =
    " * Alarm  3 source <Winding 2 Temp> has become unavailable, therefore the alarm has been disabled.\r\n";
const char* const kLostLineAndRelay =
    " * Alarm  3 source <Winding 2 Temp> has become unavailable, therefore the alarm has been disabled.\r\n"
    " * Relay  4 has been disabled. Check other relay configurations.\r\n";

// Case fields: name, sequenced, other alarm, box, relay 4 equipment after, sequenced relays after,
// and expected text.
INSTANTIATE_TEST_SUITE_P(
    Cases, LostSource,
    ::testing::Values(
        // The group is left with one stage: sequencing goes from the other relay too.
        LostSourceCase{"sequenced", true, false, true, RelayNone, {}, kLostLineAndRelay},
        LostSourceCase{"disableBox", true, false, false, RelayNone, {}, kLostLineAndRelay},
        LostSourceCase{"notSequenced", false, false, true, RelayNone, {}, kLostLine},
        LostSourceCase{"stillOperated", true, true, true, RelayONAF, {4, 5}, kLostLine}),
    [](const auto& info) { return std::string(info.param.name); });

// Relay 2 drives an alarm and not cooling equipment. Losing alarm 1's source therefore leaves the
// relay as it is and adds no relay line.
TEST_F(ChangeChecks, NonCoolingRelayKeepsItsEquipment)
{
    CfgRecord r = kpRecord();
    setRelay(r, 2, RelayAlarm);
    r.alarms[0].Source = SrcWinding3Temp;
    r.alarms[0].oprat = 2;
    QString text;
    checkAlarmChanges(0, true, text, r);
    EXPECT_EQ(text, " * Alarm  1 source <Winding 3 Temp> has become unavailable, therefore the alarm has been disabled.\r\n");
    EXPECT_EQ(r.relays[1].cneqp, RelayAlarm);
    EXPECT_EQ(r.alarms[0].Setpoint, 700);
}

// In the first case the name comes from the unit's own input setup ("Top Oil Temp"). In the
// second, the caller's list of names replaces it.
TEST_F(ChangeChecks, SourceNamesFollowTheInputsOrTheCaller)
{
    CfgRecord r = kpRecord();
    r.sourceEnabled[SrcChannel1] = 0;   // as if input 1 had been switched off
    r.alarms[1].Source = SrcChannel1;
    QString text;
    checkAlarmChanges(1, true, text, r);
    EXPECT_EQ(text, " * Alarm  2 source <Top Oil Temp> has become unavailable, therefore the alarm has been disabled.\r\n");

    // The first call disabled the alarm and reset its source, so both are set again before the
    // second call.
    r.alarms[1].enabled = cfg::kTrue;
    r.alarms[1].Source = SrcChannel1;
    text.clear();
    QStringList names(cfg::kSourceCodeCount, QStringLiteral("x"));
    names[0] = QStringLiteral("Ambient Temp");
    checkAlarmChanges(1, true, text, r, names);
    EXPECT_EQ(text, " * Alarm  2 source <Ambient Temp> has become unavailable, therefore the alarm has been disabled.\r\n");
}

// Out-of-range codes must not index the tables. An unknown source is named "<>" and reset to None,
// and relay 40 marks nothing and returns false.
TEST_F(ChangeChecks, HostileSourceAndRelayNumbersAreSafe)
{
    CfgRecord r = kpRecord();
    r.alarms[0].Source = 99;
    r.alarms[0].oprat = 40;
    r.rtx[0].Source = -5;
    QString text;
    bool pending = false;
    checkAlarmChanges(0, true, text, r);
    checkRtxChanges(0, true, text, r, pending);
    EXPECT_EQ(text, " * Alarm  1 source <> has become unavailable, therefore the alarm has been disabled.\r\n"
                    " * RTX  1 source <> has become unavailable, therefore the RTX channel has been disabled.\r\n");
    EXPECT_EQ(r.alarms[0].Source, SrcNone);
    EXPECT_EQ(r.rtx[0].Source, SrcNone);
    SourceMarks marks;
    EXPECT_FALSE(getRelaySources(40, marks, r));
}

// Alarm 25, RTX 0 and relay 13 are outside the tables. Each function sends one error, naming
// itself, to the installed box presenter, and leaves the record, the text and pending untouched.
TEST_F(ChangeChecks, BadItemNumbersGoToTheErrorHandler)
{
    installMsgBoxAsErrorPresenter();
    CfgRecord r = kpRecord();
    const CfgRecord before = r;
    QString text;
    bool pending = false;
    checkAlarmChanges(24, true, text, r);
    checkRtxChanges(-1, true, text, r, pending);
    EXPECT_TRUE(applyRelayEdit(13, RelayEditValues{RelayONAF, 0, 0, 0, 0}, r, OemTexts{}, true));
    // The presenter is cleared here, so later tests do not send errors to boxes.
    setErrorBoxPresenter({});
    EXPECT_EQ(r, before);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(pending);
    const QList<MsgBoxRecord> boxes = MsgBoxScript::records();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_TRUE(boxes[0].message.contains("checkAlarmChanges"));
    EXPECT_TRUE(boxes[1].message.contains("checkRtxChanges"));
    EXPECT_TRUE(boxes[2].message.contains("ctlRelays_EvUpdate"));
}

struct RtxCase
{
    const char* name;
    bool enabled;
    int source;
    bool enable;
    bool expectReset;
    bool expectEnabled;
    bool expectPending;
    const char* expectText;
};

class RtxChanges : public ChangeChecks, public ::testing::WithParamInterface<RtxCase>
{};

TEST_P(RtxChanges, Table)
{
    const RtxCase& c = GetParam();
    CfgRecord r = kpRecord();
    // RTX 2 is given non-default scaling, so a reset can be told apart from a kept setting.
    RtxCfg& x = r.rtx[1];
    x.enabled = cfgFlag(c.enabled);
    x.Source = qint16(c.source);
    x.Zero_uA = 1;
    x.Full_uA = 2;
    x.Zero_Read = 3;
    x.Full_Read = 4;
    x.calFactorA = 1.5f;

    QString text;
    bool pending = false;
    // pending becomes true whenever the channel's enabled state actually changes, including a
    // disable caused by a lost source. A plain disable adds no line.
    checkRtxChanges(1, c.enable, text, r, pending);
    EXPECT_EQ(text, QString::fromLatin1(c.expectText));
    EXPECT_EQ(pending, c.expectPending);
    EXPECT_EQ(x.enabled != 0, c.expectEnabled);
    if (c.expectReset) {
        EXPECT_EQ(x.Source, SrcNone);
        // The reset scaling is 4000..20000 uA, mapped to readings 0..1600.
        EXPECT_EQ(x.Zero_uA, 4000);
        EXPECT_EQ(x.Full_uA, 20000);
        EXPECT_EQ(x.Zero_Read, 0);
        EXPECT_EQ(x.Full_Read, 1600);
    } else {
        EXPECT_EQ(x.Source, c.source);
        EXPECT_EQ(x.Zero_uA, 1);
        EXPECT_EQ(x.Full_Read, 4);
    }
    EXPECT_EQ(x.calFactorA, 1.5f); // calibration is not a setting of the box
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtxChanges,
    ::testing::Values(
        RtxCase{"disable", true, SrcWinding1Temp, false, true, false, true, ""},
        RtxCase{"alreadyDisabled", false, SrcWinding1Temp, false, false, false, false, ""},
        RtxCase{"keepEnabled", true, SrcWinding1Current, true, false, true, false, ""},
        RtxCase{"sourceGone", true, SrcWinding3Current, true, true, false, true,
                " * RTX  2 source <Winding 3 Current> has become unavailable, therefore the RTX channel has been disabled.\r\n"},
        RtxCase{"enable", false, SrcChannel2, true, false, true, true,
                " * RTX  2 has been enabled. Check its configuration.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangeChecks, RelaySourcesMarkAlarmsAndEnabledPyrxChannels)
{
    CfgRecord r = kpRecord();
    r.alarms[0].Source = SrcWinding1Temp;
    r.alarms[0].oprat = 6;
    r.alarms[0].enabled = 0;                 // disabled alarms count
    r.alarms[1].Source = SrcSensorFailure;
    r.alarms[1].oprat = 6;
    r.alarms[2].Source = SrcPyrxAux1 + 3;    // a Pyrx source counts through its channel only
    r.alarms[2].oprat = 6;
    r.alarms[3].Source = SrcChannel2;
    r.alarms[3].oprat = 7;                   // another relay
    r.alarms[3].sFail = cfg::kTrue;
    r.pyrx[1].enabled = cfg::kTrue;
    r.pyrx[1].oprat = 6;
    r.pyrx[2].enabled = 0;
    r.pyrx[2].oprat = 6;

    SourceMarks marks;
    // The result is false because no alarm on relay 6 has its sensor-failure flag set. The marks
    // come from the disabled alarm 1, from the sensor-failure alarm and from enabled channel 2
    // (SrcPyrxAux1 + 1). They do not come from disabled channel 3 or from alarm 3's Pyrx source.
    EXPECT_FALSE(getRelaySources(6, marks, r));
    std::vector<int> marked;
    for (int s = 0; s < cfg::kSourceCodeCount; ++s) {
        if (marks[s])
            marked.push_back(s);
    }
    // The loop reads the marks in source-code order.
    EXPECT_EQ(marked, (std::vector<int>{SrcWinding1Temp, SrcPyrxAux1 + 1, SrcSensorFailure}));

    // The result is the sensor-failure flag of any alarm on the relay, whatever its source.
    r.alarms[2].sFail = cfg::kTrue;
    EXPECT_TRUE(getRelaySources(6, marks, r));
    EXPECT_TRUE(getRelaySources(7, marks, r));
    EXPECT_TRUE(marks[SrcChannel2]);
    // Relay 8 has nothing on it. Every mark is false afterwards, so each call clears the marks and
    // does not add to earlier ones.
    EXPECT_FALSE(getRelaySources(8, marks, r));
    EXPECT_EQ(std::count(marks.begin(), marks.end(), true), 0);
}

TEST_F(ChangeChecks, SummaryBox)
{
    // An empty change text shows no box at all.
    showConfigChanges(QString(), QStringLiteral("Stelmarin Configuration"));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());

    const QString lines = QStringLiteral(" * Alarm  5 has been enabled. Check its configuration.\r\n");
    showConfigChanges(lines, QStringLiteral("Stelmarin Configuration"));
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    const MsgBoxRecord box = MsgBoxScript::lastRecord();
    EXPECT_EQ(box.title, "Stelmarin Configuration");
    EXPECT_EQ(box.flags, 64);
    EXPECT_EQ(box.timeOutSeconds, 0);
    // The lines are framed by a heading line and a closing advice line, and a blank line separates
    // them from the advice.
    EXPECT_EQ(box.message, "These changes were applied to the system configuration:\r\n"
                           " * Alarm  5 has been enabled. Check its configuration.\r\n\r\n"
                           "Review configuration changes and make additional adjustments, if needed.");
}

} // namespace
