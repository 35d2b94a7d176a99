// The receive step of the older programs' link, driven tick by tick against a far end the
// test writes itself (a TCP server, a pseudo-terminal), and a unit that echoes.
#include "common/controls/progress/frmBgraph.h"
#include "common/services/PumpWait.h"
#include "gen1/common/RecordLineFraming.h"
#include "tests/Gen1SimSupport.h"

#include <QTcpServer>
#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {
const QByteArray kFirstPart = QByteArray(":00AG,2,-40,0,1,1,-200,-200,0,0,") + char(6) + char(13);
const QByteArray kRest = ",\r";
constexpr int kGenerousMs = 15000;

void startLink(Gen1Context& ctx, const QString& settings)
{
    ASSERT_TRUE(mainFormLoad(ctx, {QStringLiteral("J5WCFG0204"), settings}));
    // The test makes the ticks: the timer's own never come.
    ctx.commLink.commTimer().setInterval(3600 * 1000);
}
} // namespace

TEST(Gen1ReceiveStep, ReplyCompleteOneTickAfterTheTickThatSawItsCr)
{
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    Gen1Context ctx;
    startLink(ctx, QStringLiteral("USTD, 5,0,KPZ, 5205, 1,0.0,00, 0,115200,N,8,1,127.0.0.1,%1,").arg(server.serverPort()));
    CommLink& link = ctx.commLink;
    ASSERT_EQ(link.connectComm(nullptr, false), CommOpen);
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return server.hasPendingConnections(); }));
    QTcpSocket* unit = server.nextPendingConnection();
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return unit->bytesAvailable() > 0; }));
    unit->readAll();   // the bare CR of the opening

    link.sendComm(QStringLiteral(":00QDDG,x,\r"), 500);
    // Without its timer no data event runs a step either: only the test's ticks do.
    link.commTimer().stop();
    auto arrive = [&](const QByteArray& bytes) {
        unit->write(bytes);
        unit->flush();
        ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return link.socket().bytesWaiting() >= bytes.size(); }));
    };
    arrive(kFirstPart);
    link.executeCommTmrOn_Timer();
    EXPECT_TRUE(link.terminatorSeen);
    EXPECT_FALSE(link.replyComplete);
    // The rest of the reply comes before the next tick: one reply.
    arrive(kRest);
    EXPECT_FALSE(link.replyComplete);
    link.executeCommTmrOn_Timer();
    EXPECT_TRUE(link.replyComplete);
    QString reply = link.rxBuffer;
    EXPECT_EQ(reply, QString::fromLatin1(kFirstPart + kRest));
    EXPECT_TRUE(verifyCsQ(reply));
    link.closeComm();
    MsgBoxScript::reset();
}

#ifdef Q_OS_UNIX
// On a serial port a receive event runs the step only until the reply's CR has been seen;
// the tick after completes it. A socket's event runs it either way.
TEST(Gen1ReceiveStep, SerialDataAfterTheCrWaitsForTheNextTick)
{
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    struct termios raw {};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    ComMap map(QStringLiteral("COM7=") + QString::fromLocal8Bit(name));
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);

    for (const bool olderGeneration : {true, false}) {
        Gen1Context ctx;
        startLink(ctx, QStringLiteral("USTD, 5,0,KPZ, 5205, 1,0.0,00, 7,115200,N,8,1,,0,"));
        CommLink& link = ctx.commLink;
        if (!olderGeneration)
            link.setProfile(CommLinkProfile::revised());
        ASSERT_EQ(link.connectComm(nullptr, false), CommOpen);
        link.sendComm(QStringLiteral(":00QDDG,x,\r"), 500);
        ASSERT_EQ(::write(master, kFirstPart.constData(), size_t(kFirstPart.size())), kFirstPart.size());
        // The port's event runs the step: it sees the CR.
        ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return link.terminatorSeen; }));
        ASSERT_EQ(::write(master, kRest.constData(), size_t(kRest.size())), kRest.size());
        pumpWait(300, [&] { return link.rxBuffer.endsWith(QString::fromLatin1(kRest)); });
        if (olderGeneration) {
            EXPECT_FALSE(link.replyComplete);
            EXPECT_FALSE(link.rxBuffer.endsWith(QString::fromLatin1(kRest)));
        } else {
            EXPECT_TRUE(link.replyComplete);
        }
        link.executeCommTmrOn_Timer();
        EXPECT_TRUE(link.replyComplete);
        EXPECT_EQ(link.rxBuffer, QString::fromLatin1(kFirstPart + kRest)) << olderGeneration;
        link.closeComm();
    }
    ::close(master);
    ::close(slave);
    MsgBoxScript::reset();
}
#endif

TEST(Gen1ReceiveStep, UnitThatEchoesEveryByteStillGivesCleanAnswers)
{
    Gen1SimTest t;
    SimIdentity id = Gen1SimTest::defaultIdentity();
    id.echo = true;
    QString error;
    ASSERT_TRUE(t.start(Gen1Via::Tcp, id, &error)) << qPrintable(error);
    ASSERT_TRUE(t.open());
    EXPECT_EQ(getCfgQ(t.ctx, QStringLiteral("G"), 500, 3), QStringLiteral("G,2,-40,0,1,1,0,0,0,0,"));
    EXPECT_EQ(setCfgQ(t.ctx, QStringLiteral("W"), QStringLiteral("-2"), 500, 3), QStringLiteral("W,-2,"));
    // A reply in pieces is one reply too.
    t.sim.unit().addFault(simFault(QStringLiteral("E"), SimFaultKind::Chunks, 1, 20));
    EXPECT_EQ(getCfgQ(t.ctx, QStringLiteral("E"), 500, 3),
              QStringLiteral("E,3,4000,20000,0,1600,3,4000,20000,0,1600,3,4000,20000,0,1600,"));
    EXPECT_EQ(t.sim.unit().receivedFrames().size(), 4);
    t.stop();
}

TEST(Gen1ProgressWindow, BarFullHiddenAndUnloadedByItsOperation)
{
    frmLabel progress;
    progress.setCaption(QStringLiteral("Stelmarin KP-Z Configuration"));
    EXPECT_FALSE(progress.progressShown());
    progress.updateBG(QStringLiteral("Sending configuration. Please wait...\r\n"), 9, 8);
    ASSERT_TRUE(progress.progressShown());
    EXPECT_TRUE(progress.window()->barVisible());
    EXPECT_EQ(progress.window()->barMaximum(), 8);
    EXPECT_EQ(progress.window()->barValue(), 8);
    EXPECT_EQ(progress.window()->caption(), QStringLiteral("Stelmarin KP-Z Configuration"));
    progress.updateBG(QStringLiteral("Done!"), 8, 0);
    EXPECT_FALSE(progress.window()->barVisible());
    EXPECT_EQ(progress.window()->message(), QStringLiteral("Done!"));
    // The user cannot close it under its operation; the operation unloads it.
    progress.window()->requestClose();
    EXPECT_TRUE(progress.progressShown());
    progress.unload();
    EXPECT_FALSE(progress.progressShown());
    progress.updateBG(QStringLiteral("again"), 1, 2);
    EXPECT_TRUE(progress.progressShown());
    progress.unload();
}
