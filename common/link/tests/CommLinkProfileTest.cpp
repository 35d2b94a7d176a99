// The revised link of the launch pad and the older programs, against the simulated unit on
// a pseudo-terminal mapped to COM3: each difference from the standard link on its own.
#include "common/link/CommFrame.h"
#include "common/testsupport/ScopedEnv.h"
#include "common/testsupport/RecordedErrors.h"
#include "common/link/CommLink.h"
#include "common/platform/SerialFifo.h"
#include "common/services/ErrorHandler.h"
#include "common/services/PumpWait.h"
#include "unitsim/SimUnitThread.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
constexpr int kGenerousMs = 15000;

CommSettings com3(qint16 baudIndex, qint16 parityIndex = 0, qint16 dataBits = 8)
{
    CommSettings s;
    s.unitId = QStringLiteral("01");
    s.commPort = 3;
    s.baudIndex = baudIndex;
    s.parityIndex = parityIndex;
    s.dataBits = dataBits;
    s.stopBits = 1;
    return s;
}
} // namespace

TEST(LinkProfile, FrameCharacterTimes)
{
    struct Case { const char* settings; qint32 revised; qint32 standard; };
    const Case cases[] = {
        {"115200,N,8,1", 87, 87},     // 10 bits
        {"9600,E,8,1", 1146, 1042},   // 11 bits
        {"57600,O,7,2", 191, 174},    // 11 bits
        {"1200,E,7,1", 8333, 8333},   // 10 bits
        {"2400,N,7,1", 3750, 4167},   // 9 bits
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.settings);
        EXPECT_EQ(CommLink::serialFrameCharTimeUs(text), c.revised) << c.settings;
        EXPECT_EQ(CommLink::serialCharTimeUs(text), c.standard) << c.settings;
    }
    // A text that does not read keeps a positive time.
    for (const char* text : {"9600", "9600,", "x,y", "", "0,N,8,1", "-5,N,8,1", "9999999999999999999,N,8,1"}) {
        EXPECT_GT(CommLink::serialFrameCharTimeUs(QString::fromLatin1(text)), 0) << text;
        EXPECT_GT(CommLink::serialCharTimeUs(QString::fromLatin1(text)), 0) << text;
    }
}

// The link moves its tick only when nobody else steps on it: the count of listeners follows
// every connection made, ended and ended by its receiver's destruction.
TEST(LinkProfile, TheTicksListenersAreCountedAsConnectionsComeAndGo)
{
    ReceiveTimer tick;
    EXPECT_EQ(tick.listeners(), 0);
    QObject link;
    QObject::connect(&tick, &QTimer::timeout, &link, [] {});
    EXPECT_EQ(tick.listeners(), 1);
    {
        QObject loader;
        QObject::connect(&tick, &QTimer::timeout, &loader, [] {});
        EXPECT_EQ(tick.listeners(), 2);
    }
    EXPECT_EQ(tick.listeners(), 1);
    auto* other = new QObject;
    const QMetaObject::Connection c = QObject::connect(&tick, &QTimer::timeout, other, [] {});
    EXPECT_EQ(tick.listeners(), 2);
    QObject::disconnect(c);
    EXPECT_EQ(tick.listeners(), 1);
    QObject::connect(&tick, &QTimer::timeout, other, [] {});
    EXPECT_EQ(tick.listeners(), 2);
    tick.disconnect(other);
    EXPECT_EQ(tick.listeners(), 1);
    delete other;
    EXPECT_EQ(tick.listeners(), 1);
}

TEST(LinkProfile, ReplyTimeOutCountsOneMoreCharacter)
{
    // 115200 baud, a 20-character text, 500 ms: 500 + 21 x 87 / 1000 = 501.827.
    EXPECT_EQ(CommLink::replyTimeoutMs(20 + 1, 500, 300, 87), 502);
    // 1200 baud, even parity, 7 data bits: a 10-character query adds 11 x 8333 / 1000.
    EXPECT_EQ(CommLink::replyTimeoutMs(10 + 1, 0, 300, 8333) - 300, 92);
}

class RevisedLinkOverPty : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ptyPath = dir.path() + QStringLiteral("/com3");
        SimOptions options;
        options.ptyPath = ptyPath;
        QString error;
        ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);
        comMap = std::make_unique<ComMap>(QStringLiteral("COM3=") + ptyPath);
        link.setMsgBox([](const QString&, int, const QString&, int) { return 1; });
        link.commTimer().setInterval(50);
    }
    void TearDown() override
    {
        link.closeComm();
        sim.stop();
    }

    RecordedErrors errors;
    QTemporaryDir dir;
    QString ptyPath;
    SimUnitThread sim;
    std::unique_ptr<ComMap> comMap;
    CommLink link;
};

TEST_F(RevisedLinkOverPty, CharacterTimeAndTimeOutFollowTheRealFrame)
{
    for (bool revised : {true, false}) {
        link.setProfile(revised ? CommLinkProfile::revised() : CommLinkProfile::standard());
        link.setCommSettings(com3(7, 1, 7));   // 1200,E,7,1
        ASSERT_EQ(link.connectComm(nullptr, false), CommOpen);
        EXPECT_EQ(link.usPerChar, 8333);
        const QString query = addCommIdCs(link, QStringLiteral("QDDV,"), false);
        ASSERT_EQ(query.size(), 13);
        link.sendComm(query, 0);
        // revised: 300 + 14 x 8333 / 1000 = 416.662; standard: 300 + 13 x 8333 / 1000 = 408.329
        EXPECT_EQ(link.timeoutMs, revised ? 417 : 408);
        link.closeComm();

        link.setCommSettings(com3(4, 1, 8));   // 9600,E,8,1
        ASSERT_EQ(link.connectComm(nullptr, false), CommOpen);
        EXPECT_EQ(link.usPerChar, revised ? 1146 : 1042);
#ifndef Q_OS_WIN
        // No FIFO request here, and the link is open all the same.
        EXPECT_FALSE(requestSerialRxFifo(link.serialPort().handle()));
#endif
        link.closeComm();
    }
    EXPECT_TRUE(errors.boxes.isEmpty());
}

TEST_F(RevisedLinkOverPty, OpenPortKeepsItsNumberAndTakesTheNewFrame)
{
    link.setProfile(CommLinkProfile::revised());
    link.setCommSettings(com3(4));
    ASSERT_EQ(link.connectComm(nullptr, false), CommOpen);
    // (A pseudo-terminal takes a new speed but no parity or data bits.)
    CommSettings other = com3(7);
    other.commPort = 4;
    link.setCommSettings(other);
    EXPECT_EQ(link.serialPort().portNumber(), 3);
    EXPECT_EQ(link.serialPort().settingsText(), QStringLiteral("1200,N,8,1"));
    EXPECT_EQ(link.serialPort().port().baudRate(), 1200);
    EXPECT_TRUE(errors.boxes.isEmpty());
    link.closeComm();

    // The standard link reports the attempt.
    link.setProfile(CommLinkProfile::standard());
    link.setCommSettings(com3(4));
    ASSERT_EQ(link.connectComm(nullptr, false), CommOpen);
    link.setCommSettings(other);
    EXPECT_EQ(link.serialPort().portNumber(), 3);
    EXPECT_EQ(errors.boxes.size(), 1);
}

TEST_F(RevisedLinkOverPty, BusyPortRetriedFasterWhileQuiet)
{
    link.setProfile(CommLinkProfile::revised());
    QSerialPort holder;
    holder.setPortName(ptyPath);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << qPrintable(holder.errorString());
    link.setCommSettings(com3(4));

    for (bool quiet : {true, false}) {
        link.quiet = quiet;
        link.retriesLeft = link.retries;
        QTimer caller;
        caller.setInterval(1000);
        EXPECT_EQ(link.connectComm(&caller, false), CommRetrying);
        EXPECT_EQ(caller.interval(), quiet ? 20 : 50);
        EXPECT_TRUE(caller.isActive());
        caller.stop();
    }

    // Retried every 20 ms, 20 times, before the port counts as busy.
    link.quiet = true;
    link.retriesLeft = link.retries;
    QTimer caller;
    QList<int> results;
    QObject::connect(&caller, &QTimer::timeout, [&] { results << link.connectComm(&caller, false); });
    caller.start(0);
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !results.isEmpty() && results.last() == CommBusy; }));
    EXPECT_EQ(results.size(), 21);
    link.quiet = false;
}

TEST_F(RevisedLinkOverPty, ReceiveStepAfterTheWaitTakesInTheLastCharacters)
{
    // A receive timer that never ticks during the wait: what came is taken in when the
    // time-out is judged, and only the extra step runs a receive step on it afterwards.
    for (bool extraStep : {true, false}) {
        CommLinkProfile profile = CommLinkProfile::standard();
        profile.receiveAfterWait = extraStep;
        link.setProfile(profile);
        link.setCommSettings(com3(4));
        ASSERT_EQ(link.connectComm(nullptr, false), CommOpen);
        link.commTimer().setInterval(60000);
        link.sendComm(addCommIdCs(link, QStringLiteral("QDDV,"), false), 0);
        link.waitCommReply();
        EXPECT_TRUE(link.rxBuffer.startsWith(QStringLiteral(":01AV,20202,"))) << qPrintable(link.rxBuffer);
        EXPECT_EQ(link.terminatorSeen, extraStep);
        link.closeComm();
        link.commTimer().setInterval(50);
    }
}

TEST_F(RevisedLinkOverPty, DataEventRunsAReceiveStepAtOnce)
{
    CommLinkProfile profile = CommLinkProfile::standard();
    profile.receiveOnDataEvent = true;
    link.setProfile(profile);
    link.setCommSettings(com3(4));
    ASSERT_EQ(link.connectComm(nullptr, false), CommOpen);
    link.commTimer().setInterval(60000);
    link.sendComm(addCommIdCs(link, QStringLiteral("QDDV,"), false), 0);
    EXPECT_TRUE(pumpWait(kGenerousMs, [&] { return link.terminatorSeen; }));
    EXPECT_TRUE(link.rxBuffer.startsWith(QStringLiteral(":01AV,20202,"))) << qPrintable(link.rxBuffer);
    link.commTimer().setInterval(50);
}
