#pragma once
// The configurator's one document, the configuration file: its name, the unsaved-changes
// flag, Save and Save As, opening a file (File > Open or a recent-file entry) and the
// question on closing. No widgets: the window gives its dialogs and refreshes through hooks.
#include "common/record/CfgRecord.h"
#include "common/report/ConfigFileOpen.h"
#include "common/report/FileDialogs.h"

#include <QString>
#include <functional>

class RecentFiles;

// The name of a document that has no file yet.
inline QString untitledName() { return QStringLiteral("Untitled"); }

// Writes text followed by CR LF (Latin-1) to path, asking for the path with the save
// dialog when askAlways is set or path is "Untitled". Save As onto an existing file asks
// "File already exists. Overwrite?" first. The file is written to a temporary file that
// then replaces the target, so a failed save never leaves half a file. path receives the
// chosen path only when the text was written. Returns true when it was; a failure says so.
bool saveStrFileAs(const FileDialogFn& dialog, bool askAlways, QString& path, const QString& text,
                   const QString& title);

// The document state the main window owns; the document works on it in place.
struct DocumentState
{
    CfgRecord& record;        // the program's configuration record
    QString& fileName;        // txtFileName: "Untitled" when none
    bool& reportChanged;      // the report text changed since start-up, open or save
    RecentFiles& recentFiles;
};

class ConfigDocument
{
public:
    struct Hooks
    {
        FileDialogFn fileDialog;                          // the open and save dialogs
        std::function<QString()> reportText;              // the report box's text (what is saved)
        std::function<void()> updateMenu;                 // the record was replaced: menus and report
        std::function<void(const QString&)> setCaption;   // the main window's caption
        std::function<void()> recentFilesChanged;         // the recent-file menu must be shown again
    };

    ConfigDocument(const DocumentState& state, const ConfigFileContext& context, Hooks hooks);

    QString fileName() const { return m_fileName; }     // "Untitled" when none
    QString caption() const;                             // fileName + " - " + program title
    bool reportChanged() const { return m_reportChanged; }
    void setReportChanged(bool changed) { m_reportChanged = changed; }
    const ConfigFileContext& context() const { return m_context; }

    // Save (askAlways false: the dialog only for "Untitled") and Save As (true). On success
    // the document takes the path, the caption follows, the path goes on top of the recent
    // files and reportChanged is cleared; otherwise nothing changes.
    bool save(bool askAlways);

    // File > Open: offers to save unsaved changes, shows the open dialog, opens the file.
    bool fileOpenProc();
    // A click on a recent-file entry: the same save offer, then the entry's file.
    bool openRecent(const QString& path);
    // Reads the file into a scratch record; only when the whole file is accepted does it
    // become the program's record, with the file name, caption and recent files following.
    bool openFile(const QString& path);

    // A new document (Reset Defaults): "Untitled", so that the next Save asks for a name
    // instead of writing the defaults over the file that was open.
    void setUntitled();

    // Closing: asks whether to save unsaved changes. True when the window may close. When the
    // system ends the program nothing is asked: the changes go to a new file of their own.
    bool confirmClose(const QString& windowCaption);

private:
    bool offerSave(const QString& question);

    CfgRecord& m_record;
    QString& m_fileName;
    bool& m_reportChanged;
    RecentFiles& m_recent;
    ConfigFileContext m_context;
    Hooks m_hooks;
};
