// The logged data window's files: opening a log, saving it, the two exports and printing.
#include "logdata/frmLog.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/graph/HbkGraphic.h"
#include "common/logfile/LogExports.h"
#include "common/logfile/LogProgress.h"
#include "common/logfile/LoggedDataFile.h"
#include "common/platform/MemoryRoom.h"
#include "common/report/PagePainter.h"
#include "common/report/ReportPrinting.h"
#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"

#include <QFileInfo>
#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QToolButton>
#include <new>

namespace {

constexpr int kGraphLeftTwips = 600;
constexpr int kGraphTopTwips = 1000;
constexpr qreal kGraphPageFontSize = 8.0;

FileFilter logFileFilter()
{
    return fileFilterFromPattern(QStringLiteral("Logged Data Files (*.log)|*.log|"), QStringLiteral("LOG"));
}

FileFilter csvFileFilter()
{
    return fileFilterFromPattern(QStringLiteral("Exported Data Files (*.csv)|*.csv|"), QStringLiteral("CSV"));
}

// The last file's name with the extension of the file about to be written.
QString suggestedName(const QString& lastPath, const QString& suffix)
{
    if (lastPath.isEmpty())
        return QString();
    const QFileInfo info(lastPath);
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + suffix);
}

// The file a print to a file writes: in the user folder, named after the log.
QString printFileName(const QString& logPath)
{
    const QString base = logPath.isEmpty() ? QStringLiteral("Logged Data") : QFileInfo(logPath).completeBaseName();
    return getPathUser() + base + QStringLiteral(".pdf");
}

} // namespace

QString frmLog::fileDialog(const QString& defaultName, bool forOpen, const FileFilter& filter)
{
    return m_options.fileDialog ? m_options.fileDialog(defaultName, forOpen, filter)
                                : showFileDialog(this, defaultName, forOpen, filter);
}

bool frmLog::fileOpen()
{
    // Received data that was never saved is offered for saving first: once the unit's history
    // has been deleted it exists nowhere else.
    if (m_data.unsavedData) {
        const int answer = myMsgBox(QStringLiteral("Received data has not been saved. Save before opening a file?"),
                                    MsgBoxFlags::YesNoCancel | MsgBoxFlags::Question, programTitle());
        if (answer == MsgBoxResult::Yes) {
            if (!fileSave(1))
                return false;
        } else if (answer != MsgBoxResult::No) {
            return false;
        }
    }
    const QString path = fileDialog(logPath, true, logFileFilter());
    if (path.isEmpty())
        return false;

    // A file that is not a log, or one too large for the memory, is refused before the window
    // lets go of what it holds: it stays as it was, under its own name.
    const qint64 room = m_options.memoryRoom ? m_options.memoryRoom() : availableMemoryBytes();
    LogOpen open = checkLoggedDataFile(path, room);
    bool outOfMemory = false;
    if (open.result == LogOpenResult::Loaded) {
        butClear_Click();
        for (QToolButton* b : {butExit, butClear, butReceive, butPV})
            b->setEnabled(false);
        m_data.rawList.setSorted(false);
        try {
            open = openLoggedDataFile(path, m_data, m_ctx.globalCfg, m_sink.get(), room);
            if (open.result == LogOpenResult::Loaded)
                convertAndShow(open.headerText, QStringLiteral("End of File."));
        } catch (const std::bad_alloc&) {
            // The memory ran out on the way (the estimate is only one): what the open took is let
            // go, and the window stays as an empty one.
            outOfMemory = true;
            open.result = LogOpenResult::TooLarge;
        }
        // Whatever an open that did not end loaded took is let go: the window holds nothing,
        // and nothing in it can be saved, exported or printed over the file.
        if (open.result != LogOpenResult::Loaded) {
            butClear_Click();
            if (m_progress->progressShown()) {
                m_progress->setDisableCancel(false);
                m_progress->requestClose();
            }
        }
    }
    if (outOfMemory)
        myMsgBox(logOutOfMemoryMessage(path, QFileInfo(path).size()), MsgBoxFlags::Critical, programTitle());
    else if (open.result == LogOpenResult::FormatError)
        myMsgBox(QStringLiteral("File format error!"), MsgBoxFlags::Critical, programTitle());
    else if (open.result == LogOpenResult::TooLarge)
        myMsgBox(logTooLargeMessage(path, open), MsgBoxFlags::Critical, programTitle());

    // Only a log that was read names the window's file.
    if (open.result == LogOpenResult::Loaded) {
        logPath = path;
        setFileEntriesEnabled(true);
    }
    setControlsIdle();
    return open.result == LogOpenResult::Loaded;
}

bool frmLog::fileSave(int index)
{
    if (index < 1 || index > 3)
        return false;
    const bool log = index == 1;
    const FileFilter filter = log ? logFileFilter() : csvFileFilter();
    const QString path = fileDialog(suggestedName(logPath, filter.defaultSuffix), false, filter);
    if (path.isEmpty())
        return false;
    // Only a file that was written names the window's file: one the user would not overwrite, or
    // that could not be written, leaves it its own name.
    if (QFileInfo::exists(path)
        && myMsgBox(QStringLiteral("File already exists. Overwrite?"), MsgBoxFlags::OkCancel | MsgBoxFlags::Question,
                    programTitle())
               != MsgBoxResult::Ok)
        return false;

    const QDateTime now = m_ctx.now();
    bool written = false;
    try {
        switch (index) {
        case 1: written = saveLog(path, m_data, now, m_sink.get()); break;
        case 2: written = saveCsvLog(path, m_data, now, m_sink.get()); break;
        default: written = saveCsv(path, m_data, now, m_sink.get()); break;
        }
    } catch (const std::bad_alloc&) {
        // Past what the writers catch themselves (nothing of the file was written then either).
        handleError(QStringLiteral("mnuFile_Click"), ErrorInfo{7, logOutOfMemoryWriteText(path), QStringLiteral("frmLog")});
    }
    if (written) {
        logPath = path;
    } else {
        myMsgBox(QStringLiteral("File write error!"), MsgBoxFlags::Critical, programTitle());
        if (m_progress->progressShown()) {
            m_progress->setDisableCancel(false);
            m_progress->startCountdown();
        }
    }
    return written;
}

void frmLog::printTerminal()
{
    TextPrintJob job;
    job.caption = windowTitle();
    job.headerText = m_data.headerLine;
    job.title = programTitle();
    job.procedure = QStringLiteral("printTerminal");
    job.source = QStringLiteral("frmLog");
    job.now = m_ctx.now();
    job.fileName = printFileName(logPath);
    printTerminalText(this, tabText(), selectedTabText(), job, m_options.printerDialog);
}

void frmLog::printGraphics()
{
    QPrinter printer(QPrinter::HighResolution);
    const bool chosen = m_options.printerDialog ? m_options.printerDialog(printer, false)
                                                : showTextPrinterDialog(this, printer, false, printFileName(logPath));
    if (!chosen)
        return;
    PrintFileSwap file(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        handleError(QStringLiteral("printGraphics"),
                    ErrorInfo{482, QStringLiteral("The printer could not start printing."), QStringLiteral("frmLog")});
        return;
    }
    QFont font = defaultReportFont();
    font.setPointSizeF(kGraphPageFontSize);
    PagePainter sheet(printer, painter, font, Qt::black);
    sheet.setErrorOrigin(QStringLiteral("printGraphics"), QStringLiteral("frmLog"));
    for (int i = 0; i < 3; ++i)
        sheet.printLine({});
    sheet.printLine({{10, windowTitle()}});
    sheet.printLine({{10, m_data.headerLine}});
    sheet.printLine({});

    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const double twipsPerPixel = 1440.0 / std::max(1, printer.logicalDpiX());
    graph->GraphPrint(painter, kGraphLeftTwips, kGraphTopTwips, page.width() * twipsPerPixel - 700,
                      page.height() * twipsPerPixel - 1500);
    QString failure;
    if (!painter.end())
        handleError(QStringLiteral("printGraphics"),
                    ErrorInfo{482, QStringLiteral("The print job could not be finished."), QStringLiteral("frmLog")});
    else if (!file.publish(&failure))
        handleError(QStringLiteral("printGraphics"), ErrorInfo{482, failure, QStringLiteral("frmLog")});
}
