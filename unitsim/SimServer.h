#pragma once
// Everything the command line can ask of a simulated unit, and the set of transports that
// put one unit on the wire. A SimServer lives in one thread (the one that runs its events);
// the SimUnit it serves may be read and changed from any thread.
#include "unitsim/SimIdentity.h"
#include "unitsim/SimLiveStatus.h"
#include "unitsim/SimLoaderState.h"
#include "unitsim/SimPtyTransport.h"

#include <QObject>
#include <QString>

class SimUnit;
class SimTcpTransport;
class SimControlServer;

struct SimOptions
{
    SimIdentity identity;
    QString fixturePath;     // empty: the identity's default records
    int tcpPort = -1;        // -1 no TCP; 0 a free port
    QString ptyPath;         // empty: no pseudo-terminal
    int controlPort = -1;    // -1 no control connection; 0 a free port
    int baud = 0;            // pseudo-terminal: answer only at this speed (0 any)
    int rebootMs = 3000;
    int calibrationDelayMs = 500;
    bool factoryTables = true; // false: no factory calibration tables to save or restore
    int holdBackMs = -1;     // TCP: hold small packets back (see SimUnit::setHoldBack); -1 never
    int paceBaud = 0;        // bytes in and out at this line speed (see SimUnit::setPaceBaud); 0 at once
    QString firmwareDate;    // "MM/DD/YYYY HH:MM" into the N record; empty: the records' own
    QString password;        // the upload password of the P record ("P,1234,"); empty: the records' own
    bool liveStatus = true;  // the live-status personality (units of protocol 1.0 and above answer it)
    SimLiveOptions live;
    SimLoaderOptions loader; // the boot loader's family, wishes, end mark and faults
    // The P&V history: a file of records, else (count > 0) one generated from the seed.
    QString pvHistoryPath;
    quint32 pvSeed = 1;
    int pvCount = 0;
    int pvLineMs = 3;        // pause between record lines of a download
    int pvBaud = 0;          // > 0: each record line takes its time at this speed instead
};

// The unit's upload password: its P record becomes "P," + digits + ",". False (nothing
// changed) unless the text is 1 to 9 decimal digits.
bool simSetPassword(SimUnit& unit, const QString& digits);

// Identity, records and timings of the options onto the unit.
bool simApplyOptions(SimUnit& unit, const SimOptions& options, QString* error = nullptr);

class SimServer : public QObject
{
    Q_OBJECT
public:
    explicit SimServer(SimUnit& unit, QObject* parent = nullptr);
    ~SimServer() override;

    // Opens the transports the options name; on failure none stays open.
    bool start(const SimOptions& options, QString* error = nullptr);
    void stop();

    quint16 tcpPort() const;
    quint16 controlPort() const;
    QString ptyLinkPath() const;
    QString ptySlaveName() const;

    SimTcpTransport* tcp() const { return m_tcp; }
    SimPtyTransport* pty() const { return m_pty; }

private:
    SimUnit& m_unit;
    SimTcpTransport* m_tcp = nullptr;
    SimPtyTransport* m_pty = nullptr;
    SimControlServer* m_control = nullptr;
};
