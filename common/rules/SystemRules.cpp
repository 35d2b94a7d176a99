/*
 * Writes the system window's alarm schedules into the record and checks its dates. When a schedule
 * is switched off, applySchedules clears that schedule's trigger on every enabled alarm and module
 * channel and reports each one touched. The seasonal setback's eight record fields map onto an
 * AlarmTimeCfg and back through one member-pointer table. The start and stop points that a date
 * picker cannot show are reset to 01/01 00:00 and named in a message whose lines end in CR LF.
 */
#include "common/rules/SystemRules.h"

#include "common/text/NumberText.h"

#include <QDate>
#include <algorithm>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool isSet(qint16 flag) { return flag != 0; }

// A year in which every month/day pair exists.
constexpr int kLeapYear = 2000;

// Clears the triggers of schedules switched off; true when one was set.
bool clearTriggers(TriggerFlags& trigger, const std::array<bool, cfg::kScheduleCount>& switchedOff)
{
    bool cleared = false;
    for (int k = 0; k < cfg::kScheduleCount; ++k) {
        if (switchedOff[size_t(k)] && isSet(trigger[size_t(k)])) {
            trigger[size_t(k)] = 0;
            cleared = true;
        }
    }
    return cleared;
}

struct SetbackField
{
    qint16 CfgRecord::*record;
    qint16 AlarmTimeCfg::*period;
};
// Each entry pairs a record field with its AlarmTimeCfg member, so both copy directions share one
// order.
constexpr SetbackField kSetbackFields[] = {
    {&CfgRecord::setbackStartMonth, &AlarmTimeCfg::startMonth}, {&CfgRecord::setbackStartDay, &AlarmTimeCfg::startDay},
    {&CfgRecord::setbackStartHour, &AlarmTimeCfg::startHour},   {&CfgRecord::setbackStartMinute, &AlarmTimeCfg::startMinute},
    {&CfgRecord::setbackStopMonth, &AlarmTimeCfg::stopMonth},   {&CfgRecord::setbackStopDay, &AlarmTimeCfg::stopDay},
    {&CfgRecord::setbackStopHour, &AlarmTimeCfg::stopHour},     {&CfgRecord::setbackStopMinute, &AlarmTimeCfg::stopMinute},
};

// One start or stop point of the record's dates.
struct DatePoint
{
    QString name;
    qint16* month;
    qint16* day;
    qint16* hour;
    qint16* minute;
};

// The points hold pointers into r, so writes through them land in the record and must not outlive
// it.
QList<DatePoint> datePoints(CfgRecord& r)
{
    QList<DatePoint> points{
        {QStringLiteral("Seasonal Setback start"), &r.setbackStartMonth, &r.setbackStartDay, &r.setbackStartHour,
         &r.setbackStartMinute},
        {QStringLiteral("Seasonal Setback stop"), &r.setbackStopMonth, &r.setbackStopDay, &r.setbackStopHour,
         &r.setbackStopMinute},
    };
    const QStringList names = scheduleNames();
    for (int k = 0; k < cfg::kScheduleCount; ++k) {
        AlarmTimeCfg& s = r.schedules[size_t(k)];
        points.append({names.at(k) + QStringLiteral(" start"), &s.startMonth, &s.startDay, &s.startHour, &s.startMinute});
        points.append({names.at(k) + QStringLiteral(" stop"), &s.stopMonth, &s.stopDay, &s.stopHour, &s.stopMinute});
    }
    return points;
}

} // namespace

QStringList scheduleNames()
{
    return {QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly"), QStringLiteral("Calendar")};
}

QString applySchedules(CfgRecord& r, const Schedules& schedules, int alarmCount)
{
    std::array<bool, cfg::kScheduleCount> switchedOff{};
    for (int k = 0; k < cfg::kScheduleCount; ++k) {
        // The switch-off is read before the new schedule overwrites the old one; after the write
        // the old enabled flag would be gone.
        switchedOff[size_t(k)] = isSet(r.schedules[size_t(k)].enabled) && !isSet(schedules[size_t(k)].enabled);
        r.schedules[size_t(k)] = schedules[size_t(k)];
    }
    QString text;
    for (int i = 0; i < std::clamp(alarmCount, 0, int(cfg::kAlarmCount)); ++i) {
        AlarmCfg& a = r.alarms[size_t(i)];
        // A disabled alarm keeps its triggers untouched and gets no line.
        if (isSet(a.enabled) && clearTriggers(a.trigger, switchedOff))
            text += QStringLiteral(" * Alarm ") + signedText(i + 1) + QStringLiteral(" has been modified. Check its configuration.")
                    + kCrLf;
    }
    // Every module channel is checked, whatever alarm count the edition passes.
    for (int k = 0; k < cfg::kPyrxCount; ++k) {
        PyrxChannelCfg& p = r.pyrx[size_t(k)];
        if (isSet(p.enabled) && clearTriggers(p.trigger, switchedOff))
            text += QStringLiteral(" * PYRX Alarm ") + signedText(k + 1)
                    + QStringLiteral(" has been modified. Check its configuration.") + kCrLf;
    }
    return text;
}

AlarmTimeCfg setbackPeriod(const CfgRecord& r)
{
    // Members the table does not list stay as a default-constructed AlarmTimeCfg has them.
    AlarmTimeCfg t;
    for (const SetbackField& f : kSetbackFields)
        t.*f.period = r.*f.record;
    return t;
}

void setSetbackPeriod(CfgRecord& r, const AlarmTimeCfg& t)
{
    // Only the eight listed fields are copied; the other members of t are ignored.
    for (const SetbackField& f : kSetbackFields)
        r.*f.record = t.*f.period;
}

bool pickerCanShow(int month, int day, int hour, int minute)
{
    // The leap year lets 29 February pass: (2, 29, 0, 0) is true, while (2, 30) or (4, 31) is
    // false, and so is month 0.
    return QDate::isValid(kLeapYear, month, day) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

QStringList mendUnshowableDates(CfgRecord& r)
{
    QStringList names;
    for (const DatePoint& p : datePoints(r)) {
        if (pickerCanShow(*p.month, *p.day, *p.hour, *p.minute))
            continue;
        *p.month = 1;
        *p.day = 1;
        *p.hour = 0;
        *p.minute = 0;
        // Each point that fails is named under the name datePoints gave it: the setback, or the
        // schedule name with start or stop.
        names << p.name;
    }
    return names;
}

QString unshowableDatesMessage(const QStringList& names)
{
    // With nothing mended, the text is empty.
    if (names.isEmpty())
        return QString();
    QString text = QStringLiteral("These dates or times of the system configuration do not exist:") + kCrLf;
    for (const QString& name : names)
        text += QStringLiteral(" * ") + name + kCrLf;
    return text + kCrLf + QStringLiteral("They are shown as 01/01 00:00 and kept as they are until changed.");
}

bool isWholeDayLength(int lengthHours, int lengthMinutes)
{
    // Only exactly 24:00 counts; 24:01 and 23:59 do not.
    return lengthHours == 24 && lengthMinutes == 0;
}

QString wholeDayLengthNote()
{
    return QStringLiteral("The Daily alarm time lasts the whole day (Length 24:00). The Length shows it as 00:00 and "
                          "keeps it as it is until changed.");
}
