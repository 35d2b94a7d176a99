/*
 * Google Test cases for the number text functions, the Latin-1 conversions and the part-way Send
 * report. Most are tables of input and expected output run in a loop, with the input streamed on
 * failure. Two sweeps draw values from fixed-seed generators and compare against a reference built
 * another way: the double's own conversion for fixedText, whole-number arithmetic for patternText.
 * One test sets the process-wide default locale and puts it back.
 */
#include "common/text/Latin1.h"
#include "common/text/NumberText.h"
#include "common/text/SendStateText.h"

#include <QLocale>
#include <limits>
#include <cmath>
#include <random>
#include <gtest/gtest.h>

TEST(NumberText, RoundHalfEvenToWhole)
{
    // Ties go to the even neighbour on both sides of zero (2.5 to 2, -2.5 to -2); all others go to
    // the nearest.
    const struct { double in; qint64 out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {-7.6, -8}, {100.4, 100}, {100.6, 101},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

TEST(NumberText, RoundHalfEvenHoldsValuesBeyondTheRangeAtItsEnds)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const double inf = std::numeric_limits<double>::infinity();
    // 2^63 and above clamp to the maximum. The 22-digit text read up to its comma is about 1.2e21,
    // also beyond. The largest double below 2^63 passes through exactly. -2^63 itself is not below
    // -kAboveRange, so it is cast and gives kMin.
    const struct { double in; qint64 out; } cases[] = {
        {9999999999999999999.0, kMax},                    // 19 digits, as a file may hold
        {leadingNumberValue(QStringLiteral("1234567890123456789012,5")), kMax},
        {-9999999999999999999.0, kMin},
        {-1e300, kMin},
        {1e300, kMax},
        {inf, kMax},
        {-inf, kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {9223372036854774784.0, 9223372036854774784LL},  // the largest double inside the range
        {-9223372036854775808.0, kMin},                  // the range's own end
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

TEST(NumberText, RoundHalfEvenToDecimals)
{
    // 234.5 after scaling counts as a half and goes to the even 234; 2.355 gives 235.5 and goes to
    // 236.
    EXPECT_DOUBLE_EQ(roundHalfEven(2.345, 2), 2.34);
    EXPECT_DOUBLE_EQ(roundHalfEven(2.355, 2), 2.36);
    // Held a hair below 2.675, yet within the half tolerance, so it rounds as the half 267.5 to
    // the even 268.
    EXPECT_DOUBLE_EQ(roundHalfEven(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(roundHalfEven(0.25, 1), 0.2);
    // -3.5 scaled: floor -4 is even, so -0.4.
    EXPECT_DOUBLE_EQ(roundHalfEven(-0.35, 1), -0.4);
    // Digits past the half round by them, however near the half they come.
    EXPECT_DOUBLE_EQ(roundHalfEven(0.3450000000024, 2), 0.35);
    EXPECT_DOUBLE_EQ(roundHalfEven(-0.3450000000024, 2), -0.35);
    EXPECT_DOUBLE_EQ(roundHalfEven(0.3449999999976, 2), 0.34);
    // 1234567.50000001 after scaling lies about 1e-8 past the half, far outside the tolerance, so
    // it rounds up to 1234568.
    EXPECT_DOUBLE_EQ(roundHalfEven(12345.6750000001, 2), 12345.68);
    EXPECT_EQ(fixedText(0.3450000000024, 2), "0.35");
}

// A value too large to have decimals, as a record line may carry: scaling it for the rounding
// must not make it infinite.
TEST(NumberText, RoundingToDecimalsKeepsValuesWithoutAFraction)
{
    const double largest = std::numeric_limits<double>::max();
    const struct { double in; int decimals; } cases[] = {
        {largest, 2}, {-largest, 2}, {-8.8e307, 2}, {1e300, 3}, {4503599627370497.0, 1}, {-1e200, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfEven(c.in, c.decimals), c.in) << c.in;
        const QString text = fixedText(c.in, c.decimals);
        EXPECT_EQ(text.toDouble(), c.in) << text.toStdString();
    }
}

TEST(NumberText, SignedAndFixedText)
{
    EXPECT_EQ(signedText(3), " 3");
    EXPECT_EQ(signedText(-3), "-3");
    EXPECT_EQ(signedText(0), " 0");
    EXPECT_EQ(signedText(115200), " 115200");
    // Units 1000000 are below 2^51, so unitsChars writes the digits with the point six places from
    // the end.
    EXPECT_EQ(fixedText(1.0, 6), "1.000000");
    EXPECT_EQ(fixedText(0.5, 6), "0.500000");
    EXPECT_EQ(fixedText(2.345, 2), "2.34");
    // -0.4 rounds to -0.0, a count of 0 units, and a zero count gets no sign: "0.0".
    EXPECT_EQ(fixedText(-0.04, 1), "0.0");
    // -122.5 is a tie; floor -123 is odd, so -122 and "-12.2".
    EXPECT_EQ(fixedText(-12.25, 1), "-12.2");
}

// The text is the double conversion's, rounded half to even first, without the sign of a value
// that rounds to zero: across magnitudes, decimals, halves and their neighbours.
TEST(NumberText, FixedTextIsTheRoundedValuesConversion)
{
    // The reference: roundHalfEven, then Qt's 'f' conversion, dropping a '-' when every other
    // character is '0' or '.'. fixedText's whole-count path must give the same text.
    const auto conversion = [](double value, int decimals) {
        QString s = QString::number(roundHalfEven(value, decimals), 'f', decimals);
        if (s.startsWith(QLatin1Char('-')) && s.count(QLatin1Char('0')) + s.count(QLatin1Char('.')) == s.size() - 1)
            s.remove(0, 1);
        return s;
    };
    // Seed 60 makes the 200000 values the same on every run. Decimals 0 to 15 cover the fast
    // path's whole range, and exponents -12 to 20 give unit counts either side of 2^51.
    std::mt19937_64 random(60);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-12, 20);
    std::uniform_int_distribution<int> places(0, 15);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = places(random);
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        // Truncating to the last decimal and adding half a unit makes ties common. For i % 4 == 2
        // the random value moves one double toward zero when i % 8 is 2, upward when it is 6.
        if (i % 4 == 1)   // a half of the last decimal, or the doubles either side of it
            value = (std::trunc(value * std::pow(10.0, decimals)) + 0.5) / std::pow(10.0, decimals);
        if (i % 4 == 2)
            value = std::nextafter(value, i % 8 < 4 ? 0.0 : 1e300);
        // Whole numbers up to about 1e20 at 15 decimals run far past 2^51 units and take the
        // QString::number path.
        if (i % 4 == 3)   // a whole count of units
            value = std::round(value);
        ASSERT_EQ(fixedText(value, decimals), conversion(value, decimals)) << qPrintable(QString::number(value, 'g', 17))
                                                                            << " to " << decimals;
    }
    // 2^51 - 1 at 0 decimals still takes the fast path; 2^51 and -(2^51 + 1) fall back. Decimals
    // 16 and 20 exceed the fast path's 15. Infinity and NaN leave roundHalfEven unchanged and are
    // refused by it.
    const double edges[] = {0.0, -0.0, 2251799813685247.0, 2251799813685248.0, -2251799813685249.0, 0.5, -0.5, 1.5,
                            -2.5, 1e-300, std::numeric_limits<double>::infinity(), std::nan("")};
    for (double value : edges)
        for (int decimals : {0, 1, 6, 15, 16, 20})
            EXPECT_EQ(fixedText(value, decimals), conversion(value, decimals)) << value << " to " << decimals;
}

TEST(NumberText, LeadingNumberValue)
{
    const struct { const char* in; double out; } cases[] = {
        {"60,10800", 60}, {"  -1.5x", -1.5}, {"abc", 0}, {"", 0}, {"+7", 7},
        {"3.2.1", 3.2}, {".5", 0.5}, {"-", 0}, {"12 34", 12}, {"007,", 7}, {"-550,1", -550},
        {"999999999999999", 999999999999999.0}, {"-1234567890123456", -1234567890123456.0},
        {"98765432109876543210", 98765432109876543210.0}, {"65.", 65},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumberValue(QString::fromLatin1(c.in)), c.out) << c.in;
    // The whole-number pass negates the double 0, giving -0.0 with its sign bit set.
    EXPECT_TRUE(std::signbit(leadingNumberValue(QStringLiteral("-0,"))));
}

TEST(NumberText, WholeNumberFieldIsSignAndDigitsWithinItsRange)
{
    using namespace wholeRange;
    const std::optional<qint64> refused;
    // Zeros before the first other digit are not significant, so the 29-digit "...042" passes the
    // 19-digit limit while "12345678901234567890", 20 significant digits, is refused before it
    // could overflow. "-9223372036854775808" is exactly kNegativeLimit and is negated in unsigned
    // arithmetic.
    const struct { const char* in; qint64 min, max; std::optional<qint64> out; } cases[] = {
        {"700", kLongMin, kLongMax, 700},
        {"-40", kLongMin, kLongMax, -40},
        {"+7", kLongMin, kLongMax, 7},
        {"-0012", kLongMin, kLongMax, -12},
        {"0", kLongMin, kLongMax, 0},
        {"-2147483648", kLongMin, kLongMax, kLongMin},
        {"2147483647", kLongMin, kLongMax, kLongMax},
        {"2147483648", kLongMin, kLongMax, refused},
        {"-2147483649", kLongMin, kLongMax, refused},
        {"4294967295", kLongMin, kWordMax, kWordMax},
        {"4294967296", kLongMin, kWordMax, refused},
        {"32767", kIntegerMin, kIntegerMax, 32767},
        {"-32769", kIntegerMin, kIntegerMax, refused},
        {"00000000000000000000000000042", kLongMin, kLongMax, 42},
        {"9223372036854775807", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
         std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
         std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), refused},
        {"12345678901234567890", kLongMin, kWordMax, refused},
        {"99999999999", kLongMin, kLongMax, refused},
        {"abc", kLongMin, kLongMax, refused},
        {"", kLongMin, kLongMax, refused},
        {"-", kLongMin, kLongMax, refused},
        {"+", kLongMin, kLongMax, refused},
        {"\"1", kLongMin, kLongMax, refused},
        {"2\"", kLongMin, kLongMax, refused},
        {" 5", kLongMin, kLongMax, refused},
        {"5 ", kLongMin, kLongMax, refused},
        {"1.0", kLongMin, kLongMax, refused},
        {"12x", kLongMin, kLongMax, refused},
        {"--1", kLongMin, kLongMax, refused},
        {"0x10", kLongMin, kLongMax, refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wholeNumberValue(QString::fromLatin1(c.in), c.min, c.max), c.out) << c.in;
    // Digits beyond ASCII are no digits here.
    EXPECT_EQ(wholeNumberValue(QString::fromUtf8("\u0661"), kLongMin, kLongMax), refused);
}

// The record readers' field: the decimal number it begins with, blanks before it, rounded to a
// whole number half to even by its digits (not by a double near them), a Long or the same 32 bits
// unsigned. What a hand-edited file or a faulty unit may hold in a field, as a field engineer
// would type it.
TEST(NumberText, ReaderNumberIsTheDecimalNumberAFieldBeginsWith)
{
    // Runs of 400 zeros make digit strings far longer than a double holds, so each result must
    // come from the digits.
    const std::optional<qint64> none;
    const QString zeros400(400, QLatin1Char('0'));
    // plain is the answer expected from isPlainNumberText for that field.
    const struct
    {
        QString in;
        std::optional<qint64> out;
        bool plain;
    } cases[] = {
        {QStringLiteral("700"), 700, true},
        {QStringLiteral(" 700"), 700, false},
        {QStringLiteral("700 "), 700, false},
        {QStringLiteral("\t700"), 700, false},
        {QStringLiteral("+700"), 700, false},
        {QStringLiteral("0700"), 700, false},
        {QStringLiteral("700.0"), 700, false},
        {QStringLiteral("700.5"), 700, false},
        {QStringLiteral("701.5"), 702, false},
        {QStringLiteral("700.49999999999999999999"), 700, false},
        {QStringLiteral("700.50000000000000000001"), 701, false},
        {QStringLiteral("700.5") + zeros400, 700, false},
        {QStringLiteral("700.5") + zeros400 + QLatin1Char('1'), 701, false},
        {QStringLiteral("-700.5"), -700, false},
        {QStringLiteral("-701.5"), -702, false},
        {QStringLiteral("1x0"), 1, false},
        {QStringLiteral("0x10"), 0, false},
        {QStringLiteral("7e2"), 7, false},
        {QStringLiteral("1e400"), 1, false},
        {QStringLiteral(".5"), 0, false},
        {QStringLiteral(".51"), 1, false},
        {QStringLiteral("5."), 5, false},
        {QStringLiteral("-0.5"), 0, false},
        {QStringLiteral("  -0"), 0, false},
        {QStringLiteral("-0"), 0, false},
        {QStringLiteral("0"), 0, true},
        {QStringLiteral("7") + QChar(0) , 7, false},
        {QStringLiteral("7") + QChar(0xB0), 7, false},
        {QStringLiteral("2147483648"), 2147483648LL, true},
        {QStringLiteral("4294967295"), 4294967295LL, true},
        {QStringLiteral("4294967295.4999999999"), 4294967295LL, false},
        {QStringLiteral("4294967295.5"), none, false},
        {QStringLiteral("4294967296"), none, false},
        {QStringLiteral("-2147483648"), -2147483648LL, true},
        {QStringLiteral("-2147483648.5"), -2147483648LL, false},
        {QStringLiteral("-2147483648.5000001"), none, false},
        {QStringLiteral("-2147483649"), none, false},
        {zeros400 + QStringLiteral("700"), 700, false},
        {QStringLiteral("1") + zeros400, none, false},
        {QStringLiteral("9") + zeros400 + QStringLiteral(".5"), none, false},
        {QStringLiteral("-1") + zeros400, none, false},
        {QStringLiteral("0.") + zeros400 + QLatin1Char('1'), 0, false},
        {QStringLiteral("x10"), none, false},
        {QString(), none, false},
        {QStringLiteral("-"), none, false},
        {QStringLiteral("+"), none, false},
        {QStringLiteral("."), none, false},
        {QStringLiteral("-."), none, false},
        {QStringLiteral("- 5"), none, false},
        {QStringLiteral("  "), none, false},
        {QChar(0xB2), none, false},
    };
    for (const auto& c : cases) {
        // Fields of 400 characters are cut to 40 for the failure message.
        const std::string shown = c.in.left(40).toStdString() + (c.in.size() > 40 ? "..." : "");
        EXPECT_EQ(readerNumberValue(c.in), c.out) << shown;
        // Only checked where a value comes out, as the comparison is with QString::number of it:
        // "0700" is not "700".
        if (c.out)
            EXPECT_EQ(isPlainNumberText(c.in, *c.out), c.plain) << shown;
    }
}

TEST(NumberText, DecimalNumberFieldIsSignDigitsAndOnePoint)
{
    const std::optional<double> refused;
    // " 1" is refused because leadingNumber skips the blank, so the number it finds is shorter
    // than the text. "1e5" and "1,5" stop at the letter or comma.
    const struct { const char* in; std::optional<double> out; } cases[] = {
        {"1.000000", 1.0}, {"-1.5", -1.5}, {".5", 0.5}, {"2.", 2.0}, {"+3", 3.0}, {"0", 0.0},
        {"", refused}, {"-", refused}, {".", refused}, {"abc", refused}, {"1.2.3", refused},
        {" 1", refused}, {"1e5", refused}, {"\"1", refused}, {"1,5", refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decimalNumberValue(QString::fromLatin1(c.in)), c.out) << c.in;
    EXPECT_EQ(decimalNumberValue(QString(400, QLatin1Char('9'))), refused);   // beyond a double
}

TEST(NumberText, DecimalPointIgnoresLocale)
{
    // German uses ',' as its decimal separator; every call below must still take and write '.'.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    bool ok = false;
    EXPECT_DOUBLE_EQ(parseDecimal("12.5", &ok), 12.5);
    EXPECT_TRUE(ok);
    parseDecimal("12,5", &ok);
    EXPECT_FALSE(ok);
    parseDecimal("", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(fixedText(1234.5, 1), "1234.5");
    EXPECT_DOUBLE_EQ(leadingNumberValue("1.25"), 1.25);
    // The default locale is process-wide, so it is put back for the tests after this one.
    QLocale::setDefault(QLocale::c());
}

TEST(Latin1, BytesRoundTripAndSum)
{
    QByteArray all;
    // All 256 byte values must pass through text and back unchanged.
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(latin1Bytes(latin1Text(all)), all);
    EXPECT_EQ(latin1Bytes(QString::fromUtf8("\xc2\xb0" "C")), QByteArray("\xb0" "C"));
    EXPECT_EQ(latin1Bytes(QString(QChar(0x20AC))), QByteArray("?"));
    // The ASCII codes of ":01QDDV," one by one.
    EXPECT_EQ(latin1ByteSum(":01QDDV,"), 58u + 48 + 49 + 81 + 68 + 68 + 86 + 44);
    // Every code unit beyond Latin-1 is one "?", a surrogate pair two; the sum is the bytes'.
    const QString foreign = QString::fromUtf8("\xc2\xb0" "\xe2\x82\xac" "\xf0\x9f\x98\x80" "A");
    EXPECT_EQ(latin1Bytes(foreign), QByteArray("\xb0???A"));
    EXPECT_EQ(latin1ByteSum(foreign), 0xb0u + 3 * 63 + 65);
    // 0 + 1 + ... + 255 = 32640.
    EXPECT_EQ(latin1ByteSum(latin1Text(all)), 255u * 256 / 2);
}

TEST(NumberText, PrintNumberText)
{
    // 9999999.7 has magnitude 6 and rounds to 10000000, magnitude 7, so decimals go from 0 to -1,
    // rounding to tens. 12345678 starts at -1 and gives 12345680. 0.000012345678 has 11 decimals,
    // giving "0.00001234568", whose leading "0" is dropped.
    const struct { double in; const char* out; } cases[] = {
        {13, " 13"}, {-90, "-90"}, {0, " 0"}, {-0.0, " 0"}, {0.5, " .5"}, {-0.25, "-.25"},
        {250, " 250"}, {-10000, "-10000"}, {1.5, " 1.5"}, {1234.5678, " 1234.568"},
        {double(0.1f), " .1"}, {double(21.4f), " 21.4"}, {double(-40.1f), "-40.1"},
        {9999999.7, " 10000000"}, {12345678, " 12345680"}, {0.000012345678, " .00001234568"},
        {1e-40, " 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printNumberText(c.in), QString::fromLatin1(c.out)) << c.in;
    // What a reader of the print form takes back.
    for (double v : {-90.0, 0.5, 1234.568, -10000.0, 0.00001234568})
        EXPECT_DOUBLE_EQ(leadingNumberValue(printNumberText(v)), v) << v;
}

TEST(NumberText, BeginsWithNumber)
{
    // "+.5" counts since a digit follows the point; "+-1" has two signs and "." no digit.
    for (const char* yes : {"1", " -2.5x", "+.5", "7,4", "\t3"})
        EXPECT_TRUE(beginsWithNumber(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"", "abc", "-", ".", " x1", "+-1"})
        EXPECT_FALSE(beginsWithNumber(QString::fromLatin1(no))) << no;
}

TEST(NumberText, PatternTextRoundsHalfAwayFromZeroOnTheDecimalText)
{
    // 1.25 in "0.0": 15 digits 125000000000000, exponent 0, keep 2, so units 12; the next digit is
    // 5, so 13 and "1.3". -0.04 keeps no digit, the next is 4, so 0 units and no sign. 99.995
    // gives 9999 plus a carry: "100.00".
    const struct { double in; const char* format; const char* out; } cases[] = {
        {1.25, "0.0", "1.3"}, {-1.25, "0.0", "-1.3"}, {12.345, "0.00", "12.35"}, {175.85, "0.0", "175.9"},
        {2.5, "0", "3"}, {-2.5, "0", "-3"}, {0.5, "0", "1"}, {0.4, "0", "0"}, {-0.04, "0.0", "0.0"},
        {999.99, "0.00", "999.99"}, {double(999.99f), "0.00", "999.99"}, {0, "0.00", "0.00"},
        {9.96, "0.0", "10.0"}, {99.995, "0.00", "100.00"}, {0.05, "0.0", "0.1"}, {1e-20, "0.0", "0.0"},
        {1234567.0, "0", "1234567"}, {-25, "0.0", "-25.0"}, {7, "0.00", "7.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(patternText(c.in, QString::fromLatin1(c.format)), QString::fromLatin1(c.out))
            << c.in << " " << c.format;
}

// A value of a few decimal digits is written from those digits, rounded half away from zero at
// the pattern's last decimal: checked with whole-number arithmetic on the digits.
TEST(NumberText, PatternTextOfDecimalValues)
{
    // Each value is k times 10^-m, shown to d decimals. The expected text is reached from k with
    // whole numbers only.
    std::mt19937_64 random(67);
    std::uniform_int_distribution<qint64> digits(-999999999999LL, 999999999999LL);
    std::uniform_int_distribution<int> places(0, 6);
    std::uniform_int_distribution<int> shownPlaces(0, 4);
    for (int i = 0; i < 100000; ++i) {
        // Every third k is kept below 100000, so small values and zero come up often.
        const qint64 k = i % 3 ? digits(random) : digits(random) % 100000;
        const int m = places(random);
        const int d = shownPlaces(random);
        qint64 scale = 1;
        for (int j = 0; j < std::abs(m - d); ++j)
            scale *= 10;
        const quint64 magnitude = quint64(k < 0 ? -k : k);
        // The magnitude is rounded and the sign put on after it, which is half away from zero: k =
        // -125, m = 2, d = 1 gives (125 + 5) / 10 = 13, "-1.3".
        const quint64 units = m <= d ? magnitude * quint64(scale) : (magnitude + quint64(scale) / 2) / quint64(scale);
        // Padding to d + 1 digits gives a value below one its leading zero: 5 units at 2 decimals
        // become "005", then "0.05".
        QString expected = QString::number(units).rightJustified(d + 1, QLatin1Char('0'));
        if (d > 0)
            expected.insert(expected.size() - d, QLatin1Char('.'));
        if (k < 0 && units != 0)
            expected.prepend(QLatin1Char('-'));
        const QString format = d > 0 ? QStringLiteral("0.") + QString(d, QLatin1Char('0')) : QStringLiteral("0");
        const double value = double(k) / std::pow(10.0, m);
        ASSERT_EQ(patternText(value, format), expected) << k << "e-" << m << " as " << qPrintable(format);
    }
    // Far beyond whole-number reach, and the values that are no numbers.
    EXPECT_EQ(patternText(1e300, QStringLiteral("0")), QStringLiteral("1") + QString(300, QLatin1Char('0')));
    EXPECT_EQ(patternText(-1.5e20, QStringLiteral("0.0")), QStringLiteral("-150000000000000000000.0"));
    // NaN and infinities are set to 0 first, giving "0.00" and "0".
    EXPECT_EQ(patternText(std::nan(""), QStringLiteral("0.00")), QStringLiteral("0.00"));
    EXPECT_EQ(patternText(-std::numeric_limits<double>::infinity(), QStringLiteral("0")), QStringLiteral("0"));
}

TEST(NumberText, NumberToTextFormOfTheOlderPrograms)
{
    // The setting lists of the older generation write values in the print form.
    EXPECT_EQ(printNumberText(700 / 10.0), QStringLiteral(" 70"));
    EXPECT_EQ(printNumberText(7.5), QStringLiteral(" 7.5"));
    EXPECT_EQ(printNumberText(70.25), QStringLiteral(" 70.25"));
    EXPECT_EQ(printNumberText(-1), QStringLiteral("-1"));
    EXPECT_EQ(printNumberText(65.5), QStringLiteral(" 65.5"));
}

// What a unit holds after a Send stopped part-way, named record by record.
TEST(SendStateText, NamesTheRecordsWrittenTheOneNotConfirmedAndTheRest)
{
    const QStringList records{QStringLiteral("W"), QStringLiteral("G"), QStringLiteral("C")};
    // Written 0 leaves out the already-written line; written 2 makes C the unconfirmed record and
    // leaves out the not-sent line. Each line starts with CR LF.
    const struct { qsizetype written; const char* text; } cases[] = {
        {0, "\r\nRecord not confirmed by the unit (it may hold it new or old): W."
            "\r\nRecords not sent (the unit holds them as before): G, C."},
        {1, "\r\nRecords already written to the unit: W."
            "\r\nRecord not confirmed by the unit (it may hold it new or old): G."
            "\r\nRecords not sent (the unit holds them as before): C."},
        {2, "\r\nRecords already written to the unit: W, G."
            "\r\nRecord not confirmed by the unit (it may hold it new or old): C."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sendStateText(records, c.written, QStringLiteral("unit")), QString::fromLatin1(c.text)) << c.written;
}
