#include "common/text/Latin1.h"

QByteArray latin1Bytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(c.unicode() < 256 ? char(c.unicode()) : '?');
    return out;
}

QString latin1Text(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

quint32 latin1ByteSum(const QString& text)
{
    quint32 sum = 0;
    for (unsigned char b : latin1Bytes(text))
        sum += b;
    return sum;
}
