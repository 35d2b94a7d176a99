// The module inputs' and relays' records without a window: decoding a block into the values
// an editor opens on, the focus rules, the apply's fields, lines and checks, the relay word,
// the sources list, the stage counting and the sequencing spread over record D.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/Krv111Pyrx.h"
#include "gen1/configurators/krvsys0111/Krv111Relay.h"
#include "gen1/configurators/krvsys0111/tests/Krv111Records.h"

#include <gtest/gtest.h>

using namespace krv111;
using namespace krv111test;

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Fixture for tests that call the record functions directly on a Gen1Context. Each test starts
// from the default data string and setting list, and message boxes go to MsgBoxScript.
class ItemRecords : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clears any boxes left by an earlier test before this one records its own.
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        // Loads the default records so that any field a test does not set keeps its default. For
        // example, every relay word in record D is 160 (Change), so only the relays a test sets
        // count as fans or pumps.
        ctx.note.dataString.setText(krv111DefaultDataString());
        ctx.note.settingList.setText(krv111DefaultSettingList(true, false));
    }
    void TearDown() override { MsgBoxScript::reset(); }

    // Reads field n (counted from 1) of the record line that begins with the letter and a comma.
    // For example, field('D', 7) is relay 4's word.
    int field(char record, int n) const { return getSys(ctx.note.dataString, QString(QLatin1Char(record)) + ',', n); }
    void setField(char record, int n, qint64 value)
    {
        setSys(ctx.note.dataString, 6, QString(QLatin1Char(record)) + ',', QString::number(value), n);
    }
    // Writes input n's eight fields of record H. Field k+1 of input n is field 8*(n-1)+k+1, so
    // input 3 takes fields 17 to 24.
    void setPyrxBlock(int n, const std::array<qint64, 8>& block)
    {
        for (int k = 0; k < 8; ++k)
            setField('H', 8 * (n - 1) + k + 1, block[k]);
    }
    // The trailing CRLF makes the match end where a list line ends, so a line that only begins a
    // longer one does not count.
    bool hasLine(const QString& line) const { return ctx.note.settingList.text().contains(line + kCrLf); }
    // The texts of the boxes recorded since the last clearRecords, in the order they were shown.
    QStringList boxes() const { return boxMessages(); }

    Gen1Context ctx;
};
} // namespace

// The word in field 1 packs several values, as the cases show. The operate relay sits in bits 0-3
// (12 gives 12). Bits 4-5 hold altim as 3 minus their value: 48 gives 0, 32 gives 1, 16 gives 2
// and 0 gives 3. The associated relay is 128 per step (5*128 gives 5). The kind is in multiples of
// 2048.
TEST_F(ItemRecords, PyrxBlockOpensOnItsRange)
{
    struct Case
    {
        std::array<qint64, 8> block;
        int range;
        QString hi, lo, hys, acAmps;
        int altim, operate, associated;
    };
    // The range's unit scales the fields into text. Range 8 divides by 10, so 900 opens as " 90".
    // Ranges 1, 2, 3 and 10 divide by 100, so 7000 opens as " 70" and 50 as " .5". A positive
    // value opens with a leading space and drops the zero before the point.
    const Case cases[] = {
        {{0, 1500, 0, 10, 900, 600, 0, 0}, 8, " 90", " 60", " 1", "", 3, 0, 0},
        {{2048, 7500, 0, 50, 7000, 2550, 3, 4}, 3, " 70", " 25.5", " .5", "", 3, 0, 0},
        {{2048, 500, 0, 10, 400, 200, 0, 0}, 2, " 4", " 2", " .1", "", 3, 0, 0},
        {{6144 + 48 + 5 * 128 + 12, 2000, 0, 10, 1500, 500, 0, 0}, 1, " 15", " 5", " .1", "", 0, 12, 5},
        {{4096 + 32 + 1, 2000, 0, 100, 1500, 1000, 0, 0}, 10, " 15", " 10", " 1", "20", 1, 1, 0},
        {{8192 + 16, 1170, 0, 10, 1000, 500, 0, 0}, 6, " 10", " 5", " .1", "", 2, 0, 0},
        // Field 2 fits no range of its kind: nothing selected, the thresholds as the fields hold
        // them (no range gives them a unit).
        {{2048, 1234, 0, 10, 900, 600, 0, 0}, -1, "900", "600", "10", "", 3, 0, 0},
        {{0, 2000, 0, 10, 900, 600, 0, 0}, -1, "900", "600", "10", "", 3, 0, 0},
        // Bit 6 is no part of the word.
        {{64 + 2, 3000, 7, 10, 900, 600, 0, 0}, 9, " 90", " 60", " 1", "", 3, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.block[0] << "," << c.block[1]);
        // Writes input 3's block, which readPyrxInput then reads back from fields 17 to 24.
        setPyrxBlock(3, c.block);
        const PyrxValues v = readPyrxInput(ctx, 3);
        EXPECT_EQ(v.range, c.range);
        EXPECT_EQ(v.hi, c.hi);
        EXPECT_EQ(v.lo, c.lo);
        EXPECT_EQ(v.hys, c.hys);
        EXPECT_EQ(v.acAmps, c.acAmps);
        EXPECT_EQ(v.altim, c.altim);
        EXPECT_EQ(v.operateRelay, c.operate);
        EXPECT_EQ(v.associatedRelay, c.associated);
        // Fields 7 and 8, the pickup and dropout delays, open as the plain number with a leading
        // space whatever the range.
        EXPECT_EQ(v.pickup, QStringLiteral(" ") + QString::number(c.block[6]));
        EXPECT_EQ(v.dropout, QStringLiteral(" ") + QString::number(c.block[7]));
    }
    // The title pads the input number with a second space.
    EXPECT_EQ(pyrxTitle(1), QStringLiteral("PYRX  1"));
}

// Leaving the low box, the high value must be at least low plus hysteresis: 80 + 15 = 95, so 90
// gets "95" while 95 and 100 pass. Leaving the high box, low must be at most high minus
// hysteresis: 90 - 15 = 75, so 80 gets "75".
TEST_F(ItemRecords, PyrxFocusRules)
{
    struct Case
    {
        QString hi, lo, hys;
        std::optional<QString> highAfterLow, lowAfterHigh;
    };
    const Case cases[] = {
        {"90", "80", "15", QStringLiteral("95"), QStringLiteral("75")},
        {"100", "80", "15", std::nullopt, std::nullopt},
        {"95", "80", "15", std::nullopt, std::nullopt},
        {"2", "1.5", "0.7", QStringLiteral("2.2"), QStringLiteral("1.3")},
        // The rule reads only the box it leaves when that one holds a number.
        {"20", "8o", "15", std::nullopt, QStringLiteral("5")},
        {"x", "80", "15", QStringLiteral("95"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.hi + "/" + c.lo + "/" + c.hys).toStdString());
        EXPECT_EQ(pyrxHighAfterLow(c.hi, c.lo, c.hys), c.highAfterLow);
        EXPECT_EQ(pyrxLowAfterHigh(c.hi, c.lo, c.hys), c.lowAfterHigh);
    }
}

TEST_F(ItemRecords, PyrxApplyWritesBlockLinesAndChecks)
{
    struct Case
    {
        PyrxValues v;
        bool enabled;
        std::array<qint64, 8> block;
        QStringList lines;      // of input 2, after "PYRX 2 "
        QStringList messages;
        std::optional<std::pair<bool, bool>> items;   // with the link marked connected
    };
    const auto values = [](int range, const char* hi, const char* lo, const char* hys, const char* amps = "") {
        PyrxValues v;
        v.range = range;
        v.hi = QString::fromLatin1(hi);
        v.lo = QString::fromLatin1(lo);
        v.hys = QString::fromLatin1(hys);
        v.acAmps = QString::fromLatin1(amps);
        v.pickup = QStringLiteral("2.5");
        v.dropout = QStringLiteral("0");
        return v;
    };
    // Holds every kind of bad text at once. "abc" and "1e-1" are not numbers, "-1" is a number,
    // and the dropout is empty.
    PyrxValues notNumbers = values(-1, "abc", "-1", "1e-1");
    notNumbers.dropout = QString();
    // Range 2 is 5 V DC on scale 500. Its field 1 is built as 2048 + 16 (altim 2) + 384
    // (associated 3) + 2 (operate 2), the same packing the reader decodes.
    PyrxValues relays = values(2, "4", "2", "0.2");
    relays.altim = 2;
    relays.operateRelay = 2;
    relays.associatedRelay = 3;
    const QString p = QStringLiteral("PYRX 2");
    // The pickup "2.5" reaches field 7 as 2, and its line reads "2 S". The items pair is (AC item,
    // DC item) for the input's kind, or nullopt for a dry contact.
    const Case cases[] = {
        {relays, true, {2048 + 16 + 384 + 2, 500, 0, 20, 400, 200, 2, 0},
         {"INPUT SCALE: 5 V DC", "TRIGGER: DAILY", "THRESHOLD HI:  4 V", "THRESHOLD LO:  2 V", "HYSTERESIS:  .2 V",
          "RELAY ASSOCIATION:  3", "OPERATE RELAY:  2", "PICKUP DELAY:  2 S", "DROPOUT DELAY:  0 S"},
         {}, std::pair{false, true}},
        {values(0, "0.9", "0.5", "0.05"), true, {6144, 100, 0, 5, 90, 50, 2, 0},
         {"INPUT SCALE: 1 mA DC", "THRESHOLD HI:  .9 mA", "HYSTERESIS:  .05 mA"}, {}, std::pair{false, true}},
        {values(kPyrxAmpsAc, "25", "10", "3", "20"), true, {4096, 2000, 0, 300, 2500, 1000, 2, 0},
         {"INPUT SCALE: 20 A AC", "THRESHOLD HI: Error", "THRESHOLD LO:  10 A", "HYSTERESIS: Error"},
         {p + " threshold high is higher than input scale. Use a value lower than 20 A.",
          p + " hysteresis is larger than 10% of input scale. Use a value lower than 2 A."},
         std::pair{true, false}},
        {values(kPyrxAmpsAc, "50", "10", "1", "150"), true, {4096, 15000, 0, 100, 5000, 1000, 2, 0},
         {"INPUT SCALE: 150 A AC", "THRESHOLD HI:  50 A"},
         {p + " input scale AC current out of range. Use a value between 0 A and 100 A."}, std::pair{true, false}},
        {values(8, "60", "60", "16"), true, {0, 1500, 0, 160, 600, 600, 2, 0},
         {"THRESHOLD HI:  60 V", "THRESHOLD LO: Error", "HYSTERESIS: Error"},
         {p + " threshold low has to be lower than threshold high. Use a value that is lower than threshold high",
          p + " hysteresis is larger than 10% of input scale. Use a value lower than 15 V."},
         std::pair{true, false}},
        // A disabled input: the "Error" lines without a box.
        {values(kPyrxDryContact, "11.8", "1", "1.17"), false, {8192, 1170, 0, 117, 1180, 100, 2, 0},
         {"INPUT SCALE: DRY CONTACT", "THRESHOLD HI: Error", "HYSTERESIS:  1.17 V"}, {}, std::nullopt},
        {values(kPyrxDryContact, "11.8", "1", "1"), true, {8192, 1170, 0, 100, 1180, 100, 2, 0},
         {"THRESHOLD HI: Error"}, {p + " threshold high is higher than input scale. Use a value lower than 11.7 V."},
         std::nullopt},
        // No range selected reads as the first one. Text that is not a number is called so, its
        // line says "Error" and its field keeps what it held (the dry contact's 100, 1180 and 0).
        {notNumbers, true, {6144, 100, 0, 100, 1180, -100, 2, 0},
         {"INPUT SCALE: 1 mA DC", "THRESHOLD HI: Error", "THRESHOLD LO: -1 mA", "HYSTERESIS: Error",
          "DROPOUT DELAY: Error"},
         {p + " threshold high (abc) is not a number. Use a value lower than 1 mA.",
          p + " hysteresis (1e-1) is not a number. Use a value lower than 0.1 mA.",
          p + " dropout delay () is not a number. Use a number of seconds."},
         std::pair{false, true}},
        // An AC scale that is not a number: the thresholds cannot be held against it.
        {values(kPyrxAmpsAc, "25", "--5", "3", "2O"), true, {4096, 100, 0, 300, 2500, -100, 2, 0},
         {"INPUT SCALE: Error", "THRESHOLD HI:  25 A", "THRESHOLD LO: Error", "HYSTERESIS:  3 A"},
         {p + " input scale AC current (2O) is not a number. Use a value between 0 A and 100 A.",
          p + " threshold low (--5) is not a number. Use a value that is lower than threshold high"},
         std::pair{true, false}},
    };
    // The table items come back only with the link marked connected.
    ctx.commLink.connected = true;
    // Every value as the user typed it, over the last case's values out of range too.
    EditedFields typed;
    // Fields 9 to 16 are input 2's block, all marked edited so the apply writes each of them even
    // when its value is out of range.
    for (int k = 1; k <= 8; ++k)
        typed.insert({QLatin1Char('H'), 8 + k});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.first().toStdString());
        MsgBoxScript::clearRecords();
        // Each case expects field 3 to be 0, so this 99 shows that the apply writes field 3 rather
        // than leaving it.
        setField('H', 11, 99);   // field 3 of input 2
        const PyrxApplyResult r = applyPyrxInput(ctx, 2, c.v, c.enabled, typed);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(field('H', 8 + k + 1), c.block[k]) << "field " << k + 1;
        for (const QString& line : c.lines)
            EXPECT_TRUE(hasLine(p + QLatin1Char(' ') + line)) << line.toStdString();
        EXPECT_EQ(boxes(), c.messages);
        // The out-of-range flag is set exactly in the cases that showed a box. The disabled dry
        // contact writes "Error" lines but shows none, and its flag stays false.
        EXPECT_EQ(r.oor, !c.messages.isEmpty());
        EXPECT_EQ(r.tableItems, c.items);
    }
    // The inputs around it keep their lines.
    EXPECT_TRUE(hasLine(QStringLiteral("PYRX 1 DROPOUT DELAY: 0 S")));
    // Input 3 still reads as the default block: kind 0 on scale 1500 is range 8, 150 V AC.
    EXPECT_TRUE(hasLine(QStringLiteral("PYRX 3 INPUT SCALE: 150 V AC")));
}

TEST_F(ItemRecords, RelayWordRoundTrip)
{
    struct Case
    {
        qint32 word;
        RelayValues values;
        qint32 written;
    };
    // The word's bits, as these cases show: 1 sensor-failure effect, 4 coil, 8 check, 16
    // sequencing, and from 32 up the equipment in steps of 32. Fan is 32, Pump 64, Spray 96 and
    // Change 160, while 0 and 224 read as Alarm.
    const Case cases[] = {
        {160, {kEquipChange, false, false, false, false}, 160},
        {45, {kEquipFan, false, true, true, true}, 45},
        {2 + 8 + 16 + 64, {kEquipPump, true, true, false, false}, 88},   // bit 1 dropped, seff needs bits 0-1 = 1
        {3, {kEquipAlarm, false, false, false, false}, 0},
        {224 + 256 + 4, {kEquipAlarm, false, false, true, false}, 4},  // equipment 7 reads as Alarm, bit 8 dropped
        {96 + 1, {kEquipSpray, false, false, false, true}, 97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const RelayValues v = relayValuesOfWord(c.word);
        EXPECT_EQ(v.conn, c.values.conn);
        EXPECT_EQ(v.seq, c.values.seq);
        EXPECT_EQ(v.chk, c.values.chk);
        EXPECT_EQ(v.coil, c.values.coil);
        EXPECT_EQ(v.seff, c.values.seff);
        // Writing the decoded values back keeps only the bits the reader understood, so a word
        // that had stray bits comes back changed.
        EXPECT_EQ(relayWord(v), c.written);
    }
}

// An alarm's first field is 5*(n-1)+1 in record C. Its value is source*256 plus the relay number,
// with 128 added for sensor failure.
TEST_F(ItemRecords, RelaySourcesFromAlarmsAndInputs)
{
    // Alarm 1: channel 1 on relay 4 with sensor failure; alarm 2: source 22 on relay 4;
    // alarm 3: winding 2 current on relay 5; alarm 4: source 13 (never a relay source) on 4.
    setField('C', 1, 0 * 256 + 128 + 4);
    setField('C', 6, 22 * 256 + 4);
    // Alarm 3 drives relay 5, so its source never reaches relay 4's bits.
    setField('C', 11, 6 * 256 + 5);
    setField('C', 16, 13 * 256 + 4);
    setField('H', 8 * 2 + 1, 2048 + 4);   // input 3 operates relay 4
    setField('D', 7, 32);                  // relay 4 Fan(s)
    setField('D', 1, 64);                  // relay 1 Pump(s)
    const RelayOpening o = readRelay(ctx, 4);
    // Bit 15 is input 3's source: the names below list it as "PYRX Aux 3".
    EXPECT_EQ(o.sourceBits, (1 << 0) | (1 << 22) | (1 << 15));
    EXPECT_TRUE(o.sensorFailureOn);
    EXPECT_EQ(o.fanStages, 1);
    EXPECT_EQ(o.pumpStages, 1);
    // True here because relay 4 drives fans and has sources.
    EXPECT_TRUE(o.coolingStage());
    // Relay 1 drives a pump, but nothing points at it, so it is no cooling stage.
    EXPECT_FALSE(readRelay(ctx, 1).coolingStage());   // no source operates it

    // Every title starts unavailable, and then one code per channel is named: code 1 on channel 1,
    // code 2 on channel 2, code 3 on channel 3.
    ChannelTitles titles;
    for (auto& channel : titles)
        channel.fill(kNoTitle);
    titles[0][1] = QStringLiteral("Top Oil");
    titles[1][2] = QStringLiteral("Bottom Oil");
    titles[2][3] = QStringLiteral("Ambient");
    // Bit 0 takes its name from channel 1's title, with " Temp" added.
    const RelaySources s = relaySources(o.sourceBits, titles, {1, 2, 3});
    EXPECT_EQ(s.names, QStringList({"Top Oil Temp", "PYRX Aux 3", "Sensor Failure"}));
    EXPECT_FALSE(s.sensorFailureOnly());
    // Bits 0 to 22 are all 23 sources, and the names come in bit order.
    const qint32 all = (1 << 23) - 1;
    EXPECT_EQ(relaySources(all, titles, {1, 2, 3}).names,
              QStringList({"Top Oil Temp", "Winding 1 Temp", "Winding 2 Temp", "Winding 3 Temp", "Hottest Winding Temp",
                           "Winding1 Current ", "Winding2 Current ", "Winding3 Current ", "Highest Winding Current",
                           "Ambient Temp", "Bottom Oil Temp", "Differential Temp", "Deviation Temp", "PYRX Aux 1",
                           "PYRX Aux 2", "PYRX Aux 3", "PYRX Aux 4", "PYRX Aux 5", "PYRX Aux 6", "PYRX Aux 7",
                           "PYRX Aux 8", "Remote", "Sensor Failure"}));
    // With no bit set, the list still holds one entry.
    EXPECT_EQ(relaySources(0, titles, {1, 2, 3}).names, QStringList({"None"}));
    EXPECT_TRUE(relaySources(1 << 22, titles, {1, 2, 3}).sensorFailureOnly());
}

// The counts hold how many relays drive fans and pumps; the flags say whether this relay already
// counts as one. click returns true only for Fan or Pump, and only when that kind then counts two
// or more. For example, a second fan gives 2 and true, while a fan already counted at 1 stays at 1
// and returns false.
TEST_F(ItemRecords, StageCountingOfEquipmentClicks)
{
    struct Case
    {
        RelayStages before;
        int click;
        bool sequencing;
        RelayStages after;
    };
    const Case cases[] = {
        {{true, false, 3, 0}, kEquipAlarm, false, {false, false, 2, 0}},
        {{false, true, 0, 2}, kEquipChange, false, {false, false, 0, 1}},
        {{false, false, 0, 0}, kEquipFan, false, {true, false, 1, 0}},
        {{true, false, 1, 0}, kEquipFan, false, {true, false, 1, 0}},
        {{false, false, 1, 0}, kEquipFan, true, {true, false, 2, 0}},
        {{true, false, 2, 0}, kEquipFan, true, {true, false, 2, 0}},
        {{false, false, 0, 0}, kEquipPump, false, {false, true, 0, 1}},
        {{false, false, 0, 2}, kEquipPump, true, {false, true, 0, 3}},
        // From Fan(s) straight to Pump(s): still counted among the fans.
        {{true, false, 2, 1}, kEquipPump, true, {true, true, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        RelayStages s = c.before;
        EXPECT_EQ(s.click(c.click), c.sequencing);
        EXPECT_EQ(s.fanStage, c.after.fanStage);
        EXPECT_EQ(s.pumpStage, c.after.pumpStage);
        EXPECT_EQ(s.fans, c.after.fans);
        EXPECT_EQ(s.pumps, c.after.pumps);
    }
}

// Sequencing belongs to a kind rather than a relay. Turning it on sets bit 16 on every relay of
// that kind. Turning it off clears it once fewer than two others keep it.
TEST_F(ItemRecords, RelayApplySpreadsSequencingOverItsKind)
{
    // Relays 2, 5 and 9 drive fans; relay 7 a pump with sequencing.
    for (int n : {2, 5, 9})
        setField('D', 2 * n - 1, 32);
    // Relay 7's word is field 13: Pump (64) with sequencing (16).
    setField('D', 13, 64 + 16);
    const auto word = [&](int n) { return field('D', 2 * n - 1); };
    // The relay's word as the user edited it.
    const auto edited = [](int n) { return EditedFields{{QLatin1Char('D'), 2 * n - 1}}; };
    const auto seqLine = [&](int n, bool on) {
        return hasLine(QStringLiteral("RELAY %1 SEQUENCING: %2").arg(n).arg(on ? "ENABLED" : "DISABLED"));
    };
    // Relays 2, 5 and 9 then read 48, which is Fan (32) with sequencing (16).
    applyRelay(ctx, 5, {kEquipFan, true, false, false, false}, edited(5));
    for (int n : {2, 5, 9}) {
        EXPECT_EQ(word(n), 48) << n;
        EXPECT_TRUE(seqLine(n, true)) << n;
    }
    EXPECT_EQ(word(7), 80);   // the pump keeps its own
    EXPECT_TRUE(hasLine(QStringLiteral("RELAY 5 CONNECTED EQUIPMENT: FAN(S)")));
    EXPECT_TRUE(hasLine(QStringLiteral("RELAY 6 SEQUENCING: DISABLED")));

    applyRelay(ctx, 2, {kEquipFan, false, false, false, false}, edited(2));   // two others still have it
    EXPECT_EQ(word(2), 32);
    EXPECT_EQ(word(5), 48);
    EXPECT_EQ(word(9), 48);
    // Only relay 9 is left among the fans, so it loses bit 16. Relay 7, the sole pump stage, drops
    // to 64 with it.
    applyRelay(ctx, 5, {kEquipFan, false, false, false, false}, edited(5));   // only one other left: it goes too
    EXPECT_EQ(word(9), 32);
    EXPECT_TRUE(seqLine(9, false));
    EXPECT_EQ(word(7), 64);   // and so does the only pump stage with it
    EXPECT_TRUE(seqLine(7, false));

    // The expected word 160 + 13 is Change plus check 8, coil 4 and sensor-failure effect 1. The
    // list is then checked for relay 12's lines and the other lines given below.
    applyRelay(ctx, 12, {kEquipChange, false, true, true, true}, edited(12));
    EXPECT_EQ(word(12), 160 + 13);
    for (const char* line : {"RELAY 12 CHECK: ENABLED", "RELAY 12 COIL STATUS: NORMALLY ENERGIZED",
                             "RELAY 12 SENSOR FAILURE EFFECT: ENERGIZED", "RELAY 12 CONNECTED EQUIPMENT: CHANGE",
                             "RTX 1 SOURCE: TOP OIL", "RELAY 12 PERCENT COOLING: DEFAULT"})
        EXPECT_TRUE(hasLine(QString::fromUtf8(line))) << line;
}

// Relay n's bit in the first W field is bit n+19. Relay 1 clears 1 << 20, so -1 becomes -1048577.
// Relay 11 clears bit 30 and relay 12 clears bit 31, so -1 becomes 2147483647. A non-negative
// result is written with a leading space.
TEST_F(ItemRecords, DisablingRelayClearsItsBitOfW1AsItStands)
{
    struct Case
    {
        QString w1;
        int relay;
        QString written;
    };
    const Case cases[] = {
        {"-1", 12, " 2147483647"},
        {"-1", 1, "-1048577"},
        {" 2147483647", 11, " 1073741823"},
        {"1048576", 1, " 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relay);
        // Only the W line is replaced. Its other two fields must come back unchanged after the
        // disable.
        ctx.note.dataString.setText(withLine(krv111DefaultDataString(), QLatin1Char('W'),
                                             QStringLiteral("W,") + c.w1 + QStringLiteral(",8159231,8331263,")));
        disableRelay(ctx, c.relay);
        EXPECT_EQ(recordLine(ctx.note.dataString.text(), QLatin1Char('W')),
                  QStringLiteral("W,") + c.written + QStringLiteral(",8159231,8331263,"));
        EXPECT_TRUE(hasLine(QStringLiteral("RELAY %1: DISABLED").arg(c.relay)));
    }
    // A relay not named in any case keeps its enabled line.
    EXPECT_TRUE(hasLine(QStringLiteral("RELAY 2: ENABLED")));
    EXPECT_TRUE(relayChangeQuestion().startsWith(QStringLiteral("\"Connected Equipment \" is Currently Set to \"CHANGE\". ")));
}
