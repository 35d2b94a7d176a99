#include "common/text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr quint64 kPowersOfTen[19] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
    100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
    100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL,
    1000000000000000000ULL};

// A whole count of units of 10^-decimals (decimals 0 to 18) as text ending at end: at least one
// digit before the point, and a sign only for a count other than zero. Returns where it begins.
char* unitsChars(quint64 units, int decimals, bool negative, char* end)
{
    char* p = end;
    const bool zero = units == 0;
    int written = 0;
    do {
        if (decimals > 0 && written == decimals)
            *--p = '.';
        *--p = char('0' + units % 10);
        units /= 10;
        ++written;
    } while (units != 0 || written <= decimals);
    if (negative && !zero)
        *--p = '-';
    return p;
}

// Room for a count of units below 2^64 with its point and sign.
constexpr int kUnitsChars = 24;

QString unitsText(quint64 units, int decimals, bool negative)
{
    char buffer[kUnitsChars];
    char* const end = buffer + sizeof buffer;
    const char* p = unitsChars(units, decimals, negative, end);
    return QString::fromLatin1(p, end - p);
}

// fixedText of a value already rounded, when the value is a whole count of the last decimal's
// units below 2^51: scaling it back gives that count exactly, and the count written with its
// point is the text the double's own conversion gives. Nothing for any other value.
const char* fixedUnitsChars(double rounded, int decimals, char* end)
{
    constexpr int kMostDecimals = 15;
    constexpr double kExactUnits = 2251799813685248.0;   // 2^51
    if (decimals < 0 || decimals > kMostDecimals || !std::isfinite(rounded))
        return nullptr;
    const double units = rounded * double(kPowersOfTen[decimals]);
    if (std::fabs(units) >= kExactUnits)
        return nullptr;
    const qint64 count = qint64(std::nearbyint(units));
    return unitsChars(quint64(count < 0 ? -count : count), decimals, count < 0, end);
}

} // namespace

qint64 roundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // Numbers come from files and units: one beyond the range is held at its end, as a cast
    // of it would be undefined. 2^63 is the first double above the range.
    constexpr double kAboveRange = 9223372036854775808.0;
    if (value >= kAboveRange)
        return std::numeric_limits<qint64>::max();
    if (value < -kAboveRange)
        return std::numeric_limits<qint64>::min();
    return qint64(std::nearbyint(value));   // default rounding mode: to nearest, ties to even
}

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // From 2^52 on a double has no fraction: nothing to round, and scaling the largest of
    // them would make them infinite.
    constexpr double kNoFraction = 4503599627370496.0;
    if (decimals >= 0 && std::fabs(value) >= kNoFraction)
        return value;
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // A value written with a decimal half (2.675, stored as 2.67499...) counts as a half: its
    // scaled fraction lies within a few units of the last place of one half. A value whose
    // digits go on past the half (34.50000000024) is no half, however close it comes.
    double r = std::nearbyint(scaled);
    const double frac = scaled - std::floor(scaled);
    constexpr double kHalfUlps = 64 * std::numeric_limits<double>::epsilon();
    if (std::fabs(frac - 0.5) <= std::min(1e-9, kHalfUlps * std::fabs(scaled))) {
        // A true half: ties to even.
        const double lo = std::floor(scaled);
        r = std::fmod(lo, 2.0) == 0.0 ? lo : lo + 1.0;
    }
    return r / scale;
}

QString signedText(qint64 value)
{
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

QString printNumberText(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return QStringLiteral(" 0");
    constexpr int kSignificant = 7;
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    // Far below anything a file of the suite holds, and beyond what the rounding can scale.
    if (magnitude < -30)
        return QStringLiteral(" 0");
    int decimals = kSignificant - 1 - magnitude;
    double rounded = roundHalfEven(value, decimals);
    // Rounding may carry into the next power of ten (9999999.7 -> 10000000): one digit fewer.
    if (rounded != 0.0 && int(std::floor(std::log10(std::fabs(rounded)))) > magnitude) {
        --decimals;
        rounded = roundHalfEven(value, decimals);
    }
    if (rounded == 0.0)
        return QStringLiteral(" 0");
    QString digits = QString::number(std::fabs(rounded), 'f', std::max(0, decimals));
    if (digits.contains(QLatin1Char('.'))) {
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
    }
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    return (rounded < 0.0 ? QLatin1Char('-') : QLatin1Char(' ')) + digits;
}

namespace {
// Where the number a text begins with (blanks before it skipped) stands in it: an optional
// sign, then digits with at most one point. Empty when the text begins with no digit.
QStringView leadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    bool digits = false, point = false;
    while (i < n) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
        ++i;
    }
    return digits ? text.mid(start, i - start) : QStringView();
}
} // namespace

bool beginsWithNumber(const QString& text)
{
    return beginsWithNumber(QStringView(text));
}

bool beginsWithNumber(QStringView text)
{
    return !leadingNumber(text).isEmpty();
}

double leadingNumberValue(const QString& text)
{
    return leadingNumberValue(QStringView(text));
}

double leadingNumberValue(QStringView text)
{
    // A whole number of up to 15 digits (a unit's fields mostly are) is exact as a double:
    // it is read in the one pass that finds it.
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const bool negative = i < n && text[i] == QLatin1Char('-');
    if (negative || (i < n && text[i] == QLatin1Char('+')))
        ++i;
    const qsizetype digitsFrom = i;
    qint64 whole = 0;
    while (i < n && i - digitsFrom <= 15 && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
        whole = whole * 10 + (text[i++].unicode() - '0');
    const bool wholeEnds = i == n || (text[i] != QLatin1Char('.') && !(text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')));
    if (i > digitsFrom && i - digitsFrom <= 15 && wholeEnds)
        return negative ? -double(whole) : double(whole);
    const QStringView number = leadingNumber(text);
    if (number.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = number.toDouble(&ok);   // the C locale's number form
    return ok ? v : 0.0;
}

std::optional<qint64> wholeNumberValue(QStringView text, qint64 min, qint64 max)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == QLatin1Char('-');
    if (negative || (!text.isEmpty() && text[0] == QLatin1Char('+')))
        ++i;
    if (i == text.size())
        return std::nullopt;
    // Counted in the unsigned range so that the magnitude of the smallest value fits; any
    // more than 19 significant digits is beyond every range.
    quint64 magnitude = 0;
    int significant = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        if (magnitude != 0 || c != QLatin1Char('0'))
            ++significant;
        if (significant > 19)
            return std::nullopt;
        magnitude = magnitude * 10 + quint64(c.unicode() - '0');
    }
    constexpr quint64 kNegativeLimit = 9223372036854775808ULL;   // the magnitude of the smallest qint64
    if (negative ? magnitude > kNegativeLimit : magnitude > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    const qint64 value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<qint64> readerNumberValue(QStringView field)
{
    // Rounded by its digits, not by a double near them: a field of many digits ("700.5000...01",
    // a digit string too long for a double) reads as the decimal number it writes.
    const QStringView number = leadingNumber(field);
    if (number.isEmpty())
        return std::nullopt;
    const qsizetype n = number.size();
    qsizetype i = 0;
    const bool negative = number[0] == QLatin1Char('-');
    if (negative || number[0] == QLatin1Char('+'))
        ++i;
    // The whole part: more than 10 significant digits is beyond every word.
    quint64 magnitude = 0;
    int significant = 0;
    for (; i < n && number[i] != QLatin1Char('.'); ++i) {
        if (magnitude != 0 || number[i] != QLatin1Char('0'))
            ++significant;
        if (significant > 10)
            return std::nullopt;
        magnitude = magnitude * 10 + quint64(number[i].unicode() - '0');
    }
    // The fraction: its first digit, and whether a digit after it makes a 5 more than a half.
    if (i + 1 < n) {
        const int first = number[i + 1].unicode() - '0';
        const bool beyondHalf = std::any_of(number.begin() + i + 2, number.end(),
                                            [](QChar c) { return c != QLatin1Char('0'); });
        if (first > 5 || (first == 5 && (beyondHalf || magnitude % 2 == 1)))
            ++magnitude;
    }
    const qint64 whole = negative ? -qint64(magnitude) : qint64(magnitude);
    if (whole < wholeRange::kLongMin || whole > wholeRange::kWordMax)
        return std::nullopt;
    return whole;
}

bool isPlainNumberText(QStringView field, qint64 value)
{
    return field == QString::number(value);
}

std::optional<qint32> readerLongValue(QStringView field)
{
    const std::optional<qint64> value = readerNumberValue(field);
    if (!value)
        return std::nullopt;
    return qint32(quint32(quint64(*value)));
}

std::optional<double> decimalNumberValue(QStringView text)
{
    // The whole text is the number it begins with: no blank before it, nothing after it.
    if (text.isEmpty() || leadingNumber(text).size() != text.size())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);   // the C locale's number form
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString fixedText(double value, int decimals)
{
    const double r = roundHalfEven(value, decimals);
    char buffer[kUnitsChars];
    char* const end = buffer + sizeof buffer;
    if (const char* p = fixedUnitsChars(r, decimals, end))
        return QString::fromLatin1(p, end - p);
    QString s = QString::number(r, 'f', decimals);
    // A value that rounds to zero is written without a sign.
    if (s.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (int i = 1; i < s.size(); ++i)
            if (s[i] != QLatin1Char('0') && s[i] != QLatin1Char('.'))
                allZero = false;
        if (allZero)
            s.remove(0, 1);
    }
    return s;
}

void appendFixedText(QByteArray& out, double value, int decimals)
{
    char buffer[kUnitsChars];
    char* const end = buffer + sizeof buffer;
    if (const char* p = fixedUnitsChars(roundHalfEven(value, decimals), decimals, end))
        out.append(p, end - p);
    else
        out.append(fixedText(value, decimals).toLatin1());
}

double parseDecimal(const QString& text, bool* ok)
{
    const std::optional<double> v = decimalNumberValue(QStringView(text).trimmed());
    if (ok)
        *ok = v.has_value();
    return v.value_or(0.0);
}

QString patternText(double value, const QString& format)
{
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    if (!std::isfinite(value))
        value = 0;
    // Rounded on the decimal text a reader sees (15 significant digits), not on the binary
    // value: 12.345 is stored a hair below, yet shows as 12.35.
    const QString sci = QString::number(std::fabs(value), 'e', 14);   // d.dddddddddddddde±xx
    const qsizetype ePos = sci.indexOf(QLatin1Char('e'));
    // Read as whole numbers: the 15 digits and the count of units of 10^-decimals they make.
    if (ePos == 16 && decimals <= 15) {
        quint64 mantissa = quint64(sci.at(0).unicode() - '0');
        for (int i = 2; i < 16; ++i)
            mantissa = mantissa * 10 + quint64(sci.at(i).unicode() - '0');
        const int exponent = QStringView(sci).mid(ePos + 1).toInt();
        const int keep = exponent + 1 + decimals;   // digits kept, as below
        if (keep <= 18) {
            quint64 units = 0;
            if (keep >= 15) {
                units = mantissa * kPowersOfTen[keep - 15];
            } else if (keep >= 0) {
                const int dropped = 15 - keep;
                units = mantissa / kPowersOfTen[dropped];
                if ((mantissa / kPowersOfTen[dropped - 1]) % 10 >= 5)   // half away from zero
                    ++units;
            }
            return unitsText(units, decimals, value < 0);
        }
    }
    QString digits = sci.left(1) + sci.mid(2, ePos - 2);             // 15 digits
    const int exponent = sci.mid(ePos + 1).toInt();
    // digits[i] stands for 10^(exponent - i); keep those down to 10^-decimals.
    const int keep = exponent + 1 + decimals;                         // digits kept
    QString kept;
    bool carry = false;
    if (keep < 0) {
        kept.clear();
    } else {
        kept = digits.left(keep);
        while (kept.size() < keep)
            kept += QLatin1Char('0');
        carry = keep < digits.size() && digits.at(keep) >= QLatin1Char('5');
    }
    // Whole number of units of 10^-decimals, as text, plus the carry.
    QString units = kept.isEmpty() ? QStringLiteral("0") : kept;
    if (carry) {
        int i = int(units.size()) - 1;
        while (i >= 0 && units.at(i) == QLatin1Char('9')) {
            units[i] = QLatin1Char('0');
            --i;
        }
        if (i < 0)
            units.prepend(QLatin1Char('1'));
        else
            units[i] = QChar(units.at(i).unicode() + 1);
    }
    while (units.size() < decimals + 1)
        units.prepend(QLatin1Char('0'));
    QString text = units.left(units.size() - decimals);
    while (text.size() > 1 && text.at(0) == QLatin1Char('0'))
        text.remove(0, 1);
    if (decimals > 0)
        text += QLatin1Char('.') + units.right(decimals);
    const bool zero = std::all_of(text.cbegin(), text.cend(),
                                  [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
    return value < 0 && !zero ? QLatin1Char('-') + text : text;
}
