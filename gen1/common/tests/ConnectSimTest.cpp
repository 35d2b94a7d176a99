// Connecting to the simulated J5W unit: identification, the same-unit check, the clock and a
// port held elsewhere.
#include "common/controls/progress/frmBgraph.h"
#include "common/link/CommFrame.h"
#include "tests/FieldTexts.h"
#include "tests/Gen1SimSupport.h"

#include <QSerialPort>

// Fixture that starts the simulated unit over TCP with the default identity before each test and
// stops it after each; a failed start ends the test with the error text.
class ConnectTcp : public testing::Test, public Gen1SimTest
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(start(Gen1Via::Tcp, defaultIdentity(), &error)) << qPrintable(error);
    }
    void TearDown() override { stop(); }
};

TEST_F(ConnectTcp, FirstAnswerFixesTheIdentityAndAnotherUnitIsRefused)
{
    QString reply;
    ASSERT_TRUE(connectUnit(ctx, reply));
    EXPECT_EQ(reply, QStringLiteral("V,5205,1,10,"));
    EXPECT_EQ(ctx.unit.unitIdentity, QStringLiteral("5205"));
    // The link sends a lone CR first, then the identity query frame.
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", gen1Frame(":00QDDV,", 1, 245)}));
    ASSERT_FALSE(ctx.progress.steps().isEmpty());
    // The first progress step is the connect message with maximum 0, which is why the window's bar
    // is hidden below.
    EXPECT_EQ(ctx.progress.steps().first(), (frmLabel::Step{QStringLiteral("Connecting to unit. Please wait ..."), 0, 0}));
    EXPECT_TRUE(ctx.progress.progressShown());
    EXPECT_FALSE(ctx.progress.window()->barVisible());
    EXPECT_EQ(ctx.commLink.state, CommOpen);
    EXPECT_TRUE(boxTexts().isEmpty());
    // Closing the link and unloading the progress window lets the next connect start from a closed
    // link and a hidden window.
    ctx.commLink.closeComm();
    ctx.progress.unload();

    // The same unit again: fine.
    ASSERT_TRUE(connectUnit(ctx, reply));
    ctx.commLink.closeComm();
    ctx.progress.unload();

    // Another unit (its identity changed while it runs): refused on every connect.
    sim.unit().gen1Line()->control({QStringLiteral("firmware"), QStringLiteral("5204")}, sim.unit(), nullptr);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each refused attempt still hands back the unit's reply but leaves the link closed and
        // the progress window unloaded, and gives one box per attempt.
        EXPECT_FALSE(connectUnit(ctx, reply));
        EXPECT_EQ(reply, QStringLiteral("V,5204,1,10,"));
        EXPECT_EQ(ctx.commLink.state, CommClosed);
        EXPECT_FALSE(ctx.progress.progressShown());
    }
    EXPECT_EQ(boxTexts(), QStringList(2, otherUnitText()));
    EXPECT_TRUE(otherUnitText().endsWith(QStringLiteral("currently connected unit.\r\n")));
    EXPECT_EQ(ctx.unit.unitIdentity, QStringLiteral("5205"));
}

// The identity answer's fields are whole numbers a Long holds, and it has the fields the
// program reads: any other answer is a bad reply, asked three times, and fixes no identity.
TEST_F(ConnectTcp, AnIdentityAnswerOfOtherFieldsIsABadReply)
{
    const QString v = sim.unit().record(QLatin1Char('V'));
    QString reply;
    for (const gen1test::FieldText& t : gen1test::kFieldTexts) {
        SCOPED_TRACE(t.name);
        // Field 1 of the V record is replaced by each listed text; a taken text becomes the
        // identity, any other is a bad reply.
        sim.unit().setRecord(gen1test::withFieldText(v, 1, t.text));
        sim.unit().clearLog();
        // Boxes, the unit's log and the identity are cleared so each text is judged from a fresh
        // start.
        MsgBoxScript::clearRecords();
        ctx.unit.unitIdentity.clear();
        EXPECT_EQ(connectUnit(ctx, reply), t.taken);
        if (t.taken) {
            EXPECT_EQ(ctx.unit.unitIdentity, t.text);
            EXPECT_TRUE(boxTexts().isEmpty());
        } else {
            EXPECT_EQ(boxTexts(), QStringList{kCommErrorText});
            // A bad reply makes the program send the same query three times before it gives up.
            EXPECT_EQ(received().count(gen1Frame(":00QDDV,", 1, 245)), 3);
            EXPECT_TRUE(ctx.unit.unitIdentity.isEmpty());
            EXPECT_TRUE(reply.isEmpty());
        }
        ctx.commLink.closeComm();
        ctx.progress.unload();
    }
    // A program that reads twelve fields takes no answer of three.
    sim.unit().setRecord(v);
    ctx.unit.unitIdentity.clear();
    // With twelve fields required, the three-field V answer is refused; the nine zero fields added
    // below make twelve, and the connect then succeeds.
    ctx.identityFields = 12;
    MsgBoxScript::clearRecords();
    EXPECT_FALSE(connectUnit(ctx, reply));
    EXPECT_EQ(boxTexts(), QStringList{kCommErrorText});
    sim.unit().setRecord(v + QStringLiteral("0,0,0,0,0,0,0,0,0,"));
    MsgBoxScript::clearRecords();
    EXPECT_TRUE(connectUnit(ctx, reply));
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(ConnectTcp, FailedIdentificationsGiveOneBoxAndCloseTheLink)
{
    const struct { SimFaultKind kind; QString text; } cases[] = {
        {SimFaultKind::NoReply, kNoResponseText},
        {SimFaultKind::BadChecksum, kCommErrorText},
        {SimFaultKind::OtherUnit, kCommErrorText},   // no answer of this unit at all
    };
    for (const auto& c : cases) {
        MsgBoxScript::clearRecords();
        sim.unit().clearFaults();
        sim.unit().addFault(simFault(QStringLiteral("V"), c.kind, -1));
        // Starting the reply as "old" shows that a failed identification empties it.
        QString reply = QStringLiteral("old");
        EXPECT_FALSE(connectUnit(ctx, reply)) << simFaultKindName(c.kind).toStdString();
        EXPECT_TRUE(reply.isEmpty());
        EXPECT_EQ(boxTexts(), QStringList{c.text}) << simFaultKindName(c.kind).toStdString();
        // The single box carries the critical icon.
        EXPECT_EQ(MsgBoxScript::records().at(0).flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
        EXPECT_EQ(ctx.commLink.state, CommClosed);
        EXPECT_FALSE(ctx.progress.progressShown());
        EXPECT_TRUE(ctx.unit.unitIdentity.isEmpty());
    }
}

TEST_F(ConnectTcp, ClockSetOnceWithoutLeadingZerosAndWithoutMessage)
{
    // A fixed clock makes the sent frame predictable; the fields go out without leading zeros, so
    // July is 7, not 07.
    ctx.clock = [] { return QDateTime(QDate(2013, 7, 10), QTime(8, 50, 5)); };
    setUnitTime(ctx);
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", gen1Frame(":00CS,2013,7,10,8,50,5,", 4, 148)}));
    EXPECT_EQ(sim.unit().clockText(), QStringLiteral("2013,7,10,8,50,5,"));
    EXPECT_TRUE(boxTexts().isEmpty());
    // Setting the clock records no progress steps and leaves the link closed again.
    EXPECT_TRUE(ctx.progress.steps().isEmpty());
    EXPECT_EQ(ctx.commLink.state, CommClosed);
}

TEST(ConnectPty, PortHeldElsewhereIsGivenUpAtOnce)
{
    Gen1SimTest t;
    QString error;
    ASSERT_TRUE(t.start(Gen1Via::Pty, Gen1SimTest::defaultIdentity(), &error)) << qPrintable(error);
    // Another port object holds the pseudo-terminal open, so the program's own open fails with
    // CommBusy and the busy message.
    QSerialPort holder;
    holder.setPortName(t.ptyPath);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << qPrintable(holder.errorString());
    EXPECT_FALSE(openComm(t.ctx, true));
    EXPECT_EQ(t.ctx.commLink.state, CommBusy);
    EXPECT_EQ(t.boxTexts(), QStringList{t.ctx.commLink.busyMessage()});
    EXPECT_TRUE(t.boxTexts().value(0).contains(QStringLiteral("cannot take control of the COM5")));
    // connectUnit adds nothing of its own.
    QString reply;
    MsgBoxScript::clearRecords();
    // A connect while the port is held shows no further box and records no progress step.
    EXPECT_FALSE(connectUnit(t.ctx, reply));
    EXPECT_EQ(t.boxTexts().size(), 1);
    EXPECT_TRUE(t.ctx.progress.steps().isEmpty());
    // Once the holder lets go, the same pseudo-terminal carries a full identification.
    holder.close();
    // Over the pseudo-terminal the whole identification works too.
    MsgBoxScript::clearRecords();
    ASSERT_TRUE(connectUnit(t.ctx, reply));
    EXPECT_EQ(reply, QStringLiteral("V,5205,1,10,"));
    t.stop();
}
