// A line with a speed: bytes in and out of the simulated unit take ten bit times each at the
// baud rate. Timing is checked on a clock the test moves, by which bytes have come out when.
#include "SimTestHelpers.h"

#include "unitsim/SimChecksum.h"
#include "unitsim/SimLinePacer.h"
#include "unitsim/SimSession.h"
#include "unitsim/SimUnit.h"
#include "unitsim/SimUnitThread.h"

#include <gtest/gtest.h>

namespace {

// 9600 baud: one character in 1041.67 us.
constexpr double kCharUs9600 = 1e7 / 9600;

qint64 charEdge(int chars, int offsetUs)
{
    return qint64(chars * kCharUs9600) + offsetUs;
}

struct PacedLine
{
    qint64 nowUs = 0;
    QByteArray out;
    QStringList events;
    SimLinePacer pacer{[this](const QByteArray& bytes) {
        out += bytes;
        events << QString::fromLatin1(bytes);
    }};

    PacedLine(int baud)
    {
        pacer.setClock([this] { return nowUs; });
        pacer.setBaud(baud);
    }
    qsizetype at(qint64 us)
    {
        nowUs = us;
        return pacer.pump();
    }
};

} // namespace

TEST(SimLinePacer, EachByteComesOutOnceItsLastBitHasGoneBy)
{
    PacedLine line(9600);
    EXPECT_DOUBLE_EQ(line.pacer.charTimeUs(), kCharUs9600);
    line.pacer.write("0123456789");
    EXPECT_TRUE(line.out.isEmpty());
    EXPECT_EQ(line.pacer.backlog(), 10);

    // Bytes through by a time: none before the first character time, then one per character.
    const struct { int chars; int offsetUs; qsizetype through; } steps[] = {
        {1, -1, 0}, {1, 1, 1}, {2, 1, 2}, {5, -1, 4}, {5, 1, 5}, {10, -1, 9}, {10, 1, 10}, {20, 0, 10},
    };
    for (const auto& s : steps) {
        line.at(charEdge(s.chars, s.offsetUs));
        EXPECT_EQ(line.out.size(), s.through) << s.chars << " characters " << s.offsetUs << " us";
    }
    EXPECT_EQ(line.out, QByteArray("0123456789"));
    EXPECT_EQ(line.pacer.backlog(), 0);
}

TEST(SimLinePacer, ABusyLineQueuesAnIdleOneStartsAtOnce)
{
    PacedLine line(9600);
    line.pacer.write("ab");
    line.at(1000);
    line.pacer.write("cd");   // behind "ab", not from now
    line.at(charEdge(3, -1));
    EXPECT_EQ(line.out, QByteArray("ab"));
    line.at(charEdge(4, 1));
    EXPECT_EQ(line.out, QByteArray("abcd"));

    // Idle for a while: the next byte takes one character time from when it is written.
    line.at(100000);
    line.pacer.write("e");
    line.at(100000 + charEdge(1, -1));
    EXPECT_EQ(line.out, QByteArray("abcd"));
    line.at(100000 + charEdge(1, 1));
    EXPECT_EQ(line.out, QByteArray("abcde"));
}

TEST(SimLinePacer, ActionsKeepTheirPlaceAmongTheBytes)
{
    PacedLine line(9600);
    line.pacer.then([&] { line.events << QStringLiteral("idle"); });
    EXPECT_EQ(line.events, QStringList({"idle"})) << "nothing waits: at once";

    line.pacer.write("ab");
    line.pacer.then([&] { line.events << QStringLiteral("after ab"); });
    line.pacer.write("c");
    line.at(charEdge(1, 1));
    EXPECT_EQ(line.events, QStringList({"idle", "a"}));
    line.at(charEdge(3, 1));
    EXPECT_EQ(line.events, QStringList({"idle", "a", "b", "after ab", "c"}));

    // Pacing off: whatever waits goes at once, the actions in their places.
    line.pacer.write("de");
    line.pacer.then([&] { line.events << QStringLiteral("after de"); });
    line.pacer.setBaud(0);
    EXPECT_EQ(line.events.mid(5), QStringList({"de", "after de"}));
    line.pacer.write("f");
    EXPECT_EQ(line.out, QByteArray("abcdef"));
}

// Through the unit: the request is heard once its last byte has arrived, and the reply takes
// one character time per byte from then on.
TEST(SimPacedSession, RequestAndReplyTakeTheirLineTime)
{
    SimUnit unit;
    unit.setPaceBaud(9600);
    QByteArray out;
    SimSession session(unit, QStringLiteral("pty"), [&out](const QByteArray& bytes) { out += bytes; });
    double nowUs = 0;
    session.setPaceClock([&nowUs] { return qint64(nowUs); });
    auto at = [&](double us) {
        nowUs = us;
        session.pumpPace();
    };
    auto requests = [&unit] {
        int n = 0;
        for (const SimLogEntry& e : unit.log())
            n += e.kind == SimLogEntry::Kind::Request ? 1 : 0;
        return n;
    };

    const QByteArray query = simFrame(QStringLiteral("01"), QStringLiteral("QDDV,"), false);
    session.receive(query);
    at(query.size() * kCharUs9600 - 2);
    EXPECT_EQ(requests(), 0) << "heard before its last byte";
    const double heard = query.size() * kCharUs9600 + 2;
    at(heard);
    ASSERT_EQ(requests(), 1);
    EXPECT_TRUE(out.isEmpty());
    const QByteArray reply = ":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r";
    for (int k = 1; k <= int(reply.size()); ++k) {
        at(heard + k * kCharUs9600 - 2);
        ASSERT_EQ(out.size(), k - 1) << "byte " << k;
        at(heard + k * kCharUs9600 + 2);
        ASSERT_EQ(out.size(), k) << "byte " << k;
    }
    EXPECT_EQ(out, reply);
}

// An echo goes back at the line's pace too, ahead of the reply.
TEST(SimPacedSession, EchoAndReplyInOrder)
{
    SimIdentity identity;
    identity.echo = true;
    SimUnit unit(identity);
    unit.setPaceBaud(9600);
    QByteArray out;
    SimSession session(unit, QStringLiteral("pty"), [&out](const QByteArray& bytes) { out += bytes; });
    qint64 nowUs = 0;
    session.setPaceClock([&nowUs] { return nowUs; });
    const QByteArray query = simFrame(QStringLiteral("01"), QStringLiteral("QDDV,"), false);
    session.receive(query);
    for (int k = 1; k < 200; ++k) {
        nowUs = charEdge(k, 0);
        session.pumpPace();
        ASSERT_TRUE(query.startsWith(out.left(query.size()))) << k;
    }
    EXPECT_EQ(out, query + ":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r");
}

// The option reaches the unit's lines: over TCP a paced reply comes whole and unchanged.
TEST(SimPacedSession, PacedUnitOverTcp)
{
    SimUnitThread sim;
    SimOptions options;
    options.tcpPort = 0;
    options.paceBaud = 9600;
    ASSERT_TRUE(sim.start(options));
    EXPECT_EQ(sim.unit().paceBaud(), 9600);
    EXPECT_EQ(exchangeOnce(sim.tcpPort(), ":01QDDV,502,\r"), QByteArray(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r"));
    sim.unit().setPaceBaud(0);
    EXPECT_EQ(exchangeOnce(sim.tcpPort(), ":01QDDV,502,\r"), QByteArray(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r"));
}
