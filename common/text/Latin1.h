#pragma once
// Wire text and file text are single-byte (Latin-1) text. Inside the programs they are
// QStrings whose characters are all below 256; these two calls are the only crossings.
#include <QByteArray>
#include <QString>

// Characters above 255 cannot travel; they become '?'.
QByteArray latin1Bytes(const QString& text);
QString latin1Text(const QByteArray& bytes);

// Sum of the byte codes of a Latin-1 text.
quint32 latin1ByteSum(const QString& text);
