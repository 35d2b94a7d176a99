// The RELAY TEST tab end to end against the simulated unit: the rows, the commands their
// events queue, the keep-alive, the stop that is repeated until the unit acknowledges it,
// and closing with tests running.
#include "monitor/tests/MonTestSupport.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"
#include "common/platform/EndRequests.h"
#include "common/services/PumpWait.h"
#include "monitor/Test_Rly.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include "common/graph/HbkGraphic.h"

#ifdef Q_OS_UNIX
#include <csignal>
#endif

using namespace mon;

namespace {

// A unit that takes the keep-alive without answering it.
class SilentKeepAlive : public SimRequestHandler
{
public:
    // Every structured request is declined here, so only handleLine decides: it returns true for
    // the exact keep-alive line, CR included, and fills in no reply, so the unit takes the
    // keep-alive and answers nothing to it.
    bool handle(const SimRequest&, SimUnitState&, SimReply&) override { return false; }
    bool handleLine(const QByteArray& line, const QString&, SimUnitState&, SimReply&) override
    {
        return line == ":00TMR\r";
    }
};

// Helpers over MonTest for the RELAY TEST tab: a unit set up with chosen relays, a wait for a
// queued relay command to finish, the relay commands the unit received, and a relay's state cell
// in the grid.
class RelayTestTest : public MonTest
{
protected:
    // A unit whose relays 2, 3 and 5 are enabled with their check flag set.
    void startRelayUnit(std::initializer_list<int> relays = {2, 3, 5}, std::initializer_list<int> unchecked = {})
    {
        // The simulated unit starts first, because its 'D' record is read, changed and written
        // back below.
        startSim();
        CfgRecord r;
        r.protocolVersion = 1.1f;
        ASSERT_EQ(decodeCfgString(sim.unit().record(QLatin1Char('D')), r, false), CfgDecoded);
        // Every relay is disabled before the listed ones are enabled, so the relays the unit
        // started with never add test rows.
        for (RelayCfg& relay : r.relays)
            relay.enabled = 0;
        for (int n : relays) {
            // Relay numbers are 1-based: relay 3 is r.relays[2].
            r.relays[size_t(n - 1)].enabled = 1;
            // The check flag is cleared only for relays named in unchecked; with relays {1, 2, 3}
            // and unchecked {2}, relay 2 gets check 0 and relays 1 and 3 get 1.
            r.relays[size_t(n - 1)].check = std::count(unchecked.begin(), unchecked.end(), n) ? 0 : 1;
        }
        // Written back with the same encoding the record was decoded with.
        ASSERT_TRUE(sim.unit().setRecord(encodeCfgString(QLatin1Char('D'), r, false)));
    }
    // Waits until the queued relay command has gone out and its poll has ended.
    bool sent(frmMon& w)
    {
        // All three conditions must hold: no relay command queued, no exchange running, and relay
        // 3's row enabled again. Rows stay disabled while a command waits (the test below checks
        // row 2), so relay 3's row coming back enabled marks the end of the poll that carried the
        // command.
        return pumpWait(kGenerousMs, [&w] {
            return !w.poll().queue.relayCommandPending() && !w.poll().exchangeRunning() && w.ctrTestRelay[2]->isEnabled();
        });
    }
    // Keeps only the bodies that begin "T,", the relay test commands, in the order the unit
    // received them; the keep-alive and the polls are dropped.
    QStringList serviceBodies()
    {
        QStringList out;
        for (const QString& b : receivedBodies(sim.unit()))
            if (b.startsWith(QLatin1String("T,")))
                out << b;
        return out;
    }
    QString relayState(frmMon& w, int relay)
    {
        const QTableWidgetItem* item = w.grdRelay->item(relay, 4);
        return item ? item->text() : QStringLiteral("<none>");
    }
};

} // namespace

TEST_F(RelayTestTest, StartEnergizedThenStop)
{
    startRelayUnit();
    frmMon& w = startMonitor();
    Test_Rly* row = w.ctrTestRelay[2];
    // Only relays 2, 3 and 5 are enabled, so only rows 1, 2 and 4 are shown.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(w.ctrTestRelay[size_t(i)]->isHidden() == false, i == 1 || i == 2 || i == 4) << i;
    EXPECT_EQ(w.Lbl_Relay->text(), QStringLiteral("Test Interval   Energize          De-energize       (mm:ss)"));
    // Each row at its relay's grid row, and the heading's "Energize" and "De-energize" over
    // the rows' two coil options whatever the font.
    for (int relay : {2, 3, 5}) {
        const Test_Rly* r = w.ctrTestRelay[size_t(relay - 1)];
        // A row's top is the grid's top plus its frame width plus the grid row's position in the
        // viewport.
        EXPECT_EQ(r->y(), w.grdRelay->y() + w.grdRelay->frameWidth() + w.grdRelay->rowViewportPosition(relay)) << relay;
    }
    const QStringList words = w.Lbl_Relay->words();
    ASSERT_EQ(words, (QStringList{"Test Interval", "Energize", "De-energize", "(mm:ss)"}));
    // k = 0 pairs the label's word 1, "Energize", with coil option 0; k = 1 pairs "De-energize"
    // with option 1. The option's geometry is moved by the row's position so that both sides are
    // in the window's coordinates.
    for (int k : {0, 1}) {
        const QRect option = row->Opt_Coil[size_t(k)]->geometry().translated(row->pos());
        const int centre = w.Lbl_Relay->x() + w.Lbl_Relay->wordRect(k + 1).center().x();
        EXPECT_GE(centre, option.left()) << qPrintable(words.at(k + 1));
        EXPECT_LE(centre, option.right()) << qPrintable(words.at(k + 1));
    }
    EXPECT_FALSE(row->But_Cycle->isVisibleTo(row)) << "user level";
    // The default test time at user level; at the factory level it is "1:00" (see
    // CycleAtTheFactoryLevel).
    EXPECT_EQ(row->Lst_Time->currentText(), QStringLiteral("0:30"));
    EXPECT_EQ(relayState(w, 3), QStringLiteral(" De-enr"));

    sim.unit().clearLog();
    row->Opt_Coil[0]->click();   // Energize with no test running: remembered, nothing sent
    ASSERT_TRUE(waitForPolls(1));
    EXPECT_TRUE(serviceBodies().isEmpty());
    // The choice is kept in the row, and the start below sends it.
    ASSERT_TRUE(row->coil());

    ASSERT_TRUE(idle(w));
    sim.unit().clearLog();
    row->But_Start->click();
    // Row 2 of the grid's relay 2 is disabled too, not only the row whose button was clicked.
    EXPECT_FALSE(w.ctrTestRelay[1]->isEnabled()) << "every row waits for the command";
    ASSERT_TRUE(sent(w));
    QStringList lines = receivedLines(sim.unit());
    ASSERT_GE(lines.size(), 3);
    // Start's command carries 0 in its first field and the relay number 3; the 1 after it follows
    // the Energize choice made above. The keep-alive follows it, then the poll.
    EXPECT_EQ(lines.mid(0, 3), (QStringList{":00CT,0,3,1,629,", ":00TMR", ":00QDDb,513,"}));
    EXPECT_EQ(relayState(w, 3), QStringLiteral(" Enr"));
    // relayUnderTest gives the coil sent (1 here, 0 when de-energized) and -1 once no test runs.
    EXPECT_EQ(live().relayUnderTest(3), 1);
    EXPECT_EQ(w.poll().queue.relayTestsRunning, 1);

    ASSERT_TRUE(idle(w));
    sim.unit().clearLog();
    row->But_Stop->click();
    ASSERT_TRUE(sent(w));
    lines = receivedLines(sim.unit());
    ASSERT_GE(lines.size(), 2);
    // After the stop relayTestsRunning is back to zero, so nothing is left to keep alive.
    EXPECT_EQ(lines.mid(0, 2), (QStringList{":00CT,1,3,0,629,", ":00QDDb,513,"})) << "no keep-alive in that poll";
    EXPECT_EQ(live().relayUnderTest(3), -1);
    EXPECT_EQ(relayState(w, 3), QStringLiteral(" De-enr"));
    // The stop was acknowledged, so nothing is left to repeat.
    EXPECT_TRUE(w.poll().queue.undeliveredStops().isEmpty());
}

TEST_F(RelayTestTest, CycleAtTheFactoryLevel)
{
    startRelayUnit();
    frmMon& w = startMonitor(QStringLiteral("F"));
    Test_Rly* row = w.ctrTestRelay[2];
    EXPECT_TRUE(row->But_Cycle->isVisibleTo(row));
    EXPECT_EQ(row->Lst_Time->currentText(), QStringLiteral("1:00"));
    ASSERT_FALSE(row->coil());
    sim.unit().clearLog();
    row->But_Cycle->click();
    // With the timer stopped, each call of Tmr_Cycle_Timer below is exactly one step.
    row->Tmr_Cycle.stop();   // the test drives the steps
    ASSERT_TRUE(sent(w));
    // The click sent the first command; ticks 1 to 20 each toggle the coil and tick 21 sends the
    // stop, so 22 commands in all and the timer ends inactive.
    for (int tick = 1; tick <= 21; ++tick) {
        row->Tmr_Cycle_Timer();
        ASSERT_TRUE(sent(w)) << tick;
    }
    EXPECT_FALSE(row->Tmr_Cycle.isActive());
    // coil() was false, so the cycle starts de-energized: one start at 0, ten pairs of 1 then 0,
    // then the stop.
    QStringList expected{QStringLiteral("T,0,3,0,")};
    for (int pair = 0; pair < 10; ++pair)
        expected << QStringLiteral("T,0,3,1,") << QStringLiteral("T,0,3,0,");
    expected << QStringLiteral("T,1,3,0,");
    EXPECT_EQ(serviceBodies(), expected);
    // Every step's poll: the command, the keep-alive, then "b".
    const QStringList bodies = receivedBodies(sim.unit());
    // Checked after every start command of the cycle, so each of the 21 steps' polls is covered.
    for (int i = 0; i < bodies.size(); ++i)
        if (bodies.at(i).startsWith(QLatin1String("T,0,")))
            EXPECT_EQ(bodies.mid(i + 1, 2), (QStringList{"TMR", "QDDb"})) << i;
    EXPECT_EQ(live().relayUnderTest(3), -1);
    EXPECT_FALSE(row->coil()) << "the relay ends as it began";
    EXPECT_TRUE(row->But_Start->isEnabled());
}

TEST_F(RelayTestTest, TimedTestStopsAfterItsStepsAndWaitsForAPendingCommand)
{
    startRelayUnit();
    frmMon& w = startMonitor();
    Test_Rly* two = w.ctrTestRelay[1];
    Test_Rly* five = w.ctrTestRelay[4];
    // Index 19 is "10:00": 600 s in steps of 30 s is 20 steps, so step 19 still runs and step 20
    // ends the test.
    two->Lst_Time->setCurrentIndex(19);   // "10:00"
    two->But_Start->click();
    two->Tmr_Test.stop();
    ASSERT_TRUE(sent(w));
    for (int step = 1; step <= 19; ++step)
        two->Tmr_Test_Timer();
    EXPECT_TRUE(two->But_Stop->isEnabled()) << "19 steps of 30 s: still running";
    // Another row's command waits when the twentieth step comes: the stop waits too.
    five->But_Start->click();
    ASSERT_TRUE(w.poll().queue.relayCommandPending());
    two->Tmr_Test_Timer();
    EXPECT_TRUE(two->But_Stop->isEnabledTo(two)) << "not stopped while the row is disabled";
    // The deferred stop is retried after kTestWaitMs instead of a full step.
    EXPECT_EQ(two->Tmr_Test.interval(), Test_Rly::kTestWaitMs);
    ASSERT_TRUE(sent(w));
    two->Tmr_Test_Timer();
    EXPECT_FALSE(two->But_Stop->isEnabled());
    ASSERT_TRUE(sent(w));
    // The order shows the deferral: relay 5's start went out before relay 2's stop.
    EXPECT_EQ(serviceBodies(), (QStringList{"T,0,2,0,", "T,0,5,0,", "T,1,2,0,"}));

    // Relay 5 still runs: every poll keeps it alive until it stops too.
    sim.unit().clearLog();
    // Polls in a fresh log: with relay 5 running each carries a keep-alive, so two polls give at
    // least two.
    ASSERT_TRUE(waitForPolls(2));
    EXPECT_GE(countOf(receivedBodies(sim.unit()), QStringLiteral("TMR")), 2);
    ASSERT_TRUE(idle(w));
    five->But_Stop->click();
    ASSERT_TRUE(sent(w));
    sim.unit().clearLog();
    ASSERT_TRUE(waitForPolls(2));
    // With no relay test left the polls carry no keep-alive.
    EXPECT_EQ(countOf(receivedBodies(sim.unit()), QStringLiteral("TMR")), 0);

    // De-energize with no test running sends nothing.
    sim.unit().clearLog();
    five->Opt_Coil[0]->click();
    five->Opt_Coil[1]->click();
    ASSERT_TRUE(waitForPolls(1));
    EXPECT_TRUE(serviceBodies().isEmpty());
}

TEST_F(RelayTestTest, ARelayWithCheckOffHasNoTestRow)
{
    // Relays 1, 2 and 3 enabled, relay 2 with its check flag cleared; relay 1 is set on the unit
    // before the monitor starts, so its state reads " Enr".
    startRelayUnit({1, 2, 3}, {2});
    live().setRelay(1, true, false);
    frmMon& w = startMonitor();
    EXPECT_TRUE(w.ctrTestRelay[0]->isHidden() == false);
    EXPECT_FALSE(w.ctrTestRelay[1]->isHidden() == false);
    // Relay 2 keeps its grid row though its test row is hidden, while relay 4, not enabled, has a
    // row of height 0.
    EXPECT_GT(w.grdRelay->rowHeight(2), 0) << "its grid row stays";
    EXPECT_EQ(w.grdRelay->rowHeight(4), 0);
    EXPECT_EQ(relayState(w, 1), QStringLiteral(" Enr"));
    EXPECT_EQ(relayState(w, 2), QStringLiteral(" De-enr"));
    // Without the Pyrx option the AUX INPUTS tab is hidden, its grid and graph built all the same.
    EXPECT_FALSE(w.tabMon->isTabVisible(1));
    // Nine grid rows: the "Input" heading and one row for each of the graph's eight series.
    EXPECT_EQ(w.grdPyrx->rowCount(), 9);
    EXPECT_EQ(w.grdPyrx->item(0, 0)->text(), QStringLiteral("Input"));
    EXPECT_EQ(w.graphPyrx->SeriesCount(), 8);
}

TEST_F(RelayTestTest, AStopIsRepeatedUntilTheUnitAcknowledgesIt)
{
    startRelayUnit();
    frmMon& w = startMonitor();
    Test_Rly* row = w.ctrTestRelay[2];
    row->But_Start->click();
    ASSERT_TRUE(sent(w));
    // The stop, "CT1", goes unanswered twice; the test expects exactly three stops, so the third
    // is acknowledged and ends the repeats.
    sim.unit().addFault(simFault(QStringLiteral("CT1"), SimFaultKind::NoReply, 2));
    sim.unit().clearLog();
    row->But_Stop->click();
    // The first wait is for the third stop; the second for the queue to drop it once acknowledged.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return countOf(serviceBodies(), QStringLiteral("T,1,3,0,")) >= 3; }));
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.poll().queue.undeliveredStops().isEmpty(); }));
    EXPECT_EQ(live().relayUnderTest(3), -1);
    // Two more polls show no fourth stop.
    ASSERT_TRUE(waitForPolls(2));
    EXPECT_EQ(countOf(serviceBodies(), QStringLiteral("T,1,3,0,")), 3) << "acknowledged: no more";
}

TEST_F(RelayTestTest, ATimedTestEndingWhileTheUnitIsSilentStopsWhenItAnswers)
{
    startRelayUnit();
    frmMon& w = startMonitor();
    Test_Rly* row = w.ctrTestRelay[2];
    row->But_Start->click();
    row->Tmr_Test.stop();
    ASSERT_TRUE(sent(w));
    ASSERT_TRUE(idle(w));
    // "*" with -1 leaves every request unanswered until clearFaults below.
    sim.unit().addFault(simFault(QStringLiteral("*"), SimFaultKind::NoReply, -1));
    row->Tmr_Test_Timer();   // "0:30": the first step ends the test
    // At least two stops go out while the unit is silent, and the unit keeps relay 3 under test
    // with coil 0.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return countOf(serviceBodies(), QStringLiteral("T,1,3,0,")) >= 2; }));
    EXPECT_EQ(live().relayUnderTest(3), 0) << "the silent unit has not taken it";
    sim.unit().clearFaults();
    // Once the unit answers, a repeated stop is acknowledged and the queue empties.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return live().relayUnderTest(3) == -1; }));
    EXPECT_TRUE(pumpWait(kGenerousMs, [&] { return w.poll().queue.undeliveredStops().isEmpty(); }));
}

TEST_F(RelayTestTest, ClosingWithTestsRunningStopsThemAll)
{
    startRelayUnit();
    frmMon& w = startMonitor();
    // Relays 2 and 5 (rows 1 and 4) are started one after the other, each waiting for its command
    // to go out.
    for (int i : {1, 4}) {
        w.ctrTestRelay[size_t(i)]->But_Start->click();
        ASSERT_TRUE(sent(w));
    }
    ASSERT_EQ(live().relayUnderTest(2), 0);
    ASSERT_EQ(live().relayUnderTest(5), 0);
    sim.unit().clearLog();
    w.close();
    ASSERT_TRUE(waitUnloaded(w));
    // A single stop with relay 0 ends both tests; no stop is sent per relay.
    EXPECT_EQ(serviceBodies(), QStringList{"T,1,0,0,"});
    EXPECT_EQ(live().relayUnderTest(2), -1);
    EXPECT_EQ(live().relayUnderTest(5), -1);
}

#ifdef Q_OS_UNIX
TEST_F(RelayTestTest, TheSystemEndingTheProgramStopsTheTestsFirst)
{
    // A process manager (SIGTERM), the session or the display going away (SIGHUP), Ctrl+C
    // (SIGINT): each closes the window as its close box does.
    const std::pair<int, const char*> endSignals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
    // Each round builds its own unit and window, and tears them down at the end, so one signal's
    // close does not carry into the next.
    for (const auto& [number, name] : endSignals) {
        SCOPED_TRACE(name);
        startRelayUnit();
        frmMon& w = startMonitor();
        w.ctrTestRelay[2]->But_Start->click();
        ASSERT_TRUE(sent(w));
        ASSERT_EQ(live().relayUnderTest(3), 0);
        sim.unit().clearLog();
        // Raised in this process: the monitor's window under test is the one that must close.
        std::raise(number);
        // The request stays made for a window that listens later, as in a program still starting:
        // the next round's monitor is a new program.
        const auto forget = qScopeGuard([] { EndRequests::forgetRequest(); });
        ASSERT_TRUE(waitUnloaded(w));
        EXPECT_EQ(serviceBodies(), QStringList{"T,1,0,0,"});
        EXPECT_EQ(live().relayUnderTest(3), -1);
        // Closing on a signal shows no box.
        EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join('|'));
        windows.clear();
        sim.stop();
    }
}
#endif

TEST_F(RelayTestTest, ClosingAsksWhenTheUnitIgnoresTheStop)
{
    // answer is what the box returns; underTest is relay 3's state on the unit at the end, 0 when
    // the stop never got through.
    struct Case
    {
        const char* name;
        int answer;
        int stopsAfterBox;   // "T,1,0,0," frames after the box
        int underTest;
    };
    const Case cases[] = {
        {"try again once the unit answers", MsgBoxResult::Retry, 1, -1},
        {"close anyway", MsgBoxResult::Cancel, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startRelayUnit();
        frmMon& w = startMonitor();
        // Shortens how long closing tries to deliver the stop before it asks.
        w.poll().closingDeliveryMs = 1500;
        w.ctrTestRelay[2]->But_Start->click();
        ASSERT_TRUE(sent(w));
        // Every stop goes unanswered until the box's handler clears the fault.
        sim.unit().addFault(simFault(QStringLiteral("CT1"), SimFaultKind::NoReply, -1));
        int stopsAtBox = -1;
        QString boxText;
        // The handler records the message and how many stops had gone out when the box came, then
        // lets the unit answer again before returning the case's answer.
        MsgBoxScript::setHandler([&](const MsgBoxRequest& request) {
            boxText = request.message;
            stopsAtBox = countOf(serviceBodies(), QStringLiteral("T,1,0,0,"));
            sim.unit().clearFaults();
            return c.answer;
        });
        sim.unit().clearLog();
        w.close();
        ASSERT_TRUE(waitUnloaded(w));
        MsgBoxScript::setHandler({});
        EXPECT_TRUE(boxText.contains(QLatin1String("relays may still be under test on the unit"))) << qPrintable(boxText);
        EXPECT_GE(stopsAtBox, 1);
        // Retry sends one more stop, which the unit now acknowledges; Cancel closes with no more
        // stops and the relay left under test.
        EXPECT_EQ(countOf(serviceBodies(), QStringLiteral("T,1,0,0,")), stopsAtBox + c.stopsAfterBox);
        EXPECT_EQ(live().relayUnderTest(3), c.underTest);
        windows.clear();
        sim.stop();
    }
}

TEST_F(RelayTestTest, ASilentKeepAliveKeepsThePollOnItsConnection)
{
    startRelayUnit();
    // The keep-alive goes unanswered for as long as the test runs.
    sim.unit().addHandler(std::make_unique<SilentKeepAlive>(), true);
    frmMon& w = startMonitor();
    w.ctrTestRelay[2]->But_Start->click();
    ASSERT_TRUE(sent(w));
    sim.unit().clearLog();
    ASSERT_TRUE(waitForPolls(2));
    ASSERT_TRUE(idle(w));
    // Each poll: the keep-alive, then "B" on the same TCP connection.
    const QList<SimLogEntry> log = sim.unit().receivedLines();
    int checked = 0;
    // Pairs each keep-alive line with the next received line: it must be the "B" poll and arrive
    // on the same channel.
    for (int i = 0; i + 1 < log.size(); ++i) {
        if (!log.at(i).bytes.contains("TMR"))
            continue;
        EXPECT_TRUE(log.at(i + 1).bytes.contains("QDDB")) << log.at(i + 1).bytes.constData();
        EXPECT_EQ(log.at(i + 1).channel, log.at(i).channel) << "no new connection after the silent keep-alive";
        ++checked;
    }
    // At least one pair is checked, so the loop cannot pass with nothing found.
    EXPECT_GE(checked, 1);
}
