#pragma once
// Grids laid out in twips for the design's font: at the fonts in use their cells may need
// more room. These give the room a grid's text needs, so a column or a row is never narrower
// than its text (they only ever add room to the design's sizes).
#include <QList>
#include <QPoint>

class QBrush;
class QString;
class QTableWidget;
class QTableWidgetItem;

// The width column c needs: its longest line (or, for a one-line text the grid wraps, its
// longest word) with the cell's margins; a cell spanning columns puts what it needs beyond the other
// columns of its span on its last one. Hidden rows do not count.
int columnTextWidth(const QTableWidget* grid, int column);

// The height row r needs for its cells' text at the columns' present widths.
int rowTextHeight(const QTableWidget* grid, int row);

// Whether a cell's text fits the room it has, measured for that cell alone: a text whose
// whole line is no wider than its column (so it never wraps), in a shown row at least one
// line high. False whenever that is not sure (a text that breaks lines, a cell spanning
// others), so a caller that refits on false never keeps a text its room cuts.
bool textFitsCell(const QTableWidget* grid, int row, int column);

// Every column and every shown row (a row 0 high stays hidden) at least as large as its text needs.
void fitCellsToText(QTableWidget* grid);

// Texts set into a grid's cells as one change: the grid repaints the cells whose text
// changed once, when the batch ends, instead of working out each cell's room on the screen as
// its text is set. The grid's change signals are not sent for these texts. While an
// accessibility client listens, each text goes the usual way, so the client hears of it.
class GridTextBatch
{
public:
    explicit GridTextBatch(QTableWidget* grid);
    ~GridTextBatch();
    GridTextBatch(const GridTextBatch&) = delete;
    GridTextBatch& operator=(const GridTextBatch&) = delete;

    QTableWidget* grid() const { return m_grid; }

    // Sets the text of the item at (row, column) of the grid; true when it changed.
    bool setText(QTableWidgetItem* item, int row, int column, const QString& text);
    // Sets the background of the item at (row, column).
    void setBackground(QTableWidgetItem* item, int row, int column, const QBrush& brush);
    // Puts a new item into the grid's cell.
    void setItem(int row, int column, QTableWidgetItem* item);

private:
    QTableWidget* m_grid;
    bool m_quiet = false;       // the model's signals held back
    bool m_wasBlocked = false;
    QList<QPoint> m_changed;    // (column, row)
};
