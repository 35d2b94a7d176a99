#pragma once
// How "Received Data" holds the unit's text. A boot loader answers every record with a "*" on
// one line that grows for the whole upload; a text box lays a paragraph out again whole at
// each character added to it, so that line would cost more with every record. The box holds
// a run of "*" that would take a paragraph past kReceivedLineChars as paragraphs of that many
// characters (broken only between two "*", never inside the loader's words), the later ones
// marked as the same line going on; whatever is taken back out of the box (a printed
// selection) joins them again, and the dialogue, the terminal's log and a whole print keep
// the text as it came.
#include <QString>

class QTextCursor;
class QTextDocument;

// As many characters as a printed line holds: a line printed from the box breaks where the
// box breaks it.
constexpr int kReceivedLineChars = 110;

class ReceivedDataText
{
public:
    explicit ReceivedDataText(QTextDocument& document);

    // The whole text (CR LF line ends) in place of what the box held.
    void setText(const QString& text);
    // Text (CR LF line ends) added at the end of what the box holds.
    void append(const QString& text);

    // The text between the cursor's selection ends, with CR LF only where the unit's text
    // had a line break.
    static QString selectedText(const QTextCursor& cursor);

private:
    QTextDocument& m_document;
    int m_lineChars = 0;   // characters in the box's last paragraph
    QChar m_lastChar;      // its last character
};
