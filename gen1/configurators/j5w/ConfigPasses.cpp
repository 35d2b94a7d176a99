#include "gen1/configurators/j5w/ConfigPasses.h"

#include "gen1/common/ConfigNote.h"
#include "gen1/configurators/j5w/LineProfile.h"
#include "gen1/configurators/j5w/RtxGroup.h"

namespace j5w {

QString applyAlarmUnseen(ConfigNote& note, const AlarmEnv& env, int item)
{
    const AlarmValues v = loadAlarm(note.dataString, env, item);
    const QString messages = checkAlarm(v, env, item);
    if (messages.isEmpty())
        writeAlarm(note, env, item, v);
    return messages;
}

QString applyRtxUnseen(ConfigNote& note, const AlarmEnv& env, int output)
{
    const RtxValues v = loadRtx(note.dataString, env, output);
    const QString messages = checkRtx(v, env, output);
    if (messages.isEmpty())
        writeRtx(note, env, output, v);
    return messages;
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
        if (found.cooling)
            checks.noCoolingAlarm = false;
        if (found.titleMismatch)
            checks.alarmSourceMismatch = alarmNumber(item);
        if (pause)
            pause();
    }
    if (!env.profile->sendPassesRetransmits)
        return checks;
    for (int output = 1; output <= kRtxItems; ++output) {
        if (!rtxVisible(output))
            continue;
        bool mismatch = false;
        loadRtx(note.dataString, env, output, &mismatch);
        if (mismatch)
            checks.rtxSourceMismatch = output;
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
