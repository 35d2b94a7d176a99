// What the launch pad's search needs of the simulated unit: the boot loader's banner, the
// older protocol's V record with two-byte checksums, and the N record's firmware date.
#include "SimTestHelpers.h"

#include "unitsim/SimChecksum.h"
#include "unitsim/SimRecordStore.h"
#include "unitsim/SimUnitThread.h"

#include <gtest/gtest.h>

namespace {
QByteArray queryFrame(const QString& letter, const QString& id, bool binary)
{
    return simFrame(id, QStringLiteral("QDD") + letter + QLatin1Char(','), binary);
}
} // namespace

TEST(SimLaunch, BootLoaderAnswersEveryLineWithItsBanner)
{
    SimUnitThread sim;
    SimOptions options;
    options.tcpPort = 0;
    options.identity.bootLoader = true;
    ASSERT_TRUE(sim.start(options));
    const QByteArray banner = simBootBanner();
    EXPECT_TRUE(banner.contains("BOOTLOADER") && banner.contains("Firmware NOK"));
    EXPECT_EQ(exchangeOnce(sim.tcpPort(), "\r", int(banner.count('\r'))), banner);
    // Not even a good query gets anything else.
    EXPECT_EQ(exchangeOnce(sim.tcpPort(), queryFrame(QStringLiteral("V"), QStringLiteral("01"), false),
                           int(banner.count('\r'))),
              banner);
}

TEST(SimLaunch, OlderProtocolUnitSendsItsOwnVRecord)
{
    struct Case { int firmware; int model; bool aux; const char* v; };
    const Case cases[] = {
        {8211, 4, false, "V,8211,2,0,0,0,1,0,0,0,0,0,0,"},      // 0.9: NVB, KPZ, KP, module, channels, relay map, DNP3, HW, QY
        {8211, 8, true, "V,8211,2,0,1,0,1,1,65280,0,0,0,0,"},
        {8211, 7, false, "V,8211,2,0,0,0,0,0,0,0,0,1,0,"},
        {4201, 4, false, "V,4201,2,0,"},                           // 0.7: the firmware fixes the model
    };
    for (const Case& c : cases) {
        SimRecordStore store;
        ASSERT_TRUE(store.loadDefaults(4, false));
        SimIdentity identity;
        identity.firmware = c.firmware;
        identity.model = c.model;
        identity.aux = c.aux;
        store.applyIdentity(identity);
        EXPECT_EQ(store.record(QLatin1Char('V')), QString::fromLatin1(c.v)) << c.firmware << " " << c.model;
    }

    // Over the wire: only the two-byte form is answered.
    SimUnitThread sim;
    SimOptions options;
    options.tcpPort = 0;
    options.identity.firmware = 8211;
    options.identity.unitId = QStringLiteral("00");
    ASSERT_TRUE(sim.start(options));
    QTcpSocket socket;
    ASSERT_TRUE(connectTo(socket, sim.tcpPort()));
    socket.write(queryFrame(QStringLiteral("V"), QStringLiteral("00"), false));
    socket.write(queryFrame(QStringLiteral("V"), QStringLiteral("00"), true));
    const QByteArray reply = readReplies(socket);
    EXPECT_EQ(reply, simFrame(QStringLiteral("00"), QStringLiteral("AV,8211,2,0,0,0,1,0,0,0,0,0,0,"), true));
}

TEST(SimLaunch, FirmwareDateInTheNRecord)
{
    // The default records carry a date after the last one that needs new firmware.
    SimRecordStore store;
    ASSERT_TRUE(store.loadDefaults(4, false));
    EXPECT_EQ(store.record(QLatin1Char('N')), QStringLiteral("N,20202,2,06/15/2012,10:30,0,0,0,0,"));
    ASSERT_TRUE(store.setFirmwareDate(QStringLiteral("06/30/2011"), QStringLiteral("10:00")));
    EXPECT_EQ(store.record(QLatin1Char('N')), QStringLiteral("N,20202,2,06/30/2011,10:00,0,0,0,0,"));
    EXPECT_FALSE(store.setFirmwareDate(QStringLiteral("06,30"), QStringLiteral("10:00")));
    store.remove(QLatin1Char('N'));
    ASSERT_TRUE(store.setFirmwareDate(QStringLiteral("01/02/2013"), QStringLiteral("08:15")));
    EXPECT_EQ(store.record(QLatin1Char('N')), QStringLiteral("N,0,0,01/02/2013,08:15,0,0,0,0,"));

    SimUnit unit;
    SimOptions options;
    options.firmwareDate = QStringLiteral("11/07/2011 16:30");
    ASSERT_TRUE(simApplyOptions(unit, options));
    EXPECT_EQ(unit.record(QLatin1Char('N')), QStringLiteral("N,20202,2,11/07/2011,16:30,0,0,0,0,"));
    options.firmwareDate = QStringLiteral("tomorrow");
    QString error;
    EXPECT_FALSE(simApplyOptions(unit, options, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The program plays an older unit with slow calibration answers: a point gets one ACK=OK
// and nothing before it.
TEST(SimLaunch, OlderUnitFromTheCommandLineAnswersAPointOnce)
{
    QProcess program;
    QString output;
    const quint16 port = startSimProgram(program, {"--tcp", "0", "--firmware", "20201", "--revision", "5",
                                                   "--model", "8", "--cal-delay", "300"},
                                         output);
    ASSERT_NE(port, 0) << output.toStdString();
    EXPECT_EQ(exchangeOnce(port, simFrame(QStringLiteral("01"), QStringLiteral("CZ,0,1,-900,"), false)),
              QByteArray(":01ACK=OK\r"));
    EXPECT_EQ(exchangeOnce(port, queryFrame(QStringLiteral("V"), QStringLiteral("01"), false)).left(14),
              QByteArray(":01AV,20201,5,"));
    program.terminate();
    program.waitForFinished(10000);
}
