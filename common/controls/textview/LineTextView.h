#pragma once
// A read-only view of a long text, such as the millions of record lines of a log: it keeps
// the text as lines (LineText) and lays out and draws only the lines in view, so a text of any
// length shows at once and costs little more memory than its bytes. The user scrolls it,
// selects with the mouse (Shift+click extends), selects all with Ctrl+A and copies with Ctrl+C
// or the context menu.
#include "common/text/LineText.h"

#include <QAbstractScrollArea>

class LineTextView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    struct Position
    {
        qsizetype line = 0;
        qsizetype column = 0;
        friend bool operator==(const Position&, const Position&) = default;
    };

    explicit LineTextView(QWidget* parent = nullptr);

    const LineText& text() const { return m_text; }
    // Replaces the text; nothing is selected, the view at its start.
    void setText(LineText text);
    void setPlainText(const QString& text);
    void appendText(QStringView text);
    void clear();
    QString toPlainText() const { return m_text.toString(); }

    // The view on the text's last line, the caret after its last character, nothing selected.
    void moveToEnd();
    Position caret() const { return m_caret; }
    qsizetype firstVisibleLine() const;

    bool hasSelection() const { return m_anchor != m_caret; }
    // The selected text, its lines joined by CR LF.
    QString selectedText() const;
    void setSelection(Position anchor, Position caret);
    void selectAll();
    void copy() const;

    // The position of a point of the viewport (the nearest character boundary).
    Position positionAt(const QPoint& point) const;
    // The point of the viewport where a position's character begins (the top of its line).
    QPoint pointOf(Position position) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int lineHeight() const;
    int visibleLines() const;
    void updateScrollBars();
    void ensureVisible(Position position);
    void moveCaret(Position position, bool extend);
    Position clamped(Position position) const;

    LineText m_text;
    Position m_anchor;
    Position m_caret;
    int m_widest = 0;   // the widest line drawn so far, in pixels
};
