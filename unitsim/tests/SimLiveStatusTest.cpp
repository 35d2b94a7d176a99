// The live-status personality: status replies, the peak and valley rules, alarms and relays,
// the keep-alive and the status flag.
#include "SimTestHelpers.h"

#include "unitsim/SimChecksum.h"
#include "unitsim/SimControlServer.h"
#include "unitsim/SimUnit.h"
#include "unitsim/SimUnitThread.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// This is the clock of the LiveUnit fixture; extremes taken at a poll show its 11:00:00.
const QDateTime kUnitTime(QDate(2012, 5, 14), QTime(11, 0, 0));

// Revision defaults to 2; firmware and model keep SimIdentity's defaults.
SimIdentity unitZero(int revision = 2)
{
    SimIdentity id;
    id.unitId = QStringLiteral("00");
    id.revision = revision;
    return id;
}

// The record a query gets back, without its frame; the frame's checksum checked.
QString ask(SimUnit& unit, const QString& letter)
{
    // The false argument builds the text-checksum form.
    const QByteArray frame = simFrame(QStringLiteral("00"), QStringLiteral("QDD") + letter + QLatin1Char(','), false);
    const SimReply reply = unit.receiveFrame(frame, QStringLiteral("tcp:1"));
    // Any count other than one part comes back as a marker string, so the failing EXPECT shows it.
    if (reply.parts.size() != 1)
        return QStringLiteral("<%1 parts>").arg(reply.parts.size());
    const QByteArray bytes = reply.parts.first().bytes;
    const QString text = QString::fromLatin1(bytes);
    // A non-record answer, such as an error acknowledge, is returned whole for comparison.
    if (!text.startsWith(QLatin1String(":00A")))
        return text;
    QString record = text.mid(4);
    record.chop(1);   // CR
    record.chop(1);   // ","
    // After ":00A", the CR and the closing "," are removed, the checksum text is what follows the
    // record's last ",". Keeping up to that comma leaves the record, e.g. "B,...,0," with its
    // trailing comma.
    record = record.left(record.lastIndexOf(QLatin1Char(',')) + 1);
    // Rebuilding the frame from the record and comparing bytes catches a wrong checksum.
    if (simFrame(QStringLiteral("00"), QStringLiteral("A") + record, false) != bytes)
        return QStringLiteral("<bad checksum>");
    return record;
}

// A "B" record read back: present values, 12 peak and 12 valley slots, relays.
struct Status
{
    // This is the first field after the letter.
    int flag = 0;
    // Keyed by source number, so iteration is in ascending source order.
    std::map<int, int> present;
    std::vector<QList<int>> peaks;    // value, month, day, year, hour, minute, second
    std::vector<QList<int>> valleys;
    std::vector<QList<int>> relays;   // number, state, alarmed
};

Status parseB(const QString& record)
{
    // Splitting yields the letter first and an empty string after the final ",", and both are
    // removed.
    QStringList f = record.split(QLatin1Char(','));
    f.removeFirst();
    f.removeLast();
    int i = 0;
    // QStringList::value gives an empty string past the end, so a short record reads zeros instead
    // of crashing; the count check at the end then fails.
    auto next = [&] { return f.value(i++).toInt(); };
    Status s;
    s.flag = next();
    // A count n is followed by n pairs of source and value.
    for (int n = next(); n > 0; --n) {
        const int source = next();
        s.present[source] = next();
    }
    // One slot count serves both blocks; each slot has 8 fields, starting with its index, which
    // must equal k and is then dropped.
    const int m = next();
    for (auto* list : {&s.peaks, &s.valleys})
        for (int k = 0; k < m; ++k) {
            QList<int> slot;
            for (int field = 0; field < 8; ++field)
                slot << next();
            EXPECT_EQ(slot.takeFirst(), k);
            list->push_back(slot);
        }
    for (int r = next(); r > 0; --r)
        s.relays.push_back({next(), next(), next()});
    // Every field must have been consumed, so extra trailing fields fail the test.
    EXPECT_EQ(i, f.size()) << record.toStdString();
    return s;
}

class LiveUnit : public testing::Test
{
protected:
    void SetUp() override
    {
        // Seed 7, starting frozen: values move only when set, and tests wanting drift call
        // setFrozen(false).
        live = unit.enableLiveStatus({7, true});
        // The lambda reads unitTime at each call, so advancing that member moves the unit's clock.
        live->setClock([this] { return unitTime; });
    }

    SimUnit unit{unitZero()};
    std::shared_ptr<SimLiveStatus> live;
    QDateTime unitTime = kUnitTime;
};

} // namespace

TEST_F(LiveUnit, StatusRepliesOfAFrozenUnit)
{
    // The record enables sources 0 and 5, the only ones reported as present.
    ASSERT_TRUE(unit.setRecord(simSourceRecord({0, 5})));
    live->setPresent(0, 655);
    live->setPresent(5, 412);
    live->setPeak(0, {702, QDateTime(QDate(2012, 5, 14), QTime(10, 20, 30))});
    live->setValley(0, {610, QDateTime(QDate(2012, 5, 14), QTime(3, 0, 0))});
    live->setRelay(1, true, true);
    // Only winding 2 changes; windings 1 and 3 keep their defaults in the w answer.
    live->setWinding(2, {250, -75, 420, 3600, 120});

    QString b = ask(unit, QStringLiteral("B"));
    // Source 5 had no extremes yet: both take its present value at the unit's time. Slots of
    // sources that are not enabled are empty (day 0).
    QString expected = QStringLiteral("B,0,2,0,655,5,412,12,0,702,5,14,2012,10,20,30,");
    for (int slot = 1; slot < 12; ++slot)
        expected += slot == 5 ? QStringLiteral("5,412,5,14,2012,11,0,0,") : QStringLiteral("%1,0,0,0,0,0,0,0,").arg(slot);
    expected += QStringLiteral("0,610,5,14,2012,3,0,0,");
    for (int slot = 1; slot < 12; ++slot)
        expected += slot == 5 ? QStringLiteral("5,412,5,14,2012,11,0,0,") : QStringLiteral("%1,0,0,0,0,0,0,0,").arg(slot);
    // There are 12 relays; relay 1 reads number 1, energised, alarmed, and the rest read 0, 0.
    expected += QStringLiteral("12,1,1,1,");
    for (int r = 2; r <= 12; ++r)
        expected += QStringLiteral("%1,0,0,").arg(r);
    EXPECT_EQ(b, expected);

    // The b answer is the relay part of B on its own.
    QString relays = QStringLiteral("b,12,1,1,1,");
    for (int r = 2; r <= 12; ++r)
        relays += QStringLiteral("%1,0,0,").arg(r);
    EXPECT_EQ(ask(unit, QStringLiteral("b")), relays);
    EXPECT_EQ(ask(unit, QStringLiteral("w")),
              QStringLiteral("w,3,1,2500,300,420,0,150,2,250,-75,420,3600,120,3,2600,350,420,0,170,"));

    // Relay 1 has been energised for 90 seconds of the unit's time.
    unitTime = unitTime.addSecs(90);
    // R lists each relay with its energised seconds; only relay 1 accumulates, 90 after the clock
    // moves 90 seconds.
    QString times = QStringLiteral("R,12,1,90,");
    for (int r = 2; r <= 12; ++r)
        times += QStringLiteral("%1,0,").arg(r);
    EXPECT_EQ(ask(unit, QStringLiteral("R")), times);
}

TEST_F(LiveUnit, PeaksAndValleysFollowTheDriftingValues)
{
    ASSERT_TRUE(unit.setRecord(simSourceRecord({0, 1, 5, 11, 12})));
    live->setFrozen(false);
    std::map<int, int> highest, lowest;
    QList<int> seen0;
    for (int poll = 0; poll < 60; ++poll) {
        // Each poll is one second later on the unit's clock, 60 polls in all.
        unitTime = kUnitTime.addSecs(poll);
        const Status s = parseB(ask(unit, QStringLiteral("B")));
        ASSERT_EQ(s.present.size(), 5u) << "the W record's sources";
        for (auto [source, value] : s.present) {
            // The first poll seeds the running maximum and minimum from the value read.
            highest[source] = poll ? std::max(highest[source], value) : value;
            lowest[source] = poll ? std::min(lowest[source], value) : value;
        }
        seen0 << s.present.at(0);
        ASSERT_EQ(s.peaks.size(), 12u);
        for (int source : {0, 1, 5, 11})
            EXPECT_EQ(s.peaks[source].at(0), highest[source]) << source;
        for (int source : {0, 1, 5})
            EXPECT_EQ(s.valleys[source].at(0), lowest[source]) << source;
        EXPECT_EQ(s.valleys[11].at(0), lowest[12]) << "valley slot 11 keeps the deviation temperature's lowest value";
        // Field 2 is the day, the 14th of kUnitTime.
        EXPECT_EQ(s.valleys[11].at(2), 14);
        // Sources that are not enabled keep empty slots, with day 0.
        for (int emptySlot : {2, 3, 4, 6, 7, 8, 9, 10})
            EXPECT_EQ(s.peaks[emptySlot].at(2), 0) << emptySlot;
        EXPECT_EQ(s.peaks[12 - 1].at(3), 2012);
    }
    EXPECT_GT(std::set<int>(seen0.begin(), seen0.end()).size(), 1u) << "the values drift";
    // Drift over these 60 polls stays within 120 of the start.
    EXPECT_LE(std::abs(seen0.last() - seen0.first()), 120);

    // The same seed asking the same questions hears the same values.
    SimUnit other{unitZero()};
    ASSERT_TRUE(other.setRecord(simSourceRecord({0, 1, 5, 11, 12})));
    other.enableLiveStatus({7, false});
    QList<int> again;
    for (int poll = 0; poll < 60; ++poll)
        again << parseB(ask(other, QStringLiteral("B"))).present.at(0);
    EXPECT_EQ(again, seen0);
}

TEST_F(LiveUnit, AlarmsWithHysteresisOperateTheirRelays)
{
    // Alarm 1: source 0, set point 600, hysteresis 20, relay 3 (word: enabled, relay 3 in
    // bits 1-6, source 0). Relay 3 is normally de-energised, relay 4 normally energised and
    // operated by alarm 2 on source 5 at 350 A.
    const quint32 alarm1 = 1u | (3u << 1);
    // alarm1 is 1 | 6 = 7, and alarm2 is 1 | 8 | 10240 = 10249, putting source 5 at bit 11 and
    // above.
    const quint32 alarm2 = 1u | (4u << 1) | (5u << 11);
    ASSERT_TRUE(unit.setRecord(QStringLiteral("C,2,1,%1,600,20,0,0,0,2,%2,350,5,0,0,0,").arg(alarm1).arg(alarm2)));
    ASSERT_TRUE(unit.setRecord(QStringLiteral("D,2,3,1,0,4,9,0,")));
    ASSERT_TRUE(unit.setRecord(simSourceRecord({0, 5})));
    // 300 stays under alarm 2's 350, so relay 4 is not alarmed during the steps.
    live->setPresent(5, 300);
    struct Step
    {
        int value;
        int state;
        int alarmed;
    };
    // The relay trips at the set point of 600 and holds through 585 and 580 (600 - 20). It
    // releases at 579 and trips again at 650.
    const Step steps[] = {{590, 0, 0}, {600, 1, 1}, {585, 1, 1}, {580, 1, 1}, {579, 0, 0}, {650, 1, 1}};
    for (const Step& step : steps) {
        live->setPresent(0, step.value);
        const Status s = parseB(ask(unit, QStringLiteral("B")));
        // The list is zero-based, so index 2 is relay 3 and index 3 is relay 4.
        EXPECT_EQ(s.relays[2], (QList<int>{3, step.state, step.alarmed})) << step.value;
        EXPECT_EQ(s.relays[3], (QList<int>{4, 1, 0})) << "normally energised, not alarmed";
    }
    live->setPresent(5, 350);
    // At 350 alarm 2 trips, and the normally energised relay 4 drops to state 0 with alarmed 1;
    // relay 3 stays alarmed from 650.
    EXPECT_TRUE(ask(unit, QStringLiteral("b")).startsWith(QLatin1String("b,12,1,0,0,2,0,0,3,1,1,4,0,1,")));
}

TEST_F(LiveUnit, KeepAliveAndStatusFlag)
{
    // TMR is the keep-alive; only a TMR for this unit's id is acknowledged.
    const SimReply tmr = unit.receiveFrame(":00TMR\r", QStringLiteral("pty"));
    ASSERT_EQ(tmr.parts.size(), 1);
    EXPECT_EQ(tmr.parts.first().bytes, QByteArray(":00ACK=OK\r"));
    EXPECT_TRUE(unit.receiveFrame(":01TMR\r", QStringLiteral("pty")).parts.isEmpty()) << "another unit's";

    EXPECT_EQ(parseB(ask(unit, QStringLiteral("B"))).flag, 0);
    // A stored record raises the flag for one "B"; service commands do not.
    unit.receiveFrame(simFrame(QStringLiteral("00"), QStringLiteral("CT,9,60,10800,"), false), QStringLiteral("pty"));
    EXPECT_EQ(parseB(ask(unit, QStringLiteral("B"))).flag, 0);
    unit.receiveFrame(simFrame(QStringLiteral("00"), QStringLiteral("CG,57,-40,10,0,0,"), false), QStringLiteral("pty"));
    // The flag reads 1 on the first B after the stored G line and is back to 0 on the next.
    EXPECT_EQ(parseB(ask(unit, QStringLiteral("B"))).flag, 1);
    EXPECT_EQ(parseB(ask(unit, QStringLiteral("B"))).flag, 0);
    live->raiseStatusFlag();
    EXPECT_EQ(parseB(ask(unit, QStringLiteral("B"))).flag, 1);
    EXPECT_EQ(parseB(ask(unit, QStringLiteral("B"))).flag, 0);

    // A unit of protocol 0.7 has no such status (the 0.9 unit's own form is tested apart).
    unit.setIdentity([] {
        SimIdentity old = unitZero();
        old.firmware = 4201;
        return old;
    }());
    // The query uses the binary-checksum form for this unit; B is refused and TMR goes unanswered.
    const SimReply older = unit.receiveFrame(simFrame(QStringLiteral("00"), QStringLiteral("QDDB,"), true), QStringLiteral("pty"));
    ASSERT_EQ(older.parts.size(), 1);
    EXPECT_EQ(older.parts.first().bytes, QByteArray(":00ACK=ERR, Command Unknown\r"));
    EXPECT_TRUE(unit.receiveFrame(":00TMR\r", QStringLiteral("pty")).parts.isEmpty());
}

TEST_F(LiveUnit, ControlCommands)
{
    auto run = [this](const char* line) { return SimControlServer::execute(unit, QString::fromLatin1(line)); };
    ASSERT_TRUE(unit.setRecord(simSourceRecord({0, 12})));
    // Each accepted control line returns just "OK".
    EXPECT_EQ(run("live drift"), QStringList{"OK"});
    EXPECT_FALSE(live->frozen());
    EXPECT_EQ(run("live freeze"), QStringList{"OK"});
    EXPECT_EQ(run("live value 0 655"), QStringList{"OK"});
    EXPECT_EQ(run("live peak 0 702 05/14/2012 10:20:30"), QStringList{"OK"});
    EXPECT_EQ(run("live valley 11 -35 05/14/2012 03:00:00"), QStringList{"OK"});
    EXPECT_EQ(run("live relay 2 1 0"), QStringList{"OK"});
    EXPECT_EQ(run("live winding 3 1 2 3 4 5"), QStringList{"OK"});
    EXPECT_EQ(run("live changed"), QStringList{"OK"});
    const Status s = parseB(ask(unit, QStringLiteral("B")));
    EXPECT_EQ(s.flag, 1);
    EXPECT_EQ(s.present.at(0), 655);
    EXPECT_EQ(s.peaks[0], (QList<int>{702, 5, 14, 2012, 10, 20, 30}));
    EXPECT_EQ(s.valleys[11], (QList<int>{-35, 5, 14, 2012, 3, 0, 0}));
    EXPECT_EQ(s.relays[1], (QList<int>{2, 1, 0}));
    EXPECT_TRUE(ask(unit, QStringLiteral("w")).endsWith(QLatin1String("3,1,2,3,4,5,")));
    // "clear" empties the peak slot, read back here as an empty peak.
    EXPECT_EQ(run("live peak 0 clear"), QStringList{"OK"});
    EXPECT_TRUE(live->peak(0).isEmpty());
    const QStringList described = run("live");
    // Given "live" alone, the first line of the description starts with the frozen state.
    EXPECT_TRUE(described.at(0).startsWith(QLatin1String("frozen"))) << described.join('|').toStdString();
    // Rejected lines: source 26, peak slot 12 past the last slot 11, a date written day first,
    // relay 13 past the 12 relays, winding 0 where windings are numbered 1 to 3, and an unknown
    // subcommand.
    for (const char* bad : {"live value 26 1", "live peak 12 1 05/14/2012 10:20:30", "live peak 0 1 14/05/2012 10:20:30",
                            "live relay 13 1 0", "live winding 0 1 2 3 4 5", "live explode"})
        EXPECT_TRUE(run(bad).constFirst().startsWith(QLatin1String("ERROR"))) << bad;
    EXPECT_TRUE(run("help").join('\n').contains(QLatin1String("live value")));

    SimUnit plain;
    // A unit without live status enabled refuses every live command.
    EXPECT_TRUE(SimControlServer::execute(plain, QStringLiteral("live")).constFirst().startsWith(QLatin1String("ERROR")));
}

TEST(SimLiveProgram, SeedAndFrozenFromTheCommandLine)
{
    QProcess program;
    QString output;
    const quint16 port = startSimProgram(program,
        {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("00"),
         QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--frozen")},
        output);
    ASSERT_NE(port, 0) << output.toStdString();
    // Frozen: two polls read the same values (model 4 enables sources 0, 1, 5, 22 and 23).
    const QByteArray query = simFrame(QStringLiteral("00"), QStringLiteral("QDDB,"), false);
    const QByteArray first = exchangeOnce(port, query);
    EXPECT_TRUE(first.startsWith(":00AB,0,5,0,550,1,650,5,300,22,0,23,1000,12,")) << first.toStdString();
    const QByteArray second = exchangeOnce(port, query);
    // The first ",12," is the slot count after the present values, so this compares the flag and
    // the present values of both polls.
    EXPECT_EQ(first.left(first.indexOf(",12,")), second.left(second.indexOf(",12,")));
    EXPECT_EQ(exchangeOnce(port, ":00TMR\r"), QByteArray(":00ACK=OK\r"));
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));

    QProcess help;
    help.start(QStringLiteral(KRV_UNITSIM_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(10000));
    const QString text = QString::fromLatin1(help.readAllStandardOutput());
    for (const char* word : {"--seed", "--frozen", "QDDB", "TMR", "live value"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word;
}
