#include "configurator/CommandSequencer.h"

#include "common/codec/CfgFieldRanges.h"
#include "common/codec/CfgSettle.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/progress/frmBgraph.h"
#include "common/link/CommFrame.h"
#include "common/link/CommLink.h"
#include "common/services/ProgramEvents.h"
#include "common/services/PumpWait.h"
#include "common/unitio/ReadCfg.h"
#include "configurator/ConfiguratorContext.h"
#include "configurator/SendCfg.h"

#include <utility>

namespace {
// The design interval (the start-up retrieve waits this long) is the edition's firstPostMs.
constexpr int kNextPostMs = 50;     // every later post runs this long after it is made
constexpr int kChainedMs = 100;     // a queued command after the one that just ran
} // namespace

CommandSequencer::CommandSequencer(ConfiguratorContext& context, frmBgraph& progress, SequencerHost& host,
                                   QObject* parent)
    : QObject(parent)
    , m_ctx(context)
    , m_progress(progress)
    , m_host(host)
    , m_sendCfg(&sendCfg)
{
    m_tmrCommand.setObjectName(QStringLiteral("tmrCommand"));
    m_tmrCommand.setInterval(context.edition.firstPostMs);
    connect(&m_tmrCommand, &QTimer::timeout, this, &CommandSequencer::tmrCommand_Timer);
}

void CommandSequencer::post(qint16 command, qint16 par1, qint16 par2)
{
    const PostedCommand c{command, par1, par2};
    if (m_queue.isEmpty() || !(m_queue.last() == c))
        m_queue.append(c);
    // During a tick the timer stays off; the tick arms it again for what is still queued.
    if (!m_running && !m_tmrCommand.isActive())
        m_tmrCommand.start();
}

void CommandSequencer::stop()
{
    m_tmrCommand.stop();
}

void CommandSequencer::setSendCfg(SendCfgFunction send)
{
    m_sendCfg = send ? std::move(send) : SendCfgFunction(&sendCfg);
}

void CommandSequencer::tmrCommand_Timer()
{
    if (m_running)
        return;
    if (m_queue.isEmpty()) {
        m_tmrCommand.stop();
        return;
    }
    m_running = true;
    m_host.setCommunicationMenuEnabled(false);
    CommLink& link = m_ctx.commLink;

    const CommStatus status = link.connectComm(&m_tmrCommand, true);
    if (status == CommRetrying) {
        // The port is busy: connectComm has armed the timer to try again; the command waits.
        m_running = false;
        return;
    }
    if (status == CommBusy || status == CommUnavailable) {
        const PostedCommand failed = m_queue.takeFirst();
        m_host.setCommunicationMenuEnabled(link.connected);
        m_running = false;
        if (m_ctx.startupRetrievePending) {
            m_ctx.startupRetrievePending = false;
            m_queue.clear();
            m_tmrCommand.stop();
            m_host.unloadAfterStartupFailure();
            return;
        }
        if (failed.command == scRtdCalPoint || failed.command == scPyrxCalPoint) {
            if (CalibrationPointClient* w = m_host.calibrationPointClient(failed.command))
                w->setStatus(seqtext::calPointPortUnavailable());
        } else if (failed.command == scRtxCalibration) {
            if (RtxCalibrationClient* w = m_host.rtxCalibrationClient())
                w->statusReceived(seqtext::rtxPortUnavailable());
        }
        // A reminder held while the link was being opened comes now.
        m_host.commandClosed();
        // Commands posted after the failed one still run, each reporting for itself.
        if (!m_queue.isEmpty()) {
            m_tmrCommand.setInterval(kChainedMs);
            m_tmrCommand.start();
        }
        emit commandFinished(failed);
        return;
    }

    m_tmrCommand.stop();
    const PostedCommand command = m_queue.takeFirst();
    runCommand(command);
    waitForProgressWindow();
    link.closeComm();
    // Boxes after the exchanges come once the port is free and nothing ticks; the timer is
    // armed for what is queued only after them. What the exchanges found in the unit's records
    // comes first: the reminder of required parameters is a question the user may leave open.
    if (!m_heldMessage.isEmpty()) {
        const QString message = std::exchange(m_heldMessage, QString());
        myMsgBox(message, MsgBoxFlags::Exclamation, m_ctx.program.oem.programTitle);
    }
    m_host.commandClosed();
    if (!m_queue.isEmpty()) {
        m_tmrCommand.setInterval(kChainedMs);
        m_tmrCommand.start();
    } else {
        m_tmrCommand.setInterval(kNextPostMs);
        m_tmrCommand.stop();
    }
    m_host.setCommunicationMenuEnabled(true);
    m_running = false;
    emit commandFinished(command);
}

void CommandSequencer::runCommand(const PostedCommand& c)
{
    QString text;
    bool chained = false;
    switch (c.command) {
    case scConfigTransfer:
        switch (c.par1) {
        case taRetrieve:
            retrieve();
            return;
        case taSend:
            send();
            return;
        case taSetTime:
            text = setTimeText();
            break;
        case taClearRelayTime:
            text = sequencerCommandText(c);
            break;
        default:
            return;
        }
        break;
    case scRtdCalPoint:
    case scPyrxCalPoint:
        calibrationPoint(c.command);
        return;
    case scRtxCalibration:
        rtxCalibration();
        return;
    case scReadCalTables:
        retrieve(c.par1 == scPyrxCalPoint ? QStringLiteral("L") : QStringLiteral("K"));
        return;
    case scIlaOptions:
        // Units without the insulation-life calculation have no such service code.
        if (!m_ctx.program.edition.insulationLife)
            return;
        text = sequencerCommandText(c, &chained);
        break;
    default:
        text = sequencerCommandText(c, &chained);
        break;
    }
    // The retrieve is queued before the command goes out, so it follows whatever the reply.
    if (chained)
        queueChainedRetrieve();
    if (!text.isEmpty())
        sendCommand(c, text, chained);
}

void CommandSequencer::queueChainedRetrieve()
{
    const PostedCommand retrieve{scConfigTransfer, taRetrieve, 0};
    if (m_queue.isEmpty() || !(m_queue.first() == retrieve))
        m_queue.prepend(retrieve);
}

void CommandSequencer::retrieve(const QString& only)
{
    UnitIo io = m_ctx.unitIo(&m_progress);
    const bool startup = m_ctx.startupRetrievePending;
    const bool whole = only.isEmpty();
    // The identity check decodes V as well: it goes into the copy that the read fills, so the
    // configuration is replaced by a complete read or not at all.
    CfgRecord read = m_ctx.globalCfg;
    // A whole read is a new configuration: nothing the last one kept as it came stays.
    if (whole)
        read.asCame = CfgAsCame{};
    bool complete = false;
    CfgPartialRead partial;
    if (!checkConnectedUnit(io, read, 1.0f, startup)) {
        if (startup)
            m_ctx.commLink.connected = false;
    } else {
        QString letters = retrieveLetters(read, m_ctx.program.edition);
        if (!whole) {
            // A firmware without the table's record has nothing to read back.
            letters = letters.contains(only) ? only : QString();
            if (letters.isEmpty())
                return;
        }
        // At start-up, and after a model set, the record holds only the model's defaults: what
        // the unit gave before a letter failed is better than them, and stays.
        if ((startup || m_ctx.nothingRead()) && whole)
            complete = readCfgKeepingRead(io, letters, read, 1.0f, startup, partial);
        else
            complete = readCfg(io, letters, read, 1.0f, startup, &partial.refused);
    }
    if (complete && !whole) {
        // The calibrated tables join the record as it is, with its changes not yet sent: the
        // V the read asked to know the unit changes nothing else; the lines of that letter a
        // file came with are not the unit's tables and go.
        for (const QChar letter : only)
            takeTablesOf(m_ctx.globalCfg, read, letter);
        m_host.updateMenu();
    } else if (complete) {
        // A unit that refused W: the record as its saved file will give it back.
        settleAsSaved(read, m_ctx.program.edition);
        m_ctx.unitPassword = read.userPassword;
        m_ctx.globalCfg = std::move(read);
        m_ctx.unitCfg = m_ctx.globalCfg;
        m_ctx.unreadLetters.clear();
        m_ctx.pyrxChangesPending = false;
        m_ctx.rtxChangesPending = false;
        m_host.updateMenu();
        // A letter the unit refused was passed over: the configuration holds no record of it.
        if (partial.refused.isEmpty())
            noteProgramEvent(ProgramEvent::ConfigurationRetrieved);
        m_heldMessage =
            cfgRangeFaultsReadMessage(cfgRangeFaults(m_ctx.globalCfg, m_ctx.program.edition), false,
                                      m_ctx.globalCfg, m_ctx.program.edition);
    } else if (!partial.notRead.isEmpty()) {
        // The letters read are the unit's; those not read hold the model's defaults, and a
        // Send holds them back.
        m_ctx.unitPassword = read.userPassword;
        m_ctx.globalCfg = std::move(read);
        m_ctx.unitCfg = m_ctx.globalCfg;
        m_ctx.unreadLetters = partial.notRead;
        m_ctx.pyrxChangesPending = false;
        m_ctx.rtxChangesPending = false;
        m_host.updateMenu();
        // What was read is named as a complete read names it, not first at the Send.
        m_heldMessage =
            cfgRangeFaultsReadMessage(cfgRangeFaults(m_ctx.globalCfg, m_ctx.program.edition), false,
                                      m_ctx.globalCfg, m_ctx.program.edition);
    } else {
        m_host.retrieveFailed();
    }
    m_ctx.startupRetrievePending = false;
}

void CommandSequencer::send()
{
    UnitIo io = m_ctx.unitIo(&m_progress);
    CfgRecord& record = m_ctx.globalCfg;
    // Records the unit was never read for are not sent over what it holds.
    QString letters;
    QString held;
    for (const QChar c : cfgSendLetters(record))
        (m_ctx.unreadLetters.contains(c) ? held : letters) += c;
    const bool sent = m_sendCfg(io, letters, record, m_host.missingParameters(), m_host.requireCoolingEquipment(), 1.0f,
                                m_ctx.unitCfg.has_value(), held);
    if (sent) {
        m_ctx.unitCfg = record;
        m_ctx.unitPassword = record.userPassword;   // read from the unit before it was written
        m_ctx.pyrxChangesPending = false;
        m_ctx.rtxChangesPending = false;
    }
    m_host.updateMenu();
    if (!sent)
        m_host.sendFailed();
}

QString CommandSequencer::setTimeText()
{
    const QString text = setTimeCommandText(m_ctx.now());
    if (!m_ctx.program.engineeringAccess || !m_ctx.edition.setTimeInputBox)
        return text;
    if (m_ctx.setTimeText.isEmpty())
        m_ctx.setTimeText = text;
    const QString title = m_ctx.program.oem.programTitle;
    const QString answer = m_host.inputBox(seqtext::setTimePrompt(), title, m_ctx.setTimeText);
    if (answer.isEmpty()) {
        // Next time the current time is offered again.
        m_ctx.setTimeText.clear();
        return QString();
    }
    // The answer goes to the unit as a command: only the clock form is let through. The
    // refused text is offered again so that the user can correct it.
    m_ctx.setTimeText = answer.trimmed();
    const QString fault = setTimeTextFault(answer);
    if (!fault.isEmpty()) {
        myMsgBox(fault, MsgBoxFlags::Critical, title);
        return QString();
    }
    return m_ctx.setTimeText;
}

void CommandSequencer::calibrationPoint(qint16 command)
{
    CalibrationPointClient* w = m_host.calibrationPointClient(command);
    if (!w)
        return;
    UnitIo io = m_ctx.unitIo(&m_progress);
    const ExchangeTimeouts& timeouts = m_ctx.program.edition.timeouts;
    const int timeoutMs = command == scRtdCalPoint ? timeouts.rtdPointMs : timeouts.pyrxPointMs;
    QString reply = sendUnitCommand(io, w->out(), timeoutMs, false);
    // The window may have gone while the reply was awaited: ask for it again each time.
    if (m_ctx.edition.calibrationPointSecondWait && isAckWait(reply)) {
        if ((w = m_host.calibrationPointClient(command)))
            w->setStatus(seqtext::calPointReceived());
        reply = sendUnitCommand(io, QString(), timeoutMs);
    }
    w = m_host.calibrationPointClient(command);
    if (!w)
        return;
    const QString result = commandReplyText(reply);
    if (reply == kReplyTimeout)
        w->setStatus(seqtext::calPointTimeout());
    else if (!result.isEmpty())
        w->setStatus(QStringLiteral("  ") + result);
    else
        w->setStatus(seqtext::calPointGarbled());
}

void CommandSequencer::rtxCalibration()
{
    RtxCalibrationClient* w = m_host.rtxCalibrationClient();
    if (!w)
        return;
    UnitIo io = m_ctx.unitIo(&m_progress);
    const QString reply = sendUnitCommand(io, w->rtxCommand(), m_ctx.program.edition.timeouts.rtxCalibrationMs, false);
    w = m_host.rtxCalibrationClient();
    if (!w)
        return;
    const QString result = commandReplyText(reply);
    if (reply == kReplyTimeout)
        w->statusReceived(seqtext::rtxTimeout());
    else if (!result.isEmpty())
        w->statusReceived(QStringLiteral(" ") + result);
    else
        w->statusReceived(seqtext::rtxGarbled());
}

void CommandSequencer::sendCommand(const PostedCommand& c, const QString& text, bool chained)
{
    frmBgraph& p = m_progress;
    const QString title = m_ctx.program.oem.programTitle;
    p.setBarVisible(false);
    p.showProgress();
    p.changePic(frmBgraph::kBusyPicture);
    p.setCaption(QStringLiteral("  ") + title);
    p.setMessage(seqtext::commandSent());

    UnitIo io = m_ctx.unitIo(&m_progress);
    const QString reply = sendUnitCommand(io, text, m_ctx.program.edition.timeouts.serviceMs);
    int hold = -1;
    if (reply != kReplyTimeout) {
        // A reply that did not begin as the unit's command reply, or holds no result after its
        // head: say so rather than show nothing.
        QString msg = commandReplyText(reply);
        if (msg.isEmpty())
            msg = seqtext::commandGarbled();
        p.setMessage(msg);
        p.changePic(frmBgraph::kDonePicture);
        if (chained) {
            if (isShortHoldCommand(c.command)) {
                msg += m_ctx.edition.shortHoldText;
                hold = kShortRetrieveHold;
            } else {
                msg += seqtext::rebootFollows();
                hold = kRebootRetrieveHold;
            }
            p.setMessage(msg);
            p.setDelay100ms(hold);
            p.changePic(frmBgraph::kBusyPicture);
        }
        if (isAckOk(reply)) {
            if (c.command == scRelayMap) {
                m_ctx.globalCfg.relayMapOption = cfgFlag(c.par1 != 0);
                m_host.updateMenu();
            } else if (c.command == scIlaOptions && m_ctx.program.edition.insulationLife) {
                m_ctx.globalCfg.ilaOption = cfgFlag(c.par1 != 0);
                m_host.updateMenu();
            } else if (c.command == scSetModel) {
                // The unit holds the model's configuration now: until the retrieve reads it, the
                // document is the model's defaults (a Save As while the unit reboots included),
                // nothing of the one it replaces kept. None of it was read from the unit, whose
                // configuration is no longer the one last read: should the retrieve fail, a Send
                // holds every record back, as after a start-up retrieve that read nothing.
                setModel(c.par1, m_ctx.globalCfg, m_ctx.program.edition, m_ctx.now());
                m_ctx.unreadLetters = cfgSendLetters(m_ctx.globalCfg);
                m_ctx.unitCfg.reset();
                m_host.updateMenu();
            }
        } else {
            myMsgBox(msg, MsgBoxFlags::Critical, title);
        }
    } else {
        myMsgBox(seqtext::commandTimeout(), MsgBoxFlags::Critical, title);
    }
    // The hold is given again last: activating the window (after a box, say) would cut it short.
    if (hold > 0)
        p.setDelay100ms(hold);
    p.startCountdown();
}

void CommandSequencer::waitForProgressWindow()
{
    if (!m_progress.progressShown() || !m_progress.countdownRunning())
        return;
    while (m_progress.progressShown())
        pumpWait(1000, [this] { return !m_progress.progressShown(); });
}
