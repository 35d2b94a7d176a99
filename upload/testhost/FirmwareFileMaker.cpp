/*
 * Builds S-record firmware text with correct checksums for tests: a header carrying a file type,
 * data records of a chosen character length with patterned bytes, and the "S9" termination record.
 * recordBody adds the count and checksum around the address and data bytes of each record.
 * firmwareLines puts the records in file order, and writeFirmwareFile stores them with CR LF after
 * every line.
 */
#include "upload/testhost/FirmwareFileMaker.h"

#include "common/text/Latin1.h"

#include <QFile>

namespace {

QString hexBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// count + bytes + checksum, as the S-record's hexadecimal text.
QString recordBody(const QByteArray& addressAndData)
{
    // The count also covers the checksum byte. Two address bytes plus 17 data bytes give a count
    // of 20, written as "14".
    const int count = int(addressAndData.size()) + 1;
    unsigned sum = unsigned(count);
    for (char b : addressAndData)
        sum += quint8(b);
    QByteArray all;
    all.append(char(count));
    all.append(addressAndData);
    // The checksum is the one's complement of the low byte of count plus every byte. For the
    // header bytes 00 00 the count is 3, the sum is 3, and ~3 & 0xFF gives 0xFC, as in
    // "S0030000FC".
    all.append(char(~sum & 0xFF));
    return hexBytes(all);
}

} // namespace

QString firmwareHeader(qint32 fileType)
{
    // Type 1 has the short form with no type bytes, so firmwareFileType can read it back as 1.
    if (fileType == 1)
        return QStringLiteral("S0030000FC");
    // Two zero address bytes come first, then the type big-endian. The unsigned cast turns -2 into
    // FFFFFFFE, so the count is 7 ("S0070000...").
    QByteArray bytes(2, '\0');
    const quint32 type = quint32(fileType);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((type >> shift) & 0xFF));
    return QStringLiteral("S0") + recordBody(bytes);
}

QString firmwareDataRecord(int address, int length)
{
    // "S1", the count, four address digits and the checksum take 10 characters, and each data byte
    // takes two more. The default 44 gives (44 - 10) / 2 = 17 bytes. An odd length rounds down,
    // and a length under 10 gives no data.
    const int dataBytes = qMax(0, (length - 10) / 2);
    QByteArray bytes;
    bytes.append(char((address >> 8) & 0xFF));
    bytes.append(char(address & 0xFF));
    for (int i = 0; i < dataBytes; ++i)
        bytes.append(char((address * 7 + i * 13) & 0xFF));
    return QStringLiteral("S1") + recordBody(bytes);
}

QStringList firmwareLines(qint32 fileType, int dataRecords, int recordLength)
{
    QStringList lines{firmwareHeader(fileType)};
    // Addresses advance by the data bytes of one record, and the mask keeps them within the 16-bit
    // S1 address, wrapping past 0xFFFF.
    const int step = qMax(1, (recordLength - 10) / 2);
    for (int i = 0; i < dataRecords; ++i)
        lines << firmwareDataRecord((i * step) & 0xFFFF, recordLength);
    lines << QStringLiteral("S9030000FC");
    return lines;
}

bool writeFirmwareFile(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = latin1Bytes(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // Returns true only when every byte was written; a short write counts as failure.
    return file.write(bytes) == bytes.size();
}
