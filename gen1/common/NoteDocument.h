#pragma once
// The document of an older configurator: the note saved as one configuration file, its
// name, Save, Save As, Open, the recent files and the questions before opening and closing.
// No widgets: the window lends its dialogs, caption and refresh through hooks.
#include "common/report/FileDialogs.h"

#include <QString>
#include <functional>

struct Gen1Context;
class RecentFiles;

// "Text Files (*.txt)" and "All Files (*.*)", default extension "TXT".
FileFilter noteFileFilter();

class NoteDocument
{
public:
    struct Hooks
    {
        FileDialogFn fileDialog;                         // open and save dialogs
        std::function<void(const QString&)> setCaption;  // the main window's caption
        std::function<void()> recentFilesChanged;        // the recent-file items must follow
        std::function<void()> refresh;                   // the program's silent refresh after an open
    };

    NoteDocument(Gen1Context& ctx, RecentFiles& recent, Hooks hooks);

    // The program's S line, written after the separator (empty in most configurators).
    QString sLine;
    // A program's own check of an opened file's text (DataStringFile.h); empty: the shared
    // detection. A file the check took over is not refreshed again.
    std::function<qsizetype(const QString& text, QString& refusal)> checkFile;

    // The document's real path ("" when untitled); the caption only shows it.
    QString path() const { return m_path; }
    // Program title + " - Untitled", or + " - " + the path as given.
    QString caption() const;
    // The note holds changes worth saving.
    bool changed() const;

    // Writes the file through a temporary one. On success the document takes the path, the
    // caption, the saved copy and the recent list follow; on failure ("File write error!" and
    // the system's reason) nothing changes.
    bool SaveFileAs(const QString& path);
    // Save: the dialog for an untitled document. False when cancelled or when the write failed.
    bool FileSave();
    // Save As: the dialog with the document's name (or "Untitled.txt").
    bool smnFileSaveAs();
    // Open: the question about unsaved changes, then the open dialog and the file.
    bool smnFileOpen();
    // A recent-file item: the same question, then its file.
    bool smnFileRecent(const QString& recentPath);
    // Reads, checks and loads a file; nothing changes unless it is loaded.
    bool openNoteFile(const QString& path);
    // Closing: true when the window must stay open (Cancel, a cancelled or failed save, or a
    // box that could not be shown). When the system ends the program nothing is asked: the
    // changes go to a new file of their own.
    bool smnQueryUnload();
    // A new document (Reset Defaults): untitled, the current data string its saved copy.
    void setUntitled();

private:
    // The note as its file holds it.
    QByteArray noteFileBytes() const;
    bool offerSaveBeforeOpen();
    void showCaption();

    Gen1Context& m_ctx;
    RecentFiles& m_recent;
    Hooks m_hooks;
    QString m_path;
};
