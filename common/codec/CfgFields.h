#pragma once
// Field readers of record strings. A record string is its letter, a ",", and fields each
// ended by ","; field 0 is the text before the first ",". A field that is not followed by
// a "," does not exist.
#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include "common/text/NumberText.h"

#include <optional>

// The text of field n; "" when the field does not exist.
QString getParameterStr(const QString& text, int n);

// The number a field begins with (blanks allowed before it) as a Long: values of 2^31 and
// above are taken minus 2^32, so unsigned 32-bit words come back as negative Longs; the
// value is rounded to a whole number, halves to even. A missing field or one that does
// not begin with a number gives 0.
qint32 getParameter(const QString& text, int n);

// Reads the numeric value of one field's text the way getParameter does.
qint32 parameterValue(QStringView field);


// A record string split once, for decoders that read many fields of one string.
class CfgFields
{
public:
    explicit CfgFields(QStringView text);

    // Number of fields that exist after field 0 (fields 1..count()).
    int count() const { return int(m_commas.size()) - 1; }
    bool exists(int n) const;
    QStringView text(int n) const;   // empty when missing
    qint32 value(int n) const;       // as getParameter
    double decimal(int n) const;     // leading decimal number, 0 when missing or not finite
    // Field n as a whole number from min to max (wholeNumberValue of the number texts):
    // nullopt when the field is missing or holds anything else.
    std::optional<qint64> wholeNumber(int n, qint64 min, qint64 max) const;
    // Field n as the number the record reader takes (readerNumberValue); nullopt when the
    // field is missing or begins with no such number.
    std::optional<qint64> takenNumber(int n) const;
    // Field n as a decimal number (decimalNumberValue): nullopt when missing or anything else.
    std::optional<double> decimalNumber(int n) const;

    // Position of the first "," (-1 when there is none).
    qsizetype firstComma() const { return m_commas.isEmpty() ? -1 : m_commas.first(); }

private:
    QStringView m_text;
    QList<qsizetype> m_commas;
};
