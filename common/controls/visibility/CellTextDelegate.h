#pragma once
// A grid's cells drawn as the style draws them, with less work for the usual cell: a
// background and one line of text that fits. The style lays a cell's text out several times
// over to place it (once for each part of the cell it works out, once to draw it); this
// lays it out once. Every other cell (selected, focused, with an icon or a check box, a text
// that wraps, breaks or is cut short) and every style other than the one whose drawing this
// follows are left to the style.
//
// A value's text (digits and the like, see NumberCharacters) is drawn without a layout at
// all: its characters' own glyphs side by side, where the layout would place them.
#include "common/controls/visibility/NumberCharacters.h"

#include <QStyledItemDelegate>

#include <memory>
#include <vector>

class CellTextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool paintOneLine(QPainter* painter, const QStyleOptionViewItem& option, const QStyle* style) const;
    // The value characters a one-line text is drawn with, and where its baseline starts;
    // null when the text is not a value's or does not fit.
    const NumberCharacters* placeNumber(const QStyleOptionViewItem& option, const QRect& textRect,
                                        QPointF* baselineStart) const;
    const NumberCharacters& numbersOf(const QFont& font) const;

    // The value characters of each font the grid's cells use (a grid has one or two).
    mutable std::vector<std::pair<QFont, std::unique_ptr<NumberCharacters>>> m_numbers;
};
