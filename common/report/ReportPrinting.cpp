#include "common/report/ReportPrinting.h"

#include "common/report/PagePainter.h"

#include "common/services/ErrorHandler.h"
#include "common/services/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryFile>

#include <climits>
#include <cstdlib>

namespace {
constexpr int kTextColumn = 5;
constexpr int kContinuationColumn = 11;
constexpr int kFirstPiece = 100;
constexpr int kNextPiece = 94;
constexpr int kPageColumn = 80;

void reportPrintError(const QString& what)
{
    handleError(QStringLiteral("printText"), ErrorInfo{482, what, QStringLiteral("frmSDI")});
}

} // namespace

QList<PrintPiece> splitPrintLine(const QString& line)
{
    if (line.size() <= kFirstPiece)
        return {{kTextColumn, line}};
    QList<PrintPiece> pieces{{kTextColumn, line.left(kFirstPiece)}};
    for (qsizetype at = kFirstPiece; at < line.size(); at += kNextPiece)
        pieces << PrintPiece{kContinuationColumn, line.mid(at, kNextPiece)};
    return pieces;
}

QList<QList<PrintPiece>> pageHeader(const QString& caption, const QString& date, int pageNumber)
{
    // The page number is written as a number is printed: a blank for its sign before it
    // and a blank after it.
    const QString page = QStringLiteral("Page  %1 of 5").arg(QString::number(pageNumber) + QLatin1Char(' '));
    return {{},
            {{kTextColumn, caption}},
            {{kTextColumn, date}, {kPageColumn, page}},
            {},
            {}};
}

PrintFileSwap::PrintFileSwap(QPrinter& printer) : m_printer(printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return;
    const QFileInfo target(printer.outputFileName());
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX.tmp"));
    temp.setAutoRemove(false);
    if (!temp.open())
        return;
    m_target = printer.outputFileName();
    m_temp = temp.fileName();
    temp.close();
    printer.setOutputFileName(m_temp);
}

PrintFileSwap::~PrintFileSwap()
{
    if (m_temp.isEmpty())
        return;
    QFile::remove(m_temp);
    m_printer.setOutputFileName(m_target);
}

bool PrintFileSwap::publish(QString* message)
{
    if (m_temp.isEmpty())
        return true;
    QFile printed(m_temp);
    QByteArray bytes;
    if (printed.open(QIODevice::ReadOnly))
        bytes = printed.readAll();
    printed.close();
    QString why;
    // The printer's writer says nothing of a write that failed; a file written whole ends
    // with the document's end mark. A write at its end tells the system's reason.
    if (!bytes.trimmed().endsWith("%%EOF")) {
        if (printed.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) && printed.write("\n", 1) == 1)
            why = QStringLiteral("the printer did not write it whole");
        else
            why = printed.errorString();
    } else if (saveBytesFile(m_target, bytes, &why)) {
        return true;
    }
    if (message)
        *message = QStringLiteral("There was an error while printing to file ") + QDir::toNativeSeparators(m_target)
            + writeFailureCause(why) + QLatin1Char('.');
    return false;
}

bool printReportCopy(QPrinter& printer, const QString& reportText, const ReportPrintJob& job)
{
    PrintFileSwap file(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        reportPrintError(QStringLiteral("The printer could not start printing."));
        return false;
    }
    PagePainter pages(printer, painter, job.font, job.colour);
    QString text = reportText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool first = true;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('.'))) {
            if (!first)
                pages.newPage();
            for (const QList<PrintPiece>& headerLine : pageHeader(job.caption, job.date, pages.page()))
                pages.printLine(headerLine);
        } else {
            for (const PrintPiece& piece : splitPrintLine(line))
                pages.printLine({piece});
        }
        first = false;
    }
    if (!painter.end()) {
        reportPrintError(QStringLiteral("The print job could not be finished."));
        return false;
    }
    QString failure;
    if (!file.publish(&failure)) {
        reportPrintError(failure);
        return false;
    }
    return true;
}

void printText(QWidget* parent, const QString& reportText, const ReportPrintJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    preparePrintDialog(dialog, job.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int copies = std::max(1, printer.copyCount());
    // Each copy is its own job, so the copies come out collated whatever the driver does.
    printer.setCopyCount(1);
    // A copy that fails has said why; the next would fail the same way.
    for (int copy = 0; copy < copies; ++copy) {
        if (!printReportCopy(printer, reportText, job))
            break;
    }
}

void preparePrintDialog(QPrintDialog& dialog, const QString& fileName)
{
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    // Setting the printer's output file would make the file the default destination; the
    // dialog's own file box only says which file "Print to File" writes. Dialogs without
    // that box (a platform's native one) ask for the file themselves.
    if (fileName.isEmpty())
        return;
    if (auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        box->setText(QDir::toNativeSeparators(fileName));
}

QFont defaultReportFont()
{
    // The first face that really is fixed pitch; the report's tables depend on it.
    for (const char* name : {"Courier New", "Courier", "Liberation Mono", "DejaVu Sans Mono", "Nimbus Mono PS", "Noto Mono"}) {
        const QFont font(QString::fromLatin1(name), 9);
        if (QFontInfo(font).fixedPitch())
            return font;
    }
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family)) {
            const QFont font(family, 9);
            if (QFontInfo(font).fixedPitch())
                return font;
        }
    }
    QFont font(QStringLiteral("Courier New"), 9);
    font.setFixedPitch(true);
    return font;
}

QFont fontAsListed(const QFont& font)
{
    const QFontInfo info(font);
    const QString family = info.family();
    const QStringList styles = QFontDatabase::styles(family);
    QString style;
    int bestDistance = INT_MAX;
    for (const QString& s : styles) {
        if (QFontDatabase::italic(family, s) != info.italic())
            continue;
        const int distance = std::abs(QFontDatabase::weight(family, s) - info.weight());
        // The resolved face's own style name wins a tie.
        if (distance < bestDistance || (distance == bestDistance && s == info.styleName())) {
            bestDistance = distance;
            style = s;
        }
    }
    QFont listed = font;
    listed.setFamily(family);
    if (!style.isEmpty())
        listed.setStyleName(style);
    return listed;
}

void prepareReportFontDialog(QFontDialog& dialog, const QFont& font)
{
    dialog.setWindowTitle(QStringLiteral("Fonts"));
    dialog.setOption(QFontDialog::MonospacedFonts);
    dialog.setCurrentFont(fontAsListed(font));
}

bool chooseReportFont(QWidget* parent, QFont& font)
{
    QFontDialog dialog(parent);
    prepareReportFontDialog(dialog, font);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.selectedFont();
    return true;
}
