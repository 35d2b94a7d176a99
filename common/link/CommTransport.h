#pragma once
#include <QByteArray>
#include <QString>

// One way of reaching a unit: the link talks to whichever transport its mode selects.
// Opening differs by kind (a serial open is immediate, a TCP connect is polled), so each
// kind adds its own opening calls; the exchange itself goes through this interface.
class CommTransport
{
public:
    virtual ~CommTransport() = default;

    virtual bool isOpen() const = 0;
    // Every byte received and not yet taken ("" when none).
    virtual QByteArray takeReceived() = 0;
    // What takeReceived would return now, left in place.
    virtual QByteArray peekReceived() const = 0;
    // Moves bytes the system has already received into what takeReceived returns, without
    // waiting (events may not have run since they came).
    virtual void fetchArrived() {}
    // Drops bytes still waiting to go out and bytes received but not taken, so that a
    // new exchange starts clean. Returns the received bytes it dropped (everything the
    // system held of them when called).
    virtual QByteArray discardPending() = 0;
    // Queues the bytes and pushes them towards the wire without blocking.
    virtual bool send(const QByteArray& bytes) = 0;
    virtual void close() = 0;
    // The last failure in words, for the error log.
    virtual QString errorText() const = 0;
};
