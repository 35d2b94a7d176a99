#include "upload/LoaderDialogue.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/link/CommFrame.h"
#include "common/link/CommLink.h"
#include "common/platform/SystemSound.h"
#include "common/record/CfgRecord.h"
#include "common/record/ProgramSettings.h"
#include "common/text/NumberText.h"
#include "upload/FlashCompatibility.h"
#include "upload/LoaderCommands.h"
#include "upload/LoaderMarks.h"
#include "upload/LoaderProgress.h"

#include <QScopeGuard>

namespace {

const QString kCr = QStringLiteral("\r");
const QString kCrLf = QStringLiteral("\r\n");

// The dialogue's own pauses.
constexpr int kStartPauseMs = 250;
constexpr int kBannerPauseMs = 100;
constexpr int kCancelPauseMs = 100;
constexpr int kDateTimeWaitMs = 1000;
constexpr int kRestTickMs = 100;
constexpr int kIdleTickMs = 50;
constexpr int kPollTickMs = 1;
constexpr int kModelTimeoutMs = 3000;
constexpr int kImmediateStepRecords = 3;

const QString kNoResponse = QStringLiteral(" No response from connected unit. Check communication link and try again.");
const QString kUpgradeSettings = QStringLiteral("115200,N,8,1");
const QString kCanceledByUser = QStringLiteral("Upload canceled by user.");
const QString kRestartWaitStopped
    = QStringLiteral("The unit has taken the whole file. Waiting for System Reboot stopped by user.");
const QString kModelNotSet = QStringLiteral("The model type was not set again after the reset to defaults.");

// The loader said its download was over while lines of the file were still unsent.
QString downloadEndedEarlyMessage(qsizetype recordsSent, qsizetype lines)
{
    return QStringLiteral("Error during upload process. The unit ended the download after %1 of the file's %2 "
                          "records; the rest of the file was not sent. See <Received Data> for details.")
        .arg(recordsSent)
        .arg(lines);
}

bool olderFileType(qint32 type)
{
    return type == 1 || type == 2;
}

} // namespace

LoaderDialogue::LoaderDialogue(CommLink& link, CfgRecord& record, ProgramSettings& program, LoaderHost& host,
                               QObject* parent)
    : QObject(parent), m_link(link), m_record(record), m_program(program), m_host(host)
{
    m_upgradeTimer.setSingleShot(true);
    m_upgradeTimer.setInterval(kUpgradeRestartMs);
    connect(&m_upgradeTimer, &QTimer::timeout, this, [this] { m_host.pressSendFirmware(); });
    m_modelTimer.setSingleShot(true);
    m_modelTimer.setInterval(kModelDelayMs);
    connect(&m_modelTimer, &QTimer::timeout, this, &LoaderDialogue::sendModel);
    connect(&m_link.commTimer(), &QTimer::timeout, this, &LoaderDialogue::step);
    // What the unit said and no step had read when a line went out is the unit's text all the same.
    connect(&m_link, &CommLink::inputDiscarded, this, &LoaderDialogue::appendReceived);
    // Records are paced to the millisecond; a coarse timer may add a twentieth to each pause.
    m_link.commTimer().setTimerType(Qt::PreciseTimer);
    // On a serial line the loader's "*" means the record has left the line: the next one
    // goes at once instead of on the next tick.
    connect(&m_link.serialPort().port(), &QIODevice::readyRead, this, [this] {
        if (m_linesSent >= kImmediateStepRecords && !m_engineRunning)
            step();
    });
}

LoaderDialogue::~LoaderDialogue() = default;

qint64 LoaderDialogue::now() const
{
    return m_link.nowMs();
}

void LoaderDialogue::control(const QString& text)
{
    if (CommTerminal* terminal = m_link.terminal())
        terminal->addTerminalControl(text, kCommColourRed);
}

void LoaderDialogue::setReceived(const QString& text)
{
    m_received = text;
    ++m_receivedRewrites;
    m_host.receivedDataChanged();
}

void LoaderDialogue::appendReceived(const QString& text)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\r':
            m_received += kCrLf;
            break;
        case '\n':
            break;
        case '\b':
            // A line break is one character to whoever reads the box.
            ++m_receivedRewrites;
            if (m_received.endsWith(kCrLf))
                m_received.chop(2);
            else
                m_received.chop(1);
            break;
        default:
            m_received += c;
        }
    }
    m_host.receivedDataChanged();
}

void LoaderDialogue::setSentData(const QString& text)
{
    m_sent = text;
    m_host.sentDataChanged();
}

void LoaderDialogue::clearTexts()
{
    setReceived(QString());
    setSentData(QString());
}

int LoaderDialogue::pacingMs(qsizetype length) const
{
    const qint64 baud = m_link.tcpMode ? kTcpPacingBaud
                                       : qint64(leadingNumberValue(m_link.serialPort().settingsText()));
    return recordPacingMs(length, baud);
}

void LoaderDialogue::restartTimer(int ms)
{
    m_link.commTimer().start(ms);
}

void LoaderDialogue::transmit(const QString& text, bool log)
{
    m_host.turnaroundDelay();
    const bool logTx = m_link.logTx;
    // Records are shown only in the terminal's buffer view: thousands of them would slow the
    // upload down.
    if (!log)
        m_link.logTx = false;
    m_link.sendComm(text, 1);
    m_link.logTx = logTx;
    // The loader's silence is timed from the last send or receive, whatever a record's own
    // exchange would allow.
    m_lastTrafficMs = now();
    if (m_uploading)
        m_link.timeoutMs = m_silenceLimitMs;
}

bool LoaderDialogue::silent() const
{
    // Only silence counts: the link's own time-out of an exchange (it stops counting once a CR
    // has come, and ends a reply that streams on without one) is made for replies, not for a
    // loader that talks on its own.
    if (m_link.tcpMode && m_link.socket().peerClosed())
        return true;   // the unit's connection is gone: nothing more can come
    return now() - m_lastTrafficMs > m_silenceLimitMs;
}

void LoaderDialogue::beginSend()
{
    // A cancel counts from the press of "Send" on: whatever the start does before its first
    // command (a new connection, its first pause) must not forget one that came meanwhile.
    m_cancelRequested = false;
    m_cancelByUser = false;
    m_cancelMessage.clear();
    m_engineStopped = false;
    m_settleElapsed = false;
    m_settling = false;
    setSentData(QString());
    m_rebootPos = 0;
}

bool LoaderDialogue::checkFile(const QString& path)
{
    const FirmwareFileCheck check = readFirmwareFile(path);
    if (check.status != FirmwareFileCheck::Status::Missing)
        control(QStringLiteral("File to send: ") + kCrLf + path + kCrLf);
    if (check.status != FirmwareFileCheck::Status::Ok) {
        control(check.message + kCrLf);
        m_host.showMessage(check.message, MsgBoxFlags::Critical);
        return false;
    }
    m_file = check.file;
    return true;
}

bool LoaderDialogue::start()
{
    m_starting = true;
    const auto started = qScopeGuard([this] { m_starting = false; });
    // The loader talks on its own: the receive timer runs whether or not a reply is complete,
    // and no exchange waits for a settled line.
    m_link.keepTimer = true;
    // A unit that went away since the last upload (its reboot ends a TCP connection) gets a
    // new connection first.
    if (m_link.tcpMode && m_link.socket().peerClosed()) {
        m_link.closeComm();
        const bool open = m_link.connectComm(nullptr, true) == CommOpen;
        m_link.keepTimer = true;
        m_link.commTimer().start();
        if (!open) {
            // The link has said why; nothing was sent.
            m_host.uploadEnded();
            return false;
        }
    }
    // The user may cancel in every wait of the start (they let window messages through): the
    // unit is then only left as a cancel leaves it, and never called into its loader.
    if (m_cancelRequested)
        return cancelBeforeLoader();
    QString first;
    if (m_record.firmwareCode != 0) {
        m_loaderMode = false;
        m_link.timedOut = false;
        transmit(kCr);
        m_link.waitDelayMs(kStartPauseMs);
        if (m_cancelRequested)
            return cancelBeforeLoader();
        first = QLatin1Char(':') + m_link.unitId + QStringLiteral("UPL") + kCr;
    } else {
        // The unit waits in its loader, which knows nothing of the instrument's frames.
        m_program.binaryCsFlag = false;
        m_loaderMode = true;
        first = kCr;
    }
    setReceived(QString());
    m_link.rxBuffer.clear();
    m_link.getCommData();

    m_fileOpen = true;
    m_nextLine = 0;
    m_linesSent = 0;
    m_lastShownLines = 0;
    m_spinnerTurn = 0;
    m_sendDateTime = false;
    m_settleElapsed = false;
    m_settling = false;
    m_rebootPos = 0;
    m_uploading = true;
    m_silenceLimitMs = m_replyTimeout;
    m_host.turnaroundDelay();
    m_link.sendComm(first, m_replyTimeout);
    m_lastTrafficMs = now();
    m_startMs = now();
    // A cancel from here on is the next step's.
    m_link.waitDelayMs(kStartPauseMs);
    return true;
}

bool LoaderDialogue::cancelBeforeLoader()
{
    cancelStep();
    endStep();
    return false;
}

void LoaderDialogue::cancelByUser()
{
    // An upload that has already ended (its error shown, the window not yet told) has nothing
    // left to cancel.
    if (!m_uploading && !m_starting)
        return;
    m_cancelRequested = true;
    m_cancelByUser = true;
    m_cancelMessage.clear();
    // Once the loader has taken the whole file there is nothing left to cancel: the next step
    // only stops waiting for the restart, and says so.
    if (fileTakenWhole(QString()))
        return;
    const QString text = kCanceledByUser + kCrLf;
    setSentData(text);
    control(text);
}

bool LoaderDialogue::fileTakenWhole(const QString& newText) const
{
    if (!m_uploading || m_file.lineCount() == 0 || m_nextLine < m_file.lineCount())
        return false;
    // Closed once the loader released past the last record; before that step, the loader's
    // word on the last record is in the text that has come.
    return !m_fileOpen || newText.contains(LoaderMark::Taken) || m_received.contains(LoaderMark::DownloadDone);
}

void LoaderDialogue::stopWaitingForRestart()
{
    QString text = kRestartWaitStopped + kCrLf;
    if (m_defaultResetAccepted)
        text += kModelNotSet + kCrLf;
    setSentData(text);
    control(text);
    m_cancelRequested = false;
    m_cancelByUser = false;
    m_defaultResetAccepted = false;
    m_fileOpen = false;
    m_settling = false;
    endWaitForRestart();
}

void LoaderDialogue::endWaitForRestart()
{
    m_link.commTimer().setInterval(kRestTickMs);
    m_uploading = false;
    // The unit comes back at the speed it had before a boot-loader upgrade switched it.
    if (!m_link.tcpMode && !m_savedSerialSettings.isEmpty())
        switchSerial(m_savedSerialSettings);
    m_savedSerialSettings.clear();
    m_afterLoaderUpgrade = false;
}

void LoaderDialogue::step()
{
    if (m_engineStopped || m_engineRunning)
        return;
    m_engineRunning = true;
    const bool wasUploading = m_uploading;
    if (m_settling && now() - m_settleStartMs >= kSettleMs) {
        m_settling = false;
        m_settleElapsed = true;
    }

    m_link.executeCommTmrOn_Timer();
    const QString newText = m_link.rxBuffer;
    // The beginning of our own echo: wait for the rest of it, which the link then removes.
    if (m_link.lastSentLen != 0 && !silent() && !newText.isEmpty() && newText.size() < m_link.lastSent.size()
        && m_link.lastSent.startsWith(newText)) {
        m_engineRunning = false;
        return;
    }
    m_link.rxBuffer.clear();
    if (!newText.isEmpty()) {
        appendReceived(newText);
        if (m_uploading) {
            m_silenceLimitMs = kSilenceMs;
            m_link.timeoutMs = kSilenceMs;
            m_lastTrafficMs = now();
        }
    }

    if (wasUploading) {
        // A unit that closes its connection right after its last line: that line is read
        // first, and only a step that finds nothing more judges the silence.
        if (m_uploading && newText.isEmpty() && silent())
            noResponse();
        if (m_cancelRequested) {
            // A loader's error that came with it outweighs the user's cancel.
            if (m_cancelByUser && m_cancelMessage.isEmpty() && fileTakenWhole(newText))
                stopWaitingForRestart();
            else
                cancelStep();
        }
        if (m_uploading) {
            if (!newText.isEmpty() || m_rebootPos != 0 || m_loaderMode || m_settleElapsed) {
                if (!progress(newText)) {
                    m_engineRunning = false;
                    return;
                }
            } else {
                // Nothing new: look again at once.
                restartTimer(kPollTickMs);
            }
        }
        if (!m_uploading)
            endStep();
    }
    m_engineRunning = false;
}

void LoaderDialogue::noResponse()
{
    m_host.showMessage(kNoResponse, MsgBoxFlags::Critical);
    m_received += kCrLf + kNoResponse;
    m_host.receivedDataChanged();
    if (!m_sent.isEmpty())
        control(m_sent);
    setSentData(QString());
    m_uploading = false;
}

void LoaderDialogue::cancelStep()
{
    const QString message = m_cancelMessage;
    if (!message.isEmpty())
        control(kCrLf + message + kCrLf);
    transmit(kCr);
    // The older loaders want a second one.
    if (m_record.firmwareGeneration == 1 || m_record.firmwareGeneration == 2) {
        m_link.waitDelayMs(kCancelPauseMs);
        transmit(kCr);
        m_link.waitDelayMs(kCancelPauseMs);
    }
    m_cancelRequested = false;
    m_cancelByUser = false;
    m_defaultResetAccepted = false;
    m_uploading = false;
    if (!message.isEmpty()) {
        setSentData(QString());
        m_host.showMessage(message, MsgBoxFlags::Critical);
    }
    m_cancelMessage.clear();
}

bool LoaderDialogue::progress(const QString& newText)
{
    m_rebootPos = m_received.indexOf(LoaderMark::Reboot) + 1;
    const QString error = m_loaderMode ? QString() : loaderErrorMark(m_received);
    if (!error.isEmpty()) {
        m_cancelRequested = true;
        m_cancelMessage = QStringLiteral("Error during upload process. ");
        if (error != LoaderMark::NotSRecord) {
            m_cancelMessage += QStringLiteral("See <Received Data> for details.");
        } else if (!m_host.turnaroundEnabled()) {
            m_cancelMessage += QStringLiteral("If RS 422/485 communication is being performed, you may need to enable "
                                              "the <RS 422/485 Connection> settings.");
            m_host.focusTurnaround(false);
        } else {
            m_cancelMessage += QStringLiteral("<RS 422/485 Connection> is already enabled. You may try to adjust the "
                                              "Turnaround delay.");
            m_host.focusTurnaround(true);
        }
        return false;
    }
    if (m_fileOpen) {
        if (m_linesSent == 0 && loaderBannerStart(m_received) >= 0)
            return banner();
        if (!release(newText))
            return false;
        // An end mark may have come with the text that ended the file.
        if (m_fileOpen)
            return true;
    }
    endOfUpload();
    return true;
}

bool LoaderDialogue::banner()
{
    if (m_received.contains(LoaderMark::WantsDate))
        m_sendDateTime = true;
    const qsizetype start = loaderBannerStart(m_received);
    const qsizetype countdown = m_received.indexOf(LoaderMark::Countdown, start);
    if (countdown >= 0) {
        m_link.waitDelayMs(kBannerPauseMs);
        m_record.firmwareGeneration = loaderFamily(m_received.mid(start, countdown - start)).value_or(0);
        // Cancelled during the pause: no "U", so the loader's countdown runs out and the unit
        // goes on with its firmware; the next step stops the upload (with the CRs this
        // loader's family wants).
        if (m_cancelRequested)
            return false;
        setReceived(QString());
        m_link.rxBuffer.clear();
        m_link.getCommData();
        transmit(QStringLiteral("U") + kCr);
        return true;
    }
    const qsizetype nok = m_received.indexOf(LoaderMark::FirmwareNok, start);
    if (nok >= 0) {
        m_record.firmwareGeneration = loaderFamily(m_received.mid(start, nok - start)).value_or(0);
        setReceived(LoaderMark::SendRecordsNow + QStringLiteral("      "));
    }
    return true;
}

bool LoaderDialogue::release(const QString& newText)
{
    const bool released = newText.contains(LoaderMark::Taken)
        || (m_linesSent == 0 && (m_received.contains(LoaderMark::SendRecordsNow) || m_received.contains(LoaderMark::CommandOk)))
        || (m_linesSent == 1 && m_received.contains(LoaderMark::StartLoading))
        || m_received.contains(LoaderMark::DownloadDone);
    if (!released)
        return true;
    if (m_nextLine < m_file.lineCount() && m_received.contains(LoaderMark::DownloadDone)) {
        // The loader has ended its download, but lines of the file are still unsent: what it
        // wrote is not the file.
        m_cancelRequested = true;
        m_cancelMessage = downloadEndedEarlyMessage(m_linesSent, m_file.lineCount());
        return false;
    }
    if (m_loaderMode) {
        m_loaderMode = false;
        setReceived(QString());
    }
    if (m_sendDateTime) {
        m_sendDateTime = false;
        transmit(getX5Command(m_dateTime ? m_dateTime() : QDateTime::currentDateTime()) + kCr);
        restartTimer(kDateTimeWaitMs);
        return true;
    }
    if (m_nextLine >= m_file.lineCount()) {
        const QString text = QStringLiteral("Upload finished. Waiting for System Reboot...") + kCrLf;
        setSentData(text);
        control(text);
        m_fileOpen = false;
        return true;
    }
    // The warning of the compatibility check waits for the user, who may cancel meanwhile.
    if (m_linesSent == 0 && (!compatible() || m_cancelRequested))
        return false;
    return sendNext();
}

bool LoaderDialogue::compatible()
{
    const CompatibilityResult result = checkFileCompatibility(m_record.firmwareGeneration, m_file.fileType, [this] {
        const QString warning = defaultResetWarningText();
        control(warning + kCrLf);
        return m_host.showMessage(warning, MsgBoxFlags::OkCancel + MsgBoxFlags::Exclamation + MsgBoxFlags::DefaultButton2)
            == MsgBoxResult::Ok;
    });
    if (!result.suffixToOffer.isEmpty())
        m_offeredSuffix = result.suffixToOffer;
    if (result.defaultResetAccepted)
        m_defaultResetAccepted = true;
    if (result.code == Compatibility::Compatible)
        return true;
    m_cancelRequested = true;
    m_cancelMessage = result.code == Compatibility::WarningDeclined ? QString() : refusedFileMessage(result.message);
    return false;
}

bool LoaderDialogue::sendNext()
{
    const QString& line = m_file.lines.at(m_nextLine++);
    m_link.rxBuffer.clear();
    transmit(line + kCr, false);
    restartTimer(pacingMs(line.size()));
    ++m_linesSent;
    const qsizetype total = m_file.lineCount();
    if (m_linesSent == 1 || m_linesSent == total || (m_linesSent - m_lastShownLines) * 100 >= total) {
        setSentData(uploadProgressText(m_linesSent, total, now() - m_startMs));
        m_lastShownLines = m_linesSent;
    }
    if (m_linesSent % 3 == 0 && !m_sent.isEmpty() && !m_cancelRequested && m_sent.endsWith(kCrLf) && m_sent.size() >= 3) {
        m_sent[m_sent.size() - 3] = uploadSpinner(m_spinnerTurn++);
        m_host.sentDataChanged();
    }
    return true;
}

void LoaderDialogue::endOfUpload()
{
    if (m_received.contains(LoaderMark::LoaderUpgraded)) {
        loaderUpgraded();
        return;
    }
    const bool rebooted = m_rebootPos != 0 && m_received.indexOf(kCr, m_rebootPos - 1) >= 0;
    const bool systemReboot = olderFileType(m_file.fileType) && m_received.contains(LoaderMark::SystemReboot)
        && !m_file.loaderUpgrade();
    const bool newLoaderStarts = m_afterLoaderUpgrade && m_received.contains(LoaderMark::CountdownEnd);
    if (!rebooted && !systemReboot && !newLoaderStarts)
        return;
    if (olderFileType(m_file.fileType) && !m_settleElapsed) {
        if (!m_settling) {
            m_settling = true;
            m_settleStartMs = now();
        }
        return;
    }
    done();
}

void LoaderDialogue::switchSerial(const QString& settingsText)
{
    m_link.closeComm();
    m_link.serialPort().setSettingsText(settingsText);
    m_link.connectComm(nullptr, true);
    m_link.keepTimer = true;
    m_link.commTimer().start();
}

void LoaderDialogue::loaderUpgraded()
{
    // The new loader holds no firmware: the next upload starts with a bare CR.
    m_record.firmwareCode = 0;
    m_afterLoaderUpgrade = true;
    if (!m_link.tcpMode) {
        m_savedSerialSettings = m_link.serialPort().settingsText();
        switchSerial(kUpgradeSettings);
    }
    const QString text = QStringLiteral("Bootloader upgrade done.") + kCrLf + QStringLiteral("Now, send new firmware file...") + kCrLf;
    setSentData(text);
    control(text);
    m_engineStopped = true;
    m_host.showMessage(text, MsgBoxFlags::Exclamation);
    m_link.commTimer().setInterval(kRestTickMs);
    m_uploading = false;
    m_program.binaryCsFlag = false;
    m_upgradeTimer.start();
}

void LoaderDialogue::done()
{
    const QString text = QStringLiteral("Done.") + kCrLf;
    setSentData(text);
    control(text);
    playSystemSound(QStringLiteral("SystemExclamation"));
    endWaitForRestart();
    if (m_rebootPos != 0)
        m_program.binaryCsFlag = false;
    if (m_defaultResetAccepted)
        m_modelTimer.start();
}

void LoaderDialogue::endStep()
{
    m_link.commTimer().setInterval(kIdleTickMs);
    m_link.timedOut = false;
    m_fileOpen = false;
    m_host.uploadEnded();
}

void LoaderDialogue::sendModel()
{
    m_defaultResetAccepted = false;
    // The link's own step takes the reply; the dialogue's steps would empty its buffer.
    const bool held = m_engineRunning;
    m_engineRunning = true;
    setCommCfg(m_link, setModelCommand(m_record.modelType, m_record.protocolVersion), false, kModelTimeoutMs,
               m_program.binaryCsFlag);
    m_engineRunning = held;
}
