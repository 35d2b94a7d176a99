#include "monitor/MonitorPoll.h"

#include "common/codec/CfgDecoder.h"
#include "common/link/CommFrame.h"
#include "common/platform/SystemSound.h"
#include "common/record/NameLists.h"
#include "common/services/ProgramEvents.h"
#include "common/unitio/ReadCfg.h"
#include "monitor/MonitorContext.h"
#include "monitor/MonitorTexts.h"

#include <QElapsedTimer>

namespace {

constexpr int kUpdateTickMs = 50;
constexpr int kDesignRefreshMs = 300;
constexpr int kDesignGraphMs = 5000;
constexpr int kDemoNoticeWidthTwips = 4500;

// A command's reply as the edition hands it over: a reply token or "ACK=" reply with
// classification; else the raw reply, whose answer stands right after ":" + ID.
bool isAcknowledged(const QString& reply, bool classified)
{
    if (classified)
        return reply.contains(QLatin1String("ACK=OK"));
    return reply.mid(3, 6) == QLatin1String("ACK=OK");
}

} // namespace

bool takeStatusReply(const QString& reply, const QString& letter, CfgRecord& record, const EditionProfile& edition,
                     bool binaryChecksum, CfgFieldFault* fault)
{
    // The frame layer has checked that a record reply begins with the letter asked for and
    // ","; an "ACK=" reply is handed over from its head on, and the decoder would read it by
    // the character before its first ",".
    if (!isRecordOf(reply, letter))
        return false;
    CfgRecord decoded = record;
    CfgDecodeHooks hooks;
    hooks.fieldFault = fault;
    if (decodeCfgReply(reply, decoded, edition, binaryChecksum, hooks) != CfgDecoded)
        return false;
    record = std::move(decoded);
    return true;
}

MonitorPoll::MonitorPoll(MonitorContext& context, frmBgraph* progress, QObject* parent)
    : QObject(parent)
    , m_ctx(context)
    , m_progress(progress)
{
    tmrUpdate.setInterval(kUpdateTickMs);
    tmrRefresh.setInterval(kDesignRefreshMs);
    tmrGraph.setInterval(kDesignGraphMs);
    connect(&tmrUpdate, &QTimer::timeout, this, &MonitorPoll::tmrUpdate_Timer);
    connect(&tmrRefresh, &QTimer::timeout, this, &MonitorPoll::tmrRefresh_Timer);
    connect(&tmrGraph, &QTimer::timeout, this, &MonitorPoll::tmrGraph_Timer);
}

MonitorPoll::~MonitorPoll()
{
    tmrUpdate.stop();
    tmrRefresh.stop();
    tmrGraph.stop();
}

void MonitorPoll::start()
{
    firstUpdate = true;
    restartSession();
    tmrGraph.start();
    tmrUpdate.start(kUpdateTickMs);
}

void MonitorPoll::restartSession()
{
    sessionStart = m_ctx.now();
    m_sessionStartMs = sessionStart.toMSecsSinceEpoch();
}

void MonitorPoll::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    emit pausedChanged(paused);
}

void MonitorPoll::setDataRateSeconds(int seconds)
{
    m_dataRateSec = qMax(1, seconds);
    const bool running = tmrRefresh.isActive();
    tmrRefresh.setInterval(m_dataRateSec * 1000);
    if (running)
        tmrRefresh.start();
}

void MonitorPoll::setGraphRateSeconds(int seconds)
{
    const bool running = tmrGraph.isActive();
    tmrGraph.setInterval(qMax(1, seconds) * 1000);
    if (running)
        tmrGraph.start();
}

void MonitorPoll::setUpdateEnabled(bool enabled)
{
    m_updateEnabled = enabled;
    emit updateEnabledChanged(enabled);
}

void MonitorPoll::requestUpdate()
{
    setUpdateEnabled(false);
    tmrUpdate.start(kUpdateTickMs);
}

void MonitorPoll::pollSoon()
{
    if (m_busy) {
        m_pollSoonAfterExchange = true;
        return;
    }
    tmrRefresh.start(kSoonMs);
}

// ---- The configuration read ----

void MonitorPoll::tmrUpdate_Timer()
{
    // A poll's exchange is running: the read waits for its end (the timer ticks again).
    if (m_busy)
        return;
    tmrRefresh.stop();
    CfgRecord& record = m_ctx.globalCfg;
    if (m_ctx.unitNamed()) {
        CommLink& link = m_ctx.commLink;
        const CommStatus opened = link.connectComm(&tmrUpdate, true);
        if (opened == CommRetrying)
            return;
        if (opened != CommOpen) {
            // At start-up, and for a read the unit asked for, the monitor ends (the link has
            // said why); a read the user asked for leaves it polling what it had.
            closeRequested = m_updateEnabled;
            tmrRefresh.start();
            tmrUpdate.stop();
            setUpdateEnabled(true);
            return;
        }
        tmrUpdate.stop();
        // The polls after the read say anew whether the unit's status reads.
        clearStatusRefused();
        emit noticeTextChanged(m_ctx.profile.lostNotice, m_ctx.profile.lostNoticeWidthTwips);
        m_busy = true;
        UnitIo io = m_ctx.unitIo(m_progress);
        const bool read = readCfg(io, m_ctx.profile.configLetters, record, m_ctx.profile.minProtocol, false);
        link.closeComm();
        m_busy = false;
        if (!read) {
            if (firstUpdate)
                closeRequested = true;
            tmrRefresh.start(kClosingMs);
            tmrUpdate.stop();
            setUpdateEnabled(true);
            return;
        }
    } else {
        tmrUpdate.stop();
        if (firstUpdate) {
            // Without a unit: the model's defaults.
            for (PyrxChannelCfg& channel : record.pyrx)
                channel.installed = record.pyrxOption;
            setModel(record.modelType, record, m_ctx.program.edition, m_ctx.now());
        } else if (demoConfiguration) {
            demoConfiguration();
        }
        emit demoModeShown();
        emit noticeTextChanged(QStringLiteral("Demo mode\r\nNo serial connection"), kDemoNoticeWidthTwips);
    }
    commonEnd();
}

void MonitorPoll::commonEnd()
{
    firstUpdate = false;
    updateChannelNames(m_ctx.sourceNames, m_ctx.globalCfg);
    m_reports.reset();
    m_reports.run([this] { emit configurationRead(); });
    clearGraphsOnUpdate = false;
    setUpdateEnabled(true);
    tmrRefresh.start();
}

// ---- The poll cycle ----

void MonitorPoll::tmrRefresh_Timer()
{
    if (m_busy)
        return;
    // The cycle's elapsed time. It shows at once when no exchange follows; with one, it shows
    // with what the exchange read, so that the values and the time are painted together
    // instead of each on a repaint of its own.
    const QString elapsed = elapsedText((m_ctx.nowMs() - m_sessionStartMs) / 1000);
    const bool wanted = !m_paused || queue.anyQueued() || !queue.undeliveredStops().isEmpty();
    const bool exchange = wanted && m_ctx.unitNamed() && !closeRequested;
    if (!exchange) {
        emit elapsedTimeChanged(elapsed);
        if (wanted)
            tmrRefresh.start(kRetryIntervalMs);
        if (closeRequested)
            emit closeDue();
        return;
    }

    CommLink& link = m_ctx.commLink;
    const CommStatus opened = link.connectComm(&tmrRefresh, false);
    if (opened != CommOpen) {
        emit elapsedTimeChanged(elapsed);
        if (opened == CommRetrying) {
            tmrRefresh.start();
        } else {
            tmrRefresh.start(kRetryIntervalMs);
            startLostNotice(false);
        }
        return;
    }
    // The next cycle counts from the end of this one.
    tmrRefresh.stop();
    m_busy = true;
    m_pollSoonAfterExchange = false;
    runQueuedCommands();
    updateStatus();
    m_busy = false;
    emit elapsedTimeChanged(elapsed);

    CfgRecord& record = m_ctx.globalCfg;
    if (record.statusChanged != 0) {
        // The unit's configuration changed: it is read again. The flag is taken once, so a
        // status read that fails meanwhile does not start read after read.
        record.statusChanged = 0;
        tmrUpdate.start(kUpdateTickMs);
    }
    const bool soon = m_pollSoonAfterExchange || queue.anyQueued();
    m_pollSoonAfterExchange = false;
    tmrRefresh.start(soon ? kSoonMs : m_dataRateSec * 1000);
    if (closeRequested)
        emit closeDue();
}

bool MonitorPoll::olderProtocol() const
{
    return m_ctx.program.binaryCsFlag;
}

QString MonitorPoll::sendCommand(const QString& record, int timeoutMs)
{
    CommLink& link = m_ctx.commLink;
    const ProgramSettings& program = m_ctx.program;
    if (!program.edition.replyClassification)
        return setCommCfgPlain(link, record, timeoutMs, program.binaryCsFlag);
    return setCommCfg(link, record, program.unitAckFlag, timeoutMs, program.binaryCsFlag);
}

bool MonitorPoll::acknowledged(const QString& reply) const
{
    return isAcknowledged(reply, m_ctx.program.edition.replyClassification);
}

void MonitorPoll::runQueuedCommands()
{
    CommLink& link = m_ctx.commLink;
    const MonitorProfile& profile = m_ctx.profile;
    // Units below protocol 1.0 answer relay commands in a way nobody reads: their stops are
    // sent once, and they have no relay-only status.
    const bool older = olderProtocol();
    if (const std::optional<WtaRequest> wta = queue.takeWta()) {
        wtaSpeedChanged = profile.restoreWtaOnClose && wta->speed != 1;
        sendCommand(wtaCommandText(*wta), profile.commandTimeoutMs);
    }
    QList<qint16> sentNow;
    if (const std::optional<RelayCommand> relay = queue.takeRelayCommand()) {
        if (relay->code == svRelayTest)
            queue.startSupersedesStop(relay->relay);
        const QString reply = sendCommand(relayCommandText(*relay, older), profile.commandTimeoutMs);
        if (relay->code == svRelayTestStop) {
            if (relay->relay == 0)
                queue.relayTestsRunning = 0;   // every test is stopped
            if (!older)
                noteStopReply(relay->relay, reply);
            sentNow << relay->relay;
        }
        readShortStatus = !older;
        emit relayCommandSent();
    }
    // A stop the unit has not acknowledged goes out again, at every poll, until it has.
    const QList<qint16> undelivered = queue.undeliveredStops();
    for (qint16 relay : undelivered) {
        if (sentNow.contains(relay))
            continue;
        noteStopReply(relay, sendCommand(relayCommandText({svRelayTestStop, relay, false}, older),
                                         profile.commandTimeoutMs));
        readShortStatus = !older;
    }
    if (queue.relayTestsRunning < 1) {
        queue.relayTestsRunning = 0;
    } else if (m_keepAliveCountdown > 0) {
        --m_keepAliveCountdown;
    } else {
        // The keep-alive of running relay tests: a raw line without checksum.
        link.sendComm(QLatin1Char(':') + link.unitId + QStringLiteral("TMR\r"), profile.keepAliveTimeoutMs);
        link.waitCommReply();
        // A unit may take the keep-alive without a word: its silence does not unsettle the
        // line, so the status read goes on over the same connection.
        link.acceptSilence();
        m_keepAliveCountdown = qMax(0, profile.keepAliveEvery - 1);
    }
    if (queue.pvResetCode() != -1) {
        const QString command = QStringLiteral("PVA,%1,").arg(queue.pvResetCode());
        // A unit that keeps refusing gets three tries, so the poll never loops on it. Any reply
        // holding "ACK=OK" ends them, and so does silence on the plain dialogue.
        for (int attempt = 0; attempt < kResetTries; ++attempt) {
            const QString reply = sendCommand(command, kResetTimeoutMs);
            if (isAcknowledged(reply, true) || (!m_ctx.program.edition.replyClassification && link.timedOut))
                break;
        }
        queue.clearPvReset();
        emit pvResetDone();
    }
}

void MonitorPoll::noteStopReply(qint16 relay, const QString& reply)
{
    if (!acknowledged(reply)) {
        queue.keepUndeliveredStop(relay);
        return;
    }
    if (relay == 0)
        queue.clearUndeliveredStops();
    else
        queue.stopDelivered(relay);
}

void MonitorPoll::updateStatus()
{
    CommLink& link = m_ctx.commLink;
    if (m_paused) {
        link.closeComm();
        return;
    }
    const QString letter = readShortStatus && !olderProtocol() ? QStringLiteral("b") : QStringLiteral("B");
    readShortStatus = false;
    UnitIo io = m_ctx.unitIo(nullptr);
    // With the plain frame of the older edition this is "" unless the reply came in time,
    // with the right head and letter and a good checksum.
    const QString reply = queryUnitRecord(io, letter);
    const bool full = letter == QLatin1String("B");
    // Units below protocol 1.0 keep no engineering records.
    const bool engineering = full && m_ctx.program.engineeringAccess && !olderProtocol();
    QString windings, relayTimes;
    if (engineering) {
        windings = queryUnitRecord(io, QStringLiteral("w"));
        relayTimes = queryUnitRecord(io, QStringLiteral("R"));
    }
    link.closeComm();

    // Taken whole or not at all: a status that is not the record asked for, or does not
    // decode, leaves every value as it was.
    const EditionProfile& edition = m_ctx.program.edition;
    CfgRecord decoded = m_ctx.globalCfg;
    bool good = false;
    const bool binary = m_ctx.program.binaryCsFlag;
    CfgFieldFault fault;
    m_reports.run([&] { good = takeStatusReply(reply, letter, decoded, edition, binary, &fault); });
    noteProgramEvent(good ? ProgramEvent::StatusTaken : ProgramEvent::StatusRefused);
    if (!good) {
        // The status record came and did not read: the unit answers, its status is refused.
        // Anything else (silence, a bad checksum, another record, a refusal) is a failed read.
        if (fault.field > 0)
            statusRefused(fault);
        else
            statusFailed();
        return;
    }

    unitAnswered();
    clearStatusRefused();
    m_ctx.globalCfg = std::move(decoded);
    m_reports.run([&] {
        if (engineering) {
            // A "w" read that failed leaves the winding values as they were.
            takeStatusReply(windings, QStringLiteral("w"), m_ctx.globalCfg, edition, binary);
            emit windingValuesRead();
            takeStatusReply(relayTimes, QStringLiteral("R"), m_ctx.globalCfg, edition, binary);
        }
        emit statusRead(full);
    });
}

void MonitorPoll::unitAnswered()
{
    m_failures = 0;
    if (m_lost) {
        playSystemSound(QStringLiteral("DeviceConnect"));
        m_lost = false;
        emit lostNoticeChanged(false);
    }
}

void MonitorPoll::statusRefused(const CfgFieldFault& fault)
{
    unitAnswered();
    const QString text = QStringLiteral("The unit's status was refused: ") + cfgFieldFaultText(fault)
        + QStringLiteral(". The values shown are those of the last status read.");
    const bool changed = !m_refused || text != m_refusedText;
    m_refusedText = text;
    if (!changed)
        return;
    if (!m_refused) {
        m_refused = true;
        emit noticeTextChanged(m_ctx.profile.refusedNotice, m_ctx.profile.lostNoticeWidthTwips);
    }
    emit statusRefusedChanged(true, text);
}

void MonitorPoll::clearStatusRefused()
{
    if (!m_refused)
        return;
    m_refused = false;
    m_refusedText.clear();
    emit statusRefusedChanged(false, QString());
    emit noticeTextChanged(m_ctx.profile.lostNotice, m_ctx.profile.lostNoticeWidthTwips);
}

void MonitorPoll::statusFailed()
{
    if (++m_failures <= kLostAfterFailures)
        return;
    m_failures = kLostAfterFailures;
    startLostNotice(true);
}

void MonitorPoll::startLostNotice(bool withSound)
{
    if (m_lost)
        return;
    clearStatusRefused();
    if (withSound)
        playSystemSound(QStringLiteral("DeviceDisconnect"));
    m_lost = true;
    emit lostNoticeChanged(true);
}

void MonitorPoll::tmrGraph_Timer()
{
    if (!m_paused && m_ctx.unitNamed())
        emit graphRedrawDue();
}

// ---- Closing ----

bool MonitorPoll::queryClose()
{
    tmrRefresh.setInterval(kClosingMs);
    if (m_busy) {
        // Never in the middle of an exchange: the cycle's end closes the window.
        closeRequested = true;
        return false;
    }
    if (firstUpdate) {
        tmrGraph.stop();
        tmrRefresh.stop();
        return true;
    }
    if (tmrGraph.isActive() || !tmrRefresh.isActive()) {
        tmrGraph.stop();
        closeRequested = true;
        return false;
    }
    return true;
}

bool MonitorPoll::deliverOnClosing(const QString& command, bool examined)
{
    CommLink& link = m_ctx.commLink;
    if (closingProgress)
        closingProgress(true);
    QElapsedTimer spent;
    spent.start();
    bool delivered = false;
    while (!delivered) {
        const CommStatus opened = link.connectComm(nullptr, false);
        if (opened == CommOpen) {
            const QString reply = sendCommand(command, m_ctx.profile.commandTimeoutMs);
            delivered = !examined || acknowledged(reply);
            link.closeComm();
        }
        if (delivered || spent.elapsed() >= closingDeliveryMs)
            break;
        link.waitDelayMs(kClosingRetryPauseMs);
    }
    if (closingProgress)
        closingProgress(false);
    return delivered;
}

bool MonitorPoll::deliverUntilDone(const QString& command, ClosingCommand what, bool examined)
{
    while (!deliverOnClosing(command, examined))
        if (!retryClosingCommand || !retryClosingCommand(what))
            return false;
    return true;
}

void MonitorPoll::unload()
{
    tmrRefresh.stop();
    tmrGraph.stop();
    tmrUpdate.stop();
    const std::optional<RelayCommand> waiting = queue.takeRelayCommand();
    const bool stopWaiting = waiting && waiting->code == svRelayTestStop;
    if (m_ctx.unitNamed() && (queue.relayTestsRunning != 0 || stopWaiting || !queue.undeliveredStops().isEmpty()))
        deliverUntilDone(relayCommandText({svRelayTestStop, 0, false}, olderProtocol()), ClosingCommand::StopRelayTests,
                         !olderProtocol());
    queue.relayTestsRunning = 0;
    queue.clearUndeliveredStops();
    if (m_ctx.unitNamed() && wtaSpeedChanged) {
        wtaSpeedChanged = !deliverUntilDone(wtaCommandText(normalWtaSpeed()), ClosingCommand::RestoreWtaSpeed, true);
    }
    if (m_lost) {
        m_lost = false;
        emit lostNoticeChanged(false);
    }
    clearStatusRefused();
}
