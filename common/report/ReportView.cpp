#include "common/report/ReportView.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/report/ConfigReport.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString newlineText(const QString& text)
{
    QString t = text;
    t.replace(kCrLf, QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}
} // namespace

QString crLfText(const QString& text)
{
    QString t = newlineText(text);
    t.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    t.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), kCrLf);
    return t;
}

// The text and its red marks go in as one edit: the layout then sees a single change of
// the whole document. Colouring after setPlainText was a second, partial change that landed
// while the first one's incremental layout was still pending; the layout re-did only the
// coloured range and took itself for complete, so the lines after the last mark kept no
// layout at all and the view's scroll range ended there.
void setReportDocument(QTextDocument& document, const QString& reportText)
{
    const QString text = newlineText(reportText);
    QTextCharFormat plain;
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));

    // A rebuild is not an edit the user could undo.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    int from = 0;
    for (int at : findChangeMarks(text)) {
        cursor.insertText(text.mid(from, at - from), plain);
        cursor.insertText(text.mid(at, kChangeMarkLength), red);
        from = at + kChangeMarkLength;
    }
    cursor.insertText(text.mid(from), plain);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

void showReport(QTextEdit& box, const QString& reportText)
{
    const int position = box.textCursor().position();
    setReportDocument(*box.document(), reportText);
    QTextCursor cursor(box.document());
    cursor.setPosition(std::min(position, box.document()->characterCount() - 1));
    box.setTextCursor(cursor);
}

// The raw text: toPlainText would turn no-break blanks (0xA0) into plain ones and break the
// integrity sum of a line that carries one.
QString reportBoxText(const QTextEdit& box) { return crLfText(box.document()->toRawText()); }

bool askKeepReportingRequired(const QString& missingParameters, const QString& programTitle)
{
    const QString text = QStringLiteral("Required parameters: ") + kCrLf + missingParameters + kCrLf
                         + QStringLiteral("Keep reporting required parameters?") + kCrLf
                         + QStringLiteral("Note: You may enable this report any time at the <Options> menu.");
    const int answer = myMsgBox(text, MsgBoxFlags::Question + MsgBoxFlags::YesNo, programTitle, 0, QString(),
                                QStringLiteral("Keep reporting"), QStringLiteral("Stop reporting"));
    return answer != MsgBoxResult::No;
}
