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

// Writes the capture through a temporary file, so a failure leaves no half-written file.
bool writeCaptureFile(const QString& path, const RichRuns& runs, QString* errorText = nullptr);

// Where LogSplice lives: the program's folder, its "Applications" subfolder when the
// folder's path does not name one already (the launch pad sits above it).
QString logSplicePath(const QString& programFolder);

// Starts LogSplice with the capture path as its one argument, detached, without a shell.
bool startLogSplice(const QString& splicerPath, const QString& capturePath);
