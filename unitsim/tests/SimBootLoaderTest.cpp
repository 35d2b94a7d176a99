// The simulated unit's boot loader: its own reading of S-records and the X5 record, its
// banners and countdown, its end marks and its faults, over TCP as the upload utility meets them.
#include "SimTestHelpers.h"

#include "unitsim/SimBootLoader.h"
#include "unitsim/SimSRecord.h"
#include "unitsim/SimUnitThread.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Reads until the text has arrived or the time is up; returns everything read.
QByteArray readUntil(QTcpSocket& socket, const QByteArray& needle, int timeoutMs = 5000)
{
    QByteArray got = socket.readAll();
    QDeadlineTimer deadline(timeoutMs);
    while (!got.contains(needle) && !deadline.hasExpired()) {
        socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        got += socket.readAll();
    }
    return got;
}

// Whatever arrives within a short while (for lines the unit must leave unanswered).
QByteArray readQuiet(QTcpSocket& socket, int ms = 400)
{
    QByteArray got;
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        got += socket.readAll();
    }
    return got;
}

QByteArray send(QTcpSocket& socket, const QByteArray& line, const QByteArray& until)
{
    socket.write(line);
    socket.flush();
    return readUntil(socket, until);
}

const QByteArray kHeader = "S00F000068656C6C6F202020202000003C\r";
const QByteArray kData1 = "S11F00007C0802A6900100049421FFF07C6C1B787C8C23783C6000003863000026\r";
const QByteArray kData2 = "S11F001C4BFFFFE5398000007D83637880010014382100107C0803A64E800020E9\r";
const QByteArray kEnd = "S9030000FC\r";
const QByteArray kDate = "X50900000D070F0C22386D\r";   // 15 July 2013 12:34:56
const QByteArray kCountdownEnd = " s...\r\n";

struct Loader
{
    SimUnitThread sim;
    QTcpSocket socket;

    bool start(const SimLoaderOptions& loader, bool noFirmware = false)
    {
        SimOptions options;
        options.tcpPort = 0;
        options.identity.bootLoader = noFirmware;
        options.loader = loader;
        return sim.start(options) && connectTo(socket, sim.tcpPort());
    }
    // From the application into the loader, "U" given: ready for records.
    QByteArray enter()
    {
        const QByteArray got = send(socket, ":01UPL\r", kCountdownEnd);
        return got + send(socket, "U\r", "Command OK.");
    }
};

SimLoaderOptions quickLoader()
{
    SimLoaderOptions o;
    o.restartMs = 50;
    o.endMarkMs = 20;
    o.nextLineMs = 50;
    return o;
}

} // namespace

TEST(SimBootLoader, ReadsRecordsItself)
{
    struct Case { const char* line; bool wellFormed; char letter; int type; };
    const Case cases[] = {
        {"S0030000FC", true, 'S', 0},
        {"S0030000FC\r", true, 'S', 0},
        {"S0070000FFFFFFFEFD", true, 'S', 0},
        {"S11F00007C0802A6900100049421FFF07C6C1B787C8C23783C6000003863000026", true, 'S', 1},
        {"s11F00007C0802A6900100049421FFF07C6C1B787C8C23783C6000003863000026", false, 0, -1},
        {"S11F00007C0802A6900100049421FFF07C6C1B787C8C23783C6000003863000027", false, 'S', 1},  // checksum
        {"S12000007C0802A6900100049421FFF07C6C1B787C8C23783C6000003863000026", false, 'S', 1},  // count
        {"S11F00007C0802A6900100049421FFF07C6C1B787C8C23783C60000038630000G6", false, 'S', 1},  // not hex
        {"S0030000F", false, 'S', 0},                                                          // odd
        {"S9030000FC", true, 'S', 9},
        {"X50900000D070F0C22386D", true, 'X', 5},
        {"X50900000D070F0C22386E", false, 'X', 5},
        {" S0030000FC", false, 0, -1},
        {"", false, 0, -1},
    };
    for (const Case& c : cases) {
        const SimLoaderRecord r = simReadLoaderRecord(c.line);
        EXPECT_EQ(r.wellFormed, c.wellFormed) << c.line;
        EXPECT_EQ(r.letter, c.letter) << c.line;
        EXPECT_EQ(r.type, c.type) << c.line;
    }
    EXPECT_EQ(simReadLoaderRecord("S0070000FFFFFFFEFD").bytes, QByteArray::fromHex("0000FFFFFFFE"));
}

TEST(SimBootLoader, ApplicationHandsOverAndTheLoaderTakesAFile)
{
    SimLoaderOptions o = quickLoader();
    o.family = 7;
    o.wantsDate = true;
    o.newFirmware = 20203;
    Loader loader;
    ASSERT_TRUE(loader.start(o));

    // The application does not answer a bare CR.
    loader.socket.write("\r");
    EXPECT_EQ(readQuiet(loader.socket), QByteArray());

    const QByteArray greeting = loader.enter();
    // The REBOOT line has no comma, so the banner's family stays comma field 3 of the whole.
    EXPECT_TRUE(greeting.startsWith("REBOOT KRVSYS v20202 rev2\r\r\nBOOTLOADER,2.02,22555555-555555,7,"))
        << greeting.constData();
    EXPECT_TRUE(greeting.contains("starting in"));
    EXPECT_TRUE(greeting.endsWith("Command OK.\r\n"));

    EXPECT_EQ(send(loader.socket, kDate, "*"), "*");
    EXPECT_EQ(loader.sim.unit().loader().dateRecord, kDate.chopped(1));
    EXPECT_EQ(send(loader.socket, kHeader, "\r\n"), "Start loading...\r\n");
    EXPECT_EQ(send(loader.socket, kData1, "*"), "*");
    EXPECT_EQ(send(loader.socket, kData2, "*"), "*");
    EXPECT_EQ(send(loader.socket, kEnd, "REBOOT\r\n"), "S-file download finished successfully.\r\nFirmware updated. REBOOT\r\n");

    // Every line is in the unit's log, byte for byte and in order.
    QList<QByteArray> lines;
    for (const SimLogEntry& e : loader.sim.unit().receivedLines())
        lines << e.bytes;
    EXPECT_EQ(lines, QList<QByteArray>({"\r", ":01UPL\r", "U\r", kDate, kHeader, kData1, kData2, kEnd}));

    // The unit runs the new firmware.
    EXPECT_EQ(loader.sim.unit().identity().firmware, 20203);
    QTest::qWait(100);
    EXPECT_TRUE(send(loader.socket, ":01UPL\r", "starting in").startsWith("REBOOT KRVSYS v20203 rev2\r"));
}

TEST(SimBootLoader, WithoutUTheFirmwareStartsAgain)
{
    SimLoaderOptions o = quickLoader();
    o.countdownMs = 200;
    o.halbrickBanner = true;
    o.family = -4;
    Loader loader;
    ASSERT_TRUE(loader.start(o));
    const QByteArray greeting = send(loader.socket, ":01UPL\r", kCountdownEnd);
    EXPECT_TRUE(greeting.contains("\r\nLOADER=Halbrick,20110905-101500,-4,")) << greeting.constData();
    QTest::qWait(400);
    loader.socket.write("U\r");
    EXPECT_EQ(readQuiet(loader.socket), QByteArray());
    EXPECT_EQ(loader.sim.unit().loader().phase, SimLoaderState::Phase::Application);
}

TEST(SimBootLoader, LoaderWithoutFirmwareAndItsUpgrade)
{
    SimLoaderOptions o = quickLoader();
    o.end = SimLoaderEnd::LoaderUpgrade;
    o.newFirmware = 20202;
    Loader loader;
    ASSERT_TRUE(loader.start(o, true));
    loader.sim.unit().setLineBaud(19200);

    // A bare CR: banner, "Firmware NOK", and a moment later one more line.
    // (Read as one: on a loaded machine the later line may come in the same read.)
    QByteArray got = send(loader.socket, "\r", "Waiting for S-records...\r\n");
    EXPECT_EQ(got, simLoaderBanner(o) + "Firmware NOK\r\nWaiting for S-records...\r\n");
    // Asked again before any record, it greets again.
    EXPECT_EQ(send(loader.socket, "\r", "Waiting for S-records...\r\n"),
              simLoaderBanner(o) + "Firmware NOK\r\nWaiting for S-records...\r\n");

    EXPECT_EQ(send(loader.socket, kHeader, "\r\n"), "Start loading...\r\n");
    EXPECT_EQ(send(loader.socket, kData1, "*"), "*");
    EXPECT_EQ(send(loader.socket, kEnd, "successfully.\r\nBootloader upgrade completed successfully.\r\n"),
              "S-file download finished successfully.\r\nBootloader upgrade completed successfully.\r\n");
    // The new loader holds no firmware and talks at its own speed.
    EXPECT_TRUE(loader.sim.unit().identity().bootLoader);
    EXPECT_EQ(loader.sim.unit().lineBaud(), 115200);

    // The firmware for it: the download ends with the new loader's banner and countdown,
    // and the unit is back at its former speed.
    QTest::qWait(50);
    send(loader.socket, "\r", "Firmware NOK\r\n");
    // Its line a moment later is read before the file goes, however late a loaded machine lets it come.
    readUntil(loader.socket, "Waiting for S-records...\r\n");
    EXPECT_EQ(send(loader.socket, kHeader, "\r\n"), "Start loading...\r\n");
    got = send(loader.socket, kEnd, "starting in");
    EXPECT_TRUE(got.startsWith("S-file download finished successfully.\r\n\r\nBOOTLOADER,")) << got.constData();
    EXPECT_FALSE(loader.sim.unit().identity().bootLoader);
    EXPECT_EQ(loader.sim.unit().lineBaud(), 19200);
    EXPECT_EQ(loader.sim.unit().loader().downloads, 2);
}

TEST(SimBootLoader, Faults)
{
    struct Case
    {
        const char* fault;      // as on the command line; "" none
        QList<QByteArray> lines;
        QByteArray lastAnswer;  // to the last line ("" none)
        bool firmwareAfter;
    };
    const QByteArray bad = "S11F00007C0802A6900100049421FFF07C6C1B787C8C23783C6000003863000027\r";
    const Case cases[] = {
        {"not-srecord@3", {kHeader, kData1, kData2}, "Received line is not a S-record.\r\n", false},
        {"reload@2", {kHeader, kData1}, "Flash verify error. Please reload again.\r\n", false},
        {"contact-factory@2", {kHeader, kData1}, "Flash erase error, contact factory for more help!\r\n", false},
        {"continue-current@2", {kHeader, kData1}, "Download aborted. System will continue with current firmware.\r\n", true},
        {"silence@2", {kHeader, kData1}, "", true},
        // Record 2 taken for the termination record: the download ends there, as after a whole file.
        {"early-end@2", {kHeader, kData1}, "S-file download finished successfully.\r\nFirmware updated. REBOOT\r\n", true},
        {"", {kHeader, bad}, "Received line is not a S-record.\r\n", false},
        {"", {"X50900000D070F0C22386E\r"}, "Received line is not a S-record.\r\n", false},
        {"", {kHeader, "Hello\r"}, "Received line is not a S-record.\r\n", false},
    };
    for (const Case& c : cases) {
        SimLoaderOptions o = quickLoader();
        if (*c.fault) {
            ASSERT_TRUE(simParseLoaderFault(QString::fromLatin1(c.fault), &o.fault)) << c.fault;
        }
        Loader loader;
        ASSERT_TRUE(loader.start(o));
        loader.enter();
        for (int i = 0; i + 1 < c.lines.size(); ++i)
            send(loader.socket, c.lines.at(i), i == 0 ? "\r\n" : "*");
        loader.socket.write(c.lines.last());
        const QByteArray last = c.lastAnswer.isEmpty() ? readQuiet(loader.socket) : readUntil(loader.socket, c.lastAnswer);
        EXPECT_EQ(last, c.lastAnswer) << c.fault << " " << c.lines.last().constData();
        EXPECT_EQ(!loader.sim.unit().identity().bootLoader, c.firmwareAfter) << c.fault;
    }

    SimLoaderFault fault;
    EXPECT_FALSE(simParseLoaderFault(QStringLiteral("silence@0"), &fault));
    EXPECT_FALSE(simParseLoaderFault(QStringLiteral("louder"), &fault));
    SimLoaderEnd end;
    EXPECT_TRUE(simParseLoaderEnd(QStringLiteral("system-reboot"), &end));
    EXPECT_EQ(end, SimLoaderEnd::SystemReboot);
    EXPECT_FALSE(simParseLoaderEnd(QStringLiteral("shutdown"), &end));
}

TEST(SimBootLoader, EchoAndSystemReboot)
{
    SimLoaderOptions o = quickLoader();
    o.echo = true;
    o.end = SimLoaderEnd::SystemReboot;
    Loader loader;
    ASSERT_TRUE(loader.start(o));
    EXPECT_TRUE(loader.enter().endsWith("U\rCommand OK.\r\n"));
    EXPECT_EQ(send(loader.socket, kHeader, "\r\n"), kHeader + "Start loading...\r\n");
    EXPECT_EQ(send(loader.socket, kEnd, "System reboot.\r\n"), kEnd + "S-file download finished successfully.\r\nSystem reboot.\r\n");
}

TEST(SimBootLoader, RebootThatDropsTheLine)
{
    // The unit restarts with the last byte of its REBOOT line: the line arrives whole, then the
    // connection ends.
    SimLoaderOptions o = quickLoader();
    o.rebootDropsLine = true;
    Loader loader;
    ASSERT_TRUE(loader.start(o));
    loader.enter();
    send(loader.socket, kHeader, "\r\n");
    EXPECT_EQ(send(loader.socket, kEnd, "REBOOT\r\n"), "S-file download finished successfully.\r\nFirmware updated. REBOOT\r\n");
    EXPECT_TRUE(loader.socket.state() == QAbstractSocket::UnconnectedState || loader.socket.waitForDisconnected(5000));
    EXPECT_TRUE(loader.sim.unit().isRebooting());
}

TEST(SimBootLoader, FromTheCommandLine)
{
    QProcess program;
    QString output;
    const quint16 port = startSimProgram(program,
        {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--loader-family"), QStringLiteral("7"),
         QStringLiteral("--loader-wants-date"), QStringLiteral("--loader-fault"), QStringLiteral("reload@1")},
        output);
    ASSERT_NE(port, 0) << output.toStdString();
    QTcpSocket socket;
    ASSERT_TRUE(connectTo(socket, port));
    const QByteArray greeting = send(socket, ":01UPL\r", kCountdownEnd);
    EXPECT_TRUE(greeting.contains("BOOTLOADER,2.02,22555555-555555,7,")) << greeting.constData();
    send(socket, "U\r", "Command OK.");
    EXPECT_EQ(send(socket, kHeader, "again.\r\n"), "Flash verify error. Please reload again.\r\n");
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));

    QProcess wrong;
    wrong.start(QStringLiteral(KRV_UNITSIM_PROGRAM),
                {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--loader-end"), QStringLiteral("later")});
    ASSERT_TRUE(wrong.waitForFinished(10000));
    EXPECT_EQ(wrong.exitCode(), 2);
}
