#include "common/codec/CfgFieldRanges.h"

#include "common/record/CfgSources.h"
#include "common/record/EditionProfile.h"
#include "common/record/PyrxRanges.h"
#include "common/text/NumberText.h"

#include <QDate>

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kLeapYear = 2000;                // the date pickers show 02/29
constexpr qint64 kMinutesPerDay = 1440;
constexpr qint32 kNoCurrentLimit = 100;        // the alarm setpoint's maximum without a CT limit
constexpr int kSetpointMaxTenths = 2000;
constexpr int kSetpointMaxScale250Tenths = 2500;
constexpr int kTemperatureMinTenths = -400;

bool isSet(qint16 flag) { return flag != 0; }

// The masculine ordinal sign and "C", as the alarm, system and transformer windows write it.
QString ordinalDegrees() { return QString(QChar(0xBA)) + QLatin1Char('C'); }
// The degree sign and "C" of the retransmit window.
QString degreeSign() { return QString(QChar(0xB0)) + QLatin1Char('C'); }

CfgFieldRange temperatureTenths(const CfgRecord& r, const QString& unit)
{
    return {kTemperatureMinTenths, isSet(r.scale250) ? kSetpointMaxScale250Tenths : kSetpointMaxTenths, 10, unit};
}

bool isSentinel(qint64 value)
{
    return value == cfg::kDefault || value == cfg::kChange || value == cfg::kNotApplicable;
}

QString withUnit(const QString& text, const QString& unit)
{
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

QString timeText(qint64 hour, qint64 minute)
{
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

int daysInMonth(int month)
{
    return month >= 1 && month <= 12 ? QDate(kLeapYear, month, 1).daysInMonth() : 31;
}

class Checker
{
public:
    explicit Checker(QList<CfgRangeFault>& faults) : m_faults(faults) {}

    void letter(QChar l) { m_letter = l; }

    // An entry's value: the sentinels pass.
    void entry(int field, const QString& name, qint64 value, const CfgFieldRange& range)
    {
        if (isSentinel(value))
            return;
        plain(field, name, value, range);
    }

    // A value that never holds a sentinel.
    void plain(int field, const QString& name, qint64 value, const CfgFieldRange& range)
    {
        if (range.contains(value))
            return;
        add(field, name, withUnit(range.shown(value), range.unit),
            withUnit(range.shown(range.minimum), range.unit) + QStringLiteral(" to ")
                + withUnit(range.shown(range.maximum), range.unit));
    }

    void month(int field, const QString& name, qint64 value)
    {
        if (value < 1 || value > 12)
            add(field, name, QString::number(value), QStringLiteral("1 to 12"));
    }

    void day(int field, const QString& name, qint64 value, qint64 month)
    {
        const int last = daysInMonth(int(month));
        if (value < 1 || value > last)
            add(field, name, QString::number(value), QStringLiteral("1 to %1").arg(last));
    }

    void time(int field, const QString& name, qint64 hour, qint64 minute, qint64 lastMinute = kMinutesPerDay - 1)
    {
        const qint64 minuteOfDay = hour * 60 + minute;
        if (hour < 0 || minute < 0 || minute > 59 || minuteOfDay > lastMinute)
            add(field, name, timeText(hour, minute), QStringLiteral("00:00 to ") + timeText(lastMinute / 60, lastMinute % 60));
    }

    // A month, day and time of day as a date picker and a time picker show them; fields are
    // the month's, the day's and the minute of day's.
    void datePoint(int monthField, int dayField, int timeField, const QString& name, qint64 month, qint64 day,
                   qint64 hour, qint64 minute)
    {
        this->month(monthField, name + QStringLiteral(" month"), month);
        this->day(dayField, name + QStringLiteral(" day"), day, month);
        time(timeField, name + QStringLiteral(" time"), hour, minute);
    }

private:
    void add(int field, const QString& name, const QString& value, const QString& allowed)
    {
        m_faults.append({m_letter, field, name, value, allowed});
    }

    QList<CfgRangeFault>& m_faults;
    QChar m_letter;
};

QString numbered(const char* word, int n)
{
    // Two blanks before the number, as the editors' frame captions have them.
    return QLatin1String(word) + QStringLiteral("  ") + QString::number(n);
}

void checkAlarms(Checker& c, const CfgRecord& r, const EditionProfile& ed)
{
    c.letter(QLatin1Char('C'));
    const int count = std::clamp(ed.alarmCount, 0, cfg::kAlarmCount);
    for (int k = 0; k < count; ++k) {
        const AlarmCfg& a = r.alarms[size_t(k)];
        // Sources without an option in the window (winding loss of life) are shown as stored.
        if (!isSet(a.enabled) || a.Source < 0 || a.Source > SrcSensorFailure)
            continue;
        const QString name = numbered("ALARM", k + 1);
        const int base = 2 + 7 * k;
        c.entry(base + 2, name + QStringLiteral(" setpoint"), a.Setpoint, alarmSetpointRange(a.Source, r));
        c.entry(base + 3, name + QStringLiteral(" hysteresis"), a.hyst, alarmHysteresisRange(a.Source));
        c.entry(base + 4, name + QStringLiteral(" pickup"), a.Pickup, delaySecondsRange());
        c.entry(base + 5, name + QStringLiteral(" dropout"), a.Dropoff, delaySecondsRange());
    }
}

void checkRetransmits(Checker& c, const CfgRecord& r)
{
    c.letter(QLatin1Char('E'));
    for (int k = 0; k < cfg::kRtxCount; ++k) {
        const RtxCfg& x = r.rtx[size_t(k)];
        if (!isSet(x.enabled))
            continue;
        const QString name = numbered("RETRANSMIT", k + 1);
        const int base = 2 + 6 * k;
        const CfgFieldRange loop = rtxLoopRange();
        c.plain(base + 2, name + QStringLiteral(" Zero Scale"), x.Zero_uA, loop);
        // The zero-scale current stays at least 1 uA below the full-scale current.
        CfgFieldRange full = loop;
        if (loop.contains(x.Zero_uA))
            full.minimum = std::min<qint64>(qint64(x.Zero_uA) + 1, loop.maximum);
        c.plain(base + 3, name + QStringLiteral(" Full Scale"), x.Full_uA, full);
        const CfgFieldRange reading = rtxReadingRange(x.Source, r);
        // A current without a known highest value (its winding's values still to be set) has no
        // limit to check the readings against.
        if (reading.maximum < reading.minimum || (isCurrentSource(x.Source) && reading.maximum == 0))
            continue;
        c.entry(base + 4, name + QStringLiteral(" Zero Reference"), x.Zero_Read, reading);
        c.entry(base + 5, name + QStringLiteral(" Full Reference"), x.Full_Read, reading);
    }
}

bool windingFitted(int w, const CfgRecord& r)
{
    return w == 0 || (isSet(r.pyrx[size_t(w)].installed) && isSet(r.sourceEnabled[size_t(SrcWinding1Temp + w)]));
}

const char* const kStageNames[cfg::kCoolingStages] = {"ONAN", "ONAF", "OFAN", "OFAF", "ODAN", "ODAF"};

void checkTransformer(Checker& c, const CfgRecord& r, const EditionProfile& ed)
{
    c.letter(QLatin1Char('F'));
    c.entry(2, QStringLiteral("Fluid Capacity"), r.fluidCapacity, transformerRange(TransformerField::FluidCapacity));
    c.entry(3, QStringLiteral("Core and Coil weight"), r.coreCoilWeight,
            transformerRange(TransformerField::CoreCoilWeight));
    for (int w = 0; w < cfg::kWindingCount; ++w) {
        if (!windingFitted(w, r))
            continue;
        const WindingCfg& wd = r.windings[size_t(w)];
        const QString winding = QStringLiteral("Winding ") + QString::number(w + 1);
        const int base = 5 + 15 * w;
        c.entry(base + 1, winding + QStringLiteral(" maximum current"), wd.maxCurrent,
                transformerRange(TransformerField::MaxCurrent));
        c.entry(base + 2, winding + QStringLiteral(" CT primary current"), wd.ctPrimary,
                transformerRange(TransformerField::CtPrimary));
        c.entry(base + 3, winding + QStringLiteral(" CT secondary current"), wd.ctSecondary,
                transformerRange(TransformerField::CtSecondary));
        for (int s = 0; s < cfg::kCoolingStages; ++s) {
            const QString stage = winding + QLatin1Char(' ') + QLatin1String(kStageNames[s]);
            c.entry(base + 4 + 2 * s, stage + QStringLiteral(" Power Rating"), wd.rating[size_t(s)],
                    transformerRange(TransformerField::Rating));
            c.entry(base + 5 + 2 * s, stage + QStringLiteral(" Gradient"), wd.gradient[size_t(s)],
                    transformerRange(TransformerField::Gradient));
        }
    }
    if (ed.insulationLife && isSet(r.ilaOption)) {
        const int base = 5 + 15 * cfg::kWindingCount;
        c.entry(base, QStringLiteral("End Of Life"), r.endOfLife, transformerRange(TransformerField::EndOfLife));
        c.entry(base + 1, QStringLiteral("Initial Expended Life"), r.initialExpendedLife,
                transformerRange(TransformerField::ExpendedLife));
    }
}

void checkSystem(Checker& c, const CfgRecord& r)
{
    c.letter(QLatin1Char('G'));
    if (isSet(r.modelNVB) && isSet(r.ltcFunction)) {
        c.entry(2, QStringLiteral("Step Size"), r.stepSize, stepSizeRange());
        c.entry(4, QStringLiteral("Delay time"), r.delayTime, delaySecondsRange());
    }
    const int inputs = std::clamp<int>(r.rtdCount, 0, 3);
    for (int k = 0; k < inputs; ++k)
        c.entry(6 + 4 * k + 2, QStringLiteral("RTD %1 Offset").arg(k + 1), r.rtdInputs[size_t(k)].offset,
                rtdOffsetRange());
}

void checkTimes(Checker& c, const CfgRecord& r, const EditionProfile& ed)
{
    c.letter(QLatin1Char('J'));
    c.entry(1, QStringLiteral("Seasonal setback temperature"), r.setbackTemperature, setbackTemperatureRange());
    if (isSet(r.modelKP))
        c.entry(2, QStringLiteral("Seasonal setback current"), r.setbackCurrent, setbackCurrentRange());
    c.datePoint(3, 4, 5, QStringLiteral("Seasonal Setback start"), r.setbackStartMonth, r.setbackStartDay,
                r.setbackStartHour, r.setbackStartMinute);
    c.datePoint(6, 7, 8, QStringLiteral("Seasonal Setback stop"), r.setbackStopMonth, r.setbackStopDay,
                r.setbackStopHour, r.setbackStopMinute);
    if (ed.fourSchedules) {
        const char* const names[cfg::kScheduleCount] = {"Daily", "Weekly", "Monthly", "Calendar"};
        for (int k = 0; k < cfg::kScheduleCount; ++k) {
            const AlarmTimeCfg& s = r.schedules[size_t(k)];
            const QString name = QLatin1String(names[k]);
            const int base = 9 + 7 * k;
            c.datePoint(base + 1, base + 2, base + 3, name + QStringLiteral(" start"), s.startMonth, s.startDay,
                        s.startHour, s.startMinute);
            c.datePoint(base + 4, base + 5, base + 6, name + QStringLiteral(" stop"), s.stopMonth, s.stopDay,
                        s.stopHour, s.stopMinute);
        }
        return;
    }
    // The Daily window as a start and a length (a whole day is 24:00), then the Calendar window.
    const DailyWindow daily = dailyWindow(r);
    c.time(9, QStringLiteral("Daily start time"), daily.startHour, daily.startMinute);
    c.time(10, QStringLiteral("Daily length"), daily.lengthHours, daily.lengthMinutes, kMinutesPerDay);
    const AlarmTimeCfg& cal = r.schedules[size_t(cfg::kScheduleCount - 1)];
    c.datePoint(11, 12, 13, QStringLiteral("Calendar start"), cal.startMonth, cal.startDay, cal.startHour,
                cal.startMinute);
    c.datePoint(14, 15, 16, QStringLiteral("Calendar stop"), cal.stopMonth, cal.stopDay, cal.stopHour,
                cal.stopMinute);
}

qint64 scaled(double engineering, int mult)
{
    return roundHalfEven(engineering * mult);
}

void checkPyrx(Checker& c, const CfgRecord& r)
{
    c.letter(QLatin1Char('H'));
    for (int k = 0; k < cfg::kPyrxCount; ++k) {
        const PyrxChannelCfg& p = r.pyrx[size_t(k)];
        // The channels the editor lists.
        if (!isSet(p.installed) || !isSet(p.enabled) || isSet(p.currentInput))
            continue;
        const PyrxRange& range = pyrxRanges()[size_t(std::clamp(pyrxRangeOf(p.InputType, p.ScaleVal), 0,
                                                                  kPyrxRangeCount - 1))];
        const QString unit = QLatin1String(range.unit);
        const QString name = numbered("PYRX", k + 1);
        const int base = 2 + 9 * k;
        if (range.fullScaleEntered())
            c.entry(base + 2, name + QStringLiteral(" full scale"), p.ScaleVal,
                    CfgFieldRange{scaled(range.minFullScale, range.mult), scaled(range.maxFullScale, range.mult),
                               range.mult, unit});
        // The thresholds are not held to the window's coupling with the full scale: a unit's
        // own defaults for a winding-current channel (100 A full scale, 180 A high threshold)
        // lie beyond it and must stay sendable as the unit gave them.
        c.entry(base + 6, name + QStringLiteral(" pickup delay"), p.Pickup, delaySecondsRange());
        c.entry(base + 7, name + QStringLiteral(" drop out delay"), p.Dropoff, delaySecondsRange());
    }
}

} // namespace

QString CfgFieldRange::shown(qint64 value) const
{
    const int decimals = mult >= 100 ? 2 : mult >= 10 ? 1 : 0;
    if (decimals == 0)
        return QString::number(value);
    return fixedText(double(value) / mult, decimals);
}

CfgFieldRange alarmSetpointRange(int source, const CfgRecord& record)
{
    if (isCurrentSource(source)) {
        const qint32 maximum = getMaxCurrent(source, record);
        return {1, maximum > 0 ? maximum : kNoCurrentLimit, 1, QStringLiteral("A")};
    }
    return temperatureTenths(record, ordinalDegrees());
}

CfgFieldRange alarmHysteresisRange(int source)
{
    if (isCurrentSource(source))
        return {0, 200, 1, QStringLiteral("A")};
    return {0, 200, 10, ordinalDegrees()};
}

CfgFieldRange delaySecondsRange() { return {0, 99999, 1, QStringLiteral("Sec")}; }

CfgFieldRange rtxLoopRange() { return {0, kRtxLoopMaximum, 1, QStringLiteral("uA")}; }

CfgFieldRange rtxReadingRange(int source, const CfgRecord& record)
{
    if (isCurrentSource(source))
        return {0, getMaxCurrent(source, record), 1, QStringLiteral("A")};
    return temperatureTenths(record, degreeSign());
}

CfgFieldRange rtdOffsetRange() { return {-250, 250, 10, ordinalDegrees()}; }
CfgFieldRange setbackTemperatureRange() { return {-500, 500, 10, ordinalDegrees()}; }
CfgFieldRange setbackCurrentRange() { return {-500, 500, 1, QStringLiteral("A")}; }
CfgFieldRange stepSizeRange() { return {-2000, -40, 100, ordinalDegrees()}; }

CfgFieldRange transformerRange(TransformerField field)
{
    switch (field) {
    case TransformerField::MaxCurrent:
    case TransformerField::CtPrimary: return {1, 99999, 1, QStringLiteral("A")};
    case TransformerField::CtSecondary: return {10, 200, 10, QStringLiteral("A")};
    case TransformerField::Gradient: return {0, 1000, 10, ordinalDegrees()};
    case TransformerField::Rating: return {1, 99999, 100, QStringLiteral("MVA")};
    case TransformerField::CoreCoilWeight: return {1, 99999, 100, QStringLiteral("US Tons")};
    case TransformerField::FluidCapacity: return {500, 50000, 1, QStringLiteral("US Gallons")};
    case TransformerField::EndOfLife: return {10000, 300000, 1, QStringLiteral("hours")};
    case TransformerField::ExpendedLife: return {0, 300000, 1, QStringLiteral("hours")};
    }
    return {};
}

QString cfgRangeFaultText(const CfgRangeFault& f)
{
    return QStringLiteral("Record ") + f.letter + QStringLiteral(" field ") + QString::number(f.field)
        + QStringLiteral(", ") + f.name + QStringLiteral(": ") + f.value + QStringLiteral(" (allowed ") + f.allowed
        + QStringLiteral(")");
}

QList<CfgRangeFault> cfgRangeFaults(const CfgRecord& record, const EditionProfile& edition)
{
    QList<CfgRangeFault> faults;
    Checker c(faults);
    checkAlarms(c, record, edition);
    checkRetransmits(c, record);
    checkTransformer(c, record, edition);
    checkSystem(c, record);
    checkPyrx(c, record);
    checkTimes(c, record, edition);
    return faults;
}

QString cfgRangeFaultLines(const QList<CfgRangeFault>& faults)
{
    QStringList lines;
    for (const CfgRangeFault& f : faults)
        lines << cfgRangeFaultText(f);
    return lines.join(kCrLf);
}

QString cfgRangeFaultsReadMessage(const QList<CfgRangeFault>& faults, bool fromFile)
{
    if (faults.isEmpty())
        return QString();
    const QString source = fromFile ? QStringLiteral("The configuration file") : QStringLiteral("The connected unit");
    return source + QStringLiteral(" holds values outside what their windows accept:") + kCrLf
        + cfgRangeFaultLines(faults) + kCrLf + kCrLf
        + QStringLiteral("They are kept so that they can be seen and corrected; the configuration cannot be sent "
                         "until they are.");
}
