#pragma once
// One of the monitor's grids drawn in a table: texts, highlight, bold fixed cells, and the
// design's widths and heights, or more where the text needs it at the font in use.
//
// The grids are drawn again after every poll, when mostly nothing or a few values changed: a
// draw touches only what changed. A column's width is measured again only when a text of it
// changed, a row's height only when a text of it or a column's width changed, and everything
// when the design's sizes changed; the sizes come out as a first draw of the same grid gives.
#include "gen1/monitors/monFunctions.h"

#include <QList>

class QTableWidget;
class QWidget;

class MonitorGridView
{
public:
    // A table without headers, scroll bars, editing or selection, in the small font of the
    // original screens (the design's twips are laid out for it).
    MonitorGridView(QWidget* parent, const QString& name);

    QTableWidget* table() const { return m_view; }
    void draw(const MonitorGrid& grid);

private:
    QTableWidget* m_view;
    // The design's sizes the view was last measured for (none before the first draw).
    bool m_measured = false;
    QList<int> m_rowHeights;
    QList<int> m_colWidths;
    // The grid as last drawn: only the cells whose text or highlight differ from it are looked at.
    MonitorGrid m_drawn;
};
