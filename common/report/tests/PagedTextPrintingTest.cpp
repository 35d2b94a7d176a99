// Paged printing of received text: the page estimate and its question, the pieces, the
// header, and what the printed PDF holds.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/report/PagedTextPrinting.h"
#include "common/report/tests/PdfText.h"

#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds count lines of length copies of one letter each, the letter cycling from a to z, each
// line ended by CR LF; linesOf(2, 3) gives "aaa\r\nbbb\r\n".
QString linesOf(int count, int length)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString(length, QChar(u'a' + i % 26)) + QStringLiteral("\r\n");
    return text;
}

TEST(PagedTextPrinting, PageEstimate)
{
    struct Case
    {
        QString text;
        int pages;
    };
    // The expected counts fit 65 counted lines per page with at least one page. 200 lines give 4
    // because three pages hold only 195. 32 lines of 110 count 64, and the unterminated tail adds
    // one for 65. 131 short lines already pass the 130 of two pages.
    const Case cases[] = {
        {QString(), 1},
        {linesOf(65, 50), 1},
        {linesOf(66, 50), 2},                 // the count runs past 65 on the 66th line
        {linesOf(200, 50), 4},
        {linesOf(33, 110), 2},                // 110 characters count two printed lines
        {linesOf(32, 110) + QStringLiteral("no line end"), 1},
        {linesOf(131, 10) + QString(120, QLatin1Char('x')), 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(estimateTextPages(c.text), c.pages) << c.text.size();
    // The question is matched word for word, including the two blanks before the page number and
    // the CR LF line ends.
    EXPECT_EQ(pageCountQuestion(4),
              QStringLiteral("With the current selection, a total of  4 pages will be printed.\r\n"
                             "To reduce number of pages to be printed, mark only the desired section of the terminal data "
                             "and choose <Selection> for <Page Range> option, on <Printer> setup window.\r\n"
                             "Proceed with printing operation?"));
}

TEST(PagedTextPrinting, PiecesAndHeader)
{
    // A 120-character line splits after 110 characters, and both pieces print at column 15.
    const QString line = QString(110, QLatin1Char('p')) + QString(10, QLatin1Char('q'));
    EXPECT_EQ(splitTextLine(line), (QList<PrintPiece>{{15, QString(110, QLatin1Char('p'))}, {15, QString(10, QLatin1Char('q'))}}));
    // An empty line still yields one empty piece, so a blank line keeps its printed row.
    EXPECT_EQ(splitTextLine(QString()), (QList<PrintPiece>{{15, QString()}}));
    // The header has four rows and only the second holds text: the caption at column 10, and at
    // column 70 the header text followed by padding and the page label.
    const auto header = textPageHeader(QStringLiteral("Stelmarin Logged Data Utility"),
                                       QStringLiteral("DATE: 04/25/2013   TIME: 09:12:45"), 2, 4);
    ASSERT_EQ(header.size(), 4);
    EXPECT_TRUE(header[0].isEmpty());
    EXPECT_EQ(header[1], (QList<PrintPiece>{{10, QStringLiteral("Stelmarin Logged Data Utility")},
                                            {70, QStringLiteral("DATE: 04/25/2013   TIME: 09:12:45               Page 2 of 4")}}));
    EXPECT_TRUE(header[2].isEmpty() && header[3].isEmpty());
}

class PrintToPdf : public testing::Test
{
protected:
    // Each test starts from an empty script with scripted boxes turned on, so the answers it
    // pushes and the records it reads belong to that test alone.
    void SetUp() override
    {
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        ASSERT_TRUE(dir.isValid());
    }
    // Resetting again keeps unused answers and records out of the next test.
    void TearDown() override { MsgBoxScript::reset(); }

    // A printer dialog that prints to a PDF file, with the selection chosen or not.
    TextPrinterDialog pdfDialog(bool selection)
    {
        // The dialog checks that every call offers it the selection, points the printer at the PDF
        // file with the chosen range and accepts; the flag decides whether the selection or the
        // whole text is printed.
        return [this, selection](QPrinter& printer, bool offered) {
            EXPECT_TRUE(offered);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
            ++dialogs;
            return true;
        };
    }

    // caption and headerText go into each page header, and title becomes the message box title, as
    // the first test checks.
    TextPrintJob job() const
    {
        TextPrintJob j;
        j.caption = QStringLiteral("Stelmarin Logged Data Utility");
        j.headerText = QStringLiteral("DATE: 04/25/2013   TIME: 09:12:45");
        j.title = QStringLiteral("Stelmarin Logged Data Utility");
        return j;
    }

    QTemporaryDir dir;
    // pdf is built from dir, so dir has to stay declared above it; members are initialised in
    // declaration order.
    QString pdf = dir.filePath(QStringLiteral("text.pdf"));
    // Counts the calls to the dialog.
    int dialogs = 0;
};

TEST_F(PrintToPdf, SelectionOfTwoHundredLinesAsksFirst)
{
    const QString whole = QStringLiteral("short text\r\n");
    const QString selection = linesOf(200, 50);
    // Answering No to the 4-page question cancels: the call returns false, exactly one box was
    // shown and no PDF is written.
    MsgBoxScript::push(MsgBoxResult::No);
    EXPECT_FALSE(printTerminalText(nullptr, whole, selection, job(), pdfDialog(true)));
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    const MsgBoxRecord box = MsgBoxScript::lastRecord();
    EXPECT_TRUE(box.message.startsWith(QStringLiteral("With the current selection, a total of  4 pages will be printed.")));
    EXPECT_EQ(box.flags, MsgBoxFlags::YesNo | MsgBoxFlags::Question | MsgBoxFlags::DefaultButton2);
    EXPECT_EQ(box.title, QStringLiteral("Stelmarin Logged Data Utility"));
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // All of a short text: no question.
    MsgBoxScript::clearRecords();
    // With All Pages chosen, only the short whole text prints, and no question is asked.
    EXPECT_TRUE(printTerminalText(nullptr, whole, selection, job(), pdfDialog(false)));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(pdf));

    // Yes prints all four pages.
    MsgBoxScript::push(MsgBoxResult::Yes);
    ASSERT_TRUE(printTerminalText(nullptr, whole, selection, job(), pdfDialog(true)));
    // The skip comes after printing, so the question and its answers are still checked when
    // pdftotext is missing.
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    // pdftotext separates pages with form feeds.
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 4);
    for (int p = 0; p < 4; ++p)
        EXPECT_TRUE(pages[p].contains(QRegularExpression(QStringLiteral("TIME: 09:12:45 +Page %1 of 4").arg(p + 1))))
            << pages[p].toStdString();
    // 66 lines a page: the 67th line opens page 2.
    EXPECT_EQ(pages[0].count(QRegularExpression(QStringLiteral("(?m)^[ \\t]+([a-z])\\1{49}[ \\t]*$"))), 66);
    // The pattern counts indented body rows of 50 identical letters; with the unchecked third page
    // at 66 too, 66 + 66 + 66 + 2 makes the 200 lines.
    EXPECT_EQ(pages[1].count(QRegularExpression(QStringLiteral("(?m)^[ \\t]+([a-z])\\1{49}[ \\t]*$"))), 66);
    EXPECT_EQ(pages[3].count(QRegularExpression(QStringLiteral("(?m)^[ \\t]+([a-z])\\1{49}[ \\t]*$"))), 2);
}

TEST_F(PrintToPdf, LongLinePrintsInPiecesOfOneHundredAndTen)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    QString longLine;
    // Ten each of A to L make 120 characters, so the 110-character first piece ends with the K's
    // and the second piece holds only the ten L's.
    for (int i = 0; i < 120; ++i)
        longLine += QChar(u'A' + i / 10);   // AAAAAAAAAABBBBBBBBBB ... LLLLLLLLLL
    const QString text = QStringLiteral("first line\r\n") + longLine + QStringLiteral("\r\nlast stretch");
    ASSERT_TRUE(printTerminalText(nullptr, text, QString(), job(), pdfDialog(false)));
    const QString printed = pdfText(pdf);
    QStringList lines;
    // Blank rows are dropped so the pieces can be found directly after "first line".
    for (const QString& l : printed.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines << l;
    const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("^\\s*first line\\s*$")));
    ASSERT_GE(first, 0) << printed.toStdString();
    ASSERT_LT(first + 3, lines.size());
    EXPECT_EQ(lines[first + 1].trimmed(), longLine.left(110));
    EXPECT_EQ(lines[first + 2].trimmed(), longLine.mid(110));
    // The final text has no line end yet still prints as its own line.
    EXPECT_EQ(lines[first + 3].trimmed(), QStringLiteral("last stretch"));
    // Both pieces start at the same column, right of the caption's.
    EXPECT_EQ(lines[first + 1].indexOf(QLatin1Char('A')), lines[first + 2].indexOf(QLatin1Char('L')));
    const qsizetype caption = lines.indexOf(QRegularExpression(QStringLiteral(".*Stelmarin Logged Data Utility.*")));
    ASSERT_GE(caption, 0) << printed.toStdString();
    // The caption starts left of the body text, in line with its column 10 against the pieces'
    // column 15.
    EXPECT_LT(lines[caption].indexOf(QLatin1Char('S')), lines[first + 1].indexOf(QLatin1Char('A')));
    EXPECT_TRUE(lines[caption].contains(QRegularExpression(QStringLiteral("TIME: 09:12:45 +Page 1 of 1"))));
}

TEST_F(PrintToPdf, CancelledDialogPrintsNothing)
{
    // The dialog comes before any page question, so cancelling returns false with no box even for
    // 300 lines.
    const TextPrinterDialog cancel = [](QPrinter&, bool) { return false; };
    EXPECT_FALSE(printTerminalText(nullptr, linesOf(300, 10), QString(), job(), cancel));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
}

} // namespace
