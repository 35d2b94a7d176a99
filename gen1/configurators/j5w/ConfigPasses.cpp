/*
 * Runs alarm and retransmit passes without a window. Each item is loaded, its source checked as
 * stored, and written back only when no check fails. For every out-of-range field in the line's
 * table, the setting-list lines that show it get "kept:" with the stored value. Before a send, the
 * visible alarms and retransmits are loaded to collect cooling and channel findings. sendWarning
 * then turns those findings into one message, chosen by a fixed priority.
 */
#include "gen1/configurators/j5w/ConfigPasses.h"

#include "gen1/common/ConfigNote.h"
#include "gen1/configurators/j5w/LineProfile.h"
#include "gen1/configurators/j5w/RtxGroup.h"
#include "gen1/configurators/j5w/SystemSettings.h"

#include <array>

namespace j5w {

QString applyAlarmUnseen(ConfigNote& note, const AlarmEnv& env, int item)
{
    // The values serve as their own load, so nothing counts as edited.
    const AlarmValues v = loadAlarm(note.dataString, env, item);
    // Nothing is edited here: what is judged is the source's channel as the record holds it.
    const QString messages = checkAlarm(v, env, item, &v) + alarmSourceFaults(v, env, item);
    if (messages.isEmpty())
        writeAlarm(note, env, item, v, &v);
    return messages;
}

QString applyRtxUnseen(ConfigNote& note, const AlarmEnv& env, int output)
{
    const RtxValues v = loadRtx(note.dataString, env, output);
    // Same pattern as the alarm pass, applied to one retransmit output.
    const QString messages = checkRtx(v, env, output, &v) + rtxSourceFaults(v, env, output);
    if (messages.isEmpty())
        writeRtx(note, env, output, v, &v);
    return messages;
}

namespace {
QStringList strings(std::initializer_list<const char*> labels)
{
    QStringList list;
    for (const char* label : labels)
        list << QString::fromLatin1(label);
    return list;
}

// The lines of an alarm's field: part 0 word A, 1 word B, 2 set point, 3 hysteresis.
QStringList alarmLabels(int item, int part, const FieldRange& range)
{
    QStringList labels;
    switch (part) {
    case 0:
        // A range over part of word A marks only the source line; a whole-word range marks every
        // line word A feeds.
        labels = range.bitCount ? strings({"SOURCE: "})
                                : strings({"SOURCE: ", "SEQUENCING: ", "CHECK: ", "COIL STATUS: ", "SENSOR FAILURE: "});
        break;
    case 1:
        // For word B, a bit range picks its lines by shift: 0 gives the effect, 2 the equipment,
        // and any other shift the trigger and setback.
        if (range.bitCount == 0)
            labels = strings({"SENSOR FAILURE EFFECT: ", "CONNECTED EQUIPMENT: ", "TRIGGER: ", "SETBACK: "});
        else if (range.bitShift == 0)
            labels = strings({"SENSOR FAILURE EFFECT: "});
        else if (range.bitShift == 2)
            labels = strings({"CONNECTED EQUIPMENT: "});
        else
            labels = strings({"TRIGGER: ", "SETBACK: "});
        break;
    case 2:
        labels = strings({"SET POINT: "});
        break;
    default:
        labels = strings({"HYSTERESIS: "});
        break;
    }
    for (QString& label : labels)
        label.prepend(alarmListPrefix(item));
    return labels;
}

// The picker of a field in a record whose fields stand shift places after record J's.
const SystemPicker* pickerOf(int field, int shift)
{
    // Each picker spans two fields: its first field (plus the shift) and the one after.
    for (const SystemPicker& p : systemPickers())
        if (field == p.firstField + shift || field == p.firstField + shift + 1)
            return &p;
    return nullptr;
}

QStringList pickerLabels(int field, int shift)
{
    const SystemPicker* p = pickerOf(field, shift);
    return p ? QStringList{QString::fromLatin1(p->listLabel)} : QStringList{};
}

// How a kept value reads in its line: a picker's two fields as the picker writes them
// ("02/30"), else the number (of the part the range reads).
QString keptText(const NoteBox& data, const FieldRange& range, bool fk)
{
    const QString key = QString(range.letter) + QLatin1Char(',');
    const int shift = range.letter == QLatin1Char('J') ? 0 : 1;
    const bool pickerRecord = range.letter == QLatin1Char('J') || (fk && range.letter == QLatin1Char('I'));
    if (const SystemPicker* p = pickerRecord ? pickerOf(range.field, shift) : nullptr) {
        const int first = p->firstField + shift;
        // Both picker fields are read and formatted together, even when only one of them is out of
        // range.
        return PickerField(p->isDate, getSys(data, key, first), getSys(data, key, first + 1)).listText();
    }
    qint64 value = getSys(data, key, range.field);
    if (range.bitCount > 0)
        value = (value >> range.bitShift) & ((qint64(1) << range.bitCount) - 1);
    return QString::number(value);
}
// The lines that show the field (or the part of it) a range of the line's table reads.
QStringList keptListLabels(const FieldRange& range, const LineProfile& profile, int cfgLevel, int modelType)
{
    const bool fk = profile.systemWindow == SystemWindowKind::Sys9;
    const int f = range.field;
    switch (range.letter.toLatin1()) {
    case 'G': {
        // With the Sys9 window, G fields 1 to 3 are the channel titles.
        if (fk && f <= 3)
            return {QStringLiteral("CHANNEL %1 TITLE: ").arg(f)};
        if (f >= 6 && f <= 8) {
            QStringList labels{QStringLiteral("RTD %1 OFFSET: ").arg(f - 5)};
            if (f == 6)
                labels << QStringLiteral("RTD OFFSET: ");
            return labels;
        }
        static const std::array<const char*, 10> g{"", "", "STEP SIZE: ", "DELAY TIME: ", "OPERATOR SETUP: ",
                                                   "DISPLAY FLASH: ", "", "", "", "DISPLAY CONSERVER: "};
        if (f == 1)
            return {systemLayout(modelType, cfgLevel, 1).titleListLabel};
        return f >= 2 && f <= 9 ? QStringList{QString::fromLatin1(g[size_t(f)])} : QStringList{};
    }
    case 'C':
        // Record C has four fields per alarm. For example, field 10 is item 3, part 1 (word B).
        return alarmLabels((f - 1) / 4 + 1, (f - 1) % 4, range);
    case 'D':
        if (f == 1)
            return {QStringLiteral("ALARM 8 (SFR) COIL STATUS: ")};
        // Record D field 1 is alarm 8's coil, and the alarms start at field 2. For example, field
        // 6 is item 8, part 0, listed as "ALARM 9".
        return alarmLabels((f - 2) / 4 + 7, (f - 2) % 4, range);
    case 'E': {
        static const std::array<const char*, 5> parts{"SOURCE: ", "ZERO SCALE: ", "FULL SCALE: ", "ZERO REFERENCE: ",
                                                      "FULL REFERENCE: "};
        // Record E has five fields per retransmit. For example, field 7 is RTX 2's zero scale.
        return {QStringLiteral("RTX %1 ").arg((f - 1) / 5 + 1) + QString::fromLatin1(parts[size_t((f - 1) % 5)])};
    }
    case 'F': {
        static const std::array<const char*, 14> labels{
            "", "FLUID TYPE: ", "FLUID CAPACITY: ", "FLUID CIRCULATION: ", "AIR CIRCULATION: ", "WINDING TYPE: ",
            "CORE WEIGHT: ", "I MAX: ", "P RATING: ", "ON GRADIENT: ", "OF GRADIENT: ", "OD GRADIENT: ", "LOW RES: ",
            "HIGH RES: "};
        return f >= 1 && f <= 13 ? QStringList{QString::fromLatin1(labels[size_t(f)])} : QStringList{};
    }
    case 'H':
        return {QStringLiteral("AUTO DELAY: ")};
    case 'I':
        if (f == 1)
            return {QStringLiteral("PEAK/VALLEY EVENT: ")};
        if (f == 2)
            return {QStringLiteral("SCALE RANGE: ")};
        if (!fk)
            return {};
        if (f == 3)
            return {QStringLiteral("DAY LIGHT SAVING: ")};
        if (f == 4)
            return {QStringLiteral("SEASONAL SETBACK: ")};
        return pickerLabels(f, 1);
    case 'J':
        if (f == 1)
            return {QStringLiteral("DAY LIGHT SAVING: ")};
        if (f == 2)
            return {QStringLiteral("SEASONAL SETBACK TEMPERATURE: ")};
        if (f == 3)
            return {QStringLiteral("SEASONAL SETBACK CURRENT: ")};
        return pickerLabels(f, 0);
    default:
        return {};
    }
}

} // namespace

void showKeptListLines(ConfigNote& note, const LineProfile& profile, int cfgLevel, int modelType)
{
    const RecordLayouts layouts = profile.recordLayouts(cfgLevel);
    // Each out-of-range value names its range by index into the same layouts, so the layouts must
    // come from the same profile and level.
    for (const OutOfRangeValue& kept : outOfRangeFields(note.dataString.text(), layouts)) {
        const FieldRange& range = layouts.ranges.at(kept.range);
        const QString text = keptText(note.dataString, range, profile.systemWindow == SystemWindowKind::Sys9);
        for (const QString& label : keptListLabels(range, profile, cfgLevel, modelType))
            setText(note.settingList, label, QStringLiteral("kept: ") + text);
    }
}

namespace {
// A finding holds the number of the last item loaded that has it.
void note(bool found, int number, int& member)
{
    // Items are visited in ascending order, so the highest numbered item with a finding is what
    // remains.
    if (found)
        member = number;
}
} // namespace

void SendChecks::noteAlarm(int number, const AlarmFindings& found)
{
    // One cooling alarm is enough to clear the no-cooling finding.
    if (found.cooling)
        noCoolingAlarm = false;
    note(found.titleMismatch, number, alarmSourceMismatch);
    note(found.channelOff == 2, number, alarmChannel2Off);
    note(found.channelOff == 3, number, alarmChannel3Off);
}

void SendChecks::noteRtx(int number, const RtxFindings& found)
{
    note(found.titleMismatch, number, rtxSourceMismatch);
    note(found.channelOff == 2, number, rtxChannel2Off);
    note(found.channelOff == 3, number, rtxChannel3Off);
}

SendChecks collectSendChecks(const ConfigNote& note, const AlarmEnv& env, const std::function<bool(int)>& alarmVisible,
                             const std::function<bool(int)>& rtxVisible, const std::function<void()>& pause)
{
    SendChecks checks;
    // Hidden items are skipped. Findings use the alarm number (item 8 is alarm 9), while
    // retransmits use the output number.
    for (int item = 1; item <= kAlarmItems; ++item) {
        if (!alarmVisible(item))
            continue;
        AlarmFindings found;
        loadAlarm(note.dataString, env, item, &found);
        checks.noteAlarm(alarmNumber(item), found);
        // pause is optional and runs once after each item that was loaded.
        if (pause)
            pause();
    }
    // Retransmits are checked only when the profile asks for it; otherwise only alarm findings are
    // reported.
    if (!env.profile->sendPassesRetransmits)
        return checks;
    for (int output = 1; output <= kRtxItems; ++output) {
        if (!rtxVisible(output))
            continue;
        RtxFindings found;
        loadRtx(note.dataString, env, output, &found);
        checks.noteRtx(output, found);
        if (pause)
            pause();
    }
    return checks;
}

QString sendWarning(const SendChecks& checks, const LineProfile& profile)
{
    // Only the first warning in priority order is returned: no cooling, channel 2 off (alarm then
    // retransmit), channel 3 off, then title mismatch. An empty string means nothing blocks the
    // send.
    if (checks.noCoolingAlarm)
        return QStringLiteral("No Cooling Stages Have Been Defined.\r\n"
                              "Please Set Up at least One Alarm Set Point for a Cooling Function before Attempting to "
                              "Resend Data.");
    const auto channelOff = [](const char* item, int number, int channel) {
        const QString kind = QString::fromLatin1(item);
        return kind + QStringLiteral(" %1 Source is Set to Channel %2. But Channel %2 is Off.\r\n").arg(number).arg(channel)
            + QStringLiteral("Please Change ") + kind + QStringLiteral(" Source Setting before Attempting to Resend Data.");
    };
    if (checks.alarmChannel2Off)
        return channelOff("Alarm", checks.alarmChannel2Off, 2);
    if (checks.rtxChannel2Off)
        return channelOff("Retransmit", checks.rtxChannel2Off, 2);
    if (checks.alarmChannel3Off)
        return channelOff("Alarm", checks.alarmChannel3Off, 3);
    if (checks.rtxChannel3Off)
        return channelOff("Retransmit", checks.rtxChannel3Off, 3);
    // Title mismatches block a send only when the profile checks titles.
    if (!profile.sendChecksTitles)
        return QString();
    const QString title = QStringLiteral(" Source doesn't Match ") + profile.titledChannel + QStringLiteral(" Title.\r\n");
    if (checks.alarmSourceMismatch)
        return QStringLiteral("Alarm %1").arg(checks.alarmSourceMismatch) + title
            + QStringLiteral("Please Change Alarm Source Setting before Attempting to Resend Data.");
    if (checks.rtxSourceMismatch)
        return QStringLiteral("Retransmit %1").arg(checks.rtxSourceMismatch) + title
            + QStringLiteral("Please Change Retransmit Source Setting before Attempting to Resend Data.");
    return QString();
}

} // namespace j5w
