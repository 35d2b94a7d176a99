#pragma once
// Files in a folder that every program and user of the suite shares (the log folder): each
// call acts on the entry at the path itself, never through a link someone placed at its
// name, and a file is written whole or not at all (through a temporary file beside it).
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

enum class FileEntryKind {
    Missing,
    Regular,   // a plain file with this one name
    Link,      // a symbolic link (dangling or not), a junction or other reparse point, or a
               // file with more names than this one (a hard link)
    Other,     // a folder, a pipe, a device
};

// What the path names, without following a link at it.
FileEntryKind fileEntryKind(const QString& path);

// Why an entry of this kind is not read or written: "it is a link, which is not followed" or
// "it is not a plain file" ("" for the others).
QString fileEntryRefusal(FileEntryKind kind);

// The whole content of the plain file at path, opened without following a link at its name;
// nullopt, and why says why, for anything else or a read error.
std::optional<QByteArray> readRegularFile(const QString& path, QString* why = nullptr);

// A new file at path holding bytes, written whole beside it and then given the name only
// while nothing (not even a dangling link) has it. False, and why says why, when the name is
// taken or the writing fails; nothing is left behind then.
bool createNewFile(const QString& path, const QByteArray& bytes, QString* why = nullptr);

// The same for a file that may take any of a series of names (nameAt(0), nameAt(1), ... in one
// folder): written once, then given the first name that is free at that moment, so that
// several processes choosing names at once each keep their own file. Returns the name taken;
// "" (and why) when the writing fails, when a name cannot be given for another reason than
// being taken, or when maxNames names were all taken.
QString createNewFileAtFreeName(const std::function<QString(int index)>& nameAt, const QByteArray& bytes,
                                QString* why = nullptr, int maxNames = 10000);

// Appends bytes to the plain file at path, created when missing: never through a link at the
// name (nor to a file with a second name), and a pipe or device there neither blocks nor is
// written. All or nothing: false, and why says why, when not all could be written, and then
// the part that was written is taken back; a file that was missing is made whole beside its
// name or not at all, so a failure leaves no empty file where there was none.
bool appendToRegularFile(const QString& path, const QByteArray& bytes, QString* why = nullptr);

// The file at path replaced by one holding bytes: written whole beside it, then put in the
// place of the entry at path (whatever it is, which is not followed), keeping the
// permissions of the file it replaces.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* why = nullptr);
