#include "common/link/CommFrame.h"

#include "common/link/CommLink.h"
#include "common/services/ErrorHandler.h"
#include "common/text/Latin1.h"

namespace {
const QChar kCr = QLatin1Char('\r');
const QChar kComma = QLatin1Char(',');

// Index of the "," of the last "," + CR pair, or -1.
qsizetype finalCommaIndex(const QString& reply)
{
    for (qsizetype i = reply.size() - 2; i >= 0; --i) {
        if (reply.at(i) == kComma && reply.at(i + 1) == kCr)
            return i;
    }
    return -1;
}

// A decimal checksum field as a number; -1 unless it is all digits (at least one) and within
// the sum's range. A field that merely begins with the right digits is no checksum.
qint64 checksumFieldValue(const QString& text)
{
    if (text.isEmpty())
        return -1;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
        if (value > 0xFFFFFFFFLL)
            return -1;
    }
    return value;
}
} // namespace

QString commChecksum(const QString& text, bool binary)
{
    quint32 sum = latin1ByteSum(text);
    if (!binary)
        return QString::number(sum);
    if (sum > 0xFFFF) {
        // Two bytes cannot carry it: such a frame is not defined for units of the older
        // protocol. Reported, and sent with the low 16 bits.
        handleError(QStringLiteral("addCommIdCs"),
            ErrorInfo { 5, QStringLiteral("Invalid procedure call or argument"), QStringLiteral("CommFrame") });
        sum &= 0xFFFF;
    }
    QString cs;
    cs.append(QChar(ushort(sum / 256)));
    cs.append(QChar(ushort(sum % 256)));
    return cs;
}

QString addCommIdCs(const QString& unitId, const QString& body, bool binary)
{
    const QString text = QLatin1Char(':') + unitId + body;
    return text + commChecksum(text, binary) + kComma + kCr;
}

QString addCommIdCs(const CommLink& link, const QString& body, bool binary)
{
    return addCommIdCs(link.unitId, body, binary);
}

bool verifyCommCs(const QString& reply, bool binary)
{
    const qsizetype end = finalCommaIndex(reply);
    if (end < 0)
        return false;
    qsizetype start = -1;   // the comma that stands before the checksum field
    qint64 expected = 0;
    if (binary) {
        // Its two bytes may themselves be the codes of "," or CR, so the field is found
        // by its place, never by searching for a comma.
        if (end < 3 || reply.at(end - 3) != kComma)
            return false;
        start = end - 3;
        const ushort hi = reply.at(end - 2).unicode();
        const ushort lo = reply.at(end - 1).unicode();
        if (hi > 255 || lo > 255)
            return false;
        expected = qint64(hi) * 256 + lo;
    } else {
        start = reply.lastIndexOf(kComma, end - 1);
        if (start < 0)
            return false;
        expected = checksumFieldValue(reply.mid(start + 1, end - start - 1));
        if (expected < 0)
            return false;
    }
    return qint64(latin1ByteSum(reply.left(start + 1))) == expected;
}

QString commAcknowledge(const QString& unitId, const QString& letter)
{
    return QLatin1Char(':') + unitId + QLatin1Char('K') + letter + kComma + kCr;
}

void acknowledgeReply(CommLink& link, const QString& letter, int timeoutMs)
{
    link.sendComm(commAcknowledge(link.unitId, letter), timeoutMs);
    link.waitCommReply();
    link.acceptSilence();
}

QString extractRecordReply(const QString& reply, const QString& unitId, const QString& letter, bool binaryCs,
                           QString* ackLetter)
{
    if (ackLetter)
        ackLetter->clear();
    if (reply.startsWith(QLatin1Char(':') + unitId + QStringLiteral("ACK="))) {
        if (ackLetter)
            *ackLetter = QStringLiteral("A");
        return reply;
    }
    // The heads are measured by the unit ID's own length: an ID is two characters only by
    // convention.
    const QString head = QLatin1Char(':') + unitId + QLatin1Char('A');
    if (!reply.startsWith(head + letter + kComma))
        return QString();
    if (!verifyCommCs(reply, binaryCs))
        return kReplyBadChecksum;
    if (ackLetter)
        *ackLetter = letter;
    // Up to the "," + CR the checksum was checked against: bytes that came after it in the
    // same tick are not part of the record.
    return reply.mid(head.size(), finalCommaIndex(reply) + 1 - head.size());
}

bool isRecordOf(const QString& reply, const QString& letter)
{
    return reply.startsWith(letter + kComma);
}

bool isRecordOrRefusal(const QString& reply, const QString& letter)
{
    if (isRecordOf(reply, letter))
        return true;
    const qsizetype comma = reply.indexOf(kComma);
    const qsizetype token = reply.indexOf(QLatin1String("ACK=ERR"));
    return reply.startsWith(QLatin1Char(':')) && token >= 0 && (comma < 0 || token < comma);
}

QString extractCommandReply(const QString& reply, const QString& unitId)
{
    if (!reply.startsWith(QLatin1Char(':') + unitId + QStringLiteral("ACK=")))
        return QString();
    return reply;
}

void sendCommQuery(CommLink& link, const QString& letter, int timeoutMs, bool binaryCs)
{
    link.sendComm(addCommIdCs(link.unitId, QStringLiteral("QDD") + letter + kComma, binaryCs), timeoutMs);
}

void sendCommCommand(CommLink& link, const QString& record, int timeoutMs, bool binaryCs)
{
    link.sendComm(addCommIdCs(link.unitId, QLatin1Char('C') + record, binaryCs), timeoutMs);
}

QString waitQueryAnswer(CommLink& link, const QString& letter, int timeoutMs, bool binaryCs)
{
    sendCommQuery(link, letter, timeoutMs, binaryCs);
    link.waitCommReply();
    return link.timedOut ? QString() : link.rxBuffer;
}

QString getCommCfgPlain(CommLink& link, const QString& letter, bool binaryCs)
{
    const QString reply = waitQueryAnswer(link, letter, kPlainQueryTimeoutMs, binaryCs);
    const QString result = extractRecordReply(reply, link.unitId, letter, binaryCs);
    // An "ACK=" reply and a bad checksum are no record here.
    if (result == kReplyBadChecksum || result.startsWith(QLatin1Char(':')))
        return QString();
    return result;
}

QString setCommCfgPlain(CommLink& link, const QString& record, int timeoutMs, bool binaryCs)
{
    sendCommCommand(link, record, timeoutMs, binaryCs);
    link.waitCommReply();
    return link.rxBuffer;
}

QString getCommCfg(CommLink& link, const QString& letter, bool ack, int timeoutMs, bool binaryCs)
{
    sendCommQuery(link, letter, timeoutMs, binaryCs);
    link.waitCommReply();
    if (link.timedOut)
        return kReplyTimeout;
    QString ackLetter;
    const QString result = extractRecordReply(link.rxBuffer, link.unitId, letter, binaryCs, &ackLetter);
    if (ack && !ackLetter.isEmpty())
        acknowledgeReply(link, ackLetter);
    return result;
}

QString setCommCfg(CommLink& link, const QString& record, bool ack, int timeoutMs, bool binaryCs)
{
    const QString frame = record.isEmpty() ? QString() : addCommIdCs(link.unitId, QLatin1Char('C') + record, binaryCs);
    link.sendComm(frame, timeoutMs);
    link.waitCommReply();
    if (link.timedOut)
        return kReplyTimeout;
    const QString result = extractCommandReply(link.rxBuffer, link.unitId);
    if (ack && !result.isEmpty())
        acknowledgeReply(link, QStringLiteral("A"));
    return result;
}

bool binaryCsFrameWhole(const QString& received)
{
    quint32 sum = 0;   // of the bytes before index i - 3, where the checksum of a CR at i starts
    for (qsizetype i = 0; i < received.size(); ++i) {
        if (i >= 4)
            sum += received.at(i - 4).unicode();
        if (i < 3 || received.at(i) != QLatin1Char('\r') || received.at(i - 1) != QLatin1Char(','))
            continue;
        const ushort hi = received.at(i - 3).unicode();
        const ushort lo = received.at(i - 2).unicode();
        if (hi <= 255 && lo <= 255 && sum == quint32(hi) * 256 + lo)
            return true;
    }
    return false;
}
