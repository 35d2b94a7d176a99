/*
 * Shows a LineText read-only in a scrolling viewport and lets the user select and copy from it.
 * The selection runs between an anchor and a caret, and the mouse, the keys and the context menu
 * all move it through moveCaret or setSelection, which pull positions onto existing text. The
 * vertical scroll bar counts lines and the horizontal one counts pixels. The horizontal range is
 * estimated from the longest line times the width of '0', then widened by m_widest, which
 * paintEvent learns as it draws. setText resets the selection and scrolling, while appendText
 * keeps both.
 */
#include "common/controls/textview/LineTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {
// Pixel inset at the viewport's left and top, used alike by positionAt, pointOf and paintEvent,
// and counted on both sides in the scroll width.
constexpr int kMargin = 4;
} // namespace

LineTextView::LineTextView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Gives the bars consistent ranges before any text is set.
    updateScrollBars();
}

void LineTextView::setText(LineText text)
{
    m_text = std::move(text);
    // Anchor equal to caret means no selection, and paintEvent highlights only when they differ;
    // old positions could point past the new text.
    m_anchor = m_caret = Position{};
    // The widest drawn line belonged to the old text; paintEvent learns it again.
    m_widest = 0;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void LineTextView::setPlainText(const QString& text)
{
    LineText lines;
    lines.append(text);
    setText(std::move(lines));
}

void LineTextView::appendText(QStringView text)
{
    // Unlike setText, this leaves the selection and the scroll position where they are.
    m_text.append(text);
    updateScrollBars();
    viewport()->update();
}

void LineTextView::clear()
{
    setText(LineText());
}

int LineTextView::lineHeight() const
{
    // At least 1, so visibleLines and positionAt never divide by zero.
    return std::max(1, fontMetrics().lineSpacing());
}

int LineTextView::visibleLines() const
{
    // For example, a viewport 104 px high with 20 px spacing gives (104 - 4) / 20 = 5 lines; it is
    // never less than 1.
    return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

qsizetype LineTextView::firstVisibleLine() const
{
    // The vertical bar's value is a line index, not pixels.
    return verticalScrollBar()->value();
}

void LineTextView::updateScrollBars()
{
    const qsizetype lines = m_text.lineCount();
    const int page = visibleLines();
    // The maximum is lines minus page, so the last page stays full: 100 lines with 5 visible gives
    // 0..95, and 0 when the text fits.
    verticalScrollBar()->setRange(0, int(std::clamp<qsizetype>(lines - page, 0, INT_MAX)));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
    // The longest line's bytes are at least its characters: a fixed-pitch font's width from
    // them, widened by any line drawn wider.
    const qint64 estimate = qint64(m_text.longestLine()) * fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // For example, 200 characters of 8 px plus 8 px of margin give 1608; in a 600 px viewport the
    // range is 0..1008.
    const int width = int(std::min<qint64>(std::max<qint64>(estimate, m_widest) + 2 * kMargin, INT_MAX / 2));
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))));
}

LineTextView::Position LineTextView::clamped(Position position) const
{
    // The line is clamped first so the column is checked against the line it will really be on; a
    // column past the end lands at the end.
    position.line = std::clamp<qsizetype>(position.line, 0, m_text.lineCount() - 1);
    position.column = std::clamp<qsizetype>(position.column, 0, m_text.line(position.line).size());
    return position;
}

void LineTextView::moveToEnd()
{
    const qsizetype last = m_text.lineCount() - 1;
    m_caret = m_anchor = Position{last, m_text.line(last).size()};
    updateScrollBars();
    // This runs after updateScrollBars, so the maximum already reflects the new text.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

QString LineTextView::selectedText() const
{
    // The anchor may come after the caret; both are passed in selection order, not text order.
    return m_text.section(m_anchor.line, m_anchor.column, m_caret.line, m_caret.column);
}

void LineTextView::setSelection(Position anchor, Position caret)
{
    m_anchor = clamped(anchor);
    m_caret = clamped(caret);
    viewport()->update();
}

void LineTextView::selectAll()
{
    const qsizetype last = m_text.lineCount() - 1;
    setSelection(Position{}, Position{last, m_text.line(last).size()});
}

void LineTextView::copy() const
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

LineTextView::Position LineTextView::positionAt(const QPoint& point) const
{
    // Clicks above or below the text land on the first or last line.
    const qsizetype line = std::clamp<qsizetype>(firstVisibleLine() + (point.y() - kMargin) / lineHeight(), 0,
                                                 m_text.lineCount() - 1);
    const QString text = m_text.line(line);
    const int x = point.x() + horizontalScrollBar()->value() - kMargin;
    const QFontMetrics fm = fontMetrics();
    qsizetype column = 0;
    int left = 0;
    // Walks prefix widths until x falls left of the next character's midpoint. With 8 px
    // characters and x = 5, the first midpoint is 4, so column becomes 1; the next midpoint is 12,
    // so it stops at column 1.
    while (column < text.size()) {
        const int right = fm.horizontalAdvance(text.left(column + 1));
        if (x < (left + right) / 2)
            break;
        left = right;
        ++column;
    }
    return Position{line, column};
}

QPoint LineTextView::pointOf(Position position) const
{
    const QString text = m_text.line(position.line);
    const int x = fontMetrics().horizontalAdvance(text.left(position.column));
    // Mirrors positionAt in viewport pixels; lines above the first visible one give a negative y.
    return QPoint(kMargin + x - horizontalScrollBar()->value(),
                  kMargin + int(position.line - firstVisibleLine()) * lineHeight());
}

void LineTextView::ensureVisible(Position position)
{
    QScrollBar* v = verticalScrollBar();
    // Only the vertical bar follows the caret: the line goes to the top if above the view, or to
    // the bottom if below it.
    if (position.line < v->value())
        v->setValue(int(position.line));
    else if (position.line >= v->value() + visibleLines())
        v->setValue(int(position.line - visibleLines() + 1));
}

void LineTextView::moveCaret(Position position, bool extend)
{
    m_caret = clamped(position);
    // Without extend the anchor follows the caret and the selection collapses.
    if (!extend)
        m_anchor = m_caret;
    ensureVisible(m_caret);
    viewport()->update();
}

void LineTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QFontMetrics fm = fontMetrics();
    const int height = lineHeight();
    const int dx = horizontalScrollBar()->value();
    const qsizetype first = firstVisibleLine();
    // One line beyond the full page is drawn, so a partly visible last line still shows.
    const qsizetype last = std::min<qsizetype>(m_text.lineCount() - 1, first + visibleLines());
    Position from = m_anchor;
    Position to = m_caret;
    // Puts from before to so the loop can treat the selection top to bottom.
    if (to.line < from.line || (to.line == from.line && to.column < from.column))
        std::swap(from, to);
    const QPalette& pal = palette();
    int widest = m_widest;
    for (qsizetype i = first; i <= last; ++i) {
        const QString text = m_text.line(i);
        const int top = kMargin + int(i - first) * height;
        const int width = fm.horizontalAdvance(text);
        widest = std::max(widest, width);
        if (from != to && i >= from.line && i <= to.line) {
            const qsizetype a = i == from.line ? from.column : 0;
            const qsizetype b = i == to.line ? to.column : text.size();
            const int xa = fm.horizontalAdvance(text.left(a));
            // A selection running on past the line end shows one character's room for it.
            const int xb = i == to.line ? fm.horizontalAdvance(text.left(b)) : width + fm.horizontalAdvance(QLatin1Char(' '));
            painter.fillRect(QRect(kMargin + xa - dx, top, xb - xa, height), pal.brush(QPalette::Highlight));
            painter.setPen(pal.color(QPalette::Text));
            painter.drawText(kMargin - dx, top + fm.ascent(), text.left(a));
            painter.setPen(pal.color(QPalette::HighlightedText));
            painter.drawText(kMargin + xa - dx, top + fm.ascent(), text.mid(a, b - a));
            painter.setPen(pal.color(QPalette::Text));
            // The line is drawn in three pieces so the selected middle takes the HighlightedText
            // colour.
            painter.drawText(kMargin + fm.horizontalAdvance(text.left(b)) - dx, top + fm.ascent(), text.mid(b));
        } else {
            painter.setPen(pal.color(QPalette::Text));
            painter.drawText(kMargin - dx, top + fm.ascent(), text);
        }
    }
    // m_widest only grows; when a drawn line beats the estimate, the horizontal range widens to
    // reach it.
    if (widest > m_widest) {
        m_widest = widest;
        updateScrollBars();
    }
}

void LineTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Both page steps depend on the viewport size.
    updateScrollBars();
}

void LineTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Widths measured in the old font no longer hold.
        m_widest = 0;
        updateScrollBars();
        viewport()->update();
    }
}

void LineTextView::scrollContentsBy(int, int)
{
    // paintEvent reads both scroll values directly, so a full repaint replaces any pixel shifting.
    viewport()->update();
}

void LineTextView::mousePressEvent(QMouseEvent* event)
{
    // Other buttons go to the base class and leave the selection alone.
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Shift-click extends from the existing anchor.
    moveCaret(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void LineTextView::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with the left button held extends the selection.
    if (event->buttons() & Qt::LeftButton)
        moveCaret(positionAt(event->position().toPoint()), true);
}

void LineTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    Position to = m_caret;
    switch (event->key()) {
    // Up, Down and the page keys keep the column; moveCaret's clamp pulls the line and column into
    // range.
    case Qt::Key_Up: to.line -= 1; break;
    case Qt::Key_Down: to.line += 1; break;
    case Qt::Key_PageUp: to.line -= visibleLines(); break;
    case Qt::Key_PageDown: to.line += visibleLines(); break;
    case Qt::Key_Left:
        // At column 0, Left wraps to the end of the previous line.
        if (to.column > 0)
            --to.column;
        else if (to.line > 0)
            to = Position{to.line - 1, m_text.line(to.line - 1).size()};
        break;
    case Qt::Key_Right:
        if (to.column < m_text.line(to.line).size())
            ++to.column;
        else if (to.line + 1 < m_text.lineCount())
            to = Position{to.line + 1, 0};
        break;
    case Qt::Key_Home: to = control ? Position{} : Position{to.line, 0}; break;
    case Qt::Key_End:
        to = control ? Position{m_text.lineCount() - 1, m_text.line(m_text.lineCount() - 1).size()}
                     : Position{to.line, m_text.line(to.line).size()};
        break;
    // Unhandled keys go to the base class without moving the caret.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    moveCaret(to, extend);
}

void LineTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // Copy is enabled only with a selection; the menu runs at the event's position.
    QAction* copyAction = menu.addAction(tr("&Copy"), this, &LineTextView::copy);
    copyAction->setEnabled(hasSelection());
    menu.addAction(tr("Select All"), this, &LineTextView::selectAll);
    menu.exec(event->globalPos());
}
