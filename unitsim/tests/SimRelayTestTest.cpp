// Relay tests driven by a monitor, their lease, and peak/valley resets, as the unit answers
// them: state changes before the reply, faults that make the unit ignore or refuse them.
#include "SimTestHelpers.h"

#include "unitsim/SimChecksum.h"
#include "unitsim/SimControlServer.h"
#include "unitsim/SimUnit.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Fixed unit time; the live status reads its clock from unitTime, so the reset timestamps can be
// compared exactly.
const QDateTime kUnitTime(QDate(2012, 5, 14), QTime(11, 0, 0));

class RelayUnit : public testing::Test
{
protected:
    void SetUp() override
    {
        SimIdentity id;
        id.unitId = QStringLiteral("00");
        unit.setIdentity(id);
        live = unit.enableLiveStatus({7, true});
        live->setClock([this] { return unitTime; });
        ASSERT_TRUE(unit.setRecord(simSourceRecord({0, 5, 12})));
    }

    // The reply to a command, without its CR.
    QString command(const QString& body)
    {
        const SimReply reply = unit.receiveFrame(simFrame(QStringLiteral("00"), body, false), QStringLiteral("tcp:1"));
        QString text;
        for (const SimReplyPart& p : reply.parts)
            text += QString::fromLatin1(p.bytes);
        // Joins every part of the reply and trims the CR; a command the unit ignores gives an
        // empty string.
        return text.trimmed();
    }
    // Relay r's state in a "b" reply (0/1), -1 when absent.
    int relayState(int relay)
    {
        const SimReply reply = unit.receiveFrame(simFrame(QStringLiteral("00"), QStringLiteral("QDDb,"), false),
                                                 QStringLiteral("tcp:1"));
        const QStringList f = QString::fromLatin1(reply.parts.value(0).bytes).split(QLatin1Char(','));
        // After ":00Ab" and a count, the reply comes in triples: relay number, state, one more
        // field. The i + 2 bound needs a whole triple, so a trailing fragment is never read.
        for (int i = 2; i + 2 < f.size(); i += 3)
            if (f.at(i).toInt() == relay)
                return f.at(i + 1).toInt();
        return -1;
    }

    SimUnit unit;
    std::shared_ptr<SimLiveStatus> live;
    QDateTime unitTime = kUnitTime;
};

} // namespace

TEST_F(RelayUnit, TestsHoldTheirCoilUntilStopped)
{
    live->setRelay(4, true, false);   // relay 4's normal state: energised
    struct Step
    {
        const char* body;
        const char* reply;
        std::array<int, 3> underTest;   // relays 3, 4, 5: -1 none, else the coil
        std::array<int, 3> state;       // as "b" shows them
    };
    // CT,0,relay,coil starts a test holding that coil, and CT,1,relay,0 ends it. Relay 0 ends
    // every test; relay 13 and coil 2 are refused and change nothing. Relay 4 goes back to 1, its
    // normal state, when its test ends.
    const Step steps[] = {
        {"CT,0,3,1,", ":00ACK=OK", {1, -1, -1}, {1, 1, 0}},
        {"CT,0,4,0,", ":00ACK=OK", {1, 0, -1}, {1, 0, 0}},
        {"CT,0,3,0,", ":00ACK=OK", {0, 0, -1}, {0, 0, 0}},
        {"CT,1,4,0,", ":00ACK=OK", {0, -1, -1}, {0, 1, 0}},   // back to its normal state
        {"CT,0,5,1,", ":00ACK=OK", {0, -1, 1}, {0, 1, 1}},
        {"CT,1,0,0,", ":00ACK=OK", {-1, -1, -1}, {0, 1, 0}},  // every test ends
        {"CT,0,13,1,", ":00ACK=ERR", {-1, -1, -1}, {0, 1, 0}},
        {"CT,0,3,2,", ":00ACK=ERR", {-1, -1, -1}, {0, 1, 0}},
        {"CT,1,13,0,", ":00ACK=ERR", {-1, -1, -1}, {0, 1, 0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.body);
        EXPECT_EQ(command(QString::fromLatin1(s.body)), QString::fromLatin1(s.reply));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(live->relayUnderTest(3 + i), s.underTest[i]) << "relay " << 3 + i;
            EXPECT_EQ(relayState(3 + i), s.state[i]) << "relay " << 3 + i;
        }
    }
    // Other service codes still reach the generic handler.
    EXPECT_EQ(command(QStringLiteral("CT,9,60,10800,")), QStringLiteral(":00ACK=OK"));
    EXPECT_TRUE(unit.serviceCommands().contains(QStringLiteral("T,9,60,10800,")));
}

TEST_F(RelayUnit, FaultsMakeTheUnitIgnoreOrRefuseRelayCommands)
{
    // Each fault fires once and is keyed by command plus first field: the first start is refused
    // and the first stop ignored, and the second of each goes through.
    unit.addFault(simFault(QStringLiteral("CT1"), SimFaultKind::NoReply, 1));
    unit.addFault(simFault(QStringLiteral("CT0"), SimFaultKind::AckErr, 1));
    EXPECT_EQ(command(QStringLiteral("CT,0,3,1,")), QStringLiteral(":00ACK=ERR"));
    EXPECT_EQ(live->relayUnderTest(3), -1) << "a refused start leaves the relay alone";
    EXPECT_EQ(command(QStringLiteral("CT,0,3,1,")), QStringLiteral(":00ACK=OK"));
    EXPECT_EQ(command(QStringLiteral("CT,1,3,0,")), QString()) << "ignored";
    EXPECT_EQ(live->relayUnderTest(3), 1);
    EXPECT_EQ(command(QStringLiteral("CT,1,3,0,")), QStringLiteral(":00ACK=OK"));
    EXPECT_EQ(live->relayUnderTest(3), -1);
}

TEST_F(RelayUnit, ATestEndsWhenNothingKeepsItAlive)
{
    // A 1.5 s lease; four TMR keep-alives about 100 ms apart stay well inside it and keep the test
    // going.
    live->setRelayTestLeaseMs(1500);
    ASSERT_EQ(command(QStringLiteral("CT,0,2,1,")), QStringLiteral(":00ACK=OK"));
    // Keep-alives within the lease hold the test.
    for (int i = 0; i < 4; ++i) {
        QThread::msleep(100);
        const SimReply r = unit.receiveFrame(":00TMR\r", QStringLiteral("tcp:1"));
        ASSERT_EQ(r.parts.size(), 1);
        EXPECT_EQ(live->relayUnderTest(2), 1) << "keep-alive " << i;
    }
    // Once keep-alives stop, the test must end by itself and the relay go back to 0; the 20 s
    // deadline only bounds the wait.
    QDeadlineTimer generous(20000);
    while (live->relayUnderTest(2) != -1 && !generous.hasExpired())
        QThread::msleep(50);
    EXPECT_EQ(live->relayUnderTest(2), -1);
    EXPECT_EQ(relayState(2), 0);

    // The control connection sets the lease.
    EXPECT_EQ(SimControlServer::execute(unit, QStringLiteral("live lease 120000")), QStringList{"OK"});
    EXPECT_EQ(live->relayTestLeaseMs(), 120000);
    // A negative lease is refused with an ERROR line.
    EXPECT_TRUE(SimControlServer::execute(unit, QStringLiteral("live lease -1")).constFirst().startsWith("ERROR"));
}

TEST_F(RelayUnit, PeakAndValleyResetsRestartTheirSlot)
{
    const QDateTime old(QDate(2012, 5, 1), QTime(8, 0, 0));
    // All twelve slots start with old extremes, so only the slot a reset hits gets the new value
    // and time.
    for (int slot = 0; slot < 12; ++slot) {
        live->setPeak(slot, {900, old});
        live->setValley(slot, {-90, old});
    }
    live->setPresent(0, 655);
    live->setPresent(5, 312);
    live->setPresent(12, 17);
    // The clock moves 30 s ahead, so a reset's timestamp differs from both the old one and
    // kUnitTime.
    unitTime = kUnitTime.addSecs(30);
    struct Case
    {
        int code;
        const char* reply;
        bool peak;
        int slot;
        qint32 value;
    };
    // Codes 0 and 5 reset peak slots 0 and 5; 128 + n resets valley slot n, and 139 takes slot 11
    // with source 12's present value. 12, 127, 140 and -1 are refused.
    const Case cases[] = {
        {0, ":00ACK=OK", true, 0, 655},   {5, ":00ACK=OK", true, 5, 312},     {128, ":00ACK=OK", false, 0, 655},
        {133, ":00ACK=OK", false, 5, 312}, {139, ":00ACK=OK", false, 11, 17}, {12, ":00ACK=ERR", true, -1, 0},
        {127, ":00ACK=ERR", true, -1, 0},  {140, ":00ACK=ERR", true, -1, 0},  {-1, ":00ACK=ERR", true, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(command(QStringLiteral("CPVA,%1,").arg(c.code)), QString::fromLatin1(c.reply));
        if (c.slot < 0)
            continue;
        const SimExtreme e = c.peak ? live->peak(c.slot) : live->valley(c.slot);
        EXPECT_EQ(e.value, c.value);
        EXPECT_EQ(e.when, unitTime);
    }
    EXPECT_EQ(command(QStringLiteral("CPVA,x,")), QStringLiteral(":00ACK=ERR"));
    EXPECT_EQ(live->peak(1).when, old) << "other slots keep their extremes";

    // A planted fault on "CPVA" makes the unit refuse, and the slot stays.
    live->setPeak(0, {900, old});
    unit.addFault(simFault(QStringLiteral("CPVA"), SimFaultKind::AckErr, 1));
    EXPECT_EQ(command(QStringLiteral("CPVA,0,")), QStringLiteral(":00ACK=ERR"));
    EXPECT_EQ(live->peak(0).value, 900);
}

TEST(SimRelayProgram, RelayLeaseFromTheCommandLine)
{
    QProcess program;
    QString output;
    const quint16 port = startSimProgram(program,
        {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("00"),
         QStringLiteral("--relay-lease"), QStringLiteral("1")},
        output);
    ASSERT_NE(port, 0) << output.toStdString();
    const QByteArray query = simFrame(QStringLiteral("00"), QStringLiteral("QDDb,"), false);
    // ":00Ab,12,1,<state>,...": relay 1's state.
    auto relay1 = [](const QByteArray& reply) { return reply.split(',').value(3); };
    const QByteArray normal = relay1(exchangeOnce(port, query));
    // The coil is set opposite to relay 1's present state, so the start of the test shows in the
    // next "b" reply.
    const QByteArray other = normal == "1" ? "0" : "1";
    EXPECT_EQ(exchangeOnce(port, simFrame(QStringLiteral("00"), QStringLiteral("CT,0,1,%1,").arg(QString::fromLatin1(other)), false)),
              QByteArray(":00ACK=OK\r"));
    EXPECT_EQ(relay1(exchangeOnce(port, query)), other) << "relay 1 under test";
    QDeadlineTimer generous(20000);
    QByteArray after;
    // Polls until relay 1 goes back to its starting state, which shows the one-unit lease ending
    // the test with no keep-alives.
    do {
        QThread::msleep(200);
        after = exchangeOnce(port, query);
    } while (relay1(after) != normal && !generous.hasExpired());
    EXPECT_EQ(relay1(after), normal) << "the lease ran out";
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));

    // A lease of 0 is refused at startup, with a nonzero exit code.
    QProcess bad;
    bad.start(QStringLiteral(KRV_UNITSIM_PROGRAM), {QStringLiteral("--tcp"), QStringLiteral("0"),
                                                    QStringLiteral("--relay-lease"), QStringLiteral("0")});
    ASSERT_TRUE(bad.waitForFinished(10000));
    EXPECT_NE(bad.exitCode(), 0);
}
