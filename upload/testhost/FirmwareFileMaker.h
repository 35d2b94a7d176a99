#pragma once
// Firmware files for tests and the benchmark: a header of a given file type, data records of
// a given length and the termination record, every checksum right.
#include <QString>
#include <QStringList>

// "S0" header: "S0030000FC" for type 1 (the short form), else "S0070000" + type as eight
// hexadecimal digits + checksum.
QString firmwareHeader(qint32 fileType);
// An "S1" data record of exactly `length` characters (at least 10, even) at an address.
QString firmwareDataRecord(int address, int length);
// Header, `dataRecords` records of `recordLength` characters, "S9030000FC".
QStringList firmwareLines(qint32 fileType, int dataRecords, int recordLength = 44);
// Writes the lines with CR LF after each; false on failure.
bool writeFirmwareFile(const QString& path, const QStringList& lines);
