#pragma once
#include <QFont>
#include <QLatin1StringView>
#include <QStringView>

#include <array>

class QPaintDevice;

// The characters of a number's text (digits, point, signs, blank, colon, comma) in one font,
// as it is shown on a device: their widths, and whether the font shapes any of them
// differently beside another (kerning). Where it shapes none, a text made of them is those
// characters side by side: as wide as their widths together, drawn one by one at them.
class NumberCharacters
{
public:
    static constexpr QLatin1StringView kCharacters{"0123456789.-+ :,"};
    static constexpr qsizetype kCount = 16;

    NumberCharacters() = default;
    NumberCharacters(const QFont& font, const QPaintDevice* device);

    // Every pair of them as wide as its two characters.
    bool plain() const { return m_plain; }
    // The index of a character among them; -1 when it is none of them.
    static qsizetype indexOf(QChar ch) { return kCharacters.indexOf(ch); }
    qreal advance(qsizetype index) const { return m_advances[size_t(index)]; }
    // The width of a text made of them alone in a plain font; -1 otherwise.
    qreal width(QStringView text) const;

private:
    std::array<qreal, kCount> m_advances{};
    bool m_plain = false;
};
