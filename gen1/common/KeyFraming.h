#pragma once
// The key framing of the oldest units (format level 3 and below): one key at a time.
//   read   ":" + AA + "R" + key + index + CR
//   reply  ":" + AA + "*" + key + index + value + CS + CR
//   set    ":" + AA + "S" + key + index + value + CS + CR
// AA: the unit ID's value as two hexadecimal digits; CS: the low byte of the one's complement
// of the sum of the address byte and the index and value bytes, two hexadecimal digits.
#include <QString>
#include <functional>

class CommLink;

// Upper-case hexadecimal text of a number in n bytes (2n digits; a negative number as its
// 32-bit two's complement; longer texts keep their rightmost 2n digits).
QString keyHexText(qint64 number, int bytes);

// A unit ID as the oldest units take their address: its value in two hexadecimal digits.
QString unitAddressHex(const QString& unitId);

// The value digits of a key, or "ERR_TIMEOUT", "ERR_CS", or "" (a reply with another head).
// A value that fits does not pass (when given) is a bad reply, as a wrong checksum is.
QString getCfgR(CommLink& link, const QString& key, const QString& index, int timeoutMs, int tries,
                const std::function<bool(const QString& value)>& fits = {});

// Writes a key and reads it back: the read-back when it matches (the zero, full-scale and
// retransmit keys within one count), "ERROR" + read-back, or "" with 0 tries.
QString setCfgR(CommLink& link, const QString& key, const QString& index, const QString& value, int timeoutMs,
                int tries);

// The checksum of a reply (without its CR) whose head is header.
bool verifyCsR(const QString& reply, const QString& header);

// The keys that carry a two-digit index.
bool keyHasIndex(const QString& key, int modelType);
