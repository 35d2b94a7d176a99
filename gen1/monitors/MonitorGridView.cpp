#include "gen1/monitors/MonitorGridView.h"

#include "common/controls/visibility/CellTextDelegate.h"
#include "common/controls/visibility/GridFit.h"
#include "common/platform/Twips.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {
const QColor kStateDiffers(255, 128, 128);
} // namespace

MonitorGridView::MonitorGridView(QWidget* parent, const QString& name) : m_view(new QTableWidget(parent))
{
    QTableWidget* grid = m_view;
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->verticalHeader()->setMinimumSectionSize(0);
    grid->horizontalHeader()->setMinimumSectionSize(0);
    grid->setItemDelegate(new CellTextDelegate(grid));
    QFont font = grid->font();
    font.setPointSizeF(7);
    grid->setFont(font);
}

void MonitorGridView::draw(const MonitorGrid& grid)
{
    QTableWidget* view = m_view;
    // Cells already drawn from a grid of this shape are compared with it; new cells are not.
    bool drawnKnown = m_drawn.rows() == grid.rows() && m_drawn.cols() == grid.cols();
    if (view->rowCount() != grid.rows() || view->columnCount() != grid.cols()) {
        view->setRowCount(grid.rows());
        view->setColumnCount(grid.cols());
        for (int r = 0; r < grid.rows(); ++r)
            for (int c = 0; c < grid.cols(); ++c) {
                auto* item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                if (r == 0 || c == 0) {
                    QFont font = item->font();
                    font.setBold(true);
                    item->setFont(font);
                    item->setBackground(view->palette().button());
                }
                view->setItem(r, c, item);
            }
        m_measured = false;
        drawnKnown = false;
    }
    // A change of the design's sizes (a row or column shown or hidden) measures everything.
    const bool all = !m_measured || grid.rowHeights != m_rowHeights || grid.colWidths != m_colWidths;
    QList<QPoint> changed;   // (column, row) of each changed text
    // Only what changed is touched, so an unchanged cell costs no repaint.
    GridTextBatch batch(view);
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c) {
            const QString text = grid.text(r, c);
            const bool fixed = r == 0 || c == 0;
            if (drawnKnown && text == m_drawn.text(r, c) && (fixed || grid.highlighted(r, c) == m_drawn.highlighted(r, c)))
                continue;
            QTableWidgetItem* item = view->item(r, c);
            if (batch.setText(item, r, c, text))
                changed << QPoint(c, r);
            if (!fixed)
                batch.setBackground(item, r, c, grid.highlighted(r, c) ? QBrush(kStateDiffers) : QBrush());
        }
    m_drawn = grid;
    for (int r = 0; r < grid.rows(); ++r) {
        const int h = twipsToPixels(grid.rowHeights.at(r));
        if (view->isRowHidden(r) != (h == 0))
            view->setRowHidden(r, h == 0);
    }
    // A column's need depends on its own texts (and which rows show); a row's on its own
    // texts and the columns' widths. One at its design size keeps it while its changed texts
    // fit there: the others needed no more when it was last measured.
    const auto measure = [&](bool column, int index, int design, int present) {
        if (all)
            return true;
        for (const QPoint& cell : std::as_const(changed))
            if ((column ? cell.x() : cell.y()) == index && (present != design || !textFitsCell(view, cell.y(), cell.x())))
                return true;
        return false;
    };
    bool widthChanged = false;
    int width = 2;
    for (int c = 0; c < grid.cols(); ++c) {
        const int design = twipsToPixels(grid.colWidths.at(c));
        if (view->isColumnHidden(c) != (design == 0))
            view->setColumnHidden(c, design == 0);
        if (design == 0)
            continue;
        int w = view->columnWidth(c);
        if (measure(true, c, design, w)) {
            w = qMax(design, columnTextWidth(view, c));
            if (view->columnWidth(c) != w) {
                view->setColumnWidth(c, w);
                widthChanged = true;
            }
        }
        width += w;
    }
    int height = 2;
    for (int r = 0; r < grid.rows(); ++r) {
        const int design = twipsToPixels(grid.rowHeights.at(r));
        if (design == 0)
            continue;
        int h = view->rowHeight(r);
        if (widthChanged || measure(false, r, design, h)) {
            h = qMax(design, rowTextHeight(view, r));
            if (view->rowHeight(r) != h)
                view->setRowHeight(r, h);
        }
        height += h;
    }
    m_measured = true;
    m_rowHeights = grid.rowHeights;
    m_colWidths = grid.colWidths;

    const QFrame::Shape frame = grid.border ? QFrame::StyledPanel : QFrame::NoFrame;
    if (view->frameShape() != frame)
        view->setFrameShape(frame);
    view->setFixedSize(qMax(width, twipsToPixels(grid.widthTwips)), qMax(height, twipsToPixels(gridHeight(grid)) + 2));
}
