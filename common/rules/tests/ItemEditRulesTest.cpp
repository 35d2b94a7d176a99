// The main window's write-backs of the item editors and what they open next.
#include "common/codec/CfgEncoder.h"
#include "common/record/CfgSources.h"
#include "common/rules/ItemEditRules.h"
#include "common/rules/tests/RulesTestSupport.h"
#include "common/testsupport/RecordedErrors.h"

namespace {

using ItemEditRules = ScriptedBoxes;

// A fixed time lets r.date be compared against cfgDateText(kNow).
const QDateTime kNow(QDate(2014, 3, 7), QTime(9, 5, 3));

// These values set the source and the relay under test; the setpoint, hysteresis and pickup are
// fixed, so the encoded groups below are stable.
AlarmEditValues alarmOn(int source, int oprat = 0)
{
    AlarmEditValues v;
    v.Source = qint16(source);
    v.Setpoint = 955;
    v.hyst = 20;
    v.oprat = qint16(oprat);
    v.Pickup = 10;
    return v;
}

// An alarm's group of the C record string.
QString alarmGroup(const CfgRecord& r, int n)
{
    // The C string holds two leading fields, then seven fields per alarm; n is one-based. A comma
    // is appended so the result matches the literals, each of which ends with one.
    const QStringList f = encodeCfgString(QLatin1Char('C'), r, false).split(QLatin1Char(','));
    return f.mid(2 + (n - 1) * 7, 7).join(QLatin1Char(',')) + QLatin1Char(',');
}

TEST_F(ItemEditRules, RelayToConfigure)
{
    // The table checks relayToConfigure, which gives the relay number to open next or 0. A relay
    // opens when it differs from the old one and the editor has not already configured it, or when
    // it is still Change. A number outside 1..kRelayCount opens nothing.
    struct Case { const char* name; int newOprat; int oldOprat; bool rlyConfigured; int cneqp; int expected; };
    const Case cases[] = {
        {"no relay", 0, 3, false, RelayChange, 0},
        {"a new relay", 2, 0, false, RelayAlarm, 2},
        {"a new relay configured from the editor", 2, 0, true, RelayAlarm, 0},
        {"the same relay", 2, 2, false, RelayAlarm, 0},
        {"the same relay still Change", 2, 2, true, RelayChange, 2},
        {"a configured relay still Change", 2, 0, true, RelayChange, 2},
        {"outside the relays", 13, 0, false, RelayChange, 0},
        {"negative", -1, 0, false, RelayChange, 0},
    };
    for (const Case& c : cases) {
        CfgRecord r = kpRecord();
        if (c.newOprat >= 1 && c.newOprat <= cfg::kRelayCount)
            r.relays[size_t(c.newOprat - 1)].cneqp = qint16(c.cneqp);
        EXPECT_EQ(relayToConfigure(c.newOprat, c.oldOprat, c.rlyConfigured, r), c.expected) << c.name;
    }
}

TEST_F(ItemEditRules, AlarmIsWrittenAndItsNewRelayOpens)
{
    CfgRecord r = kpRecord();
    // Relay 2 is still Change, so after the write the follow-up opens relay 2 and no channel.
    r.relays[1].cneqp = RelayChange;
    const EditorFollowUp next = applyAlarmEdit(1, alarmOn(SrcWinding1Temp, 2), false, r, kNow);
    EXPECT_EQ(next, (EditorFollowUp{0, 2}));
    EXPECT_EQ(alarmGroup(r, 1), QStringLiteral("1,2053,955,20,10,0,0,"));
    EXPECT_EQ(r.date, cfgDateText(kNow));
}

TEST_F(ItemEditRules, AlarmOnAnAuxiliaryInputHandsOverToItsChannel)
{
    CfgRecord r = kpRecord();
    const CfgRecord before = r;
    // Each auxiliary source writes nothing and instead names channel source - 12 to edit next; the
    // record stays equal to before.
    for (int source = SrcPyrxAux1; source <= SrcPyrxAux8; ++source) {
        const EditorFollowUp next = applyAlarmEdit(1, alarmOn(source, 2), false, r, kNow);
        EXPECT_EQ(next, (EditorFollowUp{source - 12, 0})) << source;
    }
    EXPECT_TRUE(r == before);
}

// With source None, relay 3 is opened only while a trigger is set. The encoded second field
// differs between the two writes.
TEST_F(ItemEditRules, AlarmOnNoneOperatesARelayOnlyWithATrigger)
{
    CfgRecord r = kpRecord();
    r.relays[2].cneqp = RelayAlarm;
    AlarmEditValues v = alarmOn(SrcNone, 3);
    v.Setpoint = 850;
    v.hyst = 10;
    v.Pickup = 0;
    v.trigger[TriggerDaily] = true;
    EXPECT_EQ(applyAlarmEdit(4, v, false, r, kNow).relayNr, 3);
    EXPECT_EQ(alarmGroup(r, 4), QStringLiteral("4,43143,850,10,0,0,0,"));

    v.trigger[TriggerDaily] = false;
    EXPECT_EQ(applyAlarmEdit(4, v, false, r, kNow).relayNr, 0);
    EXPECT_EQ(alarmGroup(r, 4), QStringLiteral("4,43009,850,10,0,0,0,"));
}

// SrcWinding1Lol is written as given, with its setpoint, hysteresis and pickup.
TEST_F(ItemEditRules, AlarmKeepsASourceWithoutAnOption)
{
    CfgRecord r = kpRecord();
    AlarmEditValues v = alarmOn(SrcWinding1Lol);
    v.Setpoint = 1234;
    v.hyst = 10;
    v.Pickup = 5;
    applyAlarmEdit(1, v, false, r, kNow);
    EXPECT_EQ(alarmGroup(r, 1), QStringLiteral("1,47105,1234,10,5,0,0,"));
}

TEST_F(ItemEditRules, ItemNumbersOutsideTheTablesWriteNothing)
{
    // Each bad number below, alarms 0, 25 and -1 and channels 0 and 9, writes nothing and reports
    // one error, which makes five boxes.
    RecordedErrors errors;
    CfgRecord r = kpRecord();
    const CfgRecord before = r;
    for (int n : {0, 25, -1})
        EXPECT_EQ(applyAlarmEdit(n, alarmOn(SrcWinding1Temp, 2), false, r, kNow), EditorFollowUp{}) << n;
    for (int n : {0, 9})
        EXPECT_EQ(applyPyrxEdit(n, PyrxEditValues{}, false, r, kNow), EditorFollowUp{}) << n;
    EXPECT_TRUE(r == before);
    EXPECT_EQ(errors.boxes.size(), 5);   // each reported once
}

TEST_F(ItemEditRules, ChannelIsWrittenAndItsRelayOpens)
{
    CfgRecord r = kpRecord();
    r.pyrxOption = cfg::kTrue;
    r.pyrx[1].enabled = cfg::kTrue;
    r.relays[3].cneqp = RelayAlarm;
    r.relays[4].cneqp = RelayChange;
    PyrxEditValues v;
    v.InputType = 3;
    v.ScaleVal = 2000;
    v.hyst = 100;
    v.hithr = 1200;
    v.lothr = 600;
    v.oprat = 4;
    v.Assoc = 14;   // no such relay: kept as it came, and configured by no editor
    // Relay 4 was configured from the editor; relay 5 is still "Change".
    EXPECT_EQ(applyPyrxEdit(2, v, true, r, kNow).relayNr, 0);
    EXPECT_EQ(applyPyrxEdit(2, v, false, r, kNow).relayNr, 0);   // the same relay again
    v.oprat = 5;
    // Relay 5 is still Change, so it is opened even though the editor reports it configured.
    EXPECT_EQ(applyPyrxEdit(2, v, true, r, kNow).relayNr, 5);
    const QStringList h = encodeCfgString(QLatin1Char('H'), r, false).split(QLatin1Char(','));
    // Fields 11..19 of the H string are channel 2's group.
    EXPECT_EQ(h.mid(11, 9).join(QLatin1Char(',')), QStringLiteral("2,105483,2000,100,1200,600,0,0,0"));
    EXPECT_EQ(r.pyrx[1].Assoc, 14);
    EXPECT_EQ(r.date, cfgDateText(kNow));
}

TEST_F(ItemEditRules, SensorFailureRelayDrivesOnlyAlarmOrSupervisor)
{
    // forceSensorFailureEquipment sets the relay to Change unless it already is Alarm, Supervisor
    // or Change. It returns whether it changed anything, and acts only while a sensor-failure
    // alarm operates the relay.
    struct Case { int cneqp; bool sensorFailureAlarm; bool changed; int after; };
    const Case cases[] = {
        {RelayONAF, true, true, RelayChange},   {RelaySpray, true, true, RelayChange},
        {RelayNone, true, true, RelayChange},   {RelayAlarm, true, false, RelayAlarm},
        {RelaySupervisor, true, false, RelaySupervisor}, {RelayChange, true, false, RelayChange},
        {RelayONAF, false, false, RelayONAF},
    };
    for (const Case& c : cases) {
        CfgRecord r = kpRecord();
        r.relays[2].cneqp = qint16(c.cneqp);
        r.alarms[5].oprat = 3;
        r.alarms[5].Source = c.sensorFailureAlarm ? SrcSensorFailure : SrcWinding1Temp;
        EXPECT_EQ(relayOperatedBySensorFailure(3, r), c.sensorFailureAlarm) << c.cneqp;
        EXPECT_EQ(forceSensorFailureEquipment(3, r), c.changed) << c.cneqp;
        EXPECT_EQ(r.relays[2].cneqp, c.after) << c.cneqp;
    }
    CfgRecord r = kpRecord();
    // Relay numbers 0 and 13 are outside the table and change nothing.
    EXPECT_FALSE(forceSensorFailureEquipment(0, r));
    EXPECT_FALSE(forceSensorFailureEquipment(13, r));
}

} // namespace
