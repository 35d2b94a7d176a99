#pragma once
// Firmware files: Motorola S-records, one a line, sent to the unit's boot loader exactly as
// they stand. Every line is checked before the first one goes out.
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

// The lines of a file's text: ended by CR LF, LF or CR; the empty text after the final line
// break is not a line.
QStringList firmwareFileLines(const QString& text);

// The line (from 1) at which the lines stop being a firmware file: the first must be an
// "S0" header and every line a well-formed S-record. 0 when all are good; an empty file
// fails at line 1.
qsizetype firstBadFirmwareLine(const QStringList& lines);

struct FirmwareFileCheck
{
    enum class Status { Ok, Missing, Unreadable, Damaged };
    Status status = Status::Missing;
    qsizetype badLine = 0;      // Damaged: the line, from 1
    QString message;            // for the user; "" when Ok
    FirmwareFile file;          // Ok: the path, lines and type
};

// Reads and checks a firmware file (Latin-1 text).
FirmwareFileCheck readFirmwareFile(const QString& path);

// The messages of a file that cannot be sent.
QString firmwareFileMissingMessage(const QString& path);
QString firmwareFileUnreadableMessage(const QString& path);
QString firmwareFileDamagedMessage(qsizetype line);
