#pragma once
// The exchange between the upload utility and a unit's boot loader: putting the unit into
// its loader, reading the loader's banner and flash family, sending the firmware file's
// records one by one (each released by the loader and paced by its own time on the line),
// the date and time when the loader asks for it, progress, errors and the end, the switch of
// line speed around a boot-loader upgrade, and the set-model command after a reset to
// defaults. One step runs on every tick of the link's receive timer; the upload window
// (through LoaderHost) shows the texts and the boxes.
#include "upload/FirmwareFile.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class CommLink;
struct CfgRecord;
struct ProgramSettings;

// What the dialogue needs of the upload window.
class LoaderHost
{
public:
    virtual ~LoaderHost() = default;
    // A message box with MsgBoxFlags (buttons + icon + default button); returns the
    // MsgBoxResult of the button pressed.
    virtual int showMessage(const QString& text, int flags) = 0;
    // The RS-422/485 turnaround: whether it is on, and its wait before a transmission.
    virtual bool turnaroundEnabled() const { return false; }
    virtual void turnaroundDelay() {}
    // After an error that names the turnaround settings, the attention goes to the
    // "RS 422/485 Connection" box, or to the delay entry when the box is already ticked.
    virtual void focusTurnaround(bool delayEntry) {}
    // The program presses "Send Firmware" again (after a boot-loader upgrade).
    virtual void pressSendFirmware() = 0;
    virtual void receivedDataChanged() {}
    virtual void sentDataChanged() {}
    // An upload has ended, however: the window takes its idle state again.
    virtual void uploadEnded() {}
};

class LoaderDialogue : public QObject
{
    Q_OBJECT
public:
    // The loader's silence that ends an upload.
    static constexpr int kSilenceMs = 60000;
    // The wait after the end mark of the older file types before the upload counts as done.
    static constexpr int kSettleMs = 5000;
    // "Send Firmware" again after a boot-loader upgrade; the set-model command after "Done.".
    static constexpr int kUpgradeRestartMs = 500;
    static constexpr int kModelDelayMs = 1000;

    LoaderDialogue(CommLink& link, CfgRecord& record, ProgramSettings& program, LoaderHost& host,
                   QObject* parent = nullptr);
    ~LoaderDialogue() override;

    // The time-out of the first reply: 3000 ms; 20000 in the reboot-repair mode and for a
    // firmware file named by the settings.
    void setReplyTimeout(int ms) { m_replyTimeout = ms; }
    int replyTimeout() const { return m_replyTimeout; }
    // The PC's date and time for the loader that asks for it (default: the current one).
    void setDateTimeSource(std::function<QDateTime()> source) { m_dateTime = std::move(source); }

    // --- The window's "Send" ---
    // Before the file dialog: the halted dialogue runs again, "Sent Data" is emptied.
    void beginSend();
    // The file check: a red terminal line and a critical box for a file that cannot be sent
    // (missing, unreadable, too large, damaged, cut short or joined to another; nothing is
    // sent); the file to send otherwise. True when it can be sent.
    bool checkFile(const QString& path);
    const FirmwareFile& file() const { return m_file; }
    // Starts the upload of the checked file. False when the unit cannot be reached (a TCP unit
    // that went away is connected again first; nothing was sent then), or when the user
    // cancelled before the unit was called into its loader (only the cancel's CR went).
    bool start();
    // The user's "Cancel": the upload stops at the next step. Once the loader has taken the
    // whole file nothing is cancelled: the wait for the unit's restart stops, and no cancel
    // goes to the unit.
    void cancelByUser();

    // --- The step ---
    // Runs on every tick of the receive timer; on received serial characters too, once 3
    // records are out.
    void step();
    // While held, steps do nothing (the window's reboot-repair detection reads the link itself).
    void holdSteps(bool hold) { m_engineRunning = hold; }

    // --- What the window shows ---
    QString receivedData() const { return m_received; }
    // Counts the changes to the received text other than text added at its end (emptied,
    // replaced, a backspace): a view that shows it can add only the new end while this stays.
    quint64 receivedRewrites() const { return m_receivedRewrites; }
    QString sentData() const { return m_sent; }
    void setSentData(const QString& text);
    // Text from the unit, added as the box shows it: a CR becomes a line break, a line feed is
    // dropped, a backspace takes the character before it.
    void appendReceived(const QString& text);
    // Before a command file: the unit's earlier text goes.
    void clearReceived() { setReceived(QString()); }
    // "Clear All".
    void clearTexts();
    // The suffix a refused file left for the next file dialog ("" none).
    QString offeredSuffix() const { return m_offeredSuffix; }

    // --- State ---
    bool uploading() const { return m_uploading; }
    bool loaderMode() const { return m_loaderMode; }
    bool engineStopped() const { return m_engineStopped; }
    bool cancelRequested() const { return m_cancelRequested; }
    bool defaultResetAccepted() const { return m_defaultResetAccepted; }
    qsizetype linesSent() const { return m_linesSent; }
    QString savedSerialSettings() const { return m_savedSerialSettings; }
    // The pause after sending a record of this length on the current link.
    int pacingMs(qsizetype length) const;

private:
    qint64 now() const;
    void control(const QString& text);
    void setReceived(const QString& text);
    void transmit(const QString& text, bool log = true);
    void restartTimer(int ms);
    bool silent() const;
    void noResponse();
    void cancelStep();
    // Every record sent and the loader's word on the last one come (newText: this step's).
    bool fileTakenWhole(const QString& newText) const;
    void stopWaitingForRestart();
    // The upload is over once the unit restarts: the rest tick, and the line speed of before
    // a boot-loader upgrade.
    void endWaitForRestart();
    // A cancel that came before the first command: the cancel step, and the upload ends.
    bool cancelBeforeLoader();
    // Step 8; false when the step ends at once (a cancel was requested).
    bool progress(const QString& newText);
    bool banner();
    bool release(const QString& newText);
    bool sendNext();
    void showProgress();
    void endOfUpload();
    void loaderUpgraded();
    void done();
    void switchSerial(const QString& settingsText);
    void endStep();
    void sendModel();
    bool compatible();

    CommLink& m_link;
    CfgRecord& m_record;
    ProgramSettings& m_program;
    LoaderHost& m_host;
    std::function<QDateTime()> m_dateTime;
    QTimer m_upgradeTimer;   // presses "Send Firmware" again after a boot-loader upgrade
    QTimer m_modelTimer;     // the set-model command after "Done."

    FirmwareFile m_file;
    bool m_fileOpen = false;
    qsizetype m_nextLine = 0;

    bool m_uploading = false;
    bool m_starting = false;   // in start(), whose waits let a cancel in
    bool m_loaderMode = false;
    bool m_sendDateTime = false;
    bool m_defaultResetAccepted = false;
    bool m_cancelRequested = false;
    bool m_cancelByUser = false;
    QString m_cancelMessage;
    bool m_engineRunning = false;
    bool m_engineStopped = false;
    bool m_settleElapsed = false;
    bool m_settling = false;
    qint64 m_settleStartMs = 0;
    bool m_afterLoaderUpgrade = false;
    qsizetype m_rebootPos = 0;
    qsizetype m_linesSent = 0;
    qsizetype m_lastShownLines = 0;
    int m_spinnerTurn = 0;
    qint64 m_startMs = 0;
    qint64 m_lastTrafficMs = 0;
    int m_silenceLimitMs = kSilenceMs;
    QString m_savedSerialSettings;
    int m_replyTimeout = 3000;
    QString m_offeredSuffix;
    QString m_received;
    quint64 m_receivedRewrites = 0;
    QString m_sent;
};
