// The older generation's personality of the simulated unit: record-line frames with two-byte
// checksums (a byte may be CR or ","), verbatim storage, drift, trailing bytes, Y, S and Z, and
// the key framing.
#include "SimTestHelpers.h"

#include "unitsim/SimChecksum.h"
#include "unitsim/SimControlServer.h"
#include "unitsim/SimUnitThread.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

// Revision and model are fixed at 1 and 5; only the firmware level and the unit id vary between
// tests.
SimIdentity j5w(int firmware = 5205, const char* id = "00")
{
    SimIdentity identity;
    identity.firmware = firmware;
    identity.revision = 1;
    identity.model = 5;
    identity.unitId = QString::fromLatin1(id);
    return identity;
}

// The third argument selects the binary-checksum form, which these units use (binaryChecksum() is
// true below); the id defaults to "00" to match j5w.
QByteArray frame(const QString& body, const char* id = "00")
{
    return simFrame(QString::fromLatin1(id), body, true);
}

// What the unit sends back for one frame, its pieces joined.
QByteArray answer(SimUnit& unit, const QByteArray& bytes)
{
    // The delays of the parts are dropped, so callers compare bytes only; a frame the unit ignores
    // yields an empty array.
    QByteArray out;
    for (const SimReplyPart& part : unit.receiveFrame(bytes, QStringLiteral("test")).parts)
        out += part.bytes;
    return out;
}

} // namespace

TEST(SimGen1, DefaultLinesOfTheLevelAndTheIdentity)
{
    for (const int firmware : {5201, 5204, 5205}) {
        SimUnit unit;
        SimOptions options;
        options.identity = j5w(firmware);
        // The lines checked below are the ones present after the options are applied, so this must
        // succeed first.
        ASSERT_TRUE(simApplyOptions(unit, options));
        EXPECT_EQ(unit.record(QLatin1Char('V')), QStringLiteral("V,%1,1,10,").arg(firmware));
        EXPECT_EQ(unit.record(QLatin1Char('I')), firmware == 5205 ? QStringLiteral("I,0,0,") : QStringLiteral("I,0,"));
        EXPECT_EQ(unit.record(QLatin1Char('J')).isEmpty(), firmware != 5205);
        EXPECT_EQ(unit.record(QLatin1Char('W')), QStringLiteral("W,-1,"));
        EXPECT_TRUE(unit.binaryChecksum());
        // A query body is "QDD", the letter and ","; the answer body is "A" followed by the stored
        // line.
        EXPECT_EQ(answer(unit, frame(QStringLiteral("QDDY,"))), frame(QStringLiteral("AY,10,8,")));
    }
}

TEST(SimGen1, QueriesSetsAndSilence)
{
    SimUnit unit;
    SimOptions options;
    options.identity = j5w();
    ASSERT_TRUE(simApplyOptions(unit, options));
    // Written out by hand, this frame has the same layout frame() builds: ":", id, body, the two
    // checksum bytes, ",", then CR.
    EXPECT_EQ(answer(unit, ":00QDDV," + QByteArray("\x01\xf5", 2) + ",\r"), frame(QStringLiteral("AV,5205,1,10,")));

    // A G line whose second checksum byte is a CR.
    const QByteArray setG = frame(QStringLiteral("CG,2,-40,0,1,1,-200,-200,0,0,"));
    // receiveFrame is called directly here because answer() would drop the delay checked two lines
    // down.
    const SimReply setReply = unit.receiveFrame(setG, QStringLiteral("test"));
    ASSERT_EQ(setReply.parts.size(), 1);
    // The acknowledge carries no checksum bytes, only ":", id, "ACK=OK" and CR.
    EXPECT_EQ(setReply.parts.at(0).bytes, QByteArray(":00ACK=OK\r"));
    EXPECT_GT(setReply.parts.at(0).delayMs, 0);
    // The reply's second checksum byte is 13, a CR, followed by the "," and the real CR. A reader
    // that ended a frame at the first CR would cut this one short.
    EXPECT_EQ(answer(unit, frame(QStringLiteral("QDDG,"))),
              QByteArray(":00AG,2,-40,0,1,1,-200,-200,0,0,") + char(6) + char(13) + ",\r");

    // Stored verbatim, blanks kept; read back as set.
    answer(unit, frame(QStringLiteral("CI, 1,0 ,")));
    EXPECT_EQ(unit.record(QLatin1Char('I')), QStringLiteral("I, 1,0 ,"));
    EXPECT_EQ(answer(unit, frame(QStringLiteral("QDDI,"))), frame(QStringLiteral("AI, 1,0 ,")));

    // Clock and table points (fields may carry blanks): kept, logged, acknowledged; no line.
    EXPECT_EQ(answer(unit, frame(QStringLiteral("CS,2013,7,10,8,50,5,"))), QByteArray(":00ACK=OK\r"));
    EXPECT_EQ(answer(unit, frame(QStringLiteral("CZ, 1, 2, 1000,"))), QByteArray(":00ACK=OK\r"));
    // clockText keeps the S body without its letter, while serviceCommands logs each S and Z line
    // whole, in arrival order.
    EXPECT_EQ(unit.clockText(), QStringLiteral("2013,7,10,8,50,5,"));
    EXPECT_EQ(unit.serviceCommands(), (QStringList{"S,2013,7,10,8,50,5,", "Z, 1, 2, 1000,"}));
    EXPECT_TRUE(unit.record(QLatin1Char('S')).isEmpty());

    // A bad checksum, another unit, a letter it does not keep: silence.
    QByteArray bad = frame(QStringLiteral("QDDW,"));
    // The byte at size - 3 is the second checksum byte, just before the final "," and CR, so
    // raising it by one breaks the checksum.
    bad[bad.size() - 3] = char(bad.at(bad.size() - 3) + 1);
    EXPECT_TRUE(answer(unit, bad).isEmpty());
    // Same body, but addressed to unit "01" while this unit is "00".
    EXPECT_TRUE(answer(unit, frame(QStringLiteral("QDDW,"), "01")).isEmpty());
    EXPECT_TRUE(answer(unit, frame(QStringLiteral("QDDH,"))).isEmpty());

    // Sets can be made silent.
    unit.gen1Line()->setSilentSets(true);
    EXPECT_TRUE(answer(unit, frame(QStringLiteral("CW,3,"))).isEmpty());
    EXPECT_EQ(unit.record(QLatin1Char('W')), QStringLiteral("W,3,"));
}

TEST(SimGen1, DriftTrailingAndAnotherIdentityByControl)
{
    SimUnit unit;
    SimOptions options;
    options.identity = j5w();
    ASSERT_TRUE(simApplyOptions(unit, options));
    // This is the identity's default E line; the last check of the test compares the stored line
    // against it.
    const QString e = QStringLiteral("E,3,4000,20000,0,1600,3,4000,20000,0,1600,3,4000,20000,0,1600,");
    // The control server returns its output as lines; the last line carries OK or ERROR.
    auto control = [&](const char* line) { return SimControlServer::execute(unit, QString::fromLatin1(line)); };
    // Counting the letter as field 0, field 3 of E reads 1 higher for the next two answers, so
    // 20000 becomes 20001 twice and then returns.
    EXPECT_EQ(control("gen1 drift E 3 +1 2").last(), QStringLiteral("OK"));
    // Without a sign the value stands as given: field 1 of D reads 7.
    EXPECT_EQ(control("gen1 drift D 1 7").last(), QStringLiteral("OK"));
    // A field index that is not a number is rejected.
    EXPECT_TRUE(control("gen1 drift D x 7").last().startsWith(QStringLiteral("ERROR")));
    const QString drifted = QStringLiteral("E,3,4000,20001,0,1600,3,4000,20000,0,1600,3,4000,20000,0,1600,");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(answer(unit, frame(QStringLiteral("QDDE,"))), frame(QStringLiteral("A") + drifted)) << i;
    EXPECT_EQ(answer(unit, frame(QStringLiteral("QDDE,"))), frame(QStringLiteral("A") + e));
    // Only the first 9 bytes are pinned; the rest of the D line is not checked here.
    EXPECT_EQ(answer(unit, frame(QStringLiteral("QDDD,"))).mid(0, 9), QByteArray(":00AD,7,0"));
    // Drift changes only the answers; the stored line keeps 20000.
    EXPECT_EQ(unit.record(QLatin1Char('E')), e);   // the stored line is untouched

    // The extra bytes follow the whole frame, after its CR, on the next W answer only; the
    // following W answer is plain again.
    EXPECT_EQ(control("gen1 trailing W XY").last(), QStringLiteral("OK"));
    EXPECT_EQ(answer(unit, frame(QStringLiteral("QDDW,"))), frame(QStringLiteral("AW,-1,")) + "XY");
    EXPECT_EQ(answer(unit, frame(QStringLiteral("QDDW,"))), frame(QStringLiteral("AW,-1,")));

    // The V answer follows the new firmware, but the stored lines do not. J stays even though 5204
    // defaults have none.
    EXPECT_EQ(control("gen1 firmware 5204").last(), QStringLiteral("OK"));
    EXPECT_EQ(answer(unit, frame(QStringLiteral("QDDV,"))), frame(QStringLiteral("AV,5204,1,10,")));
    EXPECT_EQ(unit.record(QLatin1Char('J')).isEmpty(), false);   // the lines stay as they were
}

TEST(SimGen1, FramesWithCommaAndReturnChecksumBytesOverTcp)
{
    SimUnitThread sim;
    SimOptions options;
    options.identity = j5w();
    // Port 0 lets the system choose a free port, which is read back through sim.tcpPort().
    options.tcpPort = 0;
    QString error;
    ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);
    QTcpSocket socket;
    ASSERT_TRUE(connectTo(socket, sim.tcpPort()));
    // ":00CW,169," sums to 2 x 256 + 44: its second checksum byte is ",". Sent in pieces.
    const QByteArray set = frame(QStringLiteral("CW,169,"));
    // This guards that the chosen body really yields "," as its second checksum byte, so the test
    // exercises that case.
    ASSERT_EQ(set.at(set.size() - 3), ',');
    // The first piece ends on that "," checksum byte. The pause lets the piece arrive alone, and
    // the unit must not take it as a complete frame; a single acknowledge is expected once the
    // final "," and CR follow.
    socket.write(set.left(set.size() - 2));
    socket.flush();
    QThread::msleep(30);
    socket.write(set.right(2));
    EXPECT_EQ(readReplies(socket), QByteArray(":00ACK=OK\r"));
    EXPECT_EQ(sim.unit().record(QLatin1Char('W')), QStringLiteral("W,169,"));
    // A set whose checksum ends in CR, and its read-back.
    socket.write(frame(QStringLiteral("CG,2,-40,0,1,1,-200,-200,0,0,")));
    EXPECT_EQ(readReplies(socket), QByteArray(":00ACK=OK\r"));
    socket.write(frame(QStringLiteral("QDDG,")));
    // The count of 2 matches the two CR bytes this reply holds, its checksum byte and its
    // terminator.
    EXPECT_EQ(readReplies(socket, 2), QByteArray(":00AG,2,-40,0,1,1,-200,-200,0,0,") + char(6) + char(13) + ",\r");
}

TEST(SimGen1, KeyFraming)
{
    SimUnit unit;
    SimOptions options;
    options.identity = j5w(5205, "01");
    // keyFormat switches the unit to the key framing, and record frames are then ignored, as the
    // QDDW check below shows.
    options.identity.keyFormat = true;
    ASSERT_TRUE(simApplyOptions(unit, options));
    // Address 1 and the byte 0A sum to 11; the low byte of its complement is F4.
    EXPECT_EQ(answer(unit, ":01SMN10AF4\r"), QByteArray(":01*MN10AF4\r"));
    EXPECT_EQ(unit.gen1Line()->key(QStringLiteral("MN1")), QStringLiteral("0A"));
    // R reads the key back and gets the same frame the set produced.
    EXPECT_EQ(answer(unit, ":01RMN1\r"), QByteArray(":01*MN10AF4\r"));
    // simKeyChecksum takes the address and the value text, here a default held for RTX01.
    EXPECT_EQ(answer(unit, ":01RRTX01\r"), ":01*RTX01030FA04E2000000640" + simKeyChecksum(1, "01030FA04E2000000640") + "\r");
    // A wrong checksum, another address, a record frame: silence.
    EXPECT_TRUE(answer(unit, ":01SMN10AF5\r").isEmpty());
    EXPECT_EQ(unit.gen1Line()->key(QStringLiteral("MN1")), QStringLiteral("0A"));
    EXPECT_TRUE(answer(unit, ":02RMN1\r").isEmpty());
    EXPECT_TRUE(answer(unit, frame(QStringLiteral("QDDW,"), "01")).isEmpty());
    // Drift and silence.
    unit.gen1Line()->addDrift({QStringLiteral("RZ1"), 0, QStringLiteral("00FF"), 1});
    EXPECT_EQ(answer(unit, ":01RRZ1\r"), ":01*RZ100FF" + simKeyChecksum(1, "00FF") + "\r");
    EXPECT_EQ(answer(unit, ":01RRZ1\r"), ":01*RZ10100" + simKeyChecksum(1, "0100") + "\r");
    // Exactly one read of ALM00 goes unanswered; the following read is answered.
    unit.gen1Line()->addSilentKey(QStringLiteral("ALM00"), 1);
    EXPECT_TRUE(answer(unit, ":01RALM00\r").isEmpty());
    EXPECT_FALSE(answer(unit, ":01RALM00\r").isEmpty());
    // Only the accepted set is logged, as key and value joined; the rejected F5 set is absent.
    EXPECT_EQ(unit.gen1Line()->keySets(), QStringList{QStringLiteral("MN10A")});
}

TEST(SimGen1, ProgramHelpAndJ5wStart)
{
    QProcess program;
    QString output;
    // startSimProgram returns 0 when the program gives no port, and output holds what it printed.
    const quint16 port = startSimProgram(program, {"--tcp", "0", "--firmware", "5205", "--id", "00"}, output);
    ASSERT_NE(port, 0) << qPrintable(output);
    // Started from the command line, 5205 reports revision 2, unlike j5w's revision 1.
    EXPECT_EQ(exchangeOnce(port, frame(QStringLiteral("QDDV,"))), frame(QStringLiteral("AV,5205,2,10,")));
    program.terminate();
    program.waitForFinished(5000);

    QProcess help;
    help.start(QStringLiteral(KRV_UNITSIM_PROGRAM), {"--help"});
    ASSERT_TRUE(help.waitForFinished(10000));
    const QString text = QString::fromLatin1(help.readAllStandardOutput());
    for (const char* piece : {"--key-format", "5201 to 5205", "gen1 drift", "--firmware 5205 --id 00"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(piece))) << piece;
}

TEST(SimGen1, JvwUnitAnswersItsModelAndNoRecordItLacks)
{
    for (const int model : {3, 7, 9}) {
        SimUnit unit;
        SimOptions options;
        options.identity.firmware = 10201;
        options.identity.revision = 3;
        options.identity.model = model;
        options.identity.unitId = QStringLiteral("00");
        ASSERT_TRUE(simApplyOptions(unit, options));
        EXPECT_EQ(answer(unit, frame(QStringLiteral("QDDV,"))), frame(QStringLiteral("AV,10201,3,10,")));
        EXPECT_EQ(answer(unit, frame(QStringLiteral("QDDM,"))), frame(QStringLiteral("AM,%1,").arg(model)));
        EXPECT_EQ(answer(unit, frame(QStringLiteral("QDDY,"))), frame(QStringLiteral("AY,10,10,10,")));
        EXPECT_EQ(answer(unit, frame(QStringLiteral("QDDG,"))), frame(QStringLiteral("AG,1,1,1,1,1,0,0,0,0,")));
        EXPECT_EQ(answer(unit, frame(QStringLiteral("QDDI,"))),
                  frame(QStringLiteral("AI,0,1,1,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,")));
        // Letters this unit lacks get no reply at all, not an error acknowledge.
        for (const char* letter : {"F", "H", "J"})
            EXPECT_TRUE(answer(unit, frame(QStringLiteral("QDD%1,").arg(QLatin1String(letter)))).isEmpty()) << letter;
    }
}

TEST(SimGen1, JvwProgramIsAQyOfRevision3UnlessTold)
{
    const struct
    {
        QStringList extra;
        const char* v;
        const char* m;
    } cases[] = {{{}, "AV,10201,3,10,", "AM,9,"}, {{"--model", "7", "--revision", "4"}, "AV,10201,4,10,", "AM,7,"}};
    for (const auto& c : cases) {
        QProcess program;
        QString output;
        const quint16 port =
            startSimProgram(program, QStringList{"--tcp", "0", "--firmware", "10201", "--id", "00"} + c.extra, output);
        ASSERT_NE(port, 0) << qPrintable(output);
        EXPECT_EQ(exchangeOnce(port, frame(QStringLiteral("QDDV,"))), frame(QString::fromLatin1(c.v)));
        EXPECT_EQ(exchangeOnce(port, frame(QStringLiteral("QDDM,"))), frame(QString::fromLatin1(c.m)));
        program.terminate();
        program.waitForFinished(5000);
    }
}
