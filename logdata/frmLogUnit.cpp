// The logged data window's side of the unit: the peak/valley download with its state machine
// and the delete of the unit's history.
#include "logdata/frmLog.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/graph/HbkGraphic.h"
#include "common/link/CommFrame.h"
#include "common/logfile/LogProgress.h"
#include "common/logfile/RecordConversion.h"
#include "common/platform/SystemSound.h"
#include "common/record/NameLists.h"
#include "common/services/ErrorHandler.h"
#include "common/services/PumpWait.h"
#include "common/terminal/frmTerminal.h"
#include "common/text/NumberText.h"
#include "common/unitio/ReadCfg.h"
#include "logdata/PvDownload.h"

#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <new>

namespace {

constexpr int kTickMs = 10;
constexpr int kReceivingTickMs = 500;
constexpr int kDeleteTimeoutMs = 24000;
constexpr int kTimeoutHold100ms = 20;
constexpr int kNoResponseHold100ms = 5;
constexpr float kMinimumProtocol = 0.7f;
// The closing line stands within this many characters of the received text's end.
constexpr int kClosingTail = 30;
constexpr int kCountWidth = 10;

} // namespace

void frmLog::buildUnitTimers()
{
    const auto timer = [this](const char* name, int interval) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        return t;
    };
    tmrReceive = timer("tmrReceive", kTickMs);
    tmrStates = timer("tmrStates", kTickMs);
    tmrPV = timer("tmrPV", 50);
    connect(tmrReceive, &QTimer::timeout, this, &frmLog::tmrReceive_Timer);
    connect(tmrStates, &QTimer::timeout, this, &frmLog::tmrStates_Timer);
    connect(tmrPV, &QTimer::timeout, this, &frmLog::tmrPV_Timer);
    // After the link's own receive step, which was connected when the link was made.
    connect(&m_ctx.commLink.commTimer(), &QTimer::timeout, this, &frmLog::tmrCommOn_Timer);
    connect(&m_ctx.commLink, &CommLink::serialEvent, this, [this](int code) {
        if (code == 1008 && m_ctx.profile.overflowNote)
            m_overflowSeen = true;
    });
}

void frmLog::waitProgressClosed()
{
    // A window left without its countdown would hold the wait for ever.
    if (m_progress->progressShown() && !m_progress->countdownRunning())
        m_progress->startCountdown();
    while (m_progress->progressShown())
        pumpWait(1000, [this] { return !m_progress->progressShown(); });
}

void frmLog::showProgressStep(int picture, const QString& message)
{
    m_progress->changePic(picture);
    m_progress->setMessage(shownText(message));
}

bool frmLog::olderStream() const
{
    return m_ctx.profile.olderProtocolStream && m_ctx.program.binaryCsFlag;
}

void frmLog::advanceReceived()
{
    if (m_lineCount > m_progress->barMaximum())
        m_progress->setBarMaximum(m_lineCount);
    m_progress->setBarValue(m_lineCount);
    ++m_lineCount;
}

void frmLog::countArrivedLines()
{
    // Every line ended since the last look is a record line that arrived, unless it is one of
    // the unit's ACK lines (its closing line). Bare lines carry no count: the bar moves each
    // time the record code changes.
    static const QString kLineEnd = QStringLiteral("\r\n");
    for (qsizetype end = m_rxText.indexOf(kLineEnd, m_scannedTo); end >= 0;
         end = m_rxText.indexOf(kLineEnd, m_scannedTo)) {
        const QStringView line = QStringView(m_rxText).mid(m_scannedTo, end - m_scannedTo);
        m_scannedTo = end + kLineEnd.size();
        if (!line.contains(u"ACK"))
            ++m_recordsArrived;
        if (!olderStream())
            continue;
        const int code = olderPvCode(line.toString());
        if (code != m_lastRecordCode) {
            m_lastRecordCode = code;
            advanceReceived();
        }
    }
}

void frmLog::setReceivedEcho(bool on)
{
    // A long stream would flood the terminal; it sees the end of it instead.
    m_ctx.commLink.setTerminal(on ? static_cast<CommTerminal*>(m_terminal) : nullptr);
    if (on) {
        m_ctx.commLink.echoReceived = true;
        m_echoToCount = false;
    }
}

void frmLog::echoUntilCount(const QString& piece)
{
    // The terminal shows what comes up to the count line, in the same step that takes it:
    // a record that came right behind it is never shown, however late the machine looks.
    const QString mark = kPvCountMark.chopped(1);   // the unit's line ends in a CR
    const QString seen = m_echoTail + piece;
    const qsizetype at = seen.indexOf(mark);
    if (at < 0) {
        m_ctx.commLink.showReceived(piece);
        m_echoTail = seen.right(mark.size() - 1);
        return;
    }
    qsizetype end = at + mark.size() - m_echoTail.size();
    if (end < piece.size() && piece.at(end) == QLatin1Char('\n'))
        ++end;
    m_ctx.commLink.showReceived(piece.left(end));
    m_echoToCount = false;
    m_echoTail.clear();
}

// ---- The download ----

void frmLog::butReceive_Click()
{
    if (!m_data.pvMode) {
        // The unit's peaks and valleys cannot join a monitor log: their codes mean other
        // things there, and the log would be saved as monitor data. The window is cleared
        // first (the log stays in its file), after asking when it holds records.
        if (m_data.rawList.ListCount() > 0
            && myMsgBox(pvtext::clearMonitorLogQuestion(), MsgBoxFlags::OkCancel | MsgBoxFlags::Question,
                        programTitle())
                   != MsgBoxResult::Ok)
            return;
        butClear_Click();
    } else if (m_data.rawList.ListCount() > 0
               && myMsgBox(pvtext::mergeQuestion(), MsgBoxFlags::OkCancel | MsgBoxFlags::Question, programTitle())
                      != MsgBoxResult::Ok) {
        return;
    }
    tmrReceive->start();
}

void frmLog::tmrReceive_Timer()
{
    CommLink& link = m_ctx.commLink;
    // Busy and retrying: the tick comes again; gave up or unavailable: the link said why and
    // stopped the timer.
    if (link.connectComm(tmrReceive, true) != CommOpen)
        return;
    tmrReceive->stop();
    m_ignoredCount = 0;
    setControlsBusy();
    m_linkBusy = true;

    UnitIo io = m_ctx.unitIo(m_progress);
    if (!readCfg(io, QStringLiteral("G"), m_ctx.globalCfg, kMinimumProtocol, false)) {
        setControlsIdle();
        setTabText(pvtext::noResponse());
        m_linkBusy = false;
        link.closeComm();
        return;
    }
    updateChannelNames(m_data.sourceNames, m_ctx.globalCfg);
    if (m_progress->progressShown() && m_progress->countdownRunning())
        waitProgressClosed();
    // The system ending the program closed the link after the read had its reply (or while the
    // window waited after it): the request is not sent on a closed link.
    if (link.state != CommOpen) {
        setControlsIdle();
        m_linkBusy = false;
        return;
    }
    downloadStart();
}

void frmLog::downloadStart()
{
    CommLink& link = m_ctx.commLink;
    m_mark = {};
    m_overflowSeen = false;
    m_timeoutSeen = false;
    m_endedByTimeout = false;
    setTabText(QString());
    m_downloadState = WaitAnnouncement;
    m_lineCount = 0;
    m_recordsArrived = 0;
    m_announcedCount = -1;
    m_rxText.clear();
    QString request = QStringLiteral("REC,P&V,");
    if (olderStream()) {
        request = kOlderPvRequest;
        m_rxText = kOlderPvCountLine;
        m_downloadState = WaitCount;
        m_lastRecordCode = 0;
    }
    link.rxBuffer.clear();

    link.sendComm(addCommIdCs(link, request, m_ctx.program.binaryCsFlag), m_ctx.profile.requestTimeoutMs);
    // From here the window shows the received text itself: up to the count line, none of
    // the records (an older stream has no count line of the unit's).
    link.echoReceived = false;
    m_echoToCount = !olderStream();
    m_echoTail.clear();
    link.keepTimer = true;
    m_linkBusy = false;
    tmrStates->setInterval(kTickMs);
    tmrStates->start();

    m_progress->setBarVisible(false);
    m_progress->setCaption(programTitle() + QStringLiteral("  "));
    m_progress->setMessage(shownText(pvtext::sending()));
    m_progress->setDisableCancel(true);
    m_progress->showProgress();
}

void frmLog::tmrCommOn_Timer()
{
    // Only a download takes the received text; a configuration read or the delete reads its
    // own replies from the link.
    if (m_linkBusy || m_inCommTick || m_downloadState == Idle)
        return;
    runDownloadStep(m_inCommTick, &frmLog::takeReceived);
}

void frmLog::runDownloadStep(bool& inStep, void (frmLog::*step)())
{
    inStep = true;
    try {
        (this->*step)();
    } catch (const std::bad_alloc&) {
        // Any allocation of the download's steps (the received text, the records, their
        // conversion) may find the memory gone.
        inStep = false;
        downloadOutOfMemory();
        return;
    }
    inStep = false;
}

int frmLog::appendReceived(const QString& piece)
{
    // Each CR becomes CR LF and LFs are dropped.
    QString work = piece;
    work.remove(QLatin1Char('\n'));
    const int lines = int(work.count(QLatin1Char('\r')));
    work.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
    m_rxText += work;
    return lines;
}

void frmLog::takeReceived()
{
    CommLink& link = m_ctx.commLink;
    const QString piece = link.rxBuffer;
    link.rxBuffer.clear();
    if (m_echoToCount && !piece.isEmpty() && (m_downloadState == WaitAnnouncement || m_downloadState == WaitCount))
        echoUntilCount(piece);
    if (!piece.isEmpty()) {
        // In the record stream each CR is a line for the bar, which ends where the last of them
        // puts it.
        const int lines = appendReceived(piece);
        if (m_downloadState == Receiving)
            countArrivedLines();
        if (m_downloadState == Receiving && !olderStream() && lines > 0) {
            const int last = m_lineCount + lines - 1;
            if (last > m_progress->barMaximum())
                m_progress->setBarMaximum(last);
            m_progress->setBarValue(last);
            m_lineCount += lines;
        }
        if (m_ctx.profile.pieceTimeoutMs > 0)
            link.timeoutMs = link.keepTimer ? m_ctx.profile.pieceTimeoutMs : m_ctx.profile.pieceTimeoutShortMs;
        link.restartTimeout();
    } else if (link.terminatorSeen) {
        // The link saw a line end in a piece already taken: its time-out must run again.
        link.terminatorSeen = false;
    }
    if (m_ctx.profile.firstTimeoutCompletes && link.timedOut && m_downloadState >= WaitAnnouncement
        && m_downloadState <= Receiving) {
        link.timedOut = false;
        link.restartTimeout();
        if (!m_timeoutSeen) {
            m_timeoutSeen = true;
            // A unit with a count that has sent at most that line gets a second chance; any
            // other download is over: what came is all the unit had to give.
            if (olderStream() || m_lineCount > 1) {
                m_progress->setBarValue(m_progress->barMaximum());
                m_rxText += QLatin1Char(':') + link.unitId + kPvClosing;
                m_endedByTimeout = !olderStream();
            }
        } else {
            downloadNoResponse();
        }
    }
}

void frmLog::tmrStates_Timer()
{
    // The waits of the later states let timer ticks through; the machine does not nest. Nor does
    // it step inside a box the user opened meanwhile (the Overwrite question of a save during the
    // last countdown): the wait for that countdown, which a box holds, would then hold the box.
    if (m_inStates || msgBoxOpen())
        return;
    runDownloadStep(m_inStates, &frmLog::stepDownload);
}

void frmLog::stepDownload()
{
    CommLink& link = m_ctx.commLink;
    switch (m_downloadState) {
    case WaitAnnouncement: {
        const qsizetype at = m_rxText.indexOf(kPvAnnouncement);
        if (const std::optional<QString> refusal = pvRefusal(m_rxText)) {
            downloadRefused(*refusal);
        } else if (at >= 0) {
            appendTabText(m_rxText.left(at + kPvAnnouncement.size()) + pvtext::commandOk() + QStringLiteral("\r\n"));
            showProgressStep(frmBgraph::kBusyPicture, pvtext::commandOk());
            link.timeoutMs = m_ctx.profile.announcedTimeoutMs;
            link.restartTimeout();
            m_downloadState = WaitCount;
        } else if (link.timedOut && !m_ctx.profile.firstTimeoutCompletes) {
            m_downloadState = TimedOut;
        }
        break;
    }
    case WaitCount: {
        const qsizetype at = m_rxText.indexOf(kPvCountMark);
        if (at >= 0) {
            m_lineCount = 1;
            const qsizetype start = qMax<qsizetype>(0, at - kCountWidth);
            const QString countLine = m_rxText.mid(start, at - start + kPvCountMark.size());
            appendTabText(countLine + pvtext::receiving() + QStringLiteral("\r\n"));
            showProgressStep(frmBgraph::kIdlePicture, pvtext::receiving());
            const double announced = leadingNumberValue(m_rxText.mid(start, at - start));
            m_progress->setBarMaximum(int(qBound(0.0, announced, 1e9)) + 1);
            // The count an older unit never sends is the program's own: nothing to hold it to.
            if (!olderStream())
                m_announcedCount = qint64(qBound(0.0, announced, 1e15));
            m_progress->setBarValue(0);
            m_progress->setBarVisible(true);
            m_rxText = m_rxText.mid(at + kPvCountMark.size());
            // Lines that came with the count line, before this state could count them, are
            // lines received all the same: a time-out later must not take them for none.
            m_scannedTo = 0;
            m_recordsArrived = 0;
            countArrivedLines();
            if (!olderStream())
                m_lineCount += int(m_rxText.count(QStringLiteral("\r\n")));
            setReceivedEcho(false);
            tmrStates->start(kReceivingTickMs);
            if (m_ctx.profile.countedTimeoutMs > 0) {
                link.timeoutMs = m_ctx.profile.countedTimeoutMs;
                link.restartTimeout();
            }
            m_downloadState = Receiving;
        } else if (link.timedOut && !m_ctx.profile.firstTimeoutCompletes) {
            m_downloadState = TimedOut;
        }
        break;
    }
    case Receiving: {
        const QString tail = m_rxText.right(kClosingTail);
        // A unit of the older stream answers at once, with its lines or a refusal.
        const std::optional<QString> refusal = olderStream() ? pvRefusal(m_rxText) : std::nullopt;
        if (refusal) {
            downloadRefused(*refusal);
        } else if (tail.contains(kPvClosing)) {
            const QString overflow = m_overflowSeen ? pvtext::overflow() : QString();
            const QString closing =
                tail + (m_endedByTimeout ? pvtext::timedOut() + QStringLiteral("\r\n") : QString());
            setTabText(closing + overflow);
            setReceivedEcho(true);
            if (m_ctx.profile.closingEchoAsData) {
                m_terminal->addTerminalData(tail, kCommColourBlack);
                m_terminal->addTerminalControl(overflow, kCommColourRed);
            } else {
                m_terminal->addTerminalControl(closing, kCommColourRed);
            }
            m_downloadState = Processing;
        } else if (link.timedOut && !m_ctx.profile.firstTimeoutCompletes) {
            m_downloadState = TimedOut;
        }
        break;
    }
    case Processing:
        downloadProcess();
        m_downloadState = Finishing;
        break;
    case TimedOut:
        downloadTimedOut();
        break;
    case Finishing:
        downloadFinish();
        break;
    default:
        tmrStates->stop();
        break;
    }
}

void frmLog::downloadProcess()
{
    stopLink();
    // What the window holds now is what it goes back to when the memory runs out on the way.
    m_mark = DownloadMark{true, false, m_data.rawList.arrivals(), m_data.unsavedData, m_data.headerLine,
                          mnuFile[1]->isEnabled()};

    m_sink->start(pvtext::processing(), m_lineCount);
    const PvCheckResult checked = keepReceivedRecords(m_sink.get());
    m_ignoredCount = checked.ignored;
    // A stream that lost lines on the way still ends with the unit's closing line: only the
    // count line tells that the download is not whole.
    const bool shortStream = m_announcedCount >= 0 && checked.arrived() < m_announcedCount;
    const QString shortText = shortStream ? pvtext::shortDownload(m_announcedCount, checked.arrived()) : QString();
    if (shortStream) {
        appendTabText(shortText + QStringLiteral("\r\n"));
        m_terminal->addTerminalControl(shortText + QStringLiteral("\r\n"), kCommColourRed);
    }

    if (conversionWanted(m_data)) {
        m_mark.converting = true;
        convertAndShow(QString(), tabText());
        setFileEntriesEnabled(true);
    }
    m_mark = {};
    m_progress->setBarValue(m_progress->barMaximum());
    if (shortStream)
        showProgressStep(frmBgraph::kFailurePicture, shortText.left(shortText.indexOf(QLatin1Char('\r'))));
    else
        showProgressStep(frmBgraph::kDonePicture, pvtext::processed());
    m_progress->showProgress();
    m_progress->startCountdown();
    playSystemSound(QStringLiteral("SystemExclamation"));

    if (m_ignoredCount > 0) {
        waitProgressClosed();
        myMsgBox(pvtext::ignoredMessage(m_ignoredCount), MsgBoxFlags::Information, programTitle());
    }
    if (shortStream) {
        waitProgressClosed();
        myMsgBox(shortText, MsgBoxFlags::Exclamation, programTitle());
    }
}

PvCheckResult frmLog::keepReceivedRecords(LogProgress* progress)
{
    const QDateTime now = m_ctx.now();
    m_data.headerLine = QStringLiteral("DATE: ") + now.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral("   TIME: ")
        + now.toString(QStringLiteral("hh:mm:ss"));
    const PvCheckResult checked = olderStream()
        ? checkOlderPvLines(m_rxText, m_data.rawList, progress)
        : checkPvLines(m_rxText, m_ctx.program.binaryCsFlag, m_data.rawList, progress);
    // Only records that came are unsaved data: a stream of none leaves nothing to save.
    if (checked.accepted > 0)
        m_data.unsavedData = true;
    m_rxText.clear();
    return checked;
}

void frmLog::endDownloadAtSystemEnd()
{
    if (m_downloadState == Idle && !m_linkBusy) {
        tmrReceive->stop();   // a connect that is still being retried
        return;
    }
    // A step of the download (or the configuration read before it) is under way: a countdown it
    // waits for is cut short and a box answers at once, so the step ends soon; the next try
    // takes the download from where the step left it.
    if (m_inStates || m_inCommTick || m_linkBusy) {
        if (m_progress->progressShown() && m_progress->countdownRunning()) {
            m_progress->setDisableCancel(false);
            m_progress->requestClose();
        }
        // An exchange of its own (the configuration read, the delete of the history) waits for
        // a reply for up to half a minute: the link closes under it, and it ends as on a
        // silent unit (its box answers at once). The delete itself is the unit's to finish.
        if (m_linkBusy && m_ctx.commLink.state != CommClosed)
            stopLink();
        return;
    }
    // The link goes first: nothing more is taken in. What it holds already came.
    CommLink& link = m_ctx.commLink;
    const QString piece = link.rxBuffer;
    link.rxBuffer.clear();
    tmrStates->stop();
    stopLink();
    try {
        if (m_downloadState == WaitAnnouncement || m_downloadState == WaitCount || m_downloadState == Receiving
            || m_downloadState == Processing || m_downloadState == TimedOut) {
            appendReceived(piece);
            // Before the machine has taken the count line, what follows it is the records.
            if (m_downloadState == WaitAnnouncement || m_downloadState == WaitCount) {
                const qsizetype at = m_rxText.indexOf(kPvCountMark);
                m_rxText = at < 0 ? QString() : m_rxText.mid(at + kPvCountMark.size());
            }
            // The record lines that came whole are kept as unsaved data; a line cut short is no record.
            keepReceivedRecords(nullptr);
        }
    } catch (const std::bad_alloc&) {
        // What the window held stays as it is, and is kept as such.
    }
    m_rxText = QString();
    if (m_progress->progressShown()) {
        m_progress->setDisableCancel(false);
        m_progress->startCountdown();
        m_progress->requestClose();
    }
    link.echoReceived = true;
    m_echoToCount = false;
    m_downloadState = Idle;
}

void frmLog::downloadTimedOut()
{
    const QString text = pvtext::timedOut() + QStringLiteral("\r\n");
    appendTabText(text);
    setReceivedEcho(true);
    m_terminal->addTerminalControl(text, kCommColourRed);
    showProgressStep(frmBgraph::kFailurePicture, pvtext::timedOut());
    m_progress->setBarVisible(false);
    stopLink();
    m_progress->setDelay100ms(kTimeoutHold100ms);
    m_progress->startCountdown();
    waitProgressClosed();
    // What arrived before the silence is still worth keeping.
    if (m_lineCount < 2) {
        m_downloadState = Finishing;
    } else {
        m_downloadState = Processing;
    }
}

void frmLog::downloadNoResponse()
{
    // The machine waits while the window says why; it finishes once the box is gone.
    tmrStates->stop();
    stopLink();
    m_progress->setBarVisible(false);
    m_progress->changePic(frmBgraph::kFailurePicture);
    m_progress->setDelay100ms(kNoResponseHold100ms);
    m_progress->startCountdown();
    waitProgressClosed();
    const QString text = pvtext::noResponse();
    myMsgBox(text.chopped(2), MsgBoxFlags::Critical, programTitle());
    setTabText(text);
    setReceivedEcho(true);
    m_terminal->addTerminalControl(text, kCommColourRed);
    m_rxText.clear();
    m_downloadState = Finishing;
    tmrStates->start(kTickMs);
}

void frmLog::downloadRefused(const QString& answer)
{
    // Nothing will come: the unit said so, which is no time-out and leaves nothing to save.
    const QString text = pvtext::refused(answer);
    appendTabText(text + QStringLiteral("\r\n"));
    setReceivedEcho(true);
    m_terminal->addTerminalControl(text + QStringLiteral("\r\n"), kCommColourRed);
    m_progress->setBarVisible(false);
    showProgressStep(frmBgraph::kFailurePicture, text);
    stopLink();
    m_progress->setDelay100ms(kNoResponseHold100ms);
    m_progress->startCountdown();
    waitProgressClosed();
    myMsgBox(text, MsgBoxFlags::Critical, programTitle());
    m_rxText.clear();
    m_downloadState = Finishing;
}

void frmLog::downloadOutOfMemory()
{
    // What was received goes first: what follows needs room.
    m_rxText = QString();
    tmrStates->stop();
    stopLink();
    // The record lines that came: neither the count line nor the unit's closing line is one.
    const qint64 arrived = m_recordsArrived;
    if (m_mark.taken) {
        m_data.rawList.dropArrivalsFrom(m_mark.arrivals);
        m_data.unsavedData = m_mark.unsaved;
        m_data.headerLine = m_mark.headerLine;
        bool exportable = m_mark.fileEntries;
        if (m_mark.converting) {
            // The series and points are made again of the records the window held.
            try {
                convertAndShow(QString(), tabText());
            } catch (const std::bad_alloc&) {
                // The records stay (they can still be saved); series, points and graph go.
                m_data.series.clear();
                m_data.pointList.Clear();
                m_data.stepList.Clear();
                m_data.seriesOfCode.fill(-1);
                installSeries();
                lstPv->clear();
                graph->GraphRedraw();
                exportable = false;
            }
        }
        setFileEntriesEnabled(m_mark.fileEntries);
        for (int entry : {2, 3, 4})
            mnuFile[size_t(entry)]->setEnabled(exportable);
        m_mark = {};
    }
    const QString text = pvtext::outOfMemory(arrived);
    appendTabText(text + QStringLiteral("\r\n"));
    setReceivedEcho(true);
    m_terminal->addTerminalControl(text + QStringLiteral("\r\n"), kCommColourRed);
    m_progress->setBarVisible(false);
    showProgressStep(frmBgraph::kFailurePicture, text);
    m_progress->setDisableCancel(false);
    m_progress->setDelay100ms(kNoResponseHold100ms);
    m_progress->startCountdown();
    waitProgressClosed();
    myMsgBox(text, MsgBoxFlags::Critical, programTitle());
    m_downloadState = Finishing;
    tmrStates->start(kTickMs);
}

void frmLog::stopLink()
{
    CommLink& link = m_ctx.commLink;
    link.keepTimer = false;
    link.timeoutMs = 0;
    link.commTimer().stop();
    link.closeComm();
}

void frmLog::downloadFinish()
{
    // Any change loads the progress window again: only one that is still up is touched.
    if (m_progress->progressShown())
        m_progress->setBarValue(m_progress->barMaximum());
    waitProgressClosed();
    tmrStates->stop();
    tmrStates->setInterval(kTickMs);
    m_rxText.clear();
    m_ctx.commLink.echoReceived = true;
    m_echoToCount = false;
    m_downloadState = Idle;
    setControlsIdle();
}

// ---- The delete of the unit's history ----

void frmLog::butPV_Click()
{
    const int answer = myMsgBox(pvtext::deleteQuestion(m_ctx.program.oem.productTitle),
                                MsgBoxFlags::YesNo | MsgBoxFlags::Exclamation | MsgBoxFlags::DefaultButton2,
                                programTitle());
    if (answer == MsgBoxResult::Yes)
        tmrPV->start();
}

void frmLog::tmrPV_Timer()
{
    CommLink& link = m_ctx.commLink;
    if (link.connectComm(tmrPV, true) != CommOpen)
        return;
    tmrPV->stop();
    setControlsBusy();
    m_progress->setBarVisible(false);
    m_progress->setCaption(programTitle() + QStringLiteral("  "));
    showProgressStep(frmBgraph::kBusyPicture, pvtext::deleteSent());
    m_progress->setDisableCancel(true);
    m_progress->showProgress();
    m_linkBusy = true;

    const bool binary = m_ctx.program.binaryCsFlag;
    if (!m_ctx.profile.deleteSecondWait) {
        // The first reply is the result; units below protocol 1.0 give none worth reading.
        const QString reply = setCommCfgPlain(link, QStringLiteral("R,11111,"), kDeleteTimeoutMs, binary);
        const QString head = QLatin1Char(':') + link.unitId + QStringLiteral("ACK=");
        // Silence, or a reply too garbled or short to hold a result: the user is told to try
        // again rather than shown an empty box.
        if (!binary && (link.timedOut || !reply.startsWith(head) || reply.size() <= head.size() + 1))
            showDeleteFailure(pvtext::notResponding());
        else if (!binary)
            showDeleteResult(reply);
        finishDelete();
        return;
    }
    QString reply = setCommCfg(link, QStringLiteral("R,11111,"), false, kDeleteTimeoutMs, binary);
    if (reply.mid(3, 8) == QLatin1String("ACK=WAIT")) {
        showProgressStep(frmBgraph::kBusyPicture, pvtext::deleteReceived());
        // A final reply that came on the heels of the first is already here; waiting for it
        // again would end in a time-out although the unit did the work.
        const qsizetype end = reply.indexOf(QLatin1Char('\r'));
        const QString finalReply = end >= 0 ? extractCommandReply(reply.mid(end + 1), link.unitId) : QString();
        if (!finalReply.isEmpty()) {
            reply = finalReply;
            if (m_ctx.program.unitAckFlag)
                acknowledgeReply(link, QStringLiteral("A"));
        } else {
            reply = setCommCfg(link, QString(), m_ctx.program.unitAckFlag, kDeleteTimeoutMs, binary);
        }
    }
    if (reply == kReplyTimeout)
        showDeleteFailure(pvtext::notResponding());
    else if (reply.isEmpty())
        showDeleteFailure(pvtext::notRecognised());   // a head that did not read: the history is as it was
    else
        showDeleteResult(reply);
    finishDelete();
}

void frmLog::showDeleteFailure(const QString& text)
{
    showProgressStep(frmBgraph::kFailurePicture, text);
    myMsgBox(text, MsgBoxFlags::Critical, programTitle());
}

void frmLog::showDeleteResult(const QString& reply)
{
    // The unit's result after ":" + ID + "ACK=", without the line end.
    QString message = reply.mid(7);
    message.chop(1);
    showProgressStep(frmBgraph::kDonePicture, message);
    if (reply.mid(3, 6) != QLatin1String("ACK=OK"))
        myMsgBox(message, MsgBoxFlags::Critical, programTitle());
}

void frmLog::finishDelete()
{
    CommLink& link = m_ctx.commLink;
    m_progress->setDisableCancel(false);
    m_progress->startCountdown();
    if (m_progress->progressShown() && m_progress->countdownRunning())
        waitProgressClosed();
    m_linkBusy = false;
    link.closeComm();
    setControlsIdle();
}
