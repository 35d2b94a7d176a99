#pragma once
// A simulated unit running in a thread of its own, for tests whose own thread blocks
// (plain POSIX reads on the pseudo-terminal, a link waiting without pumping events).
// The unit's data calls are thread-safe; start and stop are made from the owning thread.
#include "unitsim/SimServer.h"
#include "unitsim/SimUnit.h"

#include <QString>

class QThread;
class QObject;

class SimUnitThread
{
public:
    SimUnitThread();
    ~SimUnitThread();
    SimUnitThread(const SimUnitThread&) = delete;
    SimUnitThread& operator=(const SimUnitThread&) = delete;

    // Applies the options to the unit and opens its transports in the thread; returns once
    // they are listening.
    bool start(const SimOptions& options, QString* error = nullptr);
    void stop();

    SimUnit& unit() { return m_unit; }
    quint16 tcpPort() const { return m_tcpPort; }
    quint16 controlPort() const { return m_controlPort; }
    QString ptyLinkPath() const { return m_ptyLink; }
    QString ptySlaveName() const { return m_ptySlave; }
    // The pseudo-terminal's line settings as the program on the other side has set them.
    SimLineSettings ptyLineSettings() const;

private:
    SimUnit m_unit;
    QThread* m_thread = nullptr;
    QObject* m_context = nullptr;   // lives in the thread; owns the server
    SimServer* m_server = nullptr;
    quint16 m_tcpPort = 0;
    quint16 m_controlPort = 0;
    QString m_ptyLink;
    QString m_ptySlave;
};
