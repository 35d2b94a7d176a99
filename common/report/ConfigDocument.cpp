/*
 * Carries the configuration document's save, open and close flows over state the main window owns.
 * The record, file name, changed flag and recent files are held by reference, so every change made
 * here is the window's own. saveStrFileAs does the dialog, the overwrite question and the write;
 * save wraps it and then updates the caption, the flag and the recent files. fileOpenProc and
 * openRecent both pass offerSave before openFile, which reads into a scratch record and swaps it
 * in only once openCfgFile returns empty. Windows take part only through the Hooks, and each hook
 * is checked before it is called.
 */
#include "common/report/ConfigDocument.h"

#include "common/codec/CfgFieldRanges.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/platform/EndRequests.h"
#include "common/report/RecentFiles.h"
#include "common/report/ReportView.h"
#include "common/services/TextFiles.h"
#include "common/text/Latin1.h"

#include <QFileInfo>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// A report as its file holds it.
QByteArray reportFileBytes(const QString& text)
{
    // The report text gets one more CR LF at its end and is then turned into Latin-1 bytes. Both
    // save and the system-end path in confirmClose go through here, so the same text gives the
    // same bytes either way.
    return latin1Bytes(crLfText(text) + kCrLf);
}
} // namespace

bool saveStrFileAs(const FileDialogFn& dialog, bool askAlways, QString& path, const QString& text,
                   const QString& title)
{
    QString target = path;
    // An "Untitled" path has nowhere to go, so even a plain Save asks for a name. A missing dialog
    // hook or an empty answer counts as a cancel and leaves path as it was.
    if (askAlways || path == untitledName()) {
        target = dialog ? dialog(path, false) : QString();
        if (target.isEmpty())
            return false;
    }
    // Only Save As checks for an existing file. A plain Save to the file's own path overwrites
    // without asking, and so does a first save of "Untitled" that reached the dialog with
    // askAlways false.
    if (askAlways && QFileInfo::exists(target)) {
        const int answer = myMsgBox(QStringLiteral("File already exists. Overwrite?"),
                                    MsgBoxFlags::Question + MsgBoxFlags::OkCancel, title);
        // Only a real OK overwrites; no answer (another box open) is a Cancel.
        if (answer != MsgBoxResult::Ok)
            return false;
    }
    QString why;
    if (!saveBytesFile(target, reportFileBytes(text), &why)) {
        // The system's reason ("File too large", "No space left on device") tells the user what
        // to mend before trying again.
        myMsgBox(QStringLiteral("There was an error while saving file ") + target + writeFailureCause(why) + kCrLf
                     + kCrLf + QStringLiteral("Please try again."),
                 MsgBoxFlags::Critical, title);
        return false;
    }
    // path changes only here, after the write succeeded, so the caller's file name is not moved to
    // a file that was not written.
    path = target;
    return true;
}

ConfigDocument::ConfigDocument(const DocumentState& state, const ConfigFileContext& context, Hooks hooks)
    : m_record(state.record),
      m_fileName(state.fileName),
      m_reportChanged(state.reportChanged),
      m_recent(state.recentFiles),
      m_context(context),
      m_hooks(std::move(hooks))
{
}

QString ConfigDocument::caption() const { return m_fileName + QStringLiteral(" - ") + m_context.programTitle; }

bool ConfigDocument::save(bool askAlways)
{
    // Works on a copy so that m_fileName keeps its old value when the save fails or is cancelled;
    // with no reportText hook an empty text is saved.
    QString path = m_fileName;
    const QString text = m_hooks.reportText ? m_hooks.reportText() : QString();
    if (!saveStrFileAs(m_hooks.fileDialog, askAlways, path, text, m_context.programTitle))
        return false;
    m_fileName = path;
    if (m_hooks.setCaption)
        m_hooks.setCaption(caption());
    m_reportChanged = false;
    m_recent.put(path);
    if (m_hooks.recentFilesChanged)
        m_hooks.recentFilesChanged();
    return true;
}

bool ConfigDocument::offerSave(const QString& question)
{
    // With nothing unsaved no question is asked and the caller goes on.
    if (!m_reportChanged)
        return true;
    const int answer = myMsgBox(question, MsgBoxFlags::Question + MsgBoxFlags::YesNo, m_context.programTitle);
    if (answer == MsgBoxResult::Yes)
        return save(false);
    // No answer at all (another box open) must not throw the unsaved report away.
    return answer == MsgBoxResult::No;
}

bool ConfigDocument::fileOpenProc()
{
    if (!offerSave(QStringLiteral("Do you want to save the current file before opening a new one?")))
        return false;
    const QString path = m_hooks.fileDialog ? m_hooks.fileDialog(QString(), true) : QString();
    if (path.isEmpty())
        return false;
    return openFile(path);
}

bool ConfigDocument::openRecent(const QString& path)
{
    if (!offerSave(QStringLiteral("Do you want to save the file before opening a new one?")))
        return false;
    return openFile(path);
}

bool ConfigDocument::openFile(const QString& path)
{
    // The program's record stays untouched until the whole file is accepted. scratch takes the
    // decoded lines and starts with "NOT APPLICABLE" as its identification; the firmware Change
    // answer in openCfgFile replaces that with the current record's.
    CfgRecord scratch;
    scratch.identification = QStringLiteral("NOT APPLICABLE");
    QString openedPath = path;
    // openCfgFile checks scratch against m_record and may turn openedPath into "Untitled" for an
    // upgraded older file. Any non-empty result is an error or a cancel the user has already been
    // shown, and the document is left unchanged.
    if (!openCfgFile(openedPath, m_record, scratch, m_context).isEmpty())
        return false;

    // An upgraded file opens as "Untitled" and stays off the recent files, so the next Save asks
    // for a new name.
    if (openedPath != untitledName()) {
        m_recent.put(openedPath);
        if (m_hooks.recentFilesChanged)
            m_hooks.recentFilesChanged();
    }
    m_fileName = openedPath;
    if (m_hooks.setCaption)
        m_hooks.setCaption(caption());
    // The record is swapped in before updateMenu, so the menus and the report are rebuilt from the
    // new record.
    m_record = scratch;
    if (m_hooks.updateMenu)
        m_hooks.updateMenu();
    // The flag is cleared only after the new record and its report are in place, so a freshly
    // opened file counts as unchanged.
    m_reportChanged = false;
    // The document holds them, so that the user sees them in the report and mends them.
    const QString faults = cfgRangeFaultsReadMessage(cfgRangeFaults(m_record, m_context.edition), true, m_record, m_context.edition);
    if (!faults.isEmpty())
        myMsgBox(faults, MsgBoxFlags::Exclamation, m_context.programTitle);
    return true;
}

void ConfigDocument::setUntitled()
{
    m_fileName = untitledName();
    if (m_hooks.setCaption)
        m_hooks.setCaption(caption());
}

bool ConfigDocument::confirmClose(const QString& windowCaption)
{
    if (!m_reportChanged)
        return true;
    // At system end no box can be answered. The report's bytes therefore go out through
    // keepUnsavedAtSystemEnd, and the window is allowed to close.
    if (EndRequests::requested()) {
        const QByteArray text = reportFileBytes(m_hooks.reportText ? m_hooks.reportText() : QString());
        keepUnsavedAtSystemEnd(m_fileName, QStringLiteral("Form_QueryUnload"),
                               [&text](const QString& path, QString* why) { return saveBytesFile(path, text, why); });
        return true;
    }
    const int answer = myMsgBox(QStringLiteral("The text in [") + m_fileName + QStringLiteral("] has changed.") + kCrLf
                                    + QStringLiteral("Do you want to save the changes?"),
                                MsgBoxFlags::Exclamation + MsgBoxFlags::YesNoCancel, windowCaption);
    if (answer == MsgBoxResult::Yes)
        return save(false); // a failed or cancelled save keeps the window open
    // Cancel, or no answer because another box is open, keeps the window open.
    return answer == MsgBoxResult::No;
}
