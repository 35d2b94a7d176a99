// The long-text view and the lines it keeps: lines split as an editor shows them, sections
// joined by CR LF, the view's selection by mouse and keys, and a long text shown at its end.
#include "common/controls/textview/LineTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

TEST(LineText, LinesAsAnEditorShowsThem)
{
    struct Case
    {
        QString text;
        QStringList lines;
    };
    const std::vector<Case> cases{
        {"", {""}},
        {"a", {"a"}},
        {"a\r\n", {"a", ""}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\rb\r\n", {"a\rb", ""}},   // a lone CR is a character of its line
        {"\r\n\r\n", {"", "", ""}},
        {QStringLiteral("Temperature \u00baC\r\n\u20ac"), {QStringLiteral("Temperature \u00baC"), QStringLiteral("\u20ac")}},
    };
    for (const Case& c : cases) {
        LineText text;
        // In two pieces cut inside a line end, as a download appends them.
        text.append(QStringView(c.text).left(c.text.size() / 2));
        text.append(QStringView(c.text).mid(c.text.size() / 2));
        QStringList lines;
        for (qsizetype i = 0; i < text.lineCount(); ++i)
            lines << text.line(i);
        EXPECT_EQ(lines, c.lines) << qPrintable(c.text);
        EXPECT_EQ(text.toString(), c.text);
    }
    LineText latin1;
    latin1.appendLatin1("TITLE 01: \xba\r\n");
    EXPECT_EQ(latin1.line(0), QStringLiteral("TITLE 01: \u00ba"));
    EXPECT_EQ(latin1.line(5), QString());
}

TEST(LineText, SectionsJoinLinesWithCrLf)
{
    LineText text;
    text.append(u"first line\r\nsecond\nthird line\r\n");
    EXPECT_EQ(text.section(0, 6, 0, 10), QStringLiteral("line"));
    EXPECT_EQ(text.section(0, 6, 2, 5), QStringLiteral("line\r\nsecond\r\nthird"));
    EXPECT_EQ(text.section(2, 5, 0, 6), QStringLiteral("line\r\nsecond\r\nthird"));   // backwards
    EXPECT_EQ(text.section(1, 0, 3, 0), QStringLiteral("second\r\nthird line\r\n"));
    EXPECT_EQ(text.longestLine(), 10);
}

namespace {

struct ShownView
{
    LineTextView view;
    explicit ShownView(const QString& text)
    {
        view.resize(400, 200);
        view.setPlainText(text);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
};

QString numberedLines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1,2013,04,24,15,35,07,723\r\n").arg(i, 3, 10, QLatin1Char('0'));
    return text;
}

} // namespace

TEST(LineTextView, MouseAndKeysSelectAndCopy)
{
    ShownView shown(numberedLines(50));
    LineTextView& v = shown.view;
    // A press on the first line's fifth character, a drag to the third line's fourth.
    const QPoint from = v.pointOf({0, 4}) + QPoint(1, 2);
    const QPoint to = v.pointOf({2, 3}) + QPoint(1, 2);
    QTest::mousePress(v.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(v.viewport(), to);
    QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(v.selectedText(), QStringLiteral("2013,04,24,15,35,07,723\r\n001,2013,04,24,15,35,07,723\r\n002"));
    // Shift+click extends from the same anchor.
    QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::ShiftModifier, v.pointOf({1, 0}) + QPoint(1, 2));
    EXPECT_EQ(v.selectedText(), QStringLiteral("2013,04,24,15,35,07,723\r\n"));
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2013,04,24,15,35,07,723\r\n"));
    // A plain click selects nothing; Shift+Down selects to the same column a line lower.
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, v.pointOf({3, 2}) + QPoint(1, 2));
    EXPECT_FALSE(v.hasSelection());
    QTest::keyClick(&v, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(v.selectedText(), QStringLiteral("3,2013,04,24,15,35,07,723\r\n00"));
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(v.selectedText(), numberedLines(50));
}

TEST(LineTextView, ALongTextShowsItsEndAtOnce)
{
    ShownView shown{QString()};
    LineTextView& v = shown.view;
    LineText lines;
    for (int block = 0; block < 100; ++block)
        lines.append(numberedLines(1000));
    v.setText(std::move(lines));
    v.moveToEnd();
    EXPECT_EQ(v.text().lineCount(), 100001);
    EXPECT_EQ(v.caret(), (LineTextView::Position{100000, 0}));
    // The last lines are in view: the line above the empty last one sits inside the viewport.
    const QPoint last = v.pointOf({99999, 0});
    EXPECT_TRUE(v.viewport()->rect().contains(last)) << last.x() << "," << last.y();
    EXPECT_EQ(v.positionAt(last + QPoint(1, 2)).line, 99999);
    // Page Up moves the view a page up.
    const qsizetype first = v.firstVisibleLine();
    QTest::keyClick(&v, Qt::Key_PageUp);
    EXPECT_LT(v.firstVisibleLine(), first);
    EXPECT_GT(v.horizontalScrollBar()->maximum(), -1);
}
