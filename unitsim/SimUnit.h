#pragma once
// The simulated unit's core: identity, records, faults and the frame log, independent of
// how bytes reach it. Every public call is thread-safe, so a test may read records and plant
// faults from its own thread while the transports run the unit in another.
#include "unitsim/SimFault.h"
#include "unitsim/SimGen1Line.h"
#include "unitsim/SimGen1Status.h"
#include "unitsim/SimLiveStatus.h"
#include "unitsim/SimLog.h"
#include "unitsim/SimPvHistory.h"
#include "unitsim/SimRequestHandler.h"

#include <QElapsedTimer>
#include <QMap>
#include <QMutex>

#include <functional>
#include <memory>
#include <vector>

class SimProtocol09ConfigHandler;

class SimUnit
{
public:
    // Starts with the configuration handlers and the default records of the identity.
    explicit SimUnit(const SimIdentity& identity = SimIdentity());
    ~SimUnit();
    SimUnit(const SimUnit&) = delete;
    SimUnit& operator=(const SimUnit&) = delete;

    // Identity. Setting it rewrites the V record to match (records are otherwise kept).
    SimIdentity identity() const;
    void setIdentity(const SimIdentity& identity);
    bool binaryChecksum() const;

    // Records, one string per letter ("G,57,-40,...,").
    QString record(QChar letter) const;
    QMap<QChar, QString> records() const;
    bool setRecord(const QString& record);
    void removeRecord(QChar letter);
    // The N record's firmware date ("06/30/2011", "10:00"); see SimRecordStore.
    bool setFirmwareDate(const QString& monthDayYear, const QString& hoursMinutes);
    // Replace all records from a fixture (file or ":/" resource), or with the identity's
    // defaults; the V record then follows the identity.
    bool loadFixture(const QString& path, QString* error = nullptr);
    bool loadDefaultRecords(QString* error = nullptr);

    // What service and clock commands left behind.
    QString clockText() const;
    QStringList serviceCommands() const;

    // Timings.
    void setRebootDuration(int ms);
    int rebootDuration() const;
    void setCalibrationDelay(int ms);
    int calibrationDelay() const;
    // Whether the unit holds factory calibration tables (without them "T,12" to "T,14" answer
    // ACK=ERR).
    void setFactoryTables(bool present);
    bool factoryTables() const;
    // The network interface. -1 (the default): every reply goes out at once. From 0: small
    // packets are held back as an embedded TCP stack with Nagle's algorithm does: a reply is
    // sent only while nothing sent before waits for the PC's acknowledgement, which comes
    // with the PC's next request or on its delayed-acknowledgement timer, this many ms after
    // the segment (0: only with the next request).
    void setHoldBack(int ackDelayMs);
    int holdBack() const;
    // The line's speed. 0 (the default): bytes pass at once, as a pseudo-terminal and a
    // loopback connection pass them. From 1: every byte in and out takes ten bit times at
    // this baud rate, as on the unit's serial line (see SimLinePacer).
    void setPaceBaud(int baud);
    int paceBaud() const;
    // The unit goes away (transports refuse or ignore the PC) for its reboot duration.
    void startReboot();
    bool isRebooting() const;
    qint64 rebootRemainingMs() const;

    // Faults.
    void addFault(const SimFault& fault);
    void clearFaults();
    QList<SimFault> faults() const;

    // Frame log.
    QList<SimLogEntry> log() const;
    void clearLog();
    // The frames that arrived (requests and acknowledges for this unit), in order.
    QList<QByteArray> receivedFrames() const;
    // Every line that arrived and was heard (frames, bare CRs, loader records), in order,
    // each with its time.
    QList<SimLogEntry> receivedLines() const;

    // The boot loader: what it is told to do and what it is doing.
    SimLoaderState loader() const;
    void setLoaderOptions(const SimLoaderOptions& options);
    // Pseudo-terminal: the only line speed the unit hears (0: any). The loader changes it
    // when it is replaced.
    int lineBaud() const;
    void setLineBaud(int baud);
    qint64 elapsedMs() const;
    // Called for every new entry, from the thread that made it, outside the unit's lock.
    void setLogObserver(std::function<void(const SimLogEntry&)> observer);
    // Waits, processing the calling thread's events, until the condition on the log holds
    // or the time-out runs out; returns whether it holds.
    bool waitForLog(const std::function<bool(const QList<SimLogEntry>&)>& condition,
                    int timeoutMs) const;

    // Handlers are tried in order; a personality adds its own (first = ahead of the others).
    void addHandler(std::unique_ptr<SimRequestHandler> handler, bool first = false);

    // The live-status personality (status queries and the keep-alive), ahead of the other
    // handlers; a second call only takes the new options. liveStatus() is null until then.
    std::shared_ptr<SimLiveStatus> enableLiveStatus(const SimLiveOptions& options = {});
    std::shared_ptr<SimLiveStatus> liveStatus() const;

    // The older generation's personality (answers while the identity's firmware is one of
    // its lines): its faults and its key store.
    std::shared_ptr<SimGen1Line> gen1Line() const { return m_gen1; }
    // Its status record "B" (the older monitors' poll): drift, frozen fields.
    std::shared_ptr<SimGen1Status> gen1Status() const { return m_gen1Status; }

    // The logged-data personality (the P&V history, its download and delete), ahead of the
    // configuration handlers from the start; its calls are thread-safe of their own.
    std::shared_ptr<SimPvHistory> pvHistory() const { return m_pv; }

    // Byte pipeline, used by the transports' sessions: one frame in (CR included), the
    // plan of what to send back out.
    SimReply receiveFrame(const QByteArray& frame, const QString& channel);
    void logBytes(bool received, SimLogEntry::Kind kind, const QByteArray& bytes,
                  const QString& channel);

private:
    void appendLog(SimLogEntry entry); // with m_mutex held; notifies after unlocking
    void applyFault(const SimRequest& request, SimReply& reply);
    bool faultRefuses(const SimRequest& request) const;   // with m_mutex held
    void notify(const QList<SimLogEntry>& entries);

    mutable QMutex m_mutex;
    SimUnitState m_state;
    std::vector<std::unique_ptr<SimRequestHandler>> m_handlers;
    std::shared_ptr<SimLiveStatus> m_live;
    SimProtocol09ConfigHandler* m_protocol09Config = nullptr;   // owned by m_handlers
    std::shared_ptr<SimGen1Line> m_gen1 = std::make_shared<SimGen1Line>();
    std::shared_ptr<SimGen1Status> m_gen1Status = std::make_shared<SimGen1Status>();

    std::shared_ptr<SimPvHistory> m_pv = std::make_shared<SimPvHistory>();
    QList<SimFault> m_faults;
    QList<SimLogEntry> m_log;
    QList<SimLogEntry> m_unnotified;
    std::function<void(const SimLogEntry&)> m_observer;
    QElapsedTimer m_clock;
    int m_rebootMs = 3000;
    int m_holdBackMs = -1;
    int m_paceBaud = 0;
    qint64 m_rebootUntilMs = -1;
};
