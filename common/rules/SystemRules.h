#pragma once
// The unit-wide settings: what switching an alarm-on-time schedule off does to the alarms and
// module channels tied to it, and the dates and times a date or time picker cannot show.
#include "common/record/CfgRecord.h"

#include <QString>
#include <QStringList>
#include <array>

using Schedules = std::array<AlarmTimeCfg, cfg::kScheduleCount>;

// "Daily", "Weekly", "Monthly", "Calendar".
QStringList scheduleNames();

// Writes the schedules into the record. Every enabled alarm (the first alarmCount) and
// enabled module channel tied to a schedule that was enabled and is not any more loses that
// trigger, with a line asking to check it. Returns the lines (CR LF after each).
QString applySchedules(CfgRecord& record, const Schedules& schedules, int alarmCount = cfg::kAlarmCount);

// The seasonal setback's start and stop as a period (its enabled flag unused), and back.
AlarmTimeCfg setbackPeriod(const CfgRecord& record);
void setSetbackPeriod(CfgRecord& record, const AlarmTimeCfg& period);

// A month and day of a leap year and a time of day: what the pickers can show (02/29 is).
bool pickerCanShow(int month, int day, int hour, int minute);

// Replaces every setback or schedule start or stop that the pickers cannot show by 01/01
// 00:00 and returns their names ("Seasonal Setback start", "Weekly stop" ...), in the
// window's order. Valid points are left as they are.
QStringList mendUnshowableDates(CfgRecord& record);

// The message that names the mended points; "" when there are none.
QString unshowableDatesMessage(const QStringList& names);

// Edition 2.01's Daily alarm time lasting the whole day: a length of 24:00 (1440 minutes) is
// a valid length, which the length picker (a time of day) shows as 00:00.
bool isWholeDayLength(int lengthHours, int lengthMinutes);
// The note on opening the window with such a length.
QString wholeDayLengthNote();
