/*
 * Writes the item editors' values into the record and picks the editor to open next.
 * applyAlarmEdit and applyPyrxEdit copy the fields, stamp record.date from now, and end in
 * relayToConfigure, which turns the operate relay into the relay editor to open. An alarm on a
 * Pyrx source is not written at all: the channel editor opens instead.
 * relayOperatedBySensorFailure and forceSensorFailureEquipment find a relay's sources through
 * getRelaySources, so that a relay operated by Sensor Failure keeps Alarm, Supervisor or Change
 * equipment.
 */
#include "common/rules/ItemEditRules.h"

#include "common/record/CfgSources.h"
#include "common/rules/ConfigChanges.h"
#include "common/services/ErrorHandler.h"

namespace {

void reportBadIndex(const QString& procedure, int index)
{
    handleError(procedure, ErrorInfo{9, QStringLiteral("Subscript out of range (%1)").arg(index), procedure});
}

bool validRelay(int n) { return n >= 1 && n <= cfg::kRelayCount; }

void writeTriggers(TriggerFlags& flags, const std::array<bool, cfg::kTriggerCount>& values)
{
    for (int i = 0; i < cfg::kTriggerCount; ++i)
        flags[size_t(i)] = cfgFlag(values[size_t(i)]);
}

} // namespace

int relayToConfigure(int newOprat, int oldOprat, bool rlyConfigured, const CfgRecord& record)
{
    // This check also guards the index into relays below: an operate relay of 0, or one out of
    // range, opens no editor.
    if (!validRelay(newOprat))
        return 0;
    // For example, moving an alarm from relay 3 to relay 5 with rlyConfigured false gives 5.
    // Keeping relay 5 gives 0, unless relay 5's equipment is still Change.
    const bool newRelay = newOprat != oldOprat && !rlyConfigured;
    const bool stillChange = record.relays[size_t(newOprat - 1)].cneqp == RelayChange;
    return newRelay || stillChange ? newOprat : 0;
}

EditorFollowUp applyAlarmEdit(int alarmNr, const AlarmEditValues& v, bool rlyConfigured, CfgRecord& record,
                              const QDateTime& now)
{
    EditorFollowUp next;
    if (isPyrxSource(v.Source)) {
        // Source SrcPyrxAux1 maps to channel 1, and each following source to the next channel.
        next.pyrxChannel = v.Source - (SrcPyrxAux1 - 1);
        return next;
    }
    // This check comes after the Pyrx branch, so an alarm on a Pyrx source never reports a bad
    // alarm number.
    if (alarmNr < 1 || alarmNr > cfg::kAlarmCount) {
        reportBadIndex(QStringLiteral("ctlAlarms_EvUpdate"), alarmNr);
        return next;
    }
    AlarmCfg& a = record.alarms[size_t(alarmNr - 1)];
    writeTriggers(a.trigger, v.trigger);
    a.setback = cfgFlag(v.setback);
    a.sFail = cfgFlag(v.sFail);
    a.Setpoint = v.Setpoint;
    a.hyst = v.hyst;
    a.Pickup = v.Pickup;
    a.Dropoff = v.Dropoff;
    a.Source = v.Source;

    // The old relay is read before it is overwritten, so relayToConfigure can tell whether the
    // relay changed.
    const int oldOprat = a.oprat;
    bool anyTrigger = false;
    for (bool t : v.trigger)
        anyTrigger = anyTrigger || t;
    // A relay number no unit has comes only as the editor kept it: it is written as it came,
    // so that a choice of "None" over it is a change (and it configures no relay).
    a.oprat = v.Source != SrcNone || anyTrigger ? v.oprat : qint16(0);
    record.date = cfgDateText(now);
    next.relayNr = relayToConfigure(a.oprat, oldOprat, rlyConfigured, record);
    return next;
}

EditorFollowUp applyPyrxEdit(int channelNr, const PyrxEditValues& v, bool rlyConfigured, CfgRecord& record,
                             const QDateTime& now)
{
    EditorFollowUp next;
    if (channelNr < 1 || channelNr > cfg::kPyrxCount) {
        reportBadIndex(QStringLiteral("ctlPyrx_EvUpdate"), channelNr);
        return next;
    }
    PyrxChannelCfg& p = record.pyrx[size_t(channelNr - 1)];
    p.InputType = v.InputType;
    p.ScaleVal = v.ScaleVal;
    p.hithr = v.hithr;
    p.hyst = v.hyst;
    p.lothr = v.lothr;
    writeTriggers(p.trigger, v.trigger);
    p.Assoc = v.Assoc;
    const int oldOprat = p.oprat;
    // Unlike an alarm, a channel always stores the editor's relay.
    p.oprat = v.oprat;
    p.Pickup = v.Pickup;
    p.Dropoff = v.Dropoff;
    record.date = cfgDateText(now);
    next.relayNr = relayToConfigure(p.oprat, oldOprat, rlyConfigured, record);
    return next;
}

bool relayOperatedBySensorFailure(int relayNr, const CfgRecord& record)
{
    if (!validRelay(relayNr))
        return false;
    SourceMarks marks{};
    getRelaySources(relayNr, marks, record);
    // This counts any alarm with Source Sensor Failure on the relay, enabled or not.
    return marks[SrcSensorFailure];
}

bool forceSensorFailureEquipment(int relayNr, CfgRecord& record)
{
    if (!relayOperatedBySensorFailure(relayNr, record))
        return false;
    RelayCfg& relay = record.relays[size_t(relayNr - 1)];
    // Returns true only when this call actually changed the equipment. A relay already on Alarm,
    // Supervisor or Change is left alone.
    if (relay.cneqp == RelayAlarm || relay.cneqp == RelaySupervisor || relay.cneqp == RelayChange)
        return false;
    relay.cneqp = RelayChange;
    return true;
}
