// "Received Data" holds a long run of a loader's "*" as paragraphs of a printed line's width,
// its words whole; what is taken back out of the box is the unit's text as it came.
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
    const QString done = QStringLiteral("S-file download finished successfully.");
    const struct { QString text; QList<int> widths; } cases[] = {
        {QStringLiteral("BOOTLOADER,1,7\r\nstarting in 3\r\n"), {14, 13, 0}},
        {stars, {110, 110, 30}},
        {QStringLiteral("Command OK.\r\n") + stars + QStringLiteral("\r\nREBOOT\r\n"), {11, 110, 110, 30, 6, 0}},
        // A line of exactly the width ends where the unit ended it, with no empty piece.
        {exact + QStringLiteral("\r\n") + exact, {110, 110}},
        // The loader's words stay on one paragraph, wherever the width falls in them.
        {QString(105, QLatin1Char('*')) + done, {143}},
        {QStringLiteral("Command OK.\r\n") + stars + done + QStringLiteral("\r\n"), {11, 110, 110, 68, 0}},
        {QString(200, QLatin1Char('a')), {200}},
        {QString(100, QLatin1Char('a')) + stars, {110, 110, 110, 20}},
        {exact + QStringLiteral("*x*") + stars, {113, 110, 110, 30}},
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
    const QString line = QStringLiteral("ab") + QString(198, QLatin1Char('*')) + QStringLiteral("cd");
    box.setText(QStringLiteral("head\r\n") + line + QStringLiteral("\r\ntail"));
    EXPECT_EQ(blocks(document), QStringList({QStringLiteral("head"), line.left(110), line.mid(110), QStringLiteral("tail")}));
    // From the 96th character of the long line to the 5th of its second piece.
    const int lineStart = 5;
    EXPECT_EQ(selected(document, lineStart + 95, lineStart + 111 + 5), QString(20, QLatin1Char('*')));
    EXPECT_EQ(selected(document, lineStart, lineStart + 111 + 92), line);
    // Across the unit's own line breaks they stay.
    EXPECT_EQ(selected(document, 2, lineStart + 3), QStringLiteral("ad\r\nab*"));
    EXPECT_EQ(selected(document, lineStart + 111 + 90, lineStart + 111 + 92 + 3), QStringLiteral("cd\r\nta"));
    // Added after a setText, the box carries on the last piece.
    box.append(QStringLiteral("il"));
    EXPECT_EQ(blocks(document).last(), QStringLiteral("tailil"));
}
