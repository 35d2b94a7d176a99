// The key framing against the simulated unit's key-format mode (unit 01).
#include "common/link/CommFrame.h"
#include "gen1/common/KeyFraming.h"
#include "gen1/common/RecordLineFraming.h"
#include "tests/Gen1SimSupport.h"

class KeyFormatTcp : public testing::Test, public Gen1SimTest
{
protected:
    void SetUp() override
    {
        SimIdentity id = defaultIdentity();
        id.unitId = QStringLiteral("01");
        id.keyFormat = true;
        QString error;
        ASSERT_TRUE(start(Gen1Via::Tcp, id, &error)) << qPrintable(error);
        ctx.cfgLevel = 3;
        ASSERT_TRUE(open());
    }
    void TearDown() override { stop(); }
    SimGen1Line& line() { return *sim.unit().gen1Line(); }
};

TEST_F(KeyFormatTcp, ReadsAndTheirFailures)
{
    CommLink& link = ctx.commLink;
    EXPECT_EQ(getCfgR(link, QStringLiteral("MN1"), QString(), 500, 3), QStringLiteral("05"));
    EXPECT_EQ(getCfgR(link, QStringLiteral("RTX"), QStringLiteral("01"), 500, 3), QStringLiteral("030FA04E2000000640"));
    EXPECT_EQ(received(), (QList<QByteArray>{":01RMN1\r", ":01RRTX01\r"}));
    // Characters after the reply's CR are ignored.
    line().addTrailing(QStringLiteral("RZ1"), ":01*RZ1FFFF00\r");
    EXPECT_EQ(getCfgR(link, QStringLiteral("RZ1"), QString(), 500, 3), QStringLiteral("0100"));
    // A silent key: three reads, then the time-out.
    line().addSilentKey(QStringLiteral("MN1"), -1);
    sim.unit().clearLog();
    EXPECT_EQ(getCfgR(link, QStringLiteral("MN1"), QString(), 300, 3), kReplyTimeout);
    // (A TCP link opens a new connection after a time-out: its bare CR is no read.)
    EXPECT_EQ(received().count(":01RMN1\r"), 3);
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(KeyFormatTcp, SetsAreConfirmedByReadingBack)
{
    CommLink& link = ctx.commLink;
    // No tries: one frame, nothing read back.
    EXPECT_EQ(setCfgR(link, QStringLiteral("MN1"), QString(), QStringLiteral("0A"), 300, 0), QString());
    EXPECT_EQ(received(), (QList<QByteArray>{":01SMN10AF4\r"}));
    EXPECT_EQ(line().key(QStringLiteral("MN1")), QStringLiteral("0A"));

    // A zero-scale key read back one count off is confirmed.
    line().addDrift({QStringLiteral("RZ1"), 0, QStringLiteral("00FF"), 1});
    sim.unit().clearLog();
    EXPECT_EQ(setCfgR(link, QStringLiteral("RZ1"), QString(), QStringLiteral("0100"), 300, 3), QStringLiteral("00FF"));
    EXPECT_EQ(received().size(), 2);
    // So are retransmit fields, each within one count (the leading byte not compared).
    line().addDrift({QStringLiteral("RTX00"), 0, QStringLiteral("070FA14E1F00000641"), 1});
    EXPECT_EQ(setCfgR(link, QStringLiteral("RTX"), QStringLiteral("00"), QStringLiteral("030FA04E2000000640"), 300, 3),
              QStringLiteral("070FA14E1F00000641"));

    // Any other key read back different: three sets, then "ERROR" + read-back.
    line().addDrift({QStringLiteral("MN1"), 0, QStringLiteral("0B"), -1});
    sim.unit().clearLog();
    EXPECT_EQ(setCfgR(link, QStringLiteral("MN1"), QString(), QStringLiteral("0A"), 300, 3), QStringLiteral("ERROR0B"));
    int sets = 0;
    for (const QByteArray& l : received())
        sets += l == ":01SMN10AF4\r";
    EXPECT_EQ(sets, 3);
}

TEST_F(KeyFormatTcp, RetrieveClearsMarksAndSendWritesKeyLines)
{
    NoteBox& note = ctx.note.dataString;
    note.setText(QStringLiteral("*MN10A\r\n*RZ10000\r\n"));
    note.tag = QStringLiteral("S");
    EXPECT_EQ(retrieveCfg(ctx, QStringLiteral("MN1"), QString(), note), QString());
    EXPECT_EQ(retrieveCfg(ctx, QStringLiteral("RZ1"), QString(), note), QString());
    EXPECT_EQ(retrieveCfg(ctx, QStringLiteral("RTX"), QStringLiteral("00"), note), QString());
    note.tag.clear();
    EXPECT_EQ(note.text(), QStringLiteral("MN105\r\nRZ10100\r\nRTX00030FA04E2000000640\r\n"));
    // A later changed store marks its line again.
    setTxtCfg(note, QStringLiteral("MN1"), QString(), QStringLiteral("07"), false);
    EXPECT_EQ(note.text(), QStringLiteral("*MN107\r\nRZ10100\r\nRTX00030FA04E2000000640\r\n"));

    sim.unit().clearLog();
    sendPars(ctx, note);
    EXPECT_EQ(line().keySets(), (QStringList{"MN107", "RZ10100", "RTX00030FA04E2000000640"}));
    EXPECT_TRUE(boxTexts().isEmpty());
    // A silent unit: "No response"; nothing is stored.
    line().addSilentKey(QStringLiteral("MN1"), -1);
    EXPECT_EQ(retrieveCfg(ctx, QStringLiteral("MN1"), QString(), note), kNoResponseText);
    EXPECT_EQ(note.text(), QStringLiteral("*MN107\r\nRZ10100\r\nRTX00030FA04E2000000640\r\n"));
}

// A send that stops at a key the unit does not confirm names the keys by what the unit now
// holds: the ones before it new, that one perhaps, the rest as before.
TEST_F(KeyFormatTcp, AnInterruptedSendNamesTheKeysWrittenAndNot)
{
    NoteBox& note = ctx.note.dataString;
    note.setText(QStringLiteral("MN107\r\n*RZ10100\r\nRTX00030FA04E2000000640\r\n"));
    line().addSilentKey(QStringLiteral("RZ1"), -1);
    sendPars(ctx, note);
    EXPECT_EQ(line().keySets(), (QStringList{"MN107", "RZ10100", "RZ10100", "RZ10100"})) << "three attempts, RTX never";
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Communication error. Please re-send."
                                                     "\r\nRecords already written to the unit: MN1."
                                                     "\r\nRecord not confirmed by the unit (it may hold it new or old): RZ1."
                                                     "\r\nRecords not sent (the unit holds them as before): RTX00.")});
}

// A key's value is hexadecimal digits as its note line holds them (upper case, as a send
// writes them): a reply whose value is other text, even with its checksum right, is a bad
// reply, asked three times, and nothing is stored.
TEST_F(KeyFormatTcp, RetrieveOfAValueThatIsNoKeyLineIsABadReply)
{
    NoteBox& note = ctx.note.dataString;
    note.setText(QStringLiteral("MN105\r\nRZ10100\r\n"));
    for (const char* value : {"00ff", "01AG"}) {
        SCOPED_TRACE(value);
        line().clearFaults();
        line().addDrift({QStringLiteral("RZ1"), 0, QString::fromLatin1(value), -1});
        sim.unit().clearLog();
        EXPECT_EQ(retrieveCfg(ctx, QStringLiteral("RZ1"), QString(), note), kCommErrorText);
        EXPECT_EQ(received().count(":01RRZ1\r"), 3);
        EXPECT_EQ(note.text(), QStringLiteral("MN105\r\nRZ10100\r\n"));
    }
    line().clearFaults();
    EXPECT_EQ(retrieveCfg(ctx, QStringLiteral("RZ1"), QString(), note), QString());
}
