#pragma once
// The terminal's capture file: the log saved as RTF in the year's log folder when the
// terminal unloads, named
//     MM + " - " + tag + "." + sssss.ss + ".trm"
// (month, the program's terminal tag, seconds since midnight with five digits and two
// decimals), and the names LogSplice derives from it.
#include "common/terminal/RichRun.h"

#include <QDateTime>
#include <QString>

QString captureFileName(const QString& tag, const QDateTime& when);

// True for a file name (no folder) of the capture pattern.
bool isCaptureFileName(const QString& fileName);

// The month's log and the lock file of a capture: the capture path without its last 12
// characters (time stamp and ".trm") + "log" or "use".
QString terminalLogPath(const QString& capturePath);
QString spliceLockPath(const QString& capturePath);

// Writes the capture as a new file: whole (through a temporary file beside it) and only at a
// free name, so that a link someone left at the name in the shared log folder is never
// written through. False, with the reason, when the name is taken or the writing fails.
bool writeCaptureFile(const QString& path, const RichRuns& runs, QString* errorText = nullptr);

// Writes the capture of a terminal closing at when into folder (ending in "/") under the first
// capture name that is free as the file gets it: its own hundredth of a second, else the next
// one, and so on. Programs of one tag ending together (a logout) each keep their capture, and a
// name anything else holds (a link too, which is not followed) is passed by. Returns the path
// written; "" (and why) when the capture could not be written.
QString writeCaptureAtFreeName(const QString& folder, const QString& tag, const QDateTime& when, const RichRuns& runs,
                               QString* errorText = nullptr);

// The real path of a folder (every link followed) when it is a year folder ("yyyy") lying in
// the log folder itself, the folder that holds logFolder (the current year's, as getPathLog
// gives it; followed too); "" when it lies elsewhere. LogSplice takes captures only from such
// a folder.
QString yearFolderInLogFolder(const QString& folder, const QString& logFolder);

// Where LogSplice lives: the program's folder, its "Applications" subfolder when the
// folder's path does not name one already (the launch pad sits above it).
QString logSplicePath(const QString& programFolder);

// Starts LogSplice with the capture path as its one argument, detached, without a shell.
bool startLogSplice(const QString& splicerPath, const QString& capturePath);
