#pragma once
// The boot loader's reading of the lines it is sent: Motorola S-records and the date and time
// record "X5". Deliberately separate from the programs' firmware file code, so that a fault
// made there is caught here rather than repeated.
#include <QByteArray>

struct SimLoaderRecord
{
    bool wellFormed = false;  // letter, type digit, count, hexadecimal pairs, checksum all good
    char letter = 0;          // 'S' or 'X' (0 when the line begins with neither)
    int type = -1;            // the digit after the letter
    int count = -1;           // the byte count as written
    QByteArray bytes;         // address and data bytes (without count and checksum)
};

// Reads one line, with or without its final CR (and LF). A line that does not begin with
// "S" or "X" and a digit has letter 0; everything else says what was wrong by wellFormed.
SimLoaderRecord simReadLoaderRecord(const QByteArray& line);

// The checksum byte of a record: the low byte of the one's complement of the sum of its
// count, address and data bytes.
quint8 simRecordChecksum(quint8 count, const QByteArray& bytes);

// S7, S8 and S9 end a file.
inline bool simIsTermination(const SimLoaderRecord& record)
{
    return record.letter == 'S' && record.type >= 7 && record.type <= 9;
}
