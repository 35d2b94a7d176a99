#include "common/codec/IntegritySum.h"

qint32 integritySum(QStringView text)
{
    qint64 sum = integrity::kSeed;
    for (const QChar c : text) {
        const quint8 byte = c.unicode() < 256 ? quint8(c.unicode()) : quint8('?');
        sum += quint8(byte ^ integrity::kXorByte);
    }
    // A record string is far too short to leave the 32-bit range; wrapping keeps the
    // value defined for any input.
    return qint32(quint32(quint64(sum)));
}

QString integrityField(QStringView recordString)
{
    return QString::number(integritySum(recordString)) + QLatin1Char(',');
}
