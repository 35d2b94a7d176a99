#pragma once
#include <QString>

class QWidget;

// Search state of one program, kept for its whole run.
struct FindState
{
    QString findText;
    bool matchCase = false;
    int findDirection = 1;        // 0 up, 1 down
    int lastFindPos = -1;         // caret position after the last search
    bool findTextChanged = false; // the search text was changed since the last search
};

constexpr int kFindUp = 0;
constexpr int kFindDown = 1;

// Where the next search finds findText in text, without a window: the 0-based position of
// the match, or -1. start is the 0-based caret position the search runs from: downwards the
// first match at or after it, upwards the last match that begins at least two characters
// before it (so a repeated upward search moves off the match it left selected).
int findTextPosition(const QString& text, const QString& findText, int start, bool matchCase, int direction);

// The search in a text view (a QTextEdit or QPlainTextEdit): from the caret, one character
// further when the caret is still where the last search left it and the text is the same;
// a match is selected, otherwise the box "Cannot find "..."" is shown. Returns the match's
// position or -1.
int findIt(QWidget* view, FindState& state);

// The view's selected text and whether view is a text view findIt can search.
QString findViewSelectedText(QWidget* view);
bool isFindView(QWidget* view);
