#pragma once
#include "common/link/CommSettings.h"
#include "common/link/CommTerminal.h"
#include "common/link/SerialTransport.h"
#include "common/link/TcpTransport.h"
#include "common/platform/SerialLineEvents.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

// The link's states: the result of connectComm and the value of CommLink::state.
enum CommStatus : qint16
{
    CommOpen = 0,
    CommRetrying = 1,      // the port is in use; the connect is being retried
    CommBusy = 2,          // the port is in use and the retries are used up
    CommUnavailable = 3,
    CommClosed = 4,
};

// Message boxes the link asks for, with the platform's message-box flags.
constexpr int kCommBoxCritical = 16;
constexpr int kCommBoxInformation = 64;

struct CommBoxRequest
{
    QString text;
    int flags = 0;
    QString title;
    int timeOutSeconds = 0;
};

// How a program's link differs from the standard one. The launch pad and the older
// generation's programs use the revised link (revised()); every other program the standard
// one (the default). Each point can be switched on its own.
struct CommLinkProfile
{
    // The character time counts the real frame (start bit, data bits, parity bit, stop
    // bits) instead of 10 bits.
    bool frameCharTime = false;
    // While the link is quiet (a port search), a busy port is retried at this interval in
    // milliseconds instead of the standard 50; 0 keeps the standard.
    int quietBusyRetryMs = 0;
    // The reply time-out counts one more character than the text holds.
    bool countExtraChar = false;
    // After a reply wait, one more receive step takes in what arrived during its last
    // yield, before the caller reads the reply.
    bool receiveAfterWait = false;
    // The port number of an open serial port is left alone by setCommSettings (no error);
    // the frame still changes.
    bool keepPortWhileOpen = false;
    // After opening, the receive FIFO of the port's UART is set to trigger at one character
    // (where the platform has the request; a refusal is ignored).
    bool requestRxFifo = false;
    // A receive step runs at once when the port or socket reports data, provided the
    // receive timer runs and no step is in progress.
    bool receiveOnDataEvent = false;
    // With receiveOnDataEvent: a serial port's data runs the step only while the reply's
    // carriage return has not been seen (the tick after it completes the reply); a socket's
    // data runs it either way.
    bool serialEventBeforeTerminatorOnly = false;

    static CommLinkProfile standard() { return {}; }
    static CommLinkProfile revised()
    {
        CommLinkProfile p;
        p.frameCharTime = true;
        p.quietBusyRetryMs = 20;
        p.countExtraChar = true;
        p.receiveAfterWait = true;
        p.keepPortWhileOpen = true;
        p.requestRxFifo = true;
        p.receiveOnDataEvent = true;
        return p;
    }
    // The revised link as the older generation's programs run it.
    static CommLinkProfile olderGeneration()
    {
        CommLinkProfile p = revised();
        p.serialEventBeforeTerminatorOnly = true;
        return p;
    }
    bool operator==(const CommLinkProfile&) const = default;
};

// The link's receive tick. Others may listen to it too (a loader steps on it); the link moves a
// tick only when it is the only listener. The link looks at that with every arrival of data, and
// counting looks the signal up by its text: the count is kept until a connection to the timer is
// made or ends (a receiver's destruction ends its connections through the same notice).
class ReceiveTimer : public QTimer
{
public:
    using QTimer::QTimer;
    int listeners() const
    {
        if (m_listeners < 0)
            m_listeners = receivers(SIGNAL(timeout()));
        return m_listeners;
    }

protected:
    void connectNotify(const QMetaMethod&) override { m_listeners = -1; }
    void disconnectNotify(const QMetaMethod&) override { m_listeners = -1; }

private:
    mutable int m_listeners = -1;
};

// Shows a message box and returns the button pressed (0 when no box could be shown).
// The program's message box is plugged in here; without one the link shows nothing.
using CommMsgBox = std::function<int(const QString& text, int flags, const QString& title, int timeOutSeconds)>;

// The link to one unit over a serial port or a TCP connection. One object per program,
// owned by the program's context; it owns its serial port, its socket and its receive
// timer (the host sets the timer's interval: 10 ms, 50 ms or 100 ms by program).
//
// The link sends a text, collects what comes back on the receive timer, removes the echo
// of the sent text, takes the reply one tick after its carriage return, and times an
// exchange out after a spell of silence. It knows nothing of frames (see CommFrame.h).
// Every procedure shows what it does on the terminal, when one is attached.
class CommLink : public QObject
{
    Q_OBJECT
public:
    explicit CommLink(QObject* parent = nullptr);
    ~CommLink() override;

    // --- The link's record; hosts and the frame layer read and set these directly. ---
    bool quiet = false;           // serial line events give no message text (port probing)
    bool connected = false;       // the settings name a unit; not whether a port is open
    bool tcpMode = false;         // TCP socket, else serial port
    bool timedOut = false;        // the current exchange has timed out
    bool replyComplete = false;   // the current exchange has a complete reply
    bool terminatorSeen = false;  // the end-of-reply marker has been seen once
    bool keepTimer = false;       // the receive timer runs on after a reply or a time-out
    bool logRx = false;           // received text goes to the terminal's log, else its buffer view
    bool logTx = false;           // sent text goes to the terminal's log, else its buffer view
    bool echoReceived = true;     // received text is shown as it comes (a host may show it itself)
    bool asciiMode = true;        // the settings' protocol is "ASCII"
    qint16 retriesLeft = 20;      // busy-port retries left in the current connect
    qint16 retries = 20;          // busy-port retries per connect
    qint32 usPerChar = 100;       // transmission time of one character
    qint32 minTimeoutMs = 300;    // smallest reply time-out
    qint16 state = CommClosed;
    QString unitId = QStringLiteral("00");
    QString rxBuffer;             // received in the current exchange, echo removed
    QString lastSent;             // kept until its echo has been removed
    qint16 lastSentLen = 0;       // 0 when no echo is pending
    qint16 lineError = 0;         // last framing (1004) or parity (1009) event
    QString terminatorPrefix;     // added to the carriage return that ends a reply
    qint32 timeoutMs = 0;         // reply time-out of the current exchange
    // How the reply of a frame whose own bytes may be a carriage return (two raw checksum
    // bytes) is known to be whole: given the text received so far, true once it holds the
    // whole frame. Unset, the first carriage return ends a reply. Set, a carriage return ends
    // it only where the rule says so; a reply that never passes the rule is taken as it is
    // once the line falls silent (its caller then finds what is wrong with it). The same on
    // every link, however the bytes come in pieces.
    std::function<bool(const QString& received)> replyWhole;
    // What the program does when memory runs out while a receive tick takes the unit's text
    // (a long download): the link has stopped its ticks and dropped what it held. Without
    // one, the failure goes on to the caller.
    std::function<void()> outOfMemory;

    // The link's text tables (filled at construction and by initCommTables).
    QStringList baudRateTexts;    // 0..7: "115200" down to "1200"
    QStringList parityNames;      // 0..2: "None", "Even", "Odd"
    QStringList serialEventTexts; // 0..6: texts of events 1001, 1004, 1006, 1008, 1009, 1010, 1011
    QStringList connectMsgPieces; // 0..3: pieces of the busy and unavailable messages

    QTimer& commTimer() { return m_commTimer; }
    SerialTransport& serialPort() { return m_serial; }
    TcpTransport& socket() { return m_tcp; }
    const SerialTransport& serialPort() const { return m_serial; }
    const TcpTransport& socket() const { return m_tcp; }

    // The link's profile (standard unless set); set it before the first connect.
    void setProfile(const CommLinkProfile& profile);
    const CommLinkProfile& profile() const { return m_profile; }

    // --- Procedures ---
    void initCommTables();

    // Opens the serial port or the TCP connection. callerTimer is the timer whose tick
    // called (or null): a busy port re-arms it at 50 ms so that its tick calls again,
    // and the caller sees CommRetrying meanwhile. showMessages asks for message boxes.
    CommStatus connectComm(QTimer* callerTimer, bool showMessages);
    void closeComm();

    // Starts an exchange: forgets the previous one, sets the reply time-out (timeoutMs
    // 0 or below the minimum means the minimum) and puts the text on the wire. An empty
    // text sends nothing: the exchange then only waits for what comes.
    // After an exchange that timed out, nothing of it may pass for the next one's reply:
    // a TCP link first opens a new connection (also when the unit has closed the old
    // one), a serial link first waits until the line has been quiet for the minimum reply
    // time-out. A TCP unit that cannot be reached again makes this and every later
    // exchange until the next connectComm end at once as timed out, with one entry in the
    // error log and no box.
    void sendComm(const QString& text, int timeoutMs);
    // Tells the link that the exchange just ended asked for nothing back (an acknowledge):
    // its time-out, with nothing received, leaves the line as settled as it was.
    void acceptSilence();
    // Whether the next exchange settles the line first (see sendComm).
    bool lineUnsettled() const { return m_lineUnsettled; }
    // Puts a text on the wire without starting an exchange, and runs the receive timer.
    // What was waiting at the port or socket is dropped first (shown, and reported by
    // inputDiscarded).
    void sendCommData(const QString& text);
    // What waits at the port or socket ("" when nothing); shown on the terminal.
    QString getCommData();
    // The receive step, run on every tick of the receive timer.
    void executeCommTmrOn_Timer();
    // Ends the exchange as timed out after a spell of silence. The receive step also ends
    // one that has run past replyOverdue, or whose TCP connection the unit has closed.
    void checkCommTimeout();
    bool isCommDone() const { return timedOut || replyComplete; }
    // Milliseconds until checkCommTimeout would end the current exchange; -1 when silence
    // cannot end it (its reply's end was seen, it has no time-out, or it is over).
    qint64 msUntilTimeout() const;
    // Pumps events until the exchange has a reply or has timed out.
    void waitCommReply();
    // Waits while pumping events.
    void waitDelayMs(int ms);
    // The serial port's last line event: returns its code (0 on TCP) and sets text to
    // the message for it, or "" when there is none or the link is quiet.
    int checkCommError(QString& text);
    void setCommSettings(const CommSettings& settings);
    void splitCommSettings(CommSettings& settings);

    // --- Rules, as plain functions ---
    // Reply time-out: max(given, minimum) + length x character time, whole ms, halves to even.
    static qint32 replyTimeoutMs(int textLength, int givenMs, int minMs, int usPerChar);
    // Whether a reply still without its carriage return has gone on too long: more than 64K
    // characters (past any record), or longer since the send than twice its time-out
    // plus its length at the line's character time (at least that of a 9600-baud line).
    // The time-out alone counts from the last character, so a device that streams would
    // never end the exchange.
    static bool replyOverdue(qint64 elapsedMs, qsizetype length, qint32 timeoutMs, qint32 usPerChar);
    // Character time of a serial line: 10 bits at the baud rate that heads the settings text.
    static qint32 serialCharTimeUs(const QString& settingsText);
    // Character time of the real frame of a settings text "baud,parity,data,stop": 1 start
    // bit + stop bits (the last character) + data bits (the third character from the end)
    // + 1 parity bit unless the parity (the fifth from the end) is "N"; x 10^6 / baud,
    // halves to even. A text that does not read keeps the bits it gave (at least the start
    // bit); without a baud rate the TCP character time (100) stands.
    static qint32 serialFrameCharTimeUs(const QString& settingsText);
    // The two messages of a failed connect, as the current settings give them. A serial
    // device this user may not open gets the permission hint after the unavailable text.
    QString busyMessage() const;
    QString unavailableMessage() const;

    // --- Host hooks ---
    void setTerminal(CommTerminal* terminal) { m_terminal = terminal; }
    CommTerminal* terminal() const { return m_terminal; }
    void setMsgBox(CommMsgBox box) { m_msgBox = std::move(box); }
    // The title of the link's message boxes (the program's title; default its name).
    void setProgramTitle(const QString& title) { m_programTitle = title; }
    QString programTitle() const;
    // The latest boxes the link asked for, oldest first (kept whether shown or not).
    const QList<CommBoxRequest>& boxRequests() const { return m_boxRequests; }
    void clearBoxRequests() { m_boxRequests.clear(); }
    // Received text on the terminal: in its log with logRx, else in its buffer view.
    void showReceived(const QString& text);

    // A line event of the serial port (the platform's event source calls this; tests may
    // too): the event becomes the port's last event and its message box is asked for.
    void serialEventOccurred(int code);
    int lastSerialEvent() const { return m_lastSerialEvent; }
    // Whether the open serial port reports line events at all (a pseudo-terminal does not).
    bool lineEventsSupported() const { return m_lineEvents.supported(); }

    // The monotonic clock of reply time-outs, in milliseconds (tests may replace it; an
    // empty function restores the steady clock). Delays always run on the steady clock.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);
    qint64 nowMs() const;
    qint64 lastActivityMs() const { return m_lastActivityMs; }
    // The current exchange's time-out counts from now again. A host that takes the received
    // text out of rxBuffer itself, piece by piece as a long stream comes, calls it for every
    // piece: the stream then ends only after a silence of the time-out.
    void restartTimeout();

signals:
    // A line event of the serial port has been taken (serialEventOccurred), after its box.
    void serialEvent(int code);
    // Text the unit sent that nobody had taken when a new text went out. It has been shown
    // on the terminal as received text and then dropped, so that it cannot stand ahead of
    // the new reply; a host that shows the unit's text elsewhere takes it from here.
    void inputDiscarded(const QString& text);

private:
    CommTransport& transport();
    void control(const QString& text);
    int requestBox(const QString& text, int flags, int timeOutSeconds);
    void pollLineEvents();
    void dataArrived();
    void receiveTick();
    void stopTicks();
    bool stepWouldSeeTerminator(const QString& arrived) const;
    // Whether the text holds a reply's end: replyWhole's word when set, else a carriage return.
    bool replyEnded(const QString& buffer) const;
    bool removeEcho(QString& buffer) const;
    bool settleLine();
    void drainLine();
    void endExchangeTimedOut();
    void logUnitLost(const QString& procedure);
    static QString timeOfDay();

    ReceiveTimer m_commTimer;
    // The tick that would only see the reply's carriage return is left out (the step runs as
    // the data comes); the tick after it comes at its own time, then the interval is this again.
    int m_movedTickInterval = 0;
    bool m_inReplyWait = false;
    SerialTransport m_serial;
    TcpTransport m_tcp;
    SerialLineEvents m_lineEvents;
    CommLinkProfile m_profile;
    CommTerminal* m_terminal = nullptr;
    CommMsgBox m_msgBox;
    QString m_programTitle;
    QList<CommBoxRequest> m_boxRequests;
    Clock m_clock;
    qint64 m_lastActivityMs = 0;
    int m_lastSerialEvent = 0;
    bool m_inReceiveStep = false;
    quint64 m_closeCount = 0;
    // The program closed the link while an exchange waited for its reply (its window closing).
    bool m_closedMidExchange = false;
    bool m_exchangeRunning = false;   // sent by sendComm, neither complete nor timed out yet
    qint64 m_exchangeStartMs = 0;
    bool m_lineUnsettled = false;     // an exchange timed out; late bytes of it may come
    qint64 m_unsettledSinceMs = 0;
    bool m_reopening = false;         // sendComm is making a new TCP connection
    bool m_tcpLost = false;           // the unit's connection could not be made again
    bool m_lossLogged = false;
};

// The link as a program starts it, before the settings string is read: the profile (the
// current generation's programs: the standard one), the busy retries (theirs: 20), a 300 ms
// minimum time-out, no terminator prefix, the receive tick every tickMs, the text tables filled.
void prepareProgramLink(CommLink& link, int tickMs, const CommLinkProfile& profile = CommLinkProfile::standard(),
                        qint16 busyRetries = 20);
