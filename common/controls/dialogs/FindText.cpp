/*
 * Text search over a QTextEdit or QPlainTextEdit, split into a position search that needs no
 * window and a step that works on the view and selects the hit. The helpers in the anonymous
 * namespace hide which of the two widget classes is present. For any other widget they give a null
 * document or a default cursor. findIt reads the caret, runs findTextPosition on the document's
 * plain text, selects the match and records the caret in FindState, so that a repeated search
 * steps past the match it left selected.
 */
#include "common/controls/dialogs/FindText.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/ErrorHandler.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace {
QTextDocument* viewDocument(QWidget* view)
{
    if (auto* t = qobject_cast<QTextEdit*>(view))
        return t->document();
    if (auto* p = qobject_cast<QPlainTextEdit*>(view))
        return p->document();
    return nullptr;
}

QTextCursor viewCursor(QWidget* view)
{
    if (auto* t = qobject_cast<QTextEdit*>(view))
        return t->textCursor();
    if (auto* p = qobject_cast<QPlainTextEdit*>(view))
        return p->textCursor();
    return {};
}

void setViewCursor(QWidget* view, const QTextCursor& cursor)
{
    if (auto* t = qobject_cast<QTextEdit*>(view)) {
        t->setTextCursor(cursor);
        t->ensureCursorVisible();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(view)) {
        p->setTextCursor(cursor);
        p->ensureCursorVisible();
    }
}
} // namespace

int findTextPosition(const QString& text, const QString& findText, int start, bool matchCase, int direction)
{
    if (findText.isEmpty())
        return -1;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Any direction other than kFindDown searches upwards.
    if (direction == kFindDown) {
        if (start < 0)
            start = 0;
        if (start > text.size())
            return -1;
        return int(text.indexOf(findText, start, cs));
    }
    // Upwards the search begins two characters before the caret (a negative "from" would
    // count from the end of the text, so it is checked first).
    const qsizetype from = qMin<qsizetype>(start - 2, text.size() - 1);
    // For example, a caret at 1 gives a "from" of -1, so no match can lie before it.
    if (from < 0)
        return -1;
    return int(text.lastIndexOf(findText, from, cs));
}

int findIt(QWidget* view, FindState& state)
{
    QTextDocument* doc = viewDocument(view);
    if (!doc)
        return -1;
    const QTextCursor current = viewCursor(view);
    int start = current.selectionStart();
    // After a hit the selection starts at the match, so lastFindPos equals it. Stepping one
    // further stops a repeated search from finding the same match again: downwards it searches
    // from at+1, upwards from at-1.
    if (start == state.lastFindPos && !state.findTextChanged)
        ++start;

    // Plain text positions are document positions one to one.
    const int at = findTextPosition(doc->toPlainText(), state.findText, start, state.matchCase, state.findDirection);
    if (at >= 0) {
        QTextCursor c(doc);
        c.setPosition(at + int(state.findText.size()));
        // The anchor is at the match's end and the caret at its start, so selectionStart gives the
        // match's position to the next call.
        c.setPosition(at, QTextCursor::KeepAnchor);   // the caret at the match's start
        setViewCursor(view, c);
    } else {
        const QChar quote(QLatin1Char('"'));
        myMsgBox(QStringLiteral("Cannot find ") + quote + state.findText + quote, MsgBoxFlags::OkOnly,
                 programBoxTitle());
    }
    // This is also set on a miss, from the unchanged caret.
    state.lastFindPos = viewCursor(view).selectionStart();
    state.findTextChanged = false;
    return at;
}

QString findViewSelectedText(QWidget* view)
{
    QString s = viewCursor(view).selectedText();
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return s;
}

bool isFindView(QWidget* view)
{
    return viewDocument(view) != nullptr;
}
