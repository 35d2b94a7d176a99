#pragma once
// Printing the configuration report page by page, and the report's fixed-pitch font.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class QFontDialog;
class QPrintDialog;
class QPrinter;
class QWidget;

// One printed piece of a report line at a 1-based character column.
struct PrintPiece
{
    int column = 0;
    QString text;
    bool operator==(const PrintPiece&) const = default;
};

// A line of up to 100 characters prints whole at column 5; a longer one prints its first
// 100 characters at column 5, then pieces of 94 at column 11 and the rest at column 11.
QList<PrintPiece> splitPrintLine(const QString& line);

// The page header's lines: an empty line, the caption at column 5, the date at column 5
// with "Page " + the page number (with a blank either side) + " of 5" at column 80, and
// two empty lines. Each entry is one line of pieces.
QList<QList<PrintPiece>> pageHeader(const QString& caption, const QString& date, int pageNumber);

struct ReportPrintJob
{
    QString caption;   // the main window's caption
    QString date;      // the record's date
    QFont font;        // the report's font
    QColor colour = Qt::black;
    QString fileName;  // what printing to a file writes unless the user names another file
};

// Printing to a file (PDF): the printer writes a temporary file beside the one named, which
// takes the name only once it was written whole. A file-size limit or a full disk then leaves
// the file printed over as it was and no file cut short. Without a file to print to (or when
// no temporary file can be made beside it) the printer is left as it is.
class PrintFileSwap
{
public:
    explicit PrintFileSwap(QPrinter& printer);
    ~PrintFileSwap();
    PrintFileSwap(const PrintFileSwap&) = delete;
    PrintFileSwap& operator=(const PrintFileSwap&) = delete;

    // After the painter has ended: the named file gets what was printed. False when it was
    // not written whole, with the message that says so and why (the file is left as it was).
    bool publish(QString* message);

private:
    QPrinter& m_printer;
    QString m_target;
    QString m_temp;
};

// Prints one copy of the report (one job) on the printer. A line that begins with "."
// starts a page (a new page except for the first line) with its header; a page that runs
// full goes on on the next sheet. False when the printer could not start (not reported) or the
// job could not be finished (reported under "printText").
bool printReportCopy(QPrinter& printer, const QString& reportText, const ReportPrintJob& job);

// File > Print: the printer dialog (no selection), then one job per copy. Cancel ends
// quietly; a printing error is reported under "printText".
void printText(QWidget* parent, const QString& reportText, const ReportPrintJob& job);

// The printer dialog as File > Print shows it: no selection, and the file offered for
// printing to a file is fileName (the dialog would offer the working folder). The printer
// stays the default destination.
void preparePrintDialog(QPrintDialog& dialog, const QString& fileName);

// The report's design font: a fixed-pitch face, so the tables' columns line up.
QFont defaultReportFont();

// Edit > Fonts: a font dialog that offers fixed-pitch fonts only, opened on font. Cancel
// returns false and leaves font as it was.
bool chooseReportFont(QWidget* parent, QFont& font);

// The dialog of Edit > Fonts, set to offer fixed-pitch fonts and to show font as chosen.
void prepareReportFontDialog(QFontDialog& dialog, const QFont& font);

// font as the font dialog lists it: the family it really resolves to (a requested family
// that is not installed is not in the dialog's list) and that family's style of the same
// weight and slant (the dialog's own match by style name can land on an oblique face).
QFont fontAsListed(const QFont& font);
