#pragma once
#include <QList>
#include <QtGlobal>

// Line events of a serial port that the serial library does not report: break, framing
// errors, overruns, receive-buffer overflows and parity errors. The driver counts them;
// comparing two readings of the counters tells which events happened in between.
// The event codes are the link's: 1001 break, 1004 framing, 1006 overrun, 1008 receive
// buffer overflow, 1009 parity.
struct SerialLineCounters
{
    quint32 brk = 0;
    quint32 frame = 0;
    quint32 overrun = 0;
    quint32 bufOverrun = 0;
    quint32 parity = 0;
};

// Reads the counters of an open port from its native handle (a file descriptor on Unix).
// False when the port or the platform cannot report them (a pseudo-terminal, Windows).
bool readSerialLineCounters(qintptr handle, SerialLineCounters* counters);

// The event codes whose counters grew from one reading to the next, lowest code first.
QList<int> serialLineEventCodes(const SerialLineCounters& before, const SerialLineCounters& after);

// Watches one open port: start() takes the first reading, poll() the events since the
// previous reading. Without driver support both do nothing and poll() returns nothing.
class SerialLineEvents
{
public:
    bool start(qintptr handle);
    QList<int> poll();
    void stop();
    bool supported() const { return m_supported; }

private:
    qintptr m_handle = -1;
    bool m_supported = false;
    SerialLineCounters m_last;
};
