/*
 * Splits incoming bytes into CR-terminated frames, then classifies each frame. feed keeps
 * unfinished bytes in m_buffer between calls and resumes scanning at m_scanned. In binary mode, a
 * CR that closes no matching frame but could be a checksum byte is held in m_doubtfulCr. It is
 * settled later, either by a CR that ends a good frame or by three more non-CR bytes.
 * simParseFrame then sorts one finished frame into a SimFrameKind.
 */
#include "unitsim/SimFrameSplitter.h"

#include "unitsim/SimChecksum.h"

namespace {

bool isAcknowledge(const QByteArray& frame)
{
    // Exactly seven bytes, e.g. ":01KG,\r": colon, two id characters, K, letter, comma, CR.
    return frame.size() == 7 && frame.at(0) == ':' && frame.at(3) == 'K' && frame.at(5) == ','
           && frame.at(6) == '\r';
}

QByteArray fromFirstColon(const QByteArray& frame)
{
    const qsizetype start = frame.indexOf(':');
    return start < 0 ? QByteArray() : frame.mid(start);
}

} // namespace

bool SimFrameSplitter::endsFrame(qsizetype crIndex) const
{
    // Noise before the first colon is ignored. A CR with no colon before it ends a frame at once,
    // so stray bytes never hold the buffer back.
    const QByteArray candidate = fromFirstColon(m_buffer.left(crIndex + 1));
    if (candidate.isEmpty() || isAcknowledge(candidate))
        return true;
    const SimFrameParts parts = simSplitFrame(candidate, true);
    return parts.ok && parts.sumMatches;
}

bool SimFrameSplitter::mayContinue(qsizetype crIndex) const
{
    // The CR is the first checksum byte when "," stands right before it, the second when
    // "," stands two before it.
    return (crIndex >= 1 && m_buffer.at(crIndex - 1) == ',')
           || (crIndex >= 2 && m_buffer.at(crIndex - 2) == ',');
}

QList<QByteArray> SimFrameSplitter::feed(const QByteArray& bytes)
{
    QList<QByteArray> frames;
    m_buffer.append(bytes);
    qsizetype i = m_scanned;
    while (i < m_buffer.size()) {
        const char c = m_buffer.at(i);
        qsizetype cut = -1; // frame ends at this index (inclusive)
        if (!m_binary) {
            if (c == '\r')
                cut = i;
        } else if (c == '\r') {
            if (endsFrame(i))
                cut = i;
            else if (mayContinue(i))
                m_doubtfulCr = i;
            else
                cut = i;
        } else if (m_doubtfulCr >= 0 && i - m_doubtfulCr >= 3) {
            // Three bytes past the doubtful CR and no good end: the frame ended there.
            cut = m_doubtfulCr;
        }
        if (cut >= 0) {
            frames.append(m_buffer.left(cut + 1));
            m_buffer.remove(0, cut + 1);
            m_doubtfulCr = -1;
            // The bytes left after a cut begin a new frame, so scanning restarts at their start.
            i = 0;
            continue;
        }
        ++i;
    }
    m_scanned = m_buffer.size();
    return frames;
}

QByteArray SimFrameSplitter::takePending()
{
    const QByteArray rest = m_buffer;
    m_buffer.clear();
    m_scanned = 0;
    m_doubtfulCr = -1;
    return rest;
}

SimParsedFrame simParseFrame(const QByteArray& frame, bool binary)
{
    SimParsedFrame parsed;
    if (frame == "\r") {
        parsed.kind = SimFrameKind::BareReturn;
        return parsed;
    }
    const QByteArray text = fromFirstColon(frame);
    if (text.size() >= 3)
        parsed.unitId = text.mid(1, 2);
    if (isAcknowledge(text)) {
        parsed.kind = SimFrameKind::Acknowledge;
        // For ":01KG,\r" this gives unitId "01" and body "KG,".
        parsed.body = text.mid(3, 3);
        return parsed;
    }
    const SimFrameParts parts = simSplitFrame(text, binary);
    if (!parts.ok)
        return parsed;
    parsed.body = parts.head.mid(3);
    parsed.kind = parts.sumMatches ? SimFrameKind::Request : SimFrameKind::BadChecksum;
    return parsed;
}
