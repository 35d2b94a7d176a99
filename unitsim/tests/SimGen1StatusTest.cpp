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
        SimOptions options;
        options.identity = unitOf(l.firmware, l.model);
        ASSERT_TRUE(simApplyOptions(unit, options));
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
    SimOptions options;
    options.identity = unitOf(8205, 8);
    ASSERT_TRUE(simApplyOptions(unit, options));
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
    ASSERT_TRUE(simApplyOptions(again, options));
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
    SimOptions options;
    options.identity = unitOf(4201, 4);
    ASSERT_TRUE(simApplyOptions(unit, options));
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
