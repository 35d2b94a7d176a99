#pragma once
// The search for a unit: the serial ports COM1 to COM16 at each baud rate from 115200 down
// to 2400 (with the extended search also every parity and 7 data bits), or the settings of
// a saved connection (serial or TCP); a second pass with two-byte checksums finds units of
// the older protocol. A found unit is identified by its "V" record (the boot loader by its
// banner), matched against the application list (a firmware the list lacks is still
// identified), and asked for its firmware date. A unit whose firmware neither the list nor
// the firmware table knows is named by its firmware and revision and taken no further: its
// records may be laid out in any way.
//
// The whole search runs from the search timer's tick, yielding to events between steps, so
// Stop and the window's close request are served at the end of the current attempt.
#include "common/link/CommSettings.h"
#include "common/record/CfgRecord.h"
#include "launchpad/AppList.h"
#include "launchpad/LaunchRules.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

class CommLink;

class UnitSearch : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Found,
        NotFound,             // "No ... detected on any Comm Port." or "Selected Unit is not on-line."
        CommunicationError,   // the unit stopped answering after it was found
        UnknownFirmware,      // a unit answered with a firmware this suite does not serve
        Interrupted,          // Stop
        CloseRequested,       // the window asked to close during the search
    };

    UnitSearch(CommLink& link, const AppList& apps, const QList<ModelListItem>& models, CfgRecord& record,
               QObject* parent = nullptr);

    // A search for the unit ID on every port (the search timer's first tick follows 1 s later).
    void startById(const QString& unitId, bool extended);
    // A search with a saved connection's settings (its ports only when it searches all ports).
    void startSaved(const CommSettings& saved);

    // Honoured at the end of the current attempt.
    void requestStop();
    void requestClose();
    bool closeRequested() const { return m_request == RequestClose; }

    // From the start until the outcome.
    bool running() const { return m_running; }

    // --- Results (valid after Found) ---
    int selectedEntry() const { return m_selectedEntry; }   // 0: the list has no line for the firmware
    int modelIndex() const { return m_modelIndex; }         // -1 for a boot loader
    QString foundText() const { return m_foundText; }
    QString firmwareName() const { return m_firmwareName; }
    QDateTime firmwareDate() const { return m_firmwareDate; }
    bool bootLoaderSeen() const { return m_bootLoader; }
    bool savedMode() const { return m_savedMode; }
    bool secondPass() const { return m_secondPass; }        // two-byte checksums in use
    bool unitAckFlag() const { return m_unitAck; }
    bool tcpFound() const { return m_search.tcpPort != 0; }

    // The status line and every status line of the current search, oldest first.
    QString statusText() const { return m_status; }
    const QStringList& statusHistory() const { return m_history; }

    // The search timer (tmrUnitID) and its tick.
    QTimer& timer() { return m_tmrUnitID; }
    void tmrUnitID_Timer();

    // Waits after a port opened, before the unit is asked (ms): at 115200 baud and below.
    static constexpr int kFirstBaudWaitMs = 1500;
    static constexpr int kOtherBaudWaitMs = 300;

signals:
    void statusChanged(const QString& text);
    void finished(UnitSearch::Outcome outcome);

private:
    enum Request { NoRequest = 0, RequestClose = 99, RequestStop = 100 };
    enum class Step { Retry, NextTick, Found, NotFound, CommunicationError, UnknownFirmware, Interrupted, Close };

    Step runTick();
    bool identify();
    // Whether a V reply reads whole: its firmware code and revision, and the record by the
    // protocol the identification takes for them.
    bool identityReads(const QString& reply) const;
    bool readFirmwareDate();   // false after a communication error
    void setStatus(const QString& text);
    bool extendedVariations() const { return m_extended && !m_savedMode && !m_secondPass; }
    QString productName() const;
    QString portText() const;
    // "detected on Comm Port 5." or "detected on TCP/IP <address>:<port>."
    QString foundWhere() const;
    void start();

    CommLink& m_link;
    const AppList& m_apps;
    const QList<ModelListItem>& m_models;
    CfgRecord& m_record;
    QTimer m_tmrUnitID;

    CommSettings m_search;
    CommSettings m_saved;
    bool m_savedMode = false;
    bool m_secondPass = false;
    bool m_extended = false;
    bool m_unitAck = false;
    bool m_bootLoader = false;
    int m_request = NoRequest;
    bool m_running = false;
    bool m_inTick = false;

    int m_selectedEntry = 0;
    int m_modelIndex = -1;
    bool m_unknownFirmware = false;
    // The firmware code and revision the unit's V reply named, as it named them.
    qint64 m_answeredFirmware = 0;
    qint64 m_answeredRevision = 0;
    QString m_foundText;
    QString m_firmwareName;
    QDateTime m_firmwareDate;
    QString m_status;
    QStringList m_history;
};
