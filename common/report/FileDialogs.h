#pragma once
// The configurator's open and save dialogs for configuration files.
#include <QString>
#include <functional>

class QWidget;

// "Configuration Files (*.txt)", the dialogs' only filter.
QString configFileFilter();
// "txt": added to a typed name without an extension.
QString configFileSuffix();

// Shows the open dialog (forOpen) or the save dialog with defaultName as the file name;
// the chosen path, or "" when cancelled. The save dialog does not ask about overwriting
// itself: the caller asks its own question.
QString showFileDialog(QWidget* parent, const QString& defaultName, bool forOpen);

// What the file flow calls to ask for a path (tests pass a script instead of a window).
using FileDialogFn = std::function<QString(const QString& defaultName, bool forOpen)>;
