#include "common/codec/CfgFields.h"

#include "common/text/NumberText.h"

#include <cmath>

CfgFields::CfgFields(QStringView text)
    : m_text(text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char(','))
            m_commas.append(i);
}

bool CfgFields::exists(int n) const
{
    return n >= 0 && n < m_commas.size();
}

QStringView CfgFields::text(int n) const
{
    if (!exists(n))
        return {};
    const qsizetype begin = n == 0 ? 0 : m_commas[n - 1] + 1;
    return m_text.mid(begin, m_commas[n] - begin);
}

qint32 CfgFields::value(int n) const
{
    return exists(n) ? parameterValue(text(n)) : 0;
}

double CfgFields::decimal(int n) const
{
    if (!exists(n))
        return 0.0;
    const double v = leadingNumberValue(text(n));
    return std::isfinite(v) ? v : 0.0;
}

qint32 parameterValue(QStringView field)
{
    // The usual field, a whole number of a few digits after an optional sign, is read as it
    // stands: its low 32 bits are the value the wrap below gives.
    qsizetype i = 0;
    const bool negative = !field.isEmpty() && field.front() == QLatin1Char('-');
    if (negative || (!field.isEmpty() && field.front() == QLatin1Char('+')))
        i = 1;
    const qsizetype digitsFrom = i;
    quint64 digits = 0;
    while (i < field.size() && i - digitsFrom < 15 && field[i] >= QLatin1Char('0') && field[i] <= QLatin1Char('9'))
        digits = digits * 10 + (field[i++].unicode() - '0');
    if (i > digitsFrom && (i == field.size() || field[i] == QLatin1Char(',') || field[i] == QLatin1Char(' ')))
        return qint32(quint32(negative ? 0 - digits : digits));

    double v = leadingNumberValue(field);
    if (!std::isfinite(v))
        return 0;
    // Reduce to one turn of 2^32 first so that any digit string stays a defined value; the
    // 32-bit wrap then maps 2^31..2^32-1 to the negative Longs the unit means.
    v = std::fmod(v, 4294967296.0);
    const qint64 whole = roundHalfEven(v);
    return qint32(quint32(quint64(whole)));
}

QString getParameterStr(const QString& text, int n)
{
    return CfgFields(text).text(n).toString();
}

qint32 getParameter(const QString& text, int n)
{
    return CfgFields(text).value(n);
}
