// The J4W, J5W and JVW monitors: the same program with their line profiles, against the
// simulated unit of each line.
#include "tests/MonitorSimSupport.h"


TEST(MonitorLines, J4wReadsNoJAndTakesItsOwnFields)
{
    // Each MonitorSim gives a simulated unit and a monitor core; startUnit picks the line the unit
    // simulates.
    MonitorSim m;
    ASSERT_TRUE(m.startUnit(j4wLine(4201)));
    m.sim.unit().setRecord(QStringLiteral("C,20,0,700,10,0,20,750,10,0,20,800,10,0,20,850,10,0,20,900,10,0,20,950,10,"));
    // Pairs of field number and value frozen into the status record, e.g. field 1 at 700 is read
    // back as "70.0" degrees and field 4 at 812 as "81.2".
    m.freezeStatus({{1, 700}, {4, 812}, {5, 12}, {6, 25}, {7, 2012}, {8, 1}, {9, 2}, {10, 3}, {46, 8}});
    ASSERT_TRUE(m.load());
    EXPECT_EQ(m.core->caption(), QStringLiteral("Stelmarin KP Monitor"));
    // The first poll is armed a second after the start-up.
    ASSERT_TRUE(pumpWait(60000, [&] { return m.ended || m.core->pollTimer().isActive(); }));
    EXPECT_EQ(m.core->pollTimer().interval(), 1000);
    EXPECT_EQ(m.core->lostCount(), 0);
    // No status record has been asked for yet, only the start-up records.
    EXPECT_EQ(m.statusQueries(), 0);
    m.pollOnce();
    // One letter per record queried, in order; unlike J5W's "VWGCDJ" there is no J.
    EXPECT_EQ(m.queriedLetters(), QStringLiteral("VWGCDB"));
    const MonitorGrid& values = m.core->grids().values;
    EXPECT_EQ(values.text(1, 1), QStringLiteral("70.0") + kDegC);
    EXPECT_EQ(values.text(2, 1), QStringLiteral("81.2") + kDegC);
    // Fields 5 to 10 (12, 25, 2012, 1, 2, 3) make month, day, two-digit year and then hours,
    // minutes and seconds: "12/25/12 01:02:03".
    EXPECT_EQ(values.text(3, 1), QStringLiteral("12/25/12 01:02:03"));
    // Value columns 4 to 6 are hidden for this line.
    for (int c = 4; c <= 6; ++c)
        EXPECT_EQ(values.colWidths.at(c), 0) << c;
    EXPECT_EQ(m.core->grids().relays1.text(1, 1), QStringLiteral("Bottom"));
    EXPECT_EQ(m.core->grids().relays1.text(11, 1), QStringLiteral("ENERGIZED"));   // model type 4: word 1 in field 46
    // Six reset buttons for this line.
    EXPECT_EQ(m.core->resetButtons().size(), 6);
    // Its default mask (bits 14, 22, 24 and 25 clear) shows every relay.
    for (int relay = 1; relay <= 12; ++relay)
        EXPECT_NE(relayGrid(m.core->grids(), relay).colWidths.at(relayCell(relay).col), 0) << relay;
}

TEST(MonitorLines, J5wHasFourChannelsAndRenamesTheFourth)
{
    // Code 2 in record G shows channel four as Ambient; code 0 hides it.
    for (const int code : {2, 0}) {
        MonitorSim m;
        ASSERT_TRUE(m.startUnit(j5wLine(5205)));
        m.sim.unit().setRecord(QStringLiteral("G,%1,-40,0,1,1,0,0,0,0,").arg(code));
        // Field 4 at 455 gives channel four's "45.5", field 54 at 301 its "30.1" and fields 55 to
        // 57 its date "06/30/14".
        m.freezeStatus({{4, 455}, {54, 301}, {55, 6}, {56, 30}, {57, 2014}, {61, 64}, {62, 2}});
        ASSERT_TRUE(m.load());
        ASSERT_TRUE(m.startUp());
        EXPECT_EQ(m.queriedLetters(), QStringLiteral("VWGCDJ"));
        m.pollOnce();
        const MonitorGrid& values = m.core->grids().values;
        EXPECT_EQ(m.core->caption(), QStringLiteral("Stelmarin KP-Z Monitor"));
        EXPECT_EQ(values.colWidths.at(5), 0);
        EXPECT_EQ(values.colWidths.at(6), 0);
        // Column 4 has a width only when record G names the channel, while columns 5 and 6 stay
        // hidden in both cases.
        EXPECT_EQ(values.colWidths.at(4) != 0, code != 0) << code;
        EXPECT_EQ(m.core->resetButtons().at(6).visible, code != 0);
        EXPECT_EQ(m.core->resetButtons().at(7).visible, code != 0);
        // Button 7 keeps the caption "Ambient" even when code 0 hides it.
        EXPECT_EQ(m.core->resetButtons().at(7).caption, QStringLiteral("Ambient"));
        if (code != 0) {
            EXPECT_EQ(values.text(0, 4), QStringLiteral("Ambient"));
            EXPECT_EQ(values.text(1, 4), QStringLiteral("45.5") + kDegC);
            EXPECT_EQ(values.text(4, 4), QStringLiteral("30.1") + kDegC);
            EXPECT_TRUE(values.text(5, 4).startsWith(QStringLiteral("06/30/14 ")));
        } else {
            // With the channel hidden its title and value cells stay empty.
            EXPECT_TRUE(values.text(0, 4).isEmpty());
            EXPECT_TRUE(values.text(1, 4).isEmpty());
        }
        // Model type 5: the state words in fields 61 and 62 (relay 6: bit 6; relay 11: bit 1).
        EXPECT_EQ(m.core->grids().relays1.text(11, 6), QStringLiteral("ENERGIZED"));
        EXPECT_EQ(m.core->grids().relays2.text(11, 5), QStringLiteral("ENERGIZED"));
        // Relay 1's bit is clear in field 61's value of 64, so it reads de-energized.
        EXPECT_EQ(m.core->grids().relays1.text(11, 1), QStringLiteral("De-energized"));
    }
}

TEST(MonitorLines, JvwReadsItsRecordsAndShowsChannelsAsRows)
{
    MonitorSim m;
    // A JVW line of model type 9 and the "QY" model name, which appears in the caption below.
    ASSERT_TRUE(m.startUnit(jvwLine(9, QStringLiteral("QY"))));
    m.sim.unit().setRecord(QStringLiteral("I,0,1,1,250,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,"));
    m.sim.unit().setRecord(QStringLiteral("C,16,128,400,10,4,192,750,10,0,0,800,10,0,0,850,10,0,0,900,10,0,0,950,10,"));
    // Field 2 at 433 and field 11 at 501 give channel 2's "43.3" and "50.1"; fields 12 to 17 give
    // its time "02/03/15 04:05:06".
    m.freezeStatus({{2, 433}, {11, 501}, {12, 2}, {13, 3}, {14, 2015}, {15, 4}, {16, 5}, {17, 6}, {46, 16}});
    ASSERT_TRUE(m.load());
    EXPECT_EQ(m.core->caption(), QStringLiteral("Stelmarin FK Monitor (QY model)"));
    ASSERT_TRUE(m.startUp());
    m.pollOnce();
    // JVW also reads record I, between G and C.
    EXPECT_EQ(m.queriedLetters(), QStringLiteral("VWGICDB"));
    // No progress step may show the "Updating controls" message, and each retrieving step runs to
    // a maximum of 5.
    for (const frmLabel::Step& step : m.core->ctx().progress.steps()) {
        EXPECT_NE(step.message, QStringLiteral("Updating controls. Please wait..."));
        if (step.message.startsWith(QStringLiteral("Retrieving"))) {
            EXPECT_EQ(step.maximum, 5);
        }
    }
    const MonitorGrid& values = m.core->grids().values;
    // Channels are rows here, so column 0 holds "Ch n", row 0 the titles and column 2 the present
    // value.
    EXPECT_EQ(values.rows(), 4);
    EXPECT_EQ(values.text(0, 2), QStringLiteral("Present Value"));
    EXPECT_EQ(values.text(2, 0), QStringLiteral("Ch 2"));
    EXPECT_EQ(values.text(1, 1), QStringLiteral("Top Oil"));
    EXPECT_EQ(values.text(2, 2), QStringLiteral("43.3") + kDegC);
    EXPECT_EQ(values.text(2, 3), QStringLiteral("50.1") + kDegC);
    EXPECT_EQ(values.text(2, 4), QStringLiteral("02/03/15 04:05:06"));

    const MonitorGrid& relays = m.core->grids().relays1;
    EXPECT_EQ(relays.rows(), 10);
    EXPECT_EQ(relays.text(1, 1), QStringLiteral("Remote"));            // source value 16
    EXPECT_EQ(relays.text(6, 1), QStringLiteral(" 400 A"));            // its set point in amperes
    EXPECT_EQ(relays.text(7, 1), QStringLiteral(" 25") + kDegC);       // setback from I, never amperes
    EXPECT_EQ(relays.text(1, 2), QStringLiteral("Ch 1"));
    EXPECT_EQ(relays.text(2, 2), QStringLiteral("Calendar"));
    // Relay grid row 8 is hidden for this model while rows 2 and 7 are shown.
    EXPECT_EQ(relays.rowHeights.at(8), 0);
    EXPECT_GT(relays.rowHeights.at(2), 0);
    EXPECT_GT(relays.rowHeights.at(7), 0);
    EXPECT_EQ(m.core->grids().relays2.text(7, 2), QStringLiteral("N/A"));
    // The second relay grid is drawn without a border on this line.
    EXPECT_FALSE(m.core->grids().relays2.border);
    // Model type 9: the state words in 46 and 47 (relay 7: bit 4).
    EXPECT_EQ(m.core->grids().relays2.text(9, 1), QStringLiteral("ENERGIZED"));
    // The energized relay's cell is also highlighted.
    EXPECT_TRUE(m.core->grids().relays2.highlighted(9, 1));
}

TEST(MonitorLines, JvwSmallModelAndPresenceMask)
{
    MonitorSim m;
    // Model type 3 with the "RM" name.
    ASSERT_TRUE(m.startUnit(jvwLine(3, QStringLiteral("RM"))));
    m.sim.unit().setRecord(QStringLiteral("G,1,2,2,1,1,0,0,0,0,"));
    // A presence mask with every bit set except bit 6.
    m.sim.unit().setRecord(QStringLiteral("W,%1,").arg(qint32(~(1u << 6))));
    ASSERT_TRUE(m.load());
    ASSERT_TRUE(m.startUp());
    m.pollOnce();
    EXPECT_EQ(m.core->caption(), QStringLiteral("Stelmarin FK Monitor (RM model)"));
    const MonitorGrid& values = m.core->grids().values;
    // Only the first channel's row is shown; rows 2 and 3 are hidden on this model.
    EXPECT_GT(values.rowHeights.at(1), 0);
    EXPECT_EQ(values.rowHeights.at(2), 0);
    EXPECT_EQ(values.rowHeights.at(3), 0);
    EXPECT_EQ(values.text(1, 1), QStringLiteral("Top Oil"));
    // Reset buttons 0 and 1 are the only visible ones out of the first six.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.core->resetButtons().at(i).visible, i < 2) << i;
    EXPECT_EQ(m.core->resetButtons().at(1).caption, QStringLiteral("Channel 1"));
    // Relay 7's column and test column go; the SFR column stays.
    EXPECT_EQ(m.core->grids().relays2.colWidths.at(1), 0);
    EXPECT_NE(m.core->grids().relays2.colWidths.at(2), 0);
    // Test column 6 goes with the cleared mask bit, while its neighbours 5 and 7 stay.
    EXPECT_FALSE(m.core->testColumnShown(6));
    EXPECT_TRUE(m.core->testColumnShown(5));
    EXPECT_TRUE(m.core->testColumnShown(7));
}

// A status record of another field count than the line's (the relay state words left off, or
// a field more) is a failed read on every line: the last good values and relay states stay,
// and the reads count towards the lost-connection notice.
TEST(MonitorLines, AStatusOfAnotherFieldCountIsAFailedRead)
{
    // Each line with the status field that holds its first relay state word, so the same check can
    // set that word on all four.
    const struct { MonitorLine line; int wordField; } lines[] = {
        {j8wLine(8205), 91},
        {j4wLine(4201), 46},
        {j5wLine(5205), 61},
        {jvwLine(9, QStringLiteral("QY")), 46},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(qPrintable(l.line.profile.programName));
        MonitorSim m;
        ASSERT_TRUE(m.startUnit(l.line));
        ASSERT_TRUE(m.load());
        ASSERT_TRUE(m.startUp());
        // With the timer stopped only pollOnce polls, so every read below is counted by the test.
        m.core->pollTimer().stop();
        const MonitorLineProfile& profile = l.line.profile;
        // A transposed grid puts channel 1's present value in column 2 of row 1, otherwise it sits
        // in column 1.
        const auto present = [&] {
            return (profile.transposed ? m.core->grids().values.text(1, 2) : m.core->grids().values.text(1, 1))
                .toStdString();
        };
        // Relay 1's present-status cell, found through the profile's row for it and the relay's
        // own column.
        const auto relay1 = [&] {
            return relayGrid(m.core->grids(), 1)
                .text(profile.relayRow(RelayRow::PresentStatus), relayCell(1).col)
                .toStdString();
        };
        // Field 1 frozen at 855 shows as 85.5 degrees.
        const std::string shown = "85.5" + kDegC.toStdString();
        // Carried across both fault kinds, since the lost count is never reset by a good read.
        int failed = 0;
        for (const SimFaultKind kind : {SimFaultKind::ShortRecord, SimFaultKind::LongRecord}) {
            SCOPED_TRACE(qPrintable(simFaultKindName(kind)));
            m.sim.unit().clearFaults();
            // A good poll first, with relay 1 energized, gives the values that the failed reads
            // must leave in place.
            m.freezeStatus({{1, 855}, {l.wordField, 8}});
            m.pollOnce();
            ASSERT_EQ(present(), shown);
            ASSERT_EQ(relay1(), "ENERGIZED");
            // A good read stops any flashing left over from the first fault kind.
            ASSERT_FALSE(m.core->flashing());
            const QString good = m.core->statusLine();

            // Every B reply now comes back with a wrong field count.
            m.sim.unit().addFault(simFault(QStringLiteral("B"), kind, -1));
            // Different values are frozen, so a failed read that still took them would change the
            // cells and fail the checks below.
            m.freezeStatus({{1, 0}, {l.wordField, 0}});
            for (int poll = 1; poll <= 6; ++poll) {
                m.pollOnce();
                EXPECT_EQ(m.core->lostCount(), ++failed);
                EXPECT_EQ(m.core->statusLine(), good);
                EXPECT_EQ(present(), shown);
                EXPECT_EQ(relay1(), "ENERGIZED");
            }
            // After six failed reads in a row the count has passed five and flashing has started.
            EXPECT_TRUE(m.core->flashing());
            EXPECT_TRUE(pumpWait(5000, [&] { return m.core->noticeShown(); }));
            EXPECT_EQ(m.core->noticeText(), QStringLiteral("Lost connection"));
        }
        // Without the fault the zeroed values are read: "0.0" degrees and the relay de-energized.
        m.sim.unit().clearFaults();
        m.pollOnce();
        EXPECT_FALSE(m.core->flashing());
        EXPECT_EQ(present(), "0.0" + kDegC.toStdString());
        EXPECT_EQ(relay1(), "De-energized");
        // No message box was raised during any of it.
        EXPECT_TRUE(m.boxTexts().isEmpty());
    }
}
