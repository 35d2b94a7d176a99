#pragma once
// Firmware files: Motorola S-records, one a line, sent to the unit's boot loader exactly as
// they stand. Every line is checked before the first one goes out.
#include "common/platform/FileKind.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

struct FirmwareFile
{
    QString path;
    QStringList lines;      // without their line breaks; the upload's 100 % is their number
    qint32 fileType = 0;    // from the header record (see firmwareFileType)

    qsizetype lineCount() const { return lines.size(); }
    // A file that replaces the boot loader itself ends its upload differently.
    bool loaderUpgrade() const { return isLoaderUpgradeFile(path); }
    static bool isLoaderUpgradeFile(const QString& path);
};

// A well-formed S-record: "S", a type digit, a byte count in two hexadecimal digits that
// matches the pairs after it, hexadecimal digits only, and a checksum byte equal to the low
// byte of the one's complement of the sum of the count, address and data bytes.
bool isWellFormedSRecord(QStringView line);

// The file type a header record gives: with 11 characters or more, the 8 hexadecimal digits
// from its 9th character read as a signed 32-bit number ("S0070000FFFFFFFEFD" gives -2);
// a shorter one gives its 3rd character as a digit plus 1 ("S0030000FC" gives 1). Types 1
// and 2 are the older types; others are bit sets that must fit the unit's flash family.
qint32 firmwareFileType(QStringView header);

// An S7, S8 or S9 record: the termination record that ends a file (only its type is looked at).
bool isTerminationRecord(QStringView line);

// The lines of a file's text: ended by CR LF, LF or CR; the empty text after the final line
// break is not a line.
QStringList firmwareFileLines(const QString& text);

// Where the lines stop being one firmware file: the first must be an "S0" header, every line
// a well-formed S-record, and the last one, and only the last one, a termination record.
struct FirmwareLinesFault
{
    enum class Kind
    {
        None,
        Empty,        // no line at all
        BadLine,      // `line` breaks the rules; a line after a termination record (a second
                      // file joined on) does too
        EndMissing,   // every line is good, but the file ends without its termination record
                      // (cut short): `line` is its last line
    };
    Kind kind = Kind::None;
    qsizetype line = 0;   // from 1
};
FirmwareLinesFault firmwareLinesFault(const QStringList& lines);

// The largest file that can hold a firmware update: the upload counts a file's lines in 16
// bits (at most 32767) and the longest S-record has 514 characters (a count of 255) and its
// line break. A larger file is refused before it is read.
constexpr qint64 kMaxFirmwareFileBytes = qint64(32767) * (514 + 2);

struct FirmwareFileCheck
{
    enum class Status { Ok, Missing, NotAFile, Unreadable, TooLarge, Empty, Damaged, CutShort };
    Status status = Status::Missing;
    qsizetype line = 0;         // Damaged: the first bad line; CutShort: the last line (from 1)
    QString message;            // for the user; "" when Ok
    FirmwareFile file;          // Ok: the path, lines and type
};

// Reads and checks a firmware file (Latin-1 text). A file larger than kMaxFirmwareFileBytes
// is refused without being read whole.
FirmwareFileCheck readFirmwareFile(const QString& path);

// Why a path chosen as a file cannot be read as one, "" when it names a regular file (links
// followed): it does not exist (a name the system cannot give back, not UTF-8, is said so),
// or it is something else, named (a folder, a pipe, a device).
QString chosenFileRefusal(const QString& path, FileKind kind);
inline QString chosenFileRefusal(const QString& path) { return chosenFileRefusal(path, fileKindOf(path)); }

// The messages of a file that cannot be sent.
QString firmwareFileMissingMessage(const QString& path);
QString firmwareFileUnreadableMessage(const QString& path);
QString firmwareFileTooLargeMessage(qint64 bytes);
QString firmwareFileEmptyMessage();
QString firmwareFileDamagedMessage(qsizetype line);
QString firmwareFileCutShortMessage(qsizetype lastLine);
