/*
 * Tests report printing: how report lines break into pieces and where the pieces start, the page
 * header rows, the default font and the Fonts dialog, and the file the print dialog offers. The
 * PDF tests print through printReportCopy into a temporary file and read it back with pdftotext to
 * check page splits, headers and piece indents, and they skip when the tool is absent. On Unix a
 * file-size limit makes the PDF write fail. That test checks the target file, the folder and the
 * reported error after the failed write.
 */
#include "common/report/ReportPrinting.h"
#include "common/report/tests/PdfText.h"
#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "common/testsupport/FileSizeLimit.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One page header and 200 numbered rows ("row 001" ...): more than one sheet holds.
QString rowsReport()
{
    // The "." lines mark page starts; in the PDF test the line after the second "." prints on page
    // 2.
    QString report = QStringLiteral(".");
    for (int i = 1; i <= 200; ++i)
        report += QStringLiteral("\r\nrow %1").arg(i, 3, 10, QLatin1Char('0'));
    return report;
}

TEST(ReportPrinting, LongLinesAreBrokenAtOneHundredThenNinetyFour)
{
    struct Case
    {
        int length;
        QList<int> pieces;
    } cases[] = {{0, {0}}, {100, {100}}, {101, {100, 1}}, {194, {100, 94}}, {250, {100, 94, 56}}, {288, {100, 94, 94}}, {289, {100, 94, 94, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        QString line;
        for (int i = 0; i < c.length; ++i)
            line += QChar('a' + i % 26);
        const QList<PrintPiece> pieces = splitPrintLine(line);
        ASSERT_EQ(pieces.size(), c.pieces.size());
        QString joined;
        for (int i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].text.size(), c.pieces[i]);
            EXPECT_EQ(pieces[i].column, i == 0 ? 5 : 11);
            joined += pieces[i].text;
        }
        // Joining the pieces gives back the line, so no character is lost or repeated at a break.
        EXPECT_EQ(joined, line);
    }
}

TEST(ReportPrinting, PageHeader)
{
    // The header has five rows: the caption at column 5 in row 1, the date at column 5 and the
    // page label at column 80 in row 2, and the other rows blank.
    const auto header = pageHeader(QStringLiteral("cfg.txt - Stelmarin Configuration"), QStringLiteral("3/7/2024 2:05:09 PM"), 2);
    ASSERT_EQ(header.size(), 5);
    EXPECT_TRUE(header[0].isEmpty());
    EXPECT_EQ(header[1], (QList<PrintPiece>{{5, QStringLiteral("cfg.txt - Stelmarin Configuration")}}));
    EXPECT_EQ(header[2], (QList<PrintPiece>{{5, QStringLiteral("3/7/2024 2:05:09 PM")}, {80, QStringLiteral("Page  2  of 5")}}));
    EXPECT_TRUE(header[3].isEmpty());
    EXPECT_TRUE(header[4].isEmpty());
}

TEST(ReportPrinting, DefaultFontIsFixedPitch)
{
    // QFontInfo reports the font actually resolved, not only the one asked for.
    EXPECT_TRUE(QFontInfo(defaultReportFont()).fixedPitch());
}

// Fonts > the dialog shows the report's font as it is: the face really in use, not an
// oblique one of the same family that OK would then make the report's.
TEST(ReportPrinting, FontsDialogOpensOnTheReportsFont)
{
    // The design font, and every face of the fixed-pitch families the dialog lists, given
    // as a report's font is (family, weight and slant, no style name).
    QList<QFont> fonts{defaultReportFont()};
    int families = 0;
    for (const QString& family : QFontDatabase::families()) {
        // A family that is not fixed-pitch fails the first test before the counter is reached, so
        // at most six fixed-pitch families are tried.
        if (!QFontDatabase::isFixedPitch(family) || ++families > 6)
            continue;
        for (const QString& style : QFontDatabase::styles(family)) {
            QFont face(family, 11);
            // The style's weight and slant are copied onto a font with no style name, the way a
            // report's font is given.
            face.setWeight(QFont::Weight(QFontDatabase::weight(family, style)));
            face.setItalic(QFontDatabase::italic(family, style));
            // A family alias may resolve to a face the dialog does not list.
            if (QFontDatabase::isFixedPitch(QFontInfo(face).family()))
                fonts << face;
        }
    }
    for (const QFont& font : fonts) {
        const QFontInfo wanted(font);
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 italic %4 (resolves to %5 %6)")
                         .arg(font.family())
                         .arg(font.pointSize())
                         .arg(font.weight())
                         .arg(font.italic())
                         .arg(wanted.family(), wanted.styleName())
                         .toStdString());
        QFontDialog dialog;
        prepareReportFontDialog(dialog, font);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fonts"));
        EXPECT_TRUE(dialog.testOption(QFontDialog::MonospacedFonts));
        // The dialog's current font is compared by what it resolves to: family, slant, weight and
        // size.
        const QFontInfo shown(dialog.currentFont());
        EXPECT_EQ(shown.family(), wanted.family());
        EXPECT_EQ(shown.italic(), wanted.italic());
        EXPECT_EQ(shown.weight(), wanted.weight());
        EXPECT_EQ(shown.pointSize(), wanted.pointSize());
    }
}

TEST(ReportPrinting, PrintToFileOffersTheUserFolder)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    const QString file = getPathUser() + QStringLiteral("Untitled.pdf");
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QString name = printer.outputFileName();
    preparePrintDialog(dialog, file);
    // The print dialog must not offer printing a selection.
    EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintSelection));
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    // Only a dialog with a line edit named filename can be checked here; without one the test
    // skips.
    if (!box)
        GTEST_SKIP() << "this platform's print dialog asks for the file itself";
    EXPECT_EQ(QDir::fromNativeSeparators(box->text()), file);
    // The printer keeps the destination it had; "Print to File" writes the file offered.
    EXPECT_EQ(printer.outputFormat(), format);
    EXPECT_EQ(printer.outputFileName(), name);
    dialog.show();
    // Accepting copies the dialog's settings to the printer; when the printer ends up writing PDF,
    // its file is the one offered.
    dialog.accept();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        EXPECT_EQ(QDir::fromNativeSeparators(printer.outputFileName()), file);
    }
}

TEST(ReportPrinting, PdfShowsPagesHeadersAndBrokenLines)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);

    // The 250 characters break into pieces of 100, 94 and 56, each of a different letter so each
    // printed row can be told apart.
    const QString longLine = QString(100, QLatin1Char('A')) + QString(94, QLatin1Char('B')) + QString(56, QLatin1Char('C'));
    // The second "." starts a new page, so "second page line" must print only on page 2.
    const QString report = QStringLiteral(".\r\nfirst page line\r\n") + longLine + QStringLiteral("\r\n.\r\nsecond page line");
    ReportPrintJob job;
    job.caption = QStringLiteral("cfg.txt - Stelmarin Configuration");
    job.date = QStringLiteral("3/7/2024 2:05:09 PM");
    job.font = defaultReportFont();
    job.font.setPointSize(8);
    ASSERT_TRUE(printReportCopy(printer, report, job));

    const QString text = pdfText(pdf);
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2) << text.toStdString();
    const QStringList first = pages[0].split(QLatin1Char('\n'));
    QStringList trimmed;
    for (const QString& l : first)
        trimmed << l.trimmed();
    // Three lines, one under the other.
    const qsizetype a = trimmed.indexOf(QString(100, QLatin1Char('A')));
    ASSERT_GE(a, 0) << pages[0].toStdString();
    EXPECT_EQ(trimmed.indexOf(QString(94, QLatin1Char('B'))), a + 1) << pages[0].toStdString();
    EXPECT_EQ(trimmed.indexOf(QString(56, QLatin1Char('C'))), a + 2);
    // The continuation pieces start six columns right of the first one.
    const auto indent = [&](QChar c) {
        for (const QString& l : first) {
            if (!l.trimmed().isEmpty() && l.trimmed() == QString(l.trimmed().size(), c))
                return l.indexOf(c);
        }
        return qsizetype(-1);
    };
    EXPECT_GT(indent(QLatin1Char('B')), indent(QLatin1Char('A')));
    EXPECT_EQ(indent(QLatin1Char('B')), indent(QLatin1Char('C')));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("cfg.txt - Stelmarin Configuration")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("3/7/2024 2:05:09 PM")));
    // pdftotext gives the blanks around the page number only roughly.
    const QRegularExpression pageOne(QStringLiteral("Page +1 +of 5"));
    EXPECT_TRUE(pages[0].contains(pageOne)) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("first page line")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("second page line")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("second page line")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("Page +2 +of 5"))));
}

TEST(ReportPrinting, FullPageGoesOnOnTheNextSheet)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const QString report = rowsReport();
    ReportPrintJob job;
    job.font = defaultReportFont();
    ASSERT_TRUE(printReportCopy(printer, report, job));
    const QString text = pdfText(pdf);
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // 200 rows cannot fit on one sheet, and every row must still appear, so no line is lost at the
    // break to a new sheet.
    EXPECT_GE(pages.size(), 2);
    for (int i = 1; i <= 200; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("row %1").arg(i, 3, 10, QLatin1Char('0')))) << i;
}

#ifdef Q_OS_UNIX
// Print to File under a file-size limit (ulimit -f) is a write error like a full disk: the
// file printed over keeps its bytes, a new file is not left cut short, no temporary file stays
// beside it, and the error says why.
TEST(ReportPrinting, PrintToFileUnderAFileSizeLimitLeavesTheFileAsItWas)
{
    // Runs once printing over an existing file and once printing a new one.
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "over a file" : "a new file");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        const QByteArray earlier = "the file printed earlier\n";
        if (existing) {
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        const QString report = rowsReport();
        ReportPrintJob job;
        job.font = defaultReportFont();

        // Collects the errors reported while it is alive, for the checks below.
        ErrorCapture captured;
        bool printed = true;
        {
            // The 2048-byte limit holds only inside this block, so the checks below can read the
            // file and list the folder without it.
            const ScopedFileSizeLimit limit(2048);
            ASSERT_TRUE(limit.set());
            printed = printReportCopy(printer, report, job);
        }

        // Before, Qt's PDF writer cut the file at the limit and the print counted as done.
        EXPECT_FALSE(printed);
        QFile f(pdf);
        if (existing) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), earlier);
        } else {
            EXPECT_FALSE(f.exists());
        }
        // Hidden and system files are listed too, so a leftover temporary file would show up; only
        // the file printed over may remain.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  existing ? QStringList{QStringLiteral("report.pdf")} : QStringList{});
        ASSERT_EQ(captured.entries().size(), 1);
        // "File too large" is the system's message for a write past the size limit, so the
        // reported error names the cause.
        EXPECT_TRUE(captured.entries().first().error.description.contains(QStringLiteral("File too large")))
            << qPrintable(captured.entries().first().error.description);
    }
}
#endif

} // namespace
