/*
 * Works out which measurement sources a unit has, and provides Pyrx scaling, winding current
 * limits, relay-function counts and firmware-dependent record letters, all from a CfgRecord passed
 * to each call. setSourceEnable is the core. It rebuilds sourceEnabled and sourcePossible in
 * numbered stages, where later stages may override flags set earlier, and then trims
 * sourceDisplayed. It edits a PyrxControl array rather than r.pyrx, so a caller that wants its
 * module-flag changes kept must write the array back with setPyrxControl. sourcesDisplayedShown
 * runs it on copies of the record, array and input functions, so the caller's record is left
 * unchanged.
 */
#include "common/record/CfgSources.h"

#include "common/record/EditionProfile.h"
#include "common/text/NumberText.h"

#include <algorithm>
#include <limits>

namespace {
bool isSet(qint16 flag) { return flag != 0; }

// Input functions that measure a winding temperature. Stage 6 of setSourceEnable uses this to
// decide whether an RTD channel's loss-of-life source applies when the model is not KP.
bool isWindingTempFunction(qint16 function)
{
    switch (function) {
    case 2: case 3: case 4: case 5: // Winding, X-, Y-, H-Winding Temp
    case 11: case 12: case 13:      // Winding 1..3 Temp
        return true;
    default:
        return false;
    }
}

bool relayEnabled(const RelayCfg& relay) { return isSet(relay.enabled); }
} // namespace

bool isPyrxSource(int code) { return code >= SrcPyrxAux1 && code <= SrcPyrxAux8; }
bool isCurrentSource(int code) { return code >= SrcWinding1Current && code <= SrcHighestCurrent; }
bool isTemperatureSource(int code) { return code >= 0 && code < SrcPyrxAux1 && !isCurrentSource(code); }

int getChannelSource(int input)
{
    switch (input) {
    case 1: return SrcChannel2;
    case 2: return SrcChannel3;
    default: return SrcChannel1;
    }
}

int getSourceChannel(int code)
{
    switch (code) {
    case SrcChannel2: return 1;
    case SrcChannel3: return 2;
    default: return 0;
    }
}

// Copies the five per-channel flags out of r.pyrx. setPyrxControl is the exact inverse, so a get
// followed by a set leaves the record unchanged.
void getPyrxControl(const CfgRecord& r, PyrxControl& control)
{
    for (int k = 0; k < cfg::kPyrxCount; ++k) {
        const PyrxChannelCfg& p = r.pyrx[k];
        control[k][PyrxInstalled] = p.installed;
        control[k][PyrxEnabled] = p.enabled;
        control[k][PyrxCurrentInput] = p.currentInput;
        control[k][PyrxWta] = p.wta;
        control[k][PyrxOnboardCt] = p.onboardCt;
    }
}

void setPyrxControl(const PyrxControl& control, CfgRecord& r)
{
    for (int k = 0; k < cfg::kPyrxCount; ++k) {
        PyrxChannelCfg& p = r.pyrx[k];
        p.installed = control[k][PyrxInstalled];
        p.enabled = control[k][PyrxEnabled];
        p.currentInput = control[k][PyrxCurrentInput];
        p.wta = control[k][PyrxWta];
        p.onboardCt = control[k][PyrxOnboardCt];
    }
}

// Uses the edition-202 profile for the list sizes and the insulation-life switch.
void setSourceEnable(CfgRecord& r, PyrxControl& control, InputFunctions& fn, bool ltc)
{
    setSourceEnable(r, control, fn, ltc, EditionProfile::edition202());
}

void setSourceEnable(CfgRecord& r, PyrxControl& control, InputFunctions& fn, bool ltc, const EditionProfile& edition)
{
    SourceFlags& enabled = r.sourceEnabled;
    SourceFlags& possible = r.sourcePossible;
    const auto on = [](SourceFlags& list, int i) { list[i] = cfg::kTrue; };

    // 1. what every unit has
    for (int i = 0; i < edition.sourceEnabledCount; ++i) {
        enabled[i] = cfg::kFalse;
        possible[i] = cfg::kFalse;
    }
    for (int i : {SrcChannel1, SrcNone, SrcSensorFailure}) {
        on(enabled, i);
        on(possible, i);
    }

    // 2. installed module channels
    if (isSet(r.pyrxOption)) {
        // Without the Pyrx option no aux source is possible, whatever the control array says. An
        // installed but disabled channel is possible and not enabled.
        for (int k = 0; k < cfg::kPyrxCount; ++k) {
            if (!isSet(control[k][PyrxInstalled]))
                continue;
            on(possible, SrcPyrxAux1 + k);
            if (isSet(control[k][PyrxEnabled]))
                on(enabled, SrcPyrxAux1 + k);
        }
    }

    // 3. by model type
    switch (r.modelType) {
    case ModelKP:
    case ModelKPZ:
        for (int i : {SrcWinding1Temp, SrcWinding1Current}) {
            on(enabled, i);
            on(possible, i);
        }
        if (r.modelType == ModelKPZ)
            on(possible, SrcChannel2);
        break;
    case ModelNVB:
    case ModelKPNVB:
        for (int i : {SrcChannel2, SrcDifferentialTemp, SrcDeviationTemp})
            on(possible, i);
        if (r.modelType == ModelKPNVB) {
            on(possible, SrcChannel3);
            for (int i : {SrcWinding1Temp, SrcWinding1Current}) {
                on(enabled, i);
                on(possible, i);
            }
        }
        // With LTC, the NVB models enable the second channel and the temperature comparisons.
        // Input 1 is forced to function 10, and on a plain NVB input 0 is forced to 9. Without
        // LTC, any LTC-only function left on an input is reset: 9 becomes 1 on input 0, 10 becomes
        // 0 on input 1, and 9 becomes 0 on input 2.
        if (ltc) {
            for (int i : {SrcChannel2, SrcDifferentialTemp, SrcDeviationTemp})
                on(enabled, i);
            if (r.modelType == ModelNVB)
                fn[0] = 9;  // Main Tank Temp
            fn[1] = 10;     // LTC Tank Temp
        } else {
            if (fn[0] == 9)
                fn[0] = 1;  // Top Oil Temp
            if (fn[1] == 10)
                fn[1] = 0;
            if (fn[2] == 9)
                fn[2] = 0;
        }
        break;
    case ModelHW:
        on(possible, SrcChannel2);
        break;
    case ModelQY:
        on(possible, SrcChannel2);
        on(possible, SrcChannel3);
        break;
    default:
        break;
    }

    // 4. RTD channels 2 and 3 in use
    if (fn[1] != 0)
        on(enabled, SrcChannel2);
    if (fn[2] != 0)
        on(enabled, SrcChannel3);

    // 5. on a KP model the module's first channels measure winding currents
    if (isSet(r.pyrxOption) && isSet(r.modelKP)) {
        control[0][PyrxEnabled] = cfg::kTrue;
        control[0][PyrxCurrentInput] = cfg::kTrue;
        enabled[SrcPyrxAux1] = cfg::kFalse;
        possible[SrcPyrxAux1] = cfg::kFalse;
        for (int k = 1; k <= 2; ++k) {
            for (int i : {k + 1, k + 5, int(SrcHottestWinding), int(SrcHighestCurrent)})
                on(possible, i);
            if (isSet(control[k][PyrxEnabled]) && isSet(control[k][PyrxCurrentInput])) {
                enabled[SrcPyrxAux1 + k] = cfg::kFalse;
                for (int i : {k + 1, k + 5, int(SrcHottestWinding), int(SrcHighestCurrent)})
                    on(enabled, i);
            }
        }
    }

    // 6. loss of life follows the winding it belongs to
    if (edition.insulationLife && isSet(r.ilaOption) && r.modelType != ModelNVB) {
        for (int k = 0; k < cfg::kWindingCount; ++k) {
            const int lol = SrcWinding1Lol + k;
            if (isSet(r.modelKP)) {
                enabled[lol] = enabled[SrcWinding1Current + k];
                on(possible, lol);
            } else if (isWindingTempFunction(fn[k])) {
                enabled[lol] = enabled[getChannelSource(k)];
                on(possible, lol);
            }
        }
    }

    // 7. the display list holds only enabled sources
    for (int i = 0; i < edition.sourceDisplayedCount; ++i) {
        if (!isSet(enabled[i]))
            r.sourceDisplayed[i] = cfg::kFalse;
    }
    for (int i : {SrcDeviationTemp, SrcNone, SrcSensorFailure}) {
        if (i < edition.sourceDisplayedCount)
            r.sourceDisplayed[i] = cfg::kFalse;
    }
}

SourceFlags sourcesDisplayedShown(const CfgRecord& r, const EditionProfile& edition)
{
    CfgRecord lists = r;
    PyrxControl control{};
    getPyrxControl(r, control);
    InputFunctions fn = r.inputFunction;
    setSourceEnable(lists, control, fn, r.ltcFunction != 0, edition);
    SourceFlags shown{};
    const int count = std::min(edition.sourceDisplayedCount, int(shown.size()));
    for (int i = 0; i < count; ++i) {
        if (i == SrcDeviationTemp || i == SrcNone || i == SrcSensorFailure)
            continue;
        bool offered = isSet(lists.sourceEnabled[size_t(i)]);
        if (edition.displayRowsPerSource) {
            const bool rtd = i == SrcChannel1 || i == SrcChannel2 || i == SrcChannel3;
            const int c = getSourceChannel(i);
            // With one row per source, an RTD row depends only on the channel count and its input
            // function. For example, channel 3 maps to c = 2 and is shown when rtdCount > 2 and
            // fn[2] != 0, even if the channel is not enabled. Any other row needs both the enabled
            // and the possible flag.
            offered = rtd ? c < r.rtdCount && fn[size_t(c)] != 0 : offered && isSet(lists.sourcePossible[size_t(i)]);
        }
        shown[size_t(i)] = offered ? cfg::kTrue : cfg::kFalse;
    }
    return shown;
}

// An unknown input type or full scale keeps divisor 10 and range 0. For example, V DC with full
// scale 7500 gives divisor 100, format "0.00" and range 3.
int getPyrxMult(int inputType, qint32 fullScale, QString* formatText, int* rangeCode)
{
    int divisor = 10;
    int range = 0;
    switch (inputType) {
    case 0: // V AC
        switch (fullScale) {
        case 1500: range = 8; break;
        case 3000: range = 9; break;
        case 500: divisor = 100; range = 7; break;
        default: break;
        }
        break;
    case 1: // V DC
        switch (fullScale) {
        case 1500: range = 4; break;
        case 3000: range = 5; break;
        case 7500: divisor = 100; range = 3; break;
        case 500: divisor = 100; range = 2; break;
        default: break;
        }
        break;
    case 2: // A AC
        range = 10;
        break;
    case 3: // mA DC
        divisor = 100;
        range = fullScale == 2000 ? 1 : 0;
        break;
    case 4: // dry contact
        divisor = 100;
        range = 6;
        break;
    default:
        break;
    }
    if (formatText)
        *formatText = divisor == 100 ? QStringLiteral("0.00") : QStringLiteral("0.0");
    if (rangeCode && *rangeCode != -1)
        *rangeCode = range;
    return divisor;
}

qint32 getMaxCurrent(int source, const CfgRecord& r)
{
    int first = 0;
    int last = -1;
    // A code that is neither highest current nor a single winding current leaves last = -1. The
    // loop then never runs and the result is 0.
    if (source == SrcHighestCurrent) {
        first = 0;
        last = cfg::kWindingCount - 1;
    } else if (source >= SrcWinding1Current && source <= SrcWinding3Current) {
        first = last = source - SrcWinding1Current;
    }

    qint64 result = 0;
    for (int w = first; w <= last; ++w) {
        // Windings whose current source is disabled are skipped, so highest current is the maximum
        // over the enabled windings only.
        if (!isSet(r.sourceEnabled[SrcWinding1Current + w]))
            continue;
        const WindingCfg& winding = r.windings[w];
        // The limit before any CT cap is twice the winding's maxCurrent, computed in 64 bits so
        // the doubling cannot overflow.
        const qint64 e = 2 * qint64(winding.maxCurrent);
        qint64 value = e;
        // A CT primary of 0 yields at most 0, so that winding cannot raise the result above 0.
        if (winding.ctPrimary == 0) {
            value = std::min<qint64>(0, e);
        } else if (winding.ctSecondary > 0) {
            // The current input reads up to 20 A secondary; ctSecondary is in tenths.
            const qint64 d = roundHalfEven(double(winding.ctPrimary) * 200.0 / double(winding.ctSecondary));
            value = std::min(d, e);
        }
        // A CT secondary of 0 or a sentinel gives no CT limit.
        result = std::max(result, value);
    }
    return static_cast<qint32>(std::clamp<qint64>(result, 0, std::numeric_limits<qint32>::max()));
}

QString getTriggerMsg(const TriggerFlags& triggers)
{
    static const char* const names[cfg::kTriggerCount] = {"Daily", "Weekly", "Monthly", "Calendar"};
    QString letters;
    QString lastName;
    // lastName ends up holding the name of the highest set trigger, and it is returned only when
    // exactly one trigger is set. For example, Daily and Calendar give "DC".
    for (int i = 0; i < cfg::kTriggerCount; ++i) {
        if (!isSet(triggers[i]))
            continue;
        lastName = QLatin1String(names[i]);
        letters += lastName.at(0);
    }
    if (letters.isEmpty())
        return QStringLiteral("None");
    if (letters.size() == 1)
        return lastName;
    return letters;
}

bool isCoolingRelay(int function) { return function >= RelayONAF && function <= RelayODAF; }

int getCoolingGroup(int function)
{
    switch (function) {
    case RelayONAF: return 0;
    case RelayOFAN:
    case RelayODAN: return 1;
    case RelayOFAF:
    case RelayODAF: return 2;
    default: return kNoCoolingGroup;
    }
}

namespace {
// The predicate receives the relay's function code, and disabled relays never match.
template <typename Pred>
bool anyEnabledRelay(const CfgRecord& r, Pred pred)
{
    return std::any_of(r.relays.begin(), r.relays.end(),
                       [&](const RelayCfg& rl) { return relayEnabled(rl) && pred(rl.cneqp); });
}
} // namespace

bool hasDirectedOilRelay(const CfgRecord& r)
{
    return anyEnabledRelay(r, [](int f) { return f == RelayODAN || f == RelayODAF; });
}

bool hasForcedOilRelay(const CfgRecord& r)
{
    return anyEnabledRelay(r, [](int f) { return f == RelayOFAN || f == RelayOFAF; });
}

bool hasForcedAirRelay(const CfgRecord& r)
{
    return anyEnabledRelay(r, [](int f) { return f == RelayONAF || f == RelayOFAF || f == RelayODAF; });
}

int getNrCneqp(int function, const CfgRecord& r, int relayNr)
{
    int count = 0;
    for (int i = 0; i < cfg::kRelayCount; ++i) {
        // Relay numbers are 1-based. A relayNr of 0 or one out of range excludes no relay, so
        // every matching relay is counted.
        if (i + 1 != relayNr && relayEnabled(r.relays[i]) && r.relays[i].cneqp == function)
            ++count;
    }
    return count;
}

int getNrSeqnc(int group, const CfgRecord& r)
{
    int count = 0;
    for (const RelayCfg& rl : r.relays) {
        if (relayEnabled(rl) && getCoolingGroup(rl.cneqp) == group && isSet(rl.seqnc))
            ++count;
    }
    return count;
}

int getNrStages(int group, const CfgRecord& r, int relayNr)
{
    int count = 0;
    for (int i = 0; i < cfg::kRelayCount; ++i) {
        const RelayCfg& rl = r.relays[i];
        // Relays with functions outside ONAF..ODAF are never counted, even when kAnyCoolingGroup
        // is asked for.
        if (i + 1 == relayNr || !relayEnabled(rl) || !isCoolingRelay(rl.cneqp))
            continue;
        if (group == kAnyCoolingGroup || getCoolingGroup(rl.cneqp) == group)
            ++count;
    }
    return count;
}

QString getExtraRetrieveLetters(const CfgRecord& r, const EditionProfile& edition)
{
    // Only the letter N depends on the edition, and it is removed wherever it occurs in the
    // firmware list.
    QString letters = getExtraRetrieveLetters(r);
    if (!edition.nRecord)
        letters.remove(QLatin1Char('N'));
    return letters;
}

QString getExtraRetrieveLetters(const CfgRecord& r)
{
    // The revision check applies to firmware 20200 alone. Revisions 0 to 4 of 20200 fall through
    // to "N", and every code above 20200 gets the full list regardless of revision.
    if (r.firmwareCode == 20200 && r.revision > 4)
        return QStringLiteral("IN");
    if (r.firmwareCode < 20201)
        return QStringLiteral("N");
    return QStringLiteral("IUKLMN");
}

QString getExtraSendLetters(const CfgRecord& r)
{
    return r.firmwareCode > 20200 ? QStringLiteral("U") : QString();
}

int getLastInputFunction(const CfgRecord& r) { return r.firmwareCode < 20201 ? 13 : 16; }

QString getModelName(const CfgRecord& r, const QString& editionText)
{
    static const char* const names[] = {"RM", "KP", "KPZ", "NVB", "HW", "KP/NVB", "QY"};
    QString name;
    if (r.modelType >= ModelRM && r.modelType <= ModelQY)
        name = QLatin1String(names[r.modelType - ModelRM]);
    if (editionText == QLatin1String("STD") && isSet(r.pyrxOption))
        name += QStringLiteral(" with PYRX");
    return name;
}
