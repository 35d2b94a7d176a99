/*
 * Classifies what a path names. On Windows this uses QFileInfo, which tells only folder, file or
 * other. Elsewhere it uses stat, which follows links, so a link to nothing reads as Missing.
 * fileKindText supplies words only for the kinds a reader would wait on or cannot read as a file.
 */
#include "common/platform/FileKind.h"

#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

FileKind fileKindOf(const QString& path)
{
    if (path.isEmpty())
        return FileKind::Missing;
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (!info.exists())
        return FileKind::Missing;
    if (info.isDir())
        return FileKind::Folder;
    // On Windows only Missing, Folder, Regular and Other can come out; Pipe, Device and Socket
    // never do.
    return info.isFile() ? FileKind::Regular : FileKind::Other;
#else
    struct stat status;
    // Any failure of stat, a denied search included, is reported as Missing.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return FileKind::Missing;
    if (S_ISREG(status.st_mode))
        return FileKind::Regular;
    if (S_ISDIR(status.st_mode))
        return FileKind::Folder;
    if (S_ISFIFO(status.st_mode))
        return FileKind::Pipe;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return FileKind::Device;
    if (S_ISSOCK(status.st_mode))
        return FileKind::Socket;
    return FileKind::Other;
#endif
}

QString fileKindText(FileKind kind)
{
    switch (kind) {
    case FileKind::Missing:
    case FileKind::Regular:
    case FileKind::Other:
        // An empty text lets the caller tell the kinds that need no named refusal.
        return QString();
    case FileKind::Folder:
        return QStringLiteral("a folder");
    case FileKind::Pipe:
        return QStringLiteral("a pipe (FIFO)");
    case FileKind::Device:
        return QStringLiteral("a device");
    case FileKind::Socket:
        return QStringLiteral("a socket");
    }
    // This is reached only by a value outside the listed members.
    return QString();
}
