#include "upload/ReceivedDataText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {
// The user state of a paragraph that carries on the line of the one before it.
constexpr int kLineGoesOn = 1;
// The mark a loader prints for each record it takes.
constexpr QChar kMark = u'*';
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

ReceivedDataText::ReceivedDataText(QTextDocument& document) : m_document(document) {}

void ReceivedDataText::setText(const QString& text)
{
    m_document.clear();
    m_lineChars = 0;
    m_lastChar = QChar();
    append(text);
}

void ReceivedDataText::append(const QString& text)
{
    if (text.isEmpty())
        return;
    QTextCursor end(&m_document);
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype lineEnd = text.indexOf(kCrLf, from);
        const qsizetype pieceEnd = lineEnd < 0 ? text.size() : lineEnd;
        qsizetype at = from;
        while (at < pieceEnd) {
            // A full paragraph goes on in the next one only inside a run of marks: the
            // loader's words stay whole on their paragraph whatever its length.
            if (m_lineChars >= kReceivedLineChars && m_lastChar == kMark && text.at(at) == kMark) {
                end.insertBlock();
                end.block().setUserState(kLineGoesOn);
                m_lineChars = 0;
            }
            // Up to the paragraph's width, or to the end of the words that run past it.
            qsizetype take = std::min<qsizetype>(pieceEnd - at, std::max(0, kReceivedLineChars - m_lineChars));
            while (at + take < pieceEnd && (take == 0 || text.at(at + take - 1) != kMark || text.at(at + take) != kMark))
                ++take;
            end.insertText(text.mid(at, take));
            m_lineChars += int(take);
            m_lastChar = text.at(at + take - 1);
            at += take;
        }
        if (lineEnd < 0)
            break;
        end.insertBlock();
        end.block().setUserState(-1);
        m_lineChars = 0;
        m_lastChar = QChar();
        from = lineEnd + 2;
    }
    end.endEditBlock();
}

QString ReceivedDataText::selectedText(const QTextCursor& cursor)
{
    if (!cursor.hasSelection() || !cursor.document())
        return QString();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QString text;
    for (QTextBlock block = cursor.document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        const int from = std::max(start, block.position()) - block.position();
        const int to = std::min(end, block.position() + block.length() - 1) - block.position();
        if (block.position() > start && block.userState() != kLineGoesOn)
            text += kCrLf;
        text += block.text().mid(from, std::max(0, to - from));
    }
    return text;
}
