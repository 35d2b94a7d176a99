#pragma once
// One line to the unit (a TCP connection, the pseudo-terminal): cuts the incoming bytes
// into frames, hands them to the unit and plays back its replies with their pauses.
#include "unitsim/SimFrameSplitter.h"
#include "unitsim/SimRequestHandler.h"

#include <QObject>

#include <functional>

class SimUnit;
class QTimer;

class SimSession : public QObject
{
    Q_OBJECT
public:
    using Writer = std::function<void(const QByteArray&)>;
    // Bytes written and not yet gone out on the line.
    using Backlog = std::function<qint64()>;

    SimSession(SimUnit& unit, const QString& channel, Writer writer, QObject* parent = nullptr);

    // A stream of bytes pauses while this much is still waiting to go out, so that a PC
    // that does not read costs the unit no memory.
    static constexpr qint64 kStreamBacklogLimit = 64 * 1024;
    void setBacklog(Backlog backlog) { m_backlog = std::move(backlog); }

    void receive(const QByteArray& bytes);
    QString channel() const { return m_channel; }
    bool isStreaming() const;

signals:
    // A reply that reboots the unit has gone out; the transport takes the line down.
    void rebootStarted();
    // The unit drops the line instead of answering (reset: abruptly).
    void lineEndRequested(bool reset);

private:
    void play(const SimReply& reply, int index);
    void startStream(int intervalMs);
    void streamPiece();

    SimUnit& m_unit;
    QString m_channel;
    Writer m_writer;
    Backlog m_backlog;
    SimFrameSplitter m_splitter;
    QTimer* m_stream = nullptr;
};
