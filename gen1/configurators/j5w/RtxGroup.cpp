/*
 * Loads, checks and writes back one retransmit output. Its five record E fields hold the source
 * code, two currents and two references. The code decodes to a source option through the line
 * profile's retransmit table. References are stored in tenths of a degree, except load current,
 * which is stored in whole amperes. loadRtx gives the window's values. checkRtx, encodeRtx and
 * writeRtx compare those values with the loaded ones, so only what the user changed is checked and
 * re-encoded. offeredRtxSources chooses which options the window shows for a model type.
 */
#include "gen1/configurators/j5w/RtxGroup.h"

#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/configurators/j5w/EntryNumber.h"
#include "gen1/configurators/j5w/LineProfile.h"

namespace j5w {

namespace {
const QString kE = QStringLiteral("E,");
const QString kCrLf = QStringLiteral("\r\n");

QString utf(const char* s) { return QString::fromUtf8(s); }

// Returns the profile's first source whose option matches, or null when none does, as for the -1
// of a code that did not decode.
const LineRtxSource* byOption(const LineProfile& profile, int option)
{
    for (const LineRtxSource& s : profile.rtxSources)
        if (s.option == option)
            return &s;
    return nullptr;
}
} // namespace

// Five fields per output: output 1 starts at field 1, output 2 at field 6, output 3 at field 11.
int rtxFirstField(int output)
{
    return 5 * output - 4;
}

QString rtxSourceCaption(int option)
{
    const char* const captions[] = {"Ambient Temp", "Fluid Temp", "Winding Temp", "I Load", "Main Tank Temp",
                                    "LTC Tank Temp", "Differential Temp", "Deviation Temp", "Bottom Oil Temp"};
    // qBound keeps any option inside the table, including -1: -1 reads as the first caption and 9
    // as the last.
    return QString::fromLatin1(captions[qBound(0, option, 8)]);
}

QStringList rtxOptionCaptions(const LineProfile& profile)
{
    // A line that lists its own options uses them as they are. Otherwise all nine captions are
    // listed in enum order, so an option's index is its caption's index.
    if (!profile.rtxOptions.isEmpty())
        return profile.rtxOptions;
    QStringList captions;
    for (int o = 0; o <= RtxBottomOil; ++o)
        captions << rtxSourceCaption(o);
    return captions;
}

QString rtxReferenceFormat(int sourceOption)
{
    return sourceOption == RtxILoad ? QStringLiteral("0") : QStringLiteral("0.0");
}

bool rtxTitleMismatch(const AlarmEnv& env, int sourceOption)
{
    // Options count from 0, but the alarm checks number sources from 1, so option 0 is asked as 1.
    // A source of -1 never mismatches, and its channel reads as 0.
    return sourceOption >= 0 && alarmTitleMismatch(env, sourceOption + 1);
}

int rtxChannelOff(const AlarmEnv& env, int sourceOption)
{
    return sourceOption >= 0 ? alarmChannelOff(env, sourceOption + 1) : 0;
}

RtxValues loadRtx(const NoteBox& data, const AlarmEnv& env, int output, RtxFindings* findings)
{
    const int first = rtxFirstField(output);
    const auto field = [&](int k) { return getSys(data, kE, first + k); };
    RtxValues v;
    v.storedCode = field(0);
    v.source = -1;
    // Every matching row overwrites the source, so with duplicate codes the last row wins. A code
    // with no row leaves -1.
    for (const LineRtxSource& s : env.profile->rtxSources)
        if (s.code == v.storedCode)
            v.source = s.option;
    v.zeroI = QString::number(field(1));
    v.fullI = QString::number(field(2));
    const bool loadCurrent = v.source == RtxILoad;
    const QString format = rtxReferenceFormat(v.source);
    // A temperature stored as 255 shows as 25.5. Load current is shown whole with format "0". A
    // source of -1 reads as a temperature.
    v.zeroT = patternText(loadCurrent ? field(3) : field(3) / 10.0, format);
    v.fullT = patternText(loadCurrent ? field(4) : field(4) / 10.0, format);
    // findings is optional. When given, it gets the title and channel checks of the decoded
    // source.
    if (findings) {
        findings->titleMismatch = rtxTitleMismatch(env, v.source);
        findings->channelOff = rtxChannelOff(env, v.source);
    }
    return v;
}

namespace {
// Whether the user changed an entry: its text, or (a reference) the unit it counts in.
bool entryChanged(const RtxValues* loaded, const RtxValues& v, QString RtxValues::*entry)
{
    // With no loaded values, every entry counts as changed, so the checks and the write cover all
    // of them.
    if (!loaded || loaded->*entry != v.*entry)
        return true;
    const bool reference = entry == &RtxValues::zeroT || entry == &RtxValues::fullT;
    // A reference whose text is unchanged still counts as changed when the source moved into or
    // out of load current, because the same text is then stored at another scale: 25 is stored as
    // 250 for a temperature and as 25 for a current. A source of -1 never counts here.
    return reference && v.source >= 0 && (loaded->source == RtxILoad) != (v.source == RtxILoad);
}
} // namespace

QString checkRtx(const RtxValues& v, const AlarmEnv& env, int output, const RtxValues* loaded)
{
    const QString prefix = QStringLiteral("RTX %1").arg(output);
    QString messages;
    // Each changed entry's line: the output, the setting, what is wrong with the entry, its range.
    // The two currents bound each other: a change of either checks both.
    const bool currents = entryChanged(loaded, v, &RtxValues::zeroI) || entryChanged(loaded, v, &RtxValues::fullI);
    const auto check = [&](QString RtxValues::*entry, const char* setting, double low, double high, const QString& range) {
        const bool current = entry == &RtxValues::zeroI || entry == &RtxValues::fullI;
        // Unchanged entries are not checked, so a stored value outside its range does not refuse
        // Apply until the user edits it.
        if (!(current ? currents : entryChanged(loaded, v, entry)))
            return;
        const QString fault = entryFault(v.*entry, low, high);
        if (!fault.isEmpty())
            messages += prefix + QString::fromLatin1(setting) + fault + range + kCrLf;
    };
    // Each current's range ends at the other's value; one that is not a number stands for the
    // end of its own range.
    const std::optional<double> zero = typedNumber(v.zeroI);
    const std::optional<double> full = typedNumber(v.fullI);
    // Example: zero 5000 with full 4000 fails both checks, since zero may reach only 4000 and full
    // must be at least 5000.
    check(&RtxValues::zeroI, " zero scale setting", 0, full.value_or(24000),
          utf(". Use a value between 0 µA and RTX full scale setting (MAX: 24000 µA)."));
    check(&RtxValues::fullI, " full scale setting", zero.value_or(0), 24000,
          utf(". Use a value between RTX zero scale setting (MIN: 0 µA) and 24000 µA."));
    // The references' range follows the source: -40 to the temperature limit, or 0 to the
    // load-current limit for load current. A source of -1 takes the temperature range.
    if (v.source != RtxILoad) {
        const int limit = temperatureLimit(env);
        const QString range = utf(". Use a value between -40 °C and ") + QString::number(limit) + utf(" °C.");
        check(&RtxValues::zeroT, " zero scale temperature setting", -40, limit, range);
        check(&RtxValues::fullT, " full scale temperature setting", -40, limit, range);
    } else {
        const qint32 limit = loadCurrentLimit(env);
        const QString range = QStringLiteral(". Use a value between 0 A and ") + QString::number(limit) + QStringLiteral(" A.");
        check(&RtxValues::zeroT, " zero scale load current setting", 0, limit, range);
        check(&RtxValues::fullT, " full scale load current setting", 0, limit, range);
    }
    // As an alarm's: the source's channel is judged when the user chose the source.
    if (!loaded || loaded->source != v.source)
        messages += rtxSourceFaults(v, env, output);
    return messages;
}

QString rtxSourceFaults(const RtxValues& v, const AlarmEnv& env, int output)
{
    const QString prefix = QStringLiteral("RTX %1").arg(output);
    QString messages;
    if (rtxTitleMismatch(env, v.source))
        messages += prefix + QStringLiteral(" source doesn't match ") + env.profile->titledChannel
            + QStringLiteral(" title. Use another setting.") + kCrLf;
    // channel is nonzero only when the source's channel is off, so only then is the line added.
    if (const int channel = rtxChannelOff(env, v.source))
        messages += prefix + channelOffText(channel);
    return messages;
}

RtxFields storedRtx(const NoteBox& data, int output)
{
    const int first = rtxFirstField(output);
    const auto field = [&](int k) { return getSys(data, kE, first + k); };
    return {field(0), field(1), field(2), field(3), field(4)};
}

RtxFields encodeRtx(const RtxFields& stored, const RtxValues* loaded, const RtxValues& v, const LineProfile& profile)
{
    // Starting from the stored fields means anything unchanged, including the code of an undecoded
    // source, is written back exactly as stored.
    RtxFields f = stored;
    const LineRtxSource* source = byOption(profile, v.source);
    // The code is replaced only when the line has the chosen source and it differs from the loaded
    // one, or when nothing was loaded.
    if (source && (!loaded || loaded->source != v.source))
        f.code = source->code;
    if (entryChanged(loaded, v, &RtxValues::zeroI))
        f.zeroI = roundedField16(typedValue(v.zeroI));
    if (entryChanged(loaded, v, &RtxValues::fullI))
        f.fullI = roundedField16(typedValue(v.fullI));
    // 12.3 °C is stored as 123, while 150 A stays 150.
    const double scale = v.source == RtxILoad ? 1.0 : 10.0;
    if (entryChanged(loaded, v, &RtxValues::zeroT))
        f.zeroT = roundedField16(typedValue(v.zeroT) * scale);
    if (entryChanged(loaded, v, &RtxValues::fullT))
        f.fullT = roundedField16(typedValue(v.fullT) * scale);
    return f;
}

void writeRtx(ConfigNote& note, const AlarmEnv& env, int output, const RtxValues& v, const RtxValues* loaded)
{
    const RtxFields was = storedRtx(note.dataString, output);
    const RtxFields f = encodeRtx(was, loaded, v, *env.profile);
    NoteBox& list = note.settingList;
    const QString prefix = QStringLiteral("RTX %1 ").arg(output);
    const LineRtxSource* source = byOption(*env.profile, v.source);
    // With no source row for the option, as for -1, the source line is left as it is.
    if (source)
        setText(list, prefix + QStringLiteral("SOURCE: "), source->word);
    // The four value lines are rewritten on every call. Only the record fields below go by
    // difference.
    const QString unit = v.source == RtxILoad ? QStringLiteral(" A") : utf(" °C");
    setText(list, prefix + QStringLiteral("ZERO SCALE: "), printNumberText(typedValue(v.zeroI)) + utf(" µA"));
    setText(list, prefix + QStringLiteral("FULL SCALE: "), printNumberText(typedValue(v.fullI)) + utf(" µA"));
    setText(list, prefix + QStringLiteral("ZERO REFERENCE: "), printNumberText(typedValue(v.zeroT)) + unit);
    setText(list, prefix + QStringLiteral("FULL REFERENCE: "), printNumberText(typedValue(v.fullT)) + unit);

    const qint32 values[] = {f.code, f.zeroI, f.fullI, f.zeroT, f.fullT};
    const qint32 before[] = {was.code, was.zeroI, was.fullI, was.zeroT, was.fullT};
    const int first = rtxFirstField(output);
    // A field is written when its new value differs from what is stored, or in every case when no
    // loaded values are given.
    for (int k = 0; k < 5; ++k)
        if (values[k] != before[k] || !loaded)
            setSys(note.dataString, env.cfgLevel, kE, QString::number(values[k]), first + k);
}

QList<SourceOffer> offeredRtxSources(const AlarmEnv& env)
{
    const LineProfile& profile = *env.profile;
    const QStringList captions = rtxOptionCaptions(profile);
    QList<int> options;
    // A line with its own options offers options 0 up to the model's channel count, capped by the
    // number of captions.
    if (!profile.rtxOptions.isEmpty()) {
        // A line of measuring channels offers the model's channels.
        for (int o = 0; o < qMin(int(captions.size()), profile.channelsFor(env.modelType)); ++o)
            options.append(o);
    } else {
        // Otherwise the set depends on the model type, and for types 5 and 8 also on g1, where
        // each of g1's values adds one option. An unlisted model type offers every caption.
        switch (env.modelType) {
        case 4:
            options = {RtxFluid, RtxWinding, RtxILoad};
            break;
        case 5:
            options = {RtxFluid, RtxWinding, RtxILoad};
            if (env.g1 == 2)
                options.prepend(RtxAmbient);
            if (env.g1 == 3)
                options.append(RtxBottomOil);
            break;
        case 6:
            options = {RtxMainTank, RtxLtcTank, RtxDifferential, RtxDeviation};
            break;
        case 8:
            options = {RtxFluid, RtxWinding, RtxILoad, RtxLtcTank, RtxDifferential, RtxDeviation};
            if (env.g1 == 1)
                options.append(RtxMainTank);
            if (env.g1 == 2)
                options.append(RtxAmbient);
            if (env.g1 == 3)
                options.append(RtxBottomOil);
            // Sorting puts the added options back into enum order: with g1 2, Ambient moves to the
            // front.
            std::sort(options.begin(), options.end());
            break;
        default:
            for (int o = 0; o < captions.size(); ++o)
                options.append(o);
            break;
        }
    }
    QList<SourceOffer> offers;
    for (int o : options)
        offers.append({o, captions.value(o), rtxChannelOff(env, o) == 0});
    return offers;
}

} // namespace j5w
