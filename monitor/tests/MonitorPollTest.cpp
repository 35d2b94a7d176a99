// The poll engine without a window, against the simulated unit over TCP: the order of a
// cycle, the queue, the failure count and the lost notice, closing.
#include "monitor/tests/MonTestSupport.h"

#include "common/record/NameLists.h"
#include "common/record/OemOptions.h"
#include "common/services/PumpWait.h"

#include <QSignalSpy>

using namespace mon;

namespace {

// A monitor's context and engine as the window sets them up, without the window.
struct Engine
{
    MonitorContext ctx;
    // ctx is declared before poll because poll is built on it; nullptr stands where the window
    // would be.
    MonitorPoll poll{ctx, nullptr};
    int closes = 0;

    explicit Engine(const QString& settings)
    {
        // These steps follow the window's load order: prepare the link, decode the settings into
        // program and globalCfg, apply the link choice, then load the OEM texts and name lists
        // that depend on them.
        ctx.prepareLink();
        ctx.globalCfg.modelName = decodeSettings(settings, ctx.program, ctx.globalCfg);
        ctx.applyLinkChoice();
        ctx.program.oem = oemTextsFor(QStringLiteral("KRVMON0202"));
        ctx.commLink.setProgramTitle(ctx.program.oem.programTitle);
        ctx.names = loadNameLists(ctx.globalCfg);
        ctx.loadMonitorSourceNames();
        // closes counts every closeDue the engine emits, so a test can see whether it asked to
        // close.
        QObject::connect(&poll, &MonitorPoll::closeDue, [this] { ++closes; });
    }
    bool started()
    {
        poll.start();
        // Startup counts as good only if the first configuration read ended without the engine
        // asking to close.
        return pumpWait(kGenerousMs, [this] { return !poll.firstUpdate; }) && !poll.closeRequested;
    }
    bool idle()
    {
        return pumpWait(kGenerousMs, [this] { return !poll.exchangeRunning(); });
    }
    // The window's close: the query until it lets go, then the unload.
    void close()
    {
        // queryClose is retried until it lets go, since closing may first send restore commands;
        // unload comes only after that.
        pumpWait(kGenerousMs, [this] { return poll.queryClose(); });
        poll.unload();
    }
};

// A unit that answers "B" with a status the decoder has to complain about (relay 13).
class OddStatusHandler : public SimRequestHandler
{
public:
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override
    {
        if (request.body != QLatin1String("QDDB,"))
            return false;
        // Every status query is answered this way, with no count; the handler never passes a
        // status query on.
        reply.add(unit.recordReply(QStringLiteral("B,0,1,0,655,0,1,13,0,0,")));
        return true;
    }
};

// The configuration part of a record: everything but the unit's status.
CfgRecord configurationOf(CfgRecord r)
{
    // Zeroing the status and its change flag leaves a record that compares only the configuration.
    r.status = UnitStatus{};
    r.statusChanged = 0;
    return r;
}

class MonitorPollTest : public MonTest
{
};

} // namespace

TEST_F(MonitorPollTest, ReadsTheConfigurationThenPollsCycleAfterCycle)
{
    startSim();
    Engine e(tcpSettings(sim.tcpPort()));
    QSignalSpy reads(&e.poll, &MonitorPoll::configurationRead);
    QSignalSpy statuses(&e.poll, &MonitorPoll::statusRead);
    ASSERT_TRUE(e.started()) << qPrintable(boxMessages().join('|'));
    EXPECT_EQ(reads.count(), 1);
    EXPECT_EQ(e.ctx.globalCfg.endOfLife, 150000) << "the unit's F record";
    ASSERT_TRUE(waitForPolls(3));
    QStringList expected = configurationQueries();
    const QStringList lines = receivedLines(sim.unit());
    // After the eight configuration queries, every line must be the status query with its
    // checksum, 481.
    for (int i = 8; i < lines.size(); ++i)
        EXPECT_EQ(lines.at(i), QStringLiteral(":00QDDB,481,")) << i;
    EXPECT_EQ(receivedBodies(sim.unit()).mid(0, 8), expected);
    EXPECT_GE(statuses.count(), 2);
    EXPECT_EQ(statuses.at(0).at(0).toBool(), true);
    // The frozen unit's channel 1 reads 550.
    EXPECT_EQ(e.ctx.globalCfg.status.present[0], 550.0f) << "the frozen unit's channel 1";
    EXPECT_EQ(e.poll.failureCount(), 0);
    e.close();
}

TEST_F(MonitorPollTest, EngineeringLevelAlsoAsksForWindingsAndRelayTimes)
{
    startSim();
    // The test expects the engine to scale the first two values down by 100 (2550 to 25.5, -75 to
    // -0.75) and to keep 3600 whole.
    live().setWinding(1, {2550, -75, 420, 3600, 120});
    Engine e(tcpSettings(sim.tcpPort(), QStringLiteral("E")));
    QSignalSpy windings(&e.poll, &MonitorPoll::windingValuesRead);
    ASSERT_TRUE(e.started());
    // Clearing the log after start drops the configuration read. The log may begin mid-cycle, so
    // the comparison starts at the first B query.
    sim.unit().clearLog();
    ASSERT_TRUE(waitForPolls(2));
    ASSERT_TRUE(e.idle());
    const QStringList lines = receivedLines(sim.unit());
    const int first = int(lines.indexOf(QStringLiteral(":00QDDB,481,")));
    ASSERT_GE(first, 0);
    // At the engineering level, each cycle is B, then w, then R.
    EXPECT_EQ(lines.mid(first, 6), (QStringList{":00QDDB,481,", ":00QDDw,534,", ":00QDDR,497,", ":00QDDB,481,",
                                                ":00QDDw,534,", ":00QDDR,497,"}));
    EXPECT_GE(windings.count(), 1);
    const WindingEngValues& w1 = e.ctx.globalCfg.status.windingValues[0];
    EXPECT_FLOAT_EQ(w1.engValue1, 25.5f);
    EXPECT_FLOAT_EQ(w1.engValue2, -0.75f);
    EXPECT_EQ(w1.engLong2, 3600);
    e.close();
}

TEST_F(MonitorPollTest, FailedReadsCountTowardsTheLostNotice)
{
    startSim();
    Engine e(tcpSettings(sim.tcpPort()));
    QList<bool> notices;
    QObject::connect(&e.poll, &MonitorPoll::lostNoticeChanged, [&](bool on) { notices << on; });
    ASSERT_TRUE(e.started());
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(e.idle());
    const UnitStatus before = e.ctx.globalCfg.status;
    live().setPresent(0, 700);

    // Six B requests go unanswered. The first five raise the failure count one by one, with no
    // sound, no notice and no change to the values.
    sim.unit().addFault(simFault(QStringLiteral("B"), SimFaultKind::NoReply, 6));
    for (int failures = 1; failures <= 5; ++failures) {
        ASSERT_TRUE(waitForPolls(1));
        ASSERT_TRUE(e.idle());
        EXPECT_EQ(e.poll.failureCount(), failures);
    }
    EXPECT_TRUE(sounds.isEmpty()) << "five failed reads show nothing";
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(e.ctx.globalCfg.status, before) << "the values stay as they were";
    // The sixth failure plays DeviceDisconnect and turns the lost notice on.
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(e.idle());
    EXPECT_EQ(sounds, QStringList{QStringLiteral("DeviceDisconnect")});
    EXPECT_EQ(notices, QList<bool>{true});
    EXPECT_TRUE(e.poll.lostNoticeOn());
    // The next answered poll plays DeviceConnect, turns the notice off, sets the count back to 0
    // and takes the new 700.
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(e.idle());
    EXPECT_EQ(sounds, (QStringList{"DeviceDisconnect", "DeviceConnect"}));
    EXPECT_EQ(notices, (QList<bool>{true, false}));
    EXPECT_EQ(e.poll.failureCount(), 0);
    EXPECT_EQ(e.ctx.globalCfg.status.present[0], 700.0f);

    // A status the unit refuses ("ACK=ERR") is a failed read too.
    sim.unit().addFault(simFault(QStringLiteral("B"), SimFaultKind::AckErr, 1));
    // A refused status adds one failure and keeps the old value.
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(e.idle());
    EXPECT_EQ(e.poll.failureCount(), 1);
    EXPECT_EQ(e.ctx.globalCfg.status.present[0], 700.0f);

    // A status two fields short of what its counts say, its checksum right for what it holds
    // (never read as a value), or one with a field more, is read no more than a failed one; but
    // the unit has answered: no failed read, the refused status instead.
    live().setPresent(0, 710);
    sim.unit().addFault(simFault(QStringLiteral("QDDB"), SimFaultKind::ShortRecord, 1, 2));
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(e.idle());
    // After the earlier ACK=ERR left a count of 1, a malformed record sets it back to 0 and turns
    // on the refused notice. The value stays 700, not 710.
    EXPECT_EQ(e.poll.failureCount(), 0);
    EXPECT_TRUE(e.poll.statusRefusedOn());
    sim.unit().addFault(simFault(QStringLiteral("QDDB"), SimFaultKind::LongRecord, 1, 1));
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(e.idle());
    EXPECT_EQ(e.poll.failureCount(), 0);
    EXPECT_TRUE(e.poll.statusRefusedOn());
    EXPECT_EQ(e.ctx.globalCfg.status.present[0], 700.0f);
    // None of these cases raised an error box.
    EXPECT_TRUE(errors->boxes.isEmpty()) << qPrintable(errors->boxes.join('|'));
    e.close();
}

// A unit that answers every poll with a status holding one field that is no number: nothing of
// it is taken, but the link is not lost. The refused notice names the field, with no sound,
// however long it lasts; it ends at the first status taken, and a link lost later is the lost
// notice again.
TEST_F(MonitorPollTest, AStatusRefusedForOneFieldIsNoLostConnection)
{
    startSim();
    live().setPresent(0, 655);
    Engine e(tcpSettings(sim.tcpPort()));
    QList<bool> lost;
    QList<QPair<bool, QString>> refused;
    QStringList notices;
    QObject::connect(&e.poll, &MonitorPoll::lostNoticeChanged, [&](bool on) { lost << on; });
    QObject::connect(&e.poll, &MonitorPoll::statusRefusedChanged,
                     [&](bool on, const QString& text) { refused.append({on, text}); });
    QObject::connect(&e.poll, &MonitorPoll::noticeTextChanged, [&](const QString& text, int) { notices << text; });
    ASSERT_TRUE(e.started());
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(e.idle());
    ASSERT_EQ(e.ctx.globalCfg.status.present[0], 655.0f);
    notices.clear();

    // The flag is shared with the handler the unit owns, so the test can switch spoiling on and
    // off while the handler runs on the unit's side.
    auto spoiled = std::make_shared<std::atomic<bool>>(true);
    sim.unit().addHandler(std::make_unique<BadFieldStatusHandler>(spoiled), true);
    const QString why = QStringLiteral("The unit's status was refused: record B, field 8 (\"x\"). The values shown are "
                                       "those of the last status read.");
    // Across eight spoiled polls the count stays 0 and the lost notice stays off.
    for (int poll = 1; poll <= 8; ++poll) {
        ASSERT_TRUE(waitForPolls(1));
        ASSERT_TRUE(e.idle());
        EXPECT_EQ(e.poll.failureCount(), 0) << poll;
        EXPECT_FALSE(e.poll.lostNoticeOn()) << poll;
    }
    EXPECT_TRUE(e.poll.statusRefusedOn());
    EXPECT_EQ(e.poll.statusRefusedText(), why);
    // The refused signal and the notice text were each sent once, however many polls were refused.
    EXPECT_EQ(refused, (QList<QPair<bool, QString>>{{true, why}})) << "told once";
    EXPECT_EQ(notices, QStringList{QStringLiteral("Status\r\nRefused")});
    EXPECT_TRUE(lost.isEmpty());
    EXPECT_TRUE(sounds.isEmpty()) << qPrintable(sounds.join('|'));
    EXPECT_EQ(e.ctx.globalCfg.status.present[0], 655.0f) << "nothing of it is taken";
    EXPECT_TRUE(errors->boxes.isEmpty()) << qPrintable(errors->boxes.join('|'));

    *spoiled = false;
    live().setPresent(0, 710);
    ASSERT_TRUE(waitForPolls(2));
    ASSERT_TRUE(e.idle());
    EXPECT_FALSE(e.poll.statusRefusedOn());
    EXPECT_EQ(refused.size(), 2);
    EXPECT_FALSE(refused.value(1).first);
    EXPECT_EQ(notices.value(notices.size() - 1), QStringLiteral("Lost\r\nConnection"));
    EXPECT_EQ(e.ctx.globalCfg.status.present[0], 710.0f);

    // Refused, then silent: the lost notice takes the refused one's place.
    *spoiled = true;
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return e.poll.statusRefusedOn(); }));
    // "*" with NoReply for 6 makes the unit silent long enough to reach the lost notice, which
    // replaces the refused one. Only one DeviceDisconnect has played in the whole test.
    sim.unit().addFault(simFault(QStringLiteral("*"), SimFaultKind::NoReply, 6));
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return e.poll.lostNoticeOn(); }));
    EXPECT_FALSE(e.poll.statusRefusedOn());
    EXPECT_EQ(notices.value(notices.size() - 1), QStringLiteral("Lost\r\nConnection"));
    EXPECT_EQ(sounds, QStringList{QStringLiteral("DeviceDisconnect")});
    *spoiled = false;
    // The notice must clear before closing.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !e.poll.lostNoticeOn(); }));
    e.close();
}

TEST_F(MonitorPollTest, AnAckReplyToAStatusQueryChangesNoConfiguration)
{
    startSim();
    Engine e(tcpSettings(sim.tcpPort(), QStringLiteral("E")));
    ASSERT_TRUE(e.started());
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(e.idle());
    const CfgRecord configuration = configurationOf(e.ctx.globalCfg);
    const UnitStatus status = e.ctx.globalCfg.status;
    ASSERT_EQ(configuration.firmwareCode, 20202);
    live().setPresent(0, 700);

    // The windings and relay times so answered are no records: the status is read, the
    // configuration stays.
    sim.unit().addFault(simFault(QStringLiteral("QDDw"), SimFaultKind::AckRecord, -1));
    sim.unit().addFault(simFault(QStringLiteral("QDDR"), SimFaultKind::AckRecord, -1));
    ASSERT_TRUE(waitForPolls(2));
    ASSERT_TRUE(e.idle());
    EXPECT_EQ(e.poll.failureCount(), 0);
    EXPECT_EQ(e.ctx.globalCfg.status.present[0], 700.0f);
    EXPECT_EQ(e.ctx.globalCfg.status.windingValues, status.windingValues);
    // ACK answers to w and R change neither the winding values nor the configuration, while the B
    // status is still taken.
    EXPECT_EQ(configurationOf(e.ctx.globalCfg), configuration)
        << "firmware " << e.ctx.globalCfg.firmwareCode << ", model " << int(e.ctx.globalCfg.modelType);

    // A status so answered is a failed read.
    sim.unit().addFault(simFault(QStringLiteral("QDDB"), SimFaultKind::AckRecord, -1));
    live().setPresent(0, 710);
    ASSERT_TRUE(waitForPolls(2));
    ASSERT_TRUE(e.idle());
    EXPECT_EQ(e.poll.failureCount(), 2);
    // An ACK answer to B is a failed read: the value stays 700 and the configuration is untouched.
    EXPECT_EQ(e.ctx.globalCfg.status.present[0], 700.0f);
    EXPECT_EQ(configurationOf(e.ctx.globalCfg), configuration)
        << "firmware " << e.ctx.globalCfg.firmwareCode << ", model " << int(e.ctx.globalCfg.modelType);
    e.close();
}

TEST_F(MonitorPollTest, ADecoderComplaintIsReportedOnce)
{
    startSim();
    Engine e(tcpSettings(sim.tcpPort()));
    ASSERT_TRUE(e.started());
    sim.unit().addHandler(std::make_unique<OddStatusHandler>(), true);
    ASSERT_TRUE(waitForPolls(3));
    ASSERT_TRUE(e.idle());
    // Three polls of the odd status give one box naming decodeCfgString, and no failure.
    ASSERT_EQ(errors->boxes.size(), 1) << qPrintable(errors->boxes.join('|'));
    EXPECT_TRUE(errors->boxes.first().contains(QLatin1String("Procedure: decodeCfgString")));
    EXPECT_EQ(e.poll.failureCount(), 0) << "what it could read counts as read";

    // A new configuration read starts the count again.
    e.poll.requestUpdate();
    // requestUpdate starts a new configuration read, and updateEnabled returning true marks its
    // end; the next poll then raises a second box.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return e.poll.updateEnabled(); }));
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(e.idle());
    EXPECT_EQ(errors->boxes.size(), 2);
    e.close();
}

TEST_F(MonitorPollTest, TheUnitsStatusFlagStartsANewConfigurationRead)
{
    startSim();
    Engine e(tcpSettings(sim.tcpPort()));
    QSignalSpy reads(&e.poll, &MonitorPoll::configurationRead);
    ASSERT_TRUE(e.started());
    ASSERT_TRUE(waitForPolls(1));
    sim.unit().clearLog();
    live().raiseStatusFlag();
    // The raised flag makes the engine run a second configuration read right after the flagged B.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return reads.count() == 2; }));
    const QStringList bodies = receivedBodies(sim.unit());
    const int flagged = int(bodies.indexOf(QStringLiteral("QDDB")));
    ASSERT_GE(flagged, 0);
    EXPECT_EQ(bodies.mid(flagged + 1, 8), configurationQueries());
    ASSERT_TRUE(waitForPolls(1));
    // One more poll does not start a third read.
    EXPECT_EQ(reads.count(), 2) << "the flag is taken once";
    e.close();
}

TEST_F(MonitorPollTest, PausedOnlyAQueuedCommandGoesOut)
{
    startSim();
    Engine e(tcpSettings(sim.tcpPort()));
    ASSERT_TRUE(e.started());
    e.poll.setPaused(true);
    ASSERT_TRUE(e.idle());
    sim.unit().clearLog();
    e.poll.queue.postWta({60, 10800});
    e.poll.pollSoon();
    // While paused, only the queued WTA command goes out.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !receivedLines(sim.unit()).isEmpty() && !e.poll.exchangeRunning(); }));
    // This waits another 1.5 s to show that no status poll follows it.
    pumpWait(1500);
    EXPECT_EQ(receivedLines(sim.unit()), QStringList{QStringLiteral(":00CT,9,60,10800,889,")});
    e.close();
    // Closing adds only the restore to normal speed, with no status read.
    EXPECT_EQ(receivedLines(sim.unit()),
              (QStringList{QStringLiteral(":00CT,9,60,10800,889,"), QStringLiteral(":00CT,9,1,10800,836,")}))
        << "paused, the closing restore sends no status read either";
}

TEST_F(MonitorPollTest, ClosingRestoresWhatTheSessionChanged)
{
    struct Case
    {
        const char* name;
        std::optional<WtaRequest> wta;
        int relayTests;
        QStringList atClosing;
    };
    // Speed 1 is already the normal speed, so it needs no restore. Running relay tests get a stop
    // of all relays, sent before the WTA restore when both apply.
    const Case cases[] = {
        {"a WTA speed of 60", WtaRequest{60, 10800}, 0, {"T,9,1,10800,"}},
        {"a WTA speed of 1", WtaRequest{1, 100}, 0, {}},
        {"two relay tests running", std::nullopt, 2, {"T,1,0,0,"}},
        {"both", WtaRequest{5, 10}, 1, {"T,1,0,0,", "T,9,1,10800,"}},
        {"nothing", std::nullopt, 0, {}},
    };
    startSim();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e(tcpSettings(sim.tcpPort()));
        ASSERT_TRUE(e.started());
        e.poll.setPaused(true);
        ASSERT_TRUE(e.idle());
        if (c.wta) {
            e.poll.queue.postWta(*c.wta);
            e.poll.pollSoon();
            // This waits until the WTA command has left the queue and its exchange has ended.
            ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !e.poll.queue.anyQueued() && !e.poll.exchangeRunning(); }));
        }
        e.poll.queue.relayTestsRunning = c.relayTests;
        // Clearing the log here leaves only what close sends; the T, filter keeps just the
        // commands.
        sim.unit().clearLog();
        e.close();
        QStringList commands;
        for (const QString& b : receivedBodies(sim.unit()))
            if (b.startsWith(QLatin1String("T,")))
                commands << b;
        EXPECT_EQ(commands, c.atClosing);
    }
    // The frames themselves, checksums included.
    Engine e(tcpSettings(sim.tcpPort()));
    ASSERT_TRUE(e.started());
    e.poll.queue.relayTestsRunning = 2;
    e.poll.setPaused(true);
    ASSERT_TRUE(e.idle());
    sim.unit().clearLog();
    e.close();
    // The frame carries the unit ID and the checksum 626.
    EXPECT_EQ(receivedLines(sim.unit()), QStringList{QStringLiteral(":00CT,1,0,0,626,")});
}

TEST_F(MonitorPollTest, KeepAliveWhileRelayTestsRun)
{
    startSim();
    Engine e(tcpSettings(sim.tcpPort()));
    ASSERT_TRUE(e.started());
    ASSERT_TRUE(e.idle());
    e.poll.queue.relayTestsRunning = 1;
    // The expected lines are the relay command, then TMR and a QDDb query (lowercase b), then TMR
    // and QDDB on the following poll.
    e.poll.queue.postRelayCommand({svRelayTest, 3, true});
    QSignalSpy sent(&e.poll, &MonitorPoll::relayCommandSent);
    sim.unit().clearLog();
    e.poll.pollSoon();
    ASSERT_TRUE(waitForPolls(1));
    // QDDb bodies do not count as QDDB, so this waits for a second status query.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return countOf(receivedBodies(sim.unit()), QStringLiteral("QDDB")) >= 2; }));
    ASSERT_TRUE(e.idle());
    const QStringList lines = receivedLines(sim.unit());
    EXPECT_EQ(lines.mid(0, 3), (QStringList{":00CT,0,3,1,629,", ":00TMR", ":00QDDb,513,"}));
    EXPECT_EQ(lines.mid(3, 2), (QStringList{":00TMR", ":00QDDB,481,"}));
    EXPECT_EQ(sent.count(), 1);
    e.poll.queue.relayTestsRunning = -1;
    ASSERT_TRUE(waitForPolls(1));
    // A relayTestsRunning of -1 is set back to 0 by the next poll.
    EXPECT_EQ(e.poll.queue.relayTestsRunning, 0) << "a count below 1 is set back to 0";
    e.close();
}
