/*
 * Reads the driver's per-port line-error counters on Linux (TIOCGICOUNT) and turns the change
 * between two readings into event codes. SerialLineEvents keeps the previous reading between
 * polls, so start() must come first.
 */
#include "common/platform/SerialLineEvents.h"

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

bool readSerialLineCounters(qintptr handle, SerialLineCounters* counters)
{
#ifdef Q_OS_LINUX
    if (handle < 0 || !counters)
        return false;
    serial_icounter_struct ic {};
    if (::ioctl(static_cast<int>(handle), TIOCGICOUNT, &ic) != 0)
        return false;
    counters->brk = static_cast<quint32>(ic.brk);
    counters->frame = static_cast<quint32>(ic.frame);
    counters->overrun = static_cast<quint32>(ic.overrun);
    counters->bufOverrun = static_cast<quint32>(ic.buf_overrun);
    counters->parity = static_cast<quint32>(ic.parity);
    return true;
#else
    Q_UNUSED(handle);
    Q_UNUSED(counters);
    return false;
#endif
}

QList<int> serialLineEventCodes(const SerialLineCounters& before, const SerialLineCounters& after)
{
    // Counters are compared for inequality, not order: a driver that wraps or resets a
    // counter has still seen an event.
    QList<int> codes;
    if (after.brk != before.brk)
        codes << 1001;
    if (after.frame != before.frame)
        codes << 1004;
    if (after.overrun != before.overrun)
        codes << 1006;
    if (after.bufOverrun != before.bufOverrun)
        codes << 1008;
    if (after.parity != before.parity)
        codes << 1009;
    return codes;
}

bool SerialLineEvents::start(qintptr handle)
{
    m_handle = handle;
    m_last = {};
    // A failed first reading marks the port unsupported; poll() then returns nothing until start()
    // succeeds again.
    m_supported = readSerialLineCounters(handle, &m_last);
    return m_supported;
}

QList<int> SerialLineEvents::poll()
{
    if (!m_supported)
        return {};
    SerialLineCounters now;
    // A failed later reading keeps m_last, so events since the last good reading are reported at
    // the next one that succeeds.
    if (!readSerialLineCounters(m_handle, &now))
        return {};
    // E.g. frame 3→5 and parity 0→1 give [1004, 1009], in the order of the checks.
    const QList<int> codes = serialLineEventCodes(m_last, now);
    m_last = now;
    return codes;
}

void SerialLineEvents::stop()
{
    // Back to the state of a new watcher.
    m_handle = -1;
    m_supported = false;
    m_last = {};
}
