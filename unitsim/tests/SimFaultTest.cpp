/*
 * Checks that faults planted on a simulated unit spoil its replies as planned, first through
 * SimUnit::receiveFrame directly and then over TCP through SimUnitThread. Each fault is parsed
 * from space-separated words: a target (a record letter, a command such as CT5, C, or *), a kind,
 * and optional count and parameter, with "always" keeping it in place. A fault is spent by the
 * requests it matches and leaves later ones plain, so most checks add a fault just before the one
 * request it should spoil.
 */
#include "SimTestHelpers.h"

#include "unitsim/SimChecksum.h"
#include "unitsim/SimUnitThread.h"

#include <gtest/gtest.h>

namespace {

// The plain answer of unit 01 to ":01QDDV,502,"; spoiled replies are judged against it, and it
// comes back once the faults are spent.
const QByteArray kV = ":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r";

// Glues the parts in order and drops their delays, so byte checks hold however a fault splits the
// reply.
QByteArray joined(const SimReply& reply)
{
    QByteArray all;
    for (const SimReplyPart& p : reply.parts)
        all += p.bytes;
    return all;
}

// The unit on a free TCP port; 0 when it did not start.
quint16 startOnTcp(SimUnitThread& sim)
{
    SimOptions options;
    options.tcpPort = 0;
    return sim.start(options) ? sim.tcpPort() : 0;
}

SimReply ask(SimUnit& unit, const QByteArray& frame)
{
    return unit.receiveFrame(frame, QStringLiteral("test"));
}

SimFault fault(const char* words)
{
    SimFault f;
    QString error;
    // A parse failure is a non-fatal EXPECT failure that prints the parser's error; a default
    // SimFault is still returned so the test goes on.
    EXPECT_TRUE(simParseFault(QString::fromLatin1(words).split(QLatin1Char(' ')), &f, &error)) << error.toStdString();
    return f;
}

} // namespace

TEST(SimFaults, EachKindSpoilsTheReply)
{
    const QByteArray request = ":01QDDV,502,\r";
    SimUnit unit;

    // Each fault here is spent on its single request, which is why the next one can be added
    // without clearing the list.
    unit.addFault(fault("V noreply"));
    EXPECT_TRUE(ask(unit, request).isEmpty());

    unit.addFault(fault("V badcs"));
    QByteArray got = joined(ask(unit, request));
    EXPECT_TRUE(got.startsWith(":01AV,20202,"));
    EXPECT_TRUE(simSplitFrame(got, false).ok);
    EXPECT_FALSE(simSplitFrame(got, false).sumMatches);

    unit.addFault(fault("V otherid"));
    got = joined(ask(unit, request));
    EXPECT_TRUE(got.startsWith(":02AV,20202,")) << got.toStdString();
    EXPECT_TRUE(simSplitFrame(got, false).sumMatches);

    unit.addFault(fault("V otherletter"));
    got = joined(ask(unit, request));
    EXPECT_TRUE(got.startsWith(":01AW,20202,")) << got.toStdString();
    EXPECT_TRUE(simSplitFrame(got, false).sumMatches);

    // A record cut short or with a field more: its checksum right for what it holds.
    unit.addFault(fault("V short"));
    got = joined(ask(unit, request));
    EXPECT_TRUE(got.startsWith(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,")) << got.toStdString();
    // "short" drops two fields, so the reply has two commas fewer than kV; "long" below adds one.
    EXPECT_EQ(got.count(','), kV.count(',') - 2);
    EXPECT_TRUE(simSplitFrame(got, false).sumMatches);
    unit.addFault(fault("V short 1 20"));
    // With parameter 20 only the letter of the record is left, and the checksum is the byte sum of
    // ":01AV," as built here.
    EXPECT_EQ(joined(ask(unit, request)), QByteArray(":01AV,") + simChecksumField(simByteSum(":01AV,"), false) + ",\r");
    unit.addFault(fault("V long"));
    got = joined(ask(unit, request));
    EXPECT_TRUE(got.startsWith(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,0,")) << got.toStdString();
    EXPECT_EQ(got.count(','), kV.count(',') + 1);
    EXPECT_TRUE(simSplitFrame(got, false).sumMatches);

    unit.addFault(fault("V err"));
    EXPECT_EQ(joined(ask(unit, request)), QByteArray(":01ACK=ERR\r"));

    unit.addFault(fault("V wait"));
    EXPECT_EQ(joined(ask(unit, request)), QByteArray(":01ACK=WAIT\r"));

    unit.addFault(fault("V chunks 1 80"));
    SimReply reply = ask(unit, request);
    // "chunks 1 80" splits kV into three parts: the first goes at once, each later one 80 ms after
    // the one before.
    ASSERT_EQ(reply.parts.size(), 3);
    EXPECT_EQ(joined(reply), kV);
    EXPECT_EQ(reply.parts.at(0).delayMs, 0);
    EXPECT_EQ(reply.parts.at(1).delayMs, 80);
    EXPECT_EQ(reply.parts.at(2).delayMs, 80);

    unit.addFault(fault("V echo"));
    EXPECT_EQ(joined(ask(unit, request)), request + kV);

    unit.addFault(fault("V late 1 1500"));
    reply = ask(unit, request);
    ASSERT_EQ(reply.parts.size(), 1);
    EXPECT_EQ(reply.parts.at(0).delayMs, 1500);

    unit.addFault(fault("V close"));
    reply = ask(unit, request);
    // close and reset send no reply bytes and only report how the line ends; stream carries its 20
    // as streamMs and leaves the line Open.
    EXPECT_TRUE(reply.parts.isEmpty());
    EXPECT_EQ(reply.lineEnd, SimLineEnd::Close);
    unit.addFault(fault("V reset"));
    EXPECT_EQ(ask(unit, request).lineEnd, SimLineEnd::Reset);
    unit.addFault(fault("V stream 1 20"));
    reply = ask(unit, request);
    EXPECT_TRUE(reply.parts.isEmpty());
    EXPECT_EQ(reply.streamMs, 20);
    EXPECT_EQ(reply.lineEnd, SimLineEnd::Open);

    // All used up: the plain reply again.
    EXPECT_TRUE(unit.faults().isEmpty());
    EXPECT_EQ(joined(ask(unit, request)), kV);
}

TEST(SimFaults, TargetsAndCounts)
{
    SimUnit unit;
    const QByteArray queryG = simFrame(QStringLiteral("01"), QStringLiteral("QDDG,"), false);
    const QByteArray commandG = simFrame(QStringLiteral("01"), QStringLiteral("CG,57,-40,10,0,0,"), false);
    const QByteArray model = simFrame(QStringLiteral("01"), QStringLiteral("CT,5,4,0,"), false);
    const QByteArray relayMap = simFrame(QStringLiteral("01"), QStringLiteral("CT,6,1,0,"), false);

    // "G noreply 2" matches only queries of record G and silences two of them, so the third query
    // is answered.
    unit.addFault(fault("G noreply 2"));
    EXPECT_FALSE(joined(ask(unit, commandG)).isEmpty()); // the command is not the query
    EXPECT_TRUE(ask(unit, queryG).isEmpty());
    EXPECT_TRUE(ask(unit, queryG).isEmpty());
    EXPECT_FALSE(ask(unit, queryG).isEmpty());

    // The target CT5 matches CT commands whose first field is 5, so CT,6 gets OK; "always" keeps
    // the fault for all three tries, hence clearFaults afterwards.
    unit.addFault(fault("CT5 err always"));
    EXPECT_EQ(joined(ask(unit, relayMap)), QByteArray(":01ACK=OK\r"));
    for (int i = 0; i < 3; ++i) {
        const SimReply reply = ask(unit, model);
        EXPECT_EQ(joined(reply), QByteArray(":01ACK=ERR\r"));
        EXPECT_FALSE(reply.reboot);
    }
    unit.clearFaults();

    // "C" matches commands only, so the query passes; "*" below matches any request.
    unit.addFault(fault("C noreply"));
    EXPECT_FALSE(ask(unit, queryG).isEmpty());
    EXPECT_TRUE(ask(unit, commandG).isEmpty());
    unit.addFault(fault("* noreply"));
    EXPECT_TRUE(ask(unit, queryG).isEmpty());

    // Each is refused: a target with no kind, an unknown kind, a zero count, a count that is not a
    // number, a negative parameter and one word too many.
    const struct { const char* words; } bad[] = {{"G"}, {"G sometimes"}, {"G late 0"}, {"G late x"}, {"G late 1 -5"}, {"G late 1 2 3"}};
    for (const auto& b : bad) {
        SimFault f;
        EXPECT_FALSE(simParseFault(QString::fromLatin1(b.words).split(QLatin1Char(' ')), &f)) << b.words;
    }
}

TEST(SimFaults, OverTheWire)
{
    SimUnitThread sim;
    const quint16 port = startOnTcp(sim);
    ASSERT_NE(port, 0);

    // Chunks arrive as three writes and make up the whole reply.
    sim.unit().addFault(fault("V chunks 1 60"));
    EXPECT_EQ(exchangeOnce(port, ":01QDDV,502,\r"), kV);
    // Each entry not marked received is one write by the unit, so three show the chunks went out
    // separately.
    int outs = 0;
    for (const SimLogEntry& e : sim.unit().log())
        outs += e.received ? 0 : 1;
    EXPECT_EQ(outs, 3);

    // A late reply still comes, after whatever the PC sent meanwhile has been answered.
    sim.unit().addFault(fault("V late 1 300"));
    QTcpSocket socket;
    ASSERT_TRUE(connectTo(socket, port));
    socket.write(":01QDDV,502,\r");
    socket.write(":00QDDC,482,\r"); // another unit: silent
    socket.write(simFrame(QStringLiteral("01"), QStringLiteral("QDDP,"), false));
    // The P query is answered while the late V reply waits its 300 ms, so the P reply comes first;
    // unit 00's query adds nothing.
    EXPECT_EQ(readReplies(socket, 2), simFrame(QStringLiteral("01"), QStringLiteral("AP,0,"), false) + kV);

    // "lost": the unit logs the reply as sent, and nothing reaches the PC; the next is whole.
    sim.unit().clearLog();
    sim.unit().addFault(fault("V lost"));
    {
        QTcpSocket lossy;
        ASSERT_TRUE(connectTo(lossy, port));
        lossy.write(":01QDDV,502,\r");
        lossy.flush();
        EXPECT_FALSE(lossy.waitForReadyRead(300));
        const QList<SimLogEntry> log = sim.unit().log();
        ASSERT_FALSE(log.isEmpty());
        EXPECT_FALSE(log.last().received);
        EXPECT_EQ(log.last().bytes, kV);
        lossy.write(":01QDDV,502,\r");
        EXPECT_EQ(readReplies(lossy, 1), kV);
    }

    // "wait" gives ACK=WAIT and no final answer to a calibration point.
    sim.unit().setCalibrationDelay(50);
    sim.unit().addFault(fault("CZ wait"));
    socket.write(simFrame(QStringLiteral("01"), QStringLiteral("CZ,0,1,-900,"), false));
    // The calibration point gets only ACK=WAIT; with the calibration delay at 50 ms, the next read
    // being exactly kV shows that no final answer came between.
    EXPECT_EQ(readReplies(socket, 1), QByteArray(":01ACK=WAIT\r"));
    socket.write(":01QDDV,502,\r");
    EXPECT_EQ(readReplies(socket, 1), kV);
}

TEST(SimFaults, DroppedConnectionsAndAStream)
{
    SimUnitThread sim;
    const quint16 port = startOnTcp(sim);
    ASSERT_NE(port, 0);

    // "close" and "reset": no reply, the connection ends; the unit is there for the next one.
    for (const char* words : {"V close", "V reset"}) {
        sim.unit().addFault(fault(words));
        QTcpSocket socket;
        ASSERT_TRUE(connectTo(socket, port));
        socket.write(":01QDDV,502,\r");
        socket.flush();
        // The unit may already have dropped the connection by the time the write is flushed, so
        // the wait runs only while still connected.
        if (socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForDisconnected(5000);
        EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState) << words;
        EXPECT_TRUE(socket.readAll().isEmpty()) << words;
        // A fresh connection gets the plain reply, showing the unit kept serving after ending the
        // last one.
        EXPECT_EQ(exchangeOnce(port, ":01QDDV,502,\r"), kV) << words;
    }

    // "stream": bytes without a CR keep coming until the PC sends again; then the unit
    // answers as before.
    sim.unit().addFault(fault("V stream 1 2"));
    QTcpSocket socket;
    ASSERT_TRUE(connectTo(socket, port));
    socket.write(":01QDDV,502,\r");
    QByteArray streamed;
    QDeadlineTimer deadline(10000);
    // Reads until 5000 bytes have streamed or 10 s pass; the 100 ms bound on each wait keeps every
    // round short.
    while (streamed.size() < 5000 && !deadline.hasExpired()) {
        socket.waitForReadyRead(100);
        streamed += socket.readAll();
    }
    EXPECT_GE(streamed.size(), 5000);
    EXPECT_FALSE(streamed.contains('\r'));
    socket.write(simFrame(QStringLiteral("01"), QStringLiteral("QDDP,"), false));
    const QByteArray rest = readReplies(socket, 1);
    EXPECT_TRUE(rest.endsWith(simFrame(QStringLiteral("01"), QStringLiteral("AP,0,"), false))) << rest.right(40).toStdString();
    socket.waitForReadyRead(300);
    EXPECT_TRUE(socket.readAll().isEmpty());
}
