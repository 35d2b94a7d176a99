#pragma once
// The records an older configurator reads and the field counts their layouts give them. A
// record from a unit or a file is checked against them where it enters: its letter must be
// one the program reads, its field count one a layout allows and every field a whole number
// a Long holds. Past that point no field access reaches beyond a line's end, no record merges
// into another and every field reads as the number it says. No widgets.
#include "common/text/QuotedText.h"

#include <QList>
#include <QString>
#include <QStringList>

struct RecordLayout
{
    QChar letter;
    QList<int> fieldCounts;   // the present layout's count, then older ones a file may hold
};

struct RecordLayouts
{
    QList<RecordLayout> records;   // in the order a retrieve asks for them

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

// Whether a record field is a whole number a Long holds (-2147483648 to 2147483647): an
// optional sign and decimal digits, nothing else, not empty.
bool isWholeNumberField(QStringView field);

// Why a record line may not enter: no record, a letter the layouts do not read, a field count
// they do not allow, or a field that is no whole number a Long holds (named with its number
// and text); "" when it may.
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

// The lines of a text that end with CR LF, without it (text after the last one is left out).
QStringList crLfLines(const QString& text);
