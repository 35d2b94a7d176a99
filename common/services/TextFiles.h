#pragma once
#include <QString>
#include <functional>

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

// The system's reason for a failed write as it follows a program's own message: " (File too
// large)"; "" when there is none.
QString writeFailureCause(const QString& why);

// The system ends the program while a document holds changes no one saved: no question can be
// asked, and nothing is written over. write puts the changes into a new file of the user
// folder named after the document ("<name> (unsaved).<ext>", else "<name> (unsaved 2).<ext>",
// ...; ".txt" for a document named without one), a name taken for it alone before it is written; the error log says where they are, or
// that they could not be kept and why. Returns the file written ("" when none).
using WriteUnsaved = std::function<bool(const QString& path, QString* why)>;
QString keepUnsavedAtSystemEnd(const QString& documentPath, const QString& procedure, const WriteUnsaved& write);
