#include "common/controls/visibility/NumberCharacters.h"

static_assert(NumberCharacters::kCharacters.size() == NumberCharacters::kCount);

NumberCharacters::NumberCharacters(const QFont& font, const QPaintDevice* device)
    : m_metrics(font, device)
{
    for (qsizetype i = 0; i < kCount; ++i)
        m_advances[size_t(i)] = m_metrics.horizontalAdvance(QString(kCharacters.at(i)));
}

bool NumberCharacters::plainPair(qsizetype first, qsizetype second) const
{
    qint8& known = m_pairs[size_t(first)][size_t(second)];
    if (known == 0) {
        const QString pair = QString(kCharacters.at(first)) + kCharacters.at(second);
        known = m_metrics.horizontalAdvance(pair) == m_advances[size_t(first)] + m_advances[size_t(second)] ? 1 : -1;
    }
    return known > 0;
}

qreal NumberCharacters::width(QStringView text) const
{
    qreal sum = 0;
    qsizetype previous = -1;
    for (const QChar ch : text) {
        const qsizetype at = indexOf(ch);
        if (at < 0 || (previous >= 0 && !plainPair(previous, at)))
            return -1;
        sum += m_advances[size_t(at)];
        previous = at;
    }
    return sum;
}
