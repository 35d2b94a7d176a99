/*
 * Keeps the record's dependent settings in step with its relays: required winding ratings and
 * gradients, the sequencing flag of each cooling group, and pump equipment conflicts. A relay edit
 * runs through applyRelayEdit. First writeRelayEdit takes sequencing counts, writes the values,
 * applies the group rule, sets conflicting pump relays to Change and recomputes the required
 * parameters. Then relayEditMessages compares the record with the copy taken before the edit to
 * raise its boxes. updateRelaySequencing needs a call with apply false before a change and a call
 * with apply true after it, on the same counts.
 */
#include "common/rules/RequiredParameters.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/CfgSources.h"
#include "common/services/ErrorHandler.h"
#include "common/text/NumberText.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool isSet(qint16 flag) { return flag != 0; }

void reportBadIndex(const QString& procedure, int index)
{
    handleError(procedure, ErrorInfo{9, QStringLiteral("Subscript out of range (%1)").arg(index), procedure});
}

void markRequired(qint32& value)
{
    // Any value below kChange is raised to kChange, while a value at or above kChange is kept.
    // Entered ratings therefore survive repeated calls.
    if (value < cfg::kChange)
        value = cfg::kChange;
}

// Every relay of the group, enabled or not, so that a relay switched back on later
// agrees with the rest of its group.
void setGroupSequencing(int group, qint16 seqnc, CfgRecord& record)
{
    // Group membership comes from each relay's equipment, so relays whose equipment is in no group
    // are never touched.
    for (RelayCfg& relay : record.relays) {
        if (getCoolingGroup(relay.cneqp) == group)
            relay.seqnc = seqnc;
    }
}
} // namespace

int getNrSourcesOnRelay(int n, const CfgRecord& record)
{
    // Each source is counted once. For example, two alarms on the same source plus Pyrx channel 2
    // on relay n give 2. Pyrx channels count here whether enabled or not.
    std::array<bool, cfg::kSourceCodeCount> marks{};
    for (const AlarmCfg& a : record.alarms) {
        if (a.oprat == n && a.Source >= 0 && a.Source < cfg::kSourceCodeCount)
            marks[a.Source] = true;
    }
    for (int k = 0; k < cfg::kPyrxCount; ++k) {
        if (record.pyrx[k].oprat == n)
            marks[SrcPyrxAux1 + k] = true;
    }
    int count = 0;
    for (int s = 0; s < cfg::kSourceCodeCount; ++s) {
        if (marks[s] && s != SrcNone)
            ++count;
    }
    return count;
}

void updateRequiredParameters(CfgRecord& record)
{
    for (int w = 1; w <= cfg::kWindingCount; ++w) {
        WindingCfg& winding = record.windings[w - 1];
        // Winding w is source w in sourceEnabled but sits at windings[w - 1].
        const bool present = isSet(record.sourceEnabled[w]);

        // count[code]: enabled relays driving cooling equipment code (2..6).
        std::array<int, 7> count{};
        bool forcedStage = false;
        // Stage index i pairs with equipment code i + 1. For example, i = 1 is code 2 and i = 5 is
        // code 6.
        for (int i = 1; i <= 5; ++i) {
            const int code = i + 1;
            if (present) {
                count[code] = getNrCneqp(code, record, kNoRelayExcluded);
                // A fan stage together with a pump stage needs the ratings of the combined stage.
                if (code == RelayOFAF && count[RelayONAF] != 0 && count[RelayOFAN] != 0)
                    ++count[code];
                if (code == RelayODAF && count[RelayONAF] != 0 && count[RelayODAN] != 0)
                    ++count[code];
            }
            if (present && count[code] != 0) {
                markRequired(winding.rating[i]);
                markRequired(winding.gradient[i]);
                forcedStage = true;
            } else {
                winding.rating[i] = cfg::kNotApplicable;
                winding.gradient[i] = cfg::kNotApplicable;
            }
        }

        // An absent winding needs none of its values, so the defaults below are skipped.
        if (!present) {
            winding.maxCurrent = cfg::kNotApplicable;
            winding.rating[StageONAN] = cfg::kNotApplicable;
            winding.gradient[StageONAN] = cfg::kNotApplicable;
            winding.ctPrimary = cfg::kNotApplicable;
            winding.ctSecondary = cfg::kNotApplicable;
            continue;
        }
        markRequired(winding.maxCurrent);
        // CT values below kChange take the defaults 1000 and 50, not kChange.
        if (winding.ctPrimary < cfg::kChange)
            winding.ctPrimary = 1000;
        if (winding.ctSecondary < cfg::kChange)
            winding.ctSecondary = 50;
        // Without forced cooling the ONAN gradient is the only one: its default will not do.
        if (winding.gradient[StageONAN] < cfg::kChange
            || (winding.gradient[StageONAN] == cfg::kDefault && !forcedStage))
            winding.gradient[StageONAN] = cfg::kChange;
        markRequired(winding.rating[StageONAN]);
    }
}

void updateRelaySequencing(SequencingCounts& counts, CfgRecord& record, bool apply)
{
    // The apply false call only records each group's sequenced count before a change. The record
    // is left as it is.
    if (!apply) {
        for (int g = 0; g < kCoolingGroupCount; ++g)
            counts[g].seqBefore = getNrSeqnc(g, record);
        return;
    }
    for (int g = 0; g < kCoolingGroupCount; ++g) {
        counts[g].stages = getNrStages(g, record, kNoRelayExcluded);
        counts[g].seqAfter = getNrSeqnc(g, record);
    }
    for (int g = 0; g < kCoolingGroupCount; ++g) {
        const SequencingCount& c = counts[g];
        // Sequencing is turned off for a whole group when the group has at most one stage. It is
        // also turned off when sequencing dropped from two or more relays to one. For example,
        // unticking one of two sequenced relays gives seqBefore 2 and seqAfter 1, so the group
        // goes off.
        if (c.stages <= 1 || (c.seqAfter == 1 && c.seqBefore >= 2))
            setGroupSequencing(g, cfg::kFalse, record);
    }
    for (int g = 0; g < kCoolingGroupCount; ++g) {
        const SequencingCount& c = counts[g];
        // Ticking the first relay of a group with no sequencing turns sequencing on for the whole
        // group.
        if (c.seqAfter == 1 && c.seqBefore == 0)
            setGroupSequencing(g, cfg::kTrue, record);
    }
}

QList<int> conflictingPumpRelays(int code, const CfgRecord& record)
{
    // Any code other than the four pump codes has no conflict and gives an empty list.
    int low = 0;
    switch (code) {
    case RelayOFAN:
    case RelayOFAF:
        low = RelayODAN; // directed oil conflicts with forced oil
        break;
    case RelayODAN:
    case RelayODAF:
        low = RelayOFAN;
        break;
    default:
        return {};
    }
    // OFAN/OFAF and ODAN/ODAF are adjacent codes: low and low + 1.
    QList<int> relays;
    for (int i = 0; i < cfg::kRelayCount; ++i) {
        const int cneqp = record.relays[i].cneqp;
        if (cneqp == low || cneqp == low + 1)
            relays.append(i + 1);
    }
    return relays;
}

QString pumpConflictMessage(const QList<int>& relays)
{
    QString list;
    // Every number is followed by ", ", the last one included.
    for (int n : relays)
        list += signedText(n) + QStringLiteral(", ");
    return QStringLiteral("Connected Equipment of Relay(s) ") + list
           + QStringLiteral(" set to CHANGE. Reconfigure them to the correct option");
}

QList<int> updateCneqp(int code, CfgRecord& record, const QString& programTitle)
{
    const QList<int> relays = conflictingPumpRelays(code, record);
    for (int n : relays)
        record.relays[n - 1].cneqp = RelayChange;
    // The box is only shown when some relay was changed. The caller gets the changed relays either
    // way.
    if (!relays.isEmpty())
        myMsgBox(pumpConflictMessage(relays), MsgBoxFlags::Exclamation, programTitle);
    return relays;
}

QString noAlarmOnCoolingRelayMessage(int relayNr)
{
    return QStringLiteral("Relay ") + signedText(relayNr)
           + QStringLiteral(" was set to control a cooling apparatus, however, there is NO alarm set to operate this relay.")
           + kCrLf
           + QStringLiteral("This may cause the Winding Temperature indication to be inaccurate, if the relay is not being controlled remotely.")
           + kCrLf;
}

QString noCoolingStagesMessage(const QString& productTitle)
{
    return QStringLiteral("No cooling stages have been defined.") + kCrLf + QStringLiteral("If the ") + productTitle
           + QStringLiteral(" will NOT be controlling cooling apparatus, you may disable this verification by choosing the <NO Cooling> button.")
           + kCrLf + kCrLf + QStringLiteral("Note: You may enable this verification any time at the <Options> menu.");
}

bool writeRelayEdit(int relayNr, const RelayEditValues& values, CfgRecord& record, const QDateTime& now)
{
    // A bad relay number is reported and returns false. In that case the record, including its
    // date, is left as it was.
    if (relayNr < 1 || relayNr > cfg::kRelayCount) {
        reportBadIndex(QStringLiteral("ctlRelays_EvUpdate"), relayNr);
        return false;
    }
    SequencingCounts counts;
    // Counts are taken before the write, so that the apply call can compare.
    updateRelaySequencing(counts, record, false);
    RelayCfg& relay = record.relays[relayNr - 1];
    relay.cneqp = values.cneqp;
    relay.check = cfgFlag(values.check != 0);
    relay.sneff = cfgFlag(values.sneff != 0);
    relay.coil = cfgFlag(values.coil != 0);
    relay.seqnc = cfgFlag(values.seqnc != 0);
    record.date = cfgDateText(now);

    updateRelaySequencing(counts, record, true);
    // No box is shown here. relayEditMessages finds these relays later by comparing with the
    // record from before. The edited relay's own code is never in its conflict list.
    for (int n : conflictingPumpRelays(values.cneqp, record))
        record.relays[n - 1].cneqp = RelayChange;
    // This runs last, so the required parameters follow the equipment after the conflicts have
    // been set to Change.
    updateRequiredParameters(record);
    return true;
}

bool relayEditMessages(int relayNr, const CfgRecord& before, const CfgRecord& record, const OemTexts& texts,
                       bool requireCooling)
{
    // A bad number raises no box and leaves the caller's verification setting as it was.
    if (relayNr < 1 || relayNr > cfg::kRelayCount)
        return requireCooling;
    QList<int> toChange;
    for (int n = 1; n <= cfg::kRelayCount; ++n) {
        // Only relays that became Change during this edit are named, and the edited relay itself
        // is left out.
        if (n != relayNr && record.relays[n - 1].cneqp == RelayChange && before.relays[n - 1].cneqp != RelayChange)
            toChange.append(n);
    }
    if (!toChange.isEmpty())
        myMsgBox(pumpConflictMessage(toChange), MsgBoxFlags::Exclamation, texts.programTitle);

    const int cneqp = record.relays[relayNr - 1].cneqp;
    // The warning is given only when the relay has just become cooling equipment, modelKP is set,
    // and no alarm or channel operates it.
    if (!isCoolingRelay(before.relays[relayNr - 1].cneqp) && isSet(record.modelKP) && isCoolingRelay(cneqp)
        && getNrSourcesOnRelay(relayNr, record) == 0)
        myMsgBox(noAlarmOnCoolingRelayMessage(relayNr), MsgBoxFlags::Information, texts.programTitle);

    if (requireCooling && getNrStages(kAnyCoolingGroup, record, kNoRelayExcluded) == 0) {
        const int answer = myMsgBox(noCoolingStagesMessage(texts.productTitle),
                                    MsgBoxFlags::Question + MsgBoxFlags::YesNo, texts.programTitle, 0,
                                    QStringLiteral("MS Sans Serif"), QStringLiteral("Check for Cooling"),
                                    QStringLiteral("NO Cooling"));
        // The No answer (the NO Cooling button) returns false, which turns the cooling check off
        // for the caller. Any other answer keeps it on.
        if (answer == MsgBoxResult::No)
            return false;
    }
    return requireCooling;
}

bool applyRelayEdit(int relayNr, const RelayEditValues& values, CfgRecord& record, const OemTexts& texts,
                    bool requireCooling, const std::function<void()>& rebuildReport, const QDateTime& now)
{
    // The copy taken before the edit is what relayEditMessages compares against to find the relays
    // newly set to Change.
    const CfgRecord before = record;
    if (!writeRelayEdit(relayNr, values, record, now))
        return requireCooling;
    // The report is rebuilt before any box appears, and only when a callback was given.
    if (rebuildReport)
        rebuildReport();
    return relayEditMessages(relayNr, before, record, texts, requireCooling);
}
