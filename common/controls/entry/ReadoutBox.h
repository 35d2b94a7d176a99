#pragma once
// A locked one-line text box for a value the program rewrites often (an elapsed time, a
// counter): it looks like a read-only line edit of the same font and size, but a new text is
// only stored and repainted. Nothing is laid out when the text changes, it takes no focus and
// offers no editing or selection.
#include "common/controls/visibility/NumberCharacters.h"

#include <QPixmap>
#include <QStaticText>
#include <QStyle>
#include <QWidget>

#include <array>
#include <optional>

class QStyleOptionFrame;

class ReadoutBox : public QWidget
{
public:
    explicit ReadoutBox(const QString& text = QString(), QWidget* parent = nullptr);

    QString text() const { return m_text.text(); }
    // An equal text changes nothing; another one is painted at the next paint.
    void setText(const QString& text);

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    // The box stands where nothing but the background shows behind it (the nearest ancestor
    // that fills its background, with no other one between that draws there): it then paints
    // that background itself, and a new text repaints the box alone, not what lies behind it.
    // A background other than a plain colour is left to the ancestors to paint.
    void setOnPlainBackground(bool plain);

    // The size a line edit with this font asks for, so a layout places it alike.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initStyleOption(QStyleOptionFrame* option) const;
    // The colour behind the box, when it paints it itself; Qt::NoBrush when it does not.
    QBrush backdrop() const;

    // Laid out at the first paint after a change of text or font, then drawn from its cache.
    QStaticText m_text;
    bool m_laidOut = false;
    // A number's text is drawn from its characters' glyphs side by side, where the font
    // shapes them alike in any order: a new value is then drawn without being laid out.
    std::optional<NumberCharacters> m_numbers;
    // The line edit's panel, drawn once for what it looks like (size, state, palette, style).
    struct PanelLook
    {
        QSize size;
        QStyle::State state;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        int lineWidth = 0;
        qreal pixelRatio = 0;
        qint64 backdrop = 0;   // the colour behind, 0 for none
        bool operator==(const PanelLook&) const = default;
    };
    QPixmap m_panel;
    PanelLook m_panelLook;
    Qt::Alignment m_alignment = Qt::AlignRight | Qt::AlignVCenter;
    bool m_onPlainBackground = false;
};
