/*
 * Reads and writes the fixed-position record lines of a logged data file, maps record codes to
 * sources, legends and axis titles, and formats times. Reading is a chain: readLoggedRecord calls
 * readRecordCode, then readRecordTime, which uses digitsAt for each field and secondsFromFields
 * for the check, then checks the value. Times are qint64 seconds counted from the midnight of
 * QDate's Julian day for 30 Dec 1899. civilFromSeconds splits seconds back into calendar fields,
 * and the appendTwo/Three/Four helpers write those fields zero-padded for recordTimeText,
 * pointTimeText and exportTimeText.
 */
#include "common/logfile/LoggedRecord.h"

#include "common/text/NumberText.h"

#include <QDate>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kSecondsPerDay = 86400;
constexpr int kValueStart = 24;   // 0-based: the value begins at character 25

qint64 epochJulianDay()
{
    // Computed on the first call and kept, so every conversion counts from the same day.
    static const qint64 day = QDate(1899, 12, 30).toJulianDay();
    return day;
}

// The number of count digits at from, or -1 when any of them is not a digit.
int digitsAt(const QString& text, int from, int count)
{
    // A field running past the end of the text gives -1, as a non-digit does, so callers never
    // index beyond the line.
    if (from + count > text.size())
        return -1;
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + int(c - u'0');
    }
    return value;
}

struct Civil
{
    int year, month, day, hour, minute, second;
};

Civil civilFromSeconds(qint64 seconds)
{
    qint64 days = seconds / kSecondsPerDay;
    qint64 rest = seconds % kSecondsPerDay;
    // Floor division: seconds = -1 gives days -1 and rest 86399, which is 29 Dec 1899 23:59:59
    // rather than a negative time of day.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    int y = 0, m = 0, d = 0;
    QDate::fromJulianDay(days + epochJulianDay()).getDate(&y, &m, &d);
    const int r = int(rest);
    return {y, m, d, r / 3600, (r / 60) % 60, r % 60};
}

void appendTwo(QString& out, int value)
{
    // Only the last two digits are written: 7 gives "07" and 123 gives "23".
    out += QChar(u'0' + value / 10 % 10);
    out += QChar(u'0' + value % 10);
}

void appendFour(QString& out, int value)
{
    // Years outside 0..9999 are written unpadded by QString::number, so the field is no longer
    // four characters wide.
    if (value < 0 || value > 9999) {
        out += QString::number(value);
        return;
    }
    appendTwo(out, value / 100);
    appendTwo(out, value % 100);
}

void appendThree(QString& out, int value)
{
    // Only the last three digits are written, so code 5 gives "005".
    out += QChar(u'0' + value / 100 % 10);
    appendTwo(out, value % 100);
}

// " hh:nn:ss"
void appendTimeOfDay(QString& out, const Civil& c)
{
    out += u' ';
    appendTwo(out, c.hour);
    out += u':';
    appendTwo(out, c.minute);
    out += u':';
    appendTwo(out, c.second);
}

// A whole decimal number: an optional sign, digits with at most one point, at least one digit.
bool isDecimalNumber(QStringView text)
{
    qsizetype i = 0;
    // "5.", ".5" and "-3" pass, while "-", "." alone, "1e3" and "1.2.3" are refused.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

} // namespace

int mappedSource(int code, bool pvMode)
{
    if (!pvMode)
        return code;
    // 470..473 lie above kValleyBase, so they must be tested before the valley rule. Likewise 139
    // would otherwise become source 11 instead of 12.
    if (code == reccode::kPowerFailure)
        return code;
    if (code >= reccode::kExpendedLife1 && code <= reccode::kExpendedLife3)
        return code - reccode::kExpendedLife1 + 23;
    if (code == reccode::kDeviationExtreme)
        return 12;
    // A P&V valley code 130 maps to source 2.
    if (code >= reccode::kValleyBase)
        return code - reccode::kValleyBase;
    return code;
}

bool isTenthsSource(int source)
{
    // True for sources 0..4 and 9..12.
    return source >= 0 && source < 13 && (source < 5 || source > 8);
}

QString seriesLegend(int code, bool pvMode, const QStringList& sourceNames)
{
    const int source = mappedSource(code, pvMode);
    QString name = source >= 0 && source < sourceNames.size() ? sourceNames.at(source) : QString();
    // An empty or missing name falls back to the number padded to three digits, so code 21 gives
    // "Code 021".
    if (name.isEmpty())
        name = QStringLiteral("Code %1").arg(code, 3, 10, QLatin1Char('0'));
    if (!pvMode)
        return name;
    if (code == reccode::kPowerFailure)
        return QStringLiteral("Power Failures");
    if (code >= reccode::kExpendedLife1 && code <= reccode::kExpendedLife3)
        return name;
    // Code 139 counts as a valley here because it is not below 128.
    return name + (code >= reccode::kValleyBase ? QStringLiteral(" <Valley>") : QStringLiteral(" <Peak>"));
}

QString seriesYTitle(int source)
{
    // The power-failure code reaches here unchanged, because mappedSource keeps 470 as 470.
    if ((source >= 5 && source <= 8) || source == reccode::kPowerFailure)
        return QStringLiteral("Amps");
    // Every source outside 23..25 that is not a current or power failure, such as 300, gets the
    // temperature title.
    if (source < 23 || source > 25)
        return QStringLiteral("Temperature ") + QChar(0xBA) + QLatin1Char('C');
    return QStringLiteral("Hours");
}

bool isUnitTitleLine(const QString& line)
{
    // Only the six letters are compared: in "013, YTITLE: mA" they sit at indexes 5..10, and the
    // code and comma are not checked here.
    return QStringView(line).mid(5, 6) == u"YTITLE";
}

QString unitTitleText(const QString& line)
{
    // For "013, YTITLE: mA" index 13 starts at "mA".
    return line.mid(13);
}

std::optional<int> readRecordCode(const QString& line)
{
    const int code = digitsAt(line, 0, 3);
    // Codes 512 and up are refused, so the result can always index a table of kCodeCount entries.
    if (code < 0 || code >= reccode::kCodeCount)
        return std::nullopt;
    return code;
}

std::optional<qint64> secondsFromFields(int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    // QDate refuses dates that do not exist, such as 2013-02-29. Seconds only go up to 59, so a
    // leap second is refused too.
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // For example, 31 Dec 1899 00:00:01 gives 1 * 86400 + 1 = 86401.
    return (date.toJulianDay() - epochJulianDay()) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

std::optional<qint64> readRecordTime(const QString& line)
{
    // The check on 24 characters makes index 23 valid. In "000,2013,04,24,15,35,07,723" the commas
    // stand at 3, 8, 11, 14, 17, 20 and 23.
    if (line.size() < kValueStart)
        return std::nullopt;
    for (int comma : {3, 8, 11, 14, 17, 20, 23})
        if (line.at(comma) != u',')
            return std::nullopt;
    const int year = digitsAt(line, 4, 4);
    const int month = digitsAt(line, 9, 2);
    const int day = digitsAt(line, 12, 2);
    const int hour = digitsAt(line, 15, 2);
    const int minute = digitsAt(line, 18, 2);
    const int second = digitsAt(line, 21, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    return secondsFromFields(year, month, day, hour, minute, second);
}

std::optional<LoggedRecord> readLoggedRecord(const QString& line)
{
    // At least one value character must follow the comma at index 23.
    if (line.size() < kValueStart + 1)
        return std::nullopt;
    const std::optional<int> code = readRecordCode(line);
    if (!code)
        return std::nullopt;
    const std::optional<qint64> seconds = readRecordTime(line);
    if (!seconds)
        return std::nullopt;
    // The value is kept as written, so "723" stays 723. Dividing tenths is left to the caller.
    const QStringView valueText = QStringView(line).mid(kValueStart).trimmed();
    if (!isDecimalNumber(valueText))
        return std::nullopt;
    bool ok = false;
    const double value = valueText.toDouble(&ok);
    // The graph keeps single precision: a value beyond it would be drawn and exported as
    // infinity, so it is as unreadable as one that is no number.
    if (!ok || !std::isfinite(value) || std::abs(value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return LoggedRecord{*code, *seconds, value};
}

QString loggedRecordLine(int code, qint64 seconds, const QString& valueText)
{
    QString out;
    // The 24 characters are four for the code and its comma plus twenty for recordTimeText.
    out.reserve(24 + valueText.size());
    appendThree(out, code);
    out += u',';
    out += recordTimeText(seconds);
    out += valueText;
    return out;
}

QString withoutChecksumField(const QString& line)
{
    // Example: for "…,723,4F," the search starts before the final comma and finds the comma ahead
    // of "4F", leaving "…,723". A line such as "abc," with no earlier comma is returned unchanged.
    if (!line.endsWith(u','))
        return line;
    const qsizetype before = line.lastIndexOf(u',', line.size() - 2);
    return before < 0 ? line : line.left(before);
}

qint64 secondsFromSerial(double serial)
{
    // NaN and infinities become 0, which is the epoch itself.
    if (!std::isfinite(serial))
        return 0;
    // Rounded to the nearest second: serial 0.5 gives 43200, which is noon on 30 Dec 1899.
    return qint64(std::llround(serial * double(kSecondsPerDay)));
}

double serialFromSeconds(qint64 seconds)
{
    return double(seconds) / double(kSecondsPerDay);
}

namespace {

// "yyyy/mm/dd hh:nn:ss" (yearFirst) or "mm/dd/yyyy hh:nn:ss".
QString slashedDateTime(qint64 seconds, bool yearFirst)
{
    const Civil c = civilFromSeconds(seconds);
    QString out;
    // The result is 19 characters: a ten-character date, a blank and eight characters of time.
    out.reserve(19);
    if (yearFirst) {
        appendFour(out, c.year);
        out += u'/';
    }
    appendTwo(out, c.month);
    out += u'/';
    appendTwo(out, c.day);
    if (!yearFirst) {
        out += u'/';
        appendFour(out, c.year);
    }
    appendTimeOfDay(out, c);
    return out;
}

} // namespace

QString pointTimeText(qint64 seconds)
{
    return slashedDateTime(seconds, true);
}

QString exportTimeText(qint64 seconds)
{
    return slashedDateTime(seconds, false);
}

QString recordTimeText(qint64 seconds)
{
    // Example: seconds 0 gives "1899,12,30,00,00,00,". The trailing comma lets the value follow
    // directly.
    const Civil c = civilFromSeconds(seconds);
    QString out;
    out.reserve(20);
    appendFour(out, c.year);
    for (int field : {c.month, c.day, c.hour, c.minute, c.second}) {
        out += u',';
        appendTwo(out, field);
    }
    out += u',';
    return out;
}

QString pointText(qint64 seconds, int code, double value)
{
    QString out = pointTimeText(seconds);
    out += u',';
    appendThree(out, code);
    out += u',';
    out += fixedText(value, 2);
    return out;
}

std::optional<PointFields> readPointText(const QString& text)
{
    // Only the commas at 19 and 23 are checked; the slashes, blank and colons are not. The code's
    // range is left to the caller.
    if (text.size() < 25 || text.at(19) != u',' || text.at(23) != u',')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    const int code = digitsAt(text, 20, 3);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || code < 0)
        return std::nullopt;
    const std::optional<qint64> seconds = secondsFromFields(year, month, day, hour, minute, second);
    if (!seconds)
        return std::nullopt;
    bool ok = false;
    // Unlike readLoggedRecord, the value is not checked by isDecimalNumber and is not limited to
    // single precision.
    const double value = QStringView(text).mid(24).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return PointFields{*seconds, code, value};
}
