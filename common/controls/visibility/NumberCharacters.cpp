#include "common/controls/visibility/NumberCharacters.h"

#include <QFontMetricsF>

static_assert(NumberCharacters::kCharacters.size() == NumberCharacters::kCount);

NumberCharacters::NumberCharacters(const QFont& font, const QPaintDevice* device)
{
    const QFontMetricsF fm(font, device);
    for (qsizetype i = 0; i < kCount; ++i)
        m_advances[size_t(i)] = fm.horizontalAdvance(QString(kCharacters.at(i)));
    m_plain = true;
    for (qsizetype a = 0; a < kCount && m_plain; ++a) {
        for (qsizetype b = 0; b < kCount; ++b) {
            const QString pair = QString(kCharacters.at(a)) + kCharacters.at(b);
            if (fm.horizontalAdvance(pair) != m_advances[size_t(a)] + m_advances[size_t(b)]) {
                m_plain = false;
                break;
            }
        }
    }
}

qreal NumberCharacters::width(QStringView text) const
{
    if (!m_plain)
        return -1;
    qreal sum = 0;
    for (const QChar ch : text) {
        const qsizetype at = indexOf(ch);
        if (at < 0)
            return -1;
        sum += m_advances[size_t(at)];
    }
    return sum;
}
