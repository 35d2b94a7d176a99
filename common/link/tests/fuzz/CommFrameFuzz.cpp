// Fuzz target: the frame layer's side of a reply: the checksum check and what a record
// query or a command gives its caller. A reply passes only with a checksum field of digits
// (or, below protocol 1.0, two bytes) that matches its bytes, judged the same way by the
// simulated unit's own, separately written frame code; a record handed to the caller always
// begins with the letter asked for and ends where the checksummed frame does; and every frame
// the suite builds reads back.
//
// The input: a first line "<D|B> <unit ID> <letter>" (decimal or two-byte checksums; missing
// parts: D, 01, V), then the reply's bytes, e.g. "D 01 P\n:01AP,0,436xyz,\r".
#include "common/link/CommFrame.h"
#include "common/testsupport/FuzzSupport.h"
#include "unitsim/SimChecksum.h"

namespace {

quint32 byteSum(const QByteArray& bytes)
{
    quint32 sum = 0;
    for (const char c : bytes)
        sum += quint8(c);
    return sum;
}

// The simulated unit's verdict on a reply shaped as one whole frame; false when it is not
// one that both sides read by the same rule (the checksum's "," past the frame's head).
bool unitVerdict(const QByteArray& reply, bool binary, bool* comparable)
{
    *comparable = false;
    if (!reply.startsWith(':') || !reply.endsWith(",\r") || reply.size() < 7)
        return false;
    const qsizetype end = reply.size() - 2;
    const qsizetype start = binary ? end - 3 : reply.lastIndexOf(',', end - 1);
    if (start < 3)
        return false;
    *comparable = true;
    const SimFrameParts parts = simSplitFrame(reply, binary);
    return parts.ok && parts.sumMatches;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const FuzzHeadedInput input = fuzzSplitHead(data, size);
    const QList<QByteArray>& head = input.words;
    const QByteArray& replyBytes = input.payload;
    const bool binary = head.value(0) == "B";
    const QString unitId = QString::fromLatin1(head.size() > 1 ? head.at(1) : QByteArray("01"));
    const QString letter = QString::fromLatin1(head.size() > 2 ? head.at(2).left(1) : QByteArray("V"));
    const QString reply = QString::fromLatin1(replyBytes);
    const QString detail = QStringLiteral("%1, unit %2, letter %3: %4")
                               .arg(binary ? QStringLiteral("two-byte") : QStringLiteral("decimal"),
                                    fuzzVisible(unitId), fuzzVisible(letter), fuzzVisible(replyBytes));

    // The checksum check agrees with the unit's.
    const bool passes = verifyCommCs(reply, binary);
    bool comparable = false;
    const bool unitPasses = unitVerdict(replyBytes, binary, &comparable);
    if (comparable)
        FUZZ_CHECK(passes == unitPasses, detail);
    if (passes && !binary) {
        // The field before the final "," + CR is all digits.
        const qsizetype end = reply.lastIndexOf(QStringLiteral(",\r"));
        const qsizetype start = reply.lastIndexOf(QLatin1Char(','), end - 1);
        FUZZ_CHECK(start >= 0 && end > start + 1, detail);
        for (qsizetype i = start + 1; i < end; ++i)
            FUZZ_CHECK(reply.at(i).isDigit(), detail);
    }

    // What a query and a command give their callers.
    QString ackLetter;
    const QString result = extractRecordReply(reply, unitId, letter, binary, &ackLetter);
    const QString ackHead = QLatin1Char(':') + unitId + QStringLiteral("ACK=");
    if (reply.startsWith(ackHead)) {
        FUZZ_CHECK(result == reply && ackLetter == QLatin1String("A"), detail);
    } else if (result == kReplyBadChecksum) {
        FUZZ_CHECK(!passes && ackLetter.isEmpty(), detail);
    } else if (!result.isEmpty()) {
        FUZZ_CHECK(passes && ackLetter == letter, detail);
        // The record is the checksummed frame's, without anything that came after it.
        FUZZ_CHECK(result.startsWith(letter + QLatin1Char(',')) && result.endsWith(QLatin1Char(',')), detail);
        FUZZ_CHECK(reply.startsWith(QLatin1Char(':') + unitId + QLatin1Char('A') + result + QLatin1Char('\r')), detail);
    } else {
        FUZZ_CHECK(ackLetter.isEmpty(), detail);
    }
    const QString command = extractCommandReply(reply, unitId);
    FUZZ_CHECK(command == (reply.startsWith(ackHead) ? reply : QString()), detail);

    // A frame built around the reply's bytes reads back whole.
    const QString body = QLatin1Char('A') + letter + QLatin1Char(',') + reply + QLatin1Char(',');
    const QByteArray framedHead = QByteArray(":") + unitId.toLatin1() + body.toLatin1();
    if (!binary || byteSum(framedHead) <= 0xFFFF) {
        const QString frame = addCommIdCs(unitId, body, binary);
        const QString frameDetail = detail + QStringLiteral("\nframe: ") + fuzzVisible(frame);
        FUZZ_CHECK(verifyCommCs(frame, binary), frameDetail);
        if (!frame.startsWith(ackHead)) {
            const QString record = extractRecordReply(frame, unitId, letter, binary);
            FUZZ_CHECK(record == body.mid(1) + commChecksum(QLatin1Char(':') + unitId + body, binary) + QLatin1Char(','),
                       frameDetail + QStringLiteral("\nrecord: ") + fuzzVisible(record));
        }
    }
    return 0;
}
