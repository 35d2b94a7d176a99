#include "unitsim/SimSession.h"

#include "unitsim/SimUnit.h"

#include <QTimer>

SimSession::SimSession(SimUnit& unit, const QString& channel, Writer writer, QObject* parent)
    : QObject(parent),
      m_unit(unit),
      m_channel(channel),
      m_writer(std::move(writer)),
      m_in([this](const QByteArray& bytes) { arrive(bytes); }, this),
      m_out([this](const QByteArray& bytes) { m_writer(bytes); }, this)
{
}

qint64 SimSession::backlog() const
{
    return m_out.backlog() + (m_backlog ? m_backlog() : 0);
}

void SimSession::followUnitPace()
{
    const int baud = m_unit.paceBaud();
    m_in.setBaud(baud);
    m_out.setBaud(baud);
}

void SimSession::setPaceClock(SimLinePacer::Clock clock)
{
    m_in.setClock(clock);
    m_out.setClock(std::move(clock));
}

void SimSession::pumpPace()
{
    m_in.pump();
    m_out.pump();
}

void SimSession::send(const QByteArray& bytes)
{
    followUnitPace();
    m_out.write(bytes);
}

void SimSession::afterSent(std::function<void()> action)
{
    m_out.then(std::move(action));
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
    followUnitPace();
    m_in.write(bytes);
}

void SimSession::arrive(const QByteArray& bytes)
{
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
        send(bytes);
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
    if (index >= reply.parts.size() && reply.more) {
        // The next batch of a long stream is made as its turn comes, outside this call, so a
        // stream of any length neither waits to be built nor deepens the stack.
        QMetaObject::invokeMethod(
            this,
            [this, reply] {
                SimReply rest = reply;
                rest.parts = reply.more();
                if (rest.parts.isEmpty())
                    rest.more = nullptr;
                play(rest, 0);
            },
            Qt::QueuedConnection);
        return;
    }
    if (index >= reply.parts.size()) {
        // What follows a reply happens once its last byte is out.
        afterSent([this, reply] {
            if (reply.reboot) {
                if (reply.parts.isEmpty())
                    m_unit.startReboot();
                emit rebootStarted();
            }
            if (reply.lineEnd != SimLineEnd::Open)
                emit lineEndRequested(reply.lineEnd == SimLineEnd::Reset);
            if (reply.streamMs > 0)
                startStream(reply.streamMs);
        });
        return;
    }
    const SimReplyPart& part = reply.parts.at(index);
    auto sendPart = [this, reply, index]() {
        const QByteArray& bytes = reply.parts.at(index).bytes;
        // Logged first, so that whoever has read the reply finds it in the log.
        m_unit.logBytes(false, SimLogEntry::Kind::Reply, bytes, m_channel);
        if (reply.parts.at(index).lost) {
            // Lost on the way: the unit sent it, the line never carried it.
        } else if (reply.reboot && index + 1 == reply.parts.size()) {
            // The unit is gone from its last byte on: whoever has read the reply sees it rebooting.
            send(bytes.left(bytes.size() - 1));
            afterSent([this] { m_unit.startReboot(); });
            send(bytes.right(1));
        } else {
            send(bytes);
        }
        play(reply, index + 1);
    };
    // Pauses run on this session's timers, so a line that closes takes its pending replies with it.
    if (part.delayMs <= 0)
        sendPart();
    else
        QTimer::singleShot(part.delayMs, this, sendPart);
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
    send(piece);
    m_stream->start(intervalMs);
}

void SimSession::streamPiece()
{
    if (backlog() >= kStreamBacklogLimit)
        return;
    send(streamBytes());
}
