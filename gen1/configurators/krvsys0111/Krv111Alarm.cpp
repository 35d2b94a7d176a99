/*
 * Turns one alarm's or one retransmit output's five numbered fields into an editor opening, and
 * turns the edited values back into those fields and into the item's lines of the setting list.
 * Alarms use C fields and outputs use E fields, starting at 5*(n-1)+1. readAlarm and readRtx
 * decode those fields together with the shared W and G words. alarmLayout and rtxLayout then
 * caption and hide options, and flag when the stored selection has to fall back. applyAlarm and
 * applyRtx run writeAlarm and writeRtx between building a KeptValues and either discarding or
 * restoring it. The write functions rewrite the listing through ItemLines, pass every range check
 * through RangeCheck, and report oor, remote, reset or a PYRX input in their results.
 */
#include "gen1/configurators/krvsys0111/Krv111Alarm.h"

#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/EntryCheck.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/krvsys0111/Krv111ListLines.h"
#include "gen1/configurators/krvsys0111/Krv111Parameters.h"
#include "gen1/configurators/krvsys0111/Krv111Program.h"
#include "gen1/configurators/krvsys0111/Krv111Pyrx.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

namespace krv111 {

namespace {
// These are record letters with their trailing comma, in the form getSys and setSys take them: C
// holds the alarms' fields, E the outputs' fields, and G and W are words that both item kinds
// read.
const QString kC = QStringLiteral("C,");
const QString kE = QStringLiteral("E,");
const QString kG = QStringLiteral("G,");
const QString kW = QStringLiteral("W,");

QString num(qint64 v) { return QString::number(v); }

// The limit of one winding's load current: 2 x its maximum current, at most 20 x its CT
// ratio (0 for a secondary of 0).
// The module inputs the unit has (bits 0-2 inputs 1-3, bits 12-16 inputs 4-8).
qint32 installedInputs(const ModelFlags& flags) { return flags.pyrxPresent ? flags.pyrxMask : 0; }

// Example: maxCurrent 600 gives twice = 1200, and primary 2000 over secondary 5 gives 20 × 400 =
// 8000, so the limit is min(1200, 8000) = 1200. A secondary of 0 skips the division, and the
// minimum is then 0 whenever twice is not negative.
qint64 windingLimit(const Krv111Ratings& r, int w)
{
    const qint64 twice = roundHalfEven(2 * r.maxCurrent[w]);
    const qint64 ratio = r.secondary[w] == 0 ? 0 : roundHalfEven(20 * r.primary[w] / r.secondary[w]);
    return std::min(twice, ratio);
}

QString titleName(const ChannelTitles& titles, int channel, int code) { return channelTitleOf(titles, channel, code); }

// Builds a caption in the same form as the design captions: a leading space, then the channel's
// title, then " Temp".
QString optionCaption(const ChannelTitles& titles, int channel, int code)
{
    return QLatin1Char(' ') + titleName(titles, channel, code) + QStringLiteral(" Temp");
}

// The list text of the measured sources 0 to 12 both editors share.
QString sourceListText(int s, const ChannelTitles& titles, const std::array<int, 3>& codes)
{
    // Sources 1-3 and 5-7 take their winding number from the source itself, so 6 gives "CURRENT
    // 2". Sources 0, 10 and 9 use the titles of channels 0, 1 and 2 with codes[0], codes[1] and
    // codes[2], upper-cased. Any other source gives an empty string.
    switch (s) {
    case 0: return titleName(titles, 0, codes[0]).toUpper();
    case 1:
    case 2:
    case 3: return QStringLiteral("WINDING ") + num(s);
    case 4: return QStringLiteral("HOTTEST WINDING");
    case 5:
    case 6:
    case 7: return QStringLiteral("CURRENT ") + num(s - 4);
    case 8: return QStringLiteral("HIGHEST CURRENT");
    case 9: return titleName(titles, 2, codes[2]).toUpper();
    case 10: return titleName(titles, 1, codes[1]).toUpper();
    case 11: return QStringLiteral("DIFFERENTIAL");
    case 12: return QStringLiteral("DEVIATION");
    default: return {};
    }
}

std::array<int, 3> titleCodes(const NoteBox& data)
{
    // Returns one title code per channel, indexed by channel: channel 0 from G field 14, channel 1
    // from G field 15, channel 2 from G field 1. A code of 0 is what the layouts and the writers
    // test when they hide or divert the options of channels 1 and 2.
    return {getSys(data, kG, 14), getSys(data, kG, 15), getSys(data, kG, 1)};
}

// Replaces the lines of one item: labels[i] runs up to labels[i + 1]; the last up to next.
class ItemLines
{
public:
    // The list is held by reference, so it must outlive this object; the words are copied into a
    // vector.
    ItemLines(NoteBox& list, QString prefix, std::initializer_list<const char*> words, QString next)
        : m_list(list), m_prefix(std::move(prefix)), m_words(words), m_next(std::move(next))
    {
    }
    // Example: with prefix "ALARM 3 ", set(1, "DAILY") replaces the block from "ALARM 3 TRIGGER"
    // up to "ALARM 3 SETBACK" with the single line "ALARM 3 TRIGGER: DAILY". The last index runs
    // up to m_next instead.
    void set(int i, const QString& value)
    {
        const QString from = label(i);
        const QString to = i + 1 < static_cast<int>(m_words.size()) ? label(i + 1) : m_next;
        replaceListBlock(m_list, from, to, from + QStringLiteral(": ") + value);
    }

private:
    QString label(int i) const { return m_prefix + QString::fromLatin1(m_words[i]); }
    NoteBox& m_list;
    QString m_prefix;
    std::vector<const char*> m_words;
    QString m_next;
};

// The range checks of an update: "Error" always, the box and oor only for an enabled item
// (and, with a judging rule, for a judged one).
struct RangeCheck
{
    // This has no default, so each use sets it by aggregate initialization, as in RangeCheck
    // check{enabled}.
    bool enabled;
    bool oor = false;
    // Reassigned before each field's check, so that whether a box appears follows whether that
    // particular field is judged.
    bool judged = true;
    // Returns failing whatever enabled and judged are, so a disabled or unjudged item still gets
    // its "Error" line; only the box and oor need all three conditions.
    bool operator()(bool failing, const QString& message)
    {
        if (failing && enabled && judged) {
            rangeBox(message);
            oor = true;
        }
        return failing;
    }
    // An entry's check (EntryCheck.h): its message is subject + what is wrong + advice.
    bool entry(const QString& fault, const QString& subject, const QString& advice)
    {
        // An empty fault string means the entry passed its check.
        return (*this)(!fault.isEmpty(), subject + fault + advice);
    }
};
} // namespace

// Sources 5 to 7 each select one winding, 0 to 2; source 8, the highest current, takes the largest
// limit among windings 0 to 2. A winding counts only when krv111WindingActive reports it active by
// its 1-based number, so no active winding gives 0. Example: source 6 looks only at winding 1 and
// gives 0 when that winding is inactive.
qint32 getMaxCurrent(const NoteBox& data, qint32 pyrxEnabledMask, int source)
{
    if (!isCurrentSource(source))
        return 0;
    const Krv111Ratings ratings = krv111Ratings(data, pyrxEnabledMask);
    const qint32 w3 = getSys(data, kW, 3);
    const int first = source == 8 ? 0 : source - 5;
    const int last = source == 8 ? 2 : source - 5;
    qint64 best = 0;
    for (int w = first; w <= last; ++w)
        if (krv111WindingActive(w + 1, pyrxEnabledMask, w3))
            best = std::max(best, windingLimit(ratings, w));
    // The 64-bit limit is clamped into 0 to INT32_MAX before it is narrowed.
    return static_cast<qint32>(std::clamp<qint64>(best, 0, INT32_MAX));
}

// ---------------------------------------------------------------- alarms

int alarmOpeningSource(qint32 word, bool layoutUpgraded)
{
    // The source code sits in bits 8 to 13 of the word. Example: word 2693 (10 × 256 + 133) gives
    // code 10, which is returned unchanged. Codes 13 and 14 are read as 9.
    const int c = (word / 256) & 63;
    if (c <= 12)
        return c;
    if (c == 13 || c == 14)
        return 9;
    // Codes 20 and 21 mean different sources depending on the layout. With the upgraded layout 20
    // becomes 21 and 21 becomes 22; otherwise 20 is unknown and 21 stays 21. Codes 15 to 19 and
    // codes above 22 give -1.
    if (c == 20)
        return layoutUpgraded ? 21 : -1;
    if (c == 21)
        return layoutUpgraded ? 22 : 21;
    if (c == 22)
        return 22;
    return -1;
}

// Alarm n owns C fields 5*(n-1)+1 to 5*(n-1)+5, in the order word, setpoint, hysteresis, pickup,
// dropout; for example, alarm 3 owns fields 11 to 15.
AlarmOpening readAlarm(const Gen1Context& ctx, int n, bool layoutUpgraded, const ModelFlags& flags)
{
    const NoteBox& data = ctx.note.dataString;
    AlarmOpening o;
    o.item = n;
    const auto c = [&](int k) { return getSys(data, kC, 5 * (n - 1) + k); };
    o.word = c(1);
    o.setpoint = c(2);
    o.hysteresis = c(3);
    o.pickup = c(4);
    o.dropout = c(5);
    const qint32 w1 = getSys(data, kW, 1);
    o.relayset = w1;
    // auxset is the 11 bits starting at bit 13 of W3. Its bits 0 to 2 turn the winding-current
    // options 5 to 7 into PYRX Aux options.
    o.auxset = (getSys(data, kW, 3) >> 13) & 0x7FF;
    // pyrxset takes inputs 1-3 from W2 bits 0-2 and inputs 4-8 from W1 bits 12-16, then keeps only
    // the installed inputs, so it is 0 when no PYRX module is present.
    o.pyrxset = ((w1 & 0x1F000) | (getSys(data, kW, 2) & 7)) & installedInputs(flags);
    // Word layout: bit 7 is sensor failure, bit 6 is setback, bits 0-3 are the operate relay and
    // bits 8-13 the source; triggerOfWord decodes the trigger.
    o.sfail = (o.word & 128) != 0;
    o.source = alarmOpeningSource(o.word, layoutUpgraded);
    o.sbk = (o.word & 64) != 0;
    o.altim = triggerOfWord(o.word);
    o.oprly = o.word & 15;
    o.mkp = flags.kpFlag;
    o.mltc = getSys(data, kG, 13) != 0;
    o.titles = titleCodes(data);
    return o;
}

// Maps a stored source to its option index in alarmDesignCaptions. Sources 0-12 are unchanged, the
// PYRX Aux sources 13-15 share options 5-7, 16-20 map to 15-19, and 21 and 22 map to the None and
// Sensor Failure options. Example: source 14 gives option 6. Anything else gives -1.
int alarmOptionOf(int source)
{
    if (source >= 0 && source <= 12)
        return source;
    if (source >= 13 && source <= 15)
        return source - 8;
    if (source >= 16 && source <= 20)
        return source - 1;
    if (source == 21)
        return kAlarmNone;
    if (source == 22)
        return kAlarmSensorFailure;
    return -1;
}

// This is the inverse of alarmOptionOf. None and Sensor Failure are tested first, so they take
// precedence over the ranges below. The 5-7 test must come before the 0-12 test, because auxset
// decides whether those options mean a winding current or a PYRX input. Example: option 6 gives 14
// when auxset bit 1 is set and 6 when it is clear. Unmatched options give 0.
int alarmSourceOf(int option, qint32 auxset)
{
    if (option == kAlarmNone)
        return 21;
    if (option == kAlarmSensorFailure)
        return 22;
    if (option >= 5 && option <= 7)
        return maskBit(auxset, option - 5) ? option + 8 : option;
    if (option >= 0 && option <= 12)
        return option;
    if (option >= 15 && option <= 19)
        return option + 1;
    return 0;
}

// True for exactly the options whose source falls in 13 to 20, using the same auxset rule as
// alarmSourceOf.
bool alarmOptionIsPyrx(int option, qint32 auxset)
{
    return (option >= 15 && option <= 19) || (option >= 5 && option <= 7 && maskBit(auxset, option - 5));
}

const std::array<const char*, kAlarmSources>& alarmDesignCaptions()
{
    // Indexed by option. The layout replaces captions 0, 9, 10 and 5-7, and keeps options 13 and
    // 14 hidden.
    static const std::array<const char*, kAlarmSources> captions{
        " Channel 1", " Winding 1 Temp", " Winding 2 Temp", " Winding 3 Temp", " Hottest Winding Temp",
        " Winding 1 Current/PYRX Aux 1", " Winding 2 Current/PYRX Aux 2", " Winding 3 Current/PYRX Aux 3",
        " Highest Winding Current", " Channel 3", " Channel 2", " Differential Temp", " Deviation Temp",
        " Ambient Temp", " Bottom Oil Temp", " PYRX Aux 4", " PYRX Aux 5", " PYRX Aux 6", " PYRX Aux 7",
        " PYRX Aux 8", " Remote/None", " Sensor Failure"};
    return captions;
}

// Starts from the design captions with every option visible except 13 and 14, then hides options
// according to the configuration. hide() also sets fallBack when it hides the selected option,
// which tells the editor the stored choice cannot be shown.
AlarmLayout alarmLayout(const AlarmOpening& o, const ChannelTitles& titles, int selected)
{
    AlarmLayout l;
    for (int k = 0; k < kAlarmSources; ++k) {
        l.caption[k] = QString::fromLatin1(alarmDesignCaptions()[k]);
        l.visible[k] = k != 13 && k != 14;
    }
    const auto hide = [&](int k) {
        l.visible[k] = false;
        if (k == selected)
            l.fallBack = true;
    };
    l.caption[0] = optionCaption(titles, 0, o.titles[0]);
    l.caption[10] = optionCaption(titles, 1, o.titles[1]);
    l.caption[9] = optionCaption(titles, 2, o.titles[2]);
    // Without mltc, the differential and deviation options are hidden, and option 10 is hidden too
    // when its title code is 0. Option 9 is hidden whenever its own code is 0.
    if (!o.mltc) {
        hide(11);
        hide(12);
        if (o.titles[1] == 0)
            hide(10);
    }
    if (o.titles[2] == 0)
        hide(9);
    const bool in2 = maskBit(o.pyrxset, 1), in3 = maskBit(o.pyrxset, 2);
    // Without mkp, options 1-8 (the winding temperatures and currents) are all hidden. With mkp,
    // the options of windings 2 and 3 follow inputs 2 and 3, and hottest and highest are hidden
    // when neither input is present.
    if (!o.mkp) {
        for (int k = 1; k <= 8; ++k)
            hide(k);
    } else {
        if (!in2) {
            hide(2);
            hide(6);
        }
        if (!in3) {
            hide(3);
            hide(7);
        }
        if (!in2 && !in3) {
            hide(4);
            hide(8);
        }
    }
    // PYRX Aux 4 to 8 (options 15-19) are shown only when inputs 4-8 are present, which are
    // pyrxset bits 12-16.
    for (int k = 15; k <= 19; ++k)
        if (!maskBit(o.pyrxset, k - 3))
            hide(k);
    // Counts the windings whose option stays a winding current and whose input is present. With
    // fewer than two, hottest and highest have nothing to compare.
    int windings = 0;
    for (int w = 0; w < 3; ++w) {
        if (!maskBit(o.auxset, w)) {
            l.caption[5 + w] = QStringLiteral(" Winding ") + num(w + 1) + QStringLiteral(" Current");
            if (maskBit(o.pyrxset, w))
                ++windings;
            continue;
        }
        // An aux-assigned option is a PYRX input, so selecting it always falls back. When the
        // input is installed, the option is shown again, even if mkp hid it above, and that
        // winding's temperature option is hidden instead. Example: auxset bit 0 with pyrxset 7
        // shows "PYRX Aux 1", hides option 1 and counts windings 2 and 3.
        l.caption[5 + w] = QStringLiteral(" PYRX Aux ") + num(w + 1);
        if (selected == 5 + w)
            l.fallBack = true;
        if (maskBit(o.pyrxset, w)) {
            l.visible[5 + w] = true;
            hide(1 + w);
        }
    }
    if (windings < 2) {
        hide(4);
        hide(8);
    }
    return l;
}

// Current sources get multiplier 1 and set points from 0 to maxCurrent. Other sources keep the
// AlarmLimits defaults except the top, which is 2500 with scale250 and 2000 without.
AlarmLimits alarmLimits(int source, bool scale250, qint32 maxCurrent)
{
    AlarmLimits l;
    if (isCurrentSource(source)) {
        l.multiplier = 1;
        l.setpointMin = 0;
        l.setpointMax = maxCurrent;
    } else {
        l.setpointMax = scale250 ? 2500 : 2000;
    }
    return l;
}

namespace {
// judged(k, bits): the checks of the alarm's field k (1 to 5), or of those bits of it, show
// their messages.
AlarmApplyResult writeAlarm(Gen1Context& ctx, const Krv111State& state, int n, AlarmValues& v, bool enabled,
                            const std::function<bool(int, qint64)>& judged)
{
    NoteBox& data = ctx.note.dataString;
    AlarmApplyResult result;
    // Alarm n's lines run from "ALARM n SOURCE" to the next alarm's source line; the last alarm's
    // lines run to "PYRX 1 INPUT".
    ItemLines lines(ctx.note.settingList, QStringLiteral("ALARM ") + num(n) + QLatin1Char(' '),
                    {"SOURCE", "TRIGGER", "SETBACK", "SENSOR FAILURE", "SET POINT", "HYSTERESIS", "OPERATE RELAY",
                     "PICKUP DELAY", "DROPOUT DELAY"},
                    n < 12 ? QStringLiteral("ALARM ") + num(n + 1) + QStringLiteral(" SOURCE") : QStringLiteral("PYRX 1 INPUT"));
    const std::array<int, 3> codes = titleCodes(data);
    // Switches the alarm to Remote in v itself and clears sensor failure and setback, so both the
    // word written below and the caller see the change.
    const auto remote = [&] {
        v.source = 21;
        v.sfail = false;
        v.sbk = false;
        result.remote = true;
        return QStringLiteral("REMOTE");
    };
    // PYRX sources 13-20 leave the source line and every C field untouched; only the other lines
    // are set, and the input number is returned, for example source 13 gives input 1.
    const bool pyrx = v.source >= 13 && v.source <= 20;
    if (!pyrx) {
        QString text;
        // A channel-3 source (9) without a title code, or a channel-2 source (10) without one
        // while nvbFlag is clear, has no option left, so the alarm goes Remote.
        if (v.source == 9 && codes[2] == 0)
            text = remote();
        else if (v.source == 10 && !state.flags.nvbFlag && codes[1] == 0)
            text = remote();
        else if (v.source == 21)
            text = QStringLiteral("REMOTE");
        else if (v.source == 22)
            text = QStringLiteral("SENSOR FAILURE");
        else
            text = sourceListText(v.source, state.channelTitles, codes);
        lines.set(0, text);
    }
    static const char* const kTriggers[] = {"BOTH", "CALENDAR", "DAILY", "NONE"};
    // Any trigger outside 0-3 is shown and written as 3, which is NONE.
    const int altim = v.altim >= 0 && v.altim <= 3 ? v.altim : 3;
    lines.set(1, QString::fromLatin1(kTriggers[altim]));
    lines.set(2, v.sbk ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"));
    lines.set(3, v.sfail ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"));

    RangeCheck check{enabled};
    const QString alarm = QStringLiteral("Alarm ") + num(n);
    // A source no option shows keeps its set point and hysteresis in its own units; the source
    // is named, not values judged by a source the alarm does not have.
    const bool kept = v.keptSource >= 0;
    // The unit follows the kept source when there is one, so a kept current source reads " A" even
    // if v.source is a temperature source.
    const bool current = isCurrentSource(kept ? v.keptSource : v.source);
    const QString unit = current ? QStringLiteral(" A") : QStringLiteral(" °C");
    const double sp = typedValue(v.setpoint);
    const double hy = typedValue(v.hysteresis);
    if (kept) {
        // The kept-source message is judged only when the user edited the source bits 8-13
        // (0x3F00) of field 1. Because its failing argument is always true, check.oor depends on
        // that edit alone.
        check.judged = judged(1, 0x3F00);
        check(true, alarmKeptSourceText(ctx, n));
    }
    bool spError = false;
    // A bits argument of -1 matches any edited bit of the field. While a source is kept, the set
    // point and hysteresis checks raise no box.
    check.judged = judged(2, -1) && !kept;
    if (current) {
        // The current range comes from getMaxCurrent of v.source, which is 0 when no winding it
        // reads is active.
        const qint32 max = getMaxCurrent(data, state.pyrxEnabledMask, v.source);
        spError = check.entry(entryFault(v.setpoint, 0, max, QStringLiteral(" (") + blankSigned(sp) + QStringLiteral(" A) out of range")),
                              alarm + QStringLiteral(" setpoint"),
                              QStringLiteral(". Use a value between 0 A and ") + plainNumber(max) + QStringLiteral(" A."));
    } else {
        // A nonzero G field 12 widens the temperature range to 250 °C.
        const double max = getSys(data, kG, 12) != 0 ? 250 : 200;
        spError = check.entry(entryFault(v.setpoint, -40, max, QStringLiteral(" (") + blankSigned(sp) + QStringLiteral(" °C) out of range")),
                              alarm + QStringLiteral(" setpoint"),
                              QStringLiteral(". Use a value between -40 °C and ") + blankSigned(max) + QStringLiteral(" °C."));
    }
    // Kept with its source, the set point is shown as it came (the ranges name it when it lies
    // outside them).
    spError = spError && !kept;
    lines.set(4, spError ? QStringLiteral("Error") : blankSigned(sp) + unit);
    check.judged = judged(3, -1) && !kept;
    // Hysteresis may be 0-200 A for current sources and 0-20 °C for temperature sources.
    const double hyMax = current ? 200 : 20;
    const bool hyError = check.entry(entryFault(v.hysteresis, 0, hyMax), alarm + QStringLiteral(" hysteresis"),
                                     QStringLiteral(". Use a value between 0") + unit + QStringLiteral(" and ")
                                         + plainNumber(hyMax) + unit + QLatin1Char('.'))
        && !kept;
    lines.set(5, hyError ? QStringLiteral("Error") : blankSigned(hy) + unit);
    // Relay 0 is shown in the listing as NONE.
    lines.set(6, v.oprly == 0 ? QStringLiteral("NONE") : blankSigned(v.oprly));
    const auto delay = [&](int line, const QString& text, const char* name) {
        check.judged = judged(line - 3, -1);
        const double d = typedValue(text);
        const bool error = check.entry(entryFault(text, 0, 99999), alarm + QLatin1Char(' ') + QString::fromLatin1(name),
                                       QStringLiteral(". Use a value between 0 S and 99999 S."));
        lines.set(line, error ? QStringLiteral("Error") : blankSigned(static_cast<double>(roundHalfEven(d))) + QStringLiteral(" S"));
        return roundHalfEven(d);
    };
    const qint64 pickup = delay(7, v.pickup, "pickup delay");
    const qint64 dropout = delay(8, v.dropout, "dropout delay");
    result.oor = check.oor;

    if (pyrx) {
        result.pyrxInput = v.source - 12;
        return result;
    }
    // Example: source 5 with sensor failure on, setback off and relay 3 gives 1280 + 128 + 3 =
    // 1411, plus triggerBits(altim).
    const qint64 word = static_cast<qint64>(v.source) * 256 + (v.sfail ? 128 : 0) + (v.sbk ? 64 : 0) + triggerBits(altim) + v.oprly;
    // Temperatures are stored in tenths and currents as they are, so a set point of 85.5 °C is
    // written as 855.
    const qint64 scale = current ? 1 : 10;
    const qint64 fields[5] = {word, roundHalfEven(sp * scale), roundHalfEven(hy * scale), pickup, dropout};
    // A value out of range is written with its "Error" line; text that is not a number leaves
    // its field as it was.
    const bool numbers[5] = {true, typedNumber(v.setpoint).has_value(), typedNumber(v.hysteresis).has_value(),
                             typedNumber(v.pickup).has_value(), typedNumber(v.dropout).has_value()};
    // Writes field k+1 of alarm n: the word always, and each other field only when its text parsed
    // as a number.
    for (int k = 0; k < 5; ++k)
        if (numbers[k])
            setSys(data, ctx.cfgLevel, kC, num(fields[k]), 5 * (n - 1) + k + 1);
    return result;
}
} // namespace

AlarmApplyResult applyAlarm(Gen1Context& ctx, const Krv111State& state, int n, AlarmValues& values, bool enabled,
                            const EditedFields& edited, const QList<Krv111OutOfRange>& unshown, bool judgeAll)
{
    // KeptValues is built before writeAlarm changes the data, and is then either discarded or
    // restored below.
    KeptValues kept(ctx, edited, unshown);
    const int first = 5 * (n - 1) + 1;
    // Example: alarm 2 has first = 6, so judged(1, 0x3F00) asks whether the source bits of C field
    // 6 were edited, and judged(4, -1) asks about any bit of C field 9.
    const AlarmApplyResult result = writeAlarm(ctx, state, n, values, enabled, [&](int k, qint64 bits) {
        return judgeAll || (edited.bits({QLatin1Char('C'), first + k - 1}) & bits) != 0;
    });
    // What the user's checks refuse never reaches the document.
    if (result.oor && !judgeAll)
        kept.discard();
    else
        kept.restore();
    return result;
}

QString alarmKeptSourceText(const Gen1Context& ctx, int n)
{
    // Alarm n's word is C field 5*(n-1)+1; for alarm 4 that is field 16.
    const FieldKey word{QLatin1Char('C'), 5 * (n - 1) + 1};
    // The source's own line, though the word may be named by another of its parts.
    for (const OutOfRangeValue& v : outOfRangeFields(ctx.note.dataString.text(), ctx.records))
        if (FieldKey{v.letter, v.field} == word && v.text.contains(QStringLiteral("source")))
            return v.text;
    // When no listed entry names the source, the message is built from the raw code in bits 8-13.
    const qint32 code = (getSys(ctx.note.dataString, kC, word.second) >> 8) & 63;
    return QStringLiteral("The C record, field %1 (alarm %2 source, bits 8 to 13), holds %3, which no option of this unit "
                          "shows.")
        .arg(word.second)
        .arg(n)
        .arg(code);
}

// ---------------------------------------------------------------- retransmit outputs

RtxValues rtxFallBackValues()
{
    // The fallback values are source 0, scale currents of 4000 and 20000 µA, and references of 0
    // and 160.
    return {0, QStringLiteral("4000"), QStringLiteral("20000"), QStringLiteral("0"), QStringLiteral("160")};
}

RtxOpening readRtx(const Gen1Context& ctx, int n, const ModelFlags& flags)
{
    const NoteBox& data = ctx.note.dataString;
    // Output n owns E fields 5*(n-1)+1 to 5*(n-1)+5: source, zero current, full current, zero
    // reference and full reference.
    const auto e = [&](int k) { return getSys(data, kE, 5 * (n - 1) + k); };
    RtxOpening o;
    int source = e(1);
    if (source == 13 || source == 14)
        source = 9;
    o.values.source = source;
    o.values.zeroI = blankSigned(e(2));
    o.values.fullI = blankSigned(e(3));
    const double scale = isCurrentSource(source) ? 1 : 10;
    // References of temperature sources are stored ×10, so a stored 1600 opens as 160.
    o.values.zeroT = blankSigned(e(4) / scale);
    o.values.fullT = blankSigned(e(5) / scale);
    // g is bits 13-15 of W3. For a 3-bit g, 7 - g equals its complement, so inputs whose aux bit
    // is set are removed. Example: g = 2 keeps inputs 1 and 3 (mask 5).
    const qint32 g = (getSys(data, kW, 3) >> 13) & 7;
    o.pyrxset = getSys(data, kW, 2) & (7 - g) & installedInputs(flags);
    o.mkp = flags.kpFlag;
    o.mltc = getSys(data, kG, 13) != 0;
    o.titles = titleCodes(data);
    return o;
}

const std::array<const char*, kRtxSources>& rtxDesignCaptions()
{
    // Indexed by source. Sources 13 and 14 are never made visible in rtxLayout.
    static const std::array<const char*, kRtxSources> captions{
        " Channel 1", " Winding 1 Temp", " Winding 2 Temp", " Winding 3 Temp", " Hottest Winding",
        " Winding 1 Current", " Winding 2 Current", " Winding 3 Current", " Highest Wind Current",
        " Main Tank Temp", " LTC Tank Temp", " Differential Temp", " Deviation Temp", " Ambient Temp",
        " Bottom Oil Temp"};
    return captions;
}

RtxLayout rtxLayout(const RtxOpening& o, const ChannelTitles& titles)
{
    RtxLayout l;
    for (int k = 0; k < kRtxSources; ++k) {
        l.caption[k] = QString::fromLatin1(rtxDesignCaptions()[k]);
        // Only sources below 13 start out visible.
        l.visible[k] = k < 13;
    }
    if (!o.mltc) {
        l.visible[11] = l.visible[12] = false;
        if (o.titles[1] == 0)
            l.visible[10] = false;
    }
    l.caption[0] = optionCaption(titles, 0, o.titles[0]);
    l.caption[10] = optionCaption(titles, 1, o.titles[1]);
    l.caption[9] = optionCaption(titles, 2, o.titles[2]);
    if (o.titles[2] == 0)
        l.visible[9] = false;
    if (!o.mkp) {
        for (int k = 1; k <= 8; ++k)
            l.visible[k] = false;
    } else {
        const bool in2 = maskBit(o.pyrxset, 1), in3 = maskBit(o.pyrxset, 2);
        if (!in2)
            l.visible[2] = l.visible[6] = false;
        if (!in3)
            l.visible[3] = l.visible[7] = false;
        if (!in2 && !in3)
            l.visible[4] = l.visible[8] = false;
    }
    const int s = o.values.source;
    // fallBack is raised only for a hidden source in 1-12; source 0 and sources above 12 never
    // fall back.
    l.fallBack = s >= 1 && s <= 12 && !l.visible[s];
    return l;
}

namespace {
// judged(k): the checks of the output's field k (1 to 5) show their messages.
RtxApplyResult writeRtx(Gen1Context& ctx, const Krv111State& state, int n, RtxValues& v, bool enabled,
                        const std::function<bool(int)>& judged)
{
    NoteBox& data = ctx.note.dataString;
    RtxApplyResult result;
    // The lines of the last output end at "END".
    ItemLines lines(ctx.note.settingList, QStringLiteral("RTX ") + num(n) + QLatin1Char(' '),
                    {"SOURCE", "ZERO SCALE", "FULL SCALE", "ZERO REFERENCE", "FULL REFERENCE"},
                    n < 3 ? QStringLiteral("RTX ") + num(n + 1) + QStringLiteral(" SOURCE") : QStringLiteral("END"));
    const std::array<int, 3> codes = titleCodes(data);
    // Sources 13 and 14 are read as 9, the same mapping readRtx uses.
    if (v.source == 13 || v.source == 14)
        v.source = 9;
    // A channel-3 source (9) without a title code, or a channel-2 source (10) without one while G
    // field 13 is zero, has no option. All five values then revert to rtxFallBackValues, source
    // included, and reset tells the caller.
    if ((v.source == 9 && codes[2] == 0) || (v.source == 10 && codes[1] == 0 && getSys(data, kG, 13) == 0)) {
        v = rtxFallBackValues();
        result.reset = true;
    }
    lines.set(0, sourceListText(v.source, state.channelTitles, codes));

    const bool current = isCurrentSource(v.source);
    const double zi = typedValue(v.zeroI), fi = typedValue(v.fullI);
    const double zt = typedValue(v.zeroT), ft = typedValue(v.fullT);
    const double scale = current ? 1 : 10;
    // Currents are written as typed, after rounding, while references of temperature sources are
    // multiplied by 10.
    const qint64 fields[5] = {v.source, roundHalfEven(zi), roundHalfEven(fi), roundHalfEven(zt * scale),
                              roundHalfEven(ft * scale)};
    // Written at once, before the checks; text that is not a number leaves its field as it was.
    const bool numbers[5] = {true, typedNumber(v.zeroI).has_value(), typedNumber(v.fullI).has_value(),
                             typedNumber(v.zeroT).has_value(), typedNumber(v.fullT).has_value()};
    for (int k = 0; k < 5; ++k)
        if (numbers[k])
            setSys(data, ctx.cfgLevel, kE, num(fields[k]), 5 * (n - 1) + k + 1);

    RangeCheck check{enabled};
    const QString rtx = QStringLiteral("RTX ") + num(n);
    const auto value = [](bool error, double x, const char* unit) {
        return error ? QStringLiteral("Error") : blankSigned(x) + QString::fromUtf8(unit);
    };
    // Each current's range ends at the other's value; one that is not a number stands for the
    // end of its own range.
    check.judged = judged(2);
    // Example: zero "5000" with full "4000" fails both checks, each against the other, and both
    // lines read Error. If the full value is not a number, the zero value may run up to 24000.
    const bool ziError = check.entry(entryFault(v.zeroI, 0, numbers[2] ? fi : 24000), rtx + QStringLiteral(" zero scale setting"),
                                     QStringLiteral(". Use a value between 0 µA and RTX full scale setting (MAX: 24000 µA)."));
    lines.set(1, value(ziError, zi, " µA"));
    check.judged = judged(3);
    const bool fiError = check.entry(entryFault(v.fullI, numbers[1] ? zi : 0, 24000), rtx + QStringLiteral(" full scale setting"),
                                     QStringLiteral(". Use a value between RTX zero scale setting (MIN: 0 µA) and 24000 µA."));
    lines.set(2, value(fiError, fi, " µA"));

    bool ztError = false, ftError = false;
    if (current) {
        const Krv111Ratings r = krv111Ratings(data, state.pyrxEnabledMask);
        const qint32 w3 = getSys(data, kW, 3);
        // Highest current: the active winding that is largest by the given measure.
        const auto winding = [&](auto measure) {
            if (v.source != 8)
                return v.source - 5;
            int w = 0;
            for (int k = 1; k < 3; ++k)
                if (krv111WindingActive(k + 1, state.pyrxEnabledMask, w3) && measure(k) > measure(w))
                    w = k;
            return w;
        };
        const int wz = winding([&](int k) { return r.maxCurrent[k]; });
        // The zero reference may reach the chosen winding's maximum current and the full reference
        // its windingLimit, each winding picked as the largest by that same measure.
        const double zeroMax = r.maxCurrent[wz];
        check.judged = judged(4);
        ztError = check.entry(entryFault(v.zeroT, 0, zeroMax), rtx + QStringLiteral(" zero scale load current setting"),
                              QStringLiteral(". Use a value between 0 A and ") + plainNumber(zeroMax) + QStringLiteral(" A."));
        lines.set(3, value(ztError, zt, " A"));
        const int wf = winding([&](int k) { return static_cast<double>(windingLimit(r, k)); });
        const double fullMax = static_cast<double>(windingLimit(r, wf));
        check.judged = judged(5);
        ftError = check.entry(entryFault(v.fullT, 0, fullMax), rtx + QStringLiteral(" full scale load current setting"),
                              QStringLiteral(". Use a value between 0 A and ") + plainNumber(fullMax) + QStringLiteral(" A."));
        lines.set(4, value(ftError, ft, " A"));
    } else {
        // Temperature references range from -40 °C up to 200 °C, or 250 °C when G field 12 is set.
        const double max = getSys(data, kG, 12) != 0 ? 250 : 200;
        const QString range = QStringLiteral(". Use a value between -40 °C and ") + plainNumber(max) + QStringLiteral(" °C.");
        check.judged = judged(4);
        ztError = check.entry(entryFault(v.zeroT, -40, max), rtx + QStringLiteral(" zero scale temperature setting"), range);
        lines.set(3, value(ztError, zt, " °C"));
        check.judged = judged(5);
        ftError = check.entry(entryFault(v.fullT, -40, max), rtx + QStringLiteral(" full scale temperature setting"), range);
        lines.set(4, value(ftError, ft, " °C"));
    }
    result.oor = check.oor;
    return result;
}
} // namespace

RtxApplyResult applyRtx(Gen1Context& ctx, const Krv111State& state, int n, RtxValues& values, bool enabled,
                        const EditedFields& edited, bool sourceUnshown, bool judgeAll)
{
    // Unlike applyAlarm, no unshown list is passed in; an unshown source is added further down
    // instead.
    KeptValues kept(ctx, edited);
    const int first = 5 * (n - 1) + 1;
    // judged(k) is true when E field first + k - 1 was edited at all; for example, output 2 judges
    // field 7 when k = 2.
    const RtxApplyResult result = writeRtx(ctx, state, n, values, enabled, [&](int k) {
        return judgeAll || edited.contains({QLatin1Char('E'), first + k - 1});
    });
    // What the user's checks refuse never reaches the document.
    if (result.oor && !judgeAll) {
        kept.discard();
        return result;
    }
    // A source on a channel switched off, or one the unit does not offer, stays as it came,
    // its line "Error", until edited.
    if (result.reset || sourceUnshown)
        kept.addUnshown({{QLatin1Char('E'), first}, QStringLiteral("RTX %1 SOURCE: ").arg(n)});
    // Runs on every pass that was not refused, after any unshown source has been added.
    kept.restore();
    return result;
}

} // namespace krv111
