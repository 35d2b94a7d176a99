/*
 * Carries the set-up window's logic without its widgets. setupCopies snapshots the record's source
 * lists, module channel flags, channel functions and display names. recomputeSources and
 * applyLtcRule revise those copies while the user edits, and titleChoices, titleRow, displayRows
 * and pyrxRowLabel build what the lists and rows show from them. applySetup then writes the copies
 * and the window's choices into the record in one pass. Each change adds a line ending in CR LF to
 * the returned text, and the pending flags are raised but never lowered.
 */
#include "common/rules/SetupRules.h"

#include "common/record/NameLists.h"
#include "common/rules/ConfigChanges.h"
#include "common/rules/RequiredParameters.h"
#include "common/text/NumberText.h"

#include <algorithm>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool isSet(qint16 flag) { return flag != 0; }

constexpr int kFunctionOff = 0;
constexpr int kTopOil = 1;
constexpr int kBottomOil = 6;
constexpr int kAmbient = 7;
constexpr int kFluid = 8;
constexpr int kMainTank = 9;
constexpr int kLtcTank = 10;
constexpr int kTopOil1 = 14;

// The ordered choice list of one title.
class Choices
{
public:
    // Keeps the list ascending and free of duplicates by inserting at lower_bound; adding a
    // present function does nothing. For example, {1, 6, 8} plus 7 gives {1, 6, 7, 8}.
    void add(int f)
    {
        if (!m_items.contains(f))
            m_items.insert(std::lower_bound(m_items.begin(), m_items.end(), f), f);
    }
    // Adds every function from 0 to last inclusive; a negative last leaves the list as it was.
    void addAll(int last)
    {
        for (int f = 0; f <= last; ++f)
            add(f);
    }
    // Removes every occurrence; a function not in the list is ignored.
    void remove(int f) { m_items.removeAll(f); }
    QList<int> items() const { return m_items; }

private:
    QList<int> m_items;
};

// For example, last 14 without {0} gives 1..14.
Choices allBut(int last, std::initializer_list<int> without)
{
    Choices c;
    c.addAll(last);
    for (int f : without)
        c.remove(f);
    return c;
}

// The listed functions, sorted; unlike allBut, they are not bounded by the last input function.
Choices only(std::initializer_list<int> functions)
{
    Choices c;
    for (int f : functions)
        c.add(f);
    return c;
}

// The order of the tests matters. On channel 0 a KP model gets its oil list even with the LTC on.
// On channel 1 the LTC with NVB wins over KP. Channel 2 and any higher channel use the default
// branch.
Choices currentChoices(const CfgRecord& r, int channel, bool ltc)
{
    const int last = getLastInputFunction(r);
    const bool kp = isSet(r.modelKP);
    const bool nvb = isSet(r.modelNVB);
    switch (channel) {
    case 0:
        if (kp)
            return only({kTopOil, kTopOil1, kTopOil1 + 1, kTopOil1 + 2, kFluid});
        if (ltc)
            return only({kMainTank});
        return allBut(last, {kFunctionOff});
    case 1:
        if (ltc && nvb)
            return only({kLtcTank});
        if (kp)
            return allBut(last, {11, 12, 13});
        if (isSet(r.modelHW) || isSet(r.modelQY) || (nvb && !ltc))
            return allBut(last, {});
        return only({kFunctionOff});
    default:
        if (isSet(r.modelQY))
            return allBut(last, {});
        if (r.modelType == ModelKPNVB)
            return ltc ? allBut(last, {11, 12, 13, kLtcTank}) : allBut(last, {11, 12, 13});
        return only({kFunctionOff});
    }
}

// The narrower lists; channel 0 offers neither tank unless the LTC is on with NVB, and ModelKPZ's
// channel 1 gets only Off, bottom oil or ambient.
Choices olderChoices(const CfgRecord& r, int channel, bool ltc)
{
    const int last = getLastInputFunction(r);
    const bool nvb = isSet(r.modelNVB);
    switch (channel) {
    case 0:
        if (isSet(r.modelKP))
            return only({kTopOil, kFluid});
        if (ltc && nvb)
            return only({kMainTank});
        return allBut(last, {kFunctionOff, kMainTank, kLtcTank});
    case 1:
        if (r.modelType == ModelKPZ)
            return only({kFunctionOff, kBottomOil, kAmbient});
        if (isSet(r.modelHW) || isSet(r.modelQY) || (nvb && !ltc))
            return allBut(last, {kMainTank, kLtcTank});
        if (ltc && nvb)
            return only({kLtcTank});
        return only({kFunctionOff});
    default:
        if (isSet(r.modelQY) || (nvb && !ltc))
            return allBut(last, {kMainTank, kLtcTank});
        if (ltc && nvb)
            return only({kFunctionOff, kBottomOil, kAmbient, kMainTank});
        return only({kFunctionOff});
    }
}

// Module channel k back to what a channel nobody has set up holds.
void resetPyrxChannel(PyrxChannelCfg& p)
{
    p.currentInput = cfg::kFalse;
    p.Assoc = 0;
    p.hyst = 10;
    p.lothr = 600;
    p.hithr = 900;
    p.InputType = 0;
    p.ScaleVal = 1500;
    p.oprat = 0;
    p.Pickup = 0;
    p.Dropoff = 0;
    p.trigger = {};
}

// Compares the record's channel with the copied flags of channel k. Disabling resets the channel.
// Enabling a general-purpose input adds a change line, while enabling a current input adds none.
// Any change sets pending.
void applyPyrxChannel(int k, PyrxChannelCfg& p, const PyrxControl& flags, QString& text, bool& pending)
{
    const bool enabled = isSet(flags[size_t(k)][PyrxEnabled]);
    const bool currentInput = isSet(flags[size_t(k)][PyrxCurrentInput]);
    // The reset clears currentInput. So a channel disabled while its copied flag still marks a
    // current input then takes the current-input scale below.
    if (isSet(p.enabled) && !enabled) {
        resetPyrxChannel(p);
        pending = true;
    } else if (!isSet(p.enabled) && enabled) {
        if (!currentInput)
            text += QStringLiteral(" * PYRX Alarm ") + signedText(k + 1) + QStringLiteral(" has been enabled. Check its configuration.")
                    + kCrLf;
        pending = true;
    }
    p.enabled = cfgFlag(enabled);
    // Switching the input kind restores thresholds, links and timing but keeps the triggers and
    // the enabled flag.
    if (isSet(p.currentInput) != currentInput) {
        // A winding current is measured in A AC over 1000 A; a general-purpose input starts
        // on the volts range.
        p.InputType = currentInput ? 2 : 0;
        p.ScaleVal = currentInput ? 1000 : 1500;
        p.hyst = 10;
        p.lothr = 600;
        p.hithr = 900;
        p.Assoc = 0;
        p.oprat = 0;
        p.Pickup = 0;
        p.Dropoff = 0;
        pending = true;
    }
    p.currentInput = cfgFlag(currentInput);
}

// Acts only on a change of state. Unticking an enabled relay clears its settings and unlinks every
// alarm and module channel that operates it (or, for module channels, is associated with it),
// relay n being 1-based, with one line each. Ticking a disabled relay only enables it.
void applyRelay(int i, bool ticked, CfgRecord& r, QString& text)
{
    RelayCfg& relay = r.relays[size_t(i)];
    const int n = i + 1;
    if (!ticked && isSet(relay.enabled)) {
        relay.enabled = cfg::kFalse;
        relay.check = cfg::kTrue;
        relay.cneqp = RelayChange;
        relay.coil = 0;
        relay.seqnc = 0;
        relay.sneff = 0;
        relay.value = 0;
        for (int j = 0; j < cfg::kAlarmCount; ++j) {
            if (r.alarms[size_t(j)].oprat == n) {
                r.alarms[size_t(j)].oprat = 0;
                text += QStringLiteral(" * Operated relay for Alarm ") + signedText(j + 1) + QStringLiteral(" has been disabled.")
                        + kCrLf;
            }
        }
        for (int k = 0; k < cfg::kPyrxCount; ++k) {
            PyrxChannelCfg& p = r.pyrx[size_t(k)];
            if (p.oprat == n) {
                p.oprat = 0;
                text += QStringLiteral(" * Operated relay for PYRX Alarm ") + signedText(k + 1)
                        + QStringLiteral(" has been disabled.") + kCrLf;
            }
            if (p.Assoc == n) {
                p.Assoc = 0;
                text += QStringLiteral(" * Associated relay for PYRX Alarm ") + signedText(k + 1)
                        + QStringLiteral(" has been disabled.") + kCrLf;
            }
        }
    } else if (ticked && !isSet(relay.enabled)) {
        relay.enabled = cfg::kTrue;
        text += QStringLiteral(" * Relay ") + signedText(n) + QStringLiteral(" has been enabled. Check its configuration.") + kCrLf;
    }
}

} // namespace

// QStringList::value gives an empty name past the list's end, so displayNames always holds
// kDisplayableSources entries.
SetupCopies setupCopies(const CfgRecord& r, const QStringList& sourceNames)
{
    SetupCopies c;
    c.sourceEnabled = r.sourceEnabled;
    c.sourcePossible = r.sourcePossible;
    c.sourceDisplayed = r.sourceDisplayed;
    c.sourceDisplayedKept = r.asCame.sourceDisplayedKept;
    getPyrxControl(r, c.pyrxFlags);
    c.channelFunctions = r.inputFunction;
    for (int i = 0; i < kDisplayableSources; ++i)
        c.displayNames << sourceNames.value(i);
    return c;
}

// Only the three source lists come back from the scratch record; anything else setSourceEnable
// changes on it is dropped.
void recomputeSources(const CfgRecord& record, SetupCopies& c, bool ltcOn, const EditionProfile& edition)
{
    CfgRecord scratch = record;
    scratch.sourceEnabled = c.sourceEnabled;
    scratch.sourcePossible = c.sourcePossible;
    scratch.sourceDisplayed = c.sourceDisplayed;
    setSourceEnable(scratch, c.pyrxFlags, c.channelFunctions, ltcOn, edition);
    c.sourceEnabled = scratch.sourceEnabled;
    c.sourcePossible = scratch.sourcePossible;
    c.sourceDisplayed = scratch.sourceDisplayed;
}

// Ticked: channel 2 becomes the LTC tank whatever was chosen, and channel 3 takes the record's
// function back. Cleared: only those two tank functions are turned Off, and other choices stay.
void applyLtcRule(const CfgRecord& record, InputFunctions& functions, bool ltcOn)
{
    if (ltcOn) {
        functions[2] = record.inputFunction[2];
        functions[1] = kLtcTank;
    } else {
        if (functions[1] == kLtcTank)
            functions[1] = kFunctionOff;
        if (functions[2] == kMainTank)
            functions[2] = kFunctionOff;
    }
}

// A channel outside 0..kRtdInputCount-1 gets an empty list. The older lists apply only when asked
// for and the firmware code is below 20201.
QList<int> titleChoices(const CfgRecord& record, int channel, bool ltcOn, const InputFunctions& functions,
                        bool olderFirmwareRules)
{
    if (channel < 0 || channel >= cfg::kRtdInputCount)
        return {};
    const bool older = olderFirmwareRules && record.firmwareCode < 20201;
    QList<int> items = (older ? olderChoices(record, channel, ltcOn) : currentChoices(record, channel, ltcOn)).items();
    // A function one channel measures is not offered to another (Off excepted).
    for (int other = 0; other < cfg::kRtdInputCount; ++other) {
        if (other == channel)
            continue;
        const int f = functions[size_t(other)];
        // Channel 0's function is removed whatever it is, Off included; the other channels' only
        // when not Off.
        if (other == 0 || f != kFunctionOff)
            items.removeAll(f);
    }
    return items;
}

int titleRow(const QList<int>& choices, int function)
{
    // indexOf gives -1 for a missing function, and max turns that into row 0, which an empty list
    // also returns.
    return std::max(0, int(choices.indexOf(function)));
}

// Rows follow source order, and each is ticked as the copied displayed flag is.
QList<DisplayRow> displayRows(const SetupCopies& c)
{
    QList<DisplayRow> rows;
    // A spare entry past the sources names none: it has no row, whatever its flags hold.
    for (int i = 0; i < std::min(kDisplayableSources, cfg::kSourceCodeCount); ++i) {
        if (i == SrcDeviationTemp || i == SrcNone || i == SrcSensorFailure || !isSet(c.sourceEnabled[size_t(i)]))
            continue;
        rows.append(DisplayRow{i, c.displayNames.value(i) + QStringLiteral("  "), isSet(c.sourceDisplayed[size_t(i)])});
    }
    return rows;
}

// The winding caption needs a KP model, a channel below kWindingCount and the Wta flag. Then a
// disabled channel shows both names, and an enabled one shows the winding for a current input,
// otherwise Aux. Channel 1 gives "2".
QString pyrxRowLabel(int channel, const PyrxControl& flags, bool modelKP)
{
    const QString n = signedText(channel + 1);
    const QString aux = QStringLiteral("PYRX Aux") + n;
    if (!modelKP || channel < 0 || channel >= cfg::kWindingCount)
        return aux;
    const auto& f = flags[size_t(channel)];
    if (!isSet(f[PyrxWta]))
        return aux;
    const QString winding = QStringLiteral("Winding") + n + QStringLiteral(" Current");
    if (!isSet(f[PyrxEnabled]))
        return aux + QLatin1Char('/') + winding;
    return isSet(f[PyrxCurrentInput]) ? winding : aux;
}

// The source lists are written first, so the title loop's enable changes override the copies.
// Retransmit outputs and alarms are checked against the boxes before the titles change. The date
// and required parameters come last, so they see the final relays and functions.
QString applySetup(CfgRecord& r, const SetupCopies& copies, const SetupChoices& choices, const QStringList& sourceNamesBefore,
                   bool& rtxChangesPending, bool& pyrxChangesPending, const QDateTime& now)
{
    QString text;
    // An alarm count out of range is clamped; a negative one checks no alarm.
    const int alarmCount = std::clamp(choices.alarmCount, 0, int(cfg::kAlarmCount));
    r.sourceEnabled = copies.sourceEnabled;
    r.sourcePossible = copies.sourcePossible;
    r.sourceDisplayed = copies.sourceDisplayed;

    for (int i = 0; i < cfg::kRtxCount; ++i)
        checkRtxChanges(i, choices.rtx[size_t(i)], text, r, rtxChangesPending);
    for (int i = 0; i < alarmCount; ++i)
        checkAlarmChanges(i, choices.alarms[size_t(i)], text, r);

    for (int c = 0; c < cfg::kRtdInputCount; ++c) {
        const qint16 chosen = choices.titles[size_t(c)];
        // An unchanged title is skipped, and its source flag stays as the copies hold it.
        if (r.inputFunction[size_t(c)] == chosen)
            continue;
        r.inputFunction[size_t(c)] = chosen;
        const int source = getChannelSource(c);
        if (chosen != kFunctionOff) {
            r.sourceEnabled[size_t(source)] = cfg::kTrue;
            continue;
        }
        r.sourceEnabled[size_t(source)] = cfg::kFalse;
        // Whatever watched the channel loses its source.
        for (int j = 0; j < alarmCount; ++j)
            checkAlarmChanges(j, isSet(r.alarms[size_t(j)].enabled), text, r, sourceNamesBefore);
        for (int j = 0; j < cfg::kRtxCount; ++j)
            checkRtxChanges(j, isSet(r.rtx[size_t(j)].enabled), text, r, rtxChangesPending, sourceNamesBefore);
    }

    for (int k = 0; k < cfg::kPyrxCount; ++k)
        applyPyrxChannel(k, r.pyrx[size_t(k)], copies.pyrxFlags, text, pyrxChangesPending);

    for (int i = 0; i < cfg::kRelayCount; ++i)
        applyRelay(i, choices.relays[size_t(i)], r, text);

    // Only sources 0..31 are cleared and set from the ticked rows; later entries keep the copies'
    // values, and out-of-range rows are ignored.
    for (int i = 0; i < kDisplayableSources; ++i)
        r.sourceDisplayed[size_t(i)] = cfg::kFalse;
    for (int source : choices.displayed) {
        if (source >= 0 && source < kDisplayableSources)
            r.sourceDisplayed[size_t(source)] = cfg::kTrue;
    }
    r.asCame.sourceDisplayedKept = copies.sourceDisplayedKept;

    r.ltcFunction = cfgFlag(choices.ltcOn);
    r.date = cfgDateText(now);
    updateRequiredParameters(r);
    return text;
}
