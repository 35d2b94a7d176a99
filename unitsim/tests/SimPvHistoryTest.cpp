// The logged-data personality: the download stream with its count line, checksums, closing
// line and pacing, the faults a test plants in it, the history delete and the generated history.
#include "SimTestHelpers.h"

#include "unitsim/SimControlServer.h"
#include "unitsim/SimLiveStatus.h"
#include "unitsim/SimUnitThread.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList kThree{QStringLiteral("000,2013,04,24,15,35,07,723"), QStringLiteral("128,2013,04,24,05,00,00,412"),
                         QStringLiteral("470,2013,04,25,02,10,00,0")};
const QByteArray kRequest = ":01REC,P&V,665,\r";
const QByteArray kDelete = ":01CR,11111,637,\r";

// Written here from the wire's rule, not from the unit's code: the sum of the bytes up to and
// including the comma before the checksum.
QByteArray line(const QString& record, int delta = 0)
{
    const QByteArray head = record.toLatin1() + ',';
    int sum = 0;
    for (char c : head)
        sum += static_cast<unsigned char>(c);
    return head + QByteArray::number(sum + delta) + ",\r";
}

QByteArray stream(const QStringList& records, bool closed = true, bool announced = true)
{
    QByteArray out = announced ? QByteArray(":01ACK=WAIT...\r") : QByteArray();
    out += QByteArray("00000000") + QByteArray::number(records.size()) + "  Records\r";
    for (const QString& r : records)
        out += line(r);
    if (closed)
        out += ":01ACK=OK, Command Executed \r";
    return out;
}

class SimPv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SimOptions options;
        options.tcpPort = 0;
        QString error;
        ASSERT_TRUE(sim.start(options, &error)) << error.toStdString();
        pv = sim.unit().pvHistory();
        pv->setRecords(kThree);
        pv->setPacing(1);
        pv->setDeleteDelay(50);
    }

    QStringList control(const char* line) { return SimControlServer::execute(sim.unit(), QString::fromLatin1(line)); }

    SimUnitThread sim;
    std::shared_ptr<SimPvHistory> pv;
};

// Every part of a reply, the ones made as the stream goes out included.
QList<SimReplyPart> allParts(const SimReply& reply)
{
    QList<SimReplyPart> parts = reply.parts;
    if (reply.more)
        for (QList<SimReplyPart> next = reply.more(); !next.isEmpty(); next = reply.more())
            parts += next;
    return parts;
}

} // namespace

TEST_F(SimPv, DownloadStreamsCountRecordsAndClosingLine)
{
    const QByteArray got = exchangeOnce(sim.tcpPort(), kRequest, 6);
    EXPECT_EQ(got, stream(kThree));
    EXPECT_TRUE(got.contains("000,2013,04,24,15,35,07,723,1361,\r")) << got.toStdString();
    // The history stays after a download; the count line holds the count in its ten characters.
    EXPECT_EQ(pv->records(), kThree);
    pv->setRecords({});
    EXPECT_EQ(exchangeOnce(sim.tcpPort(), kRequest, 3), QByteArray(":01ACK=WAIT...\r000000000  Records\r"
                                                                    ":01ACK=OK, Command Executed \r"));
}

TEST_F(SimPv, PacingOfTheRecordLines)
{
    SimUnitState state;
    struct Case
    {
        int lineMs;
        int baud;
        QList<int> recordDelays;
    };
    // 1200 baud: a 34-byte line takes 283.3 ms; the pauses carry the fractions on.
    const Case cases[] = {{3, 0, {3, 3, 3}}, {0, 1200, {283, 283, 267}}};
    for (const Case& c : cases) {
        pv->setPacing(c.lineMs, c.baud);
        const QList<SimReplyPart> parts = allParts(pv->streamReply(state));
        ASSERT_EQ(parts.size(), 6);
        QList<int> delays;
        for (int i = 2; i < 5; ++i)
            delays << parts.at(i).delayMs;
        EXPECT_EQ(delays, c.recordDelays) << c.lineMs << " " << c.baud;
        EXPECT_EQ(parts.at(0).delayMs, 0);
    }
    // No pacing: all the lines in one write, the same bytes.
    pv->setPacing(0, 0);
    pv->setRecords(SimPvHistory::generate(3, 2000, QString()));
    const QList<SimReplyPart> unpaced = allParts(pv->streamReply(state));
    EXPECT_LT(unpaced.size(), 10);
    QByteArray all;
    for (const SimReplyPart& p : unpaced) {
        EXPECT_EQ(p.delayMs, 0);
        all += p.bytes;
    }
    EXPECT_EQ(all.count('\r'), 2003);
}

TEST_F(SimPv, AHistoryOfAnySizeIsAnnouncedAtOnce)
{
    // A unit answers the request with its announcement and count before it sends a record: a
    // large history (a million records took longer to make than the second the program waits
    // for the announcement) must not hold them up while the stream is made.
    SimUnitState state;
    pv->setPacing(0, 0);
    QStringList records;
    for (int i = 0; i < 200000; ++i)
        records << QStringLiteral("000,2013,04,24,15,35,07,%1").arg(i % 1000);
    pv->setRecords(records);
    const SimReply reply = pv->streamReply(state);
    ASSERT_EQ(reply.parts.size(), 2);
    EXPECT_EQ(reply.parts.at(0).bytes, QByteArray(":01ACK=WAIT...\r"));
    EXPECT_EQ(reply.parts.at(1).bytes, QByteArray("000200000  Records\r"));
    // The lines follow a batch at a time, the closing line after the last.
    qsizetype lines = 0;
    QByteArray last;
    int batches = 0;
    for (QList<SimReplyPart> next = reply.more(); !next.isEmpty(); next = reply.more()) {
        ++batches;
        for (const SimReplyPart& part : next) {
            lines += part.bytes.count('\r');
            last = part.bytes;
        }
    }
    EXPECT_EQ(lines, 200001);
    EXPECT_GT(batches, 20);
    EXPECT_EQ(last, QByteArray(":01ACK=OK, Command Executed \r"));
}

TEST_F(SimPv, StreamFaults)
{
    const QString day32 = QStringLiteral("128,2013,04,32,05,00,00,412");
    struct Case
    {
        const char* command;
        QByteArray expected;
    };
    const Case cases[] = {
        {"pv fault badcs 2", stream(kThree).replace(line(kThree[1]), line(kThree[1], 1))},
        {"pv fault baddate 1", stream(kThree).replace(line(kThree[0]), line("000,1999,04,24,15,35,07,723"))},
        {"pv fault baddate 1 2256", stream(kThree).replace(line(kThree[0]), line("000,2256,04,24,15,35,07,723"))},
        {"pv fault baddate 2 day32", stream(kThree).replace(line(kThree[1]), line(day32))},
        {"pv fault noannounce", stream(kThree, true, false)},
        // Lines lost on the way: the count still announces three, the closing line follows.
        {"pv fault lose 2 1", stream(kThree).replace(line(kThree[1]), QByteArray())},
        {"pv fault lose 1 2", stream(kThree).replace(line(kThree[0]) + line(kThree[1]), QByteArray())},
        {"pv fault split 7", stream(kThree)},   // last: the split is looked at below
    };
    for (const Case& c : cases) {
        ASSERT_EQ(control("pv fault clear").last(), QStringLiteral("OK"));
        ASSERT_EQ(control(c.command).last(), QStringLiteral("OK")) << c.command;
        const int crs = int(c.expected.count('\r'));
        EXPECT_EQ(exchangeOnce(sim.tcpPort(), kRequest, crs), c.expected) << c.command;
    }
    // Split: the same bytes in writes of seven.
    const SimReply split = pv->streamReply(SimUnitState());
    EXPECT_EQ(split.parts.first().bytes.size(), 7);
    EXPECT_GT(split.parts.size(), 20);

    // Silence after two records: the announced count, two lines, nothing more.
    control("pv fault clear");
    control("pv fault silence 2");
    QTcpSocket socket;
    ASSERT_TRUE(connectTo(socket, sim.tcpPort()));
    socket.write(kRequest);
    const QByteArray got = readReplies(socket, 4);
    EXPECT_EQ(got, stream(kThree, false).replace(line(kThree[2]), QByteArray()));
    EXPECT_FALSE(socket.waitForReadyRead(300));

    // The unit's generic faults reach the download as well.
    control("pv fault clear");
    control("fault REC noreply");
    EXPECT_EQ(exchangeOnce(sim.tcpPort(), kRequest, 1), QByteArray());
    control("fault REC err");
    EXPECT_EQ(exchangeOnce(sim.tcpPort(), kRequest, 1), QByteArray(":01ACK=ERR\r"));
}

TEST_F(SimPv, DeleteEmptiesTheHistory)
{
    struct Case
    {
        const char* mode;
        QByteArray reply;
        bool emptied;
    };
    const Case cases[] = {
        {"err", ":01ACK=ERR\r", false},      {"silent", "", false},
        {"garbled", "?01ACK=OK\r", false},   {"final", ":01ACK=OK\r", true},
        {"wait", ":01ACK=WAIT\r:01ACK=OK\r", true},
    };
    for (const Case& c : cases) {
        pv->setRecords(kThree);
        ASSERT_EQ(control(QStringLiteral("pv fault delete %1").arg(c.mode).toLatin1()).last(), QStringLiteral("OK"));
        EXPECT_EQ(exchangeOnce(sim.tcpPort(), kDelete, int(c.reply.count('\r'))), c.reply) << c.mode;
        EXPECT_EQ(pv->records().isEmpty(), c.emptied) << c.mode;
        // Never stored as a record.
        EXPECT_TRUE(sim.unit().record(QLatin1Char('R')).isEmpty());
    }
    // A download after the delete announces nothing.
    EXPECT_EQ(exchangeOnce(sim.tcpPort(), kRequest, 3), stream({}));
}

TEST_F(SimPv, GeneratedHistoryAndControl)
{
    // W enables channel 1 and the current of winding 1 (sources 0 and 5).
    const QString w = simSourceRecord({0, 5});
    const QStringList a = SimPvHistory::generate(7, 600, w);
    EXPECT_EQ(a, SimPvHistory::generate(7, 600, w));
    EXPECT_NE(a, SimPvHistory::generate(8, 600, w));
    ASSERT_EQ(a.size(), 600);
    QMap<int, int> codes;
    for (const QString& r : a) {
        const QStringList f = r.split(QLatin1Char(','));
        ASSERT_EQ(f.size(), 8) << r.toStdString();
        const QDate d(f[1].toInt(), f[2].toInt(), f[3].toInt());
        EXPECT_TRUE(d.isValid() && QTime(f[4].toInt(), f[5].toInt(), f[6].toInt()).isValid()) << r.toStdString();
        EXPECT_EQ(f[0].size(), 3);
        ++codes[f[0].toInt()];
    }
    EXPECT_EQ(codes.keys(), (QList<int>{0, 5, 128, 133, 139, 470, 471, 472, 473}));
    EXPECT_NEAR(codes[0], codes[139], 1);   // the count may end an hour early
    EXPECT_EQ(codes[470] % 2, 0);
    EXPECT_GT(codes[471], 3);

    EXPECT_EQ(control("pv clear").last(), QStringLiteral("OK"));
    EXPECT_EQ(control("pv add 001,2014,01,02,03,04,05,6").last(), QStringLiteral("OK"));
    EXPECT_EQ(control("pv"), (QStringList{"001,2014,01,02,03,04,05,6", "OK"}));
    EXPECT_TRUE(control("pv add 1,2,3").last().startsWith(QStringLiteral("ERROR")));
    EXPECT_TRUE(control("pv fault delete maybe").last().startsWith(QStringLiteral("ERROR")));
    EXPECT_EQ(control("pv generate 2 25").last(), QStringLiteral("OK"));
    EXPECT_EQ(pv->records().size(), 25);
}

TEST(SimPvProgram, HistoryFromTheCommandLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# a KP's three records\n" + kThree.join(QLatin1Char('\n')).toLatin1() + "\n");
    f.close();

    QProcess program;
    QString output;
    const quint16 port = startSimProgram(program, {"--tcp", "0", "--pv-history", path, "--pv-line-ms", "0"}, output);
    ASSERT_NE(port, 0) << output.toStdString();
    EXPECT_EQ(exchangeOnce(port, kRequest, 6), stream(kThree));
    program.terminate();
    program.waitForFinished(5000);

    output.clear();
    const quint16 generated = startSimProgram(program, {"--tcp", "0", "--pv-count", "40", "--pv-seed", "4"}, output);
    ASSERT_NE(generated, 0) << output.toStdString();
    EXPECT_TRUE(exchangeOnce(generated, kRequest, 2).contains(":01ACK=WAIT...\r000000040  Records\r"));
    program.terminate();
    program.waitForFinished(5000);

    QProcess help;
    help.start(QStringLiteral(KRV_UNITSIM_PROGRAM), {"--help"});
    ASSERT_TRUE(help.waitForFinished(10000));
    const QString text = QString::fromLatin1(help.readAllStandardOutput());
    for (const char* option : {"--pv-history", "--pv-count", "--pv-seed", "--pv-line-ms", "--pv-baud", "REC,P&V,"})
        EXPECT_TRUE(text.contains(QLatin1String(option))) << option;
}

namespace {

// The older units: their one delete reply and, at protocol 0.9, the bare lines of the slots.
class SimOlderPv : public ::testing::Test
{
protected:
    void start(int firmware, int revision)
    {
        SimOptions options;
        options.tcpPort = 0;
        options.identity.firmware = firmware;
        options.identity.revision = revision;
        QString error;
        ASSERT_TRUE(sim.start(options, &error)) << error.toStdString();
        pv = sim.unit().pvHistory();
        pv->setPacing(1);
        pv->setDeleteDelay(50);
    }

    SimUnitThread sim;
    std::shared_ptr<SimPvHistory> pv;
};

// ":01" + body + the two checksum bytes + "," + CR, the sum written out here.
QByteArray binaryFrame(const QByteArray& body)
{
    const QByteArray head = ":01" + body;
    int sum = 0;
    for (char c : head)
        sum += static_cast<unsigned char>(c);
    return head + char(sum / 256) + char(sum % 256) + ",\r";
}

} // namespace

TEST_F(SimOlderPv, Firmware20201AnswersTheDeleteOnceWithoutAWait)
{
    start(20201, 5);
    pv->setRecords(kThree);
    EXPECT_EQ(exchangeOnce(sim.tcpPort(), kDelete, 1), QByteArray(":01ACK=OK, Command Executed \r"));
    EXPECT_TRUE(pv->records().isEmpty());
    // Its stream is the newer firmware's.
    pv->setRecords(kThree);
    EXPECT_EQ(exchangeOnce(sim.tcpPort(), kRequest, 6), stream(kThree));
}

TEST_F(SimOlderPv, Protocol09UnitSendsItsSlotsAsBareLines)
{
    start(8211, 2);
    const std::shared_ptr<SimLiveStatus> live = sim.unit().liveStatus();
    ASSERT_TRUE(live);
    for (int slot = 0; slot < SimLiveStatus::kSlots; ++slot) {
        live->setPeak(slot, SimExtreme{});
        live->setValley(slot, SimExtreme{});
    }
    const QDateTime when(QDate(2013, 7, 15), QTime(12, 34, 56));
    live->setPeak(9, SimExtreme{652, when});      // channel 2
    live->setValley(10, SimExtreme{-40, when});   // channel 3
    live->setValley(11, SimExtreme{-7, when});    // the deviation temperature

    const QByteArray got = exchangeOnce(sim.tcpPort(), binaryFrame("P&V,"), 24);
    const QList<QByteArray> lines = got.split('\r');
    ASSERT_EQ(lines.size(), 25) << got.toStdString();
    EXPECT_EQ(lines.last(), QByteArray());
    // Slots 9 and 10 go out under each other's codes; an empty slot is dated all 0.
    EXPECT_EQ(lines.at(0), QByteArray("0,0,0,0,0,0,0,0"));
    EXPECT_EQ(lines.at(8), QByteArray("8,0,0,0,0,0,0,0"));
    EXPECT_EQ(lines.at(9), QByteArray("10,652,7,15,2013,12,34,56"));
    EXPECT_EQ(lines.at(10), QByteArray("9,0,0,0,0,0,0,0"));
    EXPECT_EQ(lines.at(12), QByteArray("128,0,0,0,0,0,0,0"));
    EXPECT_EQ(lines.at(21), QByteArray("138,0,0,0,0,0,0,0"));
    EXPECT_EQ(lines.at(22), QByteArray("137,-40,7,15,2013,12,34,56"));
    EXPECT_EQ(lines.at(23), QByteArray("139,-7,7,15,2013,12,34,56"));
    EXPECT_FALSE(got.contains("ACK")) << got.toStdString();

    // Lines a test gives go out in their place, or none at all.
    const auto control = [this](const char* line) {
        return SimControlServer::execute(sim.unit(), QString::fromLatin1(line)).last();
    };
    EXPECT_EQ(control("pv bare add 5,9000,7,15,2013,12,36,00"), QStringLiteral("OK"));
    EXPECT_EQ(exchangeOnce(sim.tcpPort(), binaryFrame("P&V,"), 1), QByteArray("5,9000,7,15,2013,12,36,00\r"));
    EXPECT_EQ(control("pv bare none"), QStringLiteral("OK"));
    EXPECT_EQ(pv->bareLines(), std::optional<QStringList>(QStringList()));

    // The delete answers ACK=OK and empties the slots.
    EXPECT_EQ(control("pv bare slots"), QStringLiteral("OK"));
    EXPECT_FALSE(pv->bareLines().has_value());
    EXPECT_EQ(exchangeOnce(sim.tcpPort(), binaryFrame("CR,11111,"), 1), QByteArray(":01ACK=OK\r"));
    EXPECT_TRUE(live->peak(9).isEmpty());
    EXPECT_TRUE(live->valley(11).isEmpty());
}
