// The remote relay test and the peak/valley reset end to end against the simulated unit:
// what each poll sends and in which order, the period timer driven tick by tick, the lines'
// differences, and the closes that must not leave relays energised.
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/platform/EndRequests.h"
#include "gen1/monitors/frmMonitor.h"
#include "tests/MonitorSimSupport.h"
#include "unitsim/SimChecksum.h"

#include <QApplication>
#include <QComboBox>
#include <QScopeGuard>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {
// The tests expect this once on the poll after a test starts, and once on the poll after each
// period tick but the last.
const QByteArray kKeepAlive = ":00TMR\r";

// A set frame as the unit receives it, its checksum worked out by the unit's own code.
QByteArray setFrame(const char* body)
{
    // This is used where the test leaves the frame's trailing bytes to the unit's code; the
    // gen1Frame calls give their two bytes literally instead.
    return simFrame(QStringLiteral("00"), QString::fromLatin1(body), true);
}

bool isStatusQuery(const QByteArray& line)
{
    // Every poll ends with this query, and MonitorSim::statusQueries counts polls by the same
    // prefix.
    return line.startsWith(":00QDDB,");
}

// A MonitorSim whose polls are driven by hand: after start-up the poll timer stays stopped, so a
// poll happens only when a test calls poll or pollCommands.
class RelayTestSim : public MonitorSim
{
public:
    // Starts the unit, loads the core and waits for polling to begin, then stops the timer and
    // runs one poll so the start-up traffic is over; clearing the log afterwards leaves each test
    // seeing only what it causes.
    void startUp(const MonitorLine& line = j8wLine(8204))
    {
        QString error;
        ASSERT_TRUE(startUnit(line, &error)) << error.toStdString();
        ASSERT_TRUE(load());
        ASSERT_TRUE(MonitorSim::startUp()) << boxTexts().join(QLatin1Char('|')).toStdString();
        core->pollTimer().stop();
        pollOnce();
        sim.unit().clearLog();
    }

    // The lines of one poll: everything it sent, the status query last.
    QList<QByteArray> poll()
    {
        // Clearing first makes received hold only this poll's lines.
        sim.unit().clearLog();
        pollOnce();
        return received();
    }

    // What one poll sent ahead of its status query (the bare CR with which the link opens
    // left out).
    QList<QByteArray> pollCommands()
    {
        QList<QByteArray> lines = poll();
        // removeAll drops every bare CR, wherever it falls in the list.
        lines.removeAll(QByteArray("\r"));
        // A poll that sent nothing, not even its status query, fails here instead of reaching
        // last() on an empty list.
        EXPECT_FALSE(lines.isEmpty());
        if (!lines.isEmpty()) {
            EXPECT_TRUE(isStatusQuery(lines.last())) << lines.last().toStdString();
            lines.removeLast();
        }
        return lines;
    }

    QString presentStatus(int relay)
    {
        // The row comes from the line's profile and the grid and column from the relay's cell, so
        // the same call reads Present Status on every line.
        const int row = core->profile().relayRow(RelayRow::PresentStatus);
        return relayGrid(core->grids(), relay).text(row, relayCell(relay).col);
    }

    // This is the simulated unit's own state, checked apart from what the monitor believes.
    bool unitTesting() { return sim.unit().gen1Status()->relayTestRunning(); }
};

using Lines = QList<QByteArray>;
} // namespace

TEST(MonitorRelayTest, StartKeepAliveChoicesAndTheirMasks)
{
    RelayTestSim m;
    m.startUp();
    // No test runs: a choice sends nothing, and the unit's states set it back.
    m.core->optionClick(0, true);
    EXPECT_TRUE(m.pollCommands().isEmpty());
    EXPECT_FALSE(m.core->energizeChosen(0));

    // Start with a half-minute run period: one 30000 ms period, the period box locked, the options
    // open; the first poll sends one keep-alive and the next poll sends nothing.
    m.core->Command3_Click(QStringLiteral(" .5"));
    EXPECT_TRUE(m.core->relayTest().running());
    EXPECT_FALSE(m.core->relayTest().startEnabled());
    EXPECT_TRUE(m.core->relayTest().stopEnabled());
    EXPECT_FALSE(m.core->relayTest().periodEnabled());
    EXPECT_TRUE(m.core->relayTest().optionsEnabled());
    EXPECT_TRUE(m.core->periodTimer().isActive());
    EXPECT_EQ(m.core->periodTimer().interval(), 30000);
    EXPECT_EQ(m.pollCommands(), Lines{kKeepAlive});
    EXPECT_TRUE(m.pollCommands().isEmpty());

    // Column 0 alone gives 2048 (relay 1), adding column 10 gives 2049 (relay 12), and columns 4
    // and 6 give 36864, which is 32768 plus 4096 (relays 5 and 7); the last step clears all of
    // them and sends mask 0 with the second field still 1.
    const struct { QList<QPair<int, bool>> clicks; QByteArray frame; QList<int> energized; } steps[] = {
        {{{0, true}}, gen1Frame(":00CT,2048,1,", 0x02, 0xB4), {1}},
        {{{10, true}}, gen1Frame(":00CT,2049,1,", 0x02, 0xB5), {1, 12}},
        {{{0, false}, {10, false}, {4, true}, {6, true}}, gen1Frame(":00CT,36864,1,", 0x02, 0xF1), {5, 7}},
        {{{4, false}, {6, false}}, setFrame("CT,0,1,"), {}},
    };
    for (const auto& step : steps) {
        // Putting the poll timer at 1000 ms lets the checks below show that a change of choices
        // brings the poll forward to 100 ms.
        m.core->pollTimer().start(1000);
        for (const auto& [column, on] : step.clicks)
            m.core->optionClick(column, on);
        // The columns wait for the poll, which comes soon.
        EXPECT_FALSE(m.core->relayTest().columnsEnabled());
        EXPECT_TRUE(m.core->relayTest().choicesChanged());
        EXPECT_EQ(m.core->pollTimer().interval(), 100);
        EXPECT_EQ(m.pollCommands(), Lines{step.frame});
        EXPECT_TRUE(m.core->relayTest().columnsEnabled());
        // Every relay from 1 to 12 is checked, so a wrong bit that energises or clears any relay
        // fails here.
        for (int relay = 1; relay <= 12; ++relay) {
            const bool on = step.energized.contains(relay);
            EXPECT_EQ(m.presentStatus(relay), on ? QStringLiteral("ENERGIZED") : QStringLiteral("De-energized"))
                << step.frame.toStdString() << " " << relay;
        }
        EXPECT_TRUE(m.unitTesting());
        // The unit's mask must equal the one worked out from the monitor's choices, which ties the
        // sent frame to the unit's state.
        EXPECT_EQ(m.sim.unit().gen1Status()->relayTestMask(), relayTestMask(m.core->relayTest().choices()));
    }
    // Nothing changed: nothing more is sent.
    EXPECT_TRUE(m.pollCommands().isEmpty());
}

TEST(MonitorRelayTest, TheLastPeriodEndsTheTest)
{
    // The periods are 30 s each, rounded up: .5 min is 1 tick, 0.7 min (42 s) is 2, 1.5 min is 3
    // and 10 min is 20.
    const struct { const char* period; int ticks; } cases[] = {{" .5", 1}, {" 10", 20}, {"0.7", 2}, {" 1.5", 3}};
    for (const auto& c : cases) {
        RelayTestSim m;
        m.startUp();
        m.core->Command3_Click(QString::fromLatin1(c.period));
        m.core->optionClick(1, true);
        // When Start and a choice come before the same poll, the mask frame goes out ahead of the
        // keep-alive.
        EXPECT_EQ(m.pollCommands(), (Lines{setFrame("CT,1024,1,"), kKeepAlive})) << c.period;
        ASSERT_TRUE(m.unitTesting()) << c.period;
        // Every tick but the last sends a keep-alive on the next poll and leaves the test running.
        for (int tick = 1; tick < c.ticks; ++tick) {
            m.core->Timer5_Timer();
            EXPECT_EQ(m.pollCommands(), Lines{kKeepAlive}) << c.period << " " << tick;
        }
        EXPECT_TRUE(m.core->relayTest().running()) << c.period;
        EXPECT_TRUE(m.sim.unit().gen1Status()->lastKeepAlive().isValid());
        // The last tick stops the period timer and marks the end as due; the next poll sends the
        // end frame alone, with no keep-alive, and Start comes back.
        m.core->Timer5_Timer();
        EXPECT_FALSE(m.core->periodTimer().isActive()) << c.period;
        EXPECT_TRUE(m.core->relayTest().endDue()) << c.period;
        EXPECT_EQ(m.pollCommands(), Lines{gen1Frame(":00CT,0,0,", 0x02, 0x15)}) << c.period;
        EXPECT_TRUE(m.core->relayTest().startEnabled()) << c.period;
        EXPECT_FALSE(m.core->relayTest().stopEnabled()) << c.period;
        EXPECT_FALSE(m.unitTesting()) << c.period;
        EXPECT_EQ(m.presentStatus(2), QStringLiteral("De-energized"));
        // Once sent, the end isn't sent again.
        EXPECT_TRUE(m.pollCommands().isEmpty()) << c.period;
    }
}

TEST(MonitorRelayTest, AKeepAlivePendingAtTheLastPeriod)
{
    // Two periods, no poll between the ticks: the J4W line drops the waiting keep-alive.
    const struct { MonitorLine line; bool keepAliveWithEnd; } lines[] = {{j8wLine(8204), true}, {j4wLine(4201), false}};
    for (const auto& l : lines) {
        RelayTestSim m;
        m.startUp(l.line);
        m.core->Command3_Click(QStringLiteral(" 1"));
        EXPECT_EQ(m.pollCommands(), Lines{kKeepAlive});
        m.core->Timer5_Timer();
        m.core->Timer5_Timer();
        // A one-minute test gives two ticks: the first queues a keep-alive and the second the end;
        // J8W sends both in that order, while J4W sends only the end.
        const Lines end = l.keepAliveWithEnd ? Lines{kKeepAlive, setFrame("CT,0,0,")} : Lines{setFrame("CT,0,0,")};
        EXPECT_EQ(m.pollCommands(), end) << l.line.profile.programName.toStdString();
    }
}

TEST(MonitorRelayTest, RunPeriodsOutsideTheListAreRefused)
{
    RelayTestSim m;
    m.startUp();
    // Zero, a negative value, text, a value above 10, one below 0.5 and an empty string are each
    // refused with one exclamation box; nothing starts, and a choice made afterwards sends
    // nothing.
    for (const char* period : {"0", "-1", "abc", "12", "0.4", ""}) {
        // Clearing the records each round makes each period produce exactly one box of its own.
        MsgBoxScript::clearRecords();
        m.core->Command3_Click(QString::fromLatin1(period));
        ASSERT_EQ(MsgBoxScript::records().size(), 1) << period;
        const MsgBoxRecord box = MsgBoxScript::records().at(0);
        EXPECT_EQ(box.message, QStringLiteral("Run period out of range. Use a value between 0.5 and 10 minutes."));
        EXPECT_EQ(box.flags & MsgBoxFlags::IconMask, MsgBoxFlags::Exclamation);
        EXPECT_EQ(box.title, QStringLiteral("Stelmarin KP-NVB Monitor"));
        EXPECT_FALSE(m.core->relayTest().running()) << period;
        EXPECT_FALSE(m.core->periodTimer().isActive()) << period;
        m.core->optionClick(0, true);
        EXPECT_TRUE(m.pollCommands().isEmpty()) << period;
    }
}

TEST(MonitorRelayTest, StopEndsThePeriodsAndANewStartHasAFullPeriod)
{
    RelayTestSim m;
    m.startUp();
    // Two minutes gives four 30 s periods, and one tick goes by before Stop.
    m.core->Command3_Click(QStringLiteral(" 2"));
    m.core->optionClick(3, true);
    EXPECT_EQ(m.pollCommands(), (Lines{setFrame("CT,256,1,"), kKeepAlive}));
    m.core->Timer5_Timer();
    EXPECT_EQ(m.pollCommands(), Lines{kKeepAlive});

    // Stop brings the poll forward, stops the periods and locks Start, Stop and the options until
    // the end is sent; only the period box opens at once.
    m.core->pollTimer().start(1000);
    m.core->Command4_Click();
    EXPECT_EQ(m.core->pollTimer().interval(), 100);
    EXPECT_FALSE(m.core->periodTimer().isActive());
    EXPECT_FALSE(m.core->relayTest().stopEnabled());
    EXPECT_FALSE(m.core->relayTest().startEnabled());   // until the end is sent
    EXPECT_TRUE(m.core->relayTest().periodEnabled());
    EXPECT_FALSE(m.core->relayTest().optionsEnabled());
    // A second Stop before the poll still gives one end.
    m.core->Command4_Click();
    EXPECT_EQ(m.pollCommands(), Lines{setFrame("CT,0,0,")});
    EXPECT_FALSE(m.unitTesting());
    EXPECT_TRUE(m.pollCommands().isEmpty());

    // A new start gets a full period: the timer restarts at 30000 ms with more than 20 s left, not
    // the remainder of the stopped test.
    m.core->Command3_Click(QStringLiteral(" .5"));
    ASSERT_TRUE(m.core->periodTimer().isActive());
    EXPECT_EQ(m.core->periodTimer().interval(), 30000);
    EXPECT_GT(m.core->periodTimer().remainingTime(), 20000);
    EXPECT_EQ(m.core->relayTest().periodsLeft(), 1);
    EXPECT_EQ(m.pollCommands(), Lines{kKeepAlive});
    // One tick ends the half-minute test with the end frame.
    m.core->Timer5_Timer();
    EXPECT_EQ(m.pollCommands(), Lines{setFrame("CT,0,0,")});
}

TEST(MonitorRelayTest, ChoicesFollowTheUnitsReportedRelays)
{
    RelayTestSim m;
    m.startUp();
    m.core->Command3_Click(QStringLiteral(" 5"));
    EXPECT_EQ(m.pollCommands(), Lines{kKeepAlive});
    // The unit reports relay 3 energised (word 1 bit 1): its option follows, and the next poll
    // sends it.
    m.sim.unit().gen1Status()->setField(91, 2);
    // The poll that reads the report sends nothing; reading it turns the option on, and the mask
    // for column 2, 512, goes out on the following poll.
    EXPECT_TRUE(m.pollCommands().isEmpty());
    EXPECT_TRUE(m.core->energizeChosen(2));
    EXPECT_TRUE(m.core->relayTest().choicesChanged());
    EXPECT_EQ(m.pollCommands(), Lines{setFrame("CT,512,1,")});
    EXPECT_TRUE(m.pollCommands().isEmpty());
}

TEST(MonitorRelayTest, QueuedCommandsWaitForALinkThatOpens)
{
    RelayTestSim m;
    m.startUp();
    m.core->Command3_Click(QStringLiteral(" 5"));
    m.core->optionClick(0, true);
    // A choice and a reset are both queued before the link is broken.
    m.core->cpv_Click(1);
    CommLink& link = m.core->ctx().commLink;
    const quint16 port = link.socket().port();
    // Port 1 leaves the link unable to reach the unit, so the next three polls send nothing and
    // the columns and reset buttons stay locked.
    link.socket().setPort(1);
    for (int poll = 0; poll < 3; ++poll) {
        EXPECT_TRUE(m.poll().isEmpty());
        EXPECT_FALSE(m.core->relayTest().columnsEnabled());
        for (const MonitorCore::ResetButton& b : m.core->resetButtons())
            EXPECT_FALSE(b.enabled);
    }
    // With the port back, one poll sends the queued mask, then the reset, then the keep-alive, and
    // the poll after that sends nothing.
    link.socket().setPort(port);
    EXPECT_EQ(m.pollCommands(), (Lines{setFrame("CT,2048,1,"), setFrame("CPVA,2,"), kKeepAlive}));
    EXPECT_TRUE(m.core->relayTest().columnsEnabled());
    for (const MonitorCore::ResetButton& b : m.core->resetButtons())
        EXPECT_TRUE(b.enabled);
    EXPECT_TRUE(m.pollCommands().isEmpty());
}

TEST(MonitorRelayTest, ResetButtonsSendTheirBitAndTheSlotRestarts)
{
    // Fixed times, so the grid's time cells can be compared as text: 2 January 2026 shows as
    // 01/02/26.
    const QDateTime first(QDate(2026, 1, 2), QTime(3, 4, 5));
    const QDateTime later(QDate(2026, 2, 3), QTime(4, 5, 6));
    // row: the value grid's row of the extreme (2 peak, 4 valley), its time in the next row.
    const struct { MonitorLine line; int button; QByteArray frame; int channel; int row; } cases[] = {
        {j8wLine(8204), 8, gen1Frame(":00CPVA,256,", 0x02, 0xB9), 5, 4},
        {j8wLine(8204), 1, gen1Frame(":00CPVA,2,", 0x02, 0x4E), 1, 2},
        {j4wLine(4201), 5, gen1Frame(":00CPVA,32,", 0x02, 0x81), 3, 2},
        {j5wLine(5205), 5, gen1Frame(":00CPVA,32,", 0x02, 0x81), 3, 2},
    };
    for (const auto& c : cases) {
        const std::string name = c.line.profile.programName.toStdString() + " " + c.frame.toStdString();
        RelayTestSim m;
        QDateTime now = first;
        QString error;
        ASSERT_TRUE(m.startUnit(c.line, &error)) << error.toStdString();
        // With the unit's clock set to the captured now and its status frozen, the first poll
        // records every extreme at the first time, and only a reset can change one.
        m.sim.unit().gen1Status()->setClock([&] { return now; });
        m.sim.unit().gen1Status()->setFrozen(true);
        ASSERT_TRUE(m.load());
        ASSERT_TRUE(m.MonitorSim::startUp());
        m.core->pollTimer().stop();
        m.pollOnce();
        // Time moves on after the first poll, so only the reset extreme should take the later
        // time.
        now = later;
        EXPECT_EQ(m.core->grids().values.text(c.row + 1, c.channel), QStringLiteral("01/02/26 03:04:05")) << name;

        m.core->pollTimer().start(1000);
        // A reset click sets its bit, brings the poll forward and locks every reset button until
        // the frame is sent.
        m.core->cpv_Click(c.button);
        EXPECT_EQ(m.core->pvResetMask(), 1 << c.button) << name;
        EXPECT_EQ(m.core->pollTimer().interval(), 100) << name;
        for (const MonitorCore::ResetButton& b : m.core->resetButtons())
            EXPECT_FALSE(b.enabled) << name;
        // Another click while one is queued is not taken.
        m.core->cpv_Click(0);
        EXPECT_EQ(m.core->pvResetMask(), 1 << c.button) << name;

        // The poll sends the reset and clears the mask, which unlocks the buttons; the reset
        // extreme then shows the later time from the unit.
        EXPECT_EQ(m.pollCommands(), Lines{c.frame}) << name;
        EXPECT_EQ(m.core->pvResetMask(), 0);
        for (const MonitorCore::ResetButton& b : m.core->resetButtons())
            EXPECT_TRUE(b.enabled) << name;
        EXPECT_EQ(m.core->grids().values.text(c.row + 1, c.channel), QStringLiteral("02/03/26 04:05:06")) << name;
        // The channel's other extreme keeps its time.
        const int other = c.row == 2 ? 4 : 2;
        EXPECT_EQ(m.core->grids().values.text(other + 1, c.channel), QStringLiteral("01/02/26 03:04:05")) << name;
    }
}

TEST(MonitorRelayTest, LinesStopDifferently)
{
    // pulls means Stop brings the poll forward to 100 ms, and held means Stop stays enabled until
    // the end goes out; J8W pulls, J5W does neither, and the jvw line does both.
    const struct { MonitorLine line; bool pulls; bool held; } lines[] = {
        {j8wLine(8204), true, false}, {j5wLine(5205), false, false}, {jvwLine(), true, true}};
    for (const auto& l : lines) {
        const std::string name = l.line.profile.programName.toStdString();
        RelayTestSim m;
        m.startUp(l.line);
        m.core->Command3_Click(QStringLiteral(" 3"));
        m.core->optionClick(0, true);
        EXPECT_EQ(m.pollCommands(), (Lines{setFrame("CT,2048,1,"), kKeepAlive})) << name;
        m.core->pollTimer().start(1000);
        m.core->Command4_Click();
        EXPECT_EQ(m.core->pollTimer().interval(), l.pulls ? 100 : 1000) << name;
        EXPECT_EQ(m.core->relayTest().stopEnabled(), l.held) << name;
        // A second Stop before the poll: still one end.
        m.core->Command4_Click();
        EXPECT_EQ(m.core->relayTest().stopEnabled(), l.held) << name;
        // On every line, one poll sends exactly one end, and the buttons swap back afterwards.
        EXPECT_EQ(m.pollCommands(), Lines{setFrame("CT,0,0,")}) << name;
        EXPECT_FALSE(m.core->relayTest().stopEnabled()) << name;
        EXPECT_TRUE(m.core->relayTest().startEnabled()) << name;
        EXPECT_FALSE(m.unitTesting()) << name;
        EXPECT_TRUE(m.pollCommands().isEmpty()) << name;
    }
}

TEST(MonitorRelayTest, ClosesWaitForTheTestEnd)
{
    {
        // J5W: Stop queues the end without bringing the poll forward; a close before that
        // poll keeps it queued and the poll it brings sends it.
        RelayTestSim m;
        m.startUp(j5wLine(5205));
        m.core->Command3_Click(QStringLiteral(" 2"));
        m.core->optionClick(0, true);
        EXPECT_EQ(m.pollCommands(), (Lines{setFrame("CT,2048,1,"), kKeepAlive}));
        m.core->pollTimer().start(1000);
        m.core->Command4_Click();
        // queryUnload refuses the close while the end is queued, and it brings the poll forward on
        // this line, where Stop alone did not.
        EXPECT_FALSE(m.core->queryUnload(false));
        EXPECT_EQ(m.core->pollTimer().interval(), 100);
        EXPECT_FALSE(m.ended);
        EXPECT_EQ(m.pollCommands(), Lines{setFrame("CT,0,0,")});
        // The unload request comes only after the end has been sent, and that is what sets ended.
        EXPECT_TRUE(m.ended);
        EXPECT_FALSE(m.unitTesting());
    }
    {
        // A close while a poll waits for the unit, with a test running: the poll after it ends
        // the test, then the program.
        RelayTestSim m;
        m.startUp();
        m.core->Command3_Click(QStringLiteral(" 2"));
        m.core->optionClick(0, true);
        EXPECT_EQ(m.pollCommands(), (Lines{setFrame("CT,2048,1,"), kKeepAlive}));
        // The unit's answer to the status query is made late, so the close can arrive while
        // pollCommands is still waiting for that answer.
        m.sim.unit().addFault(simFault(QStringLiteral("B"), SimFaultKind::Late, 1, 200));
        // The close comes once the unit has the status query, while its answer is late.
        bool passed = true;
        bool asked = false;
        // A 5 ms timer asks to close once, as soon as the unit has the status query; it fires from
        // the event loop the poll waits in.
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (!asked && m.statusQueries() > 0) {
                asked = true;
                passed = m.core->queryUnload(false);
            }
        });
        closer.start();
        // The poll under way sends only its status query; the close it meets is refused and kept
        // as a quit request.
        EXPECT_TRUE(m.pollCommands().isEmpty());
        closer.stop();
        EXPECT_TRUE(asked);
        EXPECT_FALSE(passed);
        EXPECT_FALSE(m.ended);
        EXPECT_TRUE(m.core->quitRequested());
        // The quit request brings the next poll forward, and that poll sends the end and then ends
        // the program.
        EXPECT_EQ(m.core->pollTimer().interval(), 100);
        EXPECT_EQ(m.pollCommands(), Lines{setFrame("CT,0,0,")});
        EXPECT_TRUE(m.ended);
        EXPECT_FALSE(m.unitTesting());
    }
}

namespace {
// The window of a line against its unit, polling on its own timer.
struct WindowRun
{
    // The window is built before the unit starts and is loaded with the line's program name and
    // m's settings; construction returns once the window's own poll timer runs, so the start-up
    // read is over.
    explicit WindowRun(RelayTestSim& m, const MonitorLine& line = j8wLine(8204)) : window(line.profile)
    {
        QObject::connect(&window, &frmMonitor::programEnded, [this] { ended = true; });
        QString error;
        EXPECT_TRUE(m.startUnit(line, &error)) << error.toStdString();
        EXPECT_TRUE(window.Form_Load({line.profile.programName, m.settings()}));
        EXPECT_TRUE(pumpWait(60000, [&] { return window.core().pollTimer().isActive(); }));
    }
    frmMonitor window;
    bool ended = false;
};
} // namespace

TEST(MonitorRelayTestWindow, ThePanelDrivesTheTest)
{
    RelayTestSim m;
    WindowRun run(m);
    frmMonitor& w = run.window;
    // Before a test, Start is enabled and Stop is not, every test column is visible and no
    // energise option is enabled.
    EXPECT_TRUE(w.startButton()->isEnabled());
    EXPECT_FALSE(w.stopButton()->isEnabled());
    for (int i = 0; i < MonitorCore::kTestColumns; ++i) {
        EXPECT_TRUE(w.testColumn(i)->isVisible()) << i;
        EXPECT_NE(w.testColumn(i)->findChild<QLabel*>()->text(), QStringLiteral("8")) << i;
        EXPECT_FALSE(w.energizeOption(i)->isEnabled()) << i;
    }
    // Run period index 1 gives a test of two periods.
    w.runPeriod()->setCurrentIndex(1);
    w.startButton()->click();
    EXPECT_FALSE(w.startButton()->isEnabled());
    EXPECT_TRUE(w.stopButton()->isEnabled());
    EXPECT_FALSE(w.runPeriod()->isEnabled());
    EXPECT_EQ(w.core().relayTest().periodsLeft(), 2);
    EXPECT_TRUE(w.energizeOption(6)->isEnabled());

    // Clicking column 6's option locks the columns until a poll has sent mask 4096 and the unit
    // shows it; the option stays checked afterwards.
    w.energizeOption(6)->click();
    EXPECT_FALSE(w.testColumn(0)->isEnabled());
    ASSERT_TRUE(pumpWait(30000, [&] { return m.sim.unit().gen1Status()->relayTestMask() == 4096; }));
    ASSERT_TRUE(pumpWait(30000, [&] { return w.testColumn(0)->isEnabled(); }));
    EXPECT_TRUE(w.energizeOption(6)->isChecked());

    // Reset button 3 locks all twelve reset buttons until its frame, with bit 8, reaches the unit.
    w.resetButton(3)->click();
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(w.resetButton(i)->isEnabled()) << i;
    ASSERT_TRUE(pumpWait(30000, [&] { return w.resetButton(3)->isEnabled(); }));
    EXPECT_TRUE(m.sim.unit().serviceCommands().contains(QStringLiteral("PVA,8,")));

    // Stop disables itself and the option at once; Start comes back only after the end reaches the
    // unit, and no box is shown at any point.
    w.stopButton()->click();
    EXPECT_FALSE(w.stopButton()->isEnabled());
    EXPECT_FALSE(w.energizeOption(6)->isEnabled());
    ASSERT_TRUE(pumpWait(30000, [&] { return w.startButton()->isEnabled(); }));
    EXPECT_FALSE(m.sim.unit().gen1Status()->relayTestRunning());
    EXPECT_TRUE(m.boxTexts().isEmpty());
}

// Start and Stop pressed by keyboard (Space on the focused button): each hands the focus on,
// Start to Stop, Stop to the run period, so that a control always holds it.
TEST(MonitorRelayTestWindow, StartAndStopByKeyboardHandTheFocusOn)
{
    RelayTestSim m;
    WindowRun run(m);
    frmMonitor& w = run.window;
    // The window must be active for the focus and the key clicks to reach its buttons.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.startButton()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w.startButton());
    // Space on the focused Start starts the test, and the focus must land on Stop.
    QTest::keyClick(w.startButton(), Qt::Key_Space);
    EXPECT_TRUE(w.core().relayTest().running());
    EXPECT_EQ(QApplication::focusWidget(), w.stopButton());

    // Stop disables itself on Space, and the focus must move to the run period instead of being
    // lost.
    QTest::keyClick(w.stopButton(), Qt::Key_Space);
    EXPECT_FALSE(w.stopButton()->isEnabled());
    ASSERT_NE(QApplication::focusWidget(), nullptr) << "a control holds the focus";
    EXPECT_EQ(QApplication::focusWidget(), w.runPeriod());
    ASSERT_TRUE(pumpWait(30000, [&] { return w.startButton()->isEnabled(); }));
    EXPECT_FALSE(m.sim.unit().gen1Status()->relayTestRunning());
}

TEST(MonitorRelayTestWindow, ExitEndsARunningTestFirst)
{
    RelayTestSim m;
    WindowRun run(m);
    frmMonitor& w = run.window;
    w.core().Command3_Click(QStringLiteral(" 2"));
    w.core().optionClick(0, true);
    ASSERT_TRUE(pumpWait(30000, [&] { return m.sim.unit().gen1Status()->relayTestRunning(); }));

    // Exit with a test running doesn't unload the window; it requests the quit and waits until a
    // poll has sent the end.
    w.mnuExit_Click();
    EXPECT_FALSE(w.isUnloaded());
    EXPECT_TRUE(w.core().quitRequested());
    // A second close before that poll does not pass either: the end is still to go.
    EXPECT_FALSE(w.close());
    ASSERT_TRUE(pumpWait(30000, [&] { return run.ended; }));
    EXPECT_TRUE(w.isUnloaded());
    EXPECT_FALSE(m.sim.unit().gen1Status()->relayTestRunning());
    // The last command the unit served is the end of the test.
    EXPECT_EQ(m.sim.unit().serviceCommands().last(), QStringLiteral("T,0,0,"));
    EXPECT_TRUE(m.boxTexts().isEmpty());
}

#ifdef Q_OS_UNIX
TEST(MonitorRelayTestWindow, TheSystemEndingTheProgramEndsARunningTestFirst)
{
    // SIGTERM (a process manager) is handled as the close box: the test end goes out, then
    // the program ends. The other end requests take the same way (see the 2.02 monitor's).
    RelayTestSim m;
    WindowRun run(m, j5wLine());
    frmMonitor& w = run.window;
    w.core().Command3_Click(QStringLiteral(" 2"));
    w.core().optionClick(0, true);
    ASSERT_TRUE(pumpWait(30000, [&] { return m.sim.unit().gen1Status()->relayTestRunning(); }));

    // SIGTERM is raised in the test's own process, so the window's handling of it is what sends
    // the end.
    std::raise(SIGTERM);
    // The request stays made for a window that listens later: the next test's is another program's.
    const auto forget = qScopeGuard([] { EndRequests::forgetRequest(); });
    // The program ends only after the end has reached the unit.
    ASSERT_TRUE(pumpWait(30000, [&] { return run.ended; }));
    EXPECT_TRUE(w.isUnloaded());
    EXPECT_FALSE(m.sim.unit().gen1Status()->relayTestRunning());
    EXPECT_EQ(m.sim.unit().serviceCommands().last(), QStringLiteral("T,0,0,"));
    EXPECT_TRUE(m.boxTexts().isEmpty());
}
#endif

TEST(MonitorRelayTestWindow, ExitWithoutATestClosesAfterOnePoll)
{
    RelayTestSim m;
    WindowRun run(m);
    // The status queries counted so far; with no test running, closing takes exactly one more
    // poll.
    const int polls = m.statusQueries();
    run.window.mnuExit_Click();
    // No test starts once the program is closing.
    run.window.core().Command3_Click(QStringLiteral(" .5"));
    run.window.core().optionClick(0, true);
    EXPECT_FALSE(run.window.core().relayTest().running());
    ASSERT_TRUE(pumpWait(30000, [&] { return run.ended; }));
    EXPECT_EQ(m.statusQueries(), polls + 1);
    // No command of any kind goes out: no keep-alive, no mask and no end.
    EXPECT_TRUE(m.sim.unit().serviceCommands().isEmpty());
}

TEST(MonitorRelayTestWindow, ACloseThatCannotReachTheUnitWaitsThenAsks)
{
    // The test runs once answering Retry and once answering Cancel.
    for (const int answer : {MsgBoxResult::Retry, MsgBoxResult::Cancel}) {
        RelayTestSim m;
        WindowRun run(m);
        frmMonitor& w = run.window;
        MonitorCore& core = w.core();
        core.Command3_Click(QStringLiteral(" 2"));
        core.optionClick(0, true);
        ASSERT_TRUE(pumpWait(30000, [&] { return m.sim.unit().gen1Status()->relayTestRunning(); }));

        CommLink& link = core.ctx().commLink;
        const quint16 port = link.socket().port();
        // Port 1 cuts the unit off, so the close is refused and every forced poll fails to send
        // the end.
        link.socket().setPort(1);
        EXPECT_FALSE(w.close());
        m.sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        // The poll timer is stopped on both sides of each poll, so only the test decides when each
        // try happens.
        const auto pollNow = [&] {
            core.pollTimer().stop();
            core.Timer1_Timer();
            core.pollTimer().stop();
        };
        // The first kEndTries minus one failed tries show no box and don't end the program.
        for (int poll = 1; poll < MonitorCore::kEndTries; ++poll) {
            pollNow();
            pumpWait(50);
            EXPECT_FALSE(run.ended) << poll;
            EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << poll;
        }
        // The handler runs when the last try fails; on Retry it restores the port so that the
        // retry can reach the unit.
        MsgBoxScript::setHandler([&](const MsgBoxRequest&) {
            // The unit is back when the user retries.
            if (answer == MsgBoxResult::Retry)
                link.socket().setPort(port);
            return answer;
        });
        pollNow();
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        const MsgBoxRecord box = MsgBoxScript::records().at(0);
        EXPECT_EQ(box.message, QStringLiteral("The end of the relay test could not be sent to the unit. Relays may "
                                              "still be energized.\r\nCheck the connection and press Retry, or "
                                              "press Cancel to close anyway."));
        EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("Retry"), QStringLiteral("Cancel")}));
        EXPECT_EQ(box.flags & MsgBoxFlags::IconMask, MsgBoxFlags::Exclamation);
        EXPECT_EQ(box.title, QStringLiteral("Stelmarin KP-NVB Monitor"));
        MsgBoxScript::setHandler({});
        // Retry keeps the window open, and the next poll sends the end and ends the program;
        // Cancel ends it at once, with nothing sent and the unit still testing.
        if (answer == MsgBoxResult::Retry) {
            EXPECT_FALSE(w.isUnloaded());
            pollNow();
            ASSERT_TRUE(pumpWait(30000, [&] { return run.ended; }));
            EXPECT_FALSE(m.sim.unit().gen1Status()->relayTestRunning());
            EXPECT_TRUE(m.received().contains(setFrame("CT,0,0,")));
        } else {
            ASSERT_TRUE(pumpWait(30000, [&] { return run.ended; }));
            EXPECT_TRUE(m.received().isEmpty());
            EXPECT_TRUE(m.sim.unit().gen1Status()->relayTestRunning());
        }
        EXPECT_TRUE(w.isUnloaded());
    }
}

TEST(MonitorRelayTestWindow, ClosingWhileTheUnitIsAskedWhoItIsShowsNoBoxLater)
{
    RelayTestSim m;
    ASSERT_TRUE(m.startUnit(j8wLine(8204)));
    // The unit never answers the V query, which the start-up sends to identify the unit.
    m.sim.unit().addFault(simFault(QStringLiteral("V"), SimFaultKind::NoReply, -1));
    frmMonitor window(MonitorLineProfile::j8w());
    // The close comes while the start-up waits for the answer to "V" (inside its wait).
    bool closed = false;
    QTimer closer;
    closer.setInterval(10);
    // The window is closed as soon as the unit has received the V query, while Form_Load is still
    // waiting on it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (const QByteArray& line : m.received())
            if (line.startsWith(":00QDDV,") && !closed) {
                closed = window.close();
                closer.stop();
            }
    });
    closer.start();
    // Form_Load still returns true even though the close came during it.
    ASSERT_TRUE(window.Form_Load({QStringLiteral("J8WMON0204"), m.settings()}));
    ASSERT_TRUE(pumpWait(60000, [&] { return window.isUnloaded(); }));
    EXPECT_TRUE(closed);
    // The identification's tries have run out after the window had gone (the wait above
    // ends only once the start-up's own wait has).
    pumpWait(1000);
    EXPECT_TRUE(m.boxTexts().isEmpty()) << m.boxTexts().join(QLatin1Char('|')).toStdString();
    // No W query follows, so the start-up goes no further once the window has gone.
    EXPECT_EQ(m.queriedLetters().count(QLatin1Char('W')), 0);
}
