#pragma once
// The passes of the main window over every alarm and retransmit output without their windows:
// after a retrieve each is loaded and its setting-list lines written from the records (the
// records themselves stay as they came: nobody changed them); before a send the visible ones
// are loaded to collect the send checks.
#include "gen1/configurators/j5w/RtxGroup.h"

#include <QString>
#include <functional>

class ConfigNote;
struct LineProfile;

namespace j5w {

// The send checks, as the editors' loads leave them.
struct SendChecks
{
    bool noCoolingAlarm = true;
    int alarmSourceMismatch = 0;   // the alarm number (9 to 12 for items 8 to 11)
    int rtxSourceMismatch = 0;
    // The alarm and output numbers on a channel that is turned off.
    int alarmChannel2Off = 0, rtxChannel2Off = 0, alarmChannel3Off = 0, rtxChannel3Off = 0;
    // Records what an alarm's or an output's load found: number 1 to 12 or 1 to 3.
    void noteAlarm(int number, const AlarmFindings& found);
    void noteRtx(int number, const RtxFindings& found);
};

// Alarm item i or retransmit output k loaded and applied without a change, as an update
// without the window does it: the list lines of the values its options show, no field (an
// update that would refuse writes nothing, as the update handler does). Returns the refusal's
// messages ("" when written).
QString applyAlarmUnseen(ConfigNote& note, const AlarmEnv& env, int item);
QString applyRtxUnseen(ConfigNote& note, const AlarmEnv& env, int output);

// Every setting-list line that shows a value kept as it came (outside its range in the line's
// table, or a part of a word no option shows) reads "kept: " and the value, never the text of
// another value.
void showKeptListLines(ConfigNote& note, const LineProfile& profile, int cfgLevel, int modelType);

// The checks of the visible items (the menus' state), each loaded in menu order; pause runs
// after each item loaded.
SendChecks collectSendChecks(const ConfigNote& note, const AlarmEnv& env, const std::function<bool(int)>& alarmVisible,
                             const std::function<bool(int)>& rtxVisible, const std::function<void()>& pause = {});

// The warning of the first check that holds, or "" (the send may be confirmed).
QString sendWarning(const SendChecks& checks, const LineProfile& profile);

inline const QString kSendConfirmation = QStringLiteral(
    "The Data Being Sent Will Overwrite ALL Data Currently Stored in the Stelmarin.\r\n"
    "Default Values Will Replace ALL Parameters Not Changed by the User!\r\n\r\n"
    "If the Set Up Parameters Currently Stored in the Stelmarin or in a Source File Stored on Disk are Correct "
    "Except for a Few Changes, It is Advised to Retrieve the Source File from the Stelmarin or Disk First and Edit "
    "that File, Rather than Start with a Default File.");

} // namespace j5w
