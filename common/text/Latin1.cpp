/*
 * Converts between QStrings and Latin-1 bytes, and finds or sums the characters a single byte
 * cannot hold. firstNonLatin1 takes the code of findNonLatin1's result, which stays 0 when nothing
 * is found.
 */
#include "common/text/Latin1.h"

QByteArray latin1Bytes(const QString& text)
{
    // Qt's conversion writes "?" for every code unit beyond Latin-1, as this suite does.
    return text.toLatin1();
}

QString latin1Text(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

NonLatin1Char findNonLatin1(const QString& text, qsizetype from)
{
    for (qsizetype i = qMax<qsizetype>(from, 0); i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 256)
            continue;
        // A high surrogate followed by a low one is one character of length 2 with its full code
        // point; a lone surrogate is reported alone, length 1.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            return {i, 2, QChar::surrogateToUcs4(c, text.at(i + 1))};
        return {i, 1, c.unicode()};
    }
    return {};
}

char32_t firstNonLatin1(const QString& text)
{
    return findNonLatin1(text).code;
}

quint32 latin1ByteSum(const QString& text)
{
    quint32 sum = 0;
    for (QChar c : text)
        sum += c.unicode() < 256 ? c.unicode() : quint32('?');
    return sum;
}
