#pragma once
// The unit's side of the frame checksum. Deliberately separate from the programs' frame
// code: the simulated unit must catch a checksum bug, not repeat it.
#include <QByteArray>
#include <QString>

// Sum of the byte codes.
quint32 simByteSum(const QByteArray& bytes);

// The checksum field for a sum: decimal digits, or two raw bytes (sum div 256, sum mod 256)
// for units below protocol 1.0.
QByteArray simChecksumField(quint32 sum, bool binary);

// ":" + id + body + checksum + "," + CR; the checksum covers ":" to the body's last ",".
QByteArray simFrame(const QString& unitId, const QString& body, bool binary);

// A checksummed frame (ending "," CR) split into its parts. ok is false when the frame is
// not shaped so (too short, no "," before the checksum, a decimal field with other than
// digits); sumMatches then says nothing. A decimal checksum is the number its digits make,
// leading zeros and all ("0502" is 502).
struct SimFrameParts
{
    bool ok = false;
    bool sumMatches = false;
    QByteArray head;      // ":" + id + body, the bytes the checksum covers
    QByteArray checksum;  // the checksum field as received
};
SimFrameParts simSplitFrame(const QByteArray& frame, bool binary);

// The same frame with its checksum recomputed (after a byte of it was changed) and then
// moved by delta, so a fault can send a wrong one. Non-checksummed frames come back as they are.
QByteArray simReframe(const QByteArray& frame, bool binary, int delta = 0);
