#pragma once
// Cuts the byte stream from the PC into frames. Every frame ends with a CR; with two-byte
// checksums a CR may also stand inside the checksum, so in that mode a CR only ends a
// frame when the checksum before it matches or nothing that follows can still complete one.
#include <QByteArray>
#include <QList>

class SimFrameSplitter
{
public:
    void setBinary(bool binary) { m_binary = binary; }
    bool binary() const { return m_binary; }

    // Returns the frames completed by these bytes, each with its final CR.
    QList<QByteArray> feed(const QByteArray& bytes);

    // Bytes held back: an unfinished frame, or one whose end is still in doubt.
    QByteArray pending() const { return m_buffer; }

    // Gives up on whatever is held back and returns it (for a quiet line).
    QByteArray takePending();

private:
    bool endsFrame(qsizetype crIndex) const;
    bool mayContinue(qsizetype crIndex) const;

    QByteArray m_buffer;
    qsizetype m_scanned = 0;     // bytes of m_buffer already looked at
    qsizetype m_doubtfulCr = -1; // a CR that might sit inside a two-byte checksum
    bool m_binary = false;
};

// What one frame from the PC is.
enum class SimFrameKind
{
    Request,      // ":" + id + body + checksum + "," + CR with a matching checksum
    Acknowledge,  // ":" + id + "K" + letter + "," + CR, no checksum
    BareReturn,   // a CR alone
    BadChecksum,  // shaped as a request, checksum does not match
    Malformed,    // anything else
};

struct SimParsedFrame
{
    SimFrameKind kind = SimFrameKind::Malformed;
    QByteArray unitId; // the two characters after ":" (empty when there are none)
    QByteArray body;   // between the id and the checksum; for an acknowledge "K" + letter + ","
};

// Bytes before the first ":" are line noise and are skipped.
SimParsedFrame simParseFrame(const QByteArray& frame, bool binary);
