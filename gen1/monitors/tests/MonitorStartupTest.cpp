// The start-up of the J8W monitor against the simulated unit: the identification, the
// configuration records of the format level, the progress window, and the failures that end
// the program.
#include "common/controls/msgbox/MyMsgBox.h"
#include "gen1/common/Gen1Startup.h"
#include "tests/MonitorSimSupport.h"

namespace {
// Builds the frame a query is expected to send: the head text, the two given values appended as
// single raw bytes, then a comma and a CR. For example, head ":00QDDV," with 0x01 and 0xF5 gives
// the head followed by the bytes 0x01 and 0xF5, then ",\r".
QByteArray frameWithChecksum(const char* head, int s1, int s2)
{
    return QByteArray(head) + char(s1) + char(s2) + ",\r";
}
} // namespace

TEST(MonitorStartup, LevelFiveReadsFourRecordsThenPollsCycleAfterCycle)
{
    MonitorSim m;
    // Each step depends on the one before it: the unit must be running before load, and load must
    // finish before startUp. The ASSERTs stop the test at the first step that fails.
    ASSERT_TRUE(m.startUnit(j8wLine(8204)));
    ASSERT_TRUE(m.load());
    EXPECT_EQ(m.core->caption(), QStringLiteral("Stelmarin KP-NVB Monitor"));
    EXPECT_EQ(m.core->commLabel(), QStringLiteral("00\r\n127.0.0.1"));
    // If the start-up fails, every message-box text is printed, joined with '|', to show why.
    ASSERT_TRUE(m.startUp()) << m.boxTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(m.waitPolls(3));

    const QList<QByteArray> lines = m.received();
    ASSERT_GE(lines.size(), 2);
    // The first line the unit receives is a bare CR, before any query frame.
    EXPECT_EQ(lines.at(0), QByteArray("\r"));
    EXPECT_EQ(lines.at(1), frameWithChecksum(":00QDDV,", 0x01, 0xF5));
    // The record letters are queried in this order; at this level the start-up never asks for J.
    EXPECT_TRUE(m.queriedLetters().startsWith(QStringLiteral("VWGCDB"))) << m.queriedLetters().toStdString();
    EXPECT_FALSE(m.queriedLetters().contains(QLatin1Char('J')));
    // After the start-up each poll opens the link (a CR) and asks for the status once.
    const QByteArray status = frameWithChecksum(":00QDDB,", 0x01, 0xE1);
    const qsizetype first = lines.indexOf(status);
    ASSERT_GE(first, 1);
    // Starting from the CR just before the first status frame, the lines alternate. If first is 5,
    // then i=4 gives (4-5)%2 == -1 in C++, which is non-zero and so expects a CR; i=5 gives 0 and
    // expects the status frame; i=6 gives 1 and expects a CR.
    for (qsizetype i = first - 1; i < lines.size(); ++i)
        EXPECT_EQ(lines.at(i), (i - first) % 2 == 0 ? status : QByteArray("\r")) << i;

    QList<frmLabel::Step> retrieving;
    for (const frmLabel::Step& step : m.core->ctx().progress.steps())
        if (step.message.startsWith(QStringLiteral("Retrieving")))
            retrieving << step;
    ASSERT_EQ(retrieving.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(retrieving.at(i), (frmLabel::Step{QStringLiteral("Retrieving configuration. Please wait...\r\n"), i, 4}));
    const QList<frmLabel::Step> steps = m.core->ctx().progress.steps();
    // The steps list holds at least the five checked above, so indexing size()-2 here is within
    // range.
    EXPECT_EQ(steps.at(steps.size() - 2).message, QStringLiteral("Updating controls. Please wait..."));
    EXPECT_EQ(steps.last().message, QStringLiteral("Done!"));
    EXPECT_FALSE(m.core->ctx().progress.progressShown());

    // Level 5: the unalarmed row shows, trigger and setback do not.
    const MonitorLineProfile& p = m.core->profile();
    for (const MonitorGrid* grid : {&m.core->grids().relays1, &m.core->grids().relays2}) {
        // A row height of 0 means the row is hidden in that grid.
        EXPECT_EQ(grid->rowHeights.at(p.relayRow(RelayRow::Trigger)), 0);
        EXPECT_EQ(grid->rowHeights.at(p.relayRow(RelayRow::SeasonalSetback)), 0);
        EXPECT_GT(grid->rowHeights.at(p.relayRow(RelayRow::UnalarmedStatus)), 0);
    }
    EXPECT_EQ(m.core->grids().relays1.text(8, 1), QStringLiteral(" 70") + kDegC);
    // Once polling has started, the poll timer runs every 1000 ms.
    EXPECT_EQ(m.core->pollTimer().interval(), 1000);
    for (const MonitorCore::ResetButton& b : m.core->resetButtons())
        EXPECT_TRUE(b.enabled && b.visible);
    EXPECT_TRUE(m.core->testPanelShown());
    EXPECT_TRUE(m.boxTexts().isEmpty());
}

TEST(MonitorStartup, LevelSixReadsJAndShowsTriggerAndSetback)
{
    MonitorSim m;
    ASSERT_TRUE(m.startUnit(j8wLine(8205)));
    // Relay 1 with seasonal setback (action bit 7) on a temperature source, relay 2 on the current.
    m.sim.unit().setRecord(QStringLiteral("C,12,224,700,10,16,128,400,10,0,20,800,10,0,20,850,10,0,20,900,10,0,20,950,10,"));
    m.sim.unit().setRecord(QStringLiteral("J,1,150,40,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,"));
    ASSERT_TRUE(m.load());
    ASSERT_TRUE(m.startUp());
    // This test does not wait for polls, so the expected letters stop at J and include no status
    // query.
    EXPECT_EQ(m.queriedLetters(), QStringLiteral("VWGCDJ"));
    QList<int> maxima;
    for (const frmLabel::Step& step : m.core->ctx().progress.steps())
        if (step.message.startsWith(QStringLiteral("Retrieving")))
            maxima << step.maximum;
    // QList<int>(6, 5) is six entries that are each 5, so every Retrieving step must have a
    // maximum of 5.
    EXPECT_EQ(maxima, QList<int>(6, 5));

    const MonitorLineProfile& p = m.core->profile();
    const MonitorGrid& g = m.core->grids().relays1;
    // At this level the row visibility is the reverse of the level-five test.
    EXPECT_GT(g.rowHeights.at(p.relayRow(RelayRow::Trigger)), 0);
    EXPECT_GT(g.rowHeights.at(p.relayRow(RelayRow::SeasonalSetback)), 0);
    EXPECT_EQ(g.rowHeights.at(p.relayRow(RelayRow::UnalarmedStatus)), 0);
    EXPECT_EQ(g.text(p.relayRow(RelayRow::Trigger), 1), QStringLiteral("Both"));
    EXPECT_EQ(g.text(p.relayRow(RelayRow::SeasonalSetback), 1), QStringLiteral(" 15") + kDegC);
    EXPECT_EQ(g.text(p.relayRow(RelayRow::SeasonalSetback), 2), QStringLiteral(" 40 A"));
    EXPECT_EQ(g.text(p.relayRow(RelayRow::SetPoint), 2), QStringLiteral(" 400 A"));
    EXPECT_EQ(g.text(p.relayRow(RelayRow::SeasonalSetback), 3), QStringLiteral("Disabled"));
}

TEST(MonitorStartup, FailuresEndTheProgramAfterTheirMessage)
{
    // Each case plants one fault into the simulated unit. It also gives the single message-box
    // text expected and the exact letters queried. In the unanswered and other-unit cases, the
    // failing letter appears three times in the expected letters.
    const struct { const char* name; std::function<void(SimUnit&)> plant; QString text; QString asked; } cases[] = {
        {"another firmware",
         [](SimUnit& u) { u.gen1Line()->addDrift({QStringLiteral("V"), 1, QStringLiteral("9999"), -1}); },
         otherUnitText(), QStringLiteral("V")},
        {"D unanswered", [](SimUnit& u) { u.addFault(simFault(QStringLiteral("D"), SimFaultKind::NoReply, -1)); },
         kNoResponseText, QStringLiteral("VWGCDDD")},
        {"G of another unit", [](SimUnit& u) { u.addFault(simFault(QStringLiteral("G"), SimFaultKind::OtherUnit, -1)); },
         kCommErrorText, QStringLiteral("VWGGG")},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh simulator, so a planted fault never carries over into the next
        // case.
        MonitorSim m;
        ASSERT_TRUE(m.startUnit(j8wLine(8205)));
        // The fault is planted after the unit starts and before load, so the whole start-up meets
        // it.
        c.plant(m.sim.unit());
        ASSERT_TRUE(m.load());
        EXPECT_FALSE(m.startUp()) << c.name;
        EXPECT_TRUE(m.ended) << c.name;
        EXPECT_EQ(m.boxTexts(), QStringList{c.text}) << c.name;
        // value(0) returns a default record when no box was recorded. A missing box therefore
        // fails this comparison instead of reading out of range.
        EXPECT_EQ(MsgBoxScript::records().value(0).flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical) << c.name;
        EXPECT_EQ(MsgBoxScript::records().value(0).title, QStringLiteral("Stelmarin KP-NVB Monitor")) << c.name;
        EXPECT_EQ(m.queriedLetters(), c.asked) << c.name;
        EXPECT_FALSE(m.core->ctx().progress.progressShown()) << c.name;
        // After the failure, the link must be closed and the poll timer stopped.
        EXPECT_EQ(m.core->ctx().commLink.state, CommClosed) << c.name;
        EXPECT_FALSE(m.core->pollTimer().isActive()) << c.name;
    }
}
