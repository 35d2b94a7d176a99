/*
 * Checks and loads S-record firmware files. readFirmwareFile refuses missing or non-regular paths,
 * caps how much it reads and splits the bytes into lines. firmwareLinesFault then tests each line
 * with isWellFormedSRecord and checks where termination records stand, and the first fault it
 * finds picks the status, the line and the message. Only a file with no fault yields its lines and
 * a file type taken from its first line.
 */
#include "upload/FirmwareFile.h"

#include "common/text/Latin1.h"
#include "common/text/NumberText.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Gives 0 to 15 for a hex digit of either case and -1 for anything else, which callers treat as a
// malformed line.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

// Decided by the name alone, with a case-sensitive substring match.
bool FirmwareFile::isLoaderUpgradeFile(const QString& path)
{
    return path.contains(QLatin1String("KRVUPG"));
}

// Example: "S10500001234B4" has six pairs and count 05, which is pairs minus one. The sum of every
// pair but the last, count included, is 0x4B, whose complement in the low byte is 0xB4, the
// checksum.
bool isWellFormedSRecord(QStringView line)
{
    // isDigit also accepts non-ASCII digits, all of which lie above '9', so the second test keeps
    // the type to 0 to 9.
    if (line.size() < 2 || line.at(0) != QLatin1Char('S') || !line.at(1).isDigit() || line.at(1).unicode() > '9')
        return false;
    const QStringView digits = line.mid(2);
    // At least the count and the checksum, in whole pairs.
    if (digits.size() < 4 || digits.size() % 2 != 0)
        return false;
    const qsizetype pairs = digits.size() / 2;
    unsigned sum = 0;
    int checksum = 0;
    int count = -1;
    for (qsizetype i = 0; i < pairs; ++i) {
        const int hi = hexDigit(digits.at(2 * i));
        const int lo = hexDigit(digits.at(2 * i + 1));
        if (hi < 0 || lo < 0)
            return false;
        const int byte = hi * 16 + lo;
        // With only two pairs the count must be 1, and the sum holds just the count byte.
        if (i == 0)
            count = byte;
        if (i + 1 == pairs)
            checksum = byte;
        else
            sum += unsigned(byte);
    }
    // The count covers every pair after its own: address, data and the checksum.
    if (count != pairs - 1)
        return false;
    return int(~sum & 0xFFu) == checksum;
}

// Looks only at the type character (S7, S8 or S9), not at whether the record is well formed.
bool isTerminationRecord(QStringView line)
{
    return line.size() >= 2 && line.at(0) == QLatin1Char('S') && line.at(1).unicode() >= '7'
        && line.at(1).unicode() <= '9';
}

// A header of 11 or more characters yields up to eight characters from index 8, read as hex, or 0
// when they do not parse. A shorter one yields its third character plus one if that is an ASCII
// digit, otherwise 1, so "S0305" gives 4.
qint32 firmwareFileType(QStringView header)
{
    if (header.size() >= 11) {
        bool ok = false;
        const quint32 bits = header.mid(8, 8).toUInt(&ok, 16);
        return ok ? static_cast<qint32>(bits) : 0;
    }
    const QChar third = header.size() >= 3 ? header.at(2) : QChar();
    const int digit = third.isDigit() && third.unicode() <= '9' ? third.unicode() - '0' : 0;
    return digit + 1;
}

// A CR LF pair counts as one break, and a lone CR or LF as one each. Empty lines between breaks
// are kept, and a final break adds no empty last line, so "a\r\nb\n\nc" gives "a", "b", "", "c".
QStringList firmwareFileLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

FirmwareLinesFault firmwareLinesFault(const QStringList& lines)
{
    using Kind = FirmwareLinesFault::Kind;
    if (lines.isEmpty())
        return {Kind::Empty, 0};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Besides being well formed, the first line must be an S0 header.
        if (!isWellFormedSRecord(line) || (i == 0 && !line.startsWith(QLatin1String("S0"))))
            return {Kind::BadLine, i + 1};
        // The loader ends its download at a termination record: nothing after it would be
        // written, whatever the upload showed.
        if (i > 0 && isTerminationRecord(lines.at(i - 1)))
            return {Kind::BadLine, i + 1};
    }
    // A file whose records are all well formed but whose last line is no termination record is
    // reported against its last line.
    if (!isTerminationRecord(lines.last()))
        return {Kind::EndMissing, lines.size()};
    return {};
}

QString firmwareFileMissingMessage(const QString& path)
{
    return QStringLiteral("File <") + path + QStringLiteral("> does not exist.");
}

// Regular files give an empty string, which callers read as accepted. When fileKindText has no
// word for the kind, the generic wording is used.
QString chosenFileRefusal(const QString& path, FileKind kind)
{
    if (kind == FileKind::Regular)
        return QString();
    if (kind == FileKind::Missing) {
        // A name whose bytes are no UTF-8 text comes with the replacement character in it and
        // names no file any more.
        if (path.contains(QChar::ReplacementCharacter))
            return QStringLiteral("File <") + path
                + QStringLiteral("> cannot be opened: its name is not text this system can read (not UTF-8). "
                                 "Rename the file and select it again.");
        return firmwareFileMissingMessage(path);
    }
    const QString what = fileKindText(kind);
    return QStringLiteral("File <") + path + QStringLiteral("> is ")
        + (what.isEmpty() ? QStringLiteral("not a regular file") : what + QStringLiteral(", not a file"))
        + QStringLiteral(". Select a valid file.");
}

QString firmwareFileUnreadableMessage(const QString& path)
{
    return QStringLiteral("File <") + path + QStringLiteral("> could not be read.");
}

QString firmwareFileTooLargeMessage(qint64 bytes)
{
    return QStringLiteral("Selected file does not contain a firmware update: with ") + QString::number(bytes)
        + QStringLiteral(" bytes it is larger than any firmware update file. Select a valid file.");
}

QString firmwareFileEmptyMessage()
{
    return QStringLiteral("Selected file does not contain a firmware update: it is empty. Select a valid file.");
}

QString firmwareFileDamagedMessage(qsizetype line)
{
    return QStringLiteral("Selected file does not contain a firmware update or it is currupted in line <")
        + signedText(line) + QStringLiteral(">. Select a valid file.");
}

QString firmwareFileCutShortMessage(qsizetype lastLine)
{
    return QStringLiteral("Selected file does not contain a firmware update or it is cut short: the termination "
                          "record is missing after its last line <")
        + signedText(lastLine) + QStringLiteral(">. Select a valid file.");
}

FirmwareFileCheck readFirmwareFile(const QString& path)
{
    FirmwareFileCheck check;
    // A pipe or a device would be read until something ends it, if ever.
    const FileKind kind = fileKindOf(path);
    if (const QString refusal = chosenFileRefusal(path, kind); !refusal.isEmpty()) {
        check.status = kind == FileKind::Missing ? FirmwareFileCheck::Status::Missing : FirmwareFileCheck::Status::NotAFile;
        check.message = refusal;
        return check;
    }
    const QFileInfo info(path);
    const auto tooLarge = [&check](qint64 bytes) {
        check.status = FirmwareFileCheck::Status::TooLarge;
        check.message = firmwareFileTooLargeMessage(bytes);
        return check;
    };
    // The size is checked before opening, so an oversized file is never read.
    if (info.size() > kMaxFirmwareFileBytes)
        return tooLarge(info.size());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        check.status = FirmwareFileCheck::Status::Unreadable;
        check.message = firmwareFileUnreadableMessage(path);
        return check;
    }
    // Never more than the largest firmware file, even of a file that grew since it was looked at.
    const QByteArray bytes = file.read(kMaxFirmwareFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        check.status = FirmwareFileCheck::Status::Unreadable;
        check.message = firmwareFileUnreadableMessage(path);
        return check;
    }
    // Reports the larger of the size now and the bytes read, so a file that grew since the size
    // check shows its current size.
    if (bytes.size() > kMaxFirmwareFileBytes)
        return tooLarge(qMax<qint64>(file.size(), bytes.size()));
    const QStringList lines = firmwareFileLines(latin1Text(bytes));
    const FirmwareLinesFault fault = firmwareLinesFault(lines);
    switch (fault.kind) {
    case FirmwareLinesFault::Kind::None:
        break;
    case FirmwareLinesFault::Kind::Empty:
        check.status = FirmwareFileCheck::Status::Empty;
        check.message = firmwareFileEmptyMessage();
        return check;
    case FirmwareLinesFault::Kind::BadLine:
        check.status = FirmwareFileCheck::Status::Damaged;
        check.line = fault.line;
        check.message = firmwareFileDamagedMessage(fault.line);
        return check;
    case FirmwareLinesFault::Kind::EndMissing:
        check.status = FirmwareFileCheck::Status::CutShort;
        check.line = fault.line;
        check.message = firmwareFileCutShortMessage(fault.line);
        return check;
    }
    check.status = FirmwareFileCheck::Status::Ok;
    check.file.path = path;
    check.file.lines = lines;
    // Safe to take first(): a file that reached this point has at least its S0 line.
    check.file.fileType = firmwareFileType(lines.first());
    return check;
}
