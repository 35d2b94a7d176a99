// The alarms' and retransmit outputs' rules without a window: the load-current limit of the
// windings, the source a stored alarm word opens on and the options the alarm editor offers.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/krvsys0111/Krv111Alarm.h"
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"

#include <gtest/gtest.h>

using namespace krv111;

namespace {
// Each test starts from the default data string with the message-box script reset and active, so a
// test can check afterwards that no box was raised; TearDown resets the script again.
class AlarmRules : public testing::Test
{
protected:
    void SetUp() override
    {
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        // The default data string supplies every record line, so setField can replace single
        // fields rather than build records from nothing.
        ctx.note.dataString.setText(krv111DefaultDataString());
    }
    void TearDown() override { MsgBoxScript::reset(); }
    // Writes the value as field n of the line whose record starts with the letter and a comma.
    void setField(char record, int n, qint64 value)
    {
        setSys(ctx.note.dataString, 6, QString(QLatin1Char(record)) + ',', QString::number(value), n);
    }

    Gen1Context ctx;
};
} // namespace

TEST_F(AlarmRules, MaxCurrentIsTheLargestWindingLimit)
{
    struct Case
    {
        const char* what;
        int source;
        std::array<qint64, 3> maxCurrent, primary, secondaryTenths;
        // Per the cases, a mask of 0 still yields winding 1's limit, while mask 1|4 gives 0 for
        // source 6.
        qint32 enabledMask;
        qint32 gpBits;   // W3 bits 13 to 15
        qint32 expected;
    };
    // Per the cases, sources 5, 6 and 7 pick windings 1, 2 and 3, source 8 the highest, and source
    // 0 gives 0. For example, maximum 2000, primary 1000 and secondary 50 expect 4000, while
    // secondary 200 expects 1000.
    const Case cases[] = {
        {"twice the maximum", 5, {2000, 1000, 1000}, {1000, 1000, 1000}, {50, 50, 50}, 7, 0, 4000},
        {"the CT ratio", 5, {1000, 1000, 1000}, {1000, 1000, 1000}, {200, 50, 50}, 7, 0, 1000},
        {"ratio half to even", 5, {1000, 1000, 1000}, {1, 1000, 1000}, {80, 50, 50}, 7, 0, 2},
        {"secondary 0 gives 0", 5, {1000, 1000, 1000}, {1000, 1000, 1000}, {0, 50, 50}, 7, 0, 0},
        {"primary 0 gives 0", 5, {1000, 1000, 1000}, {0, 1000, 1000}, {50, 50, 50}, 7, 0, 0},
        {"winding 1 is never skipped", 5, {700, 1000, 1000}, {1000, 1000, 1000}, {50, 50, 50}, 0, 7, 1400},
        {"winding 2 input off", 6, {1000, 1500, 1000}, {1000, 1000, 1000}, {50, 50, 50}, 1 | 4, 0, 0},
        {"winding 2 input general purpose", 6, {1000, 1500, 1000}, {1000, 1000, 1000}, {50, 50, 50}, 7, 2, 0},
        {"winding 3", 7, {1000, 1000, 1500}, {1000, 1000, 1000}, {50, 50, 50}, 7, 0, 3000},
        {"highest of the three", 8, {800, 1200, 1500}, {1000, 1000, 1000}, {50, 50, 50}, 3, 0, 2400},
        {"highest: a CT limits winding 2", 8, {800, 1200, 1000}, {1000, 1000, 1000}, {50, 100, 50}, 3, 0, 2000},
        {"temperature source", 0, {800, 1200, 1500}, {1000, 1000, 1000}, {50, 50, 50}, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int w = 0; w < 3; ++w) {
            setField('F', 7 + w, c.maxCurrent[w]);
            setField('F', 20 + w, c.primary[w]);
            setField('F', 23 + w, c.secondaryTenths[w]);
        }
        // gpBits is ORed in from bit 13, so gpBits 2 sets bit 14, the case that makes winding 2's
        // input general purpose. The rest of the word is fixed.
        setField('W', 3, 8331263 | (c.gpBits << 13));
        EXPECT_EQ(getMaxCurrent(ctx.note.dataString, c.enabledMask, c.source), c.expected);
    }
    // No case may raise a message box.
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
}

TEST_F(AlarmRules, StoredSourceOpensOnItsOption)
{
    struct Case
    {
        int code;
        bool upgraded;
        int source;   // -1: channel 1 stays chosen
    };
    const Case cases[] = {
        {0, false, 0},   {12, false, 12}, {13, false, 9},  {14, true, 9},   {15, false, -1}, {19, false, -1},
        {20, false, -1}, {20, true, 21},  {21, false, 21}, {21, true, 22},  {22, false, 22}, {23, false, -1},
        {63, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The code sits in bits 8 and up with the low byte all ones. For example, 13 gives
        // 13*256+255 = 3583, which opens on 9; 14 opens on 9 only when upgraded.
        EXPECT_EQ(alarmOpeningSource(c.code * 256 + 255, c.upgraded), c.source);
    }
}

TEST_F(AlarmRules, LayoutOffersTheUnitsSources)
{
    ChannelTitles titles;
    // Every title is "T" except channel 1's entry 1, which gives caption 0 as " Top Oil Temp".
    for (auto& channel : titles)
        channel.fill(QStringLiteral("T"));
    titles[0][1] = QStringLiteral("Top Oil");
    AlarmOpening o;
    o.mkp = true;
    o.mltc = true;
    o.titles = {1, 1, 1};
    o.pyrxset = 7 | (1 << 12);
    // Collects the indexes of the visible options in order, for comparison as one list.
    const auto shown = [&](const AlarmLayout& l) {
        QList<int> k;
        for (int i = 0; i < kAlarmSources; ++i)
            if (l.visible[i])
                k << i;
        return k;
    };
    AlarmLayout l = alarmLayout(o, titles, 0);
    EXPECT_EQ(l.caption[0], QStringLiteral(" Top Oil Temp"));
    EXPECT_EQ(shown(l), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 20, 21}));
    EXPECT_FALSE(l.fallBack);

    // Input 2 general purpose: its option is the input, winding 2's temperature goes.
    o.auxset = 2;
    // The third argument is the stored source. With aux input 2 general purpose, stored source 2
    // is no longer shown and fallBack is expected; stored 6, now the input's own option, also
    // expects fallBack.
    l = alarmLayout(o, titles, 2);
    EXPECT_EQ(l.caption[6], QStringLiteral(" PYRX Aux 2"));
    EXPECT_EQ(l.caption[5], QStringLiteral(" Winding 1 Current"));
    EXPECT_TRUE(l.visible[6]);
    EXPECT_FALSE(l.visible[2]);
    EXPECT_TRUE(l.fallBack);
    EXPECT_TRUE(alarmLayout(o, titles, 6).fallBack);
    // Under auxset 2, option 6 maps to source 14 and counts as a PYRX option.
    EXPECT_EQ(alarmSourceOf(6, o.auxset), 14);
    EXPECT_TRUE(alarmOptionIsPyrx(6, o.auxset));

    // One winding left: no hottest or highest; no LTC function and no channel 2 title.
    o.auxset = 0;
    o.pyrxset = 1;
    o.mltc = false;
    o.titles = {1, 0, 0};
    // Stored source 8 is not among the options left for one winding, so fallBack is expected.
    l = alarmLayout(o, titles, 8);
    EXPECT_EQ(shown(l), (QList<int>{0, 1, 5, 20, 21}));
    EXPECT_TRUE(l.fallBack);

    // Without mkp, only options 0, 20 and 21 remain.
    o.mkp = false;
    EXPECT_EQ(shown(alarmLayout(o, titles, 0)), (QList<int>{0, 20, 21}));
}
