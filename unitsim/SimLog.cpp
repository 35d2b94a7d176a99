/*
 * Turns log entries into readable text. kindName gives each Kind a short tag, and text() joins the
 * elapsed time, the direction, that tag, the channel and the bytes into one space-separated line.
 * The bytes are rendered by simVisibleBytes, which writes every unprintable byte in angle
 * brackets.
 */
#include "unitsim/SimLog.h"

QString SimLogEntry::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Request: return QStringLiteral("request");
    case Kind::Acknowledge: return QStringLiteral("ack");
    case Kind::BareReturn: return QStringLiteral("bare");
    case Kind::BadChecksum: return QStringLiteral("badcs");
    case Kind::OtherUnit: return QStringLiteral("otherunit");
    case Kind::Malformed: return QStringLiteral("malformed");
    case Kind::Ignored: return QStringLiteral("ignored");
    case Kind::Reply: return QStringLiteral("reply");
    case Kind::Echo: return QStringLiteral("echo");
    }
    // Reached only for a value outside the enum, which gets an empty tag.
    return QString();
}

QString SimLogEntry::text() const
{
    // The first arg() fills %1 with the time, and the multi-argument arg() then fills %2 to %5 in
    // order. For example, 1500 ms, received, Request, "tcp:1" gives "1500 in request tcp:1 ...".
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(elapsedMs)
        .arg(received ? QStringLiteral("in") : QStringLiteral("out"), kindName(kind), channel,
             simVisibleBytes(bytes));
}

QString simVisibleBytes(const QByteArray& bytes)
{
    QString text;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r')
            text += QStringLiteral("<CR>");
        else if (c == '\n')
            text += QStringLiteral("<LF>");
        else if (c < 32 || c > 126 || c == '<')
            text += QStringLiteral("<%1>").arg(c);
        else
            text += QLatin1Char(static_cast<char>(c));
    }
    return text;
}
