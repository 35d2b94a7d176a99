#pragma once
// The integrity sum that ends every record line of a configuration or calibration file.
//
// The seed and the XOR byte are part of the file format: every file a user has saved
// carries sums made with them. They are chosen once, here, for every edition and every
// file kind that writes record lines; changing either makes every saved file unreadable.
#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace integrity {
constexpr qint32 kSeed = 1931;
constexpr quint8 kXorByte = 0xA7;
} // namespace integrity

// seed + the sum of (byte code XOR the byte) over the text's characters, taken as
// Latin-1 bytes (a character that has no byte counts as '?', as it would be written).
qint32 integritySum(QStringView text);

// The integrity field for a record string that ends with its final ",": the sum's
// decimal digits followed by ",".
QString integrityField(QStringView recordString);
