/*
 * Checks the simulated unit's stored records and how they reach the wire: the default fixture
 * built in for each model, the V record rebuilt from an identity, fixture loads that leave the
 * store as it was when they fail, retrieve queries answered through the unit's frame handling,
 * range checks on a retransmit write, and handlers that see raw lines before frame handling. The
 * helpers take a record apart into the fields between its letter and its final comma, and
 * expectConsistent compares each letter's field count with the layout written out in the test.
 */
#include "unitsim/SimChecksum.h"
#include "unitsim/SimRecordStore.h"
#include "unitsim/SimUnit.h"

#include <memory>

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The seventeen letters a retrieve covers; a fresh SimUnit holds exactly these records, which the
// size check in FixtureErrorsChangeNothing relies on.
const QString kRetrieveLetters = QStringLiteral("VCDEFGHJTWPIUKLMN");

// "V,1,2," splits into "V", "1", "2" and an empty string, so dropping the first and last entries
// leaves {"1", "2"}; every field count below rests on this.
QStringList fieldsOf(const QString& record)
{
    QStringList f = record.split(QLatin1Char(','));
    f.removeFirst(); // the letter
    f.removeLast();  // after the final ","
    return f;
}

// QStringList::value gives an empty string past the end, so a missing field reads as 0 instead of
// failing the test outright.
int number(const QStringList& f, int i)
{
    return f.value(i).toInt();
}

// The field counts each letter's layout implies, so a hand edit that drops a field shows.
void expectConsistent(const SimRecordStore& store, int model, const std::string& name)
{
    SCOPED_TRACE(name);
    for (QChar letter : kRetrieveLetters) {
        const QString record = store.record(letter);
        ASSERT_FALSE(record.isEmpty()) << "missing " << letter.toLatin1();
        EXPECT_TRUE(record.startsWith(QString(letter) + QLatin1Char(','))) << record.toStdString();
        EXPECT_TRUE(record.endsWith(QLatin1Char(','))) << record.toStdString();
    }
    // V's field 3 is the model and field 4 counts the fields after it:
    // "V,20202,2,2052,4,8,0,0,0,0,0,0,0,0," has five leading fields plus eight zeros, 13 = 5 + 8.
    const QStringList v = fieldsOf(store.record(QLatin1Char('V')));
    EXPECT_EQ(number(v, 3), model);
    EXPECT_EQ(v.size(), 5 + number(v, 4));
    EXPECT_EQ(fieldsOf(store.record(QLatin1Char('C'))).size(), 1 + 24 * 7);
    EXPECT_EQ(fieldsOf(store.record(QLatin1Char('D'))).size(), 1 + 12 * 3);
    EXPECT_EQ(fieldsOf(store.record(QLatin1Char('E'))).size(), 1 + 3 * 6);
    EXPECT_EQ(fieldsOf(store.record(QLatin1Char('F'))).size(), 4 + 3 * 16 + 2);
    EXPECT_EQ(fieldsOf(store.record(QLatin1Char('G'))).size(), 5 + 3 * 4);
    EXPECT_EQ(fieldsOf(store.record(QLatin1Char('H'))).size(), 1 + 8 * 9);
    EXPECT_EQ(fieldsOf(store.record(QLatin1Char('J'))).size(), 8 + 4 * 7);
    EXPECT_EQ(fieldsOf(store.record(QLatin1Char('T'))).size(), 2);
    EXPECT_EQ(fieldsOf(store.record(QLatin1Char('W'))).size(), 2 + 26 + 26);
    const QStringList k = fieldsOf(store.record(QLatin1Char('K')));
    // The RTD count is fixed by model (8 gives 3, 6 gives 2, any other gives 1); K must start with
    // it and carry 30 fields for each.
    const int rtdCount = model == 8 ? 3 : model == 6 ? 2 : 1;
    EXPECT_EQ(number(k, 0), rtdCount);
    EXPECT_EQ(k.size(), 1 + rtdCount * (2 + 28));
    const QStringList l = fieldsOf(store.record(QLatin1Char('L')));
    // L's item count comes from its own first field, so only the 34 fields per item are fixed
    // here.
    EXPECT_EQ(l.size(), 1 + number(l, 0) * (2 + 32));
    EXPECT_EQ(fieldsOf(store.record(QLatin1Char('M'))).size(), 1 + 3 * 3);
    EXPECT_EQ(fieldsOf(store.record(QLatin1Char('N'))).size(), 8);
}

} // namespace

TEST(SimRecords, DefaultFixturesAreComplete)
{
    // Model 4 is checked with and without the aux flag; each built-in store is then compared with
    // the file of the same name in the source tree.
    const struct { int model; bool aux; } cases[] = {{4, false}, {4, true}, {6, false}, {8, false}};
    for (const auto& c : cases) {
        SimRecordStore store;
        QString error;
        ASSERT_TRUE(store.loadDefaults(c.model, c.aux, &error)) << error.toStdString();
        expectConsistent(store, c.model, SimRecordStore::defaultFixturePath(c.model, c.aux).toStdString());
        // The files in the source tree are the ones built in.
        const QString file = QStringLiteral(KRV_UNITSIM_FIXTURES "/")
                             + SimRecordStore::defaultFixturePath(c.model, c.aux).section(QLatin1Char('/'), -1);
        SimRecordStore fromFile;
        ASSERT_TRUE(fromFile.loadFile(file, &error)) << error.toStdString();
        EXPECT_EQ(fromFile.all(), store.all());
    }
}

TEST(SimRecords, DefaultsOfKnownStrings)
{
    SimRecordStore kp;
    ASSERT_TRUE(kp.loadDefaults(4, false));
    EXPECT_EQ(kp.record(QLatin1Char('V')), QStringLiteral("V,20202,2,2052,4,8,0,0,0,0,0,0,0,0,"));
    EXPECT_EQ(kp.record(QLatin1Char('E')),
              QStringLiteral("E,3,1,43,4000,20000,0,1600,2,43,4000,20000,0,1600,3,43,4000,20000,0,1600,"));
    const QStringList c = fieldsOf(kp.record(QLatin1Char('C')));
    EXPECT_EQ(c.mid(1, 7), QStringList({"1", "43009", "700", "10", "0", "0", "0"}));
    // C opens with one field, then 24 alarms of seven fields each; alarm 24 starts at 1 + 23 * 7 =
    // 162, and its third field sits at 164.
    EXPECT_EQ(c.at(1 + 23 * 7 + 2), QStringLiteral("1850")); // alarm 24
    EXPECT_EQ(kp.record(QLatin1Char('I')), QStringLiteral("I,NOT APPLICABLE,"));

    SimRecordStore kpNvb;
    ASSERT_TRUE(kpNvb.loadDefaults(8, false));
    EXPECT_EQ(kpNvb.record(QLatin1Char('V')), QStringLiteral("V,20202,2,2068,8,8,0,0,0,0,0,0,0,0,"));
    EXPECT_EQ(kpNvb.record(QLatin1Char('G')), QStringLiteral("G,59,-40,10,0,3,1,1,0,12,2,10,0,12,3,9,0,12,"));
}

TEST(SimRecords, VRecordFollowsIdentity)
{
    const struct {
        SimIdentity id;
        const char* v;
    } cases[] = {
        {{20202, 2, 4, false}, "V,20202,2,2052,4,8,0,0,0,0,0,0,0,0,"},
        {{20202, 2, 4, true}, "V,20202,2,2084,4,8,1,1,1,1,1,1,1,1,"},
        {{20201, 5, 4, false}, "V,20201,5,4,4,8,0,0,0,0,0,0,0,0,"},
        {{20203, 0, 8, true}, "V,20203,0,2100,8,8,1,1,1,1,1,1,1,1,"},
        {{20202, 3, 6, false}, "V,20202,3,2064,6,8,0,0,0,0,0,0,0,0,"},
        {{20202, 2, 5, false}, "V,20202,2,2060,5,8,0,0,0,0,0,0,0,0,"},
    };
    // Each case builds a unit straight from an identity; the aux flag changes the third field
    // (2052 to 2084) and turns the eight trailing flags to 1.
    for (const auto& c : cases) {
        SimUnit unit(c.id);
        EXPECT_EQ(unit.record(QLatin1Char('V')), QString::fromLatin1(c.v));
    }
    // Setting the identity later keeps other option bits (DNP3 here).
    SimUnit unit;
    // The V record is set by hand first, so the later setIdentity calls must rewrite firmware and
    // revision without rebuilding the third field from scratch.
    unit.setRecord(QStringLiteral("V,20202,2,2116,4,8,0,0,0,0,0,0,0,0,"));
    SimIdentity id;
    id.revision = 3;
    unit.setIdentity(id);
    EXPECT_EQ(unit.record(QLatin1Char('V')), QStringLiteral("V,20202,3,2116,4,8,0,0,0,0,0,0,0,0,"));
    // The older firmware has no insulation life: its bit goes, the others stay.
    id.firmware = 20201;
    id.revision = 5;
    unit.setIdentity(id);
    // Going to firmware 20201 takes 2116 down to 68, a drop of 2048; the remaining bits are kept.
    EXPECT_EQ(unit.record(QLatin1Char('V')), QStringLiteral("V,20201,5,68,4,8,0,0,0,0,0,0,0,0,"));
}

TEST(SimRecords, FixtureErrorsChangeNothing)
{
    SimRecordStore store;
    // CRLF and LF endings, a comment line and a blank line are all accepted; V comes before G in
    // the text, yet letters() gives "GV".
    ASSERT_TRUE(store.loadText(QStringLiteral("# comment\r\n\r\nV,1,2,\r\nG,5,\n")));
    EXPECT_EQ(store.letters(), QStringLiteral("GV"));
    QString error;
    EXPECT_FALSE(store.loadText(QStringLiteral("V,1,\nGarbled line\n"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("line 2"))) << error.toStdString();
    EXPECT_FALSE(store.loadText(QStringLiteral("V,1,2\n"), &error)); // no final ","
    EXPECT_EQ(store.letters(), QStringLiteral("GV"));
    EXPECT_FALSE(store.loadFile(QStringLiteral("/nonexistent/fixture.txt"), &error));
    EXPECT_EQ(store.letters(), QStringLiteral("GV"));
    // A unit starts with the default records, and a fixture that cannot be opened keeps all
    // seventeen of them.
    SimUnit unit;
    EXPECT_FALSE(unit.loadFixture(QStringLiteral("/nonexistent/fixture.txt"), &error));
    EXPECT_EQ(unit.records().size(), kRetrieveLetters.size());
}

TEST(SimRecords, RecordQueryThroughTheCore)
{
    SimUnit unit;
    SimReply reply = unit.receiveFrame(":01QDDV,502,\r", QStringLiteral("test"));
    ASSERT_EQ(reply.parts.size(), 1);
    // The reply is ":01A" followed by the stored V record, a checksum field and CR, sent as one
    // part.
    EXPECT_EQ(reply.parts.at(0).bytes, QByteArray(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r"));

    // Every letter of a retrieve answers its record with a good checksum, and nothing
    // the unit sends carries an LF.
    for (QChar letter : kRetrieveLetters) {
        // Each query is built with its checksum by simFrame, so a reply failing sumMatches points
        // at the unit's own reply checksum.
        const QByteArray query = simFrame(QStringLiteral("01"), QStringLiteral("QDD") + letter + QLatin1Char(','), false);
        reply = unit.receiveFrame(query, QStringLiteral("test"));
        ASSERT_EQ(reply.parts.size(), 1);
        const QByteArray bytes = reply.parts.at(0).bytes;
        EXPECT_TRUE(bytes.startsWith(":01A" + QByteArray(1, letter.toLatin1()) + ",")) << bytes.toStdString();
        EXPECT_TRUE(simSplitFrame(bytes, false).sumMatches) << bytes.toStdString();
        EXPECT_EQ(bytes.count('\r'), 1);
        EXPECT_FALSE(bytes.contains('\n'));
    }
}

TEST(SimRecords, RetransmitCoefficientsOutsideTheirRangesAreRefused)
{
    // From the cases, the first coefficient of an output must lie in 0.8 to 1.2 and the second in
    // 0.95 to 1.05, the outputs are numbered 1 to 3, and the leading count must match the outputs
    // given.
    SimUnit unit;
    const QString stored = unit.record(QLatin1Char('M'));
    const struct { const char* body; bool taken; } cases[] = {
        {"CM,3,1,1.010101,1.000000,2,1.000000,1.050000,3,1.000000,0.950000,", true},
        {"CM,1,2,0.800000,1.000000,", true},
        {"CM,1,2,1.200000,0.950000,", true},
        {"CM,1,2,1.200001,1.000000,", false},
        {"CM,1,2,0.799999,1.000000,", false},
        {"CM,1,3,1.000000,1.050001,", false},
        {"CM,1,3,1.000000,0.949999,", false},
        {"CM,1,4,1.000000,1.000000,", false},   // no output 4
        {"CM,2,1,1.000000,1.000000,", false},   // fewer outputs than counted
        {"CM,1,1,abc,1.000000,", false},
    };
    for (const auto& c : cases) {
        const QString body = QString::fromLatin1(c.body);
        const SimReply reply = unit.receiveFrame(simFrame(QStringLiteral("01"), body, false), QStringLiteral("test"));
        ASSERT_EQ(reply.parts.size(), 1) << c.body;
        EXPECT_EQ(reply.parts.at(0).bytes, c.taken ? QByteArray(":01ACK=OK\r") : QByteArray(":01ACK=ERR\r")) << c.body;
        // A taken write stores the body without its command letter C, which turns it into an M
        // record; a refused one leaves the stored record as it was.
        const QString expected = c.taken ? body.mid(1) : stored;
        EXPECT_EQ(unit.record(QLatin1Char('M')), expected) << c.body;
        // The stored record is put back after each case, so the cases do not depend on each other.
        unit.setRecord(stored);
    }
}

TEST(SimRecords, RawLinesReachHandlersBeforeTheFrameHandling)
{
    // A handler that answers lines without a checksum and leaves every frame alone.
    struct LineHandler : SimRequestHandler {
        QList<QByteArray> seen;
        // handle always returns false, so every frame goes on to the unit's own handling.
        bool handle(const SimRequest&, SimUnitState&, SimReply&) override { return false; }
        bool handleLine(const QByteArray& line, const QString&, SimUnitState& unit, SimReply& reply) override
        {
            seen.append(line);
            // ":01TMR\r" has no checksum field, so it only gets an answer if the raw-line hook
            // consumes it.
            if (!line.endsWith("TMR\r"))
                return false;
            reply.add(unit.ackReply(QStringLiteral("ACK=OK")));
            return true;
        }
    };
    SimUnit unit;
    auto owned = std::make_unique<LineHandler>();
    LineHandler* handler = owned.get();
    unit.addHandler(std::move(owned), true);

    SimReply reply = unit.receiveFrame(":01TMR\r", QStringLiteral("test"));
    ASSERT_EQ(reply.parts.size(), 1);
    EXPECT_EQ(reply.parts.at(0).bytes, QByteArray(":01ACK=OK\r"));

    // Lines the handler passes on are handled as before: a query gets its record.
    reply = unit.receiveFrame(":01QDDV,502,\r", QStringLiteral("test"));
    ASSERT_EQ(reply.parts.size(), 1);
    EXPECT_TRUE(reply.parts.at(0).bytes.startsWith(":01AV,"));
    // The handler saw the query too, even though it passed it on, which shows that lines reach it
    // before the frame handling.
    EXPECT_EQ(handler->seen, (QList<QByteArray>{":01TMR\r", ":01QDDV,502,\r"}));
}
