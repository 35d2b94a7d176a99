#include "gen1/configurators/j5w/ConfigPasses.h"

#include "gen1/common/ConfigNote.h"
#include "gen1/configurators/j5w/LineProfile.h"
#include "gen1/configurators/j5w/RtxGroup.h"

namespace j5w {

namespace {
// Whether fields first to last of a record hold a value outside its range: an unseen pass
// leaves such an item as the note holds it, for the user to see and mend (the open or the
// retrieve has named it).
bool holdsOutOfRange(const ConfigNote& note, const AlarmEnv& env, QChar letter, int first, int last)
{
    RecordLayouts layouts;
    for (const FieldRange& r : env.profile->fieldRanges(env.cfgLevel))
        if (r.letter == letter && r.field >= first && r.field <= last)
            layouts.ranges << r;
    return !outOfRangeValues(note.dataString.text(), layouts).isEmpty();
}
} // namespace

QString applyAlarmUnseen(ConfigNote& note, const AlarmEnv& env, int item)
{
    const int first = alarmFirstField(item);
    if (holdsOutOfRange(note, env, alarmRecord(item).at(0), first, first + 3))
        return QString();
    const AlarmValues v = loadAlarm(note.dataString, env, item);
    const QString messages = checkAlarm(v, env, item);
    if (messages.isEmpty())
        writeAlarm(note, env, item, v);
    return messages;
}

QString applyRtxUnseen(ConfigNote& note, const AlarmEnv& env, int output)
{
    const int first = rtxFirstField(output);
    if (holdsOutOfRange(note, env, QLatin1Char('E'), first, first + 4))
        return QString();
    const RtxValues v = inNewEditor(loadRtx(note.dataString, env, output), *env.profile);
    const QString messages = checkRtx(v, env, output);
    if (messages.isEmpty())
        writeRtx(note, env, output, v);
    return messages;
}

namespace {
// A finding holds the number of the last item loaded that has it.
void note(bool found, int number, int& member)
{
    if (found)
        member = number;
}
} // namespace

void SendChecks::noteAlarm(int number, const AlarmFindings& found)
{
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
    for (int item = 1; item <= kAlarmItems; ++item) {
        if (!alarmVisible(item))
            continue;
        AlarmFindings found;
        loadAlarm(note.dataString, env, item, &found);
        checks.noteAlarm(alarmNumber(item), found);
        if (pause)
            pause();
    }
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
