/*
 * Draws text onto printer sheets at character columns, keeping a running vertical position and
 * page number. printLine turns the page itself when the next line would not fit. newPage reports a
 * printer that fails to start a sheet through handleError. fitFontToPage shrinks a font until a
 * grid of columns and lines fits the printable area.
 */
#include "common/report/PagePainter.h"

#include "common/services/ErrorHandler.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

PagePainter::PagePainter(QPrinter& printer, QPainter& painter, const QFont& font, const QColor& colour)
    : m_printer(printer), m_painter(painter), m_metrics(font, &printer)
{
    m_painter.setFont(font);
    m_painter.setPen(colour);
    // Pieces go at (column - 1) × this width, so column 1 starts at x 0 and column 15 at 14
    // widths.
    m_columnWidth = m_metrics.averageCharWidth();
    m_lineHeight = m_metrics.lineSpacing();
    m_pageHeight = printer.pageRect(QPrinter::DevicePixel).height();
}

void PagePainter::newPage()
{
    if (!m_printer.newPage())
        handleError(m_procedure, ErrorInfo{482, QStringLiteral("The printer could not start a new page."), m_source});
    // The count and position move on even after a reported failure, so later lines and headers
    // keep numbering.
    ++m_page;
    m_y = 0;
}

void PagePainter::printLine(const QList<PrintPiece>& pieces)
{
    // The m_y > 0 guard keeps a line taller than a whole sheet from leaving an empty sheet before
    // it.
    if (m_y > 0 && m_y + m_lineHeight > m_pageHeight)
        newPage();
    for (const PrintPiece& piece : pieces)
        m_painter.drawText(QPointF((piece.column - 1) * m_columnWidth, m_y + m_metrics.ascent()), piece.text);
    m_y += m_lineHeight;
}

QFont fitFontToPage(QFont font, const QPrinter& printer, int columns, int lines, qreal maxPointSize)
{
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    font.setPointSizeF(maxPointSize);
    const QFontMetricsF metrics(font, &printer);
    const qreal across = metrics.averageCharWidth() * columns;
    const qreal down = metrics.lineSpacing() * lines;
    qreal scale = 1.0;
    // Example: 1200 px across on a 1000 px page gives scale 0.833, so maxPointSize 10 becomes
    // about 8.08 points; 4 points is the floor.
    if (across > 0 && across > page.width())
        scale = std::min(scale, page.width() / across);
    if (down > 0 && down > page.height())
        scale = std::min(scale, page.height() / down);
    // A little under the exact fit: font sizes do not scale their metrics quite linearly.
    if (scale < 1.0)
        font.setPointSizeF(std::max(4.0, maxPointSize * scale * 0.97));
    return font;
}
