/*
 * Maps each alarm editor item to its record fields and reads, checks and writes it. loadAlarm
 * decodes words A and B through the line profile's source table into AlarmValues, marking values
 * no option can show as -1. checkAlarm turns the user's entries into messages. encodeAlarm and
 * writeAlarm put back only what changed since the load, in both the data string and the setting
 * list. AlarmEnv carries the profile pointer and the G and F fields that every step reads, so
 * alarmEnv must run before the others. alarmLayout picks the window's source options per model
 * type.
 */
#include "gen1/configurators/j5w/AlarmGroup.h"

#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/configurators/j5w/EntryNumber.h"
#include "gen1/configurators/j5w/LineProfile.h"

#include <functional>

namespace j5w {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString utf(const char* s) { return QString::fromUtf8(s); }

const char* const kSourceWords[] = {"REMOTE", "AMBIENT", "FLUID", "WINDING", "I LOAD", "MAIN TANK", "LTC TANK",
                                    "DIFFERENTIAL", "DEVIATION", "BOTTOM"};

// The profile's own word for the option wins. Otherwise the generic table is used, with the option
// clamped to 0..9, so -1 reads "REMOTE".
QString sourceWord(const LineProfile& profile, int option)
{
    for (const LineAlarmSource& s : profile.alarmSources)
        if (s.option == option)
            return s.word;
    return QString::fromLatin1(kSourceWords[qBound(0, option, 9)]);
}

// An option missing from the profile encodes as code 0.
int sourceCode(const LineProfile& profile, int option)
{
    for (const LineAlarmSource& s : profile.alarmSources)
        if (s.option == option)
            return s.code;
    return 0;
}

// The stored tenths or amperes as the boxes show them.
QString storedText(const AlarmEnv& env, qint32 stored, bool loadCurrent)
{
    // Load current is stored in whole amperes and temperature in tenths. For example, a stored 655
    // reads "65.5" unless the profile gives its own pattern.
    if (loadCurrent)
        return printNumberText(stored);
    const double value = stored / 10.0;
    return env.profile->setPointFormat.isEmpty() ? printNumberText(value) : patternText(value, env.profile->setPointFormat);
}
} // namespace

// Skips alarm 8: items 1 to 7 give 1 to 7, and items 8 to 11 give 9 to 12.
int alarmNumber(int item)
{
    return item + item / 8;
}

QString alarmTitle(int item)
{
    return item == 7 ? QStringLiteral("Alarm 7 (AUX)") : QStringLiteral("Alarm %1").arg(alarmNumber(item));
}

QString alarmListPrefix(int item)
{
    return item == 7 ? QStringLiteral("ALARM 7 (AUX) ") : QStringLiteral("ALARM %1 ").arg(alarmNumber(item));
}

QString alarmRecord(int item)
{
    return item <= 6 ? QStringLiteral("C,") : QStringLiteral("D,");
}

// Items 1 to 6 sit in record C at fields 1, 5, …, 21. Items 7 to 11 sit in record D at fields 2,
// 6, …, 18, leaving D field 1 to alarm 8.
int alarmFirstField(int item)
{
    return item <= 6 ? 4 * item - 3 : 4 * item - 26;
}

// Reads G fields 1 to 3 (channel titles and switches) and F field 7 (maximum current) once, so
// later checks need no access to the note.
AlarmEnv alarmEnv(const LineProfile& profile, const NoteBox& data, int cfgLevel, int modelType)
{
    AlarmEnv env;
    env.profile = &profile;
    env.cfgLevel = cfgLevel;
    env.modelType = modelType;
    env.g1 = getSys(data, QStringLiteral("G,"), 1);
    env.g2 = getSys(data, QStringLiteral("G,"), 2);
    env.g3 = getSys(data, QStringLiteral("G,"), 3);
    env.maxCurrent = getSys(data, QStringLiteral("F,"), 7);
    return env;
}

// The effect follows the coil: coil 0 gives effect 1 (energized), and coil 1 gives effect 0.
void selectCoil(AlarmValues& v, int coil)
{
    v.coil = coil;
    v.seff = 1 - coil;
}

void selectEquipment(AlarmValues& v, int conn)
{
    v.conn = conn;
    // Only equipment None forces other choices; any other equipment leaves them as they are.
    if (conn != EqNone)
        return;
    v.source = SrcRemote;
    // Going through selectCoil also resets the effect, so None ends with coil 0 and effect 1.
    if (v.coil != 0)
        selectCoil(v, 0);
    v.sfail = 0;
}

bool isLoadCurrent(int sourceOption)
{
    return sourceOption == SrcILoad;
}

bool alarmTitleMismatch(const AlarmEnv& env, int sourceOption)
{
    // Any title rule for this option whose title code differs from G field 1 counts as a mismatch.
    for (const TitleRequirement& r : env.profile->titleRules)
        if (r.alarmOption == sourceOption && env.g1 != r.titleCode)
            return true;
    return false;
}

int alarmChannelOff(const AlarmEnv& env, int sourceOption)
{
    // The first rule for the option whose G field (1, 2, or 3 for any other value) is zero names
    // the channel that is off.
    for (const ChannelRequirement& r : env.profile->channelRules) {
        const qint32 title = r.gField == 1 ? env.g1 : r.gField == 2 ? env.g2 : env.g3;
        if (r.alarmOption == sourceOption && title == 0)
            return r.channel;
    }
    return 0;
}

qint32 loadCurrentLimit(const AlarmEnv& env)
{
    // Capped at 32767, the largest value a signed 16-bit field holds.
    return qMin<qint32>(env.maxCurrent, std::numeric_limits<qint16>::max());
}

int temperatureLimit(const AlarmEnv& env)
{
    return env.cfgLevel == 6 ? 250 : 200;
}

bool fieldOutOfRange(const NoteBox& data, const AlarmEnv& env, QChar letter, int field)
{
    // Only whole-field ranges for this letter and field are tested; ranges over a few bits of the
    // word are left out.
    RecordLayouts layouts;
    for (const FieldRange& r : env.profile->fieldRanges(env.cfgLevel))
        if (r.letter == letter && r.field == field && r.bitCount == 0)
            layouts.ranges << r;
    return !outOfRangeFields(data.text(), layouts).isEmpty();
}

AlarmFields storedAlarm(const NoteBox& data, int item)
{
    const QString key = alarmRecord(item);
    const int first = alarmFirstField(item);
    return {getSys(data, key, first), getSys(data, key, first + 1), getSys(data, key, first + 2),
            getSys(data, key, first + 3)};
}

AlarmValues loadAlarm(const NoteBox& data, const AlarmEnv& env, int item, AlarmFindings* findings)
{
    // Word A holds coil in bit 0, sensor failure in bit 1, the source code in bits 2–5, check in
    // bit 6 and sequencing in bit 7.
    const AlarmFields stored = storedAlarm(data, item);
    const qint32 a = stored.wordA;
    const qint32 b = stored.wordB;
    const QChar letter = alarmRecord(item).at(0);
    const int first = alarmFirstField(item);

    AlarmValues v;
    // A word outside its range leaves every choice it carries at -1, so none is shown and
    // encodeAlarm keeps its bits.
    if (fieldOutOfRange(data, env, letter, first)) {
        // No option shows a part of a word outside its range.
        v.coil = v.sfail = v.source = v.chk = v.seq = -1;
    } else {
        v.coil = a & 1;
        v.sfail = (a >> 1) & 1;
        v.source = -1;
        // For example, a = 0x14 gives code 5. The code is matched to an option through the
        // profile, and if several sources share a code, the last one wins.
        const int code = (a & 60) / 4;
        for (const LineAlarmSource& s : env.profile->alarmSources)
            if (s.code == code)
                v.source = s.option;
        v.chk = (a >> 6) & 1;
        v.seq = (a >> 7) & 1;
    }
    if (fieldOutOfRange(data, env, letter, first + 1)) {
        // Level-6 trigger and setback live only in word B at that level, so they are blanked only
        // there.
        v.seff = v.conn = -1;
        if (env.cfgLevel == 6)
            v.sbk = v.altim = -1;
    } else {
        // Word B holds the effect in bits 0–1 (3 has no option), equipment in bits 2–4, the
        // trigger in bits 5–6 and setback in bit 7.
        v.seff = (b & 3) == 3 ? -1 : b & 3;
        const int equipment = (b & 28) / 4;
        // Without equipment in the profile, conn keeps its default and never reads these bits.
        if (env.profile->alarmEquipment)
            v.conn = equipment <= EqChange ? equipment : -1;
        if (env.cfgLevel == 6) {
            v.sbk = (b >> 7) & 1;
            const int trigger = b & 96;
            // The trigger is the inverse of its two bits. For example, bits 01 (32) give 2 (Daily)
            // and bits 00 give 3 (None); encodeAlarm writes 3 − altim back.
            v.altim = trigger == 96 ? 0 : trigger == 64 ? 1 : trigger == 32 ? 2 : 3;
        }
    }
    // The source decides the unit, so the set point and hysteresis are rendered only after the
    // source is decoded.
    const bool loadCurrent = isLoadCurrent(v.source);
    v.setpoint = storedText(env, stored.setPoint, loadCurrent);
    v.ahys = storedText(env, stored.hysteresis, loadCurrent);
    if (findings) {
        findings->titleMismatch = alarmTitleMismatch(env, v.source);
        findings->channelOff = alarmChannelOff(env, v.source);
        // An alarm counts as cooling either because the profile says all do, or because a cooling
        // source drives fans or pumps.
        findings->cooling = env.profile->everyAlarmCools
            || (env.profile->coolingSources.contains(v.source) && (v.conn == EqFans || v.conn == EqPumps));
    }
    return v;
}

namespace {
// Whether the user changed an entry: its text, or the unit it counts in (the source moved to or
// from the load current).
bool entryChanged(const AlarmValues* loaded, const AlarmValues& v, QString AlarmValues::*entry)
{
    // A unit switch counts as a change because the same text encodes differently. For example,
    // "50" is stored as 500 in °C tenths but as 50 in amperes.
    return !loaded || loaded->*entry != v.*entry || isLoadCurrent(loaded->source) != isLoadCurrent(v.source);
}
} // namespace

// Without loaded values, every entry and the source are checked. The messages pile up, one CR
// LF-ended line per failure, in a fixed order: set point, hysteresis, then source.
QString checkAlarm(const AlarmValues& v, const AlarmEnv& env, int item, const AlarmValues* loaded)
{
    // Item 7 is labelled "Alarm 7" here, not "Alarm 7 (AUX)".
    const QString prefix = QStringLiteral("Alarm %1").arg(alarmNumber(item));
    QString messages;
    // Each entry's line: the alarm, the quantity, what is wrong with the entry, the range.
    const auto check = [&](const QString& entry, const char* quantity, double low, double high, const char* unit) {
        // entryFault returning empty means the entry passed.
        const QString fault = entryFault(entry, low, high);
        if (!fault.isEmpty())
            messages += prefix + QString::fromLatin1(quantity) + fault + QStringLiteral(". Use a value between ")
                + QString::number(low) + utf(unit) + QStringLiteral(" and ") + QString::number(high) + utf(unit)
                + QLatin1Char('.') + kCrLf;
    };
    const bool setPoint = entryChanged(loaded, v, &AlarmValues::setpoint);
    const bool hysteresis = entryChanged(loaded, v, &AlarmValues::ahys);
    if (!isLoadCurrent(v.source)) {
        // For example, at level 6 a failing set point adds "Alarm 3 setpoint… Use a value between
        // -40 °C and 250 °C.".
        if (setPoint)
            check(v.setpoint, " setpoint", -40, temperatureLimit(env), " °C");
        if (hysteresis)
            check(v.ahys, " hysteresis", env.profile->hysteresisMinimum, 20, " °C");
    } else {
        if (setPoint)
            check(v.setpoint, " setpoint", 0, loadCurrentLimit(env), " A");
        if (hysteresis)
            check(v.ahys, " hysteresis", 0, 200, " A");
    }
    // The source's channel is judged when the user chose the source: a source kept as it came
    // was named where it entered, and closing the window without a change always succeeds.
    if (!loaded || loaded->source != v.source)
        messages += alarmSourceFaults(v, env, item);
    return messages;
}

QString alarmSourceFaults(const AlarmValues& v, const AlarmEnv& env, int item)
{
    const QString prefix = QStringLiteral("Alarm %1").arg(alarmNumber(item));
    QString messages;
    if (alarmTitleMismatch(env, v.source))
        messages += prefix + QStringLiteral(" source doesn't match ") + env.profile->titledChannel
            + QStringLiteral(" title. Use another setting.") + kCrLf;
    if (const int channel = alarmChannelOff(env, v.source))
        messages += prefix + channelOffText(channel);
    return messages;
}

QString channelOffText(int channel)
{
    return QStringLiteral(" source, channel %1 is turned off. Use another setting.").arg(channel) + kCrLf;
}

AlarmFields encodeAlarm(const AlarmFields& stored, const AlarmValues* loaded, const AlarmValues& v, const AlarmEnv& env)
{
    // Starts from the stored words, so every bit not touched below survives as stored.
    AlarmFields f = stored;
    // A choice the user set (it shows a value and differs from the load) goes into its bits.
    const auto put = [&](qint32& word, bool& edited, int AlarmValues::*choice, int shift, qint32 mask, qint32 value) {
        // A choice at -1 (an unshown stored value) or equal to its loaded value leaves its bits
        // alone.
        if (v.*choice < 0 || (loaded && loaded->*choice == v.*choice))
            return;
        // Clears the field's bits, then ORs in the new value. For example, source code 5 at shift
        // 2 with mask 15 sets bits 2–5 to 0101, which is 20.
        word = (word & ~(mask << shift)) | ((value & mask) << shift);
        edited = true;
    };
    bool editedA = false, editedB = false;
    put(f.wordA, editedA, &AlarmValues::coil, 0, 1, v.coil);
    put(f.wordA, editedA, &AlarmValues::sfail, 1, 1, v.sfail);
    // The option is translated back to the profile's code; an option the profile lacks writes 0.
    put(f.wordA, editedA, &AlarmValues::source, 2, 15, sourceCode(*env.profile, v.source));
    put(f.wordA, editedA, &AlarmValues::chk, 6, 1, v.chk);
    put(f.wordA, editedA, &AlarmValues::seq, 7, 1, v.seq);
    put(f.wordB, editedB, &AlarmValues::seff, 0, 3, v.seff);
    if (env.profile->alarmEquipment)
        put(f.wordB, editedB, &AlarmValues::conn, 2, 7, v.conn);
    if (env.cfgLevel == 6) {
        put(f.wordB, editedB, &AlarmValues::altim, 5, 3, 3 - v.altim);
        put(f.wordB, editedB, &AlarmValues::sbk, 7, 1, v.sbk);
    }
    // A word the user changed loses the bits above its eight, which its range refuses; bits
    // inside them that the editor has no frame for (JVW equipment, level 5's trigger and
    // setback) stay as they came.
    if (editedA)
        f.wordA &= 255;
    if (editedB)
        f.wordB &= 255;
    // Temperature text is multiplied by 10 to get back to tenths (65.5 → 655); amperes go in as
    // typed.
    const double scale = isLoadCurrent(v.source) ? 1.0 : 10.0;
    if (entryChanged(loaded, v, &AlarmValues::setpoint))
        f.setPoint = roundedField16(typedValue(v.setpoint) * scale);
    if (entryChanged(loaded, v, &AlarmValues::ahys))
        f.hysteresis = roundedField16(typedValue(v.ahys) * scale);
    return f;
}

void writeAlarm(ConfigNote& note, const AlarmEnv& env, int item, const AlarmValues& v, const AlarmValues* loaded)
{
    // The encode starts from the fields as stored now, which are the same ones re-read below as
    // before.
    const AlarmFields f = encodeAlarm(storedAlarm(note.dataString, item), loaded, v, env);
    NoteBox& list = note.settingList;
    const QString prefix = alarmListPrefix(item);
    // The line of a choice that shows no value is left to the kept-value lines.
    const auto line = [&](const char* label, int choice, const std::function<QString()>& value) {
        // Choices at -1 get no line, so the "kept:" line written by showKeptListLines stays.
        if (choice >= 0)
            setText(list, prefix + QString::fromLatin1(label), value());
    };
    const auto enabled = [](int on) { return on ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"); };
    const char* const triggers[] = {"BOTH", "CALENDAR", "DAILY", "NONE"};
    const char* const effects[] = {"DE-ENERGIZED", "ENERGIZED", "TOGGLE"};
    const char* const equipment[] = {"ALARM", "FAN(S)", "PUMP(S)", "SPRAY", "NONE", "CHANGE"};
    // The unit follows the current source, matching the scale encodeAlarm used.
    const QString unit = isLoadCurrent(v.source) ? QStringLiteral(" A") : utf(" °C");

    line("SOURCE: ", v.source, [&] { return sourceWord(*env.profile, v.source); });
    if (env.cfgLevel == 6)
        line("TRIGGER: ", v.altim, [&] { return QString::fromLatin1(triggers[qBound(0, v.altim, 3)]); });
    line("SEQUENCING: ", v.seq, [&] { return enabled(v.seq); });
    line("CHECK: ", v.chk, [&] { return enabled(v.chk); });
    if (env.cfgLevel == 6)
        line("SETBACK: ", v.sbk, [&] { return enabled(v.sbk); });
    line("COIL STATUS: ", v.coil,
         [&] { return v.coil ? QStringLiteral("NORMALLY ENERGIZED") : QStringLiteral("NORMALLY DE-ENERGIZED"); });
    line("SENSOR FAILURE: ", v.sfail, [&] { return v.sfail ? QStringLiteral("ON") : QStringLiteral("OFF"); });
    line("SENSOR FAILURE EFFECT: ", v.seff, [&] { return QString::fromLatin1(effects[qBound(0, v.seff, 2)]); });
    if (env.profile->alarmEquipment)
        line("CONNECTED EQUIPMENT: ", v.conn, [&] { return QString::fromLatin1(equipment[qBound(0, v.conn, 5)]); });
    // A choice of 0 always passes, so the set point and hysteresis lines are always rewritten.
    line("SET POINT: ", 0, [&] { return printNumberText(typedValue(v.setpoint)) + unit; });
    line("HYSTERESIS: ", 0, [&] { return printNumberText(typedValue(v.ahys)) + unit; });

    const QString key = alarmRecord(item);
    const int first = alarmFirstField(item);
    const AlarmFields was = storedAlarm(note.dataString, item);
    const qint32 values[] = {f.wordA, f.wordB, f.setPoint, f.hysteresis};
    const qint32 before[] = {was.wordA, was.wordB, was.setPoint, was.hysteresis};
    // With loaded values, only fields whose encoded value differs are written. Without them, all
    // four are written even when unchanged.
    for (int k = 0; k < 4; ++k)
        if (values[k] != before[k] || !loaded)
            setSys(note.dataString, env.cfgLevel, key, QString::number(values[k]), first + k);
}

EnableMenus disableAlarm(ConfigNote& note, int cfgLevel, qint32& mn1, int item)
{
    const QString label = item == 7 ? QStringLiteral("ALARM 7 (AUX): ") : QStringLiteral("ALARM %1: ").arg(alarmNumber(item));
    setText(note.settingList, label, QStringLiteral("DISABLED"));
    // The mask as the note holds it, the bit cleared (not subtracted): a bit already clear
    // cannot take from the others.
    mn1 = getSys(note.dataString, QStringLiteral("W,"), 1);
    // The bit index is the item, not the alarm number: item 8 (alarm 9) clears bit 8.
    mn1 = qint32(quint32(mn1) & ~(1u << item));
    // kMaskWrittenBit goes only into the stored field; mn1 and the menus are computed without it.
    setSys(note.dataString, cfgLevel, QStringLiteral("W,"), QString::number(qint32(quint32(mn1) | kMaskWrittenBit)), 1);
    return enableMenus(mn1);
}

QString alarmSourceCaption(int option)
{
    const char* const captions[] = {"Remote", "Ambient Temp", "Fluid Temp", "Winding Temp", "I Load", "Main Tank Temp",
                                    "LTC Tank Temp", "Differential Temp", "Deviation Temp", "Bottom Oil Temp"};
    return QString::fromLatin1(captions[qBound(0, option, 9)]);
}

AlarmLayout alarmLayout(const AlarmEnv& env)
{
    AlarmLayout layout;
    layout.timeTriggerAndSetback = env.cfgLevel == 6;
    // Offers are appended in call order, each enabled, with the window's caption.
    const auto offer = [&](std::initializer_list<int> options) {
        for (int o : options)
            layout.sources.append({o, alarmSourceCaption(o), true});
    };
    // Channel models list Remote and numbered channels in place of sources, hide connected
    // equipment and show the coil where equipment would be.
    const auto channels = [&](int count) {
        for (int o = 0; o < count; ++o)
            layout.sources.append({o, o == 0 ? QStringLiteral("Remote") : QStringLiteral("Channel %1").arg(o), true});
        layout.connectedEquipment = false;
        layout.coilInEquipmentPlace = true;
    };
    // The sources a channel title brings, in their places among the others.
    const auto offerTitled = [&](bool mainTank) {
        // G field 1 picks at most one extra source: 1 adds Main Tank (only when asked), 2 adds
        // Ambient, and 3 adds Bottom Oil.
        if (mainTank && env.g1 == 1)
            offer({SrcMainTank});
        if (env.g1 == 2)
            offer({SrcAmbient});
        if (env.g1 == 3)
            offer({SrcBottomOil});
        // The sort restores option order after the titled source is appended at the end.
        std::sort(layout.sources.begin(), layout.sources.end(),
                  [](const SourceOffer& a, const SourceOffer& b) { return a.option < b.option; });
    };
    switch (env.modelType) {
    case 4:
        offer({SrcRemote, SrcFluid, SrcWinding, SrcILoad});
        break;
    case 5:
        offer({SrcRemote, SrcFluid, SrcWinding, SrcILoad});
        offerTitled(false);
        break;
    case 6:
        offer({SrcRemote, SrcMainTank, SrcLtcTank, SrcDifferential, SrcDeviation});
        layout.connectedEquipment = false;
        break;
    case 7:
        channels(3);
        layout.hysteresis = env.cfgLevel == 6;
        break;
    case 8:
        offer({SrcRemote, SrcFluid, SrcWinding, SrcILoad, SrcLtcTank, SrcDifferential, SrcDeviation});
        offerTitled(true);
        break;
    case 9:
        channels(4);
        // Offers 2 and 3 are Channel 2 and Channel 3; each is greyed while its G field (2 or 3) is
        // zero.
        layout.sources[2].enabled = env.g2 != 0;
        layout.sources[3].enabled = env.g3 != 0;
        break;
    case 3:
        channels(2);
        break;
    default:
        // Unknown model types offer all ten options.
        for (int o = 0; o <= 9; ++o)
            offer({o});
        break;
    }
    return layout;
}

} // namespace j5w
