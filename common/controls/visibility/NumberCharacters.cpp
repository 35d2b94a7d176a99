#include "common/controls/visibility/NumberCharacters.h"

#include <QFontMetricsF>

static_assert(NumberCharacters::kCharacters.size() == NumberCharacters::kCount);

NumberCharacters::NumberCharacters(const QFont& font, const QPaintDevice* device)
{
    const QFontMetricsF fm(font, device);
    for (qsizetype i = 0; i < kCount; ++i)
        m_advances[size_t(i)] = fm.horizontalAdvance(QString(kCharacters.at(i)));
    for (qsizetype a = 0; a < kCount; ++a) {
        for (qsizetype b = 0; b < kCount; ++b) {
            const QString pair = QString(kCharacters.at(a)) + kCharacters.at(b);
            m_plainPairs[size_t(a)][size_t(b)] = fm.horizontalAdvance(pair) == m_advances[size_t(a)] + m_advances[size_t(b)];
        }
    }
}

qreal NumberCharacters::width(QStringView text) const
{
    qreal sum = 0;
    qsizetype previous = -1;
    for (const QChar ch : text) {
        const qsizetype at = indexOf(ch);
        if (at < 0 || (previous >= 0 && !m_plainPairs[size_t(previous)][size_t(at)]))
            return -1;
        sum += m_advances[size_t(at)];
        previous = at;
    }
    return sum;
}
