#include "upload/PresetFile.h"

#include "upload/FirmwareFile.h"

#include <QDir>
#include <QFileInfo>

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
    if (isPlainFileName(name)) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile()) {
            choice.accepted = true;
            choice.path = path;
            return choice;
        }
    }
    choice.message = firmwareFileMissingMessage(name);
    return choice;
}
