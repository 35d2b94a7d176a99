// The older lines' status record: its four layouts, the peaks and valleys, the relay state
// words from records C and D, and what a test sets.
#include "SimTestHelpers.h"

#include "unitsim/SimChecksum.h"
#include "unitsim/SimControlServer.h"
#include "unitsim/SimUnitThread.h"

#include <gtest/gtest.h>

namespace {

SimIdentity unitOf(int firmware, int model)
{
    SimIdentity identity;
    identity.firmware = firmware;
    identity.revision = 1;
    identity.model = model;
    identity.unitId = QStringLiteral("00");
    return identity;
}

// The unit of a line's firmware with that line's records.
void applyLine(SimUnit& unit, int firmware, int model)
{
    SimOptions options;
    options.identity = unitOf(firmware, model);
    ASSERT_TRUE(simApplyOptions(unit, options));
}

// The fields of the unit's answer to "B" (after the letter), read from the wire.
QStringList statusFields(SimUnit& unit)
{
    QByteArray out;
    for (const SimReplyPart& part : unit.receiveFrame(simFrame(QStringLiteral("00"), QStringLiteral("QDDB,"), true),
                                                      QStringLiteral("test")).parts)
        out += part.bytes;
    // ":00AB," + fields + S1 S2 + "," + CR
    EXPECT_TRUE(out.startsWith(":00AB,")) << out.toStdString();
    const QString body = QString::fromLatin1(out.mid(6, out.size() - 6 - 4));
    QStringList fields = body.split(QLatin1Char(','));
    fields.removeLast();
    return fields;
}

} // namespace

TEST(SimGen1Status, LayoutsOfTheFourLines)
{
    const QDateTime stamp(QDate(2013, 7, 4), QTime(9, 5, 0));
    const struct { int firmware; int model; int fields; QList<int> peaks; QList<int> valleys; } lines[] = {
        {8205, 8, 92, {7, 14, 21, 28, 35, 42}, {49, 56, 63, 70, 77, 84}},
        {5203, 5, 62, {5, 12, 19, 26}, {33, 40, 47, 54}},
        {4202, 4, 47, {4, 11, 18}, {25, 32, 39}},
        {10201, 9, 47, {4, 11, 18}, {25, 32, 39}},
    };
    for (const auto& l : lines) {
        SimUnit unit;
        applyLine(unit, l.firmware, l.model);
        unit.gen1Status()->setClock([&] { return stamp; });
        unit.gen1Status()->setFrozen(true);
        const QStringList f = statusFields(unit);
        ASSERT_EQ(f.size(), l.fields) << l.firmware;
        for (int c = 1; c <= l.peaks.size(); ++c) {
            const int peak = l.peaks.at(c - 1);
            const int valley = l.valleys.at(c - 1);
            // Frozen from the start: present, peak and valley agree, each stamped with the clock.
            if (!(l.firmware == 8205 && c == 5)) {
                EXPECT_EQ(f.at(peak - 1), f.at(c - 1)) << l.firmware << " " << c;
                EXPECT_EQ(f.at(valley - 1), f.at(c - 1)) << l.firmware << " " << c;
            }
            for (int n : {peak, valley})
                EXPECT_EQ(f.mid(n, 6), (QStringList{"7", "4", "2013", "9", "5", "0"})) << l.firmware << " " << n;
        }
        EXPECT_EQ(f.at(0), QStringLiteral("650")) << l.firmware;
    }
}

TEST(SimGen1Status, PeaksAndValleysFollowTheDriftAndTheClock)
{
    SimUnit unit;
    applyLine(unit, 8205, 8);
    QDateTime now(QDate(2020, 1, 2), QTime(3, 4, 5));
    unit.gen1Status()->setClock([&] { return now; });
    qint32 highest[7], lowest[7];
    qint32 lowestDeviation = 0;
    for (int poll = 0; poll < 60; ++poll) {
        now = now.addSecs(1);
        const QStringList f = statusFields(unit);
        for (int c = 1; c <= 6; ++c) {
            const qint32 v = f.at(c - 1).toInt();
            if (poll == 0 || v > highest[c])
                highest[c] = v;
            if (poll == 0 || v < lowest[c])
                lowest[c] = v;
            EXPECT_EQ(f.at(7 * c - 1).toInt(), highest[c]) << poll << " " << c;
            if (c != 5) {
                EXPECT_EQ(f.at(42 + 7 * c - 1).toInt(), lowest[c]) << poll << " " << c;
            }
        }
        // The channel-5 valley is the lowest deviation, not the lowest differential.
        const qint32 deviation = f.at(77 - 1).toInt();
        EXPECT_LE(deviation, poll == 0 ? deviation : lowestDeviation);
        lowestDeviation = deviation;
        EXPECT_LT(deviation, 0);
    }
    // The values moved, and a run from the same seed repeats them.
    const QStringList last = statusFields(unit);
    SimUnit again;
    applyLine(again, 8205, 8);
    again.gen1Status()->setClock([&] { return now; });
    QStringList replay;
    for (int poll = 0; poll <= 60; ++poll)
        replay = statusFields(again);
    EXPECT_EQ(replay.mid(0, 6), last.mid(0, 6));
    EXPECT_NE(last.at(0), QStringLiteral("650"));
}

TEST(SimGen1Status, StateWordsFromTheUnalarmedStates)
{
    const struct { const char* c; const char* d; qint32 word1; qint32 word2; } cases[] = {
        {"C,1,0,0,0,", "D,0,", 8, 0},                                       // relay 1: bit 3
        {"C,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,", "D,0,", 128, 0},      // relay 5: bit 7
        {"C,", "D,0,1,0,0,0,", 16, 0},                                      // relay 7: bit 4
        {"C,", "D,5,", 32, 0},                                              // relay 8 from D field 1
        {"C,", "D,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,", 0, 1},              // relay 12 (field 18): word 2 bit 0
        {"C,3,0,0,0,2,0,0,0,", "D,0,0,0,0,0,1,0,0,0,", 8, 8},               // bit 0 only; relay 9: word 2 bit 3
    };
    for (const auto& c : cases) {
        const auto words = simGen1StateWords(QString::fromLatin1(c.c), QString::fromLatin1(c.d));
        EXPECT_EQ(words[0], c.word1) << c.c << " " << c.d;
        EXPECT_EQ(words[1], c.word2) << c.c << " " << c.d;
    }
}

TEST(SimGen1Status, SetFieldsAndControlCommands)
{
    SimUnit unit;
    applyLine(unit, 4201, 4);
    EXPECT_EQ(unit.record(QLatin1Char('V')), QStringLiteral("V,4201,1,0,"));
    EXPECT_TRUE(unit.record(QLatin1Char('J')).isEmpty());
    EXPECT_EQ(SimControlServer::execute(unit, QStringLiteral("gen1status set 1 855")), QStringList{QStringLiteral("OK")});
    EXPECT_EQ(SimControlServer::execute(unit, QStringLiteral("gen1status set 47 3")), QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(SimControlServer::execute(unit, QStringLiteral("gen1status set x 3")).value(0).startsWith(QStringLiteral("ERROR")));
    QStringList f = statusFields(unit);
    const QStringList g = statusFields(unit);
    EXPECT_EQ(f.at(0), QStringLiteral("855"));
    EXPECT_EQ(f.at(46), QStringLiteral("3"));
    EXPECT_EQ(f.mid(1, 2), g.mid(1, 2));   // frozen
    EXPECT_EQ(SimControlServer::execute(unit, QStringLiteral("gen1status clear")), QStringList{QStringLiteral("OK")});
    EXPECT_EQ(SimControlServer::execute(unit, QStringLiteral("gen1status freeze off")), QStringList{QStringLiteral("OK")});
    f = statusFields(unit);
    EXPECT_NE(f.at(0), QStringLiteral("855"));
    // Faults of the letter: silence, another letter.
    unit.addFault(simFault(QStringLiteral("B"), SimFaultKind::NoReply, 1));
    EXPECT_TRUE(unit.receiveFrame(simFrame(QStringLiteral("00"), QStringLiteral("QDDB,"), true), QStringLiteral("t")).parts.isEmpty());
    unit.addFault(simFault(QStringLiteral("B"), SimFaultKind::OtherLetter, 1));
    const auto parts = unit.receiveFrame(simFrame(QStringLiteral("00"), QStringLiteral("QDDB,"), true), QStringLiteral("t")).parts;
    ASSERT_EQ(parts.size(), 1);
    EXPECT_TRUE(parts.at(0).bytes.startsWith(":00AC,"));
}

namespace {
// The bytes of the unit's answer to one line.
QByteArray answerTo(SimUnit& unit, const QByteArray& line)
{
    QByteArray out;
    for (const SimReplyPart& part : unit.receiveFrame(line, QStringLiteral("test")).parts)
        out += part.bytes;
    return out;
}

QByteArray commandTo(SimUnit& unit, const QString& body)
{
    return answerTo(unit, simFrame(QStringLiteral("00"), body, true));
}

// The two state words of the next status answer.
QPair<int, int> stateWords(SimUnit& unit)
{
    const QStringList f = statusFields(unit);
    return {f.at(f.size() - 2).toInt(), f.at(f.size() - 1).toInt()};
}
} // namespace

TEST(SimGen1Status, RelayTestMasksMirrorIntoTheStateWordsAndTheEndRestoresTheOwnStates)
{
    SimUnit unit;
    applyLine(unit, 8204, 8);
    // Relay 2 and relay 8 (SFR) energised in their own states.
    unit.setRecord(QStringLiteral("C,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"));
    unit.setRecord(QStringLiteral("D,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"));
    const QPair<int, int> own = stateWords(unit);
    ASSERT_EQ(own, qMakePair(4 | 32, 0));
    EXPECT_FALSE(unit.gen1Status()->relayTestRunning());

    const struct { const char* body; int mask; int word1; int word2; } cases[] = {
        {"CT,2048,1,", 2048, 8 | 32, 0},           // relay 1 alone; the SFR keeps its own state
        {"CT,2049,1,", 2049, 8 | 32, 1},           // relays 1 and 12
        {"CT,36864,1,", 36864, 128 | 16 | 32, 0},  // relays 5 and 7
        {"CT,8192,1,", 0, 32, 0},                  // bit 13 (relay 8) is never tested
        {"CT,0,1,", 0, 32, 0},                     // under test, every relay de-energised
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commandTo(unit, QString::fromLatin1(c.body)), QByteArray(":00ACK=OK\r")) << c.body;
        EXPECT_TRUE(unit.gen1Status()->relayTestRunning()) << c.body;
        EXPECT_EQ(unit.gen1Status()->relayTestMask(), c.mask) << c.body;
        EXPECT_EQ(stateWords(unit), qMakePair(c.word1, c.word2)) << c.body;
    }
    // Not a test's command: refused, the test unchanged, nothing stored as a record.
    for (const char* body : {"CT,5,0,", "CT,2048,2,", "CT,2048,", "CT,x,1,", "CT,70000,1,", "CPVA,", "CPVA,1,2,"}) {
        EXPECT_EQ(commandTo(unit, QString::fromLatin1(body)), QByteArray(":00ACK=ERR\r")) << body;
        EXPECT_TRUE(unit.gen1Status()->relayTestRunning()) << body;
    }
    EXPECT_TRUE(unit.record(QLatin1Char('T')).isEmpty());

    EXPECT_EQ(commandTo(unit, QStringLiteral("CT,2048,1,")), QByteArray(":00ACK=OK\r"));
    EXPECT_EQ(commandTo(unit, QStringLiteral("CT,0,0,")), QByteArray(":00ACK=OK\r"));
    EXPECT_FALSE(unit.gen1Status()->relayTestRunning());
    EXPECT_EQ(unit.gen1Status()->relayTestMask(), 0);
    EXPECT_EQ(stateWords(unit), own);
    EXPECT_EQ(unit.serviceCommands().last(), QStringLiteral("T,0,0,"));

    // A refused command (a planted silence) changes nothing.
    unit.addFault(simFault(QStringLiteral("CT"), SimFaultKind::NoReply, 1));
    EXPECT_TRUE(commandTo(unit, QStringLiteral("CT,2048,1,")).isEmpty());
    EXPECT_FALSE(unit.gen1Status()->relayTestRunning());
}

TEST(SimGen1Status, KeepAliveRenewsTheLeaseAndATestWithoutOneEndsByItself)
{
    SimUnit unit;
    applyLine(unit, 5205, 5);
    QDateTime now(QDate(2026, 3, 1), QTime(10, 0, 0));
    unit.gen1Status()->setClock([&] { return now; });
    EXPECT_FALSE(unit.gen1Status()->lastKeepAlive().isValid());
    EXPECT_EQ(unit.gen1Status()->relayTestLeaseMs(), 90000);

    ASSERT_EQ(commandTo(unit, QStringLiteral("CT,1024,1,")), QByteArray(":00ACK=OK\r"));
    EXPECT_EQ(unit.gen1Status()->lastKeepAlive(), now);
    // The keep-alive has no checksum; one for another unit is not heard.
    now = now.addSecs(89);
    EXPECT_TRUE(unit.gen1Status()->relayTestRunning());
    EXPECT_TRUE(answerTo(unit, ":01TMR\r").isEmpty());
    EXPECT_EQ(answerTo(unit, ":00TMR\r"), QByteArray(":00ACK=OK\r"));
    EXPECT_EQ(unit.gen1Status()->lastKeepAlive(), now);
    now = now.addSecs(90);
    EXPECT_TRUE(unit.gen1Status()->relayTestRunning());
    EXPECT_EQ(stateWords(unit).first, 4);   // relay 2 (bit 10): word 1 bit 2
    now = now.addSecs(1);
    EXPECT_FALSE(unit.gen1Status()->relayTestRunning());
    EXPECT_EQ(stateWords(unit).first & 4, 0);
    // A keep-alive after the lease ran out does not bring the test back.
    EXPECT_EQ(answerTo(unit, ":00TMR\r"), QByteArray(":00ACK=OK\r"));
    EXPECT_FALSE(unit.gen1Status()->relayTestRunning());

    // The lease is settable; the control connection shows the test.
    EXPECT_EQ(SimControlServer::execute(unit, QStringLiteral("gen1status lease 30")), QStringList{QStringLiteral("OK")});
    EXPECT_EQ(unit.gen1Status()->relayTestLeaseMs(), 30000);
    ASSERT_EQ(commandTo(unit, QStringLiteral("CT,1,1,")), QByteArray(":00ACK=OK\r"));
    const QStringList shown = SimControlServer::execute(unit, QStringLiteral("gen1status test"));
    EXPECT_TRUE(shown.value(0).startsWith(QStringLiteral("relay test running, mask 1, last keep-alive 2026-03-01T10:03:00")))
        << shown.join(QLatin1Char('|')).toStdString();
    now = now.addSecs(31);
    EXPECT_FALSE(unit.gen1Status()->relayTestRunning());
    EXPECT_TRUE(SimControlServer::execute(unit, QStringLiteral("gen1status lease x")).value(0).startsWith(QStringLiteral("ERROR")));
    // A channel's present value, as a reset restarts its extremes from it.
    EXPECT_EQ(SimControlServer::execute(unit, QStringLiteral("gen1status present 1 700")), QStringList{QStringLiteral("OK")});
    EXPECT_EQ(statusFields(unit).at(0), QStringLiteral("700"));
    EXPECT_TRUE(SimControlServer::execute(unit, QStringLiteral("gen1status present 7 1")).value(0).startsWith(QStringLiteral("ERROR")));
}

TEST(SimGen1Status, PeakValleyResetRestartsTheSlotsOfTheMask)
{
    QDateTime now(QDate(2024, 5, 6), QTime(7, 8, 9));
    const QDateTime later = now.addSecs(3600);
    // field: the extreme's field; channel: its present value (0 the deviation); peak2: the
    // field of channel 2's peak, which no reset here touches.
    const struct { int firmware; int model; int mask; int field; int channel; bool peak; int peak2; } cases[] = {
        {8204, 8, 2, 7, 1, true, 14},        // peak of channel 1
        {8204, 8, 256, 77, 0, false, 14},    // valley of channel 5: the deviation
        {8204, 8, 1, 49, 1, false, 14},      // valley of channel 1
        {4201, 4, 32, 18, 3, true, 11},      // peak of channel 3 on the J4W line
        {5205, 5, 32, 19, 3, true, 12},      // and on the J5W line
        {10201, 9, 16, 39, 3, false, 11},    // valley of channel 3 on the JVW line
    };
    for (const auto& c : cases) {
        SimUnit unit;
        applyLine(unit, c.firmware, c.model);
        now = later.addSecs(-3600);
        unit.gen1Status()->setClock([&] { return now; });
        unit.gen1Status()->setPresent(c.channel, c.peak ? 900 : -300);
        statusFields(unit);
        // The present value moves back inside the old extreme: only a restart shows it.
        unit.gen1Status()->setPresent(c.channel, 100);
        now = later;
        QStringList f = statusFields(unit);
        ASSERT_EQ(f.at(c.field - 1).toInt(), c.peak ? 900 : -300) << c.firmware << " " << c.mask;
        EXPECT_EQ(commandTo(unit, QStringLiteral("CPVA,%1,").arg(c.mask)), QByteArray(":00ACK=OK\r"));
        f = statusFields(unit);
        EXPECT_EQ(f.at(c.field - 1).toInt(), 100) << c.firmware << " " << c.mask;
        EXPECT_EQ(f.mid(c.field, 6), (QStringList{"5", "6", "2024", "8", "8", "9"})) << c.firmware << " " << c.mask;
        EXPECT_EQ(f.at(c.peak2 + 3), QStringLiteral("7")) << c.firmware << " " << c.mask;
    }
}
