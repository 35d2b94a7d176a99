/*
 * Keeps typed text to ISO 8859-1 characters. A line edit gets a Latin1Validator wrapped around the
 * validator it had, and a refused character shows a box naming it. A text edit gets a
 * Latin1DocumentGuard that notices non-Latin-1 text in each insertion. Once the edit is over, the
 * guard removes every such character in the user's own undo step and reports the first one.
 * acceptTypedText and latin1InputBox serve code that checks a text itself or asks for a single
 * line.
 */
#include "common/controls/entry/Latin1Input.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/ErrorHandler.h"
#include "common/text/Latin1.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace {

// The box carries the exclamation icon and the program's box title.
void showRefused(char32_t character)
{
    myMsgBox(nonLatin1Message(character), MsgBoxFlags::Exclamation, programBoxTitle());
}

// A document's raw text with its structure (block and line breaks, frame marks, objects)
// written as line feeds, position for position: those are not typed characters.
QString typedCharacters(QString raw)
{
    // Replacing the marks one for one keeps every index a document position. Left in place, these
    // marks lie outside Latin-1 and would be refused as typed characters.
    for (QChar& c : raw) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case QChar::ObjectReplacementCharacter:
        case 0xFDD0:   // frame begins
        case 0xFDD1:   // frame ends
            c = QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    return raw;
}

// Watches a text box's document. The refused characters are taken out after the edit that
// brought them has finished: a document must not be changed while it reports a change.
class Latin1DocumentGuard : public QObject
{
public:
    // The owner is the edit, so the guard lives and dies with it.
    Latin1DocumentGuard(QTextDocument* document, QObject* owner) : QObject(owner), m_document(document)
    {
        connect(document, &QTextDocument::contentsChange, this, &Latin1DocumentGuard::changed);
    }

private:
    // The guard skips its own removals, an insertion made while a removal is already queued, and
    // edits that only delete. A document's last valid cursor position is characterCount() - 1, so
    // the range is clamped to it; an empty document allows only 0.
    void changed(int position, int, int added)
    {
        if (m_removing || m_pending || added <= 0)
            return;
        QTextCursor range(m_document);
        range.setPosition(qMin(position, m_document->characterCount() - 1));
        range.setPosition(qMin(position + added, m_document->characterCount() - 1), QTextCursor::KeepAnchor);
        if (firstNonLatin1(typedCharacters(range.selectedText())) == 0)
            return;
        m_pending = true;
        // The zero timer runs the removal from the event loop, after the document has finished
        // reporting the edit.
        QTimer::singleShot(0, this, &Latin1DocumentGuard::removeRefused);
    }

    // The whole document is scanned again, so every refused character in it goes, including those
    // typed while the removal was queued.
    void removeRefused()
    {
        m_pending = false;
        const QString text = typedCharacters(m_document->toRawText());
        QList<NonLatin1Char> refused;
        // A length of 0 ends the scan. Each later scan starts past the previous find, whose length
        // may be more than one.
        for (NonLatin1Char f = findNonLatin1(text); f.length > 0; f = findNonLatin1(text, f.position + f.length))
            refused.append(f);
        if (refused.isEmpty())
            return;
        {
            m_removing = true;
            QTextCursor cursor(m_document);
            // Joining the previous edit block puts the removal into the user's edit, so undoing it
            // takes both away.
            cursor.joinPreviousEditBlock();
            // Removing from the end backwards keeps the earlier positions valid.
            for (auto it = refused.crbegin(); it != refused.crend(); ++it) {
                cursor.setPosition(int(it->position));
                cursor.setPosition(int(it->position + it->length), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            }
            cursor.endEditBlock();
            m_removing = false;
        }
        // Only one box is shown, for the first refused character.
        showRefused(refused.first().code);
    }

    QTextDocument* m_document;
    bool m_removing = false;
    bool m_pending = false;
};

} // namespace

// The code is padded to four hex digits and upper-cased, so character 0x20AC reads "U+20AC".
QString nonLatin1Message(char32_t character)
{
    const QString code = QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("The character \"") + QString::fromUcs4(&character, 1) + QStringLiteral("\" (") + code
        + QStringLiteral(") cannot be used here.\r\n")
        + QStringLiteral("The unit and the configuration files take Western European (ISO 8859-1) characters only.");
}

bool acceptTypedText(const QString& text)
{
    const char32_t refused = firstNonLatin1(text);
    if (refused == 0)
        return true;
    showRefused(refused);
    return false;
}

Latin1Validator::Latin1Validator(QValidator* next, QObject* parent) : QValidator(parent), m_next(next) {}

QValidator::State Latin1Validator::validate(QString& input, int& pos) const
{
    // The refused character is kept so that the inputRejected handler can name it. A result of 0
    // means every character passed.
    m_lastRefused = firstNonLatin1(input);
    if (m_lastRefused != 0)
        return Invalid;
    // The wrapped validator sees only Latin-1 text, and with none the input is acceptable.
    return m_next ? m_next->validate(input, pos) : Acceptable;
}

void Latin1Validator::fixup(QString& input) const
{
    if (m_next)
        m_next->fixup(input);
}

void guardLatin1Input(QLineEdit* edit)
{
    // An edit already guarded is left alone, so a second call does not wrap the validator twice.
    if (!edit || qobject_cast<const Latin1Validator*>(edit->validator()))
        return;
    auto* validator = new Latin1Validator(const_cast<QValidator*>(edit->validator()), edit);
    edit->setValidator(validator);
    // inputRejected also fires when the wrapped validator refuses; lastRefused is then 0 and no
    // box is shown.
    QObject::connect(edit, &QLineEdit::inputRejected, validator, [validator] {
        // The wrapped validator refuses other things (a comma, say) without a box.
        if (validator->lastRefused() != 0)
            showRefused(validator->lastRefused());
    });
}

void guardLatin1Input(QTextEdit* edit)
{
    if (edit)
        new Latin1DocumentGuard(edit->document(), edit);
}

void guardLatin1Input(QPlainTextEdit* edit)
{
    if (edit)
        new Latin1DocumentGuard(edit->document(), edit);
}

// Cancel returns an empty string, the same as an accepted empty text.
QString latin1InputBox(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultText)
{
    QInputDialog box(parent);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    // The line edit inside the dialog is guarded like any other.
    guardLatin1Input(box.findChild<QLineEdit*>());
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}
