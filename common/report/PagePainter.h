#pragma once
// Text printed line by line at character columns of a fixed-pitch font: the printing of the
// configuration report and of the programs' received text stands on it.
#include "common/report/ReportPrinting.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QList>

class QPainter;
class QPrinter;

class PagePainter
{
public:
    PagePainter(QPrinter& printer, QPainter& painter, const QFont& font, const QColor& colour);

    // The printer's page number, 1 on the first sheet.
    int page() const { return m_page; }
    qreal lineHeight() const { return m_lineHeight; }

    // The next sheet; a printer that cannot start it is reported under the procedure's name.
    void newPage();
    // One printed line: its pieces side by side. A line that would run off the sheet goes
    // on the next one.
    void printLine(const QList<PrintPiece>& pieces);
    // The vertical position of the next line, in device pixels from the sheet's top.
    qreal y() const { return m_y; }

    // Where printing errors are reported ("printText" of "frmSDI" unless set).
    void setErrorOrigin(const QString& procedure, const QString& source)
    {
        m_procedure = procedure;
        m_source = source;
    }

private:
    QPrinter& m_printer;
    QPainter& m_painter;
    QFontMetricsF m_metrics;
    qreal m_columnWidth = 0;
    qreal m_lineHeight = 0;
    qreal m_pageHeight = 0;
    qreal m_y = 0;
    int m_page = 1;
    QString m_procedure = QStringLiteral("printText");
    QString m_source = QStringLiteral("frmSDI");
};

// The largest size (at most maxPointSize) at which the font fits columns characters across
// and lines lines down the printer's page.
QFont fitFontToPage(QFont font, const QPrinter& printer, int columns, int lines, qreal maxPointSize);
