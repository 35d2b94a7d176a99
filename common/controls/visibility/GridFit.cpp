#include "common/controls/visibility/GridFit.h"

#include "common/controls/visibility/NumberCharacters.h"

#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QFontMetricsF>
#include <QHash>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QtMath>

#include <algorithm>
#include <vector>

namespace {

// Whether the cell shows its own text: a span drawn from a cell above or to its left covers it.
bool spanStart(const QTableWidget* grid, int row, int column)
{
    const QRect rect = grid->visualRect(grid->model()->index(row, column));
    if (column > 0 && grid->columnSpan(row, column) > 1 && grid->visualRect(grid->model()->index(row, column - 1)) == rect)
        return false;
    return !(row > 0 && grid->rowSpan(row, column) > 1 && grid->visualRect(grid->model()->index(row - 1, column)) == rect);
}

// Qt's item views keep this much room on each side of a cell's text, and one pixel for the
// grid line.
int textMargins(const QTableWidget* grid)
{
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + (grid->showGrid() ? 1 : 0);
}

// What one line of a font needs, as QFontMetricsF gives it on the grid. A grid at rest shows
// the same few texts again and again, and shaping a text costs far more than looking it up:
// the widths measured are kept, for the few fonts and resolutions asked for last.
class LineMeasure
{
public:
    LineMeasure(const QFont& font, const QPaintDevice* device)
    {
        const int dpi = device->logicalDpiX();
        const auto same = [&](const Kept& k) { return k.dpi == dpi && k.font == font; };
        auto it = std::find_if(kept().begin(), kept().end(), same);
        if (it == kept().end()) {
            if (kept().size() >= kFonts)
                kept().erase(kept().begin());
            const QFontMetricsF fm(font, device);
            kept().push_back({font, dpi, fm, qCeil(std::max(fm.height(), fm.lineSpacing())), {}, NumberCharacters(font, device)});
            it = std::prev(kept().end());
        }
        m_kept = &*it;
    }

    int height() const { return m_kept->lineHeight; }

    int width(const QString& text) const
    {
        // A number's text is as wide as its characters where the font shapes none of them
        // differently beside another.
        const qreal numberWidth = m_kept->numbers.width(text);
        if (numberWidth >= 0)
            return qCeil(numberWidth);
        const auto found = m_kept->widths.constFind(text);
        if (found != m_kept->widths.cend())
            return *found;
        if (m_kept->widths.size() >= kTexts)
            m_kept->widths.clear();
        const int width = qCeil(m_kept->metrics.horizontalAdvance(text));
        m_kept->widths.insert(text, width);
        return width;
    }

private:
    static constexpr size_t kFonts = 8;
    static constexpr qsizetype kTexts = 4096;
    struct Kept
    {
        QFont font;
        int dpi;
        QFontMetricsF metrics;
        int lineHeight;
        QHash<QString, int> widths;
        NumberCharacters numbers;
    };
    // Widgets live on the GUI thread only.
    static std::vector<Kept>& kept()
    {
        static std::vector<Kept> fonts;
        return fonts;
    }

    Kept* m_kept = nullptr;
};

int spanWidth(const QTableWidget* grid, int row, int column)
{
    int width = 0;
    for (int c = column; c < column + std::max(1, grid->columnSpan(row, column)); ++c)
        width += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
    return width;
}

} // namespace

int columnTextWidth(const QTableWidget* grid, int column)
{
    int needed = 0;
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->isRowHidden(r) || grid->rowHeight(r) == 0)
            continue;
        // The cell whose span ends in this column (this column's own cell, most often).
        for (int c = 0; c <= column; ++c) {
            if (c + std::max(1, grid->columnSpan(r, c)) - 1 != column || !spanStart(grid, r, c))
                continue;
            const QTableWidgetItem* item = grid->item(r, c);
            if (!item || item->text().trimmed().isEmpty())
                break;
            const QFontMetricsF fm(item->font().resolve(grid->font()));
            int text = 0;
            // Lines the text breaks itself stay whole; a one-line text may wrap at its blanks.
            const QStringList lines = item->text().split(QLatin1Char('\n'));
            for (const QString& line : lines) {
                if (grid->wordWrap() && lines.size() == 1) {
                    // Blanks the line starts with stay before its first word: wrapping at
                    // them would leave the first line blank and push the text off the cell.
                    qsizetype start = 0;
                    while (start < line.size() && line.at(start) == QLatin1Char(' '))
                        ++start;
                    const QStringList words = line.mid(start).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    for (qsizetype w = 0; w < words.size(); ++w)
                        text = std::max(text, qCeil(fm.horizontalAdvance(w == 0 ? line.left(start) + words.at(w) : words.at(w))));
                } else {
                    text = std::max(text, qCeil(fm.horizontalAdvance(line)));
                }
            }
            const int others = spanWidth(grid, r, c) - grid->columnWidth(column);
            needed = std::max(needed, text + textMargins(grid) - others);
            break;
        }
    }
    return needed;
}

int rowTextHeight(const QTableWidget* grid, int row)
{
    int needed = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem* item = grid->item(row, c);
        if (grid->isColumnHidden(c) || !item || item->text().trimmed().isEmpty() || !spanStart(grid, row, c)
            || grid->rowSpan(row, c) > 1)
            continue;
        QStyleOptionViewItem option;
        option.initFrom(grid->viewport());
        option.font = grid->font();
        option.fontMetrics = grid->fontMetrics();
        option.rect = QRect(0, 0, spanWidth(grid, row, c) - (grid->showGrid() ? 1 : 0), std::max(1, grid->rowHeight(row)));
        if (grid->wordWrap())
            option.features |= QStyleOptionViewItem::WrapText;
        const QModelIndex index = grid->model()->index(row, c);
        int height = grid->itemDelegateForIndex(index)->sizeHint(option, index).height();
        // The cell is drawn in its row less the grid line. A text of one line shows whole in
        // it all the same, but the style shows a further line only when the cell holds it
        // whole, and shortens the line before it when it does not.
        if (grid->showGrid() && height > LineMeasure(item->font().resolve(grid->font()), grid).height())
            ++height;
        needed = std::max(needed, height);
    }
    return needed;
}

bool textFitsCell(const QTableWidget* grid, int row, int column)
{
    if (grid->isRowHidden(row) || grid->rowHeight(row) == 0 || grid->isColumnHidden(column))
        return true;   // nothing of it shows
    if (grid->columnSpan(row, column) > 1 || grid->rowSpan(row, column) > 1 || !spanStart(grid, row, column))
        return false;
    const QTableWidgetItem* item = grid->item(row, column);
    if (!item)
        return true;
    const QString text = item->text();
    if (text.trimmed().isEmpty())
        return true;
    if (text.contains(QLatin1Char('\n')))
        return false;
    // Whole on one line, blanks and all, it never wraps.
    const LineMeasure line(item->font().resolve(grid->font()), grid);
    if (line.width(text) + textMargins(grid) > grid->columnWidth(column))
        return false;
    // One line of the cell's font, its leading counted (a view item keeps no room above or
    // below its text).
    return line.height() <= grid->rowHeight(row);
}

void fitCellsToText(QTableWidget* grid)
{
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (!grid->isColumnHidden(c))
            grid->setColumnWidth(c, std::max(grid->columnWidth(c), columnTextWidth(grid, c)));
    }
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (!grid->isRowHidden(r) && grid->rowHeight(r) > 0)
            grid->setRowHeight(r, std::max(grid->rowHeight(r), rowTextHeight(grid, r)));
    }
}

GridTextBatch::GridTextBatch(QTableWidget* grid) : m_grid(grid)
{
    // With accessibility on, the view tells its clients of each change the model signals.
    m_quiet = !QAccessible::isActive();
    if (m_quiet)
        m_wasBlocked = grid->model()->blockSignals(true);
}

GridTextBatch::~GridTextBatch()
{
    if (!m_quiet)
        return;
    m_grid->model()->blockSignals(m_wasBlocked);
    // A hidden grid is painted whole when it shows.
    if (!m_grid->viewport()->isVisible())
        return;
    // The cells' places now, after whatever the caller did to the grid's sizes meanwhile.
    QRegion dirty;
    for (const QPoint& cell : std::as_const(m_changed)) {
        const QRect rect = m_grid->visualRect(m_grid->model()->index(cell.y(), cell.x()));
        if (rect.isValid())
            dirty += rect;
    }
    if (!dirty.isEmpty())
        m_grid->viewport()->update(dirty);
}

bool GridTextBatch::setText(QTableWidgetItem* item, int row, int column, const QString& text)
{
    if (item->text() == text)
        return false;
    item->setText(text);
    if (m_quiet)
        m_changed << QPoint(column, row);
    return true;
}

void GridTextBatch::setBackground(QTableWidgetItem* item, int row, int column, const QBrush& brush)
{
    if (item->background() == brush)
        return;
    item->setBackground(brush);
    if (m_quiet)
        m_changed << QPoint(column, row);
}

void GridTextBatch::setItem(int row, int column, QTableWidgetItem* item)
{
    m_grid->setItem(row, column, item);
    if (m_quiet)
        m_changed << QPoint(column, row);
}
