// The main window's document: the configuration report as the configuration file, the
// recent-file menu, printing and the report's font.
#include "configurator/frmSDI.h"

#include "common/report/ConfigDocument.h"
#include "common/report/ConfigReport.h"
#include "common/report/FileDialogs.h"
#include "common/report/RecentFileMenu.h"
#include "common/report/ReportPrinting.h"
#include "common/report/ReportView.h"
#include "common/services/AppFolders.h"

#include <QAction>
#include <QFileInfo>
#include <QTextEdit>

// Returns a function that uses the file dialog set in the options when there is one, and otherwise
// shows the standard one over this window; which one is used is decided at each call, not when the
// function is made.
FileDialogFn frmSDI::fileDialog()
{
    return [this](const QString& defaultName, bool forOpen) {
        return m_options.fileDialog ? m_options.fileDialog(defaultName, forOpen) : showFileDialog(this, defaultName, forOpen);
    };
}

ConfigFileContext frmSDI::fileContext() const
{
    // The edition's own version is what its files carry and what it opens.
    ConfigFileContext context = ConfigFileContext::forEdition(m_ctx.program.edition);
    // The edition's defaults stay; only the titles and texts are taken from the running program.
    context.programTitle = programTitle();
    context.editionText = m_ctx.program.editionText;
    context.productTitle = m_ctx.program.oem.productTitle;
    return context;
}

void frmSDI::makeDocument()
{
    const ConfigFileContext context = fileContext();
    // The hooks let the document read the report box, refresh the menu, set the window caption and
    // redraw the recent-file entries.
    ConfigDocument::Hooks hooks{
        fileDialog(),
        [this] { return reportBoxText(*txtUser); },
        [this] { updateMenu(); },
        [this](const QString& caption) { setWindowTitle(caption); },
        [this] { showRecentFileEntries(); },
    };
    // The document works on the main window's own configuration, file name, changed flag and
    // recent files, not on copies. It must exist before fileSave, fileOpen, openFile or
    // mnuFileRecent_Click run, as they use m_doc unchecked.
    m_doc = std::make_unique<ConfigDocument>(
        DocumentState{m_ctx.globalCfg, m_ctx.txtFileName, reportChanged, m_recentFiles}, context, std::move(hooks));
}

ReportOptions frmSDI::reportOptions() const
{
    ReportOptions options;
    options.productText = m_ctx.program.oem.productTextTransformer;
    // The fourth option menu entry decides whether the calibration tables are saved.
    options.saveCalibrationTables = mnuOpt[3]->isChecked();
    options.edition = m_ctx.program.edition;
    options.versionMajor = options.edition.versionMajor;
    options.versionMinor = options.edition.versionMinor;
    options.layoutTenths = options.edition.layoutTenths;
    return options;
}

bool frmSDI::fileSave(bool askAlways)
{
    return m_doc->save(askAlways);
}

bool frmSDI::fileOpen()
{
    const bool opened = m_doc->fileOpenProc();
    // Only a successful open clears the unread letters; a cancelled or failed one leaves them.
    if (opened)
        m_ctx.unreadLetters.clear();
    return opened;
}

bool frmSDI::openFile(const QString& path)
{
    const bool opened = m_doc->openFile(path);
    if (opened)
        m_ctx.unreadLetters.clear();
    return opened;
}

ReportPrintJob frmSDI::printJob() const
{
    ReportPrintJob job;
    job.caption = windowTitle();
    job.date = m_ctx.globalCfg.date;
    job.font = txtUser->font();
    job.colour = txtUser->palette().color(QPalette::Text);
    // For a file named "unit.v2.txt", completeBaseName gives "unit.v2", so the job's name is
    // "unit.v2.pdf", joined to the user path with no separator added.
    job.fileName = getPathUser() + QFileInfo(m_ctx.txtFileName).completeBaseName() + QStringLiteral(".pdf");
    return job;
}

void frmSDI::printText()
{
    ::printText(this, reportBoxText(*txtUser), printJob());
}

void frmSDI::chooseFonts()
{
    QFont font = txtUser->font();
    if (chooseReportFont(this, font))
        txtUser->setFont(font);
}

void frmSDI::getRecentFiles()
{
    m_recentFiles.load();
    showRecentFileEntries();
}

void frmSDI::showRecentFileEntries()
{
    showRecentFiles(m_recentFiles, mnuFileRecent[0],
                    {mnuFileRecent[1], mnuFileRecent[2], mnuFileRecent[3], mnuFileRecent[4]});
}

QString frmSDI::recentFilePath(int n) const
{
    // A hidden entry or an index outside 1 to kCount gives an empty path, which
    // mnuFileRecent_Click ignores.
    if (n < 1 || n > RecentFiles::kCount || !mnuFileRecent[n]->isVisible())
        return QString();
    return mnuFileRecent[n]->data().toString();
}

void frmSDI::mnuFileRecent_Click(int index)
{
    const QString path = recentFilePath(index);
    if (!path.isEmpty() && m_doc->openRecent(path))
        m_ctx.unreadLetters.clear();
}

void frmSDI::sendFailed()
{
    // Sets the same flag the document was given in makeDocument.
    reportChanged = true;
}
