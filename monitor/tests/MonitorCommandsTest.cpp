// The monitor's commands and the queue its windows post them to.
#include "monitor/MonitorCommands.h"

#include <gtest/gtest.h>

TEST(MonitorCommands, WtaAnswers)
{
    struct Case
    {
        const char* answer;
        bool accepted;
        int speed;
        int limit;
    };
    // The rows pin the bounds. Speed runs from 1 to 1000 and the limit from 1 to 10800, with
    // blanks around numbers allowed. A wrong field count, a trailing comma, decimals, signs,
    // exponents, letters and numbers too large are all refused.
    const Case cases[] = {
        {"60,10800", true, 60, 10800},
        {"60, 10800", true, 60, 10800},
        {" 1 , 100 ", true, 1, 100},
        {"1000,1", true, 1000, 1},
        {"0,100", false, 0, 0},
        {"1001,100", false, 0, 0},
        {"60,0", false, 0, 0},
        {"60,10801", false, 0, 0},
        {"60", false, 0, 0},
        {"60,10800,5", false, 0, 0},
        {"60,10800,", false, 0, 0},
        {"60.5,100", false, 0, 0},
        {"-60,100", false, 0, 0},
        {"60,1e3", false, 0, 0},
        {"abc,def", false, 0, 0},
        {"99999999999,1", false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<WtaRequest> r = parseWtaAnswer(QString::fromLatin1(c.answer));
        // ASSERT stops at the first row whose acceptance differs, so the fields of a wrongly
        // refused row are never compared.
        ASSERT_EQ(r.has_value(), c.accepted) << c.answer;
        if (r) {
            EXPECT_EQ(r->speed, c.speed) << c.answer;
            EXPECT_EQ(r->timeLimit, c.limit) << c.answer;
        }
    }
    // The command text is "T,9,speed,limit,"; the normal speed is 1 with a limit of 10800.
    EXPECT_EQ(wtaCommandText(*parseWtaAnswer(QStringLiteral("60, 10800"))), QStringLiteral("T,9,60,10800,"));
    EXPECT_EQ(wtaCommandText(normalWtaSpeed()), QStringLiteral("T,9,1,10800,"));
    EXPECT_EQ(serviceCommandText(svRelayTestStop, 0, 0), QStringLiteral("T,1,0,0,"));
    EXPECT_EQ(wtaInputTitle(), QStringLiteral("WTA Temporary Speed"));
    EXPECT_EQ(wtaInputDefault(), QStringLiteral("60,10800"));
    EXPECT_TRUE(wtaInputPrompt().startsWith(QLatin1String("Enter temporary WTA speed and time limit as follows:\r\n\r\n   speed , timeLimit\r\n")));
    EXPECT_TRUE(wtaInputPrompt().endsWith(QLatin1String("Default values are 60 and 10800 seconds (3 hours).\r\n")));
}

TEST(MonitorCommands, QueueKeepsOneOfEachKind)
{
    MonitorCommandQueue q;
    EXPECT_FALSE(q.anyQueued());
    q.postWta({60, 10800});
    q.postWta({2, 100});
    // Each kind has one slot. A new WTA request replaces the waiting one, while a second relay
    // command or peak/valley reset is refused and the first one stays.
    EXPECT_EQ(q.wta(), (WtaRequest{2, 100})) << "a new WTA request replaces the waiting one";
    EXPECT_TRUE(q.postRelayCommand({svRelayTest, 3, true}));
    EXPECT_FALSE(q.postRelayCommand({svRelayTestStop, 3, false})) << "one relay command at a time";
    EXPECT_TRUE(q.postPvReset(139));
    EXPECT_FALSE(q.postPvReset(4));
    EXPECT_EQ(q.pvResetCode(), 139);
    // Taking a relay command or WTA request empties its slot, so a second takeWta gives nullopt.
    EXPECT_EQ(q.takeRelayCommand(), (RelayCommand{svRelayTest, 3, true}));
    EXPECT_FALSE(q.relayCommandPending());
    EXPECT_TRUE(q.takeWta().has_value());
    EXPECT_FALSE(q.takeWta().has_value());
    // The peak/valley reset still waits until clearPvReset, so anyQueued stays true until then.
    EXPECT_TRUE(q.anyQueued());
    q.clearPvReset();
    EXPECT_FALSE(q.anyQueued());
}

TEST(MonitorCommands, RelayCommandFormsByProtocol)
{
    struct Case
    {
        RelayCommand command;
        const char* from10;    // protocol 1.0 and up
        const char* below10;   // protocol 0.9
    };
    // From protocol 1.0 the text is "T,<0 test | 1 stop>,relay,on,". Below 1.0 the same command is
    // two numbers, pinned row by row; relay 0 with stop means all relays, as the closing restore
    // in the poll tests sends it.
    const Case cases[] = {
        {{svRelayTest, 3, true}, "T,0,3,1,", "T,8192,12,"},
        {{svRelayTest, 3, false}, "T,0,3,0,", "T,0,12,"},
        {{svRelayTestStop, 3, false}, "T,1,3,0,", "T,0,32,"},
        {{svRelayTest, 1, true}, "T,0,1,1,", "T,32768,10,"},
        {{svRelayTest, 12, true}, "T,0,12,1,", "T,16,21,"},
        {{svRelayTestStop, 12, false}, "T,1,12,0,", "T,0,41,"},
        {{svRelayTestStop, 0, false}, "T,1,0,0,", "T,0,29,"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(relayCommandText(c.command, false), QString::fromLatin1(c.from10)) << c.from10;
        EXPECT_EQ(relayCommandText(c.command, true), QString::fromLatin1(c.below10)) << c.below10;
    }
}

TEST(MonitorCommands, PeakValleyResetCodesByProtocol)
{
    struct Case
    {
        int slot;
        bool peak;
        bool older;
        qint32 code;
    };
    // From 1.0, the rows fit the slot plus 128 for a valley (slot 3 valley: 3 + 128 = 131). Below
    // 1.0, each slot and kind gives a single bit, such as 4194304 for slot 11's valley.
    const Case cases[] = {
        {0, true, false, 0},         {3, false, false, 131},     {11, false, false, 139},
        {10, true, false, 10},       {0, true, true, 2},         {0, false, true, 1},
        {3, true, true, 128},        {9, false, true, 1048576},  {10, true, true, 524288},
        {9, true, true, 2097152},    {10, false, true, 262144},  {11, false, true, 4194304},
        {8, true, true, 131072},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pvResetCode(c.slot, c.peak, c.older), c.code)
            << c.slot << (c.peak ? " peak" : " valley") << (c.older ? " below 1.0" : " from 1.0");

    // A mask bit above the 16-bit range waits in the queue whole.
    MonitorCommandQueue q;
    // That code is bit 22, above 16 bits; the queue keeps the qint32 unchanged.
    EXPECT_TRUE(q.postPvReset(4194304));
    EXPECT_EQ(q.pvResetCode(), 4194304);
}
