// "Received Data" holds a long line as paragraphs of a printed line's width; what is taken
// back out of the box is the unit's text as it came.
#include "upload/ReceivedDataText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

QStringList blocks(const QTextDocument& document)
{
    QStringList texts;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        texts << b.text();
    return texts;
}

QString selected(QTextDocument& document, int from, int to)
{
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return ReceivedDataText::selectedText(cursor);
}

} // namespace

// Whether the text comes whole or a character at a time, as a loader's "*"s do, the box holds
// the same paragraphs, and a selection of all of it gives the text back.
TEST(ReceivedDataText, LongLinesArePrintWidePiecesOfOneLine)
{
    const QString stars(250, QLatin1Char('*'));
    const QString exact(kReceivedLineChars, QLatin1Char('x'));
    const struct { QString text; QList<int> widths; } cases[] = {
        {QStringLiteral("BOOTLOADER,1,7\r\nstarting in 3\r\n"), {14, 13, 0}},
        {stars, {110, 110, 30}},
        {QStringLiteral("Command OK.\r\n") + stars + QStringLiteral("\r\nREBOOT\r\n"), {11, 110, 110, 30, 6, 0}},
        // A line of exactly the width ends where the unit ended it, with no empty piece.
        {exact + QStringLiteral("\r\n") + exact, {110, 110}},
        {QString(), {0}},
    };
    for (const auto& c : cases) {
        for (const bool byCharacter : {false, true}) {
            QTextDocument document;
            ReceivedDataText box(document);
            if (byCharacter) {
                for (qsizetype i = 0; i < c.text.size();) {
                    const qsizetype take = c.text.mid(i, 2) == QLatin1String("\r\n") ? 2 : 1;
                    box.append(c.text.mid(i, take));
                    i += take;
                }
            } else {
                box.setText(c.text);
            }
            QList<int> widths;
            for (const QString& b : blocks(document))
                widths << int(b.size());
            EXPECT_EQ(widths, c.widths) << qPrintable(c.text.left(40)) << (byCharacter ? " by character" : "");
            EXPECT_EQ(selected(document, 0, document.characterCount() - 1), c.text) << qPrintable(c.text.left(40));
        }
    }
}

TEST(ReceivedDataText, PartOfALineSelectedAcrossItsPiecesIsOnePieceOfText)
{
    QTextDocument document;
    ReceivedDataText box(document);
    const QString line = QString(100, QLatin1Char('a')) + QString(100, QLatin1Char('b'));
    box.setText(QStringLiteral("head\r\n") + line + QStringLiteral("\r\ntail"));
    // From the 96th character of the long line to the 5th of its second piece.
    const int lineStart = 5;
    EXPECT_EQ(selected(document, lineStart + 95, lineStart + 111 + 5), QString(5, QLatin1Char('a')) + QString(15, QLatin1Char('b')));
    // Across the unit's own line breaks they stay.
    EXPECT_EQ(selected(document, 2, lineStart + 3), QStringLiteral("ad\r\naaa"));
    EXPECT_EQ(selected(document, lineStart + 111 + 88, lineStart + 111 + 90 + 3),
              QStringLiteral("bb\r\nta"));
    // Added after a setText, the box carries on the last piece.
    box.append(QStringLiteral("il"));
    EXPECT_EQ(blocks(document).last(), QStringLiteral("tailil"));
}
