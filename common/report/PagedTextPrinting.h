#pragma once
// Printing a program's received text page by page: every text line from column 15 in
// pieces of at most 110 characters, 66 printed lines a page under a header that carries
// the window caption, the date and "Page n of m". A text of more than two pages asks first.
// The logged data utility prints its "Logged Data" tab with it, the upload utility its
// received data.
#include "common/report/ReportPrinting.h"

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

namespace textprint {
constexpr int kPieceLength = 110;
constexpr int kTextColumn = 15;
constexpr int kLinesPerPage = 65;     // a new page begins once more lines than this stand on one
constexpr int kCaptionColumn = 10;
constexpr int kHeaderColumn = 70;
constexpr int kQuestionAbovePages = 2;
} // namespace textprint

struct TextPrintJob
{
    QString caption;      // the window's caption
    QString headerText;   // the date line; "" gives "DATE: <today>   TIME: <now>"
    QString title;        // the program's title, for the question box
    QString procedure = QStringLiteral("printTerminal");   // where printing errors are reported
    QString source;
    QDateTime now;        // invalid: the current date and time
    QString fileName;     // the file the dialog offers for printing to a file
};

// The lines of a text whose lines end in CR LF; the stretch after the last CR LF is a line
// when it is not empty.
QStringList printTextLines(const QString& text);

// The page estimate: each line counts length / 110 + 1 printed lines; past 65 a page is
// added and the count starts again.
int estimateTextPages(const QString& text);

// The question above two pages: "With the current selection, a total of " + the pages with
// one blank before them + " pages will be printed." and two more lines.
QString pageCountQuestion(int pages);

// A line in pieces of at most 110 characters at column 15 (an empty line is one empty piece).
QList<PrintPiece> splitTextLine(const QString& line);

// The page's header lines: an empty line; the caption at column 10 and, at column 70, the
// header text + 15 blanks + "Page n of m"; two empty lines.
QList<QList<PrintPiece>> textPageHeader(const QString& caption, const QString& headerText, int page, int pages);

// Prints the text as one job (no dialog, no question). False when the printer could not start.
bool printTextPages(QPrinter& printer, const QString& text, const TextPrintJob& job);

// The printer dialog: true when the user chose to print. selectionOffered: the dialog offers
// "Selection" as the page range.
using TextPrinterDialog = std::function<bool(QPrinter& printer, bool selectionOffered)>;

// The print command of a text box: the printer dialog (selection offered, no page numbers),
// the selection when the user chose it (selectedText, lines ending in CR LF) or the whole text,
// the question when the estimate is above two pages (No ends quietly), then the pages. A
// cancelled dialog ends quietly. Returns true when the text was printed.
bool printTerminalText(QWidget* parent, const QString& text, const QString& selectedText, const TextPrintJob& job,
                       const TextPrinterDialog& dialog = {});

// The standard printer dialog: the choice of printer, orientation, copies and, when offered,
// the selection as the page range; printing to a file offers fileName.
bool showTextPrinterDialog(QWidget* parent, QPrinter& printer, bool selectionOffered, const QString& fileName = {});
