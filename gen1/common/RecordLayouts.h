#pragma once
// The records an older configurator reads and the field counts their layouts give them. A
// record from a unit or a file is checked against them where it enters: its letter must be
// one the program reads, its field count one a layout allows (or more than the longest, the
// fields after it kept as they came) and every field a number the reader takes. Past that
// point no field access reaches beyond a line's end, no record merges into another and every
// field reads as the number it begins with. No widgets.
#include "common/text/QuotedText.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

struct RecordLayout
{
    QChar letter;
    QList<int> fieldCounts;   // the present layout's count, then older ones a file may hold
};

// The values a record field may hold: the range the window that edits it accepts, in the units
// the record stores (tenths of a degree where the window shows degrees). A bound field of the
// same record narrows the range further (a full scale no lower than its zero scale), as may a
// field of another record (an alarm on the load current up to the rated current), while that
// field is inside the range itself (else it is named alone). A range may
// hold only while a field of the same record, masked, holds one of some values (an alarm's
// set point is in degrees or in amperes by its source). Values outside the range that the
// layout gives a meaning of their own are listed apart.
struct FieldRange
{
    QChar letter;
    int field = 0;                // 1-based
    QString name;                 // "daily start hour"
    qint64 low = 0, high = 0;
    int lowField = 0;             // not 0: the low bound is at least this field's value
    int highField = 0;            // not 0: the high bound is at most this field's value
    QChar boundLetter{};          // the record of lowField and highField; null: the same record
    int monthField = 0;           // not 0: a day, at most the days of the month this field holds
                                  // (29 in February, as the date pickers allow); same record
    int whenField = 0;            // 0: always
    qint64 whenMask = -1;
    QList<qint64> whenValues{};
    bool whenNot = false;         // the range holds while the masked value is none of them
    QList<qint64> sentinels{};
    // A high bound chosen by the value of another field (a set point by its scale range): while
    // field scaleField of scaleLetter's record (null: the same record) holds the first of a
    // pair, the high bound is the second.
    QChar scaleLetter{};
    int scaleField = 0;
    QList<std::pair<qint64, qint64>> scaleHighs{};
    // Not 0: the range is that of bitCount bits of the field from bitShift up (a part of a
    // packed word), read as a number of its own.
    int bitShift = 0;
    int bitCount = 0;
    // Values between low and high that no option stands for (a title a model does not offer).
    QList<qint64> excluded{};
    // Not empty: the only values allowed, each one an option stands for (the full scales of an
    // input kind); low and high are then not read.
    QList<qint64> only{};
    // false: a value outside the range that no window can change. It is named where it enters
    // and goes back as it came; it does not hold the Send.
    bool holdsSend = true;
    // A condition and a high bound over any fields of the data string, for a program whose
    // bound no field holds as such (a set point up to what another record's ratings allow).
    // Given a field's value by record and number (none when absent): whether the range holds
    // (empty: always), and the high bound with the words that say where it comes from.
    using FieldValue = std::function<std::optional<qint64>(QChar letter, int field)>;
    std::function<bool(const FieldValue&)> holds{};
    std::function<std::optional<std::pair<qint64, QString>>(const FieldValue&)> highOf{};

    // This range, holding only while field `whenField`, masked, is one of (or none of) `values`.
    FieldRange whenOneOf(int whenField, const QList<qint64>& values, qint64 mask) const
    {
        FieldRange range = *this;
        range.whenField = whenField;
        range.whenMask = mask;
        range.whenValues = values;
        range.whenNot = false;
        return range;
    }
    FieldRange whenNoneOf(int whenField, const QList<qint64>& values, qint64 mask) const
    {
        FieldRange range = whenOneOf(whenField, values, mask);
        range.whenNot = true;
        return range;
    }
    // This range with its high bound chosen by a field of a record (null letter: this one).
    FieldRange highByField(QChar letter, int field, const QList<std::pair<qint64, qint64>>& highs) const
    {
        FieldRange range = *this;
        range.scaleLetter = letter;
        range.scaleField = field;
        range.scaleHighs = highs;
        return range;
    }
    // This range with values no option stands for.
    FieldRange without(const QList<qint64>& values) const
    {
        FieldRange range = *this;
        range.excluded = values;
        return range;
    }
    // This range allowing only the given values (see only).
    FieldRange onlyOf(const QList<qint64>& values) const
    {
        FieldRange range = *this;
        range.only = values;
        return range;
    }
    // This range as one no window can change (see holdsSend).
    FieldRange keptAsItCame() const
    {
        FieldRange range = *this;
        range.holdsSend = false;
        return range;
    }
    // This range as that of count bits of the field from shift up.
    FieldRange ofBits(int shift, int count) const
    {
        FieldRange range = *this;
        range.bitShift = shift;
        range.bitCount = count;
        return range;
    }
};

struct RecordLayouts
{
    QList<RecordLayout> records;   // in the order a retrieve asks for them
    QList<FieldRange> ranges;      // each field's range; a field without one takes any whole number

    QString letters() const;
    const RecordLayout* find(QChar letter) const;
    // The same records with one more count allowed for a letter (an older layout).
    RecordLayouts allowing(QChar letter, int fieldCount) const;
};

// The layouts of a data string's records: each of the letters (when empty, the data string's
// own, in its order) with the field count its line has there.
RecordLayouts recordLayoutsOf(const QString& dataString, const QString& letters = QString());

// The field count of a record line ("G,2,-40," has 2); -1 when the line is no record: a
// letter "A" to "Z", ",", then fields each ended by ",", without ":" or control characters.
int recordFieldCount(const QString& line);

// Whether a record field is a number the reader takes (readerNumberValue): the number it begins
// with, blanks allowed before it, rounded half to even, a Long or the same 32 bits written
// unsigned (-2147483648 to 4294967295), with no capital letter after it, which a search for a
// record's key could take for one ("0x1F," for "F,"). Its value is that Long (2^31 and above
// negative).
bool isWholeNumberField(QStringView field);

// The bytes that end a data string in a file (its separator, by line and firmware).
bool isDataStringSeparator(QChar c);

// Whether a field after a record's layout may be kept as it came: any text a search of the data
// string cannot misread, so no capital letter (a record's key: the "F," in "xF,") and no byte
// that ends a data string in a file.
bool isKeptFieldText(QStringView field);

// Why a record line may not enter: no record, a letter the layouts do not read, a field count
// they do not allow (fewer than the longest layout's and none of its counts; more than the
// longest is read, the fields after it kept as they came, empty or no number too), a field
// holding a byte that ends a data string in a file (isDataStringSeparator: a saved file would
// lose the records after it), a field of the layout that is no number the reader takes
// (isWholeNumberField, named with its number and text), or a field after it that is no text
// kept (isKeptFieldText); "" when it may.
QString recordRefusal(const QString& line, const RecordLayouts& layouts);

// Why the answer to a single query (the identity "V", the upload password "P") may not be read:
// no record of that letter, fewer fields than the program reads, or a field that is no whole
// number a Long holds; "" when it may.
QString singleAnswerRefusal(const QString& answer, QChar letter, int leastFields);

// Whether a line is a key line of the key format: an optional "*" (changed), a key of three
// digits or upper-case letters, then upper-case hexadecimal digits (index and value).
bool isKeyLine(QStringView line);

// Why the CR LF lines may not enter: the first that may not, or a letter met twice; "" when
// they may.
QString recordLinesRefusal(const QStringList& lines, const RecordLayouts& layouts);

// The same for a whole data string, whose last line must end with CR LF too and which must
// hold every record of the layouts.
QString dataStringRefusal(const QString& data, const RecordLayouts& layouts);

// A value of a data string outside its field's range: where it is and the line that names it.
struct OutOfRangeValue
{
    QChar letter;
    int field = 0;
    int range = 0;  // the index of the range it falls outside
    QString text;   // as outOfRangeValues words it
};
// Each value of a data string outside its field's range, in the order of the ranges (a field
// may be named more than once, by each range it falls outside).
QList<OutOfRangeValue> outOfRangeFields(const QString& dataString, const RecordLayouts& layouts);

// Which values outside their ranges: all, those that hold the Send (a window can mend them),
// or those that go back as they came (no window changes them).
enum class OutOfRangeKind { All, HoldingSend, KeptAsTheyCame };

// Each value of a data string outside its field's range, one line each (a field once, however
// many of its ranges it falls outside): record, field, its
// name, the value and the range allowed ("The J record, field 12 (daily start hour), holds 24,
// where 0 to 23 is allowed."). Empty when every value fits. A record or field that is not
// there, or no whole number, is not judged here (the gate refuses it).
QStringList outOfRangeValues(const QString& dataString, const RecordLayouts& layouts,
                             OutOfRangeKind kind = OutOfRangeKind::All);

// The one message that names them after its first line (intro), "" when there are none.
QString outOfRangeText(const QStringList& values, const QString& intro);

// The fields of a data string's records that go back as they came though the program would
// write them otherwise, one line each: a number not in its plain form (" 700", "700.0", "1x0"
// read as 1: "The C record, field 4, holds "700.0", read as 700."), and the fields a record
// holds after the longest layout of its letter ("The C record holds 1 field after its layout of
// 7: "0"."). Empty when there are none.
QStringList asCameFields(const QString& dataString, const RecordLayouts& layouts);

// Why a record line holds a field that a search of the data string could misread (a capital
// letter: the first such, named with its number and text), with no layout to tell its fields
// apart; "" when none does, or when the line is no record. Its layout judges the numbers.
QString recordFieldsRefusal(const QString& line);

// The lines of a text that end with CR LF, without it (text after the last one is left out).
QStringList crLfLines(const QString& text);
