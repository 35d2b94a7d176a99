// The link and the frame layer through the real serial port and socket, against the
// simulated unit on a TCP port and on a pseudo-terminal mapped to COM3.
#include "common/link/CommFrame.h"
#include "common/testsupport/ScopedEnv.h"
#include "common/testsupport/RecordedErrors.h"
#include "common/link/CommLink.h"
#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "common/services/PumpWait.h"
#include "unitsim/SimUnitThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {
constexpr int kGenerousMs = 15000;

const QString kRecordV = QStringLiteral("V,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,");

struct RecordingTerminal : CommTerminal
{
    struct Piece { QString text; CommColour colour; };
    QList<Piece> data;
    QList<Piece> immediate;
    QList<Piece> control;

    void addTerminalData(const QString& text, CommColour colour) override { data.append({ text, colour }); }
    void addTerminalImediate(const QString& text, CommColour colour) override { immediate.append({ text, colour }); }
    void addTerminalControl(const QString& text, CommColour colour) override { control.append({ text, colour }); }

    QStringList controlTexts() const
    {
        QStringList texts;
        for (const Piece& p : control)
            texts << p.text;
        return texts;
    }
    QString dataText(CommColour colour) const
    {
        QString s;
        for (const Piece& p : data)
            if (p.colour == colour)
                s += p.text;
        return s;
    }
};

bool hasAcknowledge(const QList<QByteArray>& frames)
{
    for (const QByteArray& f : frames)
        if (f.size() > 3 && f.at(3) == 'K')
            return true;
    return false;
}

SimFault fault(const QString& target, SimFaultKind kind, int param = 0)
{
    SimFault f;
    f.target = target;
    f.kind = kind;
    f.times = 1;
    f.param = param;
    return f;
}

// The entries of the error log, as "Procedure: " lines.
QStringList errorLogProcedures()
{
    QFile log(getPathLog() + QStringLiteral("appErr.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList procedures;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (line.startsWith("Procedure: "))
            procedures << QString::fromLatin1(line.trimmed());
    return procedures;
}

enum class Via { Tcp, Pty };

std::string viaName(const testing::TestParamInfo<Via>& info)
{
    return info.param == Via::Tcp ? "Tcp" : "Pty";
}
} // namespace

class LinkOverSim : public testing::TestWithParam<Via>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ptyPath = dir.path() + QStringLiteral("/com3");
        SimOptions options;
        options.tcpPort = 0;
        options.ptyPath = ptyPath;
        options.calibrationDelayMs = 300;
        QString error;
        ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);
        comMap = std::make_unique<ComMap>(QStringLiteral("COM3=") + ptyPath);

        link.setTerminal(&terminal);
        link.setProgramTitle(QStringLiteral("Configurator"));
        link.setMsgBox([this](const QString& text, int, const QString&, int) {
            shown << text;
            return 1;
        });
        link.commTimer().setInterval(10);
        link.logRx = true;
        link.logTx = true;
        CommSettings settings;
        settings.unitId = QStringLiteral("01");
        if (GetParam() == Via::Tcp) {
            settings.tcpPort = sim.tcpPort();
            settings.ipAddress = QStringLiteral("127.0.0.1");
        } else {
            settings.commPort = 3;
            settings.baudIndex = 4;   // 9600
        }
        link.setCommSettings(settings);
    }

    void TearDown() override
    {
        link.closeComm();
        sim.stop();
    }

    bool tcp() const { return GetParam() == Via::Tcp; }
    QString retrieve(const QString& letters, QString* lastReply = nullptr);
    QString send(const QString& letters, QString* lastReply = nullptr);

    qint64 bytesWaiting()
    {
        return tcp() ? link.socket().bytesWaiting() : link.serialPort().port().bytesAvailable();
    }

    void open()
    {
        ASSERT_EQ(link.connectComm(nullptr, true), CommOpen);
        // The bare CR sent after opening has reached the unit before the test goes on.
        ASSERT_TRUE(sim.unit().waitForLog(
            [](const QList<SimLogEntry>& log) {
                for (const SimLogEntry& e : log)
                    if (e.kind == SimLogEntry::Kind::BareReturn)
                        return true;
                return false;
            },
            kGenerousMs));
        sim.unit().clearLog();
    }

    void setUnitId(const QString& id, SimIdentity::Checksum checksum = SimIdentity::Checksum::Auto)
    {
        SimIdentity identity = sim.unit().identity();
        identity.unitId = id;
        identity.checksum = checksum;
        sim.unit().setIdentity(identity);
        link.unitId = id;
    }

    RecordedErrors errors;
    QTemporaryDir dir;
    QString ptyPath;
    SimUnitThread sim;
    std::unique_ptr<ComMap> comMap;
    RecordingTerminal terminal;
    QStringList shown;
    CommLink link;
};

TEST_P(LinkOverSim, ConnectAndCloseWriteTheirLines)
{
    open();
    EXPECT_EQ(link.state, CommOpen);
    const QStringList lines = terminal.controlTexts();
    ASSERT_GE(lines.size(), 2) << qPrintable(lines.join(QLatin1Char('|')));
    // A TCP connect that settles only at a later poll writes a dot for each poll before.
    for (int i = 1; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines.at(i), QStringLiteral("."));
    const QString opening = tcp()
        ? QStringLiteral("^\\d\\d:\\d\\d:\\d\\d, Opening TCP/IP -> 127\\.0\\.0\\.1:%1\\.\\.\\.$").arg(sim.tcpPort())
        : QStringLiteral("^\\d\\d:\\d\\d:\\d\\d, Opening COM3 -> 9600,N,8,1\\.\\.\\.$");
    EXPECT_TRUE(QRegularExpression(opening).match(lines.at(0)).hasMatch()) << qPrintable(lines.at(0));
    EXPECT_EQ(lines.last(), QStringLiteral(" OPEN!\r\n"));
    for (const auto& piece : terminal.control)
        EXPECT_EQ(piece.colour, kCommColourRed);
    EXPECT_EQ(terminal.dataText(kCommColourBlue), QStringLiteral("\r"));
    EXPECT_EQ(link.usPerChar, tcp() ? 100 : 1042);
    if (!tcp()) {
        EXPECT_FALSE(link.lineEventsSupported());   // a pseudo-terminal counts no line errors
    }

    const qsizetype before = terminal.control.size();
    link.closeComm();
    EXPECT_EQ(link.state, CommClosed);
    ASSERT_EQ(terminal.control.size(), before + 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\r\n\\d\\d:\\d\\d:\\d\\d, Port Closed\\.\r\n$"))
                    .match(terminal.control.last().text)
                    .hasMatch());
    link.closeComm();   // nothing open: no second line
    EXPECT_EQ(terminal.control.size(), before + 1);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(errors.boxes.isEmpty());
}

// Opening sleeps until the moments the link looks at the connection and lets it settle: a
// connection made at once wakes the wait for no timer but its settling one, not on a
// heartbeat of its own.
TEST_P(LinkOverSim, OpeningWakesOnlyForItsOwnTimes)
{
    // Every timer but the receive steps of the bare CR sent once open.
    struct TimerCount : QObject
    {
        const QObject* receiveTimer = nullptr;
        int timers = 0;
        bool eventFilter(QObject* receiver, QEvent* event) override
        {
            if (event->type() == QEvent::Timer && receiver != receiveTimer)
                ++timers;
            return false;
        }
    } count;
    count.receiveTimer = &link.commTimer();
    QCoreApplication::instance()->installEventFilter(&count);
    ASSERT_EQ(link.connectComm(nullptr, true), CommOpen);
    QCoreApplication::instance()->removeEventFilter(&count);
    // The settling time (and, on a busy machine, the look at the connection when it was
    // not yet made): a heartbeat doubling from 2 ms woke it seven times more.
    EXPECT_LE(count.timers, 2);
    EXPECT_TRUE(shown.isEmpty());
}

// A reply is taken on the tick after the tick that sees its carriage return. No tick wakes the
// program only to see it: once it has come, the step runs as it comes and the next tick takes
// the reply, at its own time; the tick keeps its interval for the exchanges after.
TEST_P(LinkOverSim, NoTickWakesOnlyToSeeTheCarriageReturn)
{
    open();
    struct TickWatch : QObject
    {
        CommLink* link = nullptr;
        bool tcp = true;
        int ticks = 0;
        int ticksOnlySeeing = 0;   // ticks that found the carriage return waiting, unseen
        int ticksTaking = 0;       // ticks that began with it seen
        bool eventFilter(QObject* receiver, QEvent* event) override
        {
            if (event->type() != QEvent::Timer || receiver != &link->commTimer())
                return false;
            ++ticks;
            const QByteArray waiting = tcp ? link->socket().peekReceived() : link->serialPort().peekReceived();
            if (link->terminatorSeen)
                ++ticksTaking;
            else if (waiting.contains('\r'))
                ++ticksOnlySeeing;
            return false;
        }
    } watch;
    watch.link = &link;
    watch.tcp = tcp();
    QCoreApplication::instance()->installEventFilter(&watch);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(getCommCfg(link, QStringLiteral("V"), false, 0, false), kRecordV) << i;
        EXPECT_EQ(watch.ticksOnlySeeing, 0) << i;
        EXPECT_EQ(watch.ticksTaking, i + 1) << "the reply is taken by a tick of its own";
        EXPECT_EQ(link.commTimer().interval(), 10);
    }
    QCoreApplication::instance()->removeEventFilter(&watch);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_P(LinkOverSim, RecordQueryFrameReplyAndAcknowledge)
{
    open();
    EXPECT_EQ(getCommCfg(link, QStringLiteral("V"), true, 0, false), kRecordV);
    EXPECT_EQ(sim.unit().receivedFrames(), (QList<QByteArray> { ":01QDDV,502,\r", ":01KV,\r" }));
    // Sent text in blue, received in black, in the terminal's log.
    EXPECT_TRUE(terminal.dataText(kCommColourBlue).contains(QStringLiteral(":01QDDV,502,\r:01KV,\r")));
    EXPECT_TRUE(terminal.dataText(kCommColourBlack).contains(QStringLiteral(":01A") + kRecordV + QStringLiteral("\r")));

    // Without the acknowledge flag nothing follows the reply.
    sim.unit().clearLog();
    EXPECT_EQ(getCommCfg(link, QStringLiteral("V"), false, 0, false), kRecordV);
    EXPECT_EQ(sim.unit().receivedFrames(), (QList<QByteArray> { ":01QDDV,502,\r" }));
}

TEST_P(LinkOverSim, QueryOfUnitZeroDecimalAndBinary)
{
    setUnitId(QStringLiteral("00"));
    open();
    const QString c = getCommCfg(link, QStringLiteral("C"), false, 0, false);
    EXPECT_TRUE(c.startsWith(QStringLiteral("C,24,1,"))) << qPrintable(c);
    EXPECT_EQ(sim.unit().receivedFrames(), (QList<QByteArray> { ":00QDDC,482,\r" }));

    // A unit of the older protocol: two-byte checksums both ways.
    setUnitId(QStringLiteral("00"), SimIdentity::Checksum::Binary);
    sim.unit().clearLog();
    getCommCfg(link, QStringLiteral("C"), false, 0, true);
    EXPECT_EQ(sim.unit().receivedFrames(), (QList<QByteArray> { QByteArray(":00QDDC,\x01\xE2,\r", 12) }));
    const QString v = getCommCfg(link, QStringLiteral("V"), false, 0, true);
    EXPECT_TRUE(v.startsWith(QStringLiteral("V,20202,2,2052,"))) << qPrintable(v);
    EXPECT_EQ(v.size(), QStringLiteral("V,20202,2,2052,4,8,0,0,0,0,0,0,0,0,").size() + 3);
}

TEST_P(LinkOverSim, SpoiledRepliesGiveTokensAndNoAcknowledge)
{
    open();
    struct Case { SimFaultKind kind; QString expected; };
    const Case cases[] = {
        { SimFaultKind::BadChecksum, QStringLiteral("ERR_CS") },
        { SimFaultKind::OtherLetter, QString() },
        { SimFaultKind::OtherUnit, QString() },
        { SimFaultKind::NoReply, QStringLiteral("ERR_TIMEOUT") },
    };
    for (const Case& c : cases) {
        sim.unit().clearLog();
        sim.unit().addFault(fault(QStringLiteral("V"), c.kind));
        EXPECT_EQ(getCommCfg(link, QStringLiteral("V"), true, 0, false), c.expected) << simFaultKindName(c.kind).toStdString();
        EXPECT_FALSE(hasAcknowledge(sim.unit().receivedFrames())) << simFaultKindName(c.kind).toStdString();
    }
    // The unit is fine again: the same query succeeds.
    EXPECT_EQ(getCommCfg(link, QStringLiteral("V"), true, 0, false), kRecordV);
}

TEST_P(LinkOverSim, UnknownLetterReplyReturnedWholeAndAcknowledged)
{
    open();
    EXPECT_EQ(getCommCfg(link, QStringLiteral("X"), true, 0, false), QStringLiteral(":01ACK=ERR, Command Unknown\r"));
    const QList<QByteArray> frames = sim.unit().receivedFrames();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames.at(1), QByteArray(":01KA,\r"));
}

TEST_P(LinkOverSim, CommandsAndAWaitOnlyCommand)
{
    open();
    const QString record = QStringLiteral("G,57,-40,10,0,3,1,1,0,12,2,0,0,12,3,0,0,11,");
    EXPECT_EQ(setCommCfg(link, record, true, 1500, false), QStringLiteral(":01ACK=OK\r"));
    EXPECT_EQ(sim.unit().record(QLatin1Char('G')), record);
    QList<QByteArray> frames = sim.unit().receivedFrames();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_TRUE(frames.at(0).startsWith(":01CG,57,"));
    EXPECT_EQ(frames.at(1), QByteArray(":01KA,\r"));

    // A calibration point: "ACK=WAIT" at once, the final answer later, fetched by a call
    // that sends nothing.
    sim.unit().clearLog();
    const QString first = setCommCfg(link, QStringLiteral("Z,1,2,100,"), false, 8000, false);
    EXPECT_EQ(first.mid(3, 8), QStringLiteral("ACK=WAIT"));
    EXPECT_EQ(setCommCfg(link, QString(), true, 8000, false), QStringLiteral(":01ACK=OK\r"));
    frames = sim.unit().receivedFrames();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_TRUE(frames.at(0).startsWith(":01CZ,1,2,100,"));
    EXPECT_EQ(frames.at(1), QByteArray(":01KA,\r"));

    // Nothing more comes: the wait-only call times out and has sent nothing.
    sim.unit().clearLog();
    EXPECT_EQ(setCommCfg(link, QString(), false, 0, false), QStringLiteral("ERR_TIMEOUT"));
    EXPECT_TRUE(sim.unit().receivedFrames().isEmpty());
    // A command answered with something else than an "ACK=" reply gives "".
    sim.unit().addFault(fault(QStringLiteral("CG"), SimFaultKind::OtherUnit));
    EXPECT_EQ(setCommCfg(link, record, true, 1500, false), QString());
    EXPECT_FALSE(hasAcknowledge(sim.unit().receivedFrames()));
}

TEST_P(LinkOverSim, EchoRemovedFromAReplyInChunks)
{
    SimIdentity identity = sim.unit().identity();
    identity.echo = true;
    sim.unit().setIdentity(identity);
    open();
    for (int gap : { 0, 60 }) {
        if (gap)
            sim.unit().addFault(fault(QStringLiteral("V"), SimFaultKind::Chunks, gap));
        EXPECT_EQ(getCommCfg(link, QStringLiteral("V"), false, 0, false), kRecordV) << gap;
        EXPECT_EQ(link.lastSentLen, 0);
        EXPECT_TRUE(terminal.dataText(kCommColourBlack).contains(QStringLiteral(":01QDDV,502,\r")));
    }
}

TEST_P(LinkOverSim, ReplyCompleteOneTickAfterItsReturn)
{
    open();
    link.sendComm(QStringLiteral(":01QDDV,502,\r"), 0);
    link.commTimer().stop();   // the test runs the receive steps itself
    const qint64 replyLength = QStringLiteral(":01A").size() + kRecordV.size() + 1;
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return bytesWaiting() >= replyLength; }));

    link.executeCommTmrOn_Timer();
    EXPECT_EQ(link.rxBuffer, QStringLiteral(":01A") + kRecordV + QStringLiteral("\r"));
    EXPECT_TRUE(link.terminatorSeen);
    EXPECT_FALSE(link.replyComplete);
    link.executeCommTmrOn_Timer();
    EXPECT_TRUE(link.replyComplete);
    EXPECT_FALSE(link.commTimer().isActive());
    EXPECT_FALSE(link.timedOut);
}

TEST_P(LinkOverSim, ReplyThatCameWhileTheProgramWasBusyIsNotLate)
{
    open();
    link.sendComm(QStringLiteral(":01QDDV,502,\r"), 0);
    link.commTimer().stop();   // no receive step runs while the program is busy
    const qint64 replyLength = QStringLiteral(":01A").size() + kRecordV.size() + 1;
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return bytesWaiting() >= replyLength; }));
    // Busy past the reply's time-out, with the whole reply waiting.
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() <= link.timeoutMs + 20)
        QThread::msleep(10);

    link.commTimer().start();
    link.waitCommReply();
    EXPECT_FALSE(link.timedOut);
    EXPECT_TRUE(link.replyComplete);
    EXPECT_EQ(link.rxBuffer, QStringLiteral(":01A") + kRecordV + QStringLiteral("\r"));
}

TEST_P(LinkOverSim, InputTheNextSendDropsIsStillShown)
{
    // A reply nobody read goes when the next text goes out, so that it cannot pass for the
    // next reply; the terminal still shows it, ahead of the text sent, and the host hears of it.
    open();
    QStringList dropped;
    QObject::connect(&link, &CommLink::inputDiscarded, [&dropped](const QString& text) { dropped << text; });
    const QString query = QStringLiteral(":01QDDV,502,\r");
    const QString reply = QStringLiteral(":01A") + kRecordV + QStringLiteral("\r");
    link.sendComm(query, 0);
    link.commTimer().stop();   // no receive step reads the reply
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return bytesWaiting() >= reply.size(); }));
    const qsizetype before = terminal.data.size();

    link.sendComm(query, 0);
    ASSERT_GE(terminal.data.size(), before + 2);
    EXPECT_EQ(terminal.data.at(before).text, reply);
    EXPECT_EQ(terminal.data.at(before).colour, kCommColourBlack);
    EXPECT_EQ(terminal.data.at(before + 1).text, query);
    EXPECT_EQ(terminal.data.at(before + 1).colour, kCommColourBlue);
    EXPECT_EQ(dropped, QStringList{reply});
    // The new exchange hears only its own reply.
    link.waitCommReply();
    EXPECT_TRUE(link.replyComplete);
    EXPECT_EQ(link.rxBuffer, reply);
    EXPECT_EQ(dropped.size(), 1);
}

TEST_P(LinkOverSim, ReplyTimeOutFromLengthAndLineSpeed)
{
    open();
    link.sendComm(QStringLiteral(":01QDDV,502,\r"), 0);
    EXPECT_EQ(link.timeoutMs, tcp() ? 301 : 314);
    link.waitCommReply();
    EXPECT_TRUE(link.replyComplete);
    if (tcp())
        return;

    link.closeComm();
    ASSERT_TRUE(link.serialPort().setSettingsText(QStringLiteral("1200,N,8,1")));
    ASSERT_EQ(link.connectComm(nullptr, true), CommOpen);
    EXPECT_EQ(link.usPerChar, 8333);
    link.sendComm(QString(30, QLatin1Char('x')), 1500);
    EXPECT_EQ(link.timeoutMs, 1750);
}

TEST_P(LinkOverSim, LateReplyOfAnEarlierExchangeIsDiscarded)
{
    open();
    const QString before = sim.unit().record(QLatin1Char('G'));
    sim.unit().addFault(fault(QStringLiteral("G"), SimFaultKind::Late, 800));
    EXPECT_EQ(getCommCfg(link, QStringLiteral("G"), false, 0, false), QStringLiteral("ERR_TIMEOUT"));
    // The late reply (with the old record) arrives while nobody asks; then the record
    // changes, so that only the fresh reply can carry the new one.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return bytesWaiting() > 0; }));
    const QString after = QStringLiteral("G,58,-40,10,0,3,1,1,0,12,2,0,0,12,3,0,0,12,");
    ASSERT_NE(before, after);
    ASSERT_TRUE(sim.unit().setRecord(after));
    const QString reply = getCommCfg(link, QStringLiteral("G"), false, 0, false);
    EXPECT_TRUE(reply.startsWith(after)) << qPrintable(reply);
}

TEST_P(LinkOverSim, KeepTimerShowsEverythingTheUnitSends)
{
    // The terminal's control mode: typed frames go out as typed, the timer runs on.
    open();
    link.keepTimer = true;
    link.sendComm(QStringLiteral(":01QDDV,502,\r"), 0);
    link.waitCommReply();
    EXPECT_TRUE(link.replyComplete);
    EXPECT_TRUE(link.commTimer().isActive());
    link.closeComm();
    EXPECT_FALSE(link.keepTimer);
    EXPECT_FALSE(link.commTimer().isActive());
}

// A retrieve as the programs run it: the letters in turn, each tried up to five times.
// Returns the letter that got no good reply with its last reply, or "" when all came.
QString LinkOverSim::retrieve(const QString& letters, QString* lastReply)
{
    for (const QChar letter : letters) {
        QString reply;
        for (int attempt = 0; attempt < 5; ++attempt) {
            reply = getCommCfg(link, letter, false, 0, false);
            if (reply.startsWith(QString(letter) + QLatin1Char(',')))
                break;
        }
        if (!reply.startsWith(QString(letter) + QLatin1Char(','))) {
            if (lastReply)
                *lastReply = reply;
            return letter;
        }
    }
    return QString();
}

// A send as the programs run it: each letter's record from the unit's own, tried up to four
// times until "ACK=OK". Returns the letter that was not taken with its last reply, or "".
QString LinkOverSim::send(const QString& letters, QString* lastReply)
{
    for (const QChar letter : letters) {
        const QString record = sim.unit().record(letter);
        QString reply;
        bool taken = false;
        for (int attempt = 0; attempt < 4 && !taken; ++attempt) {
            reply = setCommCfg(link, record, false, 1500, false);
            taken = reply.mid(3, 6) == QLatin1String("ACK=OK");
        }
        if (!taken) {
            if (lastReply)
                *lastReply = reply;
            return letter;
        }
    }
    return QString();
}

// A unit that drops its TCP connection in the middle of a retrieve (silent on a serial line):
// the exchange is a no-answer, no box, and one entry in the error log however often it is
// met. A unit that drops it once is reached again on a new connection.
TEST_P(LinkOverSim, UnitLostInTheMiddleOfARetrieve)
{
    for (const QString kind : { QStringLiteral("close"), QStringLiteral("reset") }) {
        SCOPED_TRACE(kind.toStdString());
        QFile::remove(getPathLog() + QStringLiteral("appErr.log"));
        open();
        SimFault lost = fault(QStringLiteral("E"), kind == QLatin1String("close") ? SimFaultKind::Close : SimFaultKind::Reset);
        lost.times = -1;
        sim.unit().addFault(lost);
        QString reply;
        EXPECT_EQ(retrieve(QStringLiteral("VCDEF"), &reply), QStringLiteral("E"));
        EXPECT_EQ(reply, kReplyTimeout);
        EXPECT_TRUE(errors.boxes.isEmpty()) << qPrintable(errors.boxes.join(QLatin1Char('|')));
        EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(QLatin1Char('|')));
        int queriesOfE = 0;
        for (const QByteArray& f : sim.unit().receivedFrames())
            queriesOfE += f.startsWith(":01QDDE,") ? 1 : 0;
        EXPECT_EQ(queriesOfE, 5);
        if (tcp()) {
            const QStringList logged = errorLogProcedures();
            EXPECT_EQ(logged, QStringList { QStringLiteral("Procedure: sendComm") });
            // Every try after the first went out on a connection of its own.
            QSet<QString> channels;
            for (const SimLogEntry& e : sim.unit().log())
                if (e.received && e.bytes.startsWith(":01QDDE,"))
                    channels.insert(e.channel);
            EXPECT_EQ(channels.size(), 5);
        } else {
            EXPECT_TRUE(errorLogProcedures().isEmpty());
        }
        link.closeComm();
        sim.unit().clearFaults();
        sim.unit().clearLog();
    }

    // Dropped once: the next try reaches the unit again and the retrieve completes.
    QFile::remove(getPathLog() + QStringLiteral("appErr.log"));
    open();
    sim.unit().addFault(fault(QStringLiteral("E"), SimFaultKind::Close));
    EXPECT_EQ(retrieve(QStringLiteral("VCDEF")), QString());
    EXPECT_TRUE(errors.boxes.isEmpty());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(errorLogProcedures().size(), tcp() ? 1 : 0);
}

// After an exchange that timed out, none of its bytes may pass for a later reply. The worst
// case: a unit whose network stack holds small packets back answers C just after its
// time-out; every later reply would then be released by the next command and each command
// judged by the reply to the one before, so a refused U would pass. Without holding back the
// send fails at U all the same.
TEST_P(LinkOverSim, LateReplyNeverPassesForTheNextCommandsAnswer)
{
    for (const int holdBack : { 200, -1 }) {
        if (holdBack >= 0 && !tcp())
            continue;   // a serial line holds nothing back
        SCOPED_TRACE(holdBack);
        sim.unit().setHoldBack(holdBack);
        open();
        sim.unit().addFault(fault(QStringLiteral("CC"), SimFaultKind::Late, 1600));
        SimFault refused = fault(QStringLiteral("CU"), SimFaultKind::AckErr);
        refused.times = -1;
        sim.unit().addFault(refused);
        QString reply;
        EXPECT_EQ(send(QStringLiteral("CDEFGHJWU"), &reply), QStringLiteral("U")) << qPrintable(reply);
        EXPECT_EQ(reply, QStringLiteral(":01ACK=ERR\r")) << qPrintable(reply);
        link.closeComm();
        sim.unit().clearFaults();
    }
}

// A device that sends on and on without a carriage return: fast (past any record's size)
// or slowly (for longer than its time-out allows for its length). The exchange fails, what
// the link holds stays bounded, and the program keeps running its events meanwhile.
TEST_P(LinkOverSim, StreamWithoutCarriageReturnEndsTheExchange)
{
    for (const int pieceMs : { 1, 150 }) {
        SCOPED_TRACE(pieceMs);
        open();
        sim.unit().addFault(fault(QStringLiteral("V"), SimFaultKind::Stream, pieceMs));
        int ticks = 0;
        QTimer other;
        QObject::connect(&other, &QTimer::timeout, [&ticks] { ++ticks; });
        other.start(20);
        // A link that waited for ever would hang the test: closing it ends the wait.
        bool hung = false;
        QTimer::singleShot(kGenerousMs * 4, &link, [this, &hung] {
            hung = true;
            link.closeComm();
        });
        EXPECT_EQ(getCommCfg(link, QStringLiteral("V"), false, 0, false), kReplyTimeout);
        EXPECT_FALSE(hung);
        other.stop();
        EXPECT_GT(ticks, 0);
        EXPECT_LE(link.rxBuffer.size(), 64 * 1024);
        EXPECT_FALSE(link.rxBuffer.contains(QLatin1Char('\r')));
        EXPECT_TRUE(link.lineUnsettled());
        // The stream goes on while nobody asks: what waits at the port stays bounded.
        pumpWait(500);
        EXPECT_LE(bytesWaiting(), 512 * 1024);

        // Spoken to again, the unit answers (a serial line may first deliver the stream's tail).
        QString reply;
        for (int attempt = 0; attempt < 3 && reply != kRecordV; ++attempt)
            reply = getCommCfg(link, QStringLiteral("V"), false, 0, false);
        EXPECT_EQ(reply, kRecordV);
        link.closeComm();
    }
    EXPECT_TRUE(errors.boxes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Link, LinkOverSim, testing::Values(Via::Tcp, Via::Pty), viaName);

TEST(LinkFailures, UnreachableTcpPortIsUnavailable)
{
    RecordedErrors errors;
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    RecordingTerminal terminal;
    CommLink link;
    link.setTerminal(&terminal);
    QStringList shown;
    link.setMsgBox([&shown](const QString& text, int flags, const QString&, int) {
        shown << text;
        EXPECT_EQ(flags, kCommBoxCritical);
        return 1;
    });
    CommSettings settings;
    settings.tcpPort = port;
    settings.ipAddress = QStringLiteral("127.0.0.1");
    link.setCommSettings(settings);
    EXPECT_EQ(link.connectComm(nullptr, true), CommUnavailable);
    EXPECT_EQ(link.state, CommUnavailable);
    EXPECT_EQ(shown, QStringList { QStringLiteral("TCP/IP 127.0.0.1 is not currently available. Select an alternate IP address.") });
    const QStringList lines = terminal.controlTexts();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(1), QStringLiteral(" UNAVAILABLE.\r\n"));

    // Without messages: the same result, no box.
    shown.clear();
    EXPECT_EQ(link.connectComm(nullptr, false), CommUnavailable);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(link.retriesLeft, link.retries);
}

TEST(LinkFailures, MissingSerialPortIsUnavailable)
{
    RecordedErrors errors;
    QTemporaryDir dir;
    ComMap map(QStringLiteral("COM9=") + dir.path() + QStringLiteral("/nothing"));
    RecordingTerminal terminal;
    CommLink link;
    link.setTerminal(&terminal);
    CommSettings settings;
    settings.commPort = 9;
    settings.baudIndex = 0;
    link.setCommSettings(settings);
    EXPECT_EQ(link.connectComm(nullptr, true), CommUnavailable);
    ASSERT_EQ(link.boxRequests().size(), 1);
    EXPECT_EQ(link.boxRequests().at(0).text, QStringLiteral("COM9 is not available on this computer. Select a different port."));
    EXPECT_EQ(link.boxRequests().at(0).flags, kCommBoxCritical);
    const QStringList lines = terminal.controlTexts();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral(", Opening COM9 -> 115200,N,8,1...")));
    EXPECT_EQ(lines.at(1), QStringLiteral(" UNAVAILABLE.\r\n"));
    // Writing on a closed port is an error of its own, reported and survived.
    link.sendComm(QStringLiteral("x\r"), 0);
    ASSERT_EQ(errors.boxes.size(), 1);
    EXPECT_TRUE(errors.boxes.at(0).contains(QStringLiteral("Procedure: sendCommData")));
    link.commTimer().stop();
}

TEST(LinkFailures, BusyPortRetriedThroughTheCallersTimer)
{
    RecordedErrors errors;
    QTemporaryDir dir;
    const QString ptyPath = dir.path() + QStringLiteral("/com3");
    SimUnitThread sim;
    SimOptions options;
    options.ptyPath = ptyPath;
    QString error;
    ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);
    ComMap map(QStringLiteral("COM3=") + ptyPath);

    // Another program holds the port.
    QSerialPort holder;
    holder.setPortName(ptyPath);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << qPrintable(holder.errorString());

    RecordingTerminal terminal;
    CommLink link;
    link.setTerminal(&terminal);
    link.setProgramTitle(QStringLiteral("Configurator"));
    CommSettings settings;
    settings.commPort = 3;
    settings.baudIndex = 4;
    link.setCommSettings(settings);

    QTimer caller;
    caller.setInterval(250);
    QList<int> results;
    QObject::connect(&caller, &QTimer::timeout, [&] { results << link.connectComm(&caller, true); });
    caller.start();
    ASSERT_TRUE(pumpWait(60000, [&] { return !results.isEmpty() && results.last() != CommRetrying; }));

    ASSERT_EQ(results.size(), 21);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(results.at(i), CommRetrying) << i;
    EXPECT_EQ(results.last(), CommBusy);
    EXPECT_EQ(link.state, CommBusy);
    EXPECT_FALSE(caller.isActive());
    EXPECT_EQ(caller.interval(), 50);
    EXPECT_EQ(link.retriesLeft, link.retries);

    const QStringList lines = terminal.controlTexts();
    ASSERT_EQ(lines.size(), 22);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral(", Opening COM3 -> 9600,N,8,1...")));
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(lines.at(i), QStringLiteral(".")) << i;
    EXPECT_EQ(lines.at(21), QStringLiteral(" BUSY.\r\n"));
    ASSERT_EQ(link.boxRequests().size(), 1);
    EXPECT_EQ(link.boxRequests().at(0).text,
        QStringLiteral("Configurator cannot take control of the COM3. Verify if another application is holding the port/socket open."));
    EXPECT_EQ(link.boxRequests().at(0).title, QStringLiteral("Configurator"));

    // Once the other program lets go, the next connect opens.
    holder.close();
    EXPECT_EQ(link.connectComm(nullptr, false), CommOpen);
    link.closeComm();
}

#ifdef Q_OS_UNIX
// Each text goes out whole, though the next one follows at once: the discard before a send
// takes back nothing the line has already been given. A pseudo-terminal hands bytes on at
// its own pace, as a virtual port does; the wake carriage return of an open was lost that way
// to the frame sent right after it.
TEST(LinkSerial, ANewSendTakesBackNothingAlreadyWritten)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    ComMap map(QStringLiteral("COM7=") + QString::fromLocal8Bit(::ptsname(master)));
    CommLink link;
    CommSettings settings;
    settings.commPort = 7;
    settings.baudIndex = 4;
    link.setCommSettings(settings);
    ASSERT_EQ(link.connectComm(nullptr, false), CommOpen);

    QByteArray sent = "\r";   // the open's own
    for (int k = 0; k < 300; ++k) {
        const QByteArray text = QByteArray::number(k % 10) + ',';
        link.sendCommData(QString::fromLatin1(text));
        sent += text;
    }
    QByteArray got;
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    QElapsedTimer waited;
    waited.start();
    while (got.size() < sent.size() && waited.elapsed() < kGenerousMs) {
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
        else
            QThread::msleep(5);
    }
    link.closeComm();
    ::close(master);
    EXPECT_EQ(got, sent);
}
#endif

// A device that exists but that this user may not read and write is unavailable, with a hint
// that names the device and the permission it needs; it is not "busy". A user without rights
// is needed for the real open: as the super-user the test opens it in a child process that
// has given its rights up (and can then also try a device its group may open).
TEST(LinkFailures, DeviceThisUserMayNotOpenIsUnavailableWithAHint)
{
#ifdef Q_OS_UNIX
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString device = QString::fromLocal8Bit(::ptsname(master));
    const QByteArray devicePath = QFile::encodeName(device);
    ComMap map(QStringLiteral("COM7=") + device);

    // Opens COM7 and reports the result and the box text.
    auto attempt = []() -> QString {
        CommLink link;
        CommSettings settings;
        settings.commPort = 7;
        settings.baudIndex = 4;
        link.setCommSettings(settings);
        const CommStatus status = link.connectComm(nullptr, true);
        const QString box = link.boxRequests().isEmpty() ? QString() : link.boxRequests().constFirst().text;
        link.closeComm();
        return QString::number(status) + QLatin1Char('|') + box;
    };
    // The same in a child process of user and group "nobody"; "" when rights cannot be given up.
    auto attemptAsNobody = [&attempt]() -> QString {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return QStringLiteral("no pipe");
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            const gid_t nogroup = 65534;
            if (::setgroups(1, &nogroup) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            const QByteArray text = attempt().toUtf8();
            [[maybe_unused]] const auto written = ::write(pipeEnds[1], text.constData(), size_t(text.size()));
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        QByteArray text;
        char buffer[4096];
        for (ssize_t n; child > 0 && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, n);
        ::close(pipeEnds[0]);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child)
            return QStringLiteral("no child");
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
            return QString();
        return QString::fromUtf8(text);
    };

    const QString head = QStringLiteral("3|COM7 is not available on this computer. Select a different port.\r\n\r\n")
        + device + QStringLiteral(" exists, but this user has no permission to open it. ");
    const bool superUser = ::geteuid() == 0;
    // Mode 000 gives its group nothing either: no group is worth joining.
    ASSERT_EQ(::chmod(devicePath.constData(), 0), 0);
    QString outcome = superUser ? attemptAsNobody() : attempt();
    if (outcome.isEmpty()) {
        ::close(master);
        GTEST_SKIP() << "this machine does not let the test give up its rights";
    }
    EXPECT_EQ(outcome,
        head + QStringLiteral("An administrator can give read and write permission for it (on Debian, serial devices "
                              "are opened through membership of the group that owns them)."));
    if (superUser) {
        // As a Debian system has it: owner and group may read and write, others not.
        ASSERT_EQ(::chmod(devicePath.constData(), 0660), 0);
        struct stat info {};
        ASSERT_EQ(::stat(devicePath.constData(), &info), 0);
        const group* owner = ::getgrgid(info.st_gid);
        ASSERT_NE(owner, nullptr);
        const QString name = QString::fromLocal8Bit(owner->gr_name);
        outcome = attemptAsNobody();
        EXPECT_EQ(outcome,
            head + QStringLiteral("On Debian, membership of the group \"") + name
                + QStringLiteral("\", which owns the device, gives it: an administrator adds it with \"adduser nobody ")
                + name + QStringLiteral("\", and it takes effect at the next login."));
    }
    ::close(master);
#else
    GTEST_SKIP() << "device permissions are a Unix matter";
#endif
}
