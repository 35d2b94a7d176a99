#include "common/link/CommLink.h"

#include "common/platform/AppIdentity.h"
#include "common/platform/LocalClock.h"
#include "common/platform/SerialFifo.h"
#include "common/services/ErrorHandler.h"
#include "common/services/PumpWait.h"
#include "common/text/Latin1.h"
#include "common/text/NumberText.h"

#include <new>
#include <QElapsedTimer>
#include <QMetaObject>
#include <algorithm>

namespace {
constexpr int kTcpPolls = 50;
constexpr int kTcpPollMs = 200;
constexpr int kTcpSettleMs = 20;   // after a look that found the connection made
constexpr int kBusyRetryMs = 50;
constexpr int kMaxBoxRequests = 64;
// A reply longer than any record is a device that streams, not a unit answering.
constexpr qsizetype kMaxReplyChars = 64 * 1024;
// A unit behind a network interface talks to it over a serial line of its own; its reply
// may come no faster than such a line at 9600 baud carries it.
constexpr qint64 kSlowestNetworkCharUs = 1042;
// While the line settles after a time-out, how often it is looked at, and for how many
// quiet periods at most before the next exchange goes ahead regardless.
constexpr int kSettleStepMs = 10;
constexpr int kSettleQuietPeriods = 4;

// Whole milliseconds of a time given in microseconds, halves to the even neighbour.
qint64 usToMsHalfEven(qint64 us)
{
    qint64 ms = us / 1000;
    const qint64 rest = us % 1000;
    if (rest > 500 || (rest == 500 && (ms % 2) != 0))
        ++ms;
    return ms;
}

qint64 steadyMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.elapsed();
}

// The baud rate that heads a settings text; 0 when there is none or it is out of all reason
// (a text from a file or a unit may hold any number of digits).
qint64 leadingBaud(const QString& settingsText)
{
    const double baud = leadingNumberValue(settingsText);
    return baud >= 1 && baud <= 1e9 ? static_cast<qint64>(baud) : 0;
}

int eventTextIndex(int code)
{
    switch (code) {
    case 1001: return 0;
    case 1004: return 1;
    case 1006: return 2;
    case 1008: return 3;
    case 1009: return 4;
    case 1010: return 5;
    case 1011: return 6;
    default: return -1;
    }
}
} // namespace

CommLink::CommLink(QObject* parent)
    : QObject(parent)
{
    m_commTimer.setInterval(50);
    connect(&m_commTimer, &QTimer::timeout, this, &CommLink::receiveTick);
    connect(&m_serial.port(), &QIODevice::readyRead, this, &CommLink::dataArrived);
    connect(&m_tcp.socket(), &QIODevice::readyRead, this, &CommLink::dataArrived);
    initCommTables();
}

void CommLink::setProfile(const CommLinkProfile& profile)
{
    m_profile = profile;
}

void CommLink::dataArrived()
{
    // Only while an exchange collects its reply; the re-entry guard keeps a step that is
    // already running (and yielding) from being entered again.
    if (!m_commTimer.isActive() || m_inReceiveStep)
        return;
    if (m_profile.receiveOnDataEvent) {
        if (m_profile.serialEventBeforeTerminatorOnly && !tcpMode && terminatorSeen)
            return;
        executeCommTmrOn_Timer();
        return;
    }
    // On the tick alone, a reply is taken on the tick after the tick that sees its carriage
    // return. When the carriage return has come, the tick that would see it does nothing but
    // that: its step runs now instead (it takes the same bytes and sees the same carriage
    // return; whatever comes before the next tick is taken then, as it would have been), and
    // the timer wakes the program only for the tick after it, at the moment it was due.
    // Only while a reply is waited for with nobody else on the tick, and when that tick comes
    // before the exchange's silence is judged (a tick slower than the time-out never sees it).
    if (!m_inReplyWait || keepTimer || terminatorSeen || !m_exchangeRunning || m_movedTickInterval != 0
        || m_commTimer.listeners() != 1)
        return;
    const int interval = m_commTimer.interval();
    const int untilTick = qMax(0, m_commTimer.remainingTime());
    const qint64 untilJudged = msUntilTimeout();
    if (untilJudged >= 0 && untilTick >= untilJudged)
        return;
    if (!stepWouldSeeTerminator(latin1Text(transport().peekReceived())))
        return;
    executeCommTmrOn_Timer();
    if (terminatorSeen && !isCommDone() && m_commTimer.isActive()) {
        m_movedTickInterval = interval;
        m_commTimer.start(untilTick + interval);
    }
}

void CommLink::receiveTick()
{
    if (m_movedTickInterval != 0) {
        // Back to the tick's own interval, counted from this tick.
        m_commTimer.setInterval(m_movedTickInterval);
        m_movedTickInterval = 0;
    }
    try {
        executeCommTmrOn_Timer();
    } catch (const std::bad_alloc&) {
        if (!outOfMemory)
            throw;
        stopTicks();
        rxBuffer = QString();
        outOfMemory();
    }
}

void CommLink::stopTicks()
{
    m_commTimer.stop();
    if (m_movedTickInterval != 0) {
        m_commTimer.setInterval(m_movedTickInterval);
        m_movedTickInterval = 0;
    }
}

bool CommLink::removeEcho(QString& buffer) const
{
    if (lastSentLen == 0 || buffer.size() <= 1 || !buffer.startsWith(lastSent))
        return false;
    buffer.remove(0, lastSent.size());
    return true;
}

bool CommLink::stepWouldSeeTerminator(const QString& arrived) const
{
    QString buffer = rxBuffer + arrived;
    removeEcho(buffer);
    return replyEnded(buffer);
}

bool CommLink::replyEnded(const QString& buffer) const
{
    if (replyWhole)
        return replyWhole(buffer);
    return buffer.contains(QLatin1Char('\r') + terminatorPrefix);
}

CommLink::~CommLink()
{
    stopTicks();
}

void CommLink::initCommTables()
{
    baudRateTexts = { QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"),
        QStringLiteral("19200"), QStringLiteral("9600"), QStringLiteral("4800"), QStringLiteral("2400"),
        QStringLiteral("1200") };
    parityNames = { QStringLiteral("None"), QStringLiteral("Even"), QStringLiteral("Odd") };
    serialEventTexts = {
        QStringLiteral("A Break signal was received."),
        QStringLiteral("Framing Error. The hardware detected a framing error."),
        QStringLiteral("Port Overrun. A character was not read from the hardware before the next character arrived and was lost."),
        QStringLiteral("Receive Buffer Overflow. There is no room in the receive buffer."),
        QStringLiteral("Parity Error. The hardware detected a parity error."),
        QStringLiteral("Transmit Buffer Full. The transmit buffer was full while trying to queue a character."),
        QStringLiteral("Unexpected error retrieving Device Control Block (DCB) for the port."),
    };
    connectMsgPieces = {
        QStringLiteral("cannot take control of the"),
        QStringLiteral(". Verify if another application is holding the port/socket open."),
        QStringLiteral("is not currently available. Select an alternate IP address."),
        QStringLiteral("is not available on this computer. Select a different port."),
    };
}

CommTransport& CommLink::transport()
{
    if (tcpMode)
        return m_tcp;
    return m_serial;
}

void CommLink::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 CommLink::nowMs() const
{
    return m_clock ? m_clock() : steadyMs();
}

QString CommLink::timeOfDay()
{
    return timeOfDayText(localTimeNow());
}

void CommLink::control(const QString& text)
{
    if (m_terminal)
        m_terminal->addTerminalControl(text, kCommColourRed);
}

QString CommLink::programTitle() const
{
    return m_programTitle.isEmpty() ? programName() : m_programTitle;
}

int CommLink::requestBox(const QString& text, int flags, int timeOutSeconds)
{
    CommBoxRequest request { text, flags, programTitle(), timeOutSeconds };
    m_boxRequests.append(request);
    while (m_boxRequests.size() > kMaxBoxRequests)
        m_boxRequests.removeFirst();
    if (!m_msgBox)
        return 0;
    return m_msgBox(request.text, request.flags, request.title, request.timeOutSeconds);
}

QString CommLink::busyMessage() const
{
    const QString what = tcpMode ? QStringLiteral(" TCP/IP ") + m_tcp.host()
                                 : QStringLiteral(" COM") + QString::number(m_serial.portNumber());
    return programTitle() + QLatin1Char(' ') + connectMsgPieces.value(0) + what + connectMsgPieces.value(1);
}

QString CommLink::unavailableMessage() const
{
    if (tcpMode)
        return QStringLiteral("TCP/IP ") + m_tcp.host() + QLatin1Char(' ') + connectMsgPieces.value(2);
    const QString message = QStringLiteral("COM") + QString::number(m_serial.portNumber()) + QLatin1Char(' ')
        + connectMsgPieces.value(3);
    const QString hint = m_serial.openHint();
    return hint.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + hint;
}

qint32 CommLink::replyTimeoutMs(int textLength, int givenMs, int minMs, int usPerChar)
{
    const qint64 base = qMax(givenMs, minMs);
    return static_cast<qint32>(usToMsHalfEven(base * 1000 + qint64(textLength) * usPerChar));
}

qint32 CommLink::serialCharTimeUs(const QString& settingsText)
{
    const qint64 baud = leadingBaud(settingsText);
    if (baud <= 0)
        return 100;
    // 10 bits a character: 10^7 / baud, halves to the even neighbour.
    qint64 us = 10000000 / baud;
    const qint64 rest2 = (10000000 % baud) * 2;
    if (rest2 > baud || (rest2 == baud && (us % 2) != 0))
        ++us;
    return static_cast<qint32>(us);
}

qint32 CommLink::serialFrameCharTimeUs(const QString& settingsText)
{
    const qint64 baud = leadingBaud(settingsText);
    if (baud <= 0)
        return 100;
    const qsizetype n = settingsText.size();
    auto digitAt = [&](qsizetype fromEnd) -> qint64 {
        if (n < fromEnd)
            return 0;
        const QChar c = settingsText.at(n - fromEnd);
        return c.isDigit() ? c.digitValue() : 0;
    };
    qint64 bits = 1;            // start bit
    bits += digitAt(1);         // stop bits
    bits += digitAt(3);         // data bits
    if (n >= 5 && settingsText.at(n - 5).toUpper() != QLatin1Char('N'))
        bits += 1;              // parity bit
    const qint64 numerator = bits * 1000000;
    qint64 us = numerator / baud;
    const qint64 rest2 = (numerator % baud) * 2;
    if (rest2 > baud || (rest2 == baud && (us % 2) != 0))
        ++us;
    return static_cast<qint32>(us);
}

CommStatus CommLink::connectComm(QTimer* callerTimer, bool showMessages)
{
    bool callerWasRunning = false;
    if (callerTimer) {
        callerWasRunning = callerTimer->isActive();
        callerTimer->stop();
    }

    m_exchangeRunning = false;
    if (!m_reopening) {
        // A connect of the caller's starts a new piece of work with the unit.
        m_tcpLost = false;
        m_lossLogged = false;
    }
    if (retriesLeft == retries) {
        if (tcpMode)
            control(timeOfDay() + QStringLiteral(", Opening TCP/IP -> ") + m_tcp.host() + QLatin1Char(':')
                + QString::number(m_tcp.port()) + QStringLiteral("..."));
        else
            control(timeOfDay() + QStringLiteral(", Opening COM") + QString::number(m_serial.portNumber())
                + QStringLiteral(" -> ") + m_serial.settingsText() + QStringLiteral("..."));
    }
    usPerChar = 100;

    CommStatus result = CommUnavailable;
    bool closedMeanwhile = false;
    // The connect waits (a port's first moments, a connection settling), letting events in: a
    // close among them (the program is ending) leaves the link closed, whatever was opened.
    const quint64 closesAtStart = m_closeCount;
    const auto closedDuringConnect = [&] {
        if (m_closeCount == closesAtStart)
            return false;
        closedMeanwhile = true;
        result = CommClosed;
        return true;
    };
    if (tcpMode) {
        m_tcp.startConnect();
        TcpTransport::LinkState linkState = TcpTransport::StateClosed;
        const quint64 closes = m_closeCount;
        bool settled = false;
        for (int poll = 1; poll <= kTcpPolls; ++poll) {
            // The link looks at the connection once per interval and, finding it made, lets it
            // settle before the first frame. A close during the wait (the program is ending, an
            // event of this thread) ends the connect at once. The connection changes only in
            // this thread's events, so one made before the look is still made at the look when
            // no event came between: the wait then runs on through the settling time without
            // waking for the look.
            QElapsedTimer sinceLook;
            sinceLook.start();
            TcpTransport::LinkState seen = m_tcp.linkState();
            pumpWaitForEvents(
                kTcpPollMs + kTcpSettleMs,
                [&] {
                    if (m_closeCount != closes)
                        return true;
                    if (sinceLook.elapsed() < kTcpPollMs) {
                        seen = m_tcp.linkState();
                        return false;
                    }
                    return seen != TcpTransport::StateConnected;   // the look: not made yet
                },
                [&]() -> long long {
                    return seen == TcpTransport::StateConnected ? -1 : std::max<qint64>(0, kTcpPollMs - sinceLook.elapsed());
                });
            closedMeanwhile = m_closeCount != closes;
            if (closedMeanwhile)
                break;
            if (seen == TcpTransport::StateConnected) {
                linkState = seen;
                settled = true;
                retriesLeft = retries;
                break;
            }
            linkState = m_tcp.linkState();
            if (linkState == TcpTransport::StateConnected) {
                retriesLeft = retries;
                break;
            }
            if (linkState == TcpTransport::StateOpen || linkState == TcpTransport::StateListening
                || linkState == TcpTransport::StateError)
                break;
            if (poll < kTcpPolls)
                control(QStringLiteral("."));
        }
        if (linkState == TcpTransport::StateConnected) {
            // Nothing of an earlier connection can come on this one.
            m_lineUnsettled = false;
            if (!settled)
                waitDelayMs(kTcpSettleMs);
            result = CommOpen;
        } else {
            m_tcp.abort();
            result = CommUnavailable;
        }
    } else {
        usPerChar = m_profile.frameCharTime ? serialFrameCharTimeUs(m_serial.settingsText())
                                            : serialCharTimeUs(m_serial.settingsText());
        switch (m_serial.open()) {
        case SerialOpenResult::Open:
            retriesLeft = retries;
            waitDelayMs(10);
            if (m_profile.requestRxFifo)
                requestSerialRxFifo(m_serial.handle()); // a driver without it still gives an open link
            result = CommOpen;
            break;
        case SerialOpenResult::Busy:
            result = CommRetrying;
            break;
        case SerialOpenResult::Unavailable:
        case SerialOpenResult::Denied:   // its message carries the permission hint
            result = CommUnavailable;
            break;
        }
        if (result == CommOpen)
            closedDuringConnect();
        if (result != CommOpen && m_serial.isOpen())
            m_serial.close();
    }
    if (tcpMode && result == CommOpen)
        closedDuringConnect();

    if (result == CommRetrying) {
        if (retriesLeft > 0) {
            if (callerTimer)
                callerTimer->setInterval(quiet && m_profile.quietBusyRetryMs > 0 ? m_profile.quietBusyRetryMs
                                                                                 : kBusyRetryMs);
            --retriesLeft;
            control(QStringLiteral("."));
            if (callerTimer)
                callerTimer->start();
        } else {
            if (showMessages)
                requestBox(busyMessage(), kCommBoxCritical, 0);
            retriesLeft = retries;
            control(QStringLiteral(" BUSY.\r\n"));
            result = CommBusy;
        }
    } else if (result == CommUnavailable) {
        if (showMessages && !closedMeanwhile)
            requestBox(unavailableMessage(), kCommBoxCritical, 0);
        control(QStringLiteral(" UNAVAILABLE.\r\n"));
        retriesLeft = retries;
    } else if (result == CommOpen) {
        control(QStringLiteral(" OPEN!\r\n"));
        m_closedMidExchange = false;
        rxBuffer.clear();
        lineError = 0;
        m_lastSerialEvent = 0;
        if (!tcpMode)
            m_lineEvents.start(m_serial.handle());
        sendCommData(QStringLiteral("\r"));
        waitDelayMs(20);
        if (!closedDuringConnect()) {
            rxBuffer += getCommData();
            if (callerTimer && callerWasRunning)
                callerTimer->start();
        }
    }

    state = result;
    return result;
}

void CommLink::closeComm()
{
    stopTicks();
    keepTimer = false;
    if (m_exchangeRunning)
        m_closedMidExchange = true;
    m_exchangeRunning = false;
    bool closed = false;
    if (m_tcp.linkState() == TcpTransport::StateConnected) {
        m_tcp.close();
        closed = true;
    } else {
        m_tcp.close();   // a connection the unit ended: nothing to announce
    }
    if (m_serial.isOpen()) {
        m_serial.close();
        m_lineEvents.stop();
        closed = true;
    }
    if (closed)
        control(QStringLiteral("\r\n") + timeOfDay() + QStringLiteral(", Port Closed.\r\n"));
    state = CommClosed;
    ++m_closeCount;
}

void CommLink::sendComm(const QString& text, int givenTimeoutMs)
{
    stopTicks();
    const bool reachable = settleLine();
    rxBuffer.clear();
    timedOut = false;
    terminatorSeen = false;
    replyComplete = false;
    m_exchangeRunning = false;
    const int counted = int(text.size()) + (m_profile.countExtraChar ? 1 : 0);
    timeoutMs = replyTimeoutMs(counted, givenTimeoutMs, minTimeoutMs, usPerChar);
    if (!reachable) {
        // The unit's connection is gone and could not be made again: no answer can come.
        timedOut = true;
        return;
    }
    m_exchangeRunning = true;
    m_exchangeStartMs = nowMs();
    sendCommData(text);
}

bool CommLink::settleLine()
{
    // The terminal's control mode shows whatever comes, as it comes.
    if (keepTimer)
        return true;
    if (tcpMode) {
        if (m_tcpLost)
            return false;
        if (state != CommOpen)
            return true;
        const bool peerClosed = m_tcp.peerClosed();
        if (!m_lineUnsettled && !peerClosed)
            return true;
        m_lineUnsettled = false;
        if (peerClosed)
            logUnitLost(QStringLiteral("sendComm"));
        // Bytes of a timed-out exchange may still be on their way, or held back by the
        // unit's network stack until the next request arrives: only a new connection is
        // sure to leave them behind.
        m_reopening = true;
        closeComm();
        const CommStatus reopened = connectComm(nullptr, false);
        m_reopening = false;
        if (reopened == CommOpen)
            return true;
        logUnitLost(QStringLiteral("sendComm"));
        m_tcpLost = true;
        return false;
    }
    if (m_lineUnsettled) {
        m_lineUnsettled = false;
        if (m_serial.isOpen())   // a closed port hears nothing to wait out
            drainLine();
    }
    return true;
}

void CommLink::drainLine()
{
    // A reply that comes just after its time-out must not be read as the answer to the
    // next command: the line has to stay quiet for a whole reply time-out first. What
    // comes meanwhile is shown and dropped. A line that never goes quiet (a device that
    // streams) holds the next command up only so long.
    const qint64 quietMs = qMax<qint64>(1, minTimeoutMs);
    qint64 quietSince = qMax(m_lastActivityMs, m_unsettledSinceMs);
    QElapsedTimer limit;
    limit.start();
    while (nowMs() - quietSince < quietMs && limit.elapsed() < kSettleQuietPeriods * quietMs) {
        pumpWait(kSettleStepMs);
        if (!getCommData().isEmpty())
            quietSince = nowMs();
    }
}

bool CommLink::replyOverdue(qint64 elapsedMs, qsizetype length, qint32 timeoutMs, qint32 usPerChar)
{
    if (length > kMaxReplyChars)
        return true;
    const qint64 charUs = qMax<qint64>(usPerChar, kSlowestNetworkCharUs);
    return elapsedMs > 2 * qint64(timeoutMs) + qint64(length) * charUs / 1000;
}

void CommLink::endExchangeTimedOut()
{
    timedOut = true;
    if (keepTimer)
        return;
    stopTicks();
    if (m_exchangeRunning) {
        // Whatever of it still comes belongs to no later exchange.
        m_exchangeRunning = false;
        m_lineUnsettled = true;
        m_unsettledSinceMs = nowMs();
    }
}

void CommLink::logUnitLost(const QString& procedure)
{
    // One entry for a unit that went away, however many exchanges meet it: it is the
    // callers' no-answer message the user reads, not a program error.
    if (m_lossLogged)
        return;
    m_lossLogged = true;
    const QString why = m_tcp.errorText();
    logError(procedure,
        ErrorInfo { m_tcp.errorNumber(),
            QStringLiteral("Connection to the unit lost") + (why.isEmpty() ? QString() : QStringLiteral(": ") + why),
            QStringLiteral("QTcpSocket") });
}

void CommLink::acceptSilence()
{
    if (timedOut && rxBuffer.isEmpty())
        m_lineUnsettled = false;
}

void CommLink::sendCommData(const QString& text)
{
    // What is left of an earlier exchange would stand ahead of this one's reply: it goes, but
    // not unseen, as what the unit said before this text. A wait-only exchange (nothing to
    // send) keeps what has already come: it may be the very answer being waited for.
    if (!text.isEmpty()) {
        const QString dropped = latin1Text(transport().discardPending());
        if (!dropped.isEmpty()) {
            showReceived(dropped);
            emit inputDiscarded(dropped);
        }
    }
    lastSent = text;
    lastSentLen = static_cast<qint16>(qMin<qsizetype>(text.size(), 32767));
    if (m_terminal) {
        if (logTx)
            m_terminal->addTerminalData(text, kCommColourBlue);
        else
            m_terminal->addTerminalImediate(text, kCommColourBlue);
    }
    m_lastActivityMs = nowMs();
    if (!text.isEmpty()) {
        CommTransport& t = transport();
        if (!t.send(latin1Bytes(text))) {
            if (tcpMode && m_tcp.peerClosed()) {
                // The unit went away: a no-answer for the caller, not a program error.
                logUnitLost(QStringLiteral("sendCommData"));
                endExchangeTimedOut();
                return;
            }
            if (m_closedMidExchange) {
                // What the interrupted exchange still sends goes nowhere: no answer, no error.
                endExchangeTimedOut();
                return;
            }
            handleError(QStringLiteral("sendCommData"),
                ErrorInfo { tcpMode ? 40006 : 8018, t.errorText(),
                    tcpMode ? QStringLiteral("QTcpSocket") : QStringLiteral("QSerialPort") });
        }
    }
    stopTicks();
    m_commTimer.start();
}

void CommLink::pollLineEvents()
{
    const QList<int> codes = m_lineEvents.poll();
    for (int code : codes) {
        // Reported as an event of its own, outside the receive step, like the port's
        // event handler: a box shown from here must not hold up the exchange.
        QMetaObject::invokeMethod(this, [this, code] { serialEventOccurred(code); }, Qt::QueuedConnection);
    }
}

QString CommLink::getCommData()
{
    QString text;
    if (tcpMode) {
        text = latin1Text(m_tcp.takeReceived());
    } else if (m_serial.isOpen()) {
        text = latin1Text(m_serial.takeReceived());
        pollLineEvents();
    }
    if (echoReceived)
        showReceived(text);
    return text;
}

void CommLink::showReceived(const QString& text)
{
    if (!m_terminal)
        return;
    if (logRx)
        m_terminal->addTerminalData(text, kCommColourBlack);
    else
        m_terminal->addTerminalImediate(text, kCommColourBlack);
}

void CommLink::executeCommTmrOn_Timer()
{
    if (m_inReceiveStep)
        return;
    m_inReceiveStep = true;

    const QString text = getCommData();
    rxBuffer += text;
    if (!text.isEmpty())
        m_lastActivityMs = nowMs();

    checkCommTimeout();

    if (removeEcho(rxBuffer)) {
        lastSent.clear();
        lastSentLen = 0;
    }

    if (replyEnded(rxBuffer)) {
        // The reply is taken one tick after its carriage return, so that characters
        // still on their way are collected with it.
        if (terminatorSeen) {
            if (!keepTimer)
                stopTicks();
            replyComplete = true;
            m_exchangeRunning = false;
        } else {
            terminatorSeen = true;
        }
    } else if (m_exchangeRunning && !timedOut) {
        // Silence is not the only way a reply fails: a device that sends on and on without
        // a carriage return, or a unit that has closed its connection.
        if (replyOverdue(nowMs() - m_exchangeStartMs, rxBuffer.size(), timeoutMs, usPerChar)
            || (tcpMode && m_tcp.peerClosed()))
            endExchangeTimedOut();
    }
    // A stream nobody takes keeps its tail only; what this step read always stays, so a host
    // that empties the buffer after every step loses nothing however much comes at once.
    const qsizetype keep = qMax(kMaxReplyChars, text.size());
    if (rxBuffer.size() > keep)
        rxBuffer.remove(0, rxBuffer.size() - keep);

    m_inReceiveStep = false;
}

void CommLink::checkCommTimeout()
{
    if (terminatorSeen || timeoutMs == 0 || nowMs() - m_lastActivityMs <= timeoutMs)
        return;
    // A reply that came while the program was busy elsewhere (its events have not run since)
    // is not late: what the system already holds is taken in before the exchange is judged.
    if (m_exchangeRunning && transport().isOpen()) {
        transport().fetchArrived();
        const QString text = getCommData();
        if (!text.isEmpty()) {
            rxBuffer += text;
            m_lastActivityMs = nowMs();
            return;
        }
    }
    if (m_exchangeRunning && replyWhole && rxBuffer.contains(QLatin1Char('\r'))) {
        // A reply that ended in a carriage return but is no whole frame (a wrong checksum,
        // another kind of reply): the line is silent, so this is all of it.
        terminatorSeen = true;
        replyComplete = true;
        m_exchangeRunning = false;
        if (!keepTimer)
            stopTicks();
        return;
    }
    endExchangeTimedOut();
}

qint64 CommLink::msUntilTimeout() const
{
    if (terminatorSeen || timeoutMs == 0 || isCommDone())
        return -1;
    // checkCommTimeout ends the exchange once more than timeoutMs have passed.
    return qMax<qint64>(0, m_lastActivityMs + timeoutMs + 1 - nowMs());
}

void CommLink::waitCommReply()
{
    const quint64 closes = m_closeCount;
    const bool outerWait = m_inReplyWait;
    m_inReplyWait = true;
    while (!isCommDone()) {
        // The reply is taken in by receive steps and the link closed by handlers, all events
        // of this thread: the wait sleeps until one comes, or until the time-out is due.
        pumpWaitForEvents(1000, [this, closes] {
            checkCommTimeout();
            return isCommDone() || m_closeCount != closes;
        }, [this] { return msUntilTimeout(); });
        if (m_closeCount != closes && !isCommDone()) {
            // The link was closed under the wait (the program is closing): no reply can
            // come any more, which the caller sees as a time-out.
            endExchangeTimedOut();
        }
    }
    m_inReplyWait = outerWait;
    // Characters that came during the last yield are taken in before the caller reads.
    if (m_profile.receiveAfterWait)
        executeCommTmrOn_Timer();
}

void CommLink::waitDelayMs(int ms)
{
    pumpWait(ms);
}

int CommLink::checkCommError(QString& text)
{
    if (tcpMode)
        return 0;
    const int code = m_lastSerialEvent;
    const QString eventText = serialEventTexts.value(eventTextIndex(code));
    if (code == 1004 || code == 1009)
        lineError = static_cast<qint16>(code);
    if (!eventText.isEmpty() && !quiet)
        text = QStringLiteral("Comm Port: ") + QString::number(m_serial.portNumber()) + QStringLiteral(" - Unit ID: ")
            + unitId + QStringLiteral(" -  ") + eventText;
    else
        text.clear();
    return code;
}

void CommLink::serialEventOccurred(int code)
{
    m_lastSerialEvent = code;
    QString text;
    checkCommError(text);
    if (!text.isEmpty())
        requestBox(text, kCommBoxInformation, 1);
    emit serialEvent(code);
}

void CommLink::restartTimeout()
{
    m_lastActivityMs = nowMs();
    m_exchangeStartMs = m_lastActivityMs;
}

void CommLink::setCommSettings(const CommSettings& settings)
{
    unitId = settings.unitId;
    asciiMode = settings.protocol == QLatin1String("ASCII");
    if (settings.tcpPort != 0) {
        tcpMode = true;
        m_tcp.setHost(settings.ipAddress);
        if (settings.tcpPort < 0 || settings.tcpPort > 65535)
            handleError(QStringLiteral("setCommSettings"),
                ErrorInfo { 380, QStringLiteral("Invalid property value"), QStringLiteral("QTcpSocket") });
        else
            m_tcp.setPort(static_cast<quint16>(settings.tcpPort));
        return;
    }
    tcpMode = false;
    m_tcp.setHost(QString());
    m_tcp.setPort(0);
    if (m_serial.isOpen() && m_serial.portNumber() != settings.commPort) {
        if (!m_profile.keepPortWhileOpen)
            handleError(QStringLiteral("setCommSettings"),
                ErrorInfo { 8000, QStringLiteral("Operation not valid while the port is opened"), QStringLiteral("QSerialPort") });
    } else {
        m_serial.setPortNumber(settings.commPort);
    }
    if (settings.baudIndex > 7)
        return;
    if (settings.baudIndex < 0 || settings.parityIndex < 0 || settings.parityIndex >= parityNames.size()
        || settings.baudIndex >= baudRateTexts.size()) {
        handleError(QStringLiteral("setCommSettings"),
            ErrorInfo { 9, QStringLiteral("Subscript out of range"), QStringLiteral("CommLink") });
        return;
    }
    const QString text = baudRateTexts.at(settings.baudIndex) + QLatin1Char(',')
        + parityNames.at(settings.parityIndex).left(1) + QLatin1Char(',') + QString::number(settings.dataBits)
        + QLatin1Char(',') + QString::number(settings.stopBits);
    if (!m_serial.setSettingsText(text))
        handleError(QStringLiteral("setCommSettings"),
            ErrorInfo { 380, QStringLiteral("Invalid property value"), QStringLiteral("QSerialPort") });
}

void CommLink::splitCommSettings(CommSettings& settings)
{
    settings.unitId = unitId;
    settings.commPort = static_cast<qint16>(m_serial.portNumber());
    settings.ipAddress = m_tcp.host();
    settings.tcpPort = m_tcp.port();
    settings.protocol = asciiMode ? QStringLiteral("ASCII") : QStringLiteral("RTU");

    const QStringList parts = m_serial.settingsText().split(QLatin1Char(','));
    const double baud = leadingNumberValue(parts.value(0));
    settings.baudIndex = 3;
    for (int i = 0; i < baudRateTexts.size() && i <= 7; ++i) {
        if (leadingNumberValue(baudRateTexts.at(i)) == baud) {
            settings.baudIndex = static_cast<qint16>(i);
            break;
        }
    }
    const QString parity = parts.value(1);
    settings.parityIndex = parity == QLatin1String("E") ? 1 : parity == QLatin1String("O") ? 2 : 0;
    settings.dataBits = static_cast<qint16>(roundHalfEven(leadingNumberValue(parts.value(2))));
    settings.stopBits = static_cast<qint16>(roundHalfEven(leadingNumberValue(parts.mid(3).join(QLatin1Char(',')))));
}

void prepareProgramLink(CommLink& link, int tickMs, const CommLinkProfile& profile, qint16 busyRetries)
{
    link.setProfile(profile);
    link.minTimeoutMs = 300;
    link.terminatorPrefix.clear();
    link.retries = busyRetries;
    link.retriesLeft = busyRetries;
    link.commTimer().setInterval(tickMs);
    link.initCommTables();
}
