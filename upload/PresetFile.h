#pragma once
// A firmware file the upload utility sends without a dialog: named by the settings string's
// model field, or the patch file the reboot-repair detection names. Either is taken only from
// the program's own folder and only as a plain file name, so that outside text never reaches
// another folder.
#include <QString>

struct PresetFileChoice
{
    bool accepted = false;
    QString path;      // accepted: the file in the folder
    // Refused: "File <" + name + "> does not exist.", or what the name is instead of a file
    // (as chosenFileRefusal says it).
    QString message;
};

// True for a name without folder separators, drive or parent-folder parts.
bool isPlainFileName(const QString& name);

// The file `name` in `folder` when the name is plain and names a regular file there (links
// followed).
PresetFileChoice presetFilePath(const QString& folder, const QString& name);
