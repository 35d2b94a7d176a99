// Fuzz target: the simulated unit's frame splitter, which cuts the bytes from the PC into
// frames (with two-byte checksums a CR may stand inside the checksum). However the bytes
// are cut into reads, the same frames come out; no byte is lost or made up; every frame
// the unit parses as a request is the frame its own builder makes of it (a decimal checksum
// perhaps with leading zeros, which read as the same number); and frames built by the unit's
// rules come out one by one.
//
// The input: a first line "<D|B> [read sizes...]" (decimal or two-byte checksums; the sizes
// of the reads, repeated; missing: D and single bytes), then the bytes from the PC.
#include "common/testsupport/FuzzSupport.h"
#include "unitsim/SimChecksum.h"
#include "unitsim/SimFrameSplitter.h"

#include <algorithm>

namespace {

// A frame ending "," CR with the leading zeros of its decimal checksum field dropped (one
// digit stays); a two-byte checksum has no other spelling.
QByteArray withoutLeadingZeros(const QByteArray& frame, bool binary)
{
    if (binary || !frame.endsWith(",\r"))
        return frame;
    const qsizetype end = frame.size() - 2;
    const qsizetype start = frame.lastIndexOf(',', end - 1) + 1;
    if (start <= 0)
        return frame;
    qsizetype zeros = 0;
    while (start + zeros < end - 1 && frame.at(start + zeros) == '0')
        ++zeros;
    return QByteArray(frame).remove(start, zeros);
}

struct Split
{
    QList<QByteArray> frames;
    QByteArray pending;
};

Split splitInReads(const QByteArray& stream, bool binary, const QList<int>& sizes)
{
    SimFrameSplitter splitter;
    splitter.setBinary(binary);
    Split out;
    qsizetype at = 0;
    for (int k = 0; at < stream.size(); ++k) {
        const int n = sizes.isEmpty() ? int(stream.size()) : std::max(1, sizes.at(k % sizes.size()));
        out.frames += splitter.feed(stream.mid(at, n));
        at += n;
    }
    out.pending = splitter.pending();
    FUZZ_CHECK(splitter.takePending() == out.pending && splitter.pending().isEmpty(), fuzzVisible(stream));
    return out;
}

QString framesText(const QList<QByteArray>& frames)
{
    QString out;
    for (const QByteArray& f : frames)
        out += fuzzVisible(f) + QLatin1Char('\n');
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const FuzzHeadedInput input = fuzzSplitHead(data, size);
    const QList<QByteArray>& head = input.words;
    const QByteArray& stream = input.payload;
    const bool binary = head.value(0) == "B";
    QList<int> sizes;
    for (qsizetype i = 1; i < head.size() && sizes.size() < 64; ++i)
        sizes << std::clamp(head.at(i).toInt(), 1, 4096);
    if (sizes.isEmpty())
        sizes << 1;
    const QString detail = QStringLiteral("%1: %2").arg(binary ? QStringLiteral("two-byte") : QStringLiteral("decimal"),
                                                        fuzzVisible(stream));

    const Split whole = splitInReads(stream, binary, {});
    const Split pieces = splitInReads(stream, binary, sizes);
    FUZZ_CHECK(whole.frames == pieces.frames && whole.pending == pieces.pending,
               detail + QStringLiteral("\nat once:\n") + framesText(whole.frames) + QStringLiteral("in reads:\n")
                   + framesText(pieces.frames));
    QByteArray joined;
    for (const QByteArray& frame : whole.frames) {
        FUZZ_CHECK(frame.endsWith('\r'), detail);
        if (!binary)
            FUZZ_CHECK(frame.count('\r') == 1, detail);
        joined += frame;
        const SimParsedFrame parsed = simParseFrame(frame, binary);
        if (parsed.kind == SimFrameKind::Request) {
            const QByteArray own = simFrame(QString::fromLatin1(parsed.unitId), QString::fromLatin1(parsed.body), binary);
            FUZZ_CHECK(withoutLeadingZeros(frame, binary).endsWith(own),
                       detail + QStringLiteral("\nframe: ") + fuzzVisible(frame));
        }
    }
    FUZZ_CHECK(joined + whole.pending == stream, detail);

    // Frames the unit's own rules build, one after the other, come out as they went in; with
    // two-byte checksums a frame may end early only where its head happens to be a whole
    // frame too, which no splitter could tell apart.
    QList<QByteArray> built;
    QByteArray sent;
    for (const QByteArray& piece : stream.split('\r')) {
        const QByteArray frame = simFrame(QStringLiteral("01"), QString::fromLatin1(piece + ','), binary);
        if (binary && simByteSum(frame.left(frame.size() - 4)) > 0xFFFF)
            continue;
        built << frame;
        sent += frame;
    }
    const Split got = splitInReads(sent, binary, sizes);
    const QString builtDetail = detail + QStringLiteral("\nbuilt:\n") + framesText(built) + QStringLiteral("came out:\n")
                                + framesText(got.frames);
    if (!binary) {
        FUZZ_CHECK(got.frames == built && got.pending.isEmpty(), builtDetail);
    } else {
        qsizetype i = 0;
        while (i < got.frames.size() && i < built.size() && got.frames.at(i) == built.at(i))
            ++i;
        if (i < got.frames.size() && i < built.size())
            FUZZ_CHECK(simParseFrame(got.frames.at(i), true).kind == SimFrameKind::Request, builtDetail);
        else
            FUZZ_CHECK(got.frames.size() == built.size() && got.pending.isEmpty(), builtDetail);
    }
    return 0;
}
