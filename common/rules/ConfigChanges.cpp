/*
 * Applies the enable rules for alarms and retransmit outputs to a record, and words each change as
 * a CR LF line added to the caller's text. checkAlarmChanges and checkRtxChanges decide from three
 * things: the requested state, the item's enabled flag, and whether record.sourceEnabled still has
 * the item's source. A disabled item is reset to fixed defaults. An alarm that loses its source
 * may also free a cooling relay through releaseCoolingRelay. That function uses getRelaySources
 * and calls updateRelaySequencing twice, once before and once after the relay's change.
 * configChangesMessage and showConfigChanges wrap the collected lines once, and both give nothing
 * for empty text.
 */
#include "common/rules/ConfigChanges.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/CfgSources.h"
#include "common/record/NameLists.h"
#include "common/report/CfgFunctions.h"
#include "common/rules/RequiredParameters.h"
#include "common/services/ErrorHandler.h"
#include "common/text/NumberText.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool isSet(qint16 flag) { return flag != 0; }

// A source code outside the list is no source the unit has.
bool sourceAvailable(int source, const CfgRecord& record)
{
    // Codes below 0 or at kSourceCodeCount and above count as unavailable. They are never used to
    // index sourceEnabled.
    return source >= 0 && source < cfg::kSourceCodeCount && isSet(record.sourceEnabled[source]);
}

bool validRelay(int n) { return n >= 1 && n <= cfg::kRelayCount; }

void reportBadIndex(const QString& procedure, int index)
{
    // Error 9 carries the offending index in its text. The caller returns without touching the
    // record.
    handleError(procedure, ErrorInfo{9, QStringLiteral("Subscript out of range (%1)").arg(index), procedure});
}

QString sourceName(const QStringList& given, int source, const CfgRecord& record)
{
    // An empty list falls back to the record's own source names, so callers that pass nothing
    // still get named lines.
    return listName(given.isEmpty() ? cfgSourceNames(record) : given, source);
}

// The alarm was the only thing operating its cooling relay: the relay drives nothing now.
void releaseCoolingRelay(const AlarmCfg& alarm, QString& text, CfgRecord& record)
{
    // oprat is 1-based. A value of 0, or any value past kRelayCount, names no relay, and only
    // cooling equipment is released.
    const int r = alarm.oprat;
    if (!validRelay(r) || !isCoolingRelay(record.relays[r - 1].cneqp))
        return;
    SequencingCounts counts;
    // The sequencing counts are taken before the equipment changes, so the apply call below can
    // compare before with after.
    updateRelaySequencing(counts, record, false);
    SourceMarks marks;
    getRelaySources(r, marks, record);
    // The relay is kept if any other source still operates it, such as an enabled Pyrx channel or
    // an alarm on a different source. None and Sensor Failure do not count as such a source.
    for (int s = 0; s < cfg::kSourceCodeCount; ++s) {
        if (marks[s] && s != alarm.Source && s != SrcNone && s != SrcSensorFailure)
            return;
    }
    RelayCfg& relay = record.relays[r - 1];
    relay.cneqp = RelayNone;
    // The line and the group rule only follow when the relay was sequenced. A relay that was not
    // sequenced just loses its equipment silently.
    if (isSet(relay.seqnc)) {
        text += QStringLiteral(" * Relay ") + signedText(r)
                + QStringLiteral(" has been disabled. Check other relay configurations.") + kCrLf;
        relay.seqnc = cfg::kFalse;
        updateRelaySequencing(counts, record, true);
    }
}
} // namespace

bool getRelaySources(int n, SourceMarks& marks, const CfgRecord& record)
{
    // Clearing marks first means a caller's reused array never carries marks over from another
    // relay.
    marks.fill(false);
    for (int k = 0; k < cfg::kPyrxCount; ++k) {
        const PyrxChannelCfg& p = record.pyrx[k];
        if (isSet(p.enabled) && p.oprat == n)
            marks[SrcPyrxAux1 + k] = true;
    }
    bool sFail = false;
    for (const AlarmCfg& a : record.alarms) {
        if (a.oprat != n)
            continue;
        // Pyrx inputs count only through their channels.
        if (a.Source >= 0 && a.Source < cfg::kSourceCodeCount && !isPyrxSource(a.Source))
            marks[a.Source] = true;
        // The sensor-failure flag counts from any alarm on the relay, whether that alarm is
        // enabled or not.
        if (isSet(a.sFail))
            sFail = true;
    }
    return sFail;
}

void resetAlarm(int i, AlarmCfg& a)
{
    a.enabled = cfg::kFalse;
    // Each alarm gets its own default setpoint. For example, i = 0 gives 700 and i = 3 gives 850.
    a.Setpoint = 700 + 50 * i;
    a.hyst = 10;
    a.oprat = 0;
    a.Pickup = 0;
    a.Dropoff = 0;
    a.setback = cfg::kFalse;
    a.sFail = cfg::kFalse;
    a.Source = SrcNone;
    a.trigger.fill(cfg::kFalse);
}

void resetRtx(RtxCfg& x)
{
    x.enabled = cfg::kFalse;
    x.Source = SrcNone;
    // The defaults are a 4000 to 20000 µA output range that reads 0 to 1600.
    x.Zero_uA = 4000;
    x.Full_uA = 20000;
    x.Zero_Read = 0;
    x.Full_Read = 1600;
}

void checkAlarmChanges(int i, bool enable, QString& text, CfgRecord& record, const QStringList& sourceNames)
{
    if (i < 0 || i >= cfg::kAlarmCount) {
        reportBadIndex(QStringLiteral("checkAlarmChanges"), i);
        return;
    }
    AlarmCfg& a = record.alarms[i];
    const QString number = signedText(i + 1);
    bool disable = false;
    // Enabling an alarm that is already enabled adds no line. A request to disable only resets an
    // alarm that was enabled.
    if (enable) {
        if (!isSet(a.enabled)) {
            a.enabled = cfg::kTrue;
            text += QStringLiteral(" * Alarm ") + number + QStringLiteral(" has been enabled. Check its configuration.") + kCrLf;
        }
    } else {
        disable = isSet(a.enabled);
    }

    // The source check runs for both requests. An alarm just enabled on a missing source therefore
    // gets both lines and ends disabled.
    if (!sourceAvailable(a.Source, record)) {
        text += QStringLiteral(" * Alarm ") + number + QStringLiteral(" source <") + sourceName(sourceNames, a.Source, record)
                + QStringLiteral("> has become unavailable, therefore the alarm has been disabled.") + kCrLf;
        releaseCoolingRelay(a, text, record);
        disable = true;
    }

    // The reset clears enabled, oprat and Source together, so a reset alarm operates no relay.
    if (disable)
        resetAlarm(i, a);
}

void checkRtxChanges(int i, bool enable, QString& text, CfgRecord& record, bool& rtxChangesPending,
                     const QStringList& sourceNames)
{
    if (i < 0 || i >= cfg::kRtxCount) {
        reportBadIndex(QStringLiteral("checkRtxChanges"), i);
        return;
    }
    RtxCfg& x = record.rtx[i];
    const QString number = signedText(i + 1);
    bool disable = false;
    // Unlike alarms, an RTX is only checked for its source while it stays enabled. A newly enabled
    // RTX gets the enabled line without any source check.
    if (!enable) {
        disable = isSet(x.enabled);
    } else if (isSet(x.enabled)) {
        if (!sourceAvailable(x.Source, record)) {
            text += QStringLiteral(" * RTX ") + number + QStringLiteral(" source <") + sourceName(sourceNames, x.Source, record)
                    + QStringLiteral("> has become unavailable, therefore the RTX channel has been disabled.") + kCrLf;
            disable = true;
        }
    } else {
        x.enabled = cfg::kTrue;
        text += QStringLiteral(" * RTX ") + number + QStringLiteral(" has been enabled. Check its configuration.") + kCrLf;
        // The flag is only ever set here, never cleared, so it can collect changes across a whole
        // Apply.
        rtxChangesPending = true;
    }

    if (disable) {
        resetRtx(x);
        rtxChangesPending = true;
    }
}

QString configChangesMessage(const QString& text)
{
    // No lines give an empty string, so a caller can test the result to decide whether anything
    // changed.
    if (text.isEmpty())
        return QString();
    // The message is laid out as the heading, the lines, a blank line, and then the closing
    // advice.
    return QStringLiteral("These changes were applied to the system configuration:") + kCrLf + text + kCrLf
           + QStringLiteral("Review configuration changes and make additional adjustments, if needed.");
}

void showConfigChanges(const QString& text, const QString& programTitle)
{
    if (text.isEmpty())
        return;
    myMsgBox(configChangesMessage(text), MsgBoxFlags::Information, programTitle, 0, QStringLiteral("Arial"));
}
