#pragma once
// The suite's open and save dialogs.
#include <QString>
#include <functional>

class QWidget;

// A dialog's file filter: the filter text as the dialog shows it ("Configuration Files (*.txt)")
// and the extension added to a typed name without one ("txt").
struct FileFilter {
    QString filter;
    QString defaultSuffix;
};

// A filter from the programs' "Name (*.ext)|*.ext|" form (several pairs allowed) and a default
// extension ("TXT", "CAL", "LOG"; a leading dot is dropped). A malformed text keeps its name
// parts as they are, so a dialog always opens.
FileFilter fileFilterFromPattern(const QString& pattern, const QString& defaultExtension);

// "Configuration Files (*.txt)" with the default extension "txt".
FileFilter configFileFilterSpec();
QString configFileFilter();
QString configFileSuffix();

// Shows the open dialog (forOpen) or the save dialog with defaultName as the file name;
// the chosen path, or "" when cancelled. The save dialog does not ask about overwriting
// itself: the caller asks its own question.
QString showFileDialog(QWidget* parent, const QString& defaultName, bool forOpen,
                       const FileFilter& filter = configFileFilterSpec());

// What the file flow calls to ask for a path (tests pass a script instead of a window).
using FileDialogFn = std::function<QString(const QString& defaultName, bool forOpen)>;
