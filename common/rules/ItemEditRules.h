#pragma once
// The item editors only show the record; the main window writes what they show when they
// apply. These are those writes and the decision of which editor opens next, over the
// record and without a window.
#include "common/record/CfgRecord.h"

#include <QDateTime>
#include <array>

// What the alarm editor shows for one alarm.
struct AlarmEditValues
{
    qint16 Source = 21;   // SourceCode; None
    bool setback = false;
    bool sFail = false;
    std::array<bool, cfg::kTriggerCount> trigger{};
    qint32 Setpoint = 0;
    qint32 hyst = 0;
    qint16 oprat = 0;     // 0: none
    qint32 Pickup = 0;
    qint32 Dropoff = 0;
};

// What the auxiliary-module channel editor shows for one channel.
struct PyrxEditValues
{
    qint16 InputType = 0;
    qint32 ScaleVal = 0;
    qint32 hithr = 0;
    qint32 hyst = 0;
    qint32 lothr = 0;
    std::array<bool, cfg::kTriggerCount> trigger{};
    qint16 Assoc = 0;
    qint16 oprat = 0;
    qint32 Pickup = 0;
    qint32 Dropoff = 0;
};

// What the main window opens once an editor's values are in the record.
struct EditorFollowUp
{
    int pyrxChannel = 0;  // the channel editor of this channel (1..8); the alarm was not written
    int relayNr = 0;      // the relay editor of this relay (1..12)
    bool operator==(const EditorFollowUp&) const = default;
};

// The relay whose editor opens after an item chose newOprat as its operate relay (0: none):
// a relay other than the one before, unless the user configured it from the editor already
// (rlyConfigured), or a relay whose equipment is still "Change".
int relayToConfigure(int newOprat, int oldOprat, bool rlyConfigured, const CfgRecord& record);

// Writes alarm alarmNr (1..24). An alarm on an auxiliary-module input is not written: its
// channel's editor opens instead. A source of None without a time trigger operates no relay.
// Stamps the record's date.
EditorFollowUp applyAlarmEdit(int alarmNr, const AlarmEditValues& values, bool rlyConfigured, CfgRecord& record,
                              const QDateTime& now);

// Writes channel channelNr (1..8) and stamps the record's date.
EditorFollowUp applyPyrxEdit(int channelNr, const PyrxEditValues& values, bool rlyConfigured, CfgRecord& record,
                             const QDateTime& now);

// True when an alarm on "Sensor Failure" operates relay relayNr (1..12).
bool relayOperatedBySensorFailure(int relayNr, const CfgRecord& record);

// A relay operated by a sensor-failure alarm may drive only "Alarm" or "Supervisor": any
// other equipment becomes "Change". Returns true when the record was changed.
bool forceSensorFailureEquipment(int relayNr, CfgRecord& record);
