#include "SimTestHelpers.h"

#include "unitsim/SimChecksum.h"
#include "unitsim/SimServer.h"
#include "unitsim/SimTcpTransport.h"
#include "unitsim/SimUnitThread.h"

#include <gtest/gtest.h>

namespace {

QByteArray query(const char* letter, const char* id = "01", bool binary = false)
{
    return simFrame(QString::fromLatin1(id), QStringLiteral("QDD") + QLatin1String(letter) + QLatin1Char(','), binary);
}

QByteArray command(const QString& text, bool binary = false)
{
    return simFrame(QStringLiteral("01"), QStringLiteral("C") + text, binary);
}

class SimTcp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SimOptions options;
        options.tcpPort = 0;
        options.rebootMs = 400;
        options.calibrationDelayMs = 100;
        QString error;
        ASSERT_TRUE(sim.start(options, &error)) << error.toStdString();
        port = sim.tcpPort();
        ASSERT_NE(port, 0);
    }

    SimUnitThread sim;
    quint16 port = 0;
};

} // namespace

TEST_F(SimTcp, QueryAndCommandRoundTrip)
{
    EXPECT_EQ(exchangeOnce(port, ":01QDDV,502,\r"), QByteArray(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r"));

    const QString record = QStringLiteral("G,59,-40,10,0,3,1,1,0,12,2,0,0,12,3,0,0,12,");
    EXPECT_EQ(exchangeOnce(port, command(record)), QByteArray(":01ACK=OK\r"));
    EXPECT_EQ(sim.unit().record(QLatin1Char('G')), record);
    EXPECT_EQ(exchangeOnce(port, query("G")), simFrame(QStringLiteral("01"), QStringLiteral("A") + record, false));

    // A letter the unit does not keep, and a request it does not know: no checksum on either.
    EXPECT_EQ(exchangeOnce(port, query("X")), QByteArray(":01ACK=ERR, Command Unknown\r"));
    EXPECT_EQ(exchangeOnce(port, simFrame(QStringLiteral("01"), QStringLiteral("TMR,"), false)),
              QByteArray(":01ACK=ERR, Command Unknown\r"));
}

TEST_F(SimTcp, ManyShortConnectionsInARow)
{
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(exchangeOnce(port, query("C")).startsWith(":01AC,24,1,43009,700,")) << i;
    EXPECT_EQ(sim.unit().receivedFrames().size(), 25);
}

TEST_F(SimTcp, SilentOnWhatIsNotItsOwn)
{
    QTcpSocket socket;
    ASSERT_TRUE(connectTo(socket, port));
    // A bare CR, another unit, a bad checksum, an acknowledge: none answered. The one reply
    // that comes is the V query's, sent last.
    socket.write("\r");
    socket.write(query("V", "02"));
    socket.write(":01QDDV,501,\r");
    socket.write(":01KV,\r");
    socket.write(":01QDDV,502,\r");
    const QByteArray reply = readReplies(socket);
    EXPECT_EQ(reply, QByteArray(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r"));

    QList<SimLogEntry::Kind> kinds;
    for (const SimLogEntry& e : sim.unit().log())
        kinds << e.kind;
    const QList<SimLogEntry::Kind> expected = {
        SimLogEntry::Kind::BareReturn, SimLogEntry::Kind::OtherUnit, SimLogEntry::Kind::BadChecksum,
        SimLogEntry::Kind::Acknowledge, SimLogEntry::Kind::Request, SimLogEntry::Kind::Reply};
    EXPECT_EQ(kinds, expected);
    const QList<SimLogEntry> log = sim.unit().log();
    for (int i = 1; i < log.size(); ++i)
        EXPECT_LE(log.at(i - 1).elapsedMs, log.at(i).elapsedMs);
    EXPECT_EQ(sim.unit().receivedFrames(), QList<QByteArray>({":01KV,\r", ":01QDDV,502,\r"}));
}

TEST_F(SimTcp, ServiceCommandsAndReboot)
{
    EXPECT_EQ(exchangeOnce(port, command(QStringLiteral("T,2,0,0,"))), QByteArray(":01ACK=OK\r"));
    EXPECT_FALSE(sim.unit().isRebooting());

    // Enabling DNP3 reboots the unit: the reply comes, the line drops, connects are refused.
    QTcpSocket socket;
    ASSERT_TRUE(connectTo(socket, port));
    socket.write(command(QStringLiteral("T,7,1,0,")));
    EXPECT_EQ(readReplies(socket), QByteArray(":01ACK=OK\r"));
    expectAwayForReboot(socket, sim.unit(), port);

    // Back after the reboot, with the option in its V record.
    QByteArray reply;
    for (int attempt = 0; attempt < 100 && !reply.startsWith(":01AV,"); ++attempt)
        reply = exchangeOnce(port, query("V"));
    EXPECT_TRUE(reply.startsWith(":01AV,20202,2,2116,4,")) << reply.toStdString();
    EXPECT_EQ(sim.unit().serviceCommands(), QStringList({"T,2,0,0,", "T,7,1,0,"}));
}

TEST_F(SimTcp, SetModelRebootsIntoTheNewModel)
{
    EXPECT_EQ(exchangeOnce(port, command(QStringLiteral("T,5,8,0,"))), QByteArray(":01ACK=OK\r"));
    EXPECT_EQ(sim.unit().identity().model, 8);
    EXPECT_EQ(sim.unit().record(QLatin1Char('V')), QStringLiteral("V,20202,2,2068,8,8,0,0,0,0,0,0,0,0,"));
    EXPECT_TRUE(sim.unit().record(QLatin1Char('G')).startsWith(QStringLiteral("G,59,")));
    // A model type out of range is refused without a reboot (asked of the core: the line is down).
    const SimReply refused = sim.unit().receiveFrame(command(QStringLiteral("T,5,12,0,")), QStringLiteral("test"));
    ASSERT_EQ(refused.parts.size(), 1);
    EXPECT_EQ(refused.parts.at(0).bytes, QByteArray(":01ACK=ERR\r"));
    EXPECT_FALSE(refused.reboot);
}

TEST_F(SimTcp, ClockAndCalibrationPoint)
{
    EXPECT_EQ(exchangeOnce(port, command(QStringLiteral("S,2014,3,7,9,5,3,"))), QByteArray(":01ACK=OK\r"));
    EXPECT_EQ(sim.unit().clockText(), QStringLiteral("2014,3,7,9,5,3,"));
    EXPECT_EQ(exchangeOnce(port, command(QStringLiteral("S,2014,3,"))), QByteArray(":01ACK=ERR\r"));

    QTcpSocket socket;
    ASSERT_TRUE(connectTo(socket, port));
    socket.write(command(QStringLiteral("Z,0,1,-900,")));
    EXPECT_EQ(readReplies(socket, 1), QByteArray(":01ACK=WAIT\r"));
    EXPECT_EQ(readReplies(socket, 1), QByteArray(":01ACK=OK\r"));
}

TEST(SimTcpIdentity, BinaryChecksumsAndEcho)
{
    SimUnitThread sim;
    SimOptions options;
    options.tcpPort = 0;
    options.identity.firmware = 8211; // protocol 0.9: two-byte checksums
    options.identity.unitId = QStringLiteral("00");
    ASSERT_TRUE(sim.start(options));
    const QByteArray reply = exchangeOnce(sim.tcpPort(), query("V", "00", true));
    EXPECT_TRUE(reply.startsWith(":00AV,8211,2,")) << reply.toStdString();
    EXPECT_TRUE(simSplitFrame(reply, true).sumMatches);
    {
        // A decimal frame is not this unit's form: only the binary one after it is answered.
        QTcpSocket socket;
        ASSERT_TRUE(connectTo(socket, sim.tcpPort()));
        socket.write(query("V", "00", false));
        socket.write(query("P", "00", true));
        EXPECT_EQ(readReplies(socket), simFrame(QStringLiteral("00"), QStringLiteral("AP,0,"), true));
    }

    SimIdentity echoing = sim.unit().identity();
    echoing.echo = true;
    echoing.checksum = SimIdentity::Checksum::Decimal;
    sim.unit().setIdentity(echoing);
    const QByteArray withEcho = exchangeOnce(sim.tcpPort(), query("V", "00"), 2);
    EXPECT_TRUE(withEcho.startsWith(query("V", "00") + ":00AV,8211,")) << withEcho.toStdString();
}

TEST(SimTcpInThread, RunsInTheTestsOwnEventLoop)
{
    SimUnit unit;
    SimServer server(unit);
    SimOptions options;
    options.tcpPort = 0;
    ASSERT_TRUE(server.start(options));

    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.tcpPort());
    QByteArray reply;
    QDeadlineTimer deadline(5000);
    bool sent = false;
    while (!reply.contains('\r') && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!sent && socket.state() == QAbstractSocket::ConnectedState) {
            socket.write(":01QDDV,502,\r");
            sent = true;
        }
        reply += socket.readAll();
    }
    EXPECT_EQ(reply, QByteArray(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r"));
    EXPECT_EQ(server.tcp()->connectionCount(), 1);
}

// A late reply: by default it comes on its own, once. A unit whose network stack holds small
// packets back sends it only when the PC's next request acknowledges the reply before it,
// and from then on every reply one request late.
TEST_F(SimTcp, SmallPacketsAreHeldBackOnlyWhenAsked)
{
    const QByteArray replyV = ":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r";
    const QByteArray replyP = simFrame(QStringLiteral("01"), QStringLiteral("AP,0,"), false);
    auto lateReplyMade = [this] {
        return sim.unit().waitForLog(
            [](const QList<SimLogEntry>& log) {
                int replies = 0;
                for (const SimLogEntry& e : log)
                    replies += e.kind == SimLogEntry::Kind::Reply ? 1 : 0;
                return replies >= 2;
            },
            10000);
    };
    // V answered late, P at once, on a new connection.
    auto askLateVThenP = [this](QTcpSocket& socket) {
        sim.unit().clearLog();
        sim.unit().addFault({QStringLiteral("V"), SimFaultKind::Late, 1, 300});
        if (!connectTo(socket, port))
            return false;
        socket.write(query("V"));
        socket.write(query("P"));
        return true;
    };
    {
        QTcpSocket socket;
        ASSERT_TRUE(askLateVThenP(socket));
        EXPECT_EQ(readReplies(socket, 2), replyP + replyV);
    }

    sim.unit().setHoldBack(0);
    QTcpSocket socket;
    ASSERT_TRUE(askLateVThenP(socket));
    EXPECT_EQ(readReplies(socket, 1), replyP);
    ASSERT_TRUE(lateReplyMade());
    socket.waitForReadyRead(300);
    EXPECT_TRUE(socket.readAll().isEmpty()) << "the late reply was not held back";
    // The next request brings it; its own reply waits for the one after.
    socket.write(query("P"));
    EXPECT_EQ(readReplies(socket, 1), replyV);
    socket.write(query("V"));
    EXPECT_EQ(readReplies(socket, 1), replyP);

    // With the PC's delayed acknowledgement a held reply also goes out on its own.
    sim.unit().setHoldBack(1000);
    QTcpSocket acknowledged;
    ASSERT_TRUE(askLateVThenP(acknowledged));
    EXPECT_EQ(readReplies(acknowledged, 2, 10000), replyP + replyV);
}
