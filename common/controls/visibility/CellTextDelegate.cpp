#include "common/controls/visibility/CellTextDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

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
    QTextLayout layout(opt.text, opt.font);
    // The glyphs shaped to measure the line are the ones drawn (else the layout drops them
    // when it ends and shapes the text again to draw it).
    layout.setCacheEnabled(true);
    if (!opt.text.isEmpty()) {
        QTextOption textOption;
        textOption.setWrapMode(opt.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                             : QTextOption::ManualWrap);
        textOption.setTextDirection(opt.direction);
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, 0));
        const bool oneLine = !layout.createLine().isValid();
        layout.endLayout();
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
        // The line stands in the room's width, aligned in it by the layout; the room's
        // alignment places it from top to bottom.
        const QSize size = layout.boundingRect().size().toSize();
        const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment & Qt::AlignVertical_Mask,
                                                 size, textRect);
        layout.draw(painter, QPointF(textRect.x(), placed.top()));
    }
    painter->restore();
    return true;
}
