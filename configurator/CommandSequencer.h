#pragma once
// The configurator's command sequencer. Windows post a command; on a tick of tmrCommand the
// sequencer opens the link, runs that one command, closes the link, and after the commands
// that make the unit reboot or reset, reads the configuration again.
//
// Posts are queued in order: a command posted while another waits runs after it, so a
// retrieve, a send or a calibration point is never lost to a later post. A post equal to the
// last one waiting merges with it.
#include "configurator/CalibrationClients.h"
#include "configurator/SequencerCommands.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

class ConfiguratorContext;
class frmBgraph;
struct UnitIo;
struct CfgRecord;

// What the sequencer needs of the main window.
class SequencerHost
{
public:
    virtual ~SequencerHost() = default;
    // The Communication menu as a whole (mnuMain(3)).
    virtual void setCommunicationMenuEnabled(bool enabled) = 0;
    virtual void updateMenu() = 0;
    // A retrieve did not complete: the configuration is as it was, and so are the report and
    // the document (with no reminder of the values still to be set); only the menus follow
    // the link's state. The start-up retrieve is still marked pending during this call.
    virtual void retrieveFailed() = 0;
    // The start-up retrieve could not open the link: the window unloads and the program ends.
    virtual void unloadAfterStartupFailure() = 0;
    virtual QString missingParameters() const = 0;
    // The command's exchanges are over, its progress window gone and the link closed: what
    // the host held back for the user during the command (the reminder of values still to be
    // set) is shown now, with the port free for other programs and no timer of the command
    // running. Nothing else runs until it returns.
    virtual void commandClosed() = 0;
    // A send stopped before every letter was taken: letters already written stay in the unit,
    // so the report is kept marked as changed (the unit, the record and the file may differ).
    virtual void sendFailed() = 0;
    virtual bool requireCoolingEquipment() const = 0;
    // A modal input box; "" when cancelled.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    // The open calibration windows (null when none is open).
    virtual CalibrationPointClient* calibrationPointClient(qint16 command) = 0;
    virtual RtxCalibrationClient* rtxCalibrationClient() = 0;
};

// The send of Communication, Send; sendCfg by default.
using SendCfgFunction =
    std::function<bool(UnitIo& io, const QString& letters, CfgRecord& record, const QString& missingParameters,
                       bool requireCooling, float minProtocol, bool unitCfgRead, const QString& heldLetters)>;

class CommandSequencer : public QObject
{
    Q_OBJECT
public:
    CommandSequencer(ConfiguratorContext& context, frmBgraph& progress, SequencerHost& host,
                     QObject* parent = nullptr);

    // Posting: queues the command and enables tmrCommand (it runs on the timer's next tick).
    void post(qint16 command, qint16 par1 = 0, qint16 par2 = 0);

    // The command that runs next (serialCommand, serialPar1, serialPar2); 0 when none waits.
    qint16 serialCommand() const { return m_queue.isEmpty() ? qint16(scNone) : m_queue.first().command; }
    qint16 serialPar1() const { return m_queue.isEmpty() ? qint16(0) : m_queue.first().par1; }
    qint16 serialPar2() const { return m_queue.isEmpty() ? qint16(0) : m_queue.first().par2; }
    const QList<PostedCommand>& pending() const { return m_queue; }

    // A tick is running a command (the link is open or being opened).
    bool running() const { return m_running; }
    // Nothing waits and nothing runs.
    bool idle() const { return !m_running && m_queue.isEmpty(); }

    QTimer& tmrCommand() { return m_tmrCommand; }
    void stop();

    void setSendCfg(SendCfgFunction send);

    // One tick (public so that a test can run one without the timer).
    void tmrCommand_Timer();

signals:
    // A command has run to its end (the link is closed again).
    void commandFinished(PostedCommand command);

private:
    void runCommand(const PostedCommand& command);
    // The whole configuration; only: just these of the retrieve's letters, read into the
    // record as it is (its other values stay).
    void retrieve(const QString& only = QString());
    void send();
    QString setTimeText();
    void calibrationPoint(qint16 command);
    void rtxCalibration();
    void sendCommand(const PostedCommand& command, const QString& text, bool chained);
    void queueChainedRetrieve();
    void waitForProgressWindow();

    ConfiguratorContext& m_ctx;
    frmBgraph& m_progress;
    SequencerHost& m_host;
    QTimer m_tmrCommand;
    QList<PostedCommand> m_queue;
    SendCfgFunction m_sendCfg;
    bool m_running = false;
    // A message of the running command that waits until the link is closed.
    QString m_heldMessage;
};
