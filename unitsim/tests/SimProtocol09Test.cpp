// The live status of a protocol 0.9 unit (firmware 8211) and the present-value list of the
// older current-generation firmware.
#include "SimTestHelpers.h"

#include "unitsim/SimChecksum.h"
#include "unitsim/SimProtocol09Status.h"
#include "unitsim/SimUnit.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QDateTime kUnitTime(QDate(2013, 6, 21), QTime(8, 30, 15));

SimIdentity unit8211()
{
    SimIdentity id;
    id.firmware = 8211;
    id.revision = 2;
    id.unitId = QStringLiteral("00");
    return id;
}

struct Protocol09Unit : testing::Test
{
    SimUnit unit{unit8211()};
    std::shared_ptr<SimLiveStatus> live = unit.enableLiveStatus({1, true});

    void SetUp() override { live->setClock([] { return kUnitTime; }); }

    // The reply to a frame with a two-byte checksum, as bytes.
    QByteArray send(const QString& body)
    {
        const SimReply reply = unit.receiveFrame(simFrame(QStringLiteral("00"), body, true), QStringLiteral("tcp:1"));
        return reply.parts.size() == 1 ? reply.parts.first().bytes : QByteArray("<no single reply>");
    }
    // The fields of a "B" reply after its letter, its two-byte checksum checked.
    QStringList statusFields()
    {
        const QByteArray bytes = send(QStringLiteral("QDDB,"));
        if (!bytes.startsWith(":00AB,") || bytes.size() < 9)
            return {QString::fromLatin1(bytes)};
        const QString record = QString::fromLatin1(bytes.mid(4, bytes.size() - 8));
        if (simFrame(QStringLiteral("00"), QStringLiteral("A") + record, true) != bytes)
            return {QStringLiteral("<bad checksum>")};
        QStringList fields = record.split(QLatin1Char(','));
        fields.removeFirst();
        fields.removeLast();
        return fields;
    }
};

} // namespace

TEST_F(Protocol09Unit, StatusCarriesValuesExtremesAndRelayWordsInTheOlderOrder)
{
    for (int s = 0; s <= 20; ++s)
        live->setPresent(s, 100 + s);
    live->setPresent(9, 300);
    live->setPresent(10, 250);
    live->setPeak(9, {310, kUnitTime.addDays(-1)});
    live->setPeak(10, {260, kUnitTime.addDays(-2)});
    live->setValley(11, {-15, kUnitTime.addDays(-3)});
    live->setRelay(3, true, false);
    live->setRelay(12, false, true);

    const QStringList f = statusFields();
    ASSERT_EQ(f.size(), 190) << qPrintable(f.join(','));
    // Present values: sources 0..8, 10, 9, 12..20 (11 is not sent).
    const int order[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(f.at(i).toInt(), live->present(order[i])) << "field " << i + 1;
    EXPECT_EQ(f.at(9), QStringLiteral("250"));
    EXPECT_EQ(f.at(10), QStringLiteral("300"));
    // Peaks from field 21 in slots 0..8, 10, 9, 11: position 9 holds slot 10's.
    auto peakAt = [&f](int position) { return f.mid(20 + 7 * position, 7); };
    auto valleyAt = [&f](int position) { return f.mid(20 + 84 + 7 * position, 7); };
    EXPECT_EQ(peakAt(9), QStringList({"260", "6", "19", "2013", "8", "30", "15"}));
    EXPECT_EQ(peakAt(10), QStringList({"310", "6", "20", "2013", "8", "30", "15"}));
    EXPECT_EQ(valleyAt(11), QStringList({"-15", "6", "18", "2013", "8", "30", "15"}));
    // Relay k at bit 16 - k: relay 3 energised (8192), relay 12 alarmed (16).
    EXPECT_EQ(f.at(188), QStringLiteral("8192"));
    EXPECT_EQ(f.at(189), QStringLiteral("16"));
}

TEST_F(Protocol09Unit, RelayTestsByMaskAndCode)
{
    struct Case
    {
        const char* command;
        int relay;
        int underTest;   // -1 out of test, else the coil
    };
    const Case cases[] = {
        {"CT,8192,12,", 3, 1},   // relay 3, coil bit 13 set
        {"CT,0,15,", 6, 0},      // relay 6 de-energised
        {"CT,0,32,", 3, -1},     // stop relay 3
        {"CT,16,21,", 12, 1},    // relay 12, bit 4
        {"CT,0,29,", 12, -1},    // stop every test
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send(QString::fromLatin1(c.command)), QByteArray(":00ACK=OK\r")) << c.command;
        EXPECT_EQ(live->relayUnderTest(c.relay), c.underTest) << c.command;
    }
    EXPECT_EQ(live->relayUnderTest(6), -1) << "stop-all ended relay 6's test too";
    // The state shows in the next status.
    send(QStringLiteral("CT,1024,15,"));
    EXPECT_EQ(statusFields().value(188), QStringLiteral("1024"));
    // The keep-alive answers and keeps the tests; the records of newer units are unknown here.
    EXPECT_EQ(unit.receiveFrame(":00TMR\r", QStringLiteral("tcp:1")).parts.value(0).bytes, QByteArray(":00ACK=OK\r"));
    for (const char* letter : {"QDDb,", "QDDw,", "QDDR,"})
        EXPECT_EQ(send(QString::fromLatin1(letter)), QByteArray(":00ACK=ERR, Command Unknown\r")) << letter;
}

TEST_F(Protocol09Unit, PeakValleyResetByBits)
{
    for (int s = 0; s <= 12; ++s) {
        live->setPresent(s, 500 + s);
        live->setPeak(s <= 11 ? s : 0, {900, kUnitTime.addDays(-5)});
    }
    for (int slot = 0; slot < 12; ++slot)
        live->setValley(slot, {10, kUnitTime.addDays(-5)});
    struct Case
    {
        qint64 mask;
        bool peak;
        int slot;        // the unit's slot (by source) that restarts
        qint32 value;    // at the present value of its source
    };
    const Case cases[] = {
        {qint64(1) << 1, true, 0, 500},     // peak of slot 0
        {qint64(1) << 19, true, 10, 510},   // bit 2b + 1, b = 9: source 10
        {qint64(1) << 21, true, 9, 509},    // b = 10: source 9
        {qint64(1) << 18, false, 10, 510},  // valley, b = 9: source 10
        {qint64(1) << 22, false, 11, 512},  // the deviation extreme
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send(QStringLiteral("CPVA,%1,").arg(c.mask)), QByteArray(":00ACK=OK\r")) << c.mask;
        const SimExtreme e = c.peak ? live->peak(c.slot) : live->valley(c.slot);
        EXPECT_EQ(e.value, c.value) << c.mask;
        EXPECT_EQ(e.when, kUnitTime) << c.mask;
    }
    EXPECT_EQ(live->peak(5).value, 900) << "untouched";
    EXPECT_EQ(live->valley(9).value, 10) << "untouched";
}

TEST(OlderFirmwareStatus, PresentValuesStopAtSource20)
{
    SimIdentity id;
    id.firmware = 20201;
    id.revision = 5;
    id.unitId = QStringLiteral("00");
    SimUnit unit(id);
    unit.enableLiveStatus({1, true});
    // Every source enabled, the sensor failure included.
    QStringList w{QStringLiteral("W"), QStringLiteral("23"), QStringLiteral("21")};
    for (int i = 0; i < 44; ++i)
        w << QStringLiteral("1");
    ASSERT_TRUE(unit.setRecord(w.join(',') + QLatin1Char(',')));
    const SimReply reply = unit.receiveFrame(simFrame(QStringLiteral("00"), QStringLiteral("QDDB,"), false), QStringLiteral("tcp:1"));
    ASSERT_EQ(reply.parts.size(), 1);
    const QStringList f = QString::fromLatin1(reply.parts.first().bytes).split(QLatin1Char(','));
    // ":00AB", flag, n, then n pairs.
    const int n = f.value(2).toInt();
    EXPECT_EQ(n, 21) << "sources 0..20: neither 21 (none) nor 22 (sensor failure)";
    for (int i = 0; i < n; ++i)
        EXPECT_LE(f.value(3 + 2 * i).toInt(), 20);
}
