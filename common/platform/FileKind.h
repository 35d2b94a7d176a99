#pragma once
// What a path names, as a program that is about to read it as a file must know: only a
// regular file reads to its end at once (a pipe waits for a writer, a device may never end).
// Links are followed.
#include <QString>

enum class FileKind
{
    Missing,   // nothing there (or a link to nothing)
    Regular,
    Folder,
    Pipe,      // a FIFO
    Device,    // a character or block device
    Socket,
    Other,
};

FileKind fileKindOf(const QString& path);

// "a folder", "a pipe (FIFO)", "a device", "a socket"; "" for a regular file, a missing one
// and any other kind.
QString fileKindText(FileKind kind);
