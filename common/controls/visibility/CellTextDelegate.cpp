#include "common/controls/visibility/CellTextDelegate.h"

#include <QApplication>
#include <QtMath>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <optional>

namespace {

// The styles that draw a cell as the common style does: its background as the style's item
// panel, then its text in the palette's text colour, placed by the text's own layout.
bool drawsCellsCommonly(const QStyle* style)
{
    return style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

} // namespace

void CellTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    if (!paintOneLine(painter, opt, style))
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

bool CellTextDelegate::paintOneLine(QPainter* painter, const QStyleOptionViewItem& opt, const QStyle* style) const
{
    const QWidget* widget = opt.widget;
    constexpr QStyleOptionViewItem::ViewItemFeatures kOtherParts =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    constexpr QStyle::State kOtherStates = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing;
    if ((opt.features & kOtherParts) || (opt.state & kOtherStates) || !opt.showDecorationSelected
        || opt.decorationPosition != QStyleOptionViewItem::Left || !drawsCellsCommonly(style))
        return false;

    // The text's room: the whole cell less the style's margin on each side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    // A value's text goes as its characters' glyphs; any other text is laid out.
    QPointF numberAt;
    const NumberCharacters* numbers = opt.text.isEmpty() ? nullptr : placeNumber(opt, textRect, &numberAt);
    std::optional<QTextLayout> layout;
    if (!opt.text.isEmpty() && !numbers) {
        layout.emplace(opt.text, opt.font);
        // The glyphs shaped to measure the line are the ones drawn (else the layout drops them
        // when it ends and shapes the text again to draw it).
        layout->setCacheEnabled(true);
        QTextOption textOption;
        textOption.setWrapMode(opt.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                             : QTextOption::ManualWrap);
        textOption.setTextDirection(opt.direction);
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        layout->setTextOption(textOption);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, 0));
        const bool oneLine = !layout->createLine().isValid();
        layout->endLayout();
        if (!oneLine || line.naturalTextWidth() > textRect.width())
            return false;   // wrapped or cut short: the style's own way
    }

    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (!opt.text.isEmpty()) {
        QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(opt.palette.color(group, QPalette::Text));
        if (numbers) {
            numbers->draw(painter, opt.text, numberAt);
        } else {
            // The line stands in the room's width, aligned in it by the layout; the room's
            // alignment places it from top to bottom.
            const QSize size = layout->boundingRect().size().toSize();
            const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto,
                                                     opt.displayAlignment & Qt::AlignVertical_Mask, size, textRect);
            layout->draw(painter, QPointF(textRect.x(), placed.top()));
        }
    }
    painter->restore();
    return true;
}

const NumberCharacters& CellTextDelegate::numbersOf(const QFont& font) const
{
    for (const auto& [known, numbers] : m_numbers)
        if (known == font)
            return *numbers;
    constexpr size_t kFonts = 8;
    if (m_numbers.size() >= kFonts)
        m_numbers.erase(m_numbers.begin());
    // Measured as the cell's layout measures: in the font at the screen's resolution.
    m_numbers.emplace_back(font, std::make_unique<NumberCharacters>(font, nullptr));
    return *m_numbers.back().second;
}

const NumberCharacters* CellTextDelegate::placeNumber(const QStyleOptionViewItem& opt, const QRect& textRect,
                                                      QPointF* baselineStart) const
{
    // A line's advance leaves blanks at its end out: such a text is left to the layout.
    // Right to left, the layout may order a value's parts otherwise: it is left to it.
    const QString& text = opt.text;
    if (text.endsWith(QLatin1Char(' ')) || opt.direction != Qt::LeftToRight)
        return nullptr;
    const NumberCharacters& numbers = numbersOf(opt.font);
    const qreal width = numbers.width(text);
    if (width < 0 || !numbers.rawFont().isValid() || width > textRect.width())
        return nullptr;

    // Placed as the layout places its one line, in its units of 1/64 pixel: along the room's
    // width by the alignment, from top to bottom by the line's height.
    const int lineUnits = textRect.width() * 64;
    const int textUnits = qRound(width * 64);
    int offsetUnits = 0;
    const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    if (align & Qt::AlignRight)
        offsetUnits = lineUnits - textUnits;
    else if (align & Qt::AlignHCenter)
        offsetUnits = (lineUnits - textUnits) / 2;
    const QFontMetricsF metrics(opt.font);
    const qreal ascent = metrics.ascent();
    const int lineHeight = qCeil(ascent + metrics.descent());
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment & Qt::AlignVertical_Mask,
                                             QSize(textRect.width(), lineHeight), textRect);
    *baselineStart = QPointF(textRect.x() + offsetUnits / 64.0, placed.top() + ascent);
    return &numbers;
}
