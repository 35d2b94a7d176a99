#pragma once
#include <QString>

// The whole text of a file, read as Latin-1, every line (ended by CR, with or without
// LF, or by a lone LF) followed by CR LF. "" for an empty path or an unreadable file;
// ok (when given) tells which.
QString readTextFile(const QString& path, bool* ok = nullptr);

// Writes a text as Latin-1 followed by one CR LF. The text goes to a temporary file
// in the same folder that then replaces the target, so a failure never leaves a
// half-written file. Returns false (after reporting under "saveStrFile") on failure.
bool saveStrFile(const QString& path, const QString& text);

// Writes bytes the same safe way, without adding anything. errorText gets the reason.
bool saveBytesFile(const QString& path, const QByteArray& bytes, QString* errorText = nullptr);
