#pragma once
// What the upload utility sends besides the file's records, and how it paces the records.
#include <QDateTime>
#include <QString>

// value as 2 x bytes upper-case hexadecimal digits, zeros in front; only the last 2 x bytes
// digits are kept (formatHex(0x1FF, 1) gives "FF"). Negative values count as their
// two's complement.
QString formatHex(qint64 value, int bytes);

// The date and time record: "X5" + "09" + "0000" + year of the century, month, day, hour,
// minute and second as hexadecimal bytes + the checksum byte of the S-records (count 9,
// address 0). 15 July 2013 12:34:56 gives "X50900000D070F0C22386D".
QString getX5Command(const QDateTime& when);

// The set-model service record after a reset to defaults: "T," + model + ",5," for units
// below protocol 1.0, otherwise "T,5," + model + ",0,".
QString setModelCommand(qint16 modelType, float protocolVersion);

// The wait after sending a record of this length (its CR counted) at this line speed, so
// that the next step comes when it has left the line: (length + 1) x 10000 / baud + 2 ms,
// rounded halves to even. A 44-character record: 49 ms at 9600 baud, 6 ms at 115200.
int recordPacingMs(qsizetype length, qint64 baud);
// The speed a TCP link is paced at.
constexpr qint64 kTcpPacingBaud = 115200;
