// The relay test's and the reset's rules without a window: the mask the unit takes, the run
// period, the queued commands and the controls, with the lines' differences.
#include "gen1/monitors/MonitorProfile.h"
#include "gen1/monitors/RelayTest.h"
#include "gen1/monitors/monFunctions.h"

#include "common/text/NumberText.h"

#include <gtest/gtest.h>

namespace {
std::array<bool, kTestColumns> energizing(std::initializer_list<int> relays)
{
    std::array<bool, kTestColumns> choices{};
    for (int column = 0; column < kTestColumns; ++column)
        choices[column] = std::find(relays.begin(), relays.end(), testColumnRelay(column)) != relays.end();
    return choices;
}
} // namespace

TEST(RelayTestMask, ChoicesMakeTheUnitsMask)
{
    const struct { std::initializer_list<int> relays; qint32 mask; } cases[] = {
        {{}, 0},
        {{1}, 2048},
        {{1, 12}, 2049},
        {{5, 7}, 36864},
        {{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12}, 0xDF0F},   // bits 4 to 7 and 13 never
    };
    for (const auto& c : cases)
        EXPECT_EQ(relayTestMask(energizing(c.relays)), c.mask) << c.mask;
}

TEST(RelayTestMask, EachBitIsItsRelayInTheStateWords)
{
    // The mask is state word 1 shifted up 8 bits over word 2: one column's bit reads back as
    // that relay alone.
    for (int column = 0; column < kTestColumns; ++column) {
        std::array<bool, kTestColumns> choices{};
        choices[column] = true;
        const qint32 mask = relayTestMask(choices);
        for (int relay = 1; relay <= kRelays; ++relay)
            EXPECT_EQ(relayEnergized(mask >> 8, mask & 0xFF, relay), relay == testColumnRelay(column))
                << column << " " << relay;
    }
}

TEST(RelayTestPeriod, RunPeriodsFromHalfAMinuteToTen)
{
    const struct { const char* text; int periods; } cases[] = {
        {" .5", 1}, {" 1", 2}, {" 10", 20}, {"0.7", 2}, {"1.5", 3}, {"9.9", 20}, {"2 min", 4},
        {"0", 0}, {"-1", 0}, {"abc", 0}, {"12", 0}, {"10.1", 0}, {"0.4", 0}, {"", 0}, {" ", 0},
    };
    for (const auto& c : cases) {
        const std::optional<int> periods = runPeriodCount(QString::fromLatin1(c.text));
        EXPECT_EQ(periods.value_or(0), c.periods) << c.text;
    }
    // Every entry of the list: n half minutes.
    for (int half = 1; half <= 20; ++half)
        EXPECT_EQ(runPeriodCount(printNumberText(half * 0.5)), half) << half;
}

TEST(RelayTestState, StartChoicesAndTheirSend)
{
    RelayTest test;
    EXPECT_TRUE(test.startEnabled());
    EXPECT_FALSE(test.optionsEnabled());
    // A choice while no test runs only moves the selection.
    EXPECT_FALSE(test.choose(0, true));
    EXPECT_TRUE(test.energize(0));
    EXPECT_FALSE(test.choicesChanged());
    EXPECT_TRUE(test.columnsEnabled());

    test.start(4);
    EXPECT_FALSE(test.startEnabled());
    EXPECT_FALSE(test.periodEnabled());
    EXPECT_TRUE(test.stopEnabled());
    EXPECT_TRUE(test.optionsEnabled());
    EXPECT_TRUE(test.keepAliveDue());
    EXPECT_EQ(test.periodsLeft(), 4);

    EXPECT_TRUE(test.choose(10, true));
    EXPECT_TRUE(test.choicesChanged());
    EXPECT_FALSE(test.columnsEnabled());
    const std::array<bool, kTestColumns> sent = test.takeChoices();
    EXPECT_EQ(relayTestMask(sent), 2049);
    EXPECT_FALSE(test.choicesChanged());
    EXPECT_FALSE(test.columnsEnabled());   // until the send is done
    test.choicesSent();
    EXPECT_TRUE(test.columnsEnabled());
    EXPECT_TRUE(test.takeKeepAlive());
    EXPECT_FALSE(test.takeKeepAlive());
}

TEST(RelayTestState, PeriodsRunOutAndStopQueuesTheEnd)
{
    const struct { const char* line; MonitorLineProfile profile; bool dropsKeepAlive; bool pulls; bool held; } lines[] = {
        {"J8W", MonitorLineProfile::j8w(), false, true, false},
        {"J4W", MonitorLineProfile::j4w(), true, true, false},
        {"J5W", MonitorLineProfile::j5w(), false, false, false},
        {"JVW", MonitorLineProfile::jvw(), false, true, true},
    };
    for (const auto& l : lines) {
        RelayTest test(l.profile.relayTest);
        test.start(2);
        EXPECT_TRUE(test.takeKeepAlive());
        EXPECT_FALSE(test.periodElapsed()) << l.line;
        EXPECT_TRUE(test.keepAliveDue()) << l.line;
        // The keep-alive of the first period is still waiting when the last one ends.
        EXPECT_TRUE(test.periodElapsed()) << l.line;
        EXPECT_EQ(test.keepAliveDue(), !l.dropsKeepAlive) << l.line;
        EXPECT_LE(test.periodsLeft(), 0);

        EXPECT_EQ(test.stop(), l.pulls) << l.line;
        EXPECT_TRUE(test.endDue());
        EXPECT_TRUE(test.periodEnabled());
        EXPECT_FALSE(test.optionsEnabled());
        EXPECT_FALSE(test.startEnabled()) << l.line;   // until the end is sent
        EXPECT_EQ(test.stopEnabled(), l.held) << l.line;
        // A second Stop before the send queues the same one end.
        test.stop();
        EXPECT_TRUE(test.takeEnd());
        EXPECT_FALSE(test.takeEnd());
        test.endSent();
        EXPECT_TRUE(test.startEnabled());
        EXPECT_FALSE(test.stopEnabled());
        EXPECT_FALSE(test.stop()) << l.line;   // no test runs: nothing
        EXPECT_FALSE(test.endDue());
    }
}

TEST(RelayTestState, ATestOfOnePeriodEndsAtTheFirstTick)
{
    RelayTest test;
    test.start(1);
    EXPECT_TRUE(test.periodElapsed());
    EXPECT_TRUE(test.stop());
    EXPECT_FALSE(test.periodElapsed());   // a stopped test counts no more periods
}

TEST(PeakValleyResetQueue, OneButtonAtATimeUntilTheSend)
{
    PeakValleyReset reset;
    reset.click(3);
    EXPECT_EQ(reset.mask(), 0);   // the buttons are disabled until the start-up has read the unit
    reset.enableButtons();
    reset.click(8);
    EXPECT_EQ(reset.mask(), 256);
    EXPECT_FALSE(reset.buttonsEnabled());
    reset.click(1);
    EXPECT_EQ(reset.mask(), 256);
    EXPECT_EQ(reset.take(), 256);
    EXPECT_EQ(reset.mask(), 0);
    EXPECT_FALSE(reset.buttonsEnabled());
    reset.enableButtons();
    reset.click(1);
    EXPECT_EQ(reset.take(), 2);
}
