// Edition 2.01 of the monitor (KRVMON0201) against simulated units of firmware 20201
// (protocol 1.0) and 8211 (protocol 0.9, two-byte checksums): its read, its poll over the
// plain frame dialogue, its command forms, its closing and demo mode.
#include "monitor/tests/MonTestSupport.h"

#include "common/codec/CfgEncoder.h"
#include "common/report/ConfigReport.h"
#include "common/services/PumpWait.h"
#include "common/services/TextFiles.h"
#include "common/terminal/frmTerminal.h"
#include "common/testsupport/ScopedEnv.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace mon;

namespace {

// Firmware 8211 gets revision 2 and every other firmware gets revision 5, so one argument picks
// which of the two simulated units a test runs against.
SimIdentity unitOf(int firmware)
{
    SimIdentity id;
    id.firmware = firmware;
    id.revision = firmware == 8211 ? 2 : 5;
    return id;
}

// A frame with a two-byte checksum as the unit's log shows it (without its CR).
QString binaryFrame(const char* head, int high, int low)
{
    // The two checksum bytes go in as raw character codes, not digits. For example,
    // binaryFrame(":00QDDV,", 1, 245) carries 1 * 256 + 245 = 501, the same value the protocol 1.0
    // frame ":00QDDV,501," writes in decimal.
    return QString::fromLatin1(head) + QChar(high) + QChar(low) + QLatin1Char(',');
}

bool isStatusQuery(const QString& line)
{
    // Both the upper-case B query and the lower-case b query count, so a poll that ends with the
    // relay-only status still closes a poll.
    return line.startsWith(QLatin1String(":00QDDB,")) || line.startsWith(QLatin1String(":00QDDb,"));
}

// The lines of each poll, a poll ending with its status query (user level).
QList<QStringList> pollsOf(const QStringList& lines)
{
    // Each status query closes the list it ends, and any lines after the last one are dropped as
    // an unfinished poll. A relay command sent before the status therefore belongs to the same
    // poll, and an empty log gives no polls.
    QList<QStringList> polls;
    QStringList current;
    for (const QString& line : lines) {
        current << line;
        if (isStatusQuery(line)) {
            polls << current;
            current.clear();
        }
    }
    return polls;
}

// Only visible tabs are collected, in tab order, so comparing the result against a list checks
// both which tabs show and their order.
QStringList tabsShown(const frmMon& w)
{
    QStringList shown;
    for (int i = 0; i < w.tabMon->count(); ++i)
        if (w.tabMon->isTabVisible(i))
            shown << w.tabMon->tabText(i);
    return shown;
}

// A unit whose "B" carries a present value for source index 25, beyond the older tables.
class IndexBeyondTablesHandler : public SimRequestHandler
{
public:
    // Only the exact body "QDDB," is claimed; every other request returns false. The reply puts
    // 655 in the first present value and names source 25 in the record.
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override
    {
        if (request.body != QLatin1String("QDDB,"))
            return false;
        reply.add(unit.recordReply(QStringLiteral("B,0,2,0,655,25,100,0,0,")));
        return true;
    }
};

// Every test here runs with the edition 2.01 profile, which is chosen after the base setup so that
// it replaces whatever profile the base set.
class Edition201Monitor : public MonTest
{
protected:
    void SetUp() override
    {
        MonTest::SetUp();
        useProfile(MonitorProfile::edition201());
    }

    // Start-up is checked in three steps: the window must stay loaded (if it does not, the box
    // messages are printed), one poll must finish, and the window must go idle. Only then do the
    // tests clear logs or add faults, so the initial read never meets them.
    frmMon& start201(int firmware = 20201, const QString& level = QStringLiteral("U"))
    {
        startSim(unitOf(firmware));
        frmMon& w = startWindow(tcpSettings201(sim.tcpPort(), level, firmware));
        EXPECT_FALSE(w.isUnloaded()) << qPrintable(boxMessages().join('|'));
        EXPECT_TRUE(waitForPolls(1));
        EXPECT_TRUE(idle(w));
        return w;
    }

    // Posts a relay command as a relay-test row does and waits until the poll that sends it
    // has ended.
    bool postRelay(frmMon& w, const RelayCommand& command)
    {
        // The call fails if the window is busy or the queue refuses the command; in that case
        // nothing is counted.
        MonitorPoll& poll = w.poll();
        if (!idle(w) || !poll.queue.postRelayCommand(command))
            return false;
        // This mirrors what a relay-test row does: a test raises the count of running tests and
        // any other command lowers it. The stop tests later expect the count to be back at 0.
        if (command.code == svRelayTest)
            ++poll.queue.relayTestsRunning;
        else
            --poll.queue.relayTestsRunning;
        poll.pollSoon();
        // The wait ends only when no relay command is pending and the window is idle again, so the
        // caller reads a log that holds the whole poll which carried the command.
        return pumpWait(kGenerousMs, [&] { return !poll.queue.relayCommandPending(); }) && idle(w);
    }

    // Runs polls one after the other until the unit has seen n status queries since its log
    // was cleared.
    bool runPolls(frmMon& w, int n)
    {
        // Only complete polls count, because pollsOf drops a trailing partial one.
        return pumpWait(kGenerousMs * 2, [&] {
            if (int(pollsOf(receivedLines(sim.unit())).size()) >= n)
                return true;
            // When no exchange is running, the refresh timer handler is called directly. This
            // starts the next poll at once instead of waiting out the timer interval, which keeps
            // 24 polls inside the time limit.
            if (!w.poll().exchangeRunning())
                w.poll().tmrRefresh_Timer();
            return false;
        });
    }

    bool closeWindow(frmMon& w)
    {
        w.close();
        return waitUnloaded(w);
    }
};

} // namespace

TEST_F(Edition201Monitor, ReadsVcdghwThenPollsB)
{
    frmMon& w = start201();
    // Together with the ASSERT_GE below, this requires at least three status queries after the
    // seven-line read.
    ASSERT_TRUE(waitForPolls(2));
    const QStringList lines = receivedLines(sim.unit());
    // The configuration is read as V twice, then C, D, G, H and W; only after that does the status
    // poll on B begin.
    const QStringList read{":00QDDV,501,", ":00QDDV,501,", ":00QDDC,482,", ":00QDDD,483,",
                           ":00QDDG,486,", ":00QDDH,487,", ":00QDDW,502,"};
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 7), read);
    for (const QString& line : lines.mid(7))
        EXPECT_EQ(line, QStringLiteral(":00QDDB,481,")) << qPrintable(lines.join('|'));
    // No frame of this edition may start with ":00K".
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(QLatin1String(":00K"))) << "no acknowledge in this edition";

    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stelmarin Monitor - Model: KP - ID: 00"));
    // At user level a connected unit shows three tabs; the demo-mode test below shows a fourth
    // one.
    EXPECT_EQ(tabsShown(w), (QStringList{"MAIN", "ALARM CONFIG", "RELAY TEST"}));
    EXPECT_FALSE(w.butWta->isVisibleTo(&w)) << "user level";
    EXPECT_EQ(w.txtLost->text(), QStringLiteral("Lost connection"));
    EXPECT_EQ(w.terminal()->tag(), QStringLiteral("Monitor Utility r201"));
    EXPECT_FALSE(w.terminal()->cbSaveLog->isChecked());
    EXPECT_EQ(w.context().sourceNames.value(5), QStringLiteral("Current 1"));
    EXPECT_EQ(w.context().globalCfg.status.present[0], live().present(0));
    EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join('|'));
    EXPECT_TRUE(errors->boxes.isEmpty()) << qPrintable(errors->boxes.join('|'));
}

TEST_F(Edition201Monitor, EngineeringLevelAsksWindingsAndRelayTimesAndShowsTheWtaButton)
{
    frmMon& w = start201(20201, QStringLiteral("E"));
    sim.unit().clearLog();
    ASSERT_TRUE(waitForPolls(2));
    ASSERT_TRUE(idle(w));
    const QStringList lines = receivedLines(sim.unit());
    // indexOf gives -1 when there is no user-level status line, which the ASSERT_GE catches before
    // mid() uses the index.
    const int b = int(lines.indexOf(QStringLiteral(":00QDDB,481,")));
    ASSERT_GE(b, 0);
    // At engineering level each B query is followed by w and then R.
    EXPECT_EQ(lines.mid(b, 3), (QStringList{":00QDDB,481,", ":00QDDw,534,", ":00QDDR,497,"}));
    EXPECT_TRUE(w.butWta->isVisibleTo(&w));
    EXPECT_TRUE(w.butWta->isEnabled());
    EXPECT_EQ(w.butWta->text(), QStringLiteral("WTA Timebase"));
}

TEST_F(Edition201Monitor, StartsOverAPseudoTerminal)
{
    // The second argument makes the simulator serve a pseudo-terminal. The ComMap maps COM3 to its
    // path, so comSettings201(3) reaches the unit through a serial link instead of TCP.
    startSim(unitOf(20201), true);
    ComMap map(QStringLiteral("COM3=") + ptyPath);
    frmMon& w = startWindow(comSettings201(3));
    ASSERT_FALSE(w.isUnloaded()) << qPrintable(boxMessages().join('|'));
    EXPECT_FALSE(w.context().commLink.tcpMode);
    ASSERT_TRUE(waitForPolls(2));
    // Bodies are compared without their checksums, so the check is only about the order of the
    // read over the serial path.
    const QStringList bodies = receivedBodies(sim.unit());
    EXPECT_EQ(bodies.mid(0, 7), (QStringList{"QDDV", "QDDV", "QDDC", "QDDD", "QDDG", "QDDH", "QDDW"}));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stelmarin Monitor - Model: KP - ID: 00"));
}

TEST_F(Edition201Monitor, PausedSendsNothing)
{
    frmMon& w = start201();
    // The pause is pressed before the log is cleared, so a poll already under way can finish and
    // it is not counted.
    w.butPause_Click();
    ASSERT_TRUE(idle(w));
    sim.unit().clearLog();
    // This is a fixed wait of 2500 ms and its result is ignored; the check is only that nothing
    // arrived during it.
    pumpWait(2500);
    EXPECT_TRUE(receivedLines(sim.unit()).isEmpty());
}

TEST_F(Edition201Monitor, SixthFailedReadStartsTheLostNoticeOnce)
{
    frmMon& w = start201();
    // Six B queries in a row go unanswered, and after that the fault is used up.
    sim.unit().addFault(simFault(QStringLiteral("B"), SimFaultKind::NoReply, 6));
    sim.unit().clearLog();
    // Clearing the sounds makes sure that only sounds caused by the fault are compared.
    sounds.clear();
    // Five failed polls are not enough: no sound plays and the notice stays off.
    ASSERT_TRUE(waitForPolls(5));
    ASSERT_TRUE(idle(w));
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_FALSE(w.poll().lostNoticeOn());
    // The sixth failure in a row plays the disconnect sound exactly once and turns the notice on.
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(idle(w));
    EXPECT_EQ(sounds, QStringList{QStringLiteral("DeviceDisconnect")});
    EXPECT_TRUE(w.poll().lostNoticeOn());
    // Once the fault is exhausted, the next good reads play the connect sound and turn the notice
    // off again.
    ASSERT_TRUE(waitForPolls(2));
    ASSERT_TRUE(idle(w));
    EXPECT_EQ(sounds, (QStringList{"DeviceDisconnect", "DeviceConnect"}));
    EXPECT_FALSE(w.poll().lostNoticeOn());
}

TEST_F(Edition201Monitor, ForeignTruncatedOrCorruptedStatusIsAFailedRead)
{
    frmMon& w = start201();
    const SimFaultKind kinds[] = {SimFaultKind::BadChecksum, SimFaultKind::OtherUnit, SimFaultKind::OtherLetter,
                                  SimFaultKind::AckErr, SimFaultKind::Late};
    // Polling once with a known present value first means that a later value matching 600 + kind
    // could only have come from decoding the faulted reply.
    live().setPresent(0, 555);
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(idle(w));
    for (const SimFaultKind kind : kinds) {
        SCOPED_TRACE(qPrintable(simFaultKindName(kind)));
        const int before = w.poll().failureCount();
        // Each kind gets its own value, 600 + int(kind), so a reply decoded by mistake would show
        // up in the check below.
        live().setPresent(0, 600 + int(kind));
        sim.unit().addFault(simFault(QStringLiteral("B"), kind, 1, 800));
        ASSERT_TRUE(waitForPolls(1));
        ASSERT_TRUE(idle(w));
        // Each faulted reply adds exactly one failure to the count.
        EXPECT_EQ(w.poll().failureCount(), before + 1);
        EXPECT_NE(w.context().globalCfg.status.present[0], 600 + int(kind)) << "nothing of it is decoded";
        sim.unit().clearFaults();
        ASSERT_TRUE(waitForPolls(1));
        ASSERT_TRUE(idle(w));
        // One good read brings the failure count back to zero, so the next kind starts from 0
        // again.
        EXPECT_EQ(w.poll().failureCount(), 0);
    }
}

// The status record arrives whole and checked, but one of its fields is no number: the unit
// answers, so the notice says the status is refused, not that the connection is lost.
TEST_F(Edition201Monitor, AStatusRefusedForOneFieldShowsAsRefused)
{
    frmMon& w = start201();
    // The flag is shared with the handler through the pointer, so the test can switch the bad
    // field off after the handler has been installed.
    auto spoiled = std::make_shared<std::atomic<bool>>(true);
    sim.unit().addHandler(std::make_unique<BadFieldStatusHandler>(spoiled), true);
    // Eight polls with a refused status must neither count as failures nor turn on the lost
    // notice. Only the text changes, and the lost image stays hidden and silent.
    ASSERT_TRUE(waitForPolls(8));
    ASSERT_TRUE(idle(w));
    EXPECT_FALSE(w.poll().lostNoticeOn());
    EXPECT_EQ(w.poll().failureCount(), 0);
    EXPECT_EQ(w.txtLost->text(), QStringLiteral("Status refused"));
    EXPECT_TRUE(w.txtLost->isVisibleTo(&w));
    EXPECT_FALSE(w.imgLost->isVisibleTo(&w));
    EXPECT_TRUE(sounds.isEmpty()) << qPrintable(sounds.join('|'));
    *spoiled = false;
    // Once the fields parse again, the refused state clears by itself and the notice text goes
    // back to its default.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.poll().statusRefusedOn(); }));
    EXPECT_FALSE(w.txtLost->isVisibleTo(&w));
    EXPECT_EQ(w.txtLost->text(), QStringLiteral("Lost connection"));
}

TEST_F(Edition201Monitor, StatusFlagReadsTheConfigurationAgain)
{
    frmMon& w = start201();
    sim.unit().clearLog();
    live().raiseStatusFlag();
    // W is the last query of the read, so seeing exactly one QDDW means the second read has
    // reached its end.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return countOf(receivedBodies(sim.unit()), QStringLiteral("QDDW")) == 1; }));
    ASSERT_TRUE(waitForPolls(1));
    QStringList bodies = receivedBodies(sim.unit());
    // With the B queries removed, what is left must be exactly one full read sequence, which the
    // raised flag triggered.
    bodies.removeAll(QStringLiteral("QDDB"));
    EXPECT_EQ(bodies, (QStringList{"QDDV", "QDDV", "QDDC", "QDDD", "QDDG", "QDDH", "QDDW"}));
    EXPECT_FALSE(w.isUnloaded());
}

TEST_F(Edition201Monitor, AnIndexBeyondTheTablesIsReportedOnce)
{
    frmMon& w = start201();
    sim.unit().addHandler(std::make_unique<IndexBeyondTablesHandler>(), true);
    // Four polls all carry index 25, yet only one error box appears. The present value from the
    // same reply is still taken, and no failure is counted.
    ASSERT_TRUE(waitForPolls(4));
    ASSERT_TRUE(idle(w));
    EXPECT_EQ(errors->boxes.size(), 1) << qPrintable(errors->boxes.join('|'));
    EXPECT_EQ(w.context().globalCfg.status.present[0], 655) << "the rest of the reply is taken";
    EXPECT_EQ(w.poll().failureCount(), 0);
}

// A present value no Single holds (99999999999 came out as 1215752192) shows as unreadable.
TEST_F(Edition201Monitor, StatusValueTheFieldCannotHoldShowsAsUnreadable)
{
    frmMon& w = start201();
    const int row = w.grid().sourceRow(0);
    // The row must be above 0, because sourceRow gives 0, the heading row, for a source that has
    // no row.
    ASSERT_GT(row, 0);
    // The present value is sent as text, so the number the unit reports can be larger than the
    // field can hold.
    live().setPresentText(0, QStringLiteral("99999999999"));
    ASSERT_TRUE(waitForPolls(2));
    ASSERT_TRUE(idle(w));
    EXPECT_EQ(w.grdDsp->item(row, ColPresent)->text(), QStringLiteral(" ???"));
    EXPECT_TRUE(w.context().globalCfg.status.presentUnreadable[0]);
}

TEST_F(Edition201Monitor, RelayTestAtProtocol10WithItsKeepAliveEveryEleventhPoll)
{
    frmMon& w = start201();
    sim.unit().clearLog();
    ASSERT_TRUE(postRelay(w, {svRelayTest, 3, true}));
    QStringList lines = receivedLines(sim.unit());
    ASSERT_GE(lines.size(), 3);
    // A test at protocol 1.0 goes out as a CT frame, then TMR, and then the lower-case b status.
    EXPECT_EQ(lines.mid(0, 3), (QStringList{":00CT,0,3,1,629,", ":00TMR", ":00QDDb,513,"}));
    EXPECT_EQ(live().relayUnderTest(3), 1);
    // relayState is indexed from 0, so index 2 is relay 3.
    EXPECT_NE(w.context().globalCfg.status.relayState[2], 0);

    ASSERT_TRUE(runPolls(w, 24));
    const QList<QStringList> polls = pollsOf(receivedLines(sim.unit()));
    QList<int> withKeepAlive;
    // Polls are numbered from 1 here. The keep-alive appears in polls 1, 12 and 23, which are
    // eleven polls apart, starting with the poll that carried the command.
    for (int i = 0; i < 23; ++i)
        if (polls.at(i).contains(QStringLiteral(":00TMR")))
            withKeepAlive << i + 1;
    EXPECT_EQ(withKeepAlive, (QList<int>{1, 12, 23}));
    EXPECT_EQ(polls.at(1), QStringList{":00QDDB,481,"}) << "B again after the relay-only status";
    EXPECT_EQ(live().relayUnderTest(3), 1) << "the keep-alive holds the test";
}

TEST_F(Edition201Monitor, AStopGoesOutUntilTheUnitAcknowledgesIt)
{
    struct Case
    {
        const char* name;
        SimFault fault;
        // For the lost-link case this is a lower bound only, because the number of retries depends
        // on timing.
        int frames;   // of the stop, at the least
    };
    const Case cases[] = {
        {"the unit leaves it unanswered twice", simFault(QStringLiteral("CT1"), SimFaultKind::NoReply, 2), 3},
        {"the link is lost for a while", simFault(QStringLiteral("*"), SimFaultKind::NoReply, 8), 2},
        {"the unit refuses it once", simFault(QStringLiteral("CT1"), SimFaultKind::AckErr, 1), 2},
    };
    // Each case starts its own unit and window, and both are torn down at the end of the loop, so
    // no fault, log or relay state carries over into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmMon& w = start201();
        // The test is started before the fault is added, so that only the stop meets the fault.
        ASSERT_TRUE(postRelay(w, {svRelayTest, 3, true}));
        sim.unit().addFault(c.fault);
        sim.unit().clearLog();
        ASSERT_TRUE(postRelay(w, {svRelayTestStop, 3, false}));
        // postRelay has already returned, but the stop is still listed as undelivered. It leaves
        // that list only when the unit acknowledges it.
        EXPECT_FALSE(w.poll().queue.undeliveredStops().isEmpty());
        ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.poll().queue.undeliveredStops().isEmpty(); }));
        ASSERT_TRUE(idle(w));
        const int frames = countOf(receivedLines(sim.unit()), QStringLiteral(":00CT,1,3,0,629,"));
        if (c.fault.target == QLatin1String("*"))
            EXPECT_GE(frames, c.frames);
        else
            EXPECT_EQ(frames, c.frames);
        // relayUnderTest reads -1 when no test is running on the relay; a started test reads 1 or
        // 0, depending on the third field of the command.
        EXPECT_EQ(live().relayUnderTest(3), -1);
        EXPECT_EQ(w.poll().queue.relayTestsRunning, 0);
        windows.clear();
        sim.stop();
    }
}

TEST_F(Edition201Monitor, ClosingRetriesAnUnacknowledgedStopThenAsks)
{
    frmMon& w = start201();
    // A short closing limit makes closing give up retrying and show its box quickly.
    w.poll().closingDeliveryMs = 1500;
    ASSERT_TRUE(postRelay(w, {svRelayTest, 3, true}));
    // A count of -1 leaves the fault in place until the box handler clears it, so only the retry
    // that follows the box can get through.
    sim.unit().addFault(simFault(QStringLiteral("CT1"), SimFaultKind::NoReply, -1));
    const QString stopAll = QStringLiteral(":00CT,1,0,0,626,");
    int stopsAtBox = -1;
    QString boxText;
    // The handler records what the box says and how many stop-all frames were sent before it
    // appeared. It then lets the unit answer again and chooses Retry.
    MsgBoxScript::setHandler([&](const MsgBoxRequest& request) {
        boxText = request.message;
        stopsAtBox = countOf(receivedLines(sim.unit()), stopAll);
        sim.unit().clearFaults();
        return MsgBoxResult::Retry;
    });
    sim.unit().clearLog();
    ASSERT_TRUE(closeWindow(w));
    // The handler is reset so that the boxes shown later fall back to default answers.
    MsgBoxScript::setHandler({});
    EXPECT_TRUE(boxText.contains(QLatin1String("relays may still be under test on the unit"))) << qPrintable(boxText);
    EXPECT_GE(stopsAtBox, 2) << "retried before the box";
    // After Retry, exactly one more stop-all frame is sent, and this time it is acknowledged.
    EXPECT_EQ(countOf(receivedLines(sim.unit()), stopAll), stopsAtBox + 1);
    EXPECT_EQ(live().relayUnderTest(3), -1);
}

TEST_F(Edition201Monitor, ClosingWithTwoTestsRunningStopsThemAllOnce)
{
    frmMon& w = start201();
    ASSERT_TRUE(postRelay(w, {svRelayTest, 3, true}));
    ASSERT_TRUE(postRelay(w, {svRelayTest, 5, false}));
    // The third field false starts relay 5 with state 0, unlike relay 3, which was started with
    // true.
    ASSERT_EQ(live().relayUnderTest(5), 0);
    sim.unit().clearLog();
    ASSERT_TRUE(closeWindow(w));
    // Two running tests are still ended by a single stop-all frame on closing.
    EXPECT_EQ(countOf(receivedLines(sim.unit()), QStringLiteral(":00CT,1,0,0,626,")), 1);
    EXPECT_EQ(live().relayUnderTest(3), -1);
    EXPECT_EQ(live().relayUnderTest(5), -1);
}

TEST_F(Edition201Monitor, WtaSpeedFromTheInputBoxAndNoRestoreOnClosing)
{
    frmMon& w = start201(20201, QStringLiteral("E"));
    // Each answer breaks one rule: the first field is 0 or 1001, the second field is 0 or 10801,
    // the separator is a semicolon, or a letter O stands in a digit.
    const char* const offLimits[] = {"0,100", "1001,100", "60,0", "60,10801", "60;10800", "6O,100"};
    for (const char* answer : offLimits) {
        SCOPED_TRACE(answer);
        // The records are cleared on each pass, so the box list holds only the message from this
        // click.
        MsgBoxScript::clearRecords();
        inputAnswers = {QString::fromLatin1(answer)};
        w.butWta_Click();
        EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("WTA command parameters off limits.")});
        EXPECT_FALSE(w.poll().queue.wta().has_value());
    }
    EXPECT_EQ(inputTitles.value(0), QStringLiteral("WTA Temporary Speed"));
    sim.unit().clearLog();
    // A space after the comma is still accepted.
    inputAnswers = {QStringLiteral("60, 10800")};
    w.butWta_Click();
    // The queued speed is cleared once it has been sent.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.poll().queue.wta().has_value(); }));
    ASSERT_TRUE(idle(w));
    inputAnswers.clear();   // the default answer, "60,10800"
    w.butWta_Click();
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.poll().queue.wta().has_value(); }));
    ASSERT_TRUE(idle(w));
    // Two frames are counted: one from the typed answer and one from the default answer, and both
    // carry the same values.
    EXPECT_EQ(countOf(receivedLines(sim.unit()), QStringLiteral(":00CT,9,60,10800,889,")), 2);
    sim.unit().clearLog();
    ASSERT_TRUE(closeWindow(w));
    for (const QString& body : receivedBodies(sim.unit()))
        EXPECT_FALSE(body.startsWith(QLatin1String("T,"))) << "the unit ends the speed at its time limit";
}

TEST_F(Edition201Monitor, AResetGoesOutUntilAcknowledgedAtMostThreeTimes)
{
    struct Case
    {
        const char* name;
        std::optional<SimFaultKind> fault;
        int frames;
    };
    // A refused reset is sent again up to three frames in all, while silence gets no second frame.
    const Case cases[] = {
        {"the unit refuses it", SimFaultKind::AckErr, 3},
        {"the unit stays silent", SimFaultKind::NoReply, 1},
        {"the unit takes it", std::nullopt, 1},
    };
    frmMon& w = start201();
    live().setPresent(12, 33);
    // When the unit takes the reset, valley slot 11 is set from present value 12, so the check
    // below sees 33 only in the "the unit takes it" case.
    live().setValley(11, {-50, QDateTime(QDate(2012, 1, 1), QTime(1, 0))});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's fault is removed before this case adds its own.
        sim.unit().clearFaults();
        if (c.fault)
            sim.unit().addFault(simFault(QStringLiteral("CPVA"), *c.fault, -1));
        ASSERT_TRUE(idle(w));
        sim.unit().clearLog();
        ASSERT_TRUE(w.poll().queue.postPvReset(139));
        w.poll().pollSoon();
        // pvResetCode returns to -1 once the reset is done with, whether or not the unit took it.
        ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.poll().queue.pvResetCode() == -1; }));
        ASSERT_TRUE(idle(w));
        EXPECT_EQ(countOf(receivedLines(sim.unit()), QStringLiteral(":00CPVA,139,697,")), c.frames);
        EXPECT_TRUE(w.butReset->isEnabled());
        EXPECT_FALSE(w.poll().queue.anyQueued());
        EXPECT_EQ(live().valley(11).value, c.fault ? -50 : 33);
    }
}

// ---- A unit of protocol 0.9 ----

TEST_F(Edition201Monitor, Protocol09UnitIsReadAndPolledWithTwoByteChecksums)
{
    frmMon& w = start201(8211, QStringLiteral("E"));
    ASSERT_TRUE(waitForPolls(2));
    ASSERT_TRUE(idle(w));
    const QStringList lines = receivedLines(sim.unit());
    // Each checksum is sent as a high byte and a low byte. For example, 1 and 226 give 1 * 256 +
    // 226 = 482, the decimal that protocol 1.0 sends for C.
    const QStringList read{binaryFrame(":00QDDV,", 1, 245), binaryFrame(":00QDDV,", 1, 245),
                           binaryFrame(":00QDDC,", 1, 226), binaryFrame(":00QDDD,", 1, 227),
                           binaryFrame(":00QDDG,", 1, 230), binaryFrame(":00QDDH,", 1, 231),
                           binaryFrame(":00QDDW,", 1, 246)};
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 7), read);
    for (const QString& line : lines.mid(7))
        EXPECT_EQ(line, binaryFrame(":00QDDB,", 1, 225)) << "no w or R below protocol 1.0";
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stelmarin Monitor - Model: KP - ID: 00"));
    EXPECT_EQ(w.poll().failureCount(), 0);
    EXPECT_TRUE(errors->boxes.isEmpty()) << qPrintable(errors->boxes.join('|'));

    // Sources 9 and 10 travel in each other's places; the record has them in their own.
    live().setPresent(9, 300);
    live().setPresent(10, 250);
    const QDateTime when(QDate(2013, 4, 2), QTime(7, 6, 5));
    live().setPeak(9, {310, when});
    live().setPeak(10, {260, when});
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(idle(w));
    const UnitStatus& status = w.context().globalCfg.status;
    EXPECT_FLOAT_EQ(status.present[9], 300);
    EXPECT_FLOAT_EQ(status.present[10], 250);
    EXPECT_EQ(status.peaks[9].value, 310);
    EXPECT_EQ(status.peaks[10].value, 260);
    // The day of the month comes through as its own field of the peak.
    EXPECT_EQ(status.peaks[9].day, 2);
}

TEST_F(Edition201Monitor, Protocol09RelayTestsInTheMaskForm)
{
    frmMon& w = start201(8211);
    sim.unit().clearLog();
    ASSERT_TRUE(postRelay(w, {svRelayTest, 3, true}));
    QStringList lines = receivedLines(sim.unit());
    ASSERT_GE(lines.size(), 3);
    // Below protocol 1.0 the test goes out in the mask form of CT, and the status that follows it
    // is B.
    EXPECT_EQ(lines.at(0), binaryFrame(":00CT,8192,12,", 2, 236));
    EXPECT_EQ(lines.at(1), QStringLiteral(":00TMR"));
    EXPECT_EQ(lines.at(2), binaryFrame(":00QDDB,", 1, 225)) << "never b below protocol 1.0";
    EXPECT_EQ(live().relayUnderTest(3), 1);
    EXPECT_NE(w.context().globalCfg.status.relayState[2], 0);

    sim.unit().clearLog();
    ASSERT_TRUE(postRelay(w, {svRelayTestStop, 3, false}));
    lines = receivedLines(sim.unit());
    ASSERT_FALSE(lines.isEmpty());
    // The stop also uses the mask form and ends the test at once.
    EXPECT_EQ(lines.at(0), binaryFrame(":00CT,0,32,", 2, 74));
    EXPECT_EQ(live().relayUnderTest(3), -1);
    EXPECT_EQ(w.context().globalCfg.status.relayState[2], 0);

    ASSERT_TRUE(postRelay(w, {svRelayTest, 7, false}));
    sim.unit().clearLog();
    ASSERT_TRUE(closeWindow(w));
    // On closing, the whole log is this one frame, which ends the test on relay 7.
    EXPECT_EQ(receivedLines(sim.unit()), QStringList{binaryFrame(":00CT,0,29,", 2, 80)});
    EXPECT_EQ(live().relayUnderTest(7), -1);
}

// ---- Without a unit ----

TEST_F(Edition201Monitor, DemoModeOpensOnlyFilesOfItsEdition)
{
    // The window is made without a simulator. Form_Load with settings only must still succeed and
    // fall back to demo mode.
    frmMon& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(QStringLiteral("USTD, 4,1,KP, 20201, 5,1.0,00, 0,115200,N,8,1,,0,")));
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.poll().firstUpdate; }));
    EXPECT_EQ(w.txtLost->text(), QStringLiteral("Demo mode\r\nNo serial connection"));
    EXPECT_TRUE(w.txtLost->isVisibleTo(&w));
    EXPECT_TRUE(w.imgLost->isVisibleTo(&w));
    EXPECT_TRUE(w.lineX->isVisibleTo(&w));
    EXPECT_FALSE(w.frRefresh->isVisibleTo(&w));
    EXPECT_FALSE(w.butPause->isVisibleTo(&w));
    EXPECT_TRUE(w.mnuFile[0]->isEnabled());
    EXPECT_TRUE(w.windowTitle().startsWith(QLatin1String("Stelmarin Monitor - Model: KP"))) << qPrintable(w.windowTitle());
    // Demo mode shows a fourth tab, AUX INPUTS, that the connected unit does not show.
    EXPECT_EQ(tabsShown(w), (QStringList{"MAIN", "AUX INPUTS", "ALARM CONFIG", "RELAY TEST"}));

    // A file of this edition is taken.
    CfgRecord saved = w.context().globalCfg;
    // A distinctive set-point makes the load visible in the record afterwards.
    saved.alarms[1].Setpoint = 987;
    const EditionProfile edition = EditionProfile::edition201();
    QStringList lines{QStringLiteral("."), QStringLiteral("Stelmarin Configuration"), QStringLiteral("TXT = 1.0"),
                      QStringLiteral("VER = 02.01"), QStringLiteral("DATE: ") + saved.date, QStringLiteral("NOTES: ")};
    // One CFG line is written for each letter of the string, each encoded with the edition 2.01
    // profile.
    for (const QChar letter : QStringLiteral("CDEFGHJTVWIU"))
        lines << QStringLiteral("CFG = ") + encodeCfgString(letter, saved, true, 0, edition);
    const QString own = dir.filePath(QStringLiteral("own.txt"));
    ASSERT_TRUE(saveBytesFile(own, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1()));
    // The next file dialog answers with this path.
    nextFilePath = own;
    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::Ok);   // the file names the model with its Pyrx module
    w.mnuFile_Click(0);
    // The load is treated as finished when the update button is enabled again and the update timer
    // has stopped.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.butUpdate->isEnabled() && !w.poll().tmrUpdate.isActive(); }));
    EXPECT_EQ(w.context().globalCfg.alarms[1].Setpoint, 987) << qPrintable(boxMessages().join('|'));
    EXPECT_EQ(fileDialogs.last(), QStringLiteral("open Configuration Files (*.txt) txt"));

    // A file of edition 2.02 is refused with the version message; the record stays.
    CfgRecord newer;
    setModel(4, newer);
    newer.alarms[1].Setpoint = 123;
    const QString other = dir.filePath(QStringLiteral("newer.txt"));
    // buildConfigReport writes the newer report, which this edition has to refuse.
    ASSERT_TRUE(saveBytesFile(other, (buildConfigReport(newer).text + QStringLiteral("\r\n")).toLatin1()));
    nextFilePath = other;
    MsgBoxScript::clearRecords();
    w.mnuFile_Click(0);
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.butUpdate->isEnabled() && !MsgBoxScript::records().isEmpty(); }));
    EXPECT_TRUE(boxMessages().value(0).startsWith(QLatin1String("Version of Configuration File is not compatible.")))
        << qPrintable(boxMessages().join('|'));
    EXPECT_EQ(w.context().globalCfg.alarms[1].Setpoint, 987);
    // Loading files in demo mode never opens the link.
    EXPECT_EQ(w.context().commLink.state, CommClosed) << "no link is ever opened";
}
