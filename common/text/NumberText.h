#pragma once
// Number text as the units and the suite's files write it: "." as the decimal point in
// every locale, halves rounded to the even neighbour.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Values beyond the 64-bit range (infinities included) give its nearest end; NaN gives 0.
qint64 roundHalfEven(double value);

// Rounds to a number of decimals, halves to the even neighbour. A half is one to the last
// places of the double (2.675, held as 2.67499999999999982, rounds to 2.68); a value with
// digits past the half rounds by them (0.3450000000024 to two decimals gives 0.35).
double roundHalfEven(double value, int decimals);

// Signed number text: a blank before a value that is not negative, "-" before one that is.
// 3 -> " 3", -3 -> "-3", 0 -> " 0".
QString signedText(qint64 value);

// The print form of a number, as number lists in the suite's files write it: a blank before
// a value that is not negative and "-" before one that is, then the shortest decimal text of
// the value to 7 significant digits, "." as the point, no zero before the point below 1 and
// never an exponent. 13 -> " 13", -90 -> "-90", 0.5 -> " .5", -0.25 -> "-.25",
// 1234.5678 -> " 1234.568". A value that is not finite, or below 1e-30, gives " 0".
QString printNumberText(double value);

// Whether a text begins with a number as leadingNumberValue reads it (blanks skipped, an
// optional sign, at least one digit).
bool beginsWithNumber(const QString& text);
bool beginsWithNumber(QStringView text);

// Value of the number a text begins with: blanks skipped, optional sign, digits with at
// most one decimal point; 0 when the text does not begin with a number.
// "60,10800" -> 60, "  -1.5x" -> -1.5, "abc" -> 0.
double leadingNumberValue(const QString& text);
double leadingNumberValue(QStringView text);

// The ranges a record field's whole number may take: a Long (32-bit signed), a bit word (a
// Long or the same 32 bits written unsigned), an Integer (16-bit signed), and the whole
// numbers a Single (32-bit floating point) holds exactly.
namespace wholeRange {
constexpr qint64 kLongMin = -2147483648LL;
constexpr qint64 kLongMax = 2147483647LL;
constexpr qint64 kWordMax = 4294967295LL;
constexpr qint64 kIntegerMin = -32768;
constexpr qint64 kIntegerMax = 32767;
constexpr qint64 kSingleExact = 16777216;   // 2^24
} // namespace wholeRange

// A record field read as a whole number: an optional sign and decimal digits, nothing else
// (no blank, no point, not empty), with a value from min to max. nullopt for any other text:
// "abc", "", "-", "12x", " 5", "1.0", a quoted "\"1" and a number beyond the range.
// "+7" -> 7, "-0012" -> -12.
std::optional<qint64> wholeNumberValue(QStringView text, qint64 min, qint64 max);

// The number the record readers take from a field: the decimal number the field begins with
// (blanks allowed before it), rounded to a whole number by its digits (as many as it has),
// halves to even, when that is a Long or the same 32 bits written unsigned (-2147483648 to
// 4294967295). "700" -> 700, " 700", "700 ", "700.0", "700.5" -> 700, "701.5" -> 702,
// "700.5000001" -> 701, "1x0" -> 1, "2147483648" -> 2147483648. nullopt for a field that begins
// with no number ("x10", "", "-", "  ") or one beyond those ("4294967296", "-2147483649", a
// digit string of any length beyond them).
std::optional<qint64> readerNumberValue(QStringView field);

// Whether a field's text is the plain form of the whole number it was read as: no blank,
// sign "+", leading zero, point or text after it ("700" for 700; not " 700", "700.0", "+700").
bool isPlainNumberText(QStringView field, qint64 value);
// The same as a Long: 2^31 and above as the negative Long of the same 32 bits.
std::optional<qint32> readerLongValue(QStringView field);

// A record field read as a decimal number: an optional sign, then digits with at most one
// "." and at least one digit, nothing else. nullopt for any other text. "-1.5" -> -1.5,
// ".5" -> 0.5, "2." -> 2.
std::optional<double> decimalNumberValue(QStringView text);

// Fixed-point text with "." and the given number of decimals, rounded half to even.
// fixedText(2.345, 2) -> "2.34"; a value that rounds to zero has no sign ("0.0").
QString fixedText(double value, int decimals);
// The same text appended to Latin-1 bytes, without a QString between: for files of millions
// of numbers.
void appendFixedText(QByteArray& out, double value, int decimals);

// decimalNumberValue of the text with blanks around it trimmed ("12.5", "-3", " 7 "); 0 and
// ok false for anything else.
double parseDecimal(const QString& text, bool* ok = nullptr);

// The older programs' display formats "0", "0.0", "0.00" (as many decimals as the format has
// "0"s after its "."): the value's decimal text to 15 significant digits, rounded half away
// from zero, "." in every locale. 1.25 in "0.0" -> "1.3", 12.345 in "0.00" -> "12.35",
// -0.04 in "0.0" -> "0.0". A value that is not finite gives "0" in the format.
QString patternText(double value, const QString& format);
