#include "common/codec/CfgFields.h"

#include "common/text/NumberText.h"

#include <cmath>

CfgFields::CfgFields(QStringView text)
    : m_text(text)
{
    // A status reply has some 250 fields: the places are counted first and filled in at once.
    m_commas.resize(text.count(QLatin1Char(',')));
    qsizetype* place = m_commas.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char(','))
            *place++ = i;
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

std::optional<qint64> CfgFields::wholeNumber(int n, qint64 min, qint64 max) const
{
    if (!exists(n))
        return std::nullopt;
    return wholeNumberValue(text(n), min, max);
}

std::optional<qint64> CfgFields::takenNumber(int n) const
{
    if (!exists(n))
        return std::nullopt;
    return readerNumberValue(text(n));
}

std::optional<double> CfgFields::decimalNumber(int n) const
{
    if (!exists(n))
        return std::nullopt;
    return decimalNumberValue(text(n));
}

qint32 parameterValue(QStringView field)
{
    double v = leadingNumberValue(field);
    if (!std::isfinite(v))
        return 0;
    // The usual field, a whole number well inside a double's exact range, wraps by its low
    // 32 bits as it stands: the same value as the turn below gives.
    constexpr double kExact = 9007199254740992.0;   // 2^53
    if (std::fabs(v) < kExact && v == std::trunc(v))
        return qint32(quint32(quint64(qint64(v))));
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
