/*
 * Checks the checksum helpers, frame parsing and SimFrameSplitter. A frame is ":", a two-character
 * unit id, a body ending in a comma, a checksum field and a CR. As the worked examples show, the
 * checksum is the byte sum from the colon through that comma, written in decimal or, in binary
 * mode, as two raw bytes with the high byte first. The splitter is fed a stream in chunks of many
 * sizes and must cut it into the same whole frames, even when a binary checksum byte equals a
 * comma or a CR.
 */
#include "unitsim/SimChecksum.h"
#include "unitsim/SimFrameSplitter.h"

#include <gtest/gtest.h>

namespace {

// A body padded with letters so that ":01" + body has the wanted byte sum.
QByteArray bodyWithSum(const QByteArray& start, quint32 wanted)
{
    // Pads with 'z' (122) while the remainder is more than two such bytes, then ends on two bytes
    // that share the remainder; the trailing comma is counted up front. For 7*256+13 = 1805,
    // ":01CU,," sums to 395, ten z's bring the remainder 1410 down to 190, and the last two bytes
    // are 95 and 95. wanted must not be below the starting sum.
    QByteArray body = start;
    quint32 remaining = wanted - simByteSum(":01" + body + ",");
    while (remaining > 244) {
        body += 'z';
        remaining -= 'z';
    }
    const quint32 a = remaining / 2;
    body += static_cast<char>(a);
    body += static_cast<char>(remaining - a);
    return body + ",";
}

// Builds raw bytes from their codes, for binary checksums and bytes that are not printable text.
QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray b;
    for (int c : codes)
        b.append(static_cast<char>(c));
    return b;
}

} // namespace

TEST(SimChecksum, WorkedExamples)
{
    EXPECT_EQ(simByteSum(":01QDDV,"), 502u);
    EXPECT_EQ(simFrame("01", "QDDV,", false), QByteArray(":01QDDV,502,\r"));
    EXPECT_EQ(simFrame("00", "QDDC,", false), QByteArray(":00QDDC,482,\r"));
    // 482 is 1*256+226, so the binary field is those two bytes, high byte first.
    EXPECT_EQ(simFrame("00", "QDDC,", true), QByteArray(":00QDDC,") + bytes({1, 226}) + ",\r");
    EXPECT_EQ(simFrame("01", "AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,", false),
              QByteArray(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r"));
    EXPECT_EQ(simChecksumField(65535, true), bytes({255, 255}));
    EXPECT_EQ(simChecksumField(0, false), QByteArray("0"));
}

TEST(SimChecksum, ParseFrames)
{
    const struct {
        QByteArray frame;
        bool binary;
        SimFrameKind kind;
        QByteArray id;
        QByteArray body;
    } cases[] = {
        {":01QDDV,502,\r", false, SimFrameKind::Request, "01", "QDDV,"},
        {":00QDDC,482,\r", false, SimFrameKind::Request, "00", "QDDC,"},
        {":01QDDV,503,\r", false, SimFrameKind::BadChecksum, "01", "QDDV,"},
        // The field is the number its digits make, as the PC reads it: leading zeros count for
        // nothing, and a number beyond the sum's range does not wrap round onto it.
        {":01QDDV,0502,\r", false, SimFrameKind::Request, "01", "QDDV,"},
        {":01QDDV,0000000000502,\r", false, SimFrameKind::Request, "01", "QDDV,"},
        {":01QDDV,4294967798,\r", false, SimFrameKind::BadChecksum, "01", "QDDV,"},
        {":01QDDV,50x,\r", false, SimFrameKind::Malformed, "01", ""},
        {":01QDDV,,\r", false, SimFrameKind::Malformed, "01", ""},
        {":01QDDV\r", false, SimFrameKind::Malformed, "01", ""},
        {"\x05\xff:01QDDV,502,\r", false, SimFrameKind::Request, "01", "QDDV,"},
        {":01KV,\r", false, SimFrameKind::Acknowledge, "01", "KV,"},
        {":01KA,\r", true, SimFrameKind::Acknowledge, "01", "KA,"},
        {"\r", false, SimFrameKind::BareReturn, "", ""},
        {"garbage\r", false, SimFrameKind::Malformed, "", ""},
        {":00QDDC," + bytes({1, 226}) + ",\r", true, SimFrameKind::Request, "00", "QDDC,"},
        {":00QDDC," + bytes({1, 227}) + ",\r", true, SimFrameKind::BadChecksum, "00", "QDDC,"},
        // A decimal frame read as binary does not pass by chance.
        {":01QDDV,502,\r", true, SimFrameKind::Malformed, "01", ""},
    };
    // Kind and unit id are checked for every case; the body only for Request and Acknowledge, the
    // kinds that yield one.
    for (const auto& c : cases) {
        const SimParsedFrame parsed = simParseFrame(c.frame, c.binary);
        EXPECT_EQ(parsed.kind, c.kind) << c.frame.toStdString();
        EXPECT_EQ(parsed.unitId, c.id) << c.frame.toStdString();
        if (c.kind == SimFrameKind::Request || c.kind == SimFrameKind::Acknowledge) {
            EXPECT_EQ(parsed.body, c.body) << c.frame.toStdString();
        }
    }
}

TEST(SimFrameSplitter, DecimalFramesInAnyChunks)
{
    const QByteArray stream = QByteArray("\r") + ":01QDDV,502,\r" + ":00QDDC,482,\r" + ":01KV,\r";
    // Frames end only at a CR, so every chunking must give the same four frames, the lone CR among
    // them, and leave nothing pending.
    for (int chunk : {1, 2, 5, 100}) {
        SimFrameSplitter splitter;
        QList<QByteArray> frames;
        for (int i = 0; i < stream.size(); i += chunk)
            frames += splitter.feed(stream.mid(i, chunk));
        ASSERT_EQ(frames.size(), 4) << chunk;
        EXPECT_EQ(frames.at(0), QByteArray("\r"));
        EXPECT_EQ(frames.at(1), QByteArray(":01QDDV,502,\r"));
        EXPECT_EQ(frames.at(2), QByteArray(":00QDDC,482,\r"));
        EXPECT_EQ(frames.at(3), QByteArray(":01KV,\r"));
        EXPECT_TRUE(splitter.pending().isEmpty());
    }
}

TEST(SimFrameSplitter, BinaryChecksumHoldingCommaOrReturn)
{
    // Sums whose two checksum bytes are the codes of "," and CR in every position.
    const quint32 sums[] = {13 * 256 + 200, 44 * 256 + 200, 7 * 256 + 13, 7 * 256 + 44,
                            44 * 256 + 13, 13 * 256 + 44, 13 * 256 + 13, 44 * 256 + 44};
    for (quint32 sum : sums) {
        const QByteArray body = bodyWithSum("CU,", sum);
        const QByteArray frame = simFrame("01", QString::fromLatin1(body), true);
        // Checks the padding helper before the splitter is judged on the frame it built.
        ASSERT_EQ(simByteSum(":01" + body), sum);
        for (int chunk : {1, 3, 1000}) {
            SimFrameSplitter splitter;
            splitter.setBinary(true);
            // A second frame after the first shows the splitter neither cut the first at a
            // checksum byte nor ran the two together.
            const QByteArray stream = frame + simFrame(QStringLiteral("01"), QStringLiteral("QDDV,"), true);
            QList<QByteArray> frames;
            for (int i = 0; i < stream.size(); i += chunk)
                frames += splitter.feed(stream.mid(i, chunk));
            ASSERT_EQ(frames.size(), 2) << sum << " chunk " << chunk;
            EXPECT_EQ(frames.at(0), frame) << sum;
            const SimParsedFrame parsed = simParseFrame(frames.at(0), true);
            EXPECT_EQ(parsed.kind, SimFrameKind::Request) << sum;
            EXPECT_EQ(parsed.body, body) << sum;
            EXPECT_EQ(simParseFrame(frames.at(1), true).kind, SimFrameKind::Request);
        }
    }
}

TEST(SimFrameSplitter, BinaryBadFrameDoesNotSwallowTheNext)
{
    // A wrong checksum whose second byte is a CR leaves the end in doubt until the next bytes.
    SimFrameSplitter splitter;
    splitter.setBinary(true);
    const QByteArray bad = ":01QDDV," + bytes({9, 13}) + ",\r";
    QList<QByteArray> frames = splitter.feed(bad);
    frames += splitter.feed(simFrame(QStringLiteral("01"), QStringLiteral("QDDV,"), true));
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(simParseFrame(frames.last(), true).kind, SimFrameKind::Request);
    // The bad frame may come out in pieces, but none of them may parse as a request; only the last
    // frame, the good one, does.
    for (int i = 0; i + 1 < frames.size(); ++i)
        EXPECT_NE(simParseFrame(frames.at(i), true).kind, SimFrameKind::Request);
}

TEST(SimChecksum, Reframe)
{
    const QByteArray good = simFrame("01", "AV,1,", false);
    EXPECT_EQ(simReframe(good, false), good);
    QByteArray changed = good;
    // Changing the unit id spoils the old checksum, and simReframe recomputes it to match.
    changed[2] = '2';
    EXPECT_TRUE(simSplitFrame(simReframe(changed, false), false).sumMatches);
    // A third argument of 1 leaves the checksum wrong in both decimal and binary, while a frame
    // with no checksum, such as ACK=OK, comes back unchanged.
    EXPECT_FALSE(simSplitFrame(simReframe(good, false, 1), false).sumMatches);
    EXPECT_FALSE(simSplitFrame(simReframe(simFrame("01", "AV,1,", true), true, 1), true).sumMatches);
    EXPECT_EQ(simReframe(":01ACK=OK\r", false, 1), QByteArray(":01ACK=OK\r"));
}
