/*
 * Supplies the number rules behind a graph's axes: rounding data ranges to round limits, choosing
 * and applying label formats, writing time differences, converting between day serials and
 * date-times, and packing colours into RGB numbers. getNiceLimit picks a step from the value's
 * magnitude with stepFor and rounds to a multiple of it through multipleOf, and roundAxisLimits
 * builds on it. formatAxisValue treats a format made only of "0", "#" and "." as a number format
 * and any other as a date pattern read by formatSerial, which goes through serialToDate.
 */
#include "common/graph/GraphScale.h"

#include "common/text/NumberText.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace {

// The step as a power of ten (or 50 = 5 x 10^1), so that multiples come out exact
// in binary (0.1 x 3 would give 0.30000000000000004, 3 / 10 gives 0.3).
struct Step
{
    int mantissa = 1;   // 1 or 5
    int exponent = 0;
};

// Steps by |value|: 1234 gives {1, 2} (step 100), 300 gives {5, 1} (step 50), 78.6 gives {1, 1}
// (step 10), 5 gives {1, 0} (step 1), 0.37 gives {1, -1} (step 0.1), 0.05 gives {1, -2}.
Step stepFor(double a)
{
    if (a >= 1000)
        return {1, int(std::floor(std::log10(a))) - 1};
    if (a >= 500)
        return {1, 2};
    if (a > 200)
        return {5, 1};
    if (a >= 100)
        return {1, 1};
    if (a > 20)
        return {1, 1};
    if (a == 20)
        return {1, 0};
    if (a >= 10)
        return {1, 0};
    if (a > 1)
        return {1, 0};
    if (a > 0.1)
        return {1, -1};
    return {1, -2};
}

double multipleOf(double n, const Step& s)
{
    // Raising 10 to |exponent| and then multiplying or dividing keeps results such as 4 / 10 = 0.4
    // exact for negative exponents.
    const double p = std::pow(10.0, std::abs(s.exponent));
    return s.exponent >= 0 ? n * s.mantissa * p : n * s.mantissa / p;
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

bool isNumberFormat(const QString& format)
{
    // An empty format counts as a number format with no decimals.
    if (format.isEmpty())
        return true;
    for (const QChar c : format)
        if (c != QLatin1Char('0') && c != QLatin1Char('#') && c != QLatin1Char('.'))
            return false;
    return true;
}

int formatDecimals(const QString& format)
{
    const int dot = format.indexOf(QLatin1Char('.'));
    // The digits after the dot, so "0.00" gives 2 and "0" gives 0.
    return dot < 0 ? 0 : int(format.size() - dot - 1);
}

// Date/time patterns: runs of h (hour), n (minute), s (second), m (month), d (day) and
// y (year), any case; a run of two or more pads with zeros; other characters are kept.
QString formatSerial(double serial, const QString& format)
{
    const QDateTime when = serialToDate(serial);
    const QDate d = when.date();
    const QTime t = when.time();
    QString out;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        int run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        auto field = [&](int v) { out += run >= 2 ? twoDigits(v) : QString::number(v); };
        switch (c.unicode()) {
        case 'h': field(t.hour()); break;
        case 'n': field(t.minute()); break;
        case 's': field(t.second()); break;
        case 'm': field(d.month()); break;
        case 'd': field(d.day()); break;
        case 'y':
            // Three or more y's write a four-digit year; one or two write its last two digits.
            out += run >= 3 ? QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'))
                            : twoDigits(d.year() % 100);
            break;
        // Any other character, with its whole run, is copied unchanged.
        default: out += format.mid(i, run); break;
        }
        i += run;
    }
    return out;
}

const QDate kSerialEpoch(1899, 12, 30);
constexpr qint64 kSecondsPerDay = 86400;

}   // namespace

double getNiceLimit(double value, bool awayFromZero)
{
    if (!std::isfinite(value))
        return value;
    const double a = std::fabs(value);
    const Step s = stepFor(a);
    // For 0.37 with step 0.1 this is 0.37 x 10 / 1 = 3.7, computed without the inexact 0.1.
    const double q = s.exponent >= 0 ? a / multipleOf(1, s) : a * std::pow(10.0, -s.exponent) / s.mantissa;
    // Values arrive in single precision (78.6 is 78.59999847), so "an exact multiple"
    // allows for the last bits of a float.
    const double nearest = std::round(q);
    double n;
    if (std::fabs(q - nearest) <= 1e-6 * std::max(1.0, q))
        n = nearest;
    else
        n = awayFromZero ? std::floor(q) + 1 : std::floor(q);
    const double r = multipleOf(n, s);
    return value < 0 ? -r : r;
}

double niceLimitUp(double value)
{
    // Negative values round towards zero to go up, so -78.6 becomes -70.
    return getNiceLimit(value, value >= 0);
}

double niceLimitDown(double value)
{
    return getNiceLimit(value, value < 0);
}

AxisLimits roundAxisLimits(double minData, double maxData)
{
    AxisLimits l{niceLimitDown(minData), niceLimitUp(maxData)};
    // Example: data from 5 to 100 rounds to 5 and 100, and since 5 < 10 the minimum becomes 0.
    if (l.min > 0 && l.min < l.max / 10)
        l.min = 0;
    if (l.max < 0 && l.max > l.min / 10)
        l.max = 0;
    return l;
}

QString getLabelFormat(double min, double max)
{
    const double m = std::max(std::fabs(min), std::fabs(max));
    if (m < 0.01)
        return QStringLiteral("0.000");
    if (m < 0.1)
        return QStringLiteral("0.00");
    if (m < 10)
        return QStringLiteral("0.0");
    return QStringLiteral("0");
}

QString zoomedLabelFormat(const QString& format, bool zoomed, double step)
{
    // Only the plain "0" format is made finer; "0.0" or a date pattern passes through even when
    // zoomed.
    if (!zoomed || format != QLatin1String("0"))
        return format;
    if (step < 0.01)
        return QStringLiteral("0.000");
    if (step < 1)
        return QStringLiteral("0.00");
    if (step < 5)
        return QStringLiteral("0.0");
    return format;
}

QString formatAxisValue(double value, const QString& format)
{
    // Number formats are written with fixedText at the format's decimal count; the rest are read
    // as a day serial.
    if (isNumberFormat(format))
        return fixedText(value, formatDecimals(format));
    return formatSerial(value, format);
}

QString formatDayDelta(double days)
{
    if (!std::isfinite(days))
        return QString();
    // Example: 1.5 days is 129600 seconds, giving whole 1 and rest 43200, written "1 day(s) and
    // 12:00:00".
    const qint64 total = qint64(std::llround(std::fabs(days) * kSecondsPerDay));
    const qint64 whole = total / kSecondsPerDay;
    const qint64 rest = total % kSecondsPerDay;
    // The minus is dropped when the difference rounds to zero seconds, so a tiny negative value
    // never reads "-0 day(s)".
    return QStringLiteral("%1%2 day(s) and %3:%4:%5")
        .arg(days < 0 && total > 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(twoDigits(int(rest / 3600)))
        .arg(twoDigits(int(rest / 60 % 60)))
        .arg(twoDigits(int(rest % 60)));
}

double dateToSerial(const QDateTime& when)
{
    const double days = double(kSerialEpoch.daysTo(when.date()));
    const double secs = when.time().msecsSinceStartOfDay() / 1000.0;
    return days + secs / kSecondsPerDay;
}

QDateTime serialToDate(double serial)
{
    // Non-finite serials and those beyond 3 million days map to the epoch itself.
    if (!std::isfinite(serial) || std::fabs(serial) > 3e6)
        return QDateTime(kSerialEpoch, QTime(0, 0));
    // To the nearest second: a tick at 12:00:00 computed as 11:59:59.9999 reads 12:00:00.
    const qint64 secs = qint64(std::llround(serial * kSecondsPerDay));
    qint64 days = secs / kSecondsPerDay;
    qint64 rest = secs % kSecondsPerDay;
    // Integer division truncates towards zero, so a negative remainder is moved into the previous
    // day: -0.25 gives 29 Dec 1899 18:00.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    return QDateTime(kSerialEpoch.addDays(days), QTime(0, 0).addSecs(int(rest)));
}

QColor rgbNumberToColor(quint32 rgb)
{
    // 0x0000FF is pure red; blue sits in bits 16 to 23.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

quint32 colorToRgbNumber(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}
