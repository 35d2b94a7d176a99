// The link and the frame layer through the real serial port and socket, against the
// simulated unit on a TCP port and on a pseudo-terminal mapped to COM3.
#include "common/link/CommFrame.h"
#include "common/testsupport/ScopedEnv.h"
#include "common/testsupport/RecordedErrors.h"
#include "common/link/CommLink.h"
#include "common/services/ErrorHandler.h"
#include "common/services/PumpWait.h"
#include "unitsim/SimUnitThread.h"

#include <QRegularExpression>
#include <QSerialPort>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
