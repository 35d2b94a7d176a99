// The record-line framing against the simulated J5W unit: queries, sets with their read-back,
// retrieve and send of a whole note.
#include "common/link/CommFrame.h"
#include "common/text/Latin1.h"
#include "common/terminal/frmTerminal.h"
#include "gen1/common/RecordLineFraming.h"
#include "tests/Gen1SimSupport.h"

#include <QFile>
#include <QTextEdit>

namespace {
const char* const kErrorBox = "Communication error. Please re-send.";

QList<QByteArray> framesOnly(const QList<QByteArray>& lines)
{
    QList<QByteArray> frames;
    for (const QByteArray& l : lines)
        if (l != "\r")
            frames << l;
    return frames;
}
} // namespace

class RecordLineOverSim : public testing::TestWithParam<Gen1Via>, public Gen1SimTest
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(start(GetParam(), defaultIdentity(), &error)) << qPrintable(error);
        ASSERT_TRUE(open());
    }
    void TearDown() override { stop(); }
};

TEST_P(RecordLineOverSim, QueriesAndTheirReplies)
{
    EXPECT_EQ(getCfgQ(ctx, QStringLiteral("W"), 500, 3), QStringLiteral("W,-1,"));
    EXPECT_EQ(received(), (QList<QByteArray>{gen1Frame(":00QDDW,", 1, 246)}));

    // The reply's second checksum byte is a CR, the reply completes all the same.
    sim.unit().setRecord(QStringLiteral("G,2,-40,0,1,1,-200,-200,0,0,"));
    sim.unit().clearLog();
    EXPECT_EQ(getCfgQ(ctx, QStringLiteral("G"), 500, 3), QStringLiteral("G,2,-40,0,1,1,-200,-200,0,0,"));
    bool sawReply = false;
    for (const SimLogEntry& e : sim.unit().log())
        if (!e.received && e.kind == SimLogEntry::Kind::Reply) {
            EXPECT_EQ(e.bytes, gen1Frame(":00AG,2,-40,0,1,1,-200,-200,0,0,", 6, 13));
            sawReply = true;
        }
    EXPECT_TRUE(sawReply);
    sim.unit().clearLog();
    EXPECT_EQ(getCfgQ(ctx, QStringLiteral("E"), 500, 3),
              QStringLiteral("E,3,4000,20000,0,1600,3,4000,20000,0,1600,3,4000,20000,0,1600,"));
    for (const SimLogEntry& e : sim.unit().log())
        if (!e.received && e.kind == SimLogEntry::Kind::Reply)
            EXPECT_EQ(e.bytes.right(4), QByteArray("\x0c\x80,\r", 4));
    EXPECT_EQ(getCfgQ(ctx, QStringLiteral("V"), 500, 3), QStringLiteral("V,5205,1,10,"));
    EXPECT_EQ(getCfgQ(ctx, QStringLiteral("Y"), 500, 3), QStringLiteral("Y,10,8,"));
    // Bytes after the final "," CR in the same write are no part of the answer.
    sim.unit().gen1Line()->addTrailing(QStringLiteral("F"), "\r\n:00AZ,1,");
    EXPECT_EQ(getCfgQ(ctx, QStringLiteral("F"), 500, 3),
              QStringLiteral("F,1,5000,0,0,1,500,1000,2000,200,200,200,10,100,"));
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_TRUE(errors.boxes.isEmpty());
}

TEST_P(RecordLineOverSim, RetrieveStoresEveryLineAndSendWritesItBack)
{
    NoteBox& note = ctx.note.dataString;
    note.setText(QStringLiteral("W,0,\r\n"));
    note.tag = QStringLiteral("S");
    for (const char* letter : {"W", "G", "F", "C", "D", "E", "I", "J"})
        EXPECT_EQ(retrieveCfg(ctx, QString::fromLatin1(letter), QString(), note), QString()) << letter;
    note.tag.clear();
    EXPECT_EQ(note.text(), kJ5wLevel6);
    EXPECT_TRUE(ctx.note.noteModified);

    setSys(note, 6, QStringLiteral("G,"), QStringLiteral("-45"), 2);
    sim.unit().clearLog();
    sendPars(ctx, note);
    EXPECT_EQ(sim.unit().record(QLatin1Char('G')), QStringLiteral("G,2,-45,0,1,1,0,0,0,0,"));
    EXPECT_EQ(framesOnly(received()).size(), 16);
    EXPECT_TRUE(boxTexts().isEmpty());
    // The link was open before: it stays open.
    EXPECT_EQ(ctx.commLink.state, CommOpen);
}

INSTANTIATE_TEST_SUITE_P(Gen1, RecordLineOverSim, testing::Values(Gen1Via::Tcp, Gen1Via::Pty), gen1ViaName);

namespace {
// A G record whose reply's bytes before its checksum (":00A" and the record) add up to sum,
// from 900 on: "G," and fields of digits.
QString recordSummingTo(int sum)
{
    QString record = QStringLiteral("G,");
    int left = sum - int(latin1ByteSum(QStringLiteral(":00A") + record));
    while (left > 800) {
        record += QStringLiteral("99999,");
        left -= int(latin1ByteSum(QStringLiteral("99999,")));
    }
    // One last field of k digits and its ",": any sum from 44 + 48k to 44 + 57k.
    int k = 1;
    while (44 + 57 * k < left)
        ++k;
    QString digits(k, QLatin1Char('0'));
    int extra = left - 44 - 48 * k;
    for (int i = 0; i < k && extra > 0; ++i) {
        const int add = qMin(9, extra);
        digits[i] = QLatin1Char(char('0' + add));
        extra -= add;
    }
    return record + digits + QLatin1Char(',');
}
} // namespace

// Bytes paced as a serial line or a serial device server passes them: a reply whose checksum
// holds a CR or a "," is read whole, asked once, over TCP as over the serial line.
TEST_P(RecordLineOverSim, PacedRepliesAreReadWholeWhateverTheirChecksumBytes)
{
    // The unit's own records at 9600 baud: D's reply ends CR, 169, ",", CR.
    sim.unit().setPaceBaud(9600);
    NoteBox& note = ctx.note.dataString;
    note.setText(QStringLiteral("W,0,\r\n"));
    note.tag = QStringLiteral("S");
    sim.unit().clearLog();
    for (const char* letter : {"W", "G", "F", "C", "D", "E", "I", "J"})
        EXPECT_EQ(retrieveCfg(ctx, QString::fromLatin1(letter), QString(), note).toStdString(), "") << letter;
    note.tag.clear();
    EXPECT_EQ(note.text().toStdString(), QString(kJ5wLevel6).toStdString());
    EXPECT_EQ(framesOnly(received()).size(), 8) << "each record asked once";

    // The second checksum byte takes every value behind a CR; a "," first, and a CR or ","
    // second behind other first bytes.
    sim.unit().setPaceBaud(19200);
    QList<int> sums;
    for (int lo = 0; lo < 256; ++lo)
        sums << 13 * 256 + lo;
    for (int lo : {0, 13, 44, 255})
        sums << 44 * 256 + lo;
    for (int hi : {12, 14, 15})
        sums << hi * 256 + 13 << hi * 256 + 44;
    for (int sum : sums) {
        const QString record = recordSummingTo(sum);
        ASSERT_EQ(int(latin1ByteSum(QStringLiteral(":00A") + record)), sum);
        ASSERT_TRUE(sim.unit().setRecord(record));
        sim.unit().clearLog();
        // A time-out as long as a busy machine may need: a reply read whole never waits for it.
        EXPECT_EQ(getCfgQ(ctx, QStringLiteral("G"), 3000, 3).toStdString(), record.toStdString()) << sum;
        EXPECT_EQ(framesOnly(received()).size(), 1) << "asked once: " << sum;
    }
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_TRUE(errors.boxes.isEmpty());
}

class RecordLineTcp : public testing::Test, public Gen1SimTest
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(start(Gen1Via::Tcp, defaultIdentity(), &error)) << qPrintable(error);
    }
    void TearDown() override { stop(); }
    void plant(const QString& target, SimFaultKind kind) { sim.unit().addFault(simFault(target, kind, -1)); }
};

TEST(RecordLineFrames, QueryForUnit01)
{
    Gen1SimTest t;
    SimIdentity id = Gen1SimTest::defaultIdentity();
    id.unitId = QStringLiteral("01");
    QString error;
    ASSERT_TRUE(t.start(Gen1Via::Tcp, id, &error)) << qPrintable(error);
    ASSERT_TRUE(t.open());
    EXPECT_EQ(getCfgQ(t.ctx, QStringLiteral("W"), 500, 1), QStringLiteral("W,-1,"));
    EXPECT_EQ(t.received(), (QList<QByteArray>{gen1Frame(":01QDDW,", 1, 247)}));
    bool sawHead = false;
    for (const SimLogEntry& e : t.sim.unit().log())
        if (!e.received && e.kind == SimLogEntry::Kind::Reply)
            sawHead = e.bytes.startsWith(":01AW,");
    EXPECT_TRUE(sawHead);
    t.stop();
}

TEST_F(RecordLineTcp, FailedQueriesGiveTheirTokensAndRetrieveStoresNothing)
{
    ASSERT_TRUE(open());
    ctx.note.dataString.setText(kJ5wLevel6);
    const struct { SimFaultKind kind; const char* token; QString message; } cases[] = {
        {SimFaultKind::NoReply, "ERR_TIMEOUT", kNoResponseText},
        {SimFaultKind::BadChecksum, "ERR_CS", kCommErrorText},
        {SimFaultKind::OtherUnit, "", kCommErrorText},
        {SimFaultKind::OtherLetter, "", kCommErrorText},
    };
    for (const auto& c : cases) {
        sim.unit().clearFaults();
        plant(QStringLiteral("W"), c.kind);
        sim.unit().clearLog();
        EXPECT_EQ(getCfgQ(ctx, QStringLiteral("W"), 300, 3), QString::fromLatin1(c.token)) << simFaultKindName(c.kind).toStdString();
        EXPECT_EQ(framesOnly(received()).size(), 3) << simFaultKindName(c.kind).toStdString();
        EXPECT_EQ(retrieveCfg(ctx, QStringLiteral("W"), QString(), ctx.note.dataString), c.message)
            << simFaultKindName(c.kind).toStdString();
        EXPECT_EQ(ctx.note.dataString.text(), kJ5wLevel6) << simFaultKindName(c.kind).toStdString();
    }
    // Zero tries still ask once.
    sim.unit().clearFaults();
    plant(QStringLiteral("W"), SimFaultKind::NoReply);
    sim.unit().clearLog();
    EXPECT_EQ(getCfgQ(ctx, QStringLiteral("W"), 300, 0), kReplyTimeout);
    EXPECT_EQ(framesOnly(received()).size(), 1);
}

TEST_F(RecordLineTcp, SetsAndTheirReadBack)
{
    ASSERT_TRUE(open());
    SimGen1Line& line = *sim.unit().gen1Line();
    // No tries: one set frame and the empty text, answered or not.
    for (bool silent : {false, true}) {
        line.setSilentSets(silent);
        sim.unit().clearLog();
        EXPECT_EQ(setCfgQ(ctx, QStringLiteral("I"), QStringLiteral("1, 0"), 300, 0), QString());
        EXPECT_EQ(received(), (QList<QByteArray>{addCommIdCs(QStringLiteral("00"), QStringLiteral("CI,1, 0,"), true).toLatin1()}));
        // Stored verbatim, blanks kept.
        EXPECT_EQ(sim.unit().record(QLatin1Char('I')), QStringLiteral("I,1, 0,"));
    }
    line.setSilentSets(false);

    // The oldest units take their address as a number in two hexadecimal digits.
    ctx.cfgLevel = 3;
    ctx.commLink.unitId = QStringLiteral("12");
    sim.unit().clearLog();
    EXPECT_EQ(setCfgQ(ctx, QStringLiteral("W"), QStringLiteral("-1"), 300, 0), QString());
    EXPECT_EQ(framesOnly(received()), (QList<QByteArray>{addCommIdCs(QStringLiteral("0C"), QStringLiteral("CW,-1,"), true).toLatin1()}));
    ctx.cfgLevel = 6;
    ctx.commLink.unitId = QStringLiteral("00");

    const QString e = QStringLiteral("3,4000,20000,0,1600,3,4000,20000,0,1600,3,4000,20000,0,1600");
    // One microampere off in a scale field: accepted after one set.
    line.addDrift({QStringLiteral("E"), 7, QStringLiteral("+1"), 1});
    sim.unit().clearLog();
    EXPECT_EQ(setCfgQ(ctx, QStringLiteral("E"), e, 500, 3),
              QStringLiteral("E,3,4000,20000,0,1600,3,4001,20000,0,1600,3,4000,20000,0,1600,"));
    EXPECT_EQ(framesOnly(received()).size(), 2);

    // A source field that differs: three sets, each read back, then "ERROR" + read-back.
    line.addDrift({QStringLiteral("E"), 6, QStringLiteral("4"), -1});
    sim.unit().clearLog();
    const QString drifted = QStringLiteral("E,3,4000,20000,0,1600,4,4000,20000,0,1600,3,4000,20000,0,1600,");
    EXPECT_EQ(setCfgQ(ctx, QStringLiteral("E"), e, 500, 3), QStringLiteral("ERROR") + drifted);
    const QList<QByteArray> frames = framesOnly(received());
    ASSERT_EQ(frames.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(frames.at(i).mid(3, 2), i % 2 == 0 ? QByteArray("CE") : QByteArray("QD")) << i;
    line.clearFaults();

    // A W that reads back differently passes on firmware 8211 only.
    for (const qint16 firmware : {qint16(8211), qint16(5205)}) {
        ctx.unit.firmware = firmware;
        line.addDrift({QStringLiteral("W"), 1, QStringLiteral("255"), -1});
        const QString result = setCfgQ(ctx, QStringLiteral("W"), QStringLiteral("-1"), 300, 3);
        EXPECT_EQ(result, firmware == 8211 ? QStringLiteral("W,255,") : QStringLiteral("ERRORW,255,")) << firmware;
        line.clearFaults();
    }
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(RecordLineTcp, SendOfTheDefaultNoteInOrderWithItsProgress)
{
    ctx.note.dataString.setText(kJ5wLevel6);
    ctx.progress.clearSteps();
    sendPars(ctx, ctx.note.dataString);
    const QList<QByteArray> frames = framesOnly(received());
    ASSERT_EQ(frames.size(), 16);
    EXPECT_EQ(frames.at(0), gen1Frame(":00CW,-1,", 1, 234));
    EXPECT_EQ(frames.at(1), gen1Frame(":00QDDW,", 1, 246));
    const QByteArray letters = "WGFCDEIJ";
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(frames.at(2 * i).mid(3, 2), "C" + letters.mid(i, 1)) << i;
        EXPECT_EQ(frames.at(2 * i + 1).mid(3, 4), "QDD" + letters.mid(i, 1)) << i;
    }
    const QList<frmLabel::Step> steps = ctx.progress.steps();
    ASSERT_EQ(steps.size(), 10);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(steps.at(i), (frmLabel::Step{QStringLiteral("Sending configuration. Please wait...\r\n"), i + 1, 9}));
    EXPECT_EQ(steps.last().message, QStringLiteral("Done!"));
    EXPECT_EQ(steps.last().maximum, 0);
    EXPECT_FALSE(ctx.progress.progressShown());
    // Opened here, closed here.
    EXPECT_EQ(ctx.commLink.state, CommClosed);
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(RecordLineTcp, SendStopsAtTheFirstLineThatDoesNotReadBack)
{
    sim.unit().gen1Line()->addDrift({QStringLiteral("D"), 1, QStringLiteral("1"), -1});
    ctx.note.dataString.setText(kJ5wLevel6);
    sendPars(ctx, ctx.note.dataString);
    QByteArray sent;
    for (const QByteArray& f : framesOnly(received()))
        sent += f.mid(3, 2) + " ";
    EXPECT_TRUE(sent.contains("CD"));
    for (const char* never : {"CE", "CI", "CJ"})
        EXPECT_FALSE(sent.contains(never)) << never;
    // What the unit now holds is named: the records before D new, D perhaps, the rest old.
    EXPECT_EQ(boxTexts(), QStringList{QString::fromLatin1(kErrorBox)
                                      + QStringLiteral("\r\nRecords already written to the unit: W, G, F, C."
                                                       "\r\nRecord not confirmed by the unit (it may hold it new or old): D."
                                                       "\r\nRecords not sent (the unit holds them as before): E, I, J.")});
    EXPECT_FALSE(ctx.progress.progressShown());
    EXPECT_EQ(ctx.commLink.state, CommClosed);
}

TEST_F(RecordLineTcp, NoteWithoutWholeLinesSendsNothingYetSaysDone)
{
    ctx.note.dataString.setText(QStringLiteral("W,-1,"));
    sendPars(ctx, ctx.note.dataString);
    EXPECT_TRUE(framesOnly(received()).isEmpty());
    ASSERT_FALSE(ctx.progress.steps().isEmpty());
    EXPECT_EQ(ctx.progress.steps().last().message, QStringLiteral("Done!"));
    EXPECT_TRUE(boxTexts().isEmpty());
}

// Only records the retrieve reads, each of its layout, ever go out: a line that would carry a
// frame of its own, a command letter (the calibration point, the clock) or a short record
// stops the send before the link opens.
TEST_F(RecordLineTcp, NoteLineTheRetrieveDoesNotReadSendsNothing)
{
    const struct { QString line; const char* named; } cases[] = {
        {QStringLiteral("C,1,2,:00CT,5,4,0,"), "\"C,1,2,:00CT,5,4,0,\""},
        {QStringLiteral("Z,0,1,-900,"), "The Z record \"Z,0,1,-900,\" is not one this program reads."},
        {QStringLiteral("S,2013,7,10,8,50,5,"), "The S record"},
        {QStringLiteral("I,0,"), "The I record \"I,0,\" has 1 field where this program reads 2."},
        // A field that is no whole number.
        {QStringLiteral("I,0,abc,"), "The I record \"I,0,abc,\" has field 2 \"abc\", which is not a number this program reads"},
        {QStringLiteral("I,,0,"), "The I record \"I,,0,\" has field 1 \"\""},
        {QStringLiteral("I,0,12345678901234567890,"), "has field 2 \"12345678901234567890\""},
    };
    for (const auto& c : cases) {
        QString note = kJ5wLevel6;
        note.replace(QStringLiteral("I,0,0,\r\n"), c.line + QStringLiteral("\r\n"));
        ctx.note.dataString.setText(note);
        MsgBoxScript::clearRecords();
        sim.unit().clearLog();
        sendPars(ctx, ctx.note.dataString);
        EXPECT_TRUE(received().isEmpty()) << c.named;   // the link was not even opened
        ASSERT_EQ(boxTexts().size(), 1) << c.named;
        EXPECT_TRUE(boxTexts().at(0).startsWith(QStringLiteral("The configuration cannot be sent.\r\n"))) << c.named;
        EXPECT_TRUE(boxTexts().at(0).contains(QString::fromLatin1(c.named))) << boxTexts().at(0).toStdString();
        EXPECT_EQ(MsgBoxScript::records().at(0).flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
        EXPECT_TRUE(sim.unit().serviceCommands().isEmpty()) << c.named;
        EXPECT_EQ(sim.unit().record(QLatin1Char('I')), QStringLiteral("I,0,0,")) << c.named;
    }
}

// A Send is planned whole before its first frame: every field goes out as the note holds it
// (a number not in its plain form as it came), and a record whose frame cannot be built (its
// byte sum beyond the two checksum bytes: a file's 10,000 zeros before a 700) sends nothing at
// all and names the record.
TEST_F(RecordLineTcp, SendIsPlannedWholeWithFieldsAsTheyCame)
{
    QString note = kJ5wLevel6;
    note.replace(QStringLiteral("C,0,20,700,10,"), QStringLiteral("C,+0,00020, 700,-0,"));
    ctx.note.dataString.setText(note);
    sendPars(ctx, ctx.note.dataString);
    const QString asCameC = QStringLiteral("C,+0,00020, 700,-0,0,20,750,10,0,20,800,10,0,20,850,10,0,20,900,10,0,20,950,10,");
    EXPECT_TRUE(framesOnly(received()).contains(gen1SummedFrame(":00C" + asCameC.toLatin1())));
    EXPECT_EQ(sim.unit().record(QLatin1Char('C')), asCameC);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();

    // A note with one line replaced, sent: nothing goes out and one box names the line.
    const auto sendRefused = [&](const QString& line, const QString& by) {
        QString refused = kJ5wLevel6;
        refused.replace(line, by);
        ctx.note.dataString.setText(refused);
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        sendPars(ctx, ctx.note.dataString);
        EXPECT_TRUE(received().isEmpty());
        EXPECT_EQ(boxTexts().size(), 1);
    };
    sendRefused(QStringLiteral("C,0,20,700,10,"), QStringLiteral("C,0,20,") + QString(10000, QLatin1Char('0')) + QStringLiteral("700,10,"));
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().at(0).contains(QStringLiteral("is too long for one frame of the unit"))) << boxTexts().at(0).toStdString();
    EXPECT_EQ(sim.unit().record(QLatin1Char('C')), asCameC);

    // A W of 120 fields of the lowest Long, allowed by its layout, sums to 74,272.
    ctx.records = ctx.records.allowing(QLatin1Char('W'), 120);
    sendRefused(QStringLiteral("W,-1,"), QStringLiteral("W,") + QStringLiteral("-2147483648,").repeated(120));
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().at(0).startsWith(QStringLiteral("The configuration cannot be sent.\r\nThe W record \"W,-2147483648,")))
        << boxTexts().at(0).toStdString();
    EXPECT_TRUE(boxTexts().at(0).contains(QStringLiteral("is too long for one frame of the unit (its byte sum 74272 is above 65535)")))
        << boxTexts().at(0).toStdString();
    EXPECT_EQ(sim.unit().record(QLatin1Char('W')), QStringLiteral("W,-1,"));
}

// The upload password of a unit of firmware 8211 is read as it is, while the terminal and its
// capture show the reply masked, whatever bytes its two-byte checksum holds.
TEST(RecordLinePassword, ReplyIsMaskedInTheTerminalAndItsCapture)
{
    struct Case
    {
        const char* password;
        QByteArray reply;   // as the unit sends it
    };
    const Case cases[] = {
        {"1234", gen1Frame(":00AP,1234,", 2, 0x4D)},
        {"9999994", gen1Frame(":00AP,9999994,", 3, 13)},   // the checksum's second byte is a CR
    };
    for (const Case& c : cases) {
        Gen1SimTest t;
        SimIdentity id = Gen1SimTest::defaultIdentity();
        id.firmware = 8211;
        id.revision = 2;
        id.model = 4;
        ASSERT_TRUE(t.start(Gen1Via::Tcp, id));
        ASSERT_TRUE(t.sim.unit().setRecord(QStringLiteral("P,%1,").arg(QLatin1String(c.password))));
        attachTerminal(t.ctx, nullptr);
        t.ctx.commLink.logRx = t.ctx.commLink.logTx = true;
        ASSERT_TRUE(t.open());
        EXPECT_EQ(getCfgQ(t.ctx, QStringLiteral("P"), 500, 3), QStringLiteral("P,%1,").arg(QLatin1String(c.password)));
        bool sent = false;
        for (const SimLogEntry& e : t.sim.unit().log())
            sent = sent || (!e.received && e.kind == SimLogEntry::Kind::Reply && e.bytes == c.reply);
        EXPECT_TRUE(sent) << "the wire carries the reply unchanged";

        frmTerminal* terminal = t.ctx.terminal->window();
        ASSERT_NE(terminal, nullptr);
        const QString shown = terminal->log().text();
        EXPECT_TRUE(shown.contains(QLatin1String(":00AP,****,****,<CR>"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String(c.password))) << shown.toStdString();
        terminal->show();   // the window lays the log out when shown
        EXPECT_FALSE(terminal->txtTerm->toPlainText().contains(QLatin1String(c.password)));
        EXPECT_TRUE(terminal->txtTerm->toPlainText().contains(QLatin1String(":00AP,****,****,<CR>")));
        t.ctx.commLink.closeComm();
        terminal->unload();
        ASSERT_FALSE(terminal->capturePath().isEmpty());
        QFile capture(terminal->capturePath());
        if (capture.open(QIODevice::ReadOnly)) {   // unless LogSplice has taken it already
            const QByteArray bytes = capture.readAll();
            EXPECT_TRUE(bytes.contains("AP,****,****,")) << bytes.toStdString();
            EXPECT_FALSE(bytes.contains(c.password));
        }
        t.stop();
    }
}
