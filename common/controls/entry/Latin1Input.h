#pragma once
// Text a user types ends up in the unit and in the suite's files as single-byte text
// (Latin-1). A character that cannot be stored there (’, €, an emoji) is refused where it
// is typed, with a box that names it, instead of turning into "?" later.
#include <QPointer>
#include <QString>
#include <QValidator>

class QLineEdit;
class QWidget;
class QPlainTextEdit;
class QTextEdit;

// The box's text for a character that single-byte text cannot hold.
QString nonLatin1Message(char32_t character);

// True when every character of text can be stored. Otherwise shows the box for its first
// character that cannot (exclamation icon, the program's title) and returns false.
bool acceptTypedText(const QString& text);

// A line edit's validator that refuses any text holding a character single-byte text cannot
// hold, then asks the validator it wraps (when there is one). The refused character is kept
// for the box.
class Latin1Validator : public QValidator
{
    Q_OBJECT
public:
    explicit Latin1Validator(QValidator* next = nullptr, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

    // The character the last validate refused (0 when it refused none).
    char32_t lastRefused() const { return m_lastRefused; }

private:
    QPointer<QValidator> m_next;
    mutable char32_t m_lastRefused = 0;
};

// Guards a line edit: typing, pasting or dropping a character that cannot be stored leaves
// the text as it was and shows the box. A validator the edit already has keeps working.
void guardLatin1Input(QLineEdit* edit);

// Guards a text box the user edits freely (QTextEdit, QPlainTextEdit): whatever way the
// text arrives (keys, paste, drop, input method), characters that cannot be stored are taken
// out again at once and the box names the first one.
void guardLatin1Input(QTextEdit* edit);
void guardLatin1Input(QPlainTextEdit* edit);

// The modal input box (prompt, title, default text) with its line guarded: the typed text,
// or "" when cancelled.
QString latin1InputBox(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultText);
