#include "unitsim/SimSession.h"

#include "unitsim/SimUnit.h"

#include <QTimer>

SimSession::SimSession(SimUnit& unit, const QString& channel, Writer writer, QObject* parent)
    : QObject(parent), m_unit(unit), m_channel(channel), m_writer(std::move(writer))
{
}

namespace {
// A piece of a stream: printable and without a CR, so nothing can end it as a reply.
QByteArray streamBytes()
{
    QByteArray piece;
    for (int i = 0; i < 100; ++i)
        piece.append(static_cast<char>('0' + i % 10));
    return piece;
}
} // namespace

bool SimSession::isStreaming() const
{
    return m_stream && m_stream->isActive();
}

void SimSession::receive(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    // A device that streams stops when it is spoken to.
    if (m_stream)
        m_stream->stop();
    if (m_unit.isRebooting()) {
        m_unit.logBytes(true, SimLogEntry::Kind::Ignored, bytes, m_channel);
        m_splitter.takePending();
        return;
    }
    const SimIdentity identity = m_unit.identity();
    if (identity.echo) {
        m_unit.logBytes(false, SimLogEntry::Kind::Echo, bytes, m_channel);
        m_writer(bytes);
    }
    m_splitter.setBinary(identity.binaryChecksum());
    const QList<QByteArray> frames = m_splitter.feed(bytes);
    for (const QByteArray& frame : frames) {
        const SimReply reply = m_unit.receiveFrame(frame, m_channel);
        if (!reply.isEmpty() || reply.reboot)
            play(reply, 0);
    }
}

void SimSession::play(const SimReply& reply, int index)
{
    if (index >= reply.parts.size()) {
        if (reply.reboot) {
            if (reply.parts.isEmpty())
                m_unit.startReboot();
            emit rebootStarted();
        }
        if (reply.lineEnd != SimLineEnd::Open)
            emit lineEndRequested(reply.lineEnd == SimLineEnd::Reset);
        if (reply.streamMs > 0)
            startStream(reply.streamMs);
        return;
    }
    const SimReplyPart& part = reply.parts.at(index);
    auto send = [this, reply, index]() {
        const QByteArray& bytes = reply.parts.at(index).bytes;
        // The unit is gone from its last byte on: whoever has read the reply sees it rebooting.
        if (reply.reboot && index + 1 == reply.parts.size())
            m_unit.startReboot();
        // Logged first, so that whoever has read the reply finds it in the log.
        m_unit.logBytes(false, SimLogEntry::Kind::Reply, bytes, m_channel);
        m_writer(bytes);
        play(reply, index + 1);
    };
    // Pauses run on this session's timers, so a line that closes takes its pending replies with it.
    if (part.delayMs <= 0)
        send();
    else
        QTimer::singleShot(part.delayMs, this, send);
}

void SimSession::startStream(int intervalMs)
{
    if (!m_stream) {
        m_stream = new QTimer(this);
        connect(m_stream, &QTimer::timeout, this, &SimSession::streamPiece);
    }
    // Only the first piece goes into the log: a stream would fill it.
    const QByteArray piece = streamBytes();
    m_unit.logBytes(false, SimLogEntry::Kind::Reply, piece, m_channel);
    m_writer(piece);
    m_stream->start(intervalMs);
}

void SimSession::streamPiece()
{
    if (m_backlog && m_backlog() >= kStreamBacklogLimit)
        return;
    m_writer(streamBytes());
}
