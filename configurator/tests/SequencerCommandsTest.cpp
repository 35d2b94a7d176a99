// The sequencer's command texts and reply reading, without a unit.
#include "configurator/SequencerCommands.h"

#include <gtest/gtest.h>

namespace {

struct CommandCase
{
    PostedCommand command;
    const char* text;
    bool chained;
};

TEST(SequencerCommands, ServiceTextsAndChainedRetrieves)
{
    // Only service commands yield a "T,<code>,<par1>,<par2>," text. Transfer actions other than
    // clearing relay time, a par1 of 7, RTD calibration points and the unnamed command 6 all yield
    // an empty text and no chained retrieve. scResetRequired sends 1 as its parameter even when
    // posted with par1 0.
    const CommandCase cases[] = {
        {{scConfigTransfer, taClearRelayTime, 0}, "T,2,0,0,", false},
        {{scConfigTransfer, taRetrieve, 0}, "", false},
        {{scConfigTransfer, taSend, 0}, "", false},
        {{scConfigTransfer, 7, 0}, "", false},
        {{scSetModel, 4, 0}, "T,5,4,0,", true},
        {{scRelayMap, 1, 0}, "T,6,1,0,", false},
        {{scRelayMap, 0, 0}, "T,6,0,0,", false},
        {{scDnp3, 1, 0}, "T,7,1,0,", true},
        {{scResetRequired, 0, 0}, "T,8,1,0,", true},
        {{scModbus, 0, 0}, "T,10,0,0,", true},
        {{scQuovOptions, 1, 1}, "T,15,1,1,", true},
        {{scIlaOptions, 1, 1}, "T,16,1,1,", true},
        {{scIlaOptions, 0, 0}, "T,16,0,0,", true},
        {{scRtdCalPoint, 0, 0}, "", false},
        {{6, 0, 0}, "", false},
    };
    for (const CommandCase& c : cases) {
        // Start the flag at the opposite of the expected value, so a call that never writes its
        // out-parameter fails the check below instead of passing by chance.
        bool chained = !c.chained;
        EXPECT_EQ(sequencerCommandText(c.command, &chained), QString::fromLatin1(c.text))
            << c.command.command << "/" << c.command.par1;
        EXPECT_EQ(chained, c.chained) << c.command.command << "/" << c.command.par1;
    }
    // serviceCommandText builds the same trailing-comma form directly from a service code and two
    // parameters.
    EXPECT_EQ(serviceCommandText(svRelayTestStop, 0, 0), QStringLiteral("T,1,0,0,"));
    // Among the commands that chain a retrieve, only reset-required and ILA options take the short
    // hold; set-model and QUOV do not.
    EXPECT_TRUE(isShortHoldCommand(scResetRequired));
    EXPECT_TRUE(isShortHoldCommand(scIlaOptions));
    EXPECT_FALSE(isShortHoldCommand(scSetModel));
    EXPECT_FALSE(isShortHoldCommand(scQuovOptions));
}

TEST(SequencerCommands, ClockTextHasNoLeadingZeros)
{
    // Each field is written without zero-padding, so 09:05:03 becomes "9,5,3" and midnight becomes
    // "0,0,0".
    EXPECT_EQ(setTimeCommandText(QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3))), QStringLiteral("S,2014,3,7,9,5,3,"));
    EXPECT_EQ(setTimeCommandText(QDateTime(QDate(2013, 4, 24), QTime(15, 35, 7))), QStringLiteral("S,2013,4,24,15,35,7,"));
    EXPECT_EQ(setTimeCommandText(QDateTime(QDate(2000, 12, 31), QTime(0, 0, 0))), QStringLiteral("S,2000,12,31,0,0,0,"));
}

TEST(SequencerCommands, EngineeringClockTextIsCheckedBeforeItIsSent)
{
    // Each case pairs an engineering-entered clock text with whether isValidSetTimeText accepts
    // it. Surrounding blanks and leading zeros are allowed. Any other character, a lowercase "s",
    // an extra frame or command, a blank inside the text or a number too large is refused. The
    // calendar is also checked, including the century leap-year rule, and the year must have
    // exactly four digits.
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        {"S,2014,3,7,9,5,3,", true},
        {"S,2014,03,07,09,05,03,", true},
        {"  S,2014,3,7,9,5,3,  ", true},
        {"", false},
        {"S,2014,3,7,9,5,", false},           // five numbers
        {"S,2014,3,7,9,5,3", false},          // last comma missing
        {"S,2014,3,7,9,5,3,4,", false},       // seven numbers
        {"s,2014,3,7,9,5,3,", false},
        {"T,5,4,0,", false},                  // another command
        {"S,2014,3,7,9,5,3,\r:01CT,5,9,0,", false},
        {"S,2014,3,7,9,5,3,T,5,9,0,", false},
        {"S,20a4,3,7,9,5,3,", false},
        {"S,-1,3,7,9,5,3,", false},
        {"S,2014.5,3,7,9,5,3,", false},
        {"S, 2014,3,7,9,5,3,", false},
        {"S,,3,7,9,5,3,", false},
        {"S,2014,3,7,9,5,99999999999,", false},
        // The right form, but no date and time of the calendar.
        {"S,2026,13,45,25,61,99,", false},
        {"S,2026,13,7,9,5,3,", false},         // month 13
        {"S,2026,0,7,9,5,3,", false},          // month 0
        {"S,2026,4,31,9,5,3,", false},         // April has 30 days
        {"S,2023,2,29,9,5,3,", false},         // not a leap year
        {"S,2024,2,29,9,5,3,", true},          // a leap year
        {"S,2100,2,29,9,5,3,", false},         // a century that is not one
        {"S,2014,3,0,9,5,3,", false},          // day 0
        {"S,2014,3,7,24,0,0,", false},         // hour 24
        {"S,2014,3,7,23,60,0,", false},
        {"S,2014,3,7,23,59,60,", false},
        {"S,2014,12,31,23,59,59,", true},
        {"S,2014,1,1,0,0,0,", true},
        {"S,14,3,7,9,5,3,", false},            // a two-digit year
        {"S,10000,3,7,9,5,3,", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidSetTimeText(QString::fromLatin1(c.text)), c.valid) << c.text;
    // For a text in the right form but with impossible numbers, the fault message repeats the
    // numbers without the "S," prefix and states the allowed ranges. A text in the wrong form gets
    // the general refusal text instead.
    EXPECT_EQ(setTimeTextFault(QStringLiteral("S,2026,13,45,25,61,99,")),
              QStringLiteral("The date and time were not sent.\r\n2026,13,45,25,61,99 is no date and time: enter a "
                             "four-digit year, a month 1 to 12, a day of that month, an hour 0 to 23 and a minute and "
                             "second 0 to 59."));
    EXPECT_EQ(setTimeTextFault(QStringLiteral("S,2014,3,7,9,5,")), seqtext::setTimeRefused());
}

TEST(SequencerCommands, ReplyTexts)
{
    // The reply text is whatever follows "ACK=", up to the carriage return. An empty reply, or
    // nothing after "=", gives an empty string.
    EXPECT_EQ(commandReplyText(QStringLiteral(":01ACK=OK\r")), QStringLiteral("OK"));
    EXPECT_EQ(commandReplyText(QStringLiteral(":01ACK=ERR, Command Unknown\r")), QStringLiteral("ERR, Command Unknown"));
    EXPECT_EQ(commandReplyText(QString()), QString());
    EXPECT_EQ(commandReplyText(QStringLiteral(":01ACK=")), QString());
    EXPECT_TRUE(isAckOk(QStringLiteral(":01ACK=OK\r")));
    EXPECT_FALSE(isAckOk(QStringLiteral(":01ACK=ERR\r")));
    // A string that is not an ACK frame at all, such as a timeout marker, never counts as OK, even
    // if it starts like an error.
    EXPECT_FALSE(isAckOk(QStringLiteral("ERR_TIMEOUT")));
    EXPECT_TRUE(isAckWait(QStringLiteral(":01ACK=WAIT\r")));
    EXPECT_FALSE(isAckWait(QStringLiteral(":01ACK=OK\r")));
}

} // namespace
