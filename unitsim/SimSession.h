#pragma once
// One line to the unit (a TCP connection, the pseudo-terminal): cuts the incoming bytes
// into frames, hands them to the unit and plays back its replies with their pauses.
#include "unitsim/SimFrameSplitter.h"
#include "unitsim/SimRequestHandler.h"

#include <QObject>

#include <functional>

class SimUnit;

class SimSession : public QObject
{
    Q_OBJECT
public:
    using Writer = std::function<void(const QByteArray&)>;

    SimSession(SimUnit& unit, const QString& channel, Writer writer, QObject* parent = nullptr);

    void receive(const QByteArray& bytes);
    QString channel() const { return m_channel; }

signals:
    // A reply that reboots the unit has gone out; the transport takes the line down.
    void rebootStarted();

private:
    void play(const SimReply& reply, int index);

    SimUnit& m_unit;
    QString m_channel;
    Writer m_writer;
    SimFrameSplitter m_splitter;
};
