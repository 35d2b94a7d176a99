/*
 * Reads one boot-loader line into a SimLoaderRecord: line ends are stripped, the letter and type
 * digit checked, the hexadecimal pairs decoded, the count compared with the decoded length, and
 * the checksum recomputed. Each field is set as soon as it is read, so a rejected line still shows
 * how far it got.
 */
#include "unitsim/SimSRecord.h"

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

quint8 simRecordChecksum(quint8 count, const QByteArray& bytes)
{
    unsigned sum = count;
    for (char b : bytes)
        sum += static_cast<quint8>(b);
    return static_cast<quint8>(~sum & 0xFF);
}

SimLoaderRecord simReadLoaderRecord(const QByteArray& line)
{
    SimLoaderRecord record;
    QByteArray text = line;
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    if (text.size() < 2 || (text.at(0) != 'S' && text.at(0) != 'X') || text.at(1) < '0' || text.at(1) > '9')
        return record;
    record.letter = text.at(0);
    record.type = text.at(1) - '0';
    const QByteArray digits = text.mid(2);
    // At least two pairs (count and checksum), and whole pairs only, so decoded.at(0) and back()
    // below always exist.
    if (digits.size() < 4 || digits.size() % 2 != 0)
        return record;
    QByteArray decoded;
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int hi = hexValue(digits.at(i));
        const int lo = hexValue(digits.at(i + 1));
        if (hi < 0 || lo < 0)
            return record;
        decoded.append(static_cast<char>(hi * 16 + lo));
    }
    record.count = static_cast<quint8>(decoded.at(0));
    // The count covers address, data and the checksum byte: every pair after its own.
    if (record.count != decoded.size() - 1)
        return record;
    // E.g. pairs 03 00 10 EC: count 3 matches four bytes less one, the bytes are 00 10, and 3 +
    // 0x10 = 0x13 complements to 0xEC, so the record is wellFormed.
    record.bytes = decoded.mid(1, decoded.size() - 2);
    const quint8 checksum = static_cast<quint8>(decoded.back());
    record.wellFormed = simRecordChecksum(static_cast<quint8>(record.count), record.bytes) == checksum;
    return record;
}
