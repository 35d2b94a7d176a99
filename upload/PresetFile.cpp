#include "upload/PresetFile.h"

#include "upload/FirmwareFile.h"

#include <QDir>

bool isPlainFileName(const QString& name)
{
    if (name.trimmed().isEmpty() || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            return false;
    }
    return true;
}

PresetFileChoice presetFilePath(const QString& folder, const QString& name)
{
    PresetFileChoice choice;
    if (!isPlainFileName(name)) {
        choice.message = firmwareFileMissingMessage(name);
        return choice;
    }
    // What stands at the name is said as the file dialog's choice says it: a folder, a pipe, a
    // device, or a name that is no text this system reads.
    const QString path = QDir(folder).filePath(name);
    choice.message = chosenFileRefusal(name, fileKindOf(path));
    if (choice.message.isEmpty()) {
        choice.accepted = true;
        choice.path = path;
    }
    return choice;
}
