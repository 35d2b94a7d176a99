// The configuration side of a unit of firmware 8211 (the KRVSYS0111 firmware): its default
// records in the older layouts, sets stored verbatim, the configurator's service lines with
// their empty last field, the model change with its reboot, and the upload password.
#include "SimTestHelpers.h"

#include "unitsim/SimChecksum.h"
#include "unitsim/SimUnit.h"
#include "unitsim/SimUnitThread.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds the identity every test here starts from: firmware 8211, revision 2, unit id "00", model
// 4 and no aux module unless a test asks for another model or module.
SimIdentity unit8211(int model = 4, bool aux = false)
{
    SimIdentity id;
    id.firmware = 8211;
    id.revision = 2;
    id.model = model;
    id.aux = aux;
    id.unitId = QStringLiteral("00");
    return id;
}

// A frame as the programs send it: ":00" + body + the two checksum bytes + "," + CR.
QByteArray wire(const char* body, int checksum)
{
    // The checksum is passed in rather than computed, so these frames test the unit against fixed
    // bytes that do not depend on simFrame. The high byte goes first, so 0x01F5 is sent as byte
    // 0x01 followed by byte 0xF5.
    return QByteArray(":00") + body + char(checksum >> 8) + char(checksum & 0xFF) + ",\r";
}

QByteArray frame(const QString& body)
{
    // Unlike wire, the two-byte checksum here comes from simFrame (the true flag), so any body can
    // be sent without a hand-worked sum.
    return simFrame(QStringLiteral("00"), body, true);
}

// The one reply to a frame, or a text saying there was not exactly one.
QByteArray answer(SimUnit& unit, const QByteArray& request)
{
    // A reply may hold any number of parts, and only exactly one counts.
    const SimReply reply = unit.receiveFrame(request, QStringLiteral("test"));
    // For zero or several parts the marker text is returned, so an EXPECT fails with readable
    // output instead of calling first() on an empty list.
    return reply.parts.size() == 1 ? reply.parts.first().bytes : QByteArray("<not one reply>");
}

// The record a reply carries, its two-byte checksum checked; the reply itself otherwise.
QString recordOf(const QByteArray& reply)
{
    // The true flag makes simSplitFrame read a two-byte checksum, matching how frames are built in
    // this file.
    const SimFrameParts parts = simSplitFrame(reply, true);
    // A reply fails this check if it lacks the ":00A" prefix, does not parse, or has a checksum
    // that does not match.
    if (!reply.startsWith(":00A") || !parts.ok || !parts.sumMatches)
        return QStringLiteral("<bad reply> ") + QString::fromLatin1(reply);
    // mid(4) drops ":00A" from the head, so a V answer yields "V,8211,...".
    return QString::fromLatin1(parts.head.mid(4));
}

int fieldCount(const QString& record)
{
    // Each record starts with its letter and a comma and ends with a trailing comma, so the values
    // number one fewer than the commas. For example, "P,0," has two commas and one field.
    return int(record.count(QLatin1Char(','))) - 1;
}

} // namespace

TEST(Krvsys0111Unit, AnswersTheFirmwareDefaultsInTheOlderLayouts)
{
    SimUnit unit(unit8211());
    struct Case
    {
        char letter;
        // Sums are listed per letter because wire takes them as given.
        int checksum;       // of the query ":00QDD" + letter + ","
        int fields;
        const char* begins;
    };
    const Case cases[] = {
        {'V', 0x01F5, 12, "V,8211,2,0,0,0,1,0,0,0,0,0,0,"},
        {'C', 0x01E2, 60, "C,0,700,10,0,0,0,750,10,0,0,0,800,"},
        {'D', 0x01E3, 24, "D,160,-1,160,-1,"},
        {'E', 0x01E4, 15, "E,0,4000,20000,0,1600,0,4000,20000,0,1600,0,4000,20000,0,1600,"},
        {'F', 0x01E5, 25, "F,1,5000,1,0,0,500,1000,1000,1000,2000,200,"},
        {'G', 0x01E6, 15, "G,1,-40,0,1,1,0,0,0,0,0,0,0,1,1,1,"},
        {'H', 0x01E7, 64, "H,0,1500,0,10,900,600,0,0,0,1500,"},
        {'W', 0x01F6, 3, "W,-1,8159231,8331263,"},
        {'J', 0x01E9, 23, "J,1,0,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,"},
        {'P', 0x01EF, 1, "P,0,"},
        {'Y', 0x01F8, 3, "Y,12,12,12,"},
    };
    for (const Case& c : cases) {
        // Builds ":00QDD" plus the letter plus "," with the listed checksum, byte for byte as a
        // program would send it.
        const QByteArray query = wire(QByteArray("QDD").append(c.letter).append(',').constData(), c.checksum);
        const QString record = recordOf(answer(unit, query));
        // The record is checked only by its start and its field count, which keeps the case table
        // short for records of up to 64 values.
        EXPECT_TRUE(record.startsWith(QLatin1String(c.begins))) << c.letter << ": " << record.toStdString();
        EXPECT_EQ(fieldCount(record), c.fields) << c.letter << ": " << record.toStdString();
    }
    // Every group of a record holds the same defaults; the alarms' set points rise to 125.0.
    const QStringList c = unit.record(QLatin1Char('C')).split(QLatin1Char(','));
    // After split, index 0 is the letter "C", so index 57 is the 57th value. Groups are five
    // values long, so this is the second value of the twelfth group. The shown groups run 700,
    // 750, 800, which gives 700 + 11 × 50 = 1250.
    EXPECT_EQ(c.at(57), QStringLiteral("1250"));
    // Twelve groups of two values give the 24 fields expected for D above.
    EXPECT_EQ(unit.record(QLatin1Char('D')), QStringLiteral("D,") + QStringLiteral("160,-1,").repeated(12));
    // Eight groups of eight values give H's 64 fields.
    EXPECT_EQ(unit.record(QLatin1Char('H')), QStringLiteral("H,") + QStringLiteral("0,1500,0,10,900,600,0,0,").repeated(8));
    // The Y answer's second checksum byte is a CR, a byte the reader must take by position.
    const QByteArray y = answer(unit, frame(QStringLiteral("QDDY,")));
    // A frame ends with the two checksum bytes, a comma and CR, so size - 3 is the second checksum
    // byte.
    EXPECT_EQ(y.at(y.size() - 3), '\r');
    // The two CRs are that checksum byte and the terminator, so a reader that stops at the first
    // CR would cut this answer short.
    EXPECT_EQ(y.count('\r'), 2);
}

TEST(Krvsys0111Unit, IdentityRecordByModelAndModule)
{
    struct Case
    {
        int model;
        bool aux;
        const char* v;
    };
    const Case cases[] = {
        {4, false, "V,8211,2,0,0,0,1,0,0,0,0,0,0,"},     // KP
        {5, true, "V,8211,2,0,0,1,1,1,65280,0,0,0,0,"},  // KPZ with the module: all eight channels
        {6, false, "V,8211,2,0,1,0,0,0,0,0,0,0,0,"},     // NVB
        {8, true, "V,8211,2,0,1,0,1,1,65280,0,0,0,0,"},  // KP/NVB with the module
        {7, false, "V,8211,2,0,0,0,0,0,0,0,0,1,0,"},     // HW
        {9, false, "V,8211,2,0,0,0,0,0,0,0,0,0,1,"},     // QY
        {3, false, "V,8211,2,0,0,0,0,0,0,0,0,0,0,"},     // RM
    };
    for (const Case& c : cases) {
        // The identity is fixed when the unit is built, so each model and module pair gets its own
        // unit.
        SimUnit unit(unit8211(c.model, c.aux));
        EXPECT_EQ(recordOf(answer(unit, frame(QStringLiteral("QDDV,")))), QLatin1String(c.v)) << c.model;
    }
}

TEST(Krvsys0111Unit, StoresSetsVerbatimWithTheirBlanks)
{
    SimUnit unit(unit8211());
    // These records carry blanks before values and negative numbers, so reading them back
    // unchanged shows that no reformatting takes place.
    const QString records[] = {
        QStringLiteral("W, 2147483647, 8159231,-1,"),
        QStringLiteral("G, 1,-40, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1,"),
        QStringLiteral("C,1,700,10,0,0,") + QStringLiteral("0,750,10,0,0,").repeated(11),
        QStringLiteral("D,32,-1,") + QStringLiteral("160,-1,").repeated(11),
        QStringLiteral("P,1234,"),
    };
    for (const QString& record : records) {
        // Prefixing "C" to a record makes it a set command, which the unit acknowledges with
        // ACK=OK.
        EXPECT_EQ(answer(unit, frame(QStringLiteral("C") + record)), QByteArray(":00ACK=OK\r")) << record.toStdString();
        // The query letter is taken from the record's own first character.
        const QString query = QStringLiteral("QDD") + record.at(0) + QLatin1Char(',');
        EXPECT_EQ(recordOf(answer(unit, frame(query))), record);
    }
    // Sets go into the records only; the service command list stays empty.
    EXPECT_TRUE(unit.serviceCommands().isEmpty()) << "records are not service commands";
}

TEST(Krvsys0111Unit, ServiceLinesWithAnEmptyLastField)
{
    SimUnit unit(unit8211());
    // The live status gives the reset and relay service lines something to clear. Every extreme is
    // dated a day back so a reset is visible as a null time.
    const std::shared_ptr<SimLiveStatus> live = unit.enableLiveStatus({1, true});
    QDateTime now(QDate(2013, 6, 21), QTime(8, 0));
    live->setClock([&now] { return now; });
    for (int slot = 0; slot < SimLiveStatus::kSlots; ++slot) {
        live->setPeak(slot, {900, now.addDays(-1)});
        live->setValley(slot, {10, now.addDays(-1)});
    }
    unit.pvHistory()->setRecords({QStringLiteral("000,2013,06,20,08,00,00,655")});
    live->setRelay(1, true, false);
    answer(unit, frame(QStringLiteral("QDDB,")));
    // The unit's clock moves ten minutes between two status queries, and the ASSERT below requires
    // relay 1 to have built up run time, which the T,13,2 case must then clear to zero.
    now = now.addSecs(600);
    answer(unit, frame(QStringLiteral("QDDB,")));
    ASSERT_GT(live->relaySeconds(1), 0);

    // After split, index 0 is "V", so vField(n) is the nth value of the identity record.
    auto vField = [&unit](int n) { return unit.record(QLatin1Char('V')).split(QLatin1Char(',')).value(n); };
    struct Case
    {
        QByteArray request;
        const char* line;
        // The effect of the command on the unit, checked after its acknowledgement.
        std::function<bool()> done;
    };
    // Every service line keeps its empty last field (",,"). Hand-checksummed frames and simFrame
    // frames are mixed so both paths are exercised. The Z cases only check that the line is
    // acknowledged and logged.
    const Case cases[] = {
        {wire("CR,11111,,", 0x02A8), "R,11111,,",
         [&] { return live->peak(3).when.isNull() && live->valley(11).when.isNull() && unit.pvHistory()->records().isEmpty(); }},
        {wire("CT,13,2,,", 0x0277), "T,13,2,,", [&] { return live->relaySeconds(1) == 0; }},
        {frame(QStringLiteral("CT,1,6,,")), "T,1,6,,", [&] { return vField(9) == QLatin1String("1"); }},
        {frame(QStringLiteral("CT,1,8,,")), "T,1,8,,", [&] { return vField(10) == QLatin1String("1"); }},
        {frame(QStringLiteral("CT,0,6,,")), "T,0,6,,", [&] { return vField(9) == QLatin1String("0") && vField(10) == QLatin1String("1"); }},
        {frame(QStringLiteral("CT,1,9,,")), "T,1,9,,",
         [&] { return unit.record(QLatin1Char('V')) == QLatin1String("V,8211,2,0,0,0,1,0,0,0,1,0,0,"); }},
        {wire("CZ,0,1,-900,,", 0x033A), "Z,0,1,-900,,", [] { return true; }},
        {wire("CZ,3,1,214,,", 0x030E), "Z,3,1,214,,", [] { return true; }},
    };
    QStringList lines;
    for (const Case& c : cases) {
        // Each service line must get exactly one immediate ACK=OK, with no delay and no reboot,
        // before its effect is checked.
        const SimReply reply = unit.receiveFrame(c.request, QStringLiteral("test"));
        ASSERT_EQ(reply.parts.size(), 1) << c.line;
        EXPECT_EQ(reply.parts.first().bytes, QByteArray(":00ACK=OK\r")) << c.line;
        EXPECT_EQ(reply.parts.first().delayMs, 0) << c.line;
        EXPECT_FALSE(reply.reboot) << c.line;
        EXPECT_TRUE(c.done()) << c.line;
        lines << QLatin1String(c.line);
    }
    // Service lines are kept in the order received, exactly as sent, minus the command letter.
    EXPECT_EQ(unit.serviceCommands(), lines);
    // Only the first group of C is compared, because its first value is 0 by default and 1 in the
    // set tests.
    EXPECT_EQ(unit.record(QLatin1Char('C')).left(15), QStringLiteral("C,0,700,10,0,0,")) << "no record was touched";
    // The relay test and the logged-data utility's delete keep their own single-comma forms.
    EXPECT_EQ(answer(unit, frame(QStringLiteral("CT,8192,12,"))), QByteArray(":00ACK=OK\r"));
    // 8192 is bit 13, and with relay k at bit 16 - k that is relay 3, now under test with its coil
    // on.
    EXPECT_EQ(live->relayUnderTest(3), 1);
}

TEST(Krvsys0111Unit, ModelChangeKeepsTheRecordsAndReboots)
{
    SimUnitThread sim;
    SimOptions options;
    options.identity = unit8211(4, false);
    options.tcpPort = 0;
    // A short reboot keeps the wait for the unit to come back brief.
    options.rebootMs = 400;
    ASSERT_TRUE(sim.start(options));
    const quint16 port = sim.tcpPort();
    // The alarm record and the T,1,6 flag are set before the model change, so the checks
    // afterwards can show they survived it.
    const QString alarm = QStringLiteral("C,1,700,10,0,0,") + QStringLiteral("0,750,10,0,0,").repeated(11);
    ASSERT_EQ(exchangeOnce(port, frame(QStringLiteral("C") + alarm)), QByteArray(":00ACK=OK\r"));
    ASSERT_EQ(exchangeOnce(port, frame(QStringLiteral("CT,1,6,,"))), QByteArray(":00ACK=OK\r"));
    // A number that is no model type is refused, and the unit stays.
    EXPECT_EQ(exchangeOnce(port, frame(QStringLiteral("CT,12,5,,"))), QByteArray(":00ACK=ERR\r"));
    EXPECT_FALSE(sim.unit().isRebooting());

    // "&Set as NVB": the answer comes, the line drops, connections are refused meanwhile.
    QTcpSocket socket;
    // A connection of its own is used so the test can watch this same line drop after the answer.
    ASSERT_TRUE(connectTo(socket, port));
    socket.write(wire("CT,6,5,,", 0x024C));
    EXPECT_EQ(readReplies(socket), QByteArray(":00ACK=OK\r"));
    expectAwayForReboot(socket, sim.unit(), port);

    // Back as an NVB unit: new flags, the relay map option and every record kept.
    QByteArray v;
    // The unit may still be restarting, so the query is repeated, up to 100 times, until a V
    // answer arrives.
    for (int attempt = 0; attempt < 100 && !v.startsWith(":00AV,"); ++attempt)
        v = exchangeOnce(port, frame(QStringLiteral("QDDV,")));
    // The flags differ from the model 4 record, and the flag set by T,1,6 is still present.
    EXPECT_EQ(recordOf(v), QStringLiteral("V,8211,2,0,1,0,0,0,0,1,0,0,0,"));
    EXPECT_EQ(recordOf(exchangeOnce(port, frame(QStringLiteral("QDDC,")))), alarm);
    EXPECT_EQ(recordOf(exchangeOnce(port, frame(QStringLiteral("QDDY,")))), QStringLiteral("Y,12,12,12,"));
    EXPECT_EQ(sim.unit().identity().model, 6);
    // The refused T,12,5 is not logged; only the accepted lines are, in order.
    EXPECT_EQ(sim.unit().serviceCommands(), QStringList({"T,1,6,,", "T,6,5,,"}));
}

TEST(Krvsys0111Unit, UploadPasswordFromTheCommandLineAndTheControlConnection)
{
    QProcess program;
    QString output;
    const quint16 port = startSimProgram(program,
                                         {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--control"),
                                          QStringLiteral("0"), QStringLiteral("--firmware"), QStringLiteral("8211"),
                                          QStringLiteral("--id"), QStringLiteral("00"), QStringLiteral("--password"),
                                          QStringLiteral("1234")},
                                         output);
    ASSERT_NE(port, 0) << output.toStdString();
    QDeadlineTimer deadline(10000);
    QRegularExpressionMatch control;
    // The control port number appears only in the program's output, so stdout is read until that
    // line appears or ten seconds pass.
    while (!(control = QRegularExpression(QStringLiteral("control on 127\\.0\\.0\\.1:(\\d+)")).match(output)).hasMatch()
           && !deadline.hasExpired()) {
        program.waitForReadyRead(100);
        output += QString::fromLatin1(program.readAllStandardOutput());
    }
    ASSERT_TRUE(control.hasMatch()) << output.toStdString();
    // The P record reports the value given by --password.
    EXPECT_EQ(recordOf(exchangeOnce(port, wire("QDDP,", 0x01EF))), QStringLiteral("P,1234,"));

    QTcpSocket ctl;
    ASSERT_TRUE(connectTo(ctl, control.captured(1).toUShort()));
    // Sends one command line and collects trimmed reply lines until the last one is OK or starts
    // with ERROR, or until five seconds pass.
    auto run = [&ctl](const char* command) {
        ctl.write(QByteArray(command) + '\n');
        QStringList lines;
        QDeadlineTimer wait(5000);
        while ((lines.isEmpty() || (lines.last() != QLatin1String("OK") && !lines.last().startsWith(QLatin1String("ERROR"))))
               && !wait.hasExpired()) {
            if (!ctl.canReadLine())
                ctl.waitForReadyRead(100);
            while (ctl.canReadLine())
                lines << QString::fromLatin1(ctl.readLine()).trimmed();
        }
        return lines;
    };
    EXPECT_EQ(run("password 0"), QStringList({"OK"}));
    EXPECT_EQ(recordOf(exchangeOnce(port, frame(QStringLiteral("QDDP,")))), QStringLiteral("P,0,"));
    // A value with a letter is refused; the next line shows a valid password is still taken
    // afterwards.
    EXPECT_TRUE(run("password 12a").value(0).startsWith(QLatin1String("ERROR")));
    EXPECT_EQ(run("password 4321"), QStringList({"OK"}));
    EXPECT_EQ(recordOf(exchangeOnce(port, frame(QStringLiteral("QDDP,")))), QStringLiteral("P,4321,"));
    EXPECT_EQ(exchangeOnce(port, frame(QStringLiteral("CT,13,2,,"))), QByteArray(":00ACK=OK\r"));
    // The control command lists the logged service lines, then OK.
    EXPECT_EQ(run("service"), QStringList({"T,13,2,,", "OK"}));
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));

    // A password that is not a number keeps the unit from starting.
    QProcess refused;
    // Started directly rather than through startSimProgram, because this program is expected to
    // exit instead of listening.
    refused.start(QStringLiteral(KRV_UNITSIM_PROGRAM), {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--firmware"),
                                                         QStringLiteral("8211"), QStringLiteral("--password"), QStringLiteral("abc")});
    ASSERT_TRUE(refused.waitForFinished(10000));
    EXPECT_NE(refused.exitCode(), 0);
    // The error output names the password option that stopped the start.
    EXPECT_TRUE(refused.readAllStandardError().contains("password"));
}
