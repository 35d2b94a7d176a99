#pragma once
// The field texts a record of the older generation is fed, from a file or from a unit, and
// whether a program takes each: a field is the number it begins with (blanks allowed before
// it), rounded half to even, a Long or the same 32 bits written unsigned, read as the Long.
#include "common/testsupport/FieldTexts.h"
#include "common/text/NumberText.h"
#include "gen1/common/RecordLayouts.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace gen1test {

// The table every reader of record fields runs, over the range of a Long.
using FieldText = FieldTextCase;
inline const std::vector<FieldTextCase> kFieldTexts = readerFieldTexts(wholeRange::kLongMin, wholeRange::kLongMax);

// A record line with field n (1-based after the letter) replaced by text. A text holding ","
// takes the next field's place too, so the line keeps its field count.
inline QString withFieldText(const QString& line, int n, const QString& text)
{
    QStringList fields = line.split(QLatin1Char(','));
    if (n < 1 || n >= fields.size() - 1)
        return line;
    fields[n] = text;
    if (text.contains(QLatin1Char(',')) && n + 1 < fields.size() - 1)
        fields.removeAt(n + 1);
    return fields.join(QLatin1Char(','));
}

// Whether withFieldText keeps the line's field count: a text holding "," cannot go in the last field.
inline bool keepsFieldCount(const QString& line, int n, const QString& text)
{
    return !text.contains(QLatin1Char(',')) || n < line.count(QLatin1Char(',')) - 1;
}

// The record line of a letter in a data string (without its CR LF); "" when absent.
inline QString recordLineOf(const QString& data, QChar letter)
{
    const QString key = QString(letter) + QLatin1Char(',');
    const qsizetype at = data.startsWith(key) ? -2 : data.indexOf(QStringLiteral("\r\n") + key);
    if (at == -1)
        return QString();
    const qsizetype start = at + 2;
    const qsizetype end = data.indexOf(QStringLiteral("\r\n"), start);
    return data.mid(start, (end < 0 ? data.size() : end) - start);
}

// The data string with a letter's record line replaced.
inline QString withRecordLine(QString data, QChar letter, const QString& line)
{
    const QString old = recordLineOf(data, letter);
    const QString key = QString(letter) + QLatin1Char(',');
    const qsizetype at = data.startsWith(key) ? 0 : data.indexOf(QStringLiteral("\r\n") + key) + 2;
    return data.replace(at, old.size(), line);
}

// How a refusal names field n of a record line given text in withFieldText: the end of
// "The C record "C,..." has field 5 "abc", which is not a whole number from ... to ...".
inline QString fieldRefusalEnd(int n, const QString& text)
{
    return QStringLiteral("\" has field %1 \"%2\", which is not a number this program reads (one from -2147483648 to "
                          "4294967295 at its start, and no capital letter).")
        .arg(n)
        .arg(text.section(QLatin1Char(','), 0, 0));
}

// Each text of the table in each field of each record of data (the layouts' present counts):
// refusal of the data with that record line is "" for a text a program takes, else it names
// the record and the field.
inline void expectEveryFieldOfEveryRecord(const QString& data, const RecordLayouts& layouts,
                                          const std::function<QString(const QString& data)>& refusal)
{
    for (const RecordLayout& record : layouts.records) {
        const QString line = recordLineOf(data, record.letter);
        for (int n = 1; n <= record.fieldCounts.first(); ++n) {
            for (const FieldText& t : kFieldTexts) {
                if (!keepsFieldCount(line, n, t.text))
                    continue;
                const QString bad = withFieldText(line, n, t.text);
                const QString why = refusal(withRecordLine(data, record.letter, bad));
                SCOPED_TRACE(bad.toStdString() + " (" + t.name + ")");
                if (t.taken) {
                    EXPECT_EQ(why, QString());
                    continue;
                }
                EXPECT_TRUE(why.startsWith(QStringLiteral("The ") + record.letter + QStringLiteral(" record \""))) << why.toStdString();
                EXPECT_TRUE(why.endsWith(fieldRefusalEnd(n, t.text))) << why.toStdString();
            }
        }
    }
}

} // namespace gen1test
