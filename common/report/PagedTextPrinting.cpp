/*
 * Prints received text on numbered pages. The text is split at CR LF, and each line is cut into
 * 110-character pieces at column 15. Every sheet opens with a four-line header holding the
 * caption, the date line and "Page n of m". printTerminalText runs the dialog, picks the selection
 * or the whole text, and asks first when the estimate passes two pages. printTextPages then draws
 * with a font fitted to the page's column and line grid. The "of m" total in each header comes
 * from estimateTextPages, computed before anything is drawn.
 */
#include "common/report/PagedTextPrinting.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/report/PagePainter.h"
#include "common/report/ReportPrinting.h"
#include "common/services/ErrorHandler.h"
#include "common/text/NumberText.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The header line reaches past column 70 by the date text, 15 blanks and the page numbers.
constexpr int kHeaderWidth = 35 + 15 + 16;
// 70 - 1 + 66 = 135 columns, from the left edge to the end of the header's page numbers.
constexpr int kColumnsAcross = textprint::kHeaderColumn - 1 + kHeaderWidth;
// Four header lines and one more text line than the count allows before the page turns.
constexpr int kLinesDown = 4 + textprint::kLinesPerPage + 1;
constexpr qreal kLargestFont = 10.0;

QString headerTextOf(const TextPrintJob& job)
{
    if (!job.headerText.isEmpty())
        return job.headerText;
    // Only when no header text was given does the date line come from the job's time, or from the
    // clock when that time is invalid.
    const QDateTime now = job.now.isValid() ? job.now : QDateTime::currentDateTime();
    return QStringLiteral("DATE: ") + now.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral("   TIME: ")
           + now.toString(QStringLiteral("HH:mm:ss"));
}

void reportPrintError(const TextPrintJob& job, const QString& what)
{
    handleError(job.procedure, ErrorInfo{482, what, job.source});
}

} // namespace

QStringList printTextLines(const QString& text)
{
    QStringList lines = text.split(kCrLf);
    // A text ending in CR LF would otherwise end with an empty line: "a\r\nb\r\n" gives "a", "b".
    // An empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

int estimateTextPages(const QString& text)
{
    int pages = 1;
    int count = 0;
    for (const QString& line : printTextLines(text)) {
        // Example: a 250-character line counts 250 / 110 + 1 = 3 lines; an empty line counts 1.
        count += int(line.size() / textprint::kPieceLength) + 1;
        if (count > textprint::kLinesPerPage) {
            ++pages;
            count = 0;
        }
    }
    return pages;
}

QString pageCountQuestion(int pages)
{
    return QStringLiteral("With the current selection, a total of ") + signedText(pages)
           + QStringLiteral(" pages will be printed.") + kCrLf
           + QStringLiteral("To reduce number of pages to be printed, mark only the desired section of the terminal data "
                            "and choose <Selection> for <Page Range> option, on <Printer> setup window.")
           + kCrLf + QStringLiteral("Proceed with printing operation?");
}

QList<PrintPiece> splitTextLine(const QString& line)
{
    // A blank line still takes one printed line.
    if (line.isEmpty())
        return {{textprint::kTextColumn, QString()}};
    QList<PrintPiece> pieces;
    // Example: 250 characters give pieces 0–109, 110–219 and 220–249, all at column 15.
    for (qsizetype at = 0; at < line.size(); at += textprint::kPieceLength)
        pieces << PrintPiece{textprint::kTextColumn, line.mid(at, textprint::kPieceLength)};
    return pieces;
}

QList<QList<PrintPiece>> textPageHeader(const QString& caption, const QString& headerText, int page, int pages)
{
    const QString right = headerText + QString(15, QLatin1Char(' ')) + QStringLiteral("Page ") + QString::number(page)
                          + QStringLiteral(" of ") + QString::number(pages);
    // The header is an empty line, the caption line and two empty lines: four lines, matching the
    // 4 in kLinesDown.
    return {{}, {{textprint::kCaptionColumn, caption}, {textprint::kHeaderColumn, right}}, {}, {}};
}

bool printTextPages(QPrinter& printer, const QString& text, const TextPrintJob& job)
{
    const int pages = estimateTextPages(text);
    const QString header = headerTextOf(job);
    // The swap is created before the painter begins, so a PDF job writes into its temporary file.
    // publish runs only after painter.end() has finished that file.
    PrintFileSwap file(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        reportPrintError(job, QStringLiteral("The printer could not start printing."));
        return false;
    }
    const QFont font = fitFontToPage(defaultReportFont(), printer, kColumnsAcross, kLinesDown, kLargestFont);
    PagePainter sheet(printer, painter, font, Qt::black);
    sheet.setErrorOrigin(job.procedure, job.source);
    // sheet.page() is read at each call, so every sheet's header carries its own number.
    const auto printHeader = [&] {
        for (const QList<PrintPiece>& line : textPageHeader(job.caption, header, sheet.page(), pages))
            sheet.printLine(line);
    };
    printHeader();
    int onPage = 0;
    for (const QString& line : printTextLines(text)) {
        for (const PrintPiece& piece : splitTextLine(line)) {
            // The check runs before each piece is printed, so a sheet holds up to 66 pieces under
            // its header before the page turns.
            if (onPage > textprint::kLinesPerPage) {
                sheet.newPage();
                printHeader();
                onPage = 0;
            }
            sheet.printLine({piece});
            ++onPage;
        }
    }
    // A job that cannot be finished is reported; the swap's file is not published.
    if (!painter.end()) {
        reportPrintError(job, QStringLiteral("The print job could not be finished."));
        return false;
    }
    QString failure;
    // The named file receives the printed output only here; a failure message says why.
    if (!file.publish(&failure)) {
        reportPrintError(job, failure);
        return false;
    }
    return true;
}

bool showTextPrinterDialog(QWidget* parent, QPrinter& printer, bool selectionOffered, const QString& fileName)
{
    QPrintDialog dialog(&printer, parent);
    preparePrintDialog(dialog, fileName);
    // Only "all" or, when offered, "selection" can be chosen; page ranges and the current page are
    // switched off.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selectionOffered);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

bool printTerminalText(QWidget* parent, const QString& text, const QString& selectedText, const TextPrintJob& job,
                       const TextPrinterDialog& dialog)
{
    QPrinter printer(QPrinter::HighResolution);
    // A dialog function, when given, stands in for the window, and the printer it fills is used as
    // is.
    const bool chosen = dialog ? dialog(printer, true) : showTextPrinterDialog(parent, printer, true, job.fileName);
    if (!chosen)
        return false;
    const QString printed = printer.printRange() == QPrinter::Selection ? selectedText : text;
    const int pages = estimateTextPages(printed);
    // Example: an estimate of 3 pages asks; any answer but Yes ends without printing and returns
    // false.
    if (pages > textprint::kQuestionAbovePages
        && myMsgBox(pageCountQuestion(pages), MsgBoxFlags::YesNo | MsgBoxFlags::Question | MsgBoxFlags::DefaultButton2,
                    job.title)
               != MsgBoxResult::Yes)
        return false;
    return printTextPages(printer, printed, job);
}
