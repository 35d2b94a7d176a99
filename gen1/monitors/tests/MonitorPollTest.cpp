// The J8W monitor's poll against the simulated unit: the value and relay grids from the
// status record, record G and the presence mask, the lost-connection count and its flashing.
#include "tests/MonitorSimSupport.h"

namespace {
// The value cell of a channel's row (1 present, 2 peak, 3 peak time, 4 valley, 5 valley time).
QString cell(const MonitorSim& m, int row, int channel)
{
    // Column n of the value grid is channel n.
    return m.core->grids().values.text(row, channel);
}

class J8wPoll : public testing::Test
{
protected:
    // Every test starts with a simulated J8W unit; the error text is shown if it cannot start.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m.startUnit(j8wLine(8204), &error)) << error.toStdString();
    }
    // Loads and starts the monitor, showing any message box texts on failure, then stops the poll
    // timer so the test alone decides when to poll.
    void startUp()
    {
        ASSERT_TRUE(m.load());
        ASSERT_TRUE(m.startUp()) << m.boxTexts().join(QLatin1Char('|')).toStdString();
        m.core->pollTimer().stop();
    }
    MonitorSim m;
};
} // namespace

TEST_F(J8wPoll, ValueAndRelayCellsFromTheStatusRecord)
{
    m.freezeStatus({{1, 855}, {2, 652}, {3, 500}, {4, 610}, {5, 2001}, {6, 598},
                    {7, 901}, {8, 7}, {9, 4}, {10, 2013}, {11, 9}, {12, 5}, {13, 0},
                    {77, -35}, {91, 8}, {92, 1}});
    startUp();
    m.pollOnce();
    EXPECT_EQ(m.core->lostCount(), 0);
    EXPECT_EQ(cell(m, 1, 1), QStringLiteral("85.5") + kDegC);
    // Field 3 at 500 gives channel 3's value in amperes, with a leading space: " 500 A".
    EXPECT_EQ(cell(m, 1, 3), QStringLiteral(" 500 A"));
    // Field 5 at 2001 shows as "Overrange" rather than as a number.
    EXPECT_EQ(cell(m, 1, 5), QStringLiteral("Overrange"));
    EXPECT_EQ(cell(m, 2, 1), QStringLiteral("90.1") + kDegC);
    // Fields 8 to 13 (7, 4, 2013, 9, 5, 0) give channel 1's peak time "07/04/13 09:05:00".
    EXPECT_EQ(cell(m, 3, 1), QStringLiteral("07/04/13 09:05:00"));
    // Field 77 at -35 gives "DEV: -3.5" degrees in row 4 of column 5.
    EXPECT_EQ(cell(m, 4, 5), QStringLiteral("DEV: -3.5") + kDegC);

    // Relays 1 and 12 energized against an unalarmed de-energized state; the rest agree.
    for (int relay = 1; relay <= 12; ++relay) {
        const MonitorGrid& grid = relayGrid(m.core->grids(), relay);
        const int col = relayCell(relay).col;
        const bool on = relay == 1 || relay == 12;
        EXPECT_EQ(grid.text(11, col), on ? QStringLiteral("ENERGIZED") : QStringLiteral("De-energized")) << relay;
        EXPECT_EQ(grid.highlighted(11, col), on) << relay;
    }
    // energizeChosen counts relays from 0, so 0 and 10 are relays 1 and 12.
    EXPECT_TRUE(m.core->energizeChosen(0));
    EXPECT_TRUE(m.core->energizeChosen(10));
    EXPECT_FALSE(m.core->energizeChosen(1));
}

TEST_F(J8wPoll, RecordGNamesOrHidesChannelSix)
{
    // Each record G code with the title column 6 should get; code 0 hides the column.
    const struct { int code; QString header; bool shown; } cases[] = {
        {0, QString(), false},
        {2, QStringLiteral("Ambient"), true},
        {3, QStringLiteral("Bottom"), true},
        {1, QStringLiteral("Main Tank"), true},
    };
    for (const auto& c : cases) {
        // The unit is stopped and started again so each case gets a freshly loaded monitor and its
        // own record G.
        m.stop();
        ASSERT_TRUE(m.startUnit(j8wLine(8204)));
        m.sim.unit().setRecord(QStringLiteral("G,%1,-40,0,1,1,0,0,0,0,").arg(c.code));
        startUp();
        m.pollOnce();
        const MonitorGrid& values = m.core->grids().values;
        EXPECT_EQ(values.colWidths.at(6) != 0, c.shown) << c.code;
        EXPECT_EQ(values.text(0, 6), c.header) << c.code;
        EXPECT_EQ(values.text(1, 6).isEmpty(), !c.shown) << c.code;
        // Reset buttons 10 and 11 appear and take their caption only when channel six is shown.
        for (int button : {10, 11}) {
            EXPECT_EQ(m.core->resetButtons().at(button).visible, c.shown) << c.code;
            if (c.shown) {
                EXPECT_EQ(m.core->resetButtons().at(button).caption, c.header) << c.code;
            }
        }
        // Button 8 keeps "Deviation" whatever record G says.
        EXPECT_EQ(m.core->resetButtons().at(8).caption, QStringLiteral("Deviation"));
    }
}

TEST_F(J8wPoll, PresenceMaskHidesRelayColumnsAndTheirTestColumns)
{
    // Every bit but 26 (SFR) and 3 (relay 3).
    m.sim.unit().setRecord(QStringLiteral("W,%1,").arg(qint32(~((1u << 26) | (1u << 3)))));
    // Every state bit set, so any relay whose column were not hidden would read energized.
    m.freezeStatus({{91, 0xFF}, {92, 0xF}});
    startUp();
    // Polled twice so the hiding has to survive a redraw as well as the first draw.
    for (int poll = 0; poll < 2; ++poll) {
        m.pollOnce();
        const MonitorGrid& grid3 = m.core->grids().relays2;
        EXPECT_EQ(grid3.colWidths.at(2), 0);
        for (int r = 0; r < grid3.rows(); ++r)
            EXPECT_TRUE(grid3.text(r, 2).isEmpty()) << r;
        EXPECT_EQ(m.core->grids().relays1.colWidths.at(3), 0);
        // Relay 3's cell stays empty although its state bit is set, while relay 4 next to it shows
        // energized.
        EXPECT_TRUE(m.core->grids().relays1.text(11, 3).isEmpty());
        EXPECT_EQ(m.core->grids().relays1.text(11, 4), QStringLiteral("ENERGIZED"));
    }
    // Only test column 2 is hidden, the one that goes with relay 3.
    for (int i = 0; i < MonitorCore::kTestColumns; ++i)
        EXPECT_EQ(m.core->testColumnShown(i), i != 2) << i;
}

TEST_F(J8wPoll, LostConnectionCountsFailedReadsAndFlashes)
{
    startUp();
    m.pollOnce();
    const QString good = m.core->statusLine();
    ASSERT_TRUE(good.startsWith(QStringLiteral("B,")));
    const QString present = cell(m, 1, 1);

    // Every status query now goes unanswered.
    m.sim.unit().addFault(simFault(QStringLiteral("B"), SimFaultKind::NoReply, -1));
    for (int failed = 1; failed <= 6; ++failed) {
        m.pollOnce();
        EXPECT_EQ(m.core->lostCount(), failed);
        // Flashing starts only on the sixth failed read.
        EXPECT_EQ(m.core->flashing(), failed == 6) << failed;
        // The status line keeps the last good record.
        EXPECT_EQ(m.core->statusLine(), good);
        EXPECT_EQ(cell(m, 1, 1), present);
    }
    // The flashing shows and hides the notice.
    EXPECT_TRUE(pumpWait(5000, [&] { return m.core->noticeShown(); }));
    // Waiting for the notice to appear and then disappear shows that the flashing toggles it.
    EXPECT_TRUE(pumpWait(5000, [&] { return !m.core->noticeShown(); }));
    EXPECT_EQ(m.core->noticeText(), QStringLiteral("Lost connection"));

    m.sim.unit().clearFaults();
    m.pollOnce();
    EXPECT_FALSE(m.core->flashing());
    EXPECT_FALSE(m.core->noticeShown());
    EXPECT_EQ(m.core->lostCount(), 6);   // never reset

    // The count is already past five, so a single failed read (count 7) flashes again at once.
    m.sim.unit().addFault(simFault(QStringLiteral("B"), SimFaultKind::NoReply, 3));
    m.pollOnce();
    EXPECT_TRUE(m.core->flashing());
    EXPECT_EQ(m.core->lostCount(), 7);
    m.pollOnce();
    EXPECT_FALSE(m.core->flashing());

    // A link that cannot be opened: nothing sent, and the poll counts as a failed read.
    m.sim.unit().clearLog();
    const QString last = cell(m, 1, 1);
    CommLink& link = m.core->ctx().commLink;
    const quint16 port = link.socket().port();
    // Port 1 is used so the link cannot be opened.
    link.socket().setPort(1);
    m.pollOnce();
    m.pollOnce();
    // Two polls that could not open the link take the count from 7 to 9.
    EXPECT_EQ(m.core->lostCount(), 9);
    EXPECT_TRUE(m.core->flashing());
    // Nothing reached the unit while the link could not open.
    EXPECT_TRUE(m.received().isEmpty());
    EXPECT_EQ(cell(m, 1, 1), last);
    // With the port restored the next poll is answered and the flashing stops.
    link.socket().setPort(port);
    m.pollOnce();
    // The log was cleared, so this status query is the only one seen since.
    EXPECT_EQ(m.statusQueries(), 1);
    EXPECT_FALSE(m.core->flashing());
}

TEST_F(J8wPoll, AUnitWhosePortClosesIsLostAfterTheSameCount)
{
    // A unit switched off, or unplugged from the network, only ever gives a failed open.
    startUp();
    m.pollOnce();
    ASSERT_TRUE(m.core->statusLine().startsWith(QStringLiteral("B,")));
    const QString present = cell(m, 1, 1);
    const int before = m.core->lostCount();
    ASSERT_FALSE(m.core->flashing());

    // With the simulated unit stopped every poll fails to open the link.
    m.sim.stop();
    for (int failed = 1; failed <= 6; ++failed) {
        m.pollOnce();
        EXPECT_EQ(m.core->lostCount(), before + failed);
        // The count carries on from whatever it was before, so flashing starts once it passes
        // five.
        EXPECT_EQ(m.core->flashing(), before + failed > 5) << failed;
        EXPECT_EQ(cell(m, 1, 1), present) << "the last values stay";
    }
    EXPECT_TRUE(m.core->flashing());
    EXPECT_TRUE(pumpWait(5000, [&] { return m.core->noticeShown(); }));
    EXPECT_EQ(m.core->noticeText(), QStringLiteral("Lost connection"));
    EXPECT_TRUE(m.boxTexts().isEmpty());
}

TEST_F(J8wPoll, RepliesWithAnotherLetterAreFailedReadsAndKeepTheLastGoodValues)
{
    m.freezeStatus({{1, 855}, {7, 901}, {8, 7}, {9, 4}, {10, 2013}, {11, 9}, {12, 5}, {13, 0}});
    startUp();
    m.pollOnce();
    ASSERT_EQ(cell(m, 1, 1), QStringLiteral("85.5") + kDegC);
    const int before = m.core->lostCount();

    // Replies to B now come back under another letter.
    m.sim.unit().addFault(simFault(QStringLiteral("B"), SimFaultKind::OtherLetter, -1));
    // Field 1 is set to 0, so any of those replies that were taken would show "0.0" degrees.
    m.sim.unit().gen1Status()->setField(1, 0);
    for (int poll = 0; poll < 3; ++poll)
        m.pollOnce();
    // Each of the three polls counts as a lost read, and the peak and its time also keep their
    // last good text.
    EXPECT_EQ(m.core->lostCount(), before + 3);
    EXPECT_EQ(cell(m, 1, 1), QStringLiteral("85.5") + kDegC);
    EXPECT_EQ(cell(m, 2, 1), QStringLiteral("90.1") + kDegC);
    EXPECT_EQ(cell(m, 3, 1), QStringLiteral("07/04/13 09:05:00"));

    m.sim.unit().clearFaults();
    m.pollOnce();
    // The next good reply shows the new 0, and the count stays where the failures left it.
    EXPECT_EQ(cell(m, 1, 1), QStringLiteral("0.0") + kDegC);
    EXPECT_EQ(m.core->lostCount(), before + 3);
}

// A value a Single cannot hold (2147483647 A came out as "2147484000 A"), one beyond a Long
// (99999999999 came out as another number) or one that is no number at all shows as
// unreadable; a time with such a field likewise. A relay state word that is no number leaves
// its relays' cells as they were.
TEST_F(J8wPoll, StatusValuesThatNoFieldHoldsShowAsUnreadable)
{
    m.freezeStatus({{1, 855}, {3, 500}, {7, 901}, {8, 7}, {9, 4}, {10, 2013}, {11, 9}, {12, 5}, {13, 0},
                    {91, 8}, {92, 1}});
    startUp();
    m.pollOnce();
    ASSERT_EQ(cell(m, 1, 3), QStringLiteral(" 500 A"));
    ASSERT_EQ(relayGrid(m.core->grids(), 1).text(11, relayCell(1).col), QStringLiteral("ENERGIZED"));

    // Each case puts a text into one status field and names the cell that field feeds.
    const struct { int field; const char* text; int row; int channel; } cases[] = {
        {3, "2147483647", 1, 3},     // channel 3, amperes
        {3, "16777217", 1, 3},
        {3, "16777216", 1, 3},       // the largest whole number a Single holds: shown
        {1, "99999999999", 1, 1},
        {1, "abc", 1, 1},
        {1, "", 1, 1},
        {7, "-", 2, 1},              // channel 1's peak
        {8, "x", 3, 1},              // its month
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in field " + std::to_string(c.field));
        // The field's number is replaced by the raw text given.
        m.sim.unit().gen1Status()->setFieldText(c.field, QString::fromLatin1(c.text));
        m.pollOnce();
        // An unreadable field is not a failed read: the lost count stays at 0.
        EXPECT_EQ(m.core->lostCount(), 0);
        // 16777216 is the one case expected to show as a number.
        if (QByteArray(c.text) == "16777216")
            EXPECT_EQ(cell(m, c.row, c.channel), QStringLiteral(" 16777216 A"));
        else
            EXPECT_EQ(cell(m, c.row, c.channel), QStringLiteral("Unreadable"));
        // The good record is restored so every case starts from the same values.
        m.sim.unit().gen1Status()->clearFields();
        m.freezeStatus({{1, 855}, {3, 500}, {7, 901}, {8, 7}, {9, 4}, {10, 2013}, {11, 9}, {12, 5}, {13, 0},
                        {91, 8}, {92, 1}});
    }

    // Field 91 is no number while field 92 is a valid 0.
    m.sim.unit().gen1Status()->setFieldText(91, QStringLiteral("abc"));
    m.sim.unit().gen1Status()->setFieldText(92, QStringLiteral("0"));
    m.pollOnce();
    EXPECT_EQ(relayGrid(m.core->grids(), 1).text(11, relayCell(1).col), QStringLiteral("ENERGIZED"))
        << "a word that is no number changes none of its relays";
    // Relay 12 was energized by field 92's 1, and the valid 0 now de-energizes it, while relay 1
    // keeps its state because field 91 could not be read.
    EXPECT_EQ(relayGrid(m.core->grids(), 12).text(11, relayCell(12).col), QStringLiteral("De-energized"));
    // The chosen energize state of relay 1 is kept as well.
    EXPECT_TRUE(m.core->energizeChosen(0));
}
