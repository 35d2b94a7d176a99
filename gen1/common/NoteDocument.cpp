/*
 * Keeps the configurator's note in one file. It saves the note's data string and setting list
 * together with the unit and the S line, reopens such files, and keeps the path, the caption and
 * the recent list in step. The note itself lives in the shared Gen1Context; savedCopy and
 * noteModified record what was last saved or opened, and changed() asks noteChanged about them.
 * Every action reaches the user through the Hooks the window lends: a missing fileDialog hook
 * reads as a cancelled dialog, and other missing hooks are skipped.
 */
#include "gen1/common/NoteDocument.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/platform/EndRequests.h"
#include "common/report/RecentFiles.h"
#include "common/services/TextFiles.h"
#include "gen1/common/DataStringFile.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/RecordLineFraming.h"

#include <QApplication>
#include <QGuiApplication>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The hourglass while a file is read or written.
struct BusyPointer
{
    // Only a GUI application has a cursor to change; under any other application instance both
    // ends do nothing.
    BusyPointer()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyPointer()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
};
} // namespace

FileFilter noteFileFilter()
{
    return fileFilterFromPattern(QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"), QStringLiteral("TXT"));
}

NoteDocument::NoteDocument(Gen1Context& ctx, RecentFiles& recent, Hooks hooks)
    : m_ctx(ctx), m_recent(recent), m_hooks(std::move(hooks))
{
}

QString NoteDocument::caption() const
{
    // The path as given: on a file system that tells cases apart another spelling is another file.
    return m_ctx.programTitle + QStringLiteral(" - ") + (m_path.isEmpty() ? QStringLiteral("Untitled") : m_path);
}

bool NoteDocument::changed() const { return noteChanged(m_ctx.note); }

void NoteDocument::showCaption()
{
    if (m_hooks.setCaption)
        m_hooks.setCaption(caption());
}

QByteArray NoteDocument::noteFileBytes() const
{
    return dataStringFileBytes(m_ctx.unit, sLine, m_ctx.note.dataString.text(), m_ctx.note.settingList.text());
}

bool NoteDocument::SaveFileAs(const QString& path)
{
    const QByteArray bytes = noteFileBytes();
    bool written = false;
    QString why;
    {
        // The block ends the hourglass before any message box appears.
        BusyPointer busy;
        // An empty path counts as a failed write.
        written = !path.isEmpty() && saveBytesFile(path, bytes, &why);
    }
    if (!written) {
        myMsgBox(QStringLiteral("File write error!") + writeFailureCause(why), MsgBoxFlags::Exclamation,
                 m_ctx.programTitle);
        return false;
    }
    // These steps run only after a successful write; the saved copy becomes the data string just
    // written.
    m_path = path;
    m_ctx.note.noteModified = false;
    m_ctx.note.savedCopy = m_ctx.note.dataString.text();
    showCaption();
    m_recent.put(path);
    if (m_hooks.recentFilesChanged)
        m_hooks.recentFilesChanged();
    return true;
}

bool NoteDocument::FileSave()
{
    QString name = m_path;
    // An untitled document asks for a name. A cancelled dialog, or no dialog hook at all, gives
    // false without a message.
    if (name.isEmpty())
        name = m_hooks.fileDialog ? m_hooks.fileDialog(QString(), false) : QString();
    if (name.isEmpty())
        return false;
    return SaveFileAs(name);
}

bool NoteDocument::smnFileSaveAs()
{
    const QString name = m_hooks.fileDialog
                             ? m_hooks.fileDialog(m_path.isEmpty() ? QStringLiteral("Untitled.txt") : m_path, false)
                             : QString();
    return !name.isEmpty() && SaveFileAs(name);
}

bool NoteDocument::offerSaveBeforeOpen()
{
    if (!changed())
        return true;
    const int answer = myMsgBox(QStringLiteral("Do you want to save the file before open a new one?"),
                                MsgBoxFlags::Critical + MsgBoxFlags::YesNo, m_ctx.programTitle);
    // Yes goes on to open only if the save succeeded, and No opens without saving. Any other
    // answer stops the open.
    if (answer == MsgBoxResult::Yes)
        return FileSave();
    return answer == MsgBoxResult::No;
}

bool NoteDocument::smnFileOpen()
{
    if (!offerSaveBeforeOpen())
        return false;
    const QString name = m_hooks.fileDialog ? m_hooks.fileDialog(QString(), true) : QString();
    return !name.isEmpty() && openNoteFile(name);
}

bool NoteDocument::smnFileRecent(const QString& recentPath)
{
    if (recentPath.isEmpty() || !offerSaveBeforeOpen())
        return false;
    const bool opened = openNoteFile(recentPath);
    // The recent list is reloaded and the menu notified even when the file failed to open.
    m_recent.load();
    if (m_hooks.recentFilesChanged)
        m_hooks.recentFilesChanged();
    return opened;
}

bool NoteDocument::openNoteFile(const QString& path)
{
    DataStringFileRead read;
    {
        BusyPointer busy;
        // A program's own checkFile replaces the shared detection, which reads the file with the
        // unit, configuration level and model names.
        read = checkFile ? readDataStringFile(path, checkFile, m_ctx.records)
                         : readDataStringFile(path, m_ctx.unit, m_ctx.cfgLevel, m_ctx.modelNames, m_ctx.records);
    }
    const bool takenOver = read.status == DataStringFileRead::TakenOver;
    if (read.status != DataStringFileRead::Loaded && !takenOver) {
        if (!read.message.isEmpty())
            myMsgBox(read.message, MsgBoxFlags::Critical, m_ctx.programTitle);
        return false;
    }
    // A file that was taken over has already rebuilt the document, so the note texts are not
    // replaced.
    if (!takenOver) {
        m_ctx.note.dataString.setText(read.dataString);
        m_ctx.note.settingList.setText(read.settingList);
    }
    m_ctx.note.savedCopy = m_ctx.note.dataString.text();
    m_ctx.note.noteModified = false;
    m_path = path;
    showCaption();
    m_recent.put(path);
    if (m_hooks.recentFilesChanged)
        m_hooks.recentFilesChanged();
    // Values outside their ranges are named in one box and kept, so that the user sees and
    // mends them; the windows' silent refresh does not name them again.
    // A program that took the file over has rebuilt its document: the file's own values are named.
    const QString outside = outOfRangeMessage(
        m_ctx, takenOver ? read.dataString : m_ctx.note.dataString.text(), QStringLiteral("The file holds values outside the ranges this program accepts. They are kept so that "
                              "you can see and mend them; the configuration cannot be sent until then."));
    if (!outside.isEmpty())
        myMsgBox(outside, MsgBoxFlags::Exclamation, m_ctx.programTitle);
    // quietRangeBoxes is set only around the refresh, and only when the box above was shown.
    m_ctx.quietRangeBoxes = !outside.isEmpty();
    if (m_hooks.refresh && !takenOver)
        m_hooks.refresh();
    m_ctx.quietRangeBoxes = false;
    return true;
}

bool NoteDocument::smnQueryUnload()
{
    // Returning false lets the window close; here there is nothing unsaved.
    if (!changed())
        return false;
    if (EndRequests::requested()) {
        const QByteArray bytes = noteFileBytes();
        keepUnsavedAtSystemEnd(m_path.isEmpty() ? QStringLiteral("untitled.txt") : m_path,
                               QStringLiteral("Form_QueryUnload"),
                               [&bytes](const QString& path, QString* why) { return saveBytesFile(path, bytes, why); });
        // The system's end is not asked about: the changes go to a file of their own, and the
        // window closes.
        return false;
    }
    const QString shown = caption();
    // The name is the text after the first " - " in the caption, either "Untitled" or the path.
    const QString name = shown.mid(shown.indexOf(QStringLiteral(" - ")) + 3);
    const int answer = myMsgBox(QStringLiteral("The text in [") + name + QStringLiteral("] has changed.") + kCrLf
                                    + QStringLiteral("Do you want to save the changes?"),
                                MsgBoxFlags::Exclamation + MsgBoxFlags::YesNoCancel, shown);
    if (answer == MsgBoxResult::No)
        return false;
    // Cancel, or any answer other than Yes or No, keeps the window open.
    if (answer != MsgBoxResult::Yes)
        return true;
    QString target = m_path;
    if (target.isEmpty())
        target = m_hooks.fileDialog ? m_hooks.fileDialog(QStringLiteral("untitled.txt"), false) : QString();
    // Unsaved work is never dropped: a cancelled dialog or a failed write keeps the window.
    return target.isEmpty() || !SaveFileAs(target);
}

void NoteDocument::setUntitled()
{
    m_path.clear();
    m_ctx.note.savedCopy = m_ctx.note.dataString.text();
    m_ctx.note.noteModified = false;
    showCaption();
}
