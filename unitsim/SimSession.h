#pragma once
// One line to the unit (a TCP connection, the pseudo-terminal): cuts the incoming bytes
// into frames, hands them to the unit and plays back its replies with their pauses. With the
// unit's line speed set, bytes in both directions take the time a serial line gives them.
#include "unitsim/SimFrameSplitter.h"
#include "unitsim/SimLinePacer.h"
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
    // What waits to go out: on the paced line and in the transport.
    qint64 backlog() const;

    void receive(const QByteArray& bytes);

    // For tests: the paced line's clock (microseconds); the test then moves the line on
    // with pumpPace() instead of the pacers' timers.
    void setPaceClock(SimLinePacer::Clock clock);
    void pumpPace();
    QString channel() const { return m_channel; }
    bool isStreaming() const;

signals:
    // A reply that reboots the unit has gone out; the transport takes the line down.
    void rebootStarted();
    // The unit drops the line instead of answering (reset: abruptly).
    void lineEndRequested(bool reset);

private:
    void arrive(const QByteArray& bytes);
    void send(const QByteArray& bytes);
    void afterSent(std::function<void()> action);
    void followUnitPace();
    void play(const SimReply& reply, int index);
    void startStream(int intervalMs);
    void streamPiece();

    SimUnit& m_unit;
    QString m_channel;
    Writer m_writer;
    Backlog m_backlog;
    SimFrameSplitter m_splitter;
    SimLinePacer m_in;    // from the PC to the unit
    SimLinePacer m_out;   // from the unit to the PC
    QTimer* m_stream = nullptr;
};
