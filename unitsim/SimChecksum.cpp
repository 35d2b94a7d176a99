#include "unitsim/SimChecksum.h"

quint32 simByteSum(const QByteArray& bytes)
{
    quint32 sum = 0;
    for (char c : bytes)
        sum += static_cast<unsigned char>(c);
    return sum;
}

QByteArray simChecksumField(quint32 sum, bool binary)
{
    if (!binary)
        return QByteArray::number(sum);
    QByteArray field;
    field.append(static_cast<char>((sum / 256) & 0xFF));
    field.append(static_cast<char>(sum % 256));
    return field;
}

QByteArray simFrame(const QString& unitId, const QString& body, bool binary)
{
    const QByteArray head = ":" + unitId.toLatin1() + body.toLatin1();
    return head + simChecksumField(simByteSum(head), binary) + ",\r";
}

SimFrameParts simSplitFrame(const QByteArray& frame, bool binary)
{
    SimFrameParts parts;
    const qsizetype n = frame.size();
    // Shortest frame: ":" + two id characters + "," + checksum + "," + CR.
    if (n < 7 || frame.at(0) != ':' || frame.at(n - 1) != '\r' || frame.at(n - 2) != ',')
        return parts;
    qsizetype headEnd = -1; // index of the body's last ","
    if (binary) {
        // The two checksum bytes may be the codes of "," or CR, so they are found by position.
        headEnd = n - 5;
        if (headEnd < 3 || frame.at(headEnd) != ',')
            return parts;
        parts.checksum = frame.mid(n - 4, 2);
    } else {
        headEnd = frame.lastIndexOf(',', n - 3);
        if (headEnd < 3)
            return parts;
        parts.checksum = frame.mid(headEnd + 1, n - 3 - headEnd);
        if (parts.checksum.isEmpty())
            return parts;
        for (char c : parts.checksum)
            if (c < '0' || c > '9')
                return parts;
    }
    parts.head = frame.left(headEnd + 1);
    parts.ok = true;
    const quint32 sum = simByteSum(parts.head);
    if (binary) {
        const quint32 got = static_cast<unsigned char>(parts.checksum.at(0)) * 256u
                            + static_cast<unsigned char>(parts.checksum.at(1));
        parts.sumMatches = got == sum;
    } else {
        // The field is read as the number its digits make, as the PC reads the unit's:
        // "0502" is 502. A number beyond the sum's range matches nothing.
        quint64 got = 0;
        for (char c : parts.checksum) {
            got = got * 10 + quint64(c - '0');
            if (got > 0xFFFFFFFFu)
                return parts;
        }
        parts.sumMatches = got == sum;
    }
    return parts;
}

QByteArray simReframe(const QByteArray& frame, bool binary, int delta)
{
    const SimFrameParts parts = simSplitFrame(frame, binary);
    if (!parts.ok)
        return frame;
    const quint32 sum = simByteSum(parts.head) + static_cast<quint32>(delta);
    return parts.head + simChecksumField(sum, binary) + ",\r";
}
