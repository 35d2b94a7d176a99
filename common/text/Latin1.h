#pragma once
// Wire text and file text are single-byte (Latin-1) text. Inside the programs they are
// QStrings whose characters are all below 256; these two calls are the only crossings.
#include <QByteArray>
#include <QString>

// Characters above 255 cannot travel; they become '?'.
QByteArray latin1Bytes(const QString& text);
QString latin1Text(const QByteArray& bytes);

// A character that single-byte text cannot hold: a code point above 255, a surrogate pair
// taken as one character. length 0: none found.
struct NonLatin1Char
{
    qsizetype position = -1;
    int length = 0;
    char32_t code = 0;
};
NonLatin1Char findNonLatin1(const QString& text, qsizetype from = 0);

// The first such character of text, or 0 when every character fits.
char32_t firstNonLatin1(const QString& text);

// Sum of the byte codes of a Latin-1 text.
quint32 latin1ByteSum(const QString& text);
