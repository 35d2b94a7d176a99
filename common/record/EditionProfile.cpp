/*
 * Builds the edition 2.01 profile by overriding EditionProfile's defaults. It also converts
 * between the 2.01 views (one trigger value, a Daily window given as start and length) and the
 * record's trigger flags and alarm-time schedules. All minute-of-day arithmetic goes through
 * floorDiv and asInteger, so negative minutes round down and every result keeps its low 16 bits.
 * setDailyWindow writes schedule 0 through setDailyWindowMinutes, and dailyWindow reads it back
 * through dailyLengthMinutes.
 */
#include "common/record/EditionProfile.h"

namespace {
constexpr qint64 kMinutesPerDay = 1440;

// Rounds toward negative infinity: C++ division truncates toward zero, so when there is a
// remainder and the signs differ the quotient is lowered by one; floorDiv(-1, 60) is -1, not 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Integer fields are 16 bits wide; a wider number keeps its low 16 bits.
qint16 asInteger(qint64 value) { return qint16(quint16(quint64(value))); }

// No range check: hour 25, minute 0 gives 1500.
qint64 minuteOfDay(qint16 hour, qint16 minute) { return qint64(hour) * 60 + minute; }
} // namespace

// Starts from the 2.02 defaults; only the fields set below differ from them.
EditionProfile EditionProfile::edition201()
{
    EditionProfile p;
    p.alarmCount = 12;
    p.sourceEnabledCount = 23;
    p.sourceDisplayedCount = 21;
    p.presentCount = 21;
    p.spareSourceFlags = false;
    p.triggerFlags = false;
    p.fourSchedules = false;
    p.insulationLife = false;
    p.nRecord = false;
    p.windingCurrentNames = false;
    p.displayRowsPerSource = true;
    p.decodeLetters = QStringLiteral("BbCDEFGHIJKLMPRTUVWw");
    p.encodeLetters = QStringLiteral("CDEFGHIJKLMTUVW");
    p.passwordFromTenths = 9;
    p.possibleListOnlyInFiles = true;
    p.firmwareTable = FirmwareTableId::ByRanges;
    p.acknowledges = false;
    p.replyClassification = false;
    p.timeouts.recordQueryMs = 300;   // fixed, whatever the link's minimum
    p.timeouts.rtxCalibrationMs = 5000;
    p.newestFirmware = 20201;
    p.newestRevision = 5;
    p.newestProtocol = 1.0f;
    // Ten tenths, so layoutText gives "1.0".
    p.layoutTenths = 10;
    p.versionMajor = 2;
    p.versionMinor = 1;
    return p;
}

QString EditionProfile::layoutText() const
{
    // Splits the tenths into a whole part and a tenth digit: 11 gives "1" + "." + "1".
    return QString::number(layoutTenths / 10) + QLatin1Char('.') + QString::number(layoutTenths % 10);
}

void splitMinuteOfDay(qint64 minutes, qint16& hour, qint16& minute)
{
    // With floor division, -30 gives hour -1 and minute 30, and 90 gives hour 1 and minute 30.
    const qint64 h = floorDiv(minutes, 60);
    hour = asInteger(h);
    minute = asInteger(minutes - h * 60);
}

int triggerValue(const TriggerFlags& t)
{
    // Any non-zero flag counts as set; Weekly and Monthly do not enter the value.
    return (t[TriggerDaily] != 0 ? 1 : 0) + (t[TriggerCalendar] != 0 ? 2 : 0);
}

void setTriggerValue(TriggerFlags& t, int value)
{
    // Only the two low bits are read: 5 sets Daily alone.
    t[TriggerDaily] = cfgFlag((value & 1) != 0);
    t[TriggerCalendar] = cfgFlag((value & 2) != 0);
    t[TriggerWeekly] = cfg::kFalse;
    t[TriggerMonthly] = cfg::kFalse;
}

void setDailyWindowMinutes(AlarmTimeCfg& daily, qint64 start, qint64 length)
{
    daily.enabled = cfgFlag(length != 0);
    splitMinuteOfDay(start, daily.startHour, daily.startMinute);
    qint64 stop = start + length;
    // The stop wraps past midnight once. Start 1380 (23:00) with length 120 gives 1500, then 60
    // (01:00). Length 1440 makes stop equal start, which dailyLengthMinutes reads back as a whole
    // day.
    if (stop > kMinutesPerDay - 1)
        stop -= kMinutesPerDay;
    splitMinuteOfDay(stop, daily.stopHour, daily.stopMinute);
    daily.startMonth = 1;
    daily.startDay = 1;
    daily.stopMonth = daily.enabled ? 12 : 1;
    daily.stopDay = daily.enabled ? 31 : 1;
}

qint64 dailyStartMinuteOfDay(const AlarmTimeCfg& daily) { return minuteOfDay(daily.startHour, daily.startMinute); }

qint64 dailyLengthMinutes(const AlarmTimeCfg& daily)
{
    if (daily.enabled == 0)
        return 0;
    // Folded into 0..1439 even when negative: start 23:00 and stop 01:00 give -1320, which becomes
    // 120.
    qint64 length = minuteOfDay(daily.stopHour, daily.stopMinute) - dailyStartMinuteOfDay(daily);
    length = ((length % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    // A zero difference on an enabled schedule means a whole day, not an empty window.
    return length == 0 ? kMinutesPerDay : length;
}

DailyWindow dailyWindow(const CfgRecord& r)
{
    const AlarmTimeCfg& daily = r.schedules[TriggerDaily];
    DailyWindow w;
    w.startHour = daily.startHour;
    w.startMinute = daily.startMinute;
    const qint64 length = dailyLengthMinutes(daily);
    // A whole day reads back as 24 hours and 0 minutes.
    w.lengthHours = asInteger(length / 60);
    w.lengthMinutes = asInteger(length % 60);
    return w;
}

void setDailyWindow(CfgRecord& r, const DailyWindow& w)
{
    // The length is turned into minutes the same way as a time of day: lengthHours * 60 +
    // lengthMinutes.
    setDailyWindowMinutes(r.schedules[TriggerDaily], minuteOfDay(w.startHour, w.startMinute),
                          minuteOfDay(w.lengthHours, w.lengthMinutes));
}

void settleCalendarWindow(AlarmTimeCfg& cal)
{
    const bool same = cal.startMonth == cal.stopMonth && cal.startDay == cal.stopDay && cal.startHour == cal.stopHour
        && cal.startMinute == cal.stopMinute;
    cal.enabled = cfgFlag(!same);
}
