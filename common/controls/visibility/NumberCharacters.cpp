#include "common/controls/visibility/NumberCharacters.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <vector>

static_assert(NumberCharacters::kCharacters.size() == NumberCharacters::kCount);

namespace {

// The characters' indexes in an order that holds each ordered pair of them once: every
// character alone, then beside each later one, in turn, and the first again at the end (a
// de Bruijn sequence of pairs: kCount * kCount pairs in kCount * kCount + 1 characters).
std::vector<qsizetype> everyPairOnce()
{
    std::vector<qsizetype> order;
    order.reserve(size_t(NumberCharacters::kCount * NumberCharacters::kCount + 1));
    for (qsizetype i = 0; i < NumberCharacters::kCount; ++i) {
        order.push_back(i);
        for (qsizetype j = i + 1; j < NumberCharacters::kCount; ++j) {
            order.push_back(i);
            order.push_back(j);
        }
    }
    order.push_back(0);
    return order;
}

} // namespace

NumberCharacters::NumberCharacters(const QFont& font, const QPaintDevice* device)
    : m_metrics(font, device)
{
    for (qsizetype i = 0; i < kCount; ++i)
        m_advances[size_t(i)] = m_metrics.horizontalAdvance(QString(kCharacters.at(i)));
    lookAtEveryPair(font, device);
}

void NumberCharacters::lookAtEveryPair(const QFont& font, const QPaintDevice* device)
{
    // One text holding every pair, shaped once: a pair is plain when its second glyph stands
    // where the first one's own advance puts it. Where the shaping did more than place the
    // characters' own glyphs in a row (another glyph, a glyph fewer, another font for some),
    // the pairs are left to be measured one by one when first met.
    const std::vector<qsizetype> order = everyPairOnce();
    QString text;
    text.reserve(qsizetype(order.size()));
    for (const qsizetype i : order)
        text += kCharacters.at(i);
    QTextLayout layout(text, font, const_cast<QPaintDevice*>(device));
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return;
    const QList<quint32> glyphs = runs.first().glyphIndexes();
    const QList<QPointF> positions = runs.first().positions();
    if (glyphs.size() != text.size() || positions.size() != text.size())
        return;
    const QList<quint32> own = runs.first().rawFont().glyphIndexesForString(QString(kCharacters));
    if (own.size() != kCount)
        return;
    for (size_t k = 0; k < order.size(); ++k)
        if (glyphs.at(qsizetype(k)) != own.at(order[k]))
            return;
    m_rawFont = runs.first().rawFont();
    std::copy(own.cbegin(), own.cend(), m_glyphs.begin());
    for (size_t k = 0; k + 1 < order.size(); ++k) {
        const QPointF& at = positions.at(qsizetype(k));
        const QPointF& next = positions.at(qsizetype(k + 1));
        const bool plain = next.y() == at.y() && next.x() - at.x() == m_advances[size_t(order[k])];
        m_pairs[size_t(order[k])][size_t(order[k + 1])] = plain ? 1 : -1;
    }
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

void NumberCharacters::draw(QPainter* painter, QStringView text, const QPointF& baselineStart) const
{
    QList<quint32> glyphs(text.size());
    QList<QPointF> positions(text.size());
    qreal x = baselineStart.x();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype at = indexOf(text.at(i));
        glyphs[i] = m_glyphs[size_t(at)];
        positions[i] = QPointF(x, baselineStart.y());
        x += m_advances[size_t(at)];
    }
    QGlyphRun run;
    run.setRawFont(m_rawFont);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter->drawGlyphRun(QPointF(), run);
}
