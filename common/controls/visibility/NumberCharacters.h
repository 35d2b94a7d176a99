#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QLatin1StringView>
#include <QRawFont>
#include <QStringView>

#include <array>

class QPaintDevice;
class QPainter;

// The characters of a value's text (digits, point, signs, blank, colon, comma, slash, and the
// units' degree sign and letters) in one font, as it is shown on a device: their widths, and
// which of them the font shapes differently beside which (kerning), all pairs looked at in one
// shaping of a text that holds them all. A text made of them with no such pair in it is those characters
// side by side: as wide as their widths together, drawn one by one at them.
class NumberCharacters
{
public:
    static constexpr QLatin1StringView kCharacters{"0123456789.-+ :,/\xB0%ACFV"};
    static constexpr qsizetype kCount = 23;

    NumberCharacters(const QFont& font, const QPaintDevice* device);

    // The index of a character among them; -1 when it is none of them.
    static qsizetype indexOf(QChar ch) { return ch.unicode() < kIndexOf.size() ? kIndexOf[ch.unicode()] : -1; }
    qreal advance(qsizetype index) const { return m_advances[size_t(index)]; }
    // The font as it shaped them, and each character's own glyph in it: known where one
    // shaping of all pairs placed the characters' own glyphs in a row (else an invalid font).
    const QRawFont& rawFont() const { return m_rawFont; }
    quint32 glyph(qsizetype index) const { return m_glyphs[size_t(index)]; }
    // The width of a text made of them alone, no two beside each other shaped differently;
    // -1 otherwise.
    qreal width(QStringView text) const;
    // Draws such a text: its characters' own glyphs side by side, from the start of its
    // baseline, in the painter's pen.
    void draw(QPainter* painter, QStringView text, const QPointF& baselineStart) const;

private:
    // Their indices by character code (every one of them is a single byte).
    static constexpr std::array<qint8, 256> kIndexOf = [] {
        std::array<qint8, 256> indices{};
        indices.fill(-1);
        for (qsizetype i = 0; i < kCharacters.size(); ++i)
            indices[size_t(uchar(kCharacters.at(i).toLatin1()))] = qint8(i);
        return indices;
    }();

    void lookAtEveryPair(const QFont& font, const QPaintDevice* device);
    bool plainPair(qsizetype first, qsizetype second) const;

    QFontMetricsF m_metrics;
    std::array<qreal, kCount> m_advances{};
    QRawFont m_rawFont;
    std::array<quint32, kCount> m_glyphs{};
    // [first][second]: 1 as wide as its two characters, -1 not, 0 not known yet (the shaping
    // of all pairs at once could not tell; it is measured on its own when first met).
    mutable std::array<std::array<qint8, kCount>, kCount> m_pairs{};
};
