#pragma once
// The monitor's engine, without widgets: the configuration read (tmrUpdate), the poll cycle
// (tmrRefresh) with its command queue, the failure count and the lost notice, pausing and
// closing. The main window shows what it reports and posts what the user asks for.
//
// A poll cycle, with the link open: the queued WTA speed, the queued relay command, the
// keep-alive while relay tests run (every poll, or every n-th as the profile says), the queued
// peak/valley reset, then the status read ("B", or "b" once after a relay command; at the
// engineering level "w" and "R" after "B"). Units below protocol 1.0 get the older relay
// command form, and neither "b" nor "w" and "R". The edition's profile chooses the dialogue:
// reply tokens, or the raw reply and the link's time-out flag. The
// next cycle comes one data-rate interval after this one has ended; a command posted in
// between goes out within 10 ms.
#include "monitor/MonitorCommands.h"
#include "monitor/ReportOnce.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class MonitorContext;
class frmBgraph;
struct CfgFieldFault;
struct CfgRecord;
struct EditionProfile;

// Decodes the reply to a status query ("B", "b", "w" or "R") into the record when it is the
// record of the letter asked for. An "ACK=" reply, which the frame layer hands over whole, is
// no status, whatever record a garbled one holds; nor is any other text. A reply the decoder
// refuses (a field that is no number, a field count other than its layout's) leaves the
// record as it was too. The reply ends with its checksum (two bytes with binaryChecksum), as
// the frame layer hands it over. True when the reply was taken; when the reply was the record
// asked for and the decoder refused it, fault (if given) names the field.
bool takeStatusReply(const QString& reply, const QString& letter, CfgRecord& record, const EditionProfile& edition,
                     bool binaryChecksum, CfgFieldFault* fault = nullptr);

class MonitorPoll : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLostAfterFailures = 5;   // the notice starts at the next failure
    static constexpr int kRetryIntervalMs = 1000;  // while no poll is possible
    static constexpr int kSoonMs = 10;             // a queued command
    static constexpr int kClosingMs = 50;
    static constexpr int kResetTimeoutMs = 500;
    static constexpr int kResetTries = 3;
    static constexpr int kClosingRetryPauseMs = 250;

    // What closing must get acknowledged by the unit.
    enum class ClosingCommand { StopRelayTests, RestoreWtaSpeed };

    // progress: the window of the configuration read (none: it runs without one).
    MonitorPoll(MonitorContext& context, frmBgraph* progress, QObject* parent = nullptr);
    ~MonitorPoll() override;

    // ---- State (the window mirrors it) ----
    bool firstUpdate = true;          // until the first configuration read ends, either way
    bool closeRequested = false;      // the window closes at the next poll tick
    bool clearGraphsOnUpdate = true;  // the next read clears the graphs and the session extremes
    bool wtaSpeedChanged = false;     // a speed other than 1 was sent: closing restores it
    bool readShortStatus = false;     // the next status read asks "b"
    QDateTime sessionStart;           // set with restartSession()
    MonitorCommandQueue queue;
    // Closing tries a command this long (reconnecting as a poll does) before it asks.
    int closingDeliveryMs = 5000;
    // Asked when a closing command was not acknowledged: true to try again, false to close
    // anyway. None: close anyway.
    std::function<bool(ClosingCommand)> retryClosingCommand;
    // Shows (true) or hides the progress window while closing commands go out.
    std::function<void(bool)> closingProgress;
    // Without a unit, a configuration read after the first asks for a configuration file
    // and puts it into the record (the window's dialogs); the first takes the model's
    // defaults.
    std::function<void()> demoConfiguration;

    bool paused() const { return m_paused; }
    void setPaused(bool paused);
    int failureCount() const { return m_failures; }
    bool lostNoticeOn() const { return m_lost; }
    // The unit answers the status query with its status record, but one the decoder refuses
    // (a field that is no number of its kind, another field count): the values stay as they
    // were, and the window says so instead of a lost connection.
    bool statusRefusedOn() const { return m_refused; }
    QString statusRefusedText() const { return m_refusedText; }
    bool updateEnabled() const { return m_updateEnabled; }
    bool exchangeRunning() const { return m_busy; }
    // Below protocol 1.0 (two-byte checksums): the older relay command and reset forms.
    bool olderProtocol() const;
    int dataRateSeconds() const { return m_dataRateSec; }
    void setDataRateSeconds(int seconds);
    void setGraphRateSeconds(int seconds);
    ReportOnce& reports() { return m_reports; }

    QTimer tmrUpdate;
    QTimer tmrRefresh;
    QTimer tmrGraph;

    // ---- What the window asks ----
    // The load's last steps: the session starts and the first configuration read is due.
    void start();
    // Update: the button is disabled until the read ends, and a failed read leaves the
    // monitor polling the configuration it had.
    void requestUpdate();
    // A command was queued: the poll runs within 10 ms (or right after a running exchange).
    void pollSoon();
    // Closing asked (a button, the menu, the window's own close). True when the window may
    // close now; otherwise the close is put off to the next poll tick, never into the middle
    // of an exchange.
    bool queryClose();
    // The unload's exchanges, after every timer has stopped: "T,1,0,0," with relay tests
    // running or a stop not yet acknowledged, then the normal WTA speed after a speed other
    // than 1. Each goes out until the unit acknowledges it ("ACK=OK"), reconnecting for a few
    // seconds under the progress window, then as long as retryClosingCommand says so.
    void unload();
    // The elapsed time restarts (when the graphs are cleared).
    void restartSession();

    // ---- The timers' ticks (public so a test can run one) ----
    void tmrUpdate_Timer();
    void tmrRefresh_Timer();
    void tmrGraph_Timer();

signals:
    // A configuration read ended well (or demo mode's record is ready): the window sets its
    // caption and rebuilds its grids and tabs. clearGraphsOnUpdate still holds for this call.
    void configurationRead();
    // A good status read: full is "B" (values, extremes, relays), else "b" (relays only).
    void statusRead(bool full);
    // The engineering values of a "B" poll's "w" read are in the record.
    void windingValuesRead();
    void lostNoticeChanged(bool on);
    // The refused-status notice: on with what was refused ("The unit's status was refused:
    // record B, field 9 ("x")."), off at the next status taken, a lost link or a new
    // configuration read. The lost notice and this one are never on together.
    void statusRefusedChanged(bool on, const QString& text);
    // The notice's text (and its width in twips) for the coming session.
    void noticeTextChanged(const QString& text, int widthTwips);
    void relayCommandSent();
    void pvResetDone();
    void updateEnabledChanged(bool enabled);
    void pausedChanged(bool paused);
    void elapsedTimeChanged(const QString& text);
    // The window should close now (it asks queryClose again).
    void closeDue();
    void graphRedrawDue();
    // A configuration read without a unit: the window shows the demo notice.
    void demoModeShown();

private:
    qint64 m_sessionStartMs = 0;      // sessionStart in milliseconds since the epoch
    void commonEnd();
    void runQueuedCommands();
    void updateStatus();
    void statusFailed();
    void statusRefused(const CfgFieldFault& fault);
    // A status record came back: the link is not lost.
    void unitAnswered();
    void clearStatusRefused();
    void startLostNotice(bool withSound);
    void setUpdateEnabled(bool enabled);
    void noteStopReply(qint16 relay, const QString& reply);
    // examined: the unit's answer must be "ACK=OK"; else one send that found the link open
    // is all there is to it.
    bool deliverOnClosing(const QString& command, bool examined);
    bool deliverUntilDone(const QString& command, ClosingCommand what, bool examined);
    // One command record by the edition's dialogue: its reply as acknowledged() reads it.
    QString sendCommand(const QString& record, int timeoutMs);
    bool acknowledged(const QString& reply) const;

    MonitorContext& m_ctx;
    frmBgraph* m_progress = nullptr;
    ReportOnce m_reports;
    bool m_paused = false;
    bool m_lost = false;
    bool m_refused = false;
    QString m_refusedText;
    bool m_busy = false;
    bool m_updateEnabled = true;
    bool m_pollSoonAfterExchange = false;
    int m_failures = 0;
    int m_keepAliveCountdown = 0;   // polls left before the next keep-alive
    int m_dataRateSec = 1;
};
