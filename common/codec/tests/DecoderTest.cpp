// Decoding record strings: results, the layouts of protocol 1.0 and 1.1, the older
// layouts, file mode, and strings whose counts or item numbers do not fit the record.
#include "CodecTestSupport.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"
#include "common/codec/CfgFieldRanges.h"
#include "common/codec/CfgSendPlan.h"
#include "common/record/EditionProfile.h"
#include "common/codec/IntegritySum.h"
#include "common/testsupport/FieldTexts.h"
#include "common/text/NumberText.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Fixture for every decoder test. Its ErrorBoxes member lets a test check, through count and
// countFor, whether decoding raised an error box, while the result code and the field fault carry
// what went wrong.
class DecoderTest : public ::testing::Test
{
protected:
    // Lives as long as one test, so boxes.count() sees only that test's boxes. Tests that need a
    // count per loop pass make their own local ErrorBoxes instead.
    ErrorBoxes boxes;
};

// ---- results -------------------------------------------------------------------------

TEST_F(DecoderTest, ResultCodes)
{
    // Each row pairs a string with the code decodeCfgString returns. The refusal text gives
    // CfgCommandUnknown, bare or framed by ":01" and "\r". The token without that text, alone or
    // as a first field, gives CfgNotSupported, and so does a letter that has no record. A string
    // with no letter where the letter is looked for gives CfgRejected. "U,ACK=ERR was the answer,"
    // decodes because its letter comes first and the token sits inside the note.
    const struct { const char* text; int result; } cases[] = {
        {"ACK=ERR, Command Unknown", CfgCommandUnknown},
        {":01ACK=ERR, Command Unknown\r", CfgCommandUnknown},
        {"ACK=ERR", CfgNotSupported},
        {":01ACK=ERR", CfgNotSupported},
        {"X,1,2,", CfgNotSupported},
        {"c,1,2,", CfgNotSupported},        // letters are case-sensitive
        {"V,", CfgRejected},                // no comma before the final one
        {"", CfgRejected},
        {",C,1,", CfgRejected},             // nothing before the first comma
        {"C24", CfgRejected},
        {"P,1234,", CfgDecoded},
        {"junkP,77,", CfgDecoded},          // text before the letter is ignored
        {"U,ACK=ERR was the answer,", CfgDecoded},   // a note quoting the token is a record
        {"ACK=ERR,", CfgNotSupported},
    };
    for (const auto& c : cases) {
        // A fresh record per row, so a row that decodes (P, U) cannot change what the next row
        // starts from.
        CfgRecord r = modelRecord(4);
        // false is reply mode: no integrity field is expected, so the final comma closes the
        // record itself. The row text is streamed on a failure so the failing case is named.
        EXPECT_EQ(decodeCfgString(QString::fromLatin1(c.text), r, false), c.result) << c.text;
    }
    // None of these strings, refused or not, raises an error box: the result code alone reports
    // the outcome.
    EXPECT_EQ(boxes.count(), 0);
}

// The N record is written into the record even though the result is CfgRejected, so a caller must
// go by the result and not by whether the record changed.
TEST_F(DecoderTest, ProtocolZeroRejectsButStillDecodes)
{
    // The second modelRecord argument is the protocol the tests vary (0.5 to 1.1 elsewhere); 0.0
    // lies below all of them.
    CfgRecord r = modelRecord(4, 0.0f);
    EXPECT_EQ(decodeCfgString(QStringLiteral("N,1,2,a,b,3,4,5,6,"), r, false), CfgRejected);
    // "b" is the fourth field and 6 the last, so every field of the string was placed before the
    // result was decided.
    EXPECT_EQ(r.nRecord.text2, QStringLiteral("b"));
    EXPECT_EQ(r.nRecord.number6, 6);
}

// ---- protocol 1.0 and 1.1 layouts ------------------------------------------------------

// A record of one alarm fills that alarm; the slots it did not hold keep nothing of the record
// it was read over, and the rest of the record stays.
TEST_F(DecoderTest, AlarmRecordChangesOnlyTheNamedAlarmAndClearsTheSlotsItDidNotHold)
{
    // Protocol 1.1 uses the counted layout: a count, then each item's number followed by its
    // fields.
    CfgRecord r = modelRecord(4, 1.1f);
    // Alarm 3 (index 2) is first set against the values the string gives, so each expectation
    // below proves a field was written and not left over from the model.
    r.alarms[2].enabled = 0;
    r.alarms[2].trigger = {-1, -1, -1, -1};
    r.alarms[2].Source = 4;
    // Only alarms and asCame are put back at the end, so any other member the decode touched would
    // make the final comparison fail.
    const CfgRecord before = r;

    // Count 1, item 3, word 3, set point 700, hysteresis 10, then three zeros. The expectations
    // show word 3 read as enabled (-1) with oprat 1; no trigger bit or Source is set in it, so all
    // four triggers and Source come out 0.
    EXPECT_EQ(decodeCfgString(QStringLiteral("C,1,3,3,700,10,0,0,0,"), r, false), CfgDecoded);
    const AlarmCfg& a = r.alarms[2];
    EXPECT_EQ(a.enabled, -1);
    EXPECT_EQ(a.oprat, 1);
    EXPECT_EQ(a.Setpoint, 700);
    EXPECT_EQ(a.hyst, 10);
    EXPECT_EQ(a.trigger, (TriggerFlags{0, 0, 0, 0}));
    EXPECT_EQ(a.Source, 0);
    // Every other slot becomes a default AlarmCfg, not the model's alarm: a C string replaces the
    // whole alarm table with the items it holds.
    for (int k = 0; k < cfg::kAlarmCount; ++k) {
        if (k != 2) {
            EXPECT_EQ(r.alarms[k], AlarmCfg{}) << k;
        }
    }
    // Encoding the result writes back only the one alarm held, giving exactly the string that was
    // read.
    EXPECT_EQ(encodeCfgString(QChar('C'), r, false), QStringLiteral("C,1,3,3,700,10,0,0,0,"));
    // asCame is restored along with the alarms because a read records how its string came; after
    // both, the record must equal before, so nothing else changed.
    r.alarms = before.alarms;
    r.asCame = before.asCame;
    EXPECT_EQ(r, before);
}

TEST_F(DecoderTest, WeeklyAndMonthlyBitsOnlyFromProtocol11)
{
    // Rows: protocol, the C alarm word, and the four trigger flags expected. 131072 is bit 17 and
    // 262144 bit 18. At 1.1 they set the second and third flags; at 1.0 they set nothing. With 128
    // and 256 added, the 1.0 word sets the first and last flags instead.
    const struct { float protocol; quint32 word; TriggerFlags triggers; } cases[] = {
        {1.1f, 1 + 131072, {0, -1, 0, 0}},
        {1.0f, 1 + 131072, {0, 0, 0, 0}},
        {1.1f, 1 + 262144, {0, 0, -1, 0}},
        {1.0f, 1 + 262144 + 128 + 256, {-1, 0, 0, -1}},
    };
    for (const auto& c : cases) {
        CfgRecord r = modelRecord(4, c.protocol);
        // All four flags start at -1, so a flag the word does not set shows as cleared: the
        // decoder writes every flag, not only the set ones.
        r.alarms[0].trigger = {-1, -1, -1, -1};
        // fields builds the record string from the list. The result is not checked, since only the
        // flags matter here.
        decodeCfgString(fields({"C", "1", "1", QString::number(c.word), "700", "10", "0", "0", "0"}), r, false);
        EXPECT_EQ(r.alarms[0].trigger, c.triggers) << c.protocol << " " << c.word;

        // Channel 1's flags start at -1 as well, for the same reason as the alarm's.
        r.pyrx[0].trigger = {-1, -1, -1, -1};
        // The channel word carries the same flags at other bits: bits 0, 7 and 8 (mask 0x181)
        // stay, and everything from bit 17 up moves two places higher. For 1+131072 that gives 1 |
        // (1 << 19) = 524289. For 1+262144+128+256 it gives 385 | (2 << 19) = 1048961.
        const quint32 hword = (c.word & 0x181u) | ((c.word >> 17) << 19);
        // The H string must yield the same four flags as the C string, so the alarm and channel
        // decoders agree on which protocol carries which flags.
        decodeCfgString(fields({"H", "1", "1", QString::number(hword), "0", "0", "0", "0", "0", "0", "0"}), r, false);
        EXPECT_EQ(r.pyrx[0].trigger, c.triggers) << "H " << c.protocol << " " << hword;
    }
}

TEST_F(DecoderTest, RelayRecord)
{
    // Rows: string, then relay 12's enabled, sneff and cneqp. The word holds enabled in bit 0 and
    // cneqp from bit 6 up; 2560 is 40 << 6, the form UnknownBitFieldValuesAreWrittenBackUnchanged
    // uses. 65 = 1 + (1 << 6) is enabled with cneqp 1. 3 and 5 are enabled with sneff set and
    // cneqp 0. 2560 is disabled with cneqp 40.
    const struct { const char* text; qint16 enabled, sneff, cneqp; } cases[] = {
        {"D,1,12,65,0,", -1, 0, 1},
        {"D,1,12,3,0,", -1, -1, 0},
        {"D,1,12,5,0,", -1, -1, 0},
        {"D,1,12,2560,0,", 0, 0, 40},   // a function no list knows is kept
    };
    for (const auto& c : cases) {
        // Protocol 1.0 reads the counted relay layout as 1.1 does: item 12 lands in relays[11].
        CfgRecord r = modelRecord(4, 1.0f);
        EXPECT_EQ(decodeCfgString(QString::fromLatin1(c.text), r, false), CfgDecoded);
        EXPECT_EQ(r.relays[11].enabled, c.enabled) << c.text;
        EXPECT_EQ(r.relays[11].sneff, c.sneff) << c.text;
        EXPECT_EQ(r.relays[11].cneqp, c.cneqp) << c.text;
        // As with C, a D string replaces the whole relay table, so relay 1 is a default RelayCfg.
        EXPECT_EQ(r.relays[0], RelayCfg{}) << "a slot the string did not hold";
    }
}

TEST_F(DecoderTest, ScheduleRecordAtProtocol10)
{
    // Protocol 1.0's J has sixteen fields: eight setback fields, then the daily schedule as two
    // numbers, then a calendar group of start month, day and minute of day and stop month, day and
    // minute of day.
    CfgRecord r = modelRecord(4, 1.0f);
    // Weekly gets values first so that the reset below shows the 1.0 decode overwrote it; weekly
    // and monthly have no fields in this layout.
    r.schedules[TriggerWeekly].enabled = -1;
    r.schedules[TriggerWeekly].startHour = 5;
    // The expectations fit a daily start minute of day and a length in minutes. 1380 is 23:00, and
    // 1380 + 120 = 1500 minutes wraps past midnight to 1:00, the stop. An enabled daily schedule
    // spans 1/1 to 12/31.
    EXPECT_EQ(decodeCfgString(QStringLiteral("J,0,0,1,1,0,1,1,0,1380,120,1,1,0,1,1,0,"), r, false), CfgDecoded);
    const AlarmTimeCfg& d = r.schedules[TriggerDaily];
    EXPECT_EQ(d.enabled, -1);
    EXPECT_EQ(d.startHour, 23);
    EXPECT_EQ(d.startMinute, 0);
    EXPECT_EQ(d.stopHour, 1);
    EXPECT_EQ(d.stopMinute, 0);
    EXPECT_EQ(d.startMonth, 1);
    EXPECT_EQ(d.startDay, 1);
    EXPECT_EQ(d.stopMonth, 12);
    EXPECT_EQ(d.stopDay, 31);
    EXPECT_EQ(r.schedules[TriggerCalendar].enabled, 0);

    // The value a schedule absent from the layout takes: a default AlarmTimeCfg with start and
    // stop dates of 1/1.
    AlarmTimeCfg reset;
    reset.startDay = reset.startMonth = reset.stopDay = reset.stopMonth = 1;
    EXPECT_EQ(r.schedules[TriggerWeekly], reset);
    EXPECT_EQ(r.schedules[TriggerMonthly], reset);
}

TEST_F(DecoderTest, ScheduleRecordAtProtocol10DailyOffAndCalendarOn)
{
    CfgRecord r = modelRecord(4, 1.0f);
    // Setback: 150 and 400, start 11/15, start minute 90 (1:30), two fields not checked here, stop
    // minute 1439 (23:59). Daily: start 600 (10:00) with length 0, so the stop is also 10:00, the
    // schedule is off and its stop date stays 1/1. Calendar: 6/2 at 480 (8:00) to day 9 at 1020
    // (17:00).
    decodeCfgString(QStringLiteral("J,150,400,11,15,90,3,1,1439,600,0,6,2,480,6,9,1020,"), r, false);
    EXPECT_EQ(r.setbackTemperature, 150);
    EXPECT_EQ(r.setbackCurrent, 400);
    EXPECT_EQ(r.setbackStartMonth, 11);
    EXPECT_EQ(r.setbackStartDay, 15);
    EXPECT_EQ(r.setbackStartHour, 1);
    EXPECT_EQ(r.setbackStartMinute, 30);
    EXPECT_EQ(r.setbackStopHour, 23);
    EXPECT_EQ(r.setbackStopMinute, 59);
    const AlarmTimeCfg& d = r.schedules[TriggerDaily];
    EXPECT_EQ(d.enabled, 0);
    EXPECT_EQ(d.startHour, 10);
    EXPECT_EQ(d.stopHour, 10);
    EXPECT_EQ(d.stopMonth, 1);
    EXPECT_EQ(d.stopDay, 1);
    const AlarmTimeCfg& c = r.schedules[TriggerCalendar];
    EXPECT_EQ(c.enabled, -1);
    EXPECT_EQ(c.startMonth, 6);
    EXPECT_EQ(c.startDay, 2);
    EXPECT_EQ(c.startHour, 8);
    EXPECT_EQ(c.stopDay, 9);
    EXPECT_EQ(c.stopHour, 17);
}

TEST_F(DecoderTest, ScheduleRecordAtProtocol11)
{
    CfgRecord r = modelRecord(4, 1.1f);
    // At 1.1, J keeps the eight setback fields and then gives each of the four schedules its own
    // group of seven: enabled, start month, start day, start minute of day, stop month, stop day,
    // stop minute of day.
    QStringList f = {"J", "0", "0", "1", "1", "0", "1", "1", "0"};
    f << QStringList{"1", "1", "1", "60", "12", "31", "120"}     // Daily
      << QStringList{"0", "1", "1", "0", "1", "1", "0"}          // Weekly
      << QStringList{"1", "2", "3", "61", "4", "5", "1439"}      // Monthly
      << QStringList{"0", "7", "8", "0", "9", "10", "0"};        // Calendar
    // Here the stop is a minute of day, not a length. Daily 60 to 120 gives 1:00 to 2:00, and
    // monthly 61 to 1439 gives 1:01 to 23:59.
    EXPECT_EQ(decodeCfgString(fields(f), r, false), CfgDecoded);
    EXPECT_EQ(r.schedules[TriggerDaily].enabled, -1);
    EXPECT_EQ(r.schedules[TriggerDaily].startHour, 1);
    EXPECT_EQ(r.schedules[TriggerDaily].stopHour, 2);
    const AlarmTimeCfg& m = r.schedules[TriggerMonthly];
    EXPECT_EQ(m.enabled, -1);
    EXPECT_EQ(m.startMonth, 2);
    EXPECT_EQ(m.startDay, 3);
    EXPECT_EQ(m.startHour, 1);
    EXPECT_EQ(m.startMinute, 1);
    EXPECT_EQ(m.stopMonth, 4);
    EXPECT_EQ(m.stopDay, 5);
    EXPECT_EQ(m.stopHour, 23);
    EXPECT_EQ(m.stopMinute, 59);
    EXPECT_EQ(r.schedules[TriggerCalendar].startMonth, 7);
    EXPECT_EQ(r.schedules[TriggerCalendar].stopDay, 10);
}

TEST_F(DecoderTest, IdentificationRecord)
{
    const struct { const char* text; const char* id; } cases[] = {
        {"I,2255255255-255255255,", "NOT SET"},
        {"I,Substation 4 T1,", "Substation 4 T1"},
        {"I,,", ""},
    };
    for (const auto& c : cases) {
        CfgRecord r = modelRecord(4);
        EXPECT_EQ(decodeCfgString(QString::fromLatin1(c.text), r, false), CfgDecoded);
        EXPECT_EQ(r.identification, QString::fromLatin1(c.id));
    }
    // A text the unit split at a comma has a field more than its layout: refused whole.
    CfgRecord r = modelRecord(4);
    // hooks.fieldFault points at a CfgFieldFault that the decoder fills when it refuses a string
    // for its fields.
    CfgFieldFault fault;
    CfgDecodeHooks hooks;
    hooks.fieldFault = &fault;
    // Two texts make two fields where the layout has one, so the string is refused and the
    // identification keeps the model's value.
    EXPECT_EQ(decodeCfgString(QStringLiteral("I,first,second,"), r, false, hooks), CfgRejected);
    EXPECT_EQ(r.identification, modelRecord(4).identification);
    EXPECT_TRUE(fault.extra);
    EXPECT_EQ(cfgFieldFaultText(fault), QStringLiteral("record I has 2 fields where its layout has 1"));
}

TEST_F(DecoderTest, VersionRecordAtProtocol10)
{
    CfgRecord r = modelRecord(3, 1.1f);
    int hookCalls = 0;
    CfgDecodeHooks hooks;
    // revisionDecoded runs once per decoded V, after firmwareCode and revision are stored: the
    // lambda checks both on the record it is handed.
    hooks.revisionDecoded = [&](const CfgRecord& rec) {
        ++hookCalls;
        EXPECT_EQ(rec.firmwareCode, 20202);
        EXPECT_EQ(rec.revision, 3);
    };
    // KP/NVB with the module and DNP3, channels 1 and 3 installed.
    EXPECT_EQ(decodeCfgString(QStringLiteral("V,20202,3,2100,8,8,1,0,1,0,0,0,0,0,"), r, false, hooks), CfgDecoded);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(r.firmwareCode, 20202);
    EXPECT_EQ(r.revision, 3);
    EXPECT_EQ(r.modelKP, -1);
    EXPECT_EQ(r.modelNVB, -1);
    EXPECT_EQ(r.pyrxOption, -1);
    EXPECT_EQ(r.dnp3Option, 0);
    EXPECT_EQ(r.ilaOption, -1);
    EXPECT_EQ(r.modelType, 8);
    EXPECT_EQ(r.rtdCount, 3);
    EXPECT_EQ(r.pyrx[0].installed, -1);
    EXPECT_EQ(r.pyrx[1].installed, 0);
    EXPECT_EQ(r.pyrx[2].installed, -1);
}

TEST_F(DecoderTest, ModuleRecordSetsInstalledAndWtaBits)
{
    CfgRecord r = modelRecord(4);
    // Channels 1, 2 and 8 installed; WTA/CT bits valid: channel 1 WTA, channel 2 CT.
    const quint32 word = (1u << 15) | (1u << 14) | (1u << 8) | (1u << 7) | (1u << 6) | (1u << 2);
    // T has two fields: the first is stored in moduleReserved as it came, the second is the bit
    // word.
    EXPECT_EQ(decodeCfgString(fields({"T", "17", QString::number(word)}), r, false), CfgDecoded);
    EXPECT_EQ(r.moduleReserved, 17);
    const qint16 installed[8] = {-1, -1, 0, 0, 0, 0, 0, -1};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(r.pyrx[k].installed, installed[k]) << k;
    EXPECT_EQ(r.pyrx[0].wta, -1);
    EXPECT_EQ(r.pyrx[0].onboardCt, 0);
    EXPECT_EQ(r.pyrx[1].wta, 0);
    EXPECT_EQ(r.pyrx[1].onboardCt, -1);
    EXPECT_EQ(r.pyrx[2].wta, 0);
    EXPECT_EQ(r.pyrx[5].wta, -1);

    // Without bit 7 every channel counts for WTA and none has its own CT.
    decodeCfgString(fields({"T", "0", QString::number((1u << 6) | (1u << 3))}), r, false);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(r.pyrx[k].wta, -1);
        EXPECT_EQ(r.pyrx[k].onboardCt, 0);
    }
}

TEST_F(DecoderTest, SourceListRecordAndCurrentInputRule)
{
    CfgRecord r = modelRecord(4, 1.1f, true);
    // Channels 1 to 3 are installed so that the current-input rule can apply to each of them.
    r.pyrx[0].installed = r.pyrx[1].installed = r.pyrx[2].installed = -1;
    // At 1.1, W carries two counts (26 and 26), followed by that many enabled flags and then that
    // many displayed flags.
    QStringList f = {"W", "26", "26"};
    for (int k = 0; k < 26; ++k)
        f << ((k == 0 || k == 1 || k == 3 || k == 13 || k == 21) ? "1" : "0");
    for (int k = 0; k < 26; ++k)
        f << ((k == 0 || k == 13) ? "1" : "0");
    // Channel 2 starts with a current input. Entry 2 is not enabled, so the decoder clears it: the
    // rule is applied both ways.
    r.pyrx[1].currentInput = -1;
    EXPECT_EQ(decodeCfgString(fields(f), r, false), CfgDecoded);
    EXPECT_EQ(r.sourceEnabled[3], -1);
    EXPECT_EQ(r.sourceEnabled[2], 0);
    EXPECT_EQ(r.sourceDisplayed[13], -1);
    EXPECT_EQ(r.sourceDisplayed[1], 0);
    // Winding 1 and 3 temperatures come from current inputs on channels 1 and 3.
    EXPECT_EQ(r.pyrx[0].currentInput, -1);
    EXPECT_EQ(r.pyrx[0].enabled, -1);
    EXPECT_EQ(r.pyrx[1].currentInput, 0);
    EXPECT_EQ(r.pyrx[2].currentInput, -1);
    EXPECT_EQ(r.pyrx[2].enabled, -1);
    // The possible list was rebuilt from the model before the flags were read.
    EXPECT_EQ(r.sourcePossible[SrcNone], -1);
    EXPECT_EQ(r.sourcePossible[SrcWinding2Temp], -1);
}

TEST_F(DecoderTest, TableRecordsFromTheUnit)
{
    CfgRecord r = modelRecord(8);
    // userTable is cleared first so that the -1 below shows a table read from the unit becomes a
    // user table.
    r.rtdTables[1].userTable = 0;
    // Count 1, table 2, 3 points, then x/y pairs 100/1000, 200/2000 and 300/3000.
    QStringList k = {"K", "1", "2", "3", "100", "1000", "200", "2000", "300", "3000"};
    EXPECT_EQ(decodeCfgString(fields(k), r, false), CfgDecoded);
    const RtdTable& t = r.rtdTables[1];
    EXPECT_EQ(t.present, -1);
    EXPECT_EQ(t.userTable, -1);
    EXPECT_EQ(t.x[2], 300);
    EXPECT_EQ(t.y[2], 3000);
    // Points past the count read 0 instead of the model's values, and table 1, which the string
    // does not hold, is not present.
    EXPECT_EQ(t.x[3], 0);
    EXPECT_EQ(r.rtdTables[0].present, 0);

    // L: count 1, table 8 (pyrxTables[7]), 2 points of four values each. The loop gives
    // 10,20,30,40 then 11,21,31,41, so a[0] is 10 and d[1] is 41.
    QStringList l = {"L", "1", "8", "2"};
    for (int p = 0; p < 2; ++p)
        l << QString::number(10 + p) << QString::number(20 + p) << QString::number(30 + p) << QString::number(40 + p);
    EXPECT_EQ(decodeCfgString(fields(l), r, false), CfgDecoded);
    EXPECT_EQ(r.pyrxTables[7].present, -1);
    EXPECT_EQ(r.pyrxTables[7].d[1], 41);
    EXPECT_EQ(r.pyrxTables[7].a[0], 10);
}

TEST_F(DecoderTest, OtherRecordsOfProtocol11)
{
    CfgRecord r = modelRecord(8, 1.1f);

    // E: count 1, transmitter 2, word 21 = 1 + (10 << 1), i.e. enabled in bit 0 and Source 10 from
    // bit 1. Then four numbers, the third negative.
    decodeCfgString(QStringLiteral("E,1,2,21,3000,19000,-100,2500,"), r, false);
    EXPECT_EQ(r.rtx[1].enabled, -1);
    EXPECT_EQ(r.rtx[1].Source, 10);
    EXPECT_EQ(r.rtx[1].Zero_uA, 3000);
    EXPECT_EQ(r.rtx[1].Full_uA, 19000);
    EXPECT_EQ(r.rtx[1].Zero_Read, -100);
    EXPECT_EQ(r.rtx[1].Full_Read, 2500);

    // F at 1.1: bit word 74, fluid capacity 6000, an unchecked 4000, count 1, winding 2, 800, an
    // unchecked 1200, 60, six rating/gradient pairs, then the two insulation-life values. 74 = 2 +
    // (1 << 3) + 64 gives fluid type 2 in the low bits, winding type 1 from bit 3, and bit 6 sets
    // wtaIeee.
    QStringList f = {"F", "74", "6000", "4000", "1", "2", "800", "1200", "60"};
    for (int s = 0; s < 6; ++s)
        f << QString::number(100 * s) << QString::number(10 * s);
    f << "200000" << "1234";
    decodeCfgString(fields(f), r, false);
    EXPECT_EQ(r.fluidType, 2);
    EXPECT_EQ(r.windingType, 1);
    EXPECT_EQ(r.wtaIeee, -1);
    EXPECT_EQ(r.fluidCapacity, 6000);
    EXPECT_EQ(r.windings[1].maxCurrent, 800);
    EXPECT_EQ(r.windings[1].ctSecondary, 60);
    EXPECT_EQ(r.windings[1].rating[5], 500);
    EXPECT_EQ(r.windings[1].gradient[4], 40);
    EXPECT_EQ(r.endOfLife, 200000);
    EXPECT_EQ(r.initialExpendedLife, 1234);

    // Protocol 1.0 has no insulation-life values: its F ends with the windings, and the two
    // fields after them are kept as they came.
    CfgRecord old = modelRecord(8, 1.0f);
    EXPECT_EQ(decodeCfgString(fields(f), old, false), CfgDecoded);
    EXPECT_EQ(old.windings[1].maxCurrent, 800);
    EXPECT_EQ(old.endOfLife, modelRecord(8, 1.0f).endOfLife);
    // The kept entry holds the letter, the fields' text with its commas as it came, and their
    // count, 2.
    EXPECT_EQ(old.asCame.extraFields, (QList<CfgExtraFields>{{QChar('F'), QStringLiteral("200000,1234,"), 2}}));
    // With the two fields removed, the string matches the 1.0 layout exactly and still decodes,
    // leaving the windings unchanged.
    f.removeLast();
    f.removeLast();
    EXPECT_EQ(decodeCfgString(fields(f), old, false), CfgDecoded);
    EXPECT_EQ(old.endOfLife, 150000);
    EXPECT_EQ(old.windings[1].maxCurrent, 800);

    // G at 1.1: 2 gives ltcFunction set and pvHourly clear. Then step size -35, initial
    // differential 12, delay 30, count 1, and input 3 (index 2) with function 11, offset -5 and 10
    // cal points.
    decodeCfgString(QStringLiteral("G,2,-35,12,30,1,3,11,-5,10,"), r, false);
    EXPECT_EQ(r.ltcFunction, -1);
    EXPECT_EQ(r.pvHourly, 0);
    EXPECT_EQ(r.stepSize, -35);
    EXPECT_EQ(r.initialDifferential, 12);
    EXPECT_EQ(r.delayTime, 30);
    EXPECT_EQ(r.inputFunction[2], 11);
    EXPECT_EQ(r.rtdInputs[2].offset, -5);
    EXPECT_EQ(r.rtdInputs[2].calPoints, 10);

    // M: count 2. Transmitter 1 gets 1.025 and -0.5, transmitter 3 gets 0.998 and 12.5. Each
    // transmitter named is marked calibrated; transmitter 2, not named, is not.
    decodeCfgString(QStringLiteral("M,2,1,1.025000,-0.500000,3,0.998,12.5,"), r, false);
    EXPECT_FLOAT_EQ(r.rtx[0].calFactorA, 1.025f);
    EXPECT_FLOAT_EQ(r.rtx[0].calFactorB, -0.5f);
    EXPECT_EQ(r.rtx[0].calibrated, -1);
    EXPECT_EQ(r.rtx[1].calibrated, 0);
    EXPECT_FLOAT_EQ(r.rtx[2].calFactorB, 12.5f);
    // A one followed by 60 zeros overflows a float. The decoder stores the largest float instead
    // of refusing the string, and the second factor is still read.
    decodeCfgString(QStringLiteral("M,1,3,1") + QString(60, QLatin1Char('0')) + QStringLiteral(",-0.25,"), r, false);
    EXPECT_EQ(r.rtx[2].calFactorA, std::numeric_limits<float>::max());   // beyond a Single: its largest value
    EXPECT_FLOAT_EQ(r.rtx[2].calFactorB, -0.25f);

    // N's eight fields: two numbers, two texts (the second holding a blank), then four numbers,
    // the last negative.
    decodeCfgString(QStringLiteral("N,11072011,1630,KRVSYS0202,Boot 3,1,2,3,-4,"), r, false);
    EXPECT_EQ(r.nRecord.number1, 11072011);
    EXPECT_EQ(r.nRecord.text1, QStringLiteral("KRVSYS0202"));
    EXPECT_EQ(r.nRecord.text2, QStringLiteral("Boot 3"));
    EXPECT_EQ(r.nRecord.number6, -4);

    // U keeps a slash inside its text, and P is read as a whole number.
    decodeCfgString(QStringLiteral("U,Checked 3/7,"), r, false);
    EXPECT_EQ(r.notes, QStringLiteral("Checked 3/7"));
    decodeCfgString(QStringLiteral("P,4321,"), r, false);
    EXPECT_EQ(r.userPassword, 4321);
}

TEST_F(DecoderTest, StatusRecordsOfProtocol11)
{
    CfgRecord r = modelRecord(8, 1.1f);
    // B at 1.1: changed flag 1; count 2 of index/value pairs (0:653, 22:77); count 1 of
    // peak/valley groups, each group being index, value, month, day, year, hour, minute, second;
    // then count 1 of relay triples (relay, state, alarmed).
    QStringList b = {"B", "1", "2", "0", "653", "22", "77"};
    b << "1" << QStringList{"3", "900", "7", "4", "2024", "13", "5", "9"};
    b << QStringList{"3", "-50", "1", "2", "2023", "1", "2", "3"};
    b << "1" << QStringList{"12", "1", "0"};
    EXPECT_EQ(decodeCfgString(fields(b), r, false), CfgDecoded);
    EXPECT_EQ(r.statusChanged, -1);
    EXPECT_FLOAT_EQ(r.status.present[0], 653.0f);
    EXPECT_FLOAT_EQ(r.status.present[22], 77.0f);
    const PeakValleyRecord& p = r.status.peaks[3];
    EXPECT_EQ(p.value, 900);
    EXPECT_EQ(p.month, 7);
    EXPECT_EQ(p.day, 4);
    EXPECT_EQ(p.year, 2024);
    EXPECT_EQ(p.hour, 13);
    EXPECT_EQ(p.minute, 5);
    EXPECT_EQ(p.second, 9);
    EXPECT_EQ(r.status.valleys[3].value, -50);
    EXPECT_EQ(r.status.relayState[11], -1);
    EXPECT_EQ(r.status.relayAlarmed[11], 0);

    // b: count 2 of relay triples. Relay 1 (1,0,1) is off and alarmed; relay 2 (2,1,1) is on.
    decodeCfgString(QStringLiteral("b,2,1,0,1,2,1,1,"), r, false);
    EXPECT_EQ(r.status.relayState[0], 0);
    EXPECT_EQ(r.status.relayAlarmed[0], -1);
    EXPECT_EQ(r.status.relayState[1], -1);

    // R: count 1, relay 4, 129600. The stored 1.5 is 129600 / 86400.
    decodeCfgString(QStringLiteral("R,1,4,129600,"), r, false);
    EXPECT_DOUBLE_EQ(r.status.relayTimes[3], 1.5);

    // w: count 1, winding 2, then 6525 and -150 read as hundredths (65.25 and -1.5), then three
    // whole numbers, the last stored as engLong3.
    decodeCfgString(QStringLiteral("w,1,2,6525,-150,1,2,3,"), r, false);
    EXPECT_FLOAT_EQ(r.status.windingValues[1].engValue1, 65.25f);
    EXPECT_FLOAT_EQ(r.status.windingValues[1].engValue2, -1.5f);
    EXPECT_EQ(r.status.windingValues[1].engLong3, 3);
    // All four status records decoded without a single error box.
    EXPECT_EQ(boxes.count(), 0);
}

// ---- older layouts ---------------------------------------------------------------------

TEST_F(DecoderTest, VersionRecordAtProtocol09And08)
{
    // V at 0.9: firmware 8211, revision 3, initial differential 15, some flags, then 49152 = (1 <<
    // 15) | (1 << 14), which installs channels 1 and 2, then four more fields.
    const QString v = QStringLiteral("V,8211,3,15,1,0,1,1,49152,1,1,0,0,");
    CfgRecord r = modelRecord(3, 0.9f);
    // The three options are set first, so the zeros below show that the 0.9 read clears them.
    r.modbusOption = r.quovOption = r.quovMultiOption = -1;
    EXPECT_EQ(decodeCfgString(v, r, false), CfgDecoded);
    EXPECT_EQ(r.firmwareCode, 8211);
    EXPECT_EQ(r.revision, 3);
    EXPECT_EQ(r.initialDifferential, 15);
    EXPECT_EQ(r.modelNVB, -1);
    EXPECT_EQ(r.modelKPZ, 0);
    EXPECT_EQ(r.modelKP, -1);
    EXPECT_EQ(r.pyrxOption, -1);
    EXPECT_EQ(r.pyrx[0].installed, -1);
    EXPECT_EQ(r.pyrx[1].installed, -1);
    EXPECT_EQ(r.pyrx[2].installed, 0);
    EXPECT_EQ(r.relayMapOption, -1);
    EXPECT_EQ(r.dnp3Option, -1);
    EXPECT_EQ(r.modbusOption, 0);
    EXPECT_EQ(r.quovOption, 0);
    EXPECT_EQ(r.quovMultiOption, 0);
    EXPECT_EQ(r.modelType, 8);
    EXPECT_EQ(r.rtdCount, 3);

    // 0.8's V has nine fields and none of them is modelHW, so the -1 set beforehand survives.
    CfgRecord r8 = modelRecord(3, 0.8f);
    r8.modelHW = -1;
    decodeCfgString(QStringLiteral("V,8211,3,15,0,1,1,0,0,0,"), r8, false);
    EXPECT_EQ(r8.dnp3Option, 0);
    EXPECT_EQ(r8.modelHW, -1);   // not in the 0.8 layout
    EXPECT_EQ(r8.modelType, 5);
    EXPECT_EQ(r8.rtdCount, 2);
}

TEST_F(DecoderTest, VersionRecordAtProtocol07TakesTheModelFromTheFirmware)
{
    // 0.7's V has only firmware, revision and initial differential. Model type 4, one RTD and the
    // KP flag follow from firmware code 4201, and channel 4's installed flag and the relay map
    // option, both set beforehand, are cleared.
    CfgRecord r = modelRecord(8, 0.7f, true);
    r.pyrx[3].installed = -1;
    r.relayMapOption = -1;
    EXPECT_EQ(decodeCfgString(QStringLiteral("V,4201,1,12,"), r, false), CfgDecoded);
    EXPECT_EQ(r.firmwareCode, 4201);
    EXPECT_EQ(r.initialDifferential, 12);
    EXPECT_EQ(r.modelKP, -1);
    EXPECT_EQ(r.modelNVB, 0);
    EXPECT_EQ(r.modelType, 4);
    EXPECT_EQ(r.rtdCount, 1);
    EXPECT_EQ(r.pyrx[3].installed, 0);
    EXPECT_EQ(r.relayMapOption, 0);
}

TEST_F(DecoderTest, VersionRecordBelowTheKnownProtocols)
{
    CfgRecord r = modelRecord(4, 0.5f, true);
    r.firmwareCode = 1234;
    // At 0.5 the V string returns CfgDecoded, yet the firmware code stays 1234: no field is read
    // into the record.
    EXPECT_EQ(decodeCfgString(QStringLiteral("V,20202,2,2052,4,"), r, false), CfgDecoded);
    EXPECT_EQ(r.pyrxOption, 0);
    EXPECT_EQ(r.firmwareCode, 1234);
    EXPECT_EQ(r.modelType, 4);
}

TEST_F(DecoderTest, AlarmAndRelayRecordsAtProtocol09)
{
    CfgRecord r = modelRecord(4, 0.9f);
    // Alarm 1's enabled flag is cleared and its weekly trigger set, so the checks below show that
    // C leaves enabled alone and rewrites all four triggers.
    r.alarms[0].enabled = 0;
    r.alarms[0].trigger[TriggerWeekly] = -1;
    // The 0.9 C has no count and no item numbers: twelve groups of five (word, set point, two more
    // fields, drop-off), one per alarm in order.
    QStringList c = {"C"};
    // oprat 3, Daily, setback, Source 9 (sent as the old code for channel 2, now 10).
    c << QString::number(3 + 16 + 64 + (9 << 8)) << "900" << "20" << "5" << "6";
    // Alarm 2's word 32 + 128 + (10 << 8) = 2720 sets the calendar flag and sFail, and its code 10
    // reads as Source 9: codes 9 and 10 trade places between this layout and the record.
    c << QString::number(32 + 128 + (10 << 8)) << "950" << "20" << "0" << "0";
    for (int k = 2; k < 12; ++k)
        c << "0" << "0" << "0" << "0" << "0";
    EXPECT_EQ(decodeCfgString(fields(c), r, false), CfgDecoded);
    const AlarmCfg& a = r.alarms[0];
    EXPECT_EQ(a.oprat, 3);
    EXPECT_EQ(a.trigger, (TriggerFlags{-1, 0, 0, 0}));
    EXPECT_EQ(a.setback, -1);
    EXPECT_EQ(a.sFail, 0);
    EXPECT_EQ(a.Source, 10);
    EXPECT_EQ(a.Setpoint, 900);
    EXPECT_EQ(a.Dropoff, 6);
    EXPECT_EQ(a.enabled, 0);   // comes from the W record
    EXPECT_EQ(r.alarms[1].Source, 9);
    EXPECT_EQ(r.alarms[1].sFail, -1);
    EXPECT_EQ(r.alarms[1].trigger, (TriggerFlags{0, 0, 0, -1}));
    // Alarm 13 (index 12) has no group in the 0.9 layout, so it keeps the model's value.
    EXPECT_EQ(r.alarms[12], modelRecord(4, 0.9f).alarms[12]);

    // Rows: the equipment code sent from bit 5 of the 0.9 relay word, and the cneqp it becomes.
    // The mapping is not the identity (3 gives 7, 4 gives 0), and codes 5 and 7 both give 15.
    const struct { quint32 code; qint16 cneqp; } equipment[] = {
        {0, 1}, {1, 2}, {2, 3}, {3, 7}, {4, 0}, {5, 15}, {7, 15},
    };
    for (const auto& e : equipment) {
        // Word 2 + 4 + 8 sets sneff, coil and check, and 42 is the value. The eleven other relays
        // get word 8, which sets only check, with code 0 reading as cneqp 1.
        QStringList d = {"D", QString::number(2 + 4 + 8 + (e.code << 5)), "42"};
        for (int k = 1; k < 12; ++k)
            d << "8" << "0";
        CfgRecord rr = modelRecord(4, 0.9f);
        decodeCfgString(fields(d), rr, false);
        EXPECT_EQ(rr.relays[0].cneqp, e.cneqp) << e.code;
        EXPECT_EQ(rr.relays[0].sneff, -1);
        EXPECT_EQ(rr.relays[0].coil, -1);
        EXPECT_EQ(rr.relays[0].check, -1);
        EXPECT_EQ(rr.relays[0].seqnc, 0);
        EXPECT_EQ(rr.relays[0].value, 42);
        EXPECT_EQ(rr.relays[1].check, -1);
        EXPECT_EQ(rr.relays[1].cneqp, 1);
    }
}

TEST_F(DecoderTest, SystemRecordAtProtocol09TranslatesInputFunctions)
{
    // KP/NVB with the LTC function: input 1 "2" becomes 8, input 2 becomes 10, input 3 "1" becomes 9.
    CfgRecord r = modelRecord(8, 0.9f);
    // Fifteen fields in all. The last ones carry the input codes, and what each code becomes
    // depends on the model and the LTC flag.
    const QString g = QStringLiteral("G,1,-30,45,1,0,5,6,7,1,1,0,1,1,2,0,");
    EXPECT_EQ(decodeCfgString(g, r, false), CfgDecoded);
    EXPECT_EQ(r.stepSize, -30);
    EXPECT_EQ(r.delayTime, 45);
    EXPECT_EQ(r.operatorSetup, -1);
    EXPECT_EQ(r.displayFlash, 0);
    EXPECT_EQ(r.rtdInputs[0].offset, 5);
    EXPECT_EQ(r.rtdInputs[2].offset, 7);
    EXPECT_EQ(r.displayConserver, -1);
    EXPECT_EQ(r.autoDelay, -1);
    EXPECT_EQ(r.pvHourly, 0);
    EXPECT_EQ(r.scale250, -1);
    EXPECT_EQ(r.ltcFunction, -1);
    EXPECT_EQ(r.inputFunction[0], 8);
    EXPECT_EQ(r.inputFunction[1], 10);
    EXPECT_EQ(r.inputFunction[2], 9);

    // Rows: model, a 0.9 G string, and the three input functions expected. Models 6 and 5 turn
    // codes of the same kind into different functions, so the translation follows the record's
    // model as well as the string.
    const struct { int model; const char* text; std::array<qint16, 3> inputs; } cases[] = {
        {6, "G,1,0,0,0,0,0,0,0,0,0,0,0,0,1,0,", {9, 0, 0}},   // NVB without LTC: input 3 "1" is off
        {6, "G,3,0,0,0,0,0,0,0,0,0,0,0,1,1,4,", {9, 10, 6}},
        {5, "G,0,0,0,0,0,0,0,0,0,0,0,0,0,1,2,", {1, 6, 0}},
        {5, "G,0,0,0,0,0,0,0,0,0,0,0,0,0,2,1,", {8, 7, 0}},
    };
    for (const auto& c : cases) {
        CfgRecord rr = modelRecord(c.model, 0.9f);
        decodeCfgString(QString::fromLatin1(c.text), rr, false);
        EXPECT_EQ(rr.inputFunction[0], c.inputs[0]) << c.text;
        EXPECT_EQ(rr.inputFunction[1], c.inputs[1]) << c.text;
        EXPECT_EQ(rr.inputFunction[2], c.inputs[2]) << c.text;
    }
}

TEST_F(DecoderTest, SystemRecordAtProtocol07)
{
    // Rows: model, the mode sent in the first G field at 0.7, and the functions expected. Input 1
    // reads 8 in every row; inputs 2 and 3 follow model and mode, and model 4 gets no function on
    // them.
    const struct { int model; int mode; std::array<qint16, 3> inputs; } cases[] = {
        {5, 1, {8, 7, 0}}, {5, 2, {8, 6, 0}}, {5, 3, {8, 0, 0}},
        {8, 1, {8, 10, 9}}, {8, 2, {8, 10, 7}}, {8, 3, {8, 10, 6}},
        {4, 1, {8, 0, 0}},
    };
    for (const auto& c : cases) {
        CfgRecord r = modelRecord(c.model, 0.7f);
        // After the mode: step size -20, delay 15, operator setup 0, an unchecked 1, offsets 3, 4
        // and 5, and display conserver 1.
        const QString g = fields({"G", QString::number(c.mode), "-20", "15", "0", "1", "3", "4", "5", "1"});
        EXPECT_EQ(decodeCfgString(g, r, false), CfgDecoded);
        EXPECT_EQ(r.inputFunction[0], c.inputs[0]) << c.model << "/" << c.mode;
        EXPECT_EQ(r.inputFunction[1], c.inputs[1]) << c.model << "/" << c.mode;
        EXPECT_EQ(r.inputFunction[2], c.inputs[2]) << c.model << "/" << c.mode;
        EXPECT_EQ(r.stepSize, -20);
        EXPECT_EQ(r.delayTime, 15);
        EXPECT_EQ(r.operatorSetup, 0);
        EXPECT_EQ(r.rtdInputs[1].offset, 4);
        EXPECT_EQ(r.displayConserver, -1);
    }
}

TEST_F(DecoderTest, ChannelRecordAtProtocol09)
{
    CfgRecord r = modelRecord(4, 0.9f, true);
    QStringList h = {"H"};
    // H at 0.9: eight channels of nine fields with no count. Word 5 + 16 + 32 + (3 << 7) + (2 <<
    // 11) = 4533 gives oprat 5, two trigger flags, Assoc 3 from bit 7 and InputType 2 from bit 11.
    // At 1.1 those two fields start at bits 9 and 15 instead.
    h << QString::number(5 + 16 + 32 + (3 << 7) + (2 << 11)) << "3000" << "7" << "150" << "1800" << "900" << "1" << "2";
    for (int k = 1; k < 8; ++k)
        h << "0" << "0" << "0" << "0" << "0" << "0" << "0" << "0";
    EXPECT_EQ(decodeCfgString(fields(h), r, false), CfgDecoded);
    const PyrxChannelCfg& p = r.pyrx[0];
    EXPECT_EQ(p.oprat, 5);
    EXPECT_EQ(p.trigger, (TriggerFlags{-1, 0, 0, -1}));
    EXPECT_EQ(p.Assoc, 3);
    EXPECT_EQ(p.InputType, 2);
    EXPECT_EQ(p.ScaleVal, 3000);
    EXPECT_EQ(p.reserved, 7);
    EXPECT_EQ(p.hyst, 150);
    EXPECT_EQ(p.hithr, 1800);
    EXPECT_EQ(p.lothr, 900);
    EXPECT_EQ(p.Pickup, 1);
    EXPECT_EQ(p.Dropoff, 2);
    EXPECT_EQ(r.pyrx[1].ScaleVal, 0);
}

TEST_F(DecoderTest, SourceListRecordAtProtocol09)
{
    CfgRecord r = modelRecord(4, 0.9f);
    // Word 1: alarms 1 and 12, channel 4, output 3, relays 1 and 12 (bit 31: sent unsigned).
    const quint32 w1 = (1u << 0) | (1u << 11) | (1u << 12) | (1u << 19) | (1u << 20) | (1u << 31);
    // Word 2: channel 1, displayed entries 0, 10 (bit 11), 9 (bit 12) and 20.
    const quint32 w2 = (1u << 0) | (1u << 3) | (1u << 11) | (1u << 12) | (1u << 21);
    // Word 3: enabled entries 0, 10 (bit 9), 13, 21 and 22.
    const quint32 w3 = (1u << 0) | (1u << 9) | (1u << 13) | (1u << 21) | (1u << 22);
    // The 0.9 W is three words with no counts. Entries 9 and 10 trade places here as in the 0.9 C:
    // bit 11 of word 2 displays entry 10 and bit 12 entry 9, and in word 3 bit 9 enables entry 10.
    EXPECT_EQ(decodeCfgString(fields({"W", QString::number(w1), QString::number(w2), QString::number(w3)}), r, false), CfgDecoded);
    EXPECT_EQ(r.alarms[0].enabled, -1);
    EXPECT_EQ(r.alarms[1].enabled, 0);
    EXPECT_EQ(r.alarms[11].enabled, -1);
    EXPECT_EQ(r.alarms[12].enabled, -1);   // not in the word: unchanged
    EXPECT_EQ(r.pyrx[3].enabled, -1);
    EXPECT_EQ(r.pyrx[4].enabled, 0);
    EXPECT_EQ(r.pyrx[0].enabled, -1);
    EXPECT_EQ(r.rtx[2].enabled, -1);
    EXPECT_EQ(r.rtx[0].enabled, 0);
    EXPECT_EQ(r.relays[0].enabled, -1);
    EXPECT_EQ(r.relays[1].enabled, 0);
    EXPECT_EQ(r.relays[11].enabled, -1);
    EXPECT_EQ(r.sourceDisplayed[0], -1);
    EXPECT_EQ(r.sourceDisplayed[10], -1);
    EXPECT_EQ(r.sourceDisplayed[9], -1);
    EXPECT_EQ(r.sourceDisplayed[11], 0);
    EXPECT_EQ(r.sourceDisplayed[20], -1);
    EXPECT_EQ(r.sourceEnabled[0], -1);
    EXPECT_EQ(r.sourceEnabled[10], -1);
    EXPECT_EQ(r.sourceEnabled[9], 0);
    EXPECT_EQ(r.sourceEnabled[1], 0);
    EXPECT_EQ(r.sourceEnabled[13], -1);
    EXPECT_EQ(r.sourceEnabled[21], -1);
    EXPECT_EQ(r.sourceEnabled[22], -1);
    EXPECT_EQ(r.pyrx[0].currentInput, 0);   // no module
}

TEST_F(DecoderTest, StatusRecordsAtProtocol09)
{
    CfgRecord r = modelRecord(8, 0.9f);
    // 0.9 B: twenty present values with no indexes; two lists (peaks, valleys) of twelve slots of
    // seven fields (value, month, day, year, hour, minute, second); then a relay state word and a
    // relay alarmed word. Sent values 9 and 10, counted from zero, land in present[10] and
    // present[9]; present[11] gets none; the last lands in present[20]. Peak slots 9 and 10 swap
    // the same way.
    QStringList b = {"B"};
    for (int k = 0; k < 20; ++k)
        b << QString::number(100 + k);
    for (int list = 0; list < 2; ++list)
        for (int slot = 0; slot < 12; ++slot)
            b << QString::number(1000 * (list + 1) + slot) << "6" << "7" << "2011" << "8" << "9" << "10";
    // Relay k sits at bit 16 - k in both words: 1 << 15 turns relay 1 on and 1 << 4 marks relay 12
    // alarmed.
    b << QString::number(1u << 15) << QString::number(1u << 4);
    EXPECT_EQ(decodeCfgString(fields(b), r, false), CfgDecoded);
    EXPECT_FLOAT_EQ(r.status.present[8], 108.0f);
    EXPECT_FLOAT_EQ(r.status.present[10], 109.0f);   // channel 3 is sent before channel 2
    EXPECT_FLOAT_EQ(r.status.present[9], 110.0f);
    EXPECT_FLOAT_EQ(r.status.present[11], 0.0f);     // not sent
    EXPECT_FLOAT_EQ(r.status.present[12], 111.0f);
    EXPECT_FLOAT_EQ(r.status.present[20], 119.0f);
    EXPECT_EQ(r.status.peaks[10].value, 1009);
    EXPECT_EQ(r.status.peaks[9].value, 1010);
    EXPECT_EQ(r.status.peaks[11].value, 1011);
    EXPECT_EQ(r.status.valleys[0].value, 2000);
    EXPECT_EQ(r.status.valleys[0].year, 2011);
    EXPECT_EQ(r.status.valleys[0].second, 10);
    EXPECT_EQ(r.status.relayState[0], -1);
    EXPECT_EQ(r.status.relayState[1], 0);
    EXPECT_EQ(r.status.relayAlarmed[11], -1);

    // b is the two relay words alone. It rewrites every state and alarm flag, so relay 1 goes off
    // and relay 12's alarm clears.
    decodeCfgString(fields({"b", QString::number(1u << 14), QString::number(1u << 15)}), r, false);
    EXPECT_EQ(r.status.relayState[0], 0);
    EXPECT_EQ(r.status.relayState[1], -1);
    EXPECT_EQ(r.status.relayAlarmed[0], -1);
    EXPECT_EQ(r.status.relayAlarmed[11], 0);
}

TEST_F(DecoderTest, LettersWithoutALayoutAreNotRead)
{
    // Rows: a protocol whose layouts lack the letter, and a string of that letter. Each returns
    // CfgDecoded and leaves the record untouched.
    const struct { float protocol; const char* text; } cases[] = {
        {0.9f, "E,1,1,43,4000,20000,0,1600,"},
        {0.8f, "C,1,1,1,700,10,0,0,0,"},
        {0.9f, "U,notes,"},
        {0.5f, "P,99,"},
    };
    for (const auto& c : cases) {
        CfgRecord r = modelRecord(4, c.protocol);
        const CfgRecord before = r;
        EXPECT_EQ(decodeCfgString(QString::fromLatin1(c.text), r, false), CfgDecoded) << c.text;
        EXPECT_EQ(r, before) << c.text;
    }
}

// ---- file mode -----------------------------------------------------------------------

TEST_F(DecoderTest, FileModeTableMarkers)
{
    CfgRecord src = modelRecord(8);
    for (int k = 0; k < cfg::kRtdPoints; ++k) {
        src.rtdTables[0].x[k] = 10 * k;
        src.rtdTables[0].y[k] = 1000 + k;
    }
    // userTable 0 makes the file-mode encoder write the F marker that the assertion looks for.
    src.rtdTables[0].userTable = 0;
    const QString factory = encodeCfgString(QChar('K'), src, true, 1);
    ASSERT_TRUE(factory.contains(QStringLiteral(",F,")));

    CfgRecord r = modelRecord(8);
    r.rtdTables[0].userTable = -1;
    // Read back in file mode, the marker clears userTable again, and y[13] = 1000 + 13 shows the
    // later points came through.
    EXPECT_EQ(decodeCfgString(factory, r, true), CfgDecoded);
    EXPECT_EQ(r.rtdTables[0].userTable, 0);
    EXPECT_EQ(r.rtdTables[0].present, -1);
    EXPECT_EQ(r.rtdTables[0].y[13], 1013);

    // Without a marker the table is a user table and the next field is the sum.
    QString bare = QStringLiteral("K,1,1,2,5,6,7,8,");
    // integrityField gives the sum field for the text before it; appended, it is the line's last
    // field.
    bare += integrityField(bare);
    r.rtdTables[0].userTable = 0;
    EXPECT_EQ(decodeCfgString(bare, r, true), CfgDecoded);
    EXPECT_EQ(r.rtdTables[0].userTable, -1);
    EXPECT_EQ(r.rtdTables[0].x[1], 7);

    // A U marker after the points marks a user table: one point of 1,2,3,4 for table 3, so d[0] is
    // 4.
    QString user = QStringLiteral("L,1,3,1,1,2,3,4,U,");
    user += integrityField(user);
    EXPECT_EQ(decodeCfgString(user, r, true), CfgDecoded);
    EXPECT_EQ(r.pyrxTables[2].userTable, -1);
    EXPECT_EQ(r.pyrxTables[2].d[0], 4);
}

TEST_F(DecoderTest, FileModeAnyChangedCharacterFailsTheLine)
{
    CfgRecord src = modelRecord(8);
    for (int k = 0; k < cfg::kRtdPoints; ++k)
        src.rtdTables[0].x[k] = 37 * k;
    const QString line = encodeCfgString(QChar('K'), src, true, 1);
    // sumStart is the index just after the comma before the sum. The search starts at size - 2 to
    // step over the line's own final comma.
    const qsizetype sumStart = line.lastIndexOf(QLatin1Char(','), line.size() - 2) + 1;
    {
        CfgRecord r = modelRecord(8);
        ASSERT_EQ(decodeCfgString(line, r, true), CfgDecoded);
    }
    // Each character before the sum is replaced in turn by each of these digits, the comma and the
    // letters, skipping any character equal to the one already there.
    const QString replacements = QStringLiteral("0159,AFUKL-");
    int tried = 0;
    for (qsizetype i = 0; i < sumStart; ++i) {
        for (QChar c : replacements) {
            if (line[i] == c)
                continue;
            QString bad = line;
            bad[i] = c;
            CfgRecord r = modelRecord(8);
            // No single changed character may leave the line decodable.
            EXPECT_NE(decodeCfgString(bad, r, true), CfgDecoded) << bad.toStdString();
            ++tried;
        }
    }
    // With eleven replacements per character, this checks that the loop really ran over a line of
    // some length.
    EXPECT_GT(tried, 500);
}

TEST_F(DecoderTest, FileModeSumOfEveryLetter)
{
    CfgRecord src = modelRecord(8, 1.1f, true);
    for (QChar letter : QStringLiteral("CDEFGHIJKLMNTUVW")) {
        // Each of the sixteen letters, encoded as a file line with its integrity field, decodes in
        // file mode.
        const QString line = encodeCfgString(letter, src, true, 0);
        CfgRecord r = modelRecord(8, 1.1f, true);
        EXPECT_EQ(decodeCfgString(line, r, true), CfgDecoded) << line.toStdString();
        // The same line from the unit has no integrity field, so as a file line it fails.
        const QString wire = encodeCfgString(letter, src, false, 0);
        // The same record as a reply has no integrity field, so file mode refuses it.
        EXPECT_EQ(decodeCfgString(wire, r, true), CfgRejected) << wire.toStdString();
    }
    // A letter that has no layout for the protocol has no integrity field to check.
    CfgRecord old = modelRecord(8, 0.9f);
    QString e = QStringLiteral("E,");
    e += integrityField(e);
    // E has no layout at 0.9, so even with a sum appended the file line is refused. In reply mode
    // LettersWithoutALayoutAreNotRead gets CfgDecoded for the same letter.
    EXPECT_EQ(decodeCfgString(e, old, true), CfgRejected);
}

// ---- strings that do not fit the record -------------------------------------------------

// A string holds exactly the fields of its layout, or what its counts say: short of them
// (counts beyond the string, a record cut short) or with fields left over (a text split at a
// comma, one value too many) it is refused whole, with no box, and the fault says how many
// fields it has against its layout.
TEST_F(DecoderTest, FieldCountOtherThanTheLayoutRefusesTheString)
{
    // The part of F after its count: winding 1, three fields, then six rating/gradient pairs,
    // sixteen fields in all.
    const QString windings = QStringLiteral("1,800,1000,50,1,1,1,1,1,1,1,1,1,1,1,1,");
    // Each row: the string; missing, true for a string short of its layout or counts and false for
    // one with fields left over; and the fault text. A count of 2147483647 is refused as short and
    // does not overflow into a small count.
    const struct
    {
        QString text;
        bool missing;
        const char* named;   // the fault as a message names it
    } cases[] = {
        {QStringLiteral("C,3,1,1,650,10,0,0,0,"), true, "record C has 8 fields, fewer than its counts call for"},
        {QStringLiteral("C,2147483647,1,1,650,10,0,0,0,2,1,"), true, "record C has 10 fields, fewer than its counts call for"},
        {QStringLiteral("D,5,1,1,0,"), true, "record D has 4 fields, fewer than its counts call for"},
        {QStringLiteral("K,1,1,14,5,6,"), true, "record K has 5 fields, fewer than its counts call for"},
        {QStringLiteral("W,26,26,1,0,1,"), true, "record W has 5 fields, fewer than its counts call for"},
        {QStringLiteral("B,1,5,0,1,"), true, "record B has 4 fields, fewer than its counts call for"},
        {QStringLiteral("C,"), true, "record C has 0 fields, fewer than its counts call for"},
        // F and J cut two short: the layout's own count is known.
        {QStringLiteral("F,65,5365,3330,1,") + windings, true, "record F has 20 fields where its layout has 22"},
        {QStringLiteral("J,0,0,1,1,0,1,1,0,0,1,1,0,1,1,0,0,1,1,0,1,1,0,0,1,1,0,1,1,0,0,1,1,0,1,"), true,
         "record J has 34 fields where its layout has 36"},
        {QStringLiteral("P,"), true, "record P has 0 fields where its layout has 1"},
        // One field more in a text record: a text split at a comma. (A record of numbers keeps
        // the fields after its layout: FieldsAfterTheLayoutAreKeptAndGoBackAsTheyCame.)
        {QStringLiteral("U,\"1,2\","), false, "record U has 2 fields where its layout has 1"},
        {QStringLiteral("N,1,2,a,b,3,4,5,6,7,"), false, "record N has 9 fields where its layout has 8"},
        {QStringLiteral("I,North,yard,"), false, "record I has 2 fields where its layout has 1"},
        {QStringLiteral("V,20202,2,2052,4,8,0,0,0,0,0,0,0,0,7,"), false, "record V has 14 fields where its layout has 13"},
    };
    for (const auto& c : cases) {
        for (const bool fileMode : {false, true}) {
            // In file mode the sum goes over the same text, and the fault is the same in both
            // modes: the sum is not counted as a field.
            const QString text = fileMode ? c.text + integrityField(c.text) : c.text;
            SCOPED_TRACE(text.toStdString());
            ErrorBoxes local;
            const CfgRecord before = modelRecord(4, 1.1f);
            CfgRecord r = before;
            CfgFieldFault fault;
            CfgDecodeHooks hooks;
            hooks.fieldFault = &fault;
            EXPECT_EQ(decodeCfgString(text, r, fileMode, hooks), CfgRejected);
            // Refused whole: not even the fields read before the fault are kept.
            EXPECT_TRUE(r == before);
            EXPECT_EQ(fault.missing, c.missing);
            EXPECT_EQ(fault.extra, !c.missing);
            EXPECT_EQ(cfgFieldFaultText(fault), QString::fromLatin1(c.named));
            EXPECT_EQ(local.count(), 0);
        }
    }
}

// A record of numbers one or more fields longer than its layout, in both editions, from a unit
// and in a file: its layout's fields are read, the fields after them kept and written back as
// they came (to a unit and to a file), named once when the record is read, holding no Send. A
// string of the letter without them leaves none.
TEST_F(DecoderTest, FieldsAfterTheLayoutAreKeptAndGoBackAsTheyCame)
{
    for (const EditionProfile& profile : {EditionProfile::edition202(), EditionProfile::edition201()}) {
        const EditionProfile* edition = &profile;
        const CfgRecord model = modelRecord(4, 1.1f);
        // Letters of numeric records only. "7," adds one field; "0,x 1,," adds three, one of them
        // not a number and one empty.
        for (const QChar letter : QStringLiteral("CDEFGHJTW")) {
            for (const QString& extra : {QStringLiteral("7,"), QStringLiteral("0,x 1,,")}) {
                for (const bool fileMode : {false, true}) {
                    // The layout's line as the encoder writes it, with the extra fields appended
                    // before any sum.
                    const QString line = encodeCfgString(letter, model, false, 0, *edition) + extra;
                    const QString text = fileMode ? line + integrityField(line) : line;
                    SCOPED_TRACE(text.toStdString());
                    CfgRecord r = model;
                    ASSERT_EQ(decodeCfgString(text, r, fileMode, *edition), CfgDecoded);
                    // Once its kept extras are removed, the record must equal one read from the
                    // plain line: the extras change no value.
                    CfgRecord withoutExtra = r;
                    withoutExtra.asCame.extraFields.clear();
                    CfgRecord layoutOnly = model;
                    const QString plainLine = encodeCfgString(letter, model, false, 0, *edition);
                    ASSERT_EQ(decodeCfgString(plainLine, layoutOnly, false, *edition), CfgDecoded);
                    EXPECT_TRUE(withoutExtra == layoutOnly) << "the layout's fields read as they are";
                    // Encoding gives back the exact text, extras and sum included, in both modes.
                    EXPECT_EQ(encodeCfgString(letter, r, fileMode, 0, *edition), text);
                    // The extras do not hold the Send: the plan for the letter is still whole.
                    EXPECT_TRUE(planCfgSend(QString(letter), r, *edition).whole());
                    const QList<CfgRangeFault> faults = cfgRangeFaults(r, *edition);
                    EXPECT_TRUE(std::none_of(faults.cbegin(), faults.cend(), [&](const CfgRangeFault& f) {
                        return cfgFaultHoldsSend(f, r, *edition);
                    }));
                    const QString message = cfgRangeFaultsReadMessage(faults, fileMode, r, *edition);
                    // The count is the commas in the extra text: 1 for "7," and 3 for "0,x 1,,".
                    // chopped(1) drops the final comma from the text the message quotes.
                    const int count = int(extra.count(QLatin1Char(',')));
                    EXPECT_EQ(message.count(QStringLiteral("Record ") + letter + QStringLiteral(": ")), 1) << qPrintable(message);
                    EXPECT_TRUE(message.contains(QStringLiteral("Record %1: %2 field%3 after its layout (\"%4\")")
                                                     .arg(letter)
                                                     .arg(count)
                                                     .arg(count == 1 ? QString() : QStringLiteral("s"))
                                                     .arg(extra.chopped(1))))
                        << qPrintable(message);
                    EXPECT_TRUE(message.contains(QStringLiteral("are kept, and a Send and a saved file write them as "
                                                                "they came")));
                    // Reading the letter's plain line again empties extraFields: each read of a
                    // letter replaces what the last one kept.
                    ASSERT_EQ(decodeCfgString(encodeCfgString(letter, model, false, 0, *edition), r, false, *edition),
                              CfgDecoded);
                    EXPECT_TRUE(r.asCame.extraFields.isEmpty());
                }
            }
        }
    }
}

// Fields that are not the plain form of the number they are read as (blanks around it, a point,
// a text after it, a leading zero, a plus sign) are read as that number and named once when the
// record is read (record, field, text); with no change their text goes back as it came, to a unit
// and to a file, and holds no Send; a value changed is written plain.
TEST_F(DecoderTest, NumbersNotInTheirPlainFormGoBackAsTheyCameUntilChanged)
{
    const CfgRecord model = modelRecord(4, 1.1f);
    // Alarm 1's set point (a Long), relay 1's value (an Integer), the F bit word, the setback
    // start minute of day.
    const struct { QChar letter; int field; std::function<qint64(const CfgRecord&)> value; std::function<void(CfgRecord&)> change; } places[] = {
        {QChar('C'), 4, [](const CfgRecord& r) { return qint64(r.alarms[0].Setpoint); }, [](CfgRecord& r) { r.alarms[0].Setpoint += 1; }},
        {QChar('D'), 4, [](const CfgRecord& r) { return qint64(r.relays[0].value); }, [](CfgRecord& r) { r.relays[0].value += 1; }},
        {QChar('F'), 1, [](const CfgRecord& r) { return qint64(r.fluidType); }, [](CfgRecord& r) { r.fluidType = qint16(r.fluidType == 1 ? 2 : 1); }},
        {QChar('J'), 5, [](const CfgRecord& r) { return qint64(r.setbackStartHour) * 60 + r.setbackStartMinute; }, [](CfgRecord& r) { r.setbackStartMinute = qint16(r.setbackStartMinute == 0 ? 1 : 0); }},
    };
    const EditionProfile& edition = EditionProfile::edition202();
    for (const auto& place : places) {
        // The served line split on commas. Its trailing comma leaves an empty last element, so the
        // join below restores the final comma.
        const QStringList served = encodeCfgString(place.letter, model, false, 0, edition).split(QLatin1Char(','));
        const qint64 n = served.at(place.field).toLongLong();
        const QString plain = QString::number(n);
        // Seven forms of the same number n: a blank before or after, ".0", ".4", a trailing
        // letter, a plus sign and leading zeros. Each reads as n, so n.4 is not rounded.
        for (const QString& came : {QStringLiteral(" ") + plain, plain + QStringLiteral(" "), plain + QStringLiteral(".0"),
                                    plain + QStringLiteral(".4"), plain + QStringLiteral("x"), QStringLiteral("+") + plain,
                                    QStringLiteral("00") + plain}) {
            for (const bool fileMode : {false, true}) {
                QStringList fields = served;
                fields[place.field] = came;
                const QString line = fields.join(QLatin1Char(','));
                const QString text = fileMode ? line + integrityField(line) : line;
                SCOPED_TRACE(text.toStdString());
                CfgRecord r = model;
                ASSERT_EQ(decodeCfgString(text, r, fileMode, edition), CfgDecoded);
                EXPECT_EQ(place.value(r), place.value(model));
                // Unchanged, the field goes back exactly as it came, sum included in file mode.
                EXPECT_EQ(encodeCfgString(place.letter, r, fileMode, 0, edition), text);
                EXPECT_TRUE(planCfgSend(QString(place.letter), r, edition).whole());
                const QList<CfgRangeFault> faults = cfgRangeFaults(r, edition);
                // Such a field is no range fault; only the read message names it.
                EXPECT_TRUE(faults.isEmpty());
                const QString message = cfgRangeFaultsReadMessage(faults, fileMode, r, edition);
                // One line per field: the opening names the source (file or unit), then the record
                // letter, the field index, the text as cfgQuotedText shows it, and the value read.
                EXPECT_EQ(message,
                          (fileMode ? QStringLiteral("The configuration file") : QStringLiteral("The connected unit"))
                              + QStringLiteral(" holds numbers not written in their plain form:\r\nRecord %1 field %2: "
                                               "%3, read as %4\r\n\r\nThey are read as the numbers they begin with and "
                                               "kept: a Send and a saved file write them as they came until their values "
                                               "are changed.")
                                    .arg(place.letter)
                                    .arg(place.field)
                                    .arg(cfgQuotedText(came))
                                    .arg(n));
                // Once the value changes, the kept text no longer applies and the field is written
                // plain, still without holding the Send.
                CfgRecord changed = r;
                place.change(changed);
                const QString back = encodeCfgString(place.letter, changed, false, 0, edition);
                EXPECT_NE(back.split(QLatin1Char(',')).at(place.field), came);
                EXPECT_TRUE(planCfgSend(QString(place.letter), changed, edition).whole());
            }
        }
    }
}

// A unit's reply carries its checksum after the record's fields: it is never read as a value.
// A reply cut two fields short is refused however its checksum reads; a whole one is taken, a
// two-byte checksum holding the code of "," included.
TEST_F(DecoderTest, ReplyChecksumIsNoField)
{
    const QString windings = QStringLiteral("1,800,1000,50,1,1,1,1,1,1,1,1,1,1,1,1,");
    // The whole F has twenty-two fields: four, the windings' sixteen, and two insulation-life
    // values. cut lacks the last two.
    const QString whole = QStringLiteral("F,65,5365,3330,1,") + windings + QStringLiteral("120000,7,");
    const QString cut = QStringLiteral("F,65,5365,3330,1,") + windings;
    const EditionProfile& edition = EditionProfile::edition202();
    const CfgRecord before = modelRecord(4, 1.1f);

    CfgRecord r = before;
    CfgFieldFault fault;
    CfgDecodeHooks hooks;
    hooks.fieldFault = &fault;
    // With the last bool false, the checksum is the text field "7959,". The cut reply is refused
    // as short, so 7959 was not taken as a value.
    EXPECT_EQ(decodeCfgReply(cut + QStringLiteral("7959,"), r, edition, false, hooks), CfgRejected);
    EXPECT_TRUE(r == before);
    EXPECT_TRUE(fault.missing);
    // With true, the checksum is two characters and then a comma; here they are a comma and code
    // 1. The added "1," still leaves the reply one field short, and it is refused, so the comma
    // inside the checksum adds no field.
    EXPECT_EQ(decodeCfgReply(cut + QStringLiteral("1,") + QChar(44) + QChar(1) + QLatin1Char(','), r, edition, true),
              CfgRejected);
    EXPECT_TRUE(r == before);

    // The whole reply yields 120000 and 7 as its last two values, and 7959 is dropped.
    EXPECT_EQ(decodeCfgReply(whole + QStringLiteral("7959,"), r, edition, false), CfgDecoded);
    EXPECT_EQ(r.endOfLife, 120000);
    EXPECT_EQ(r.initialExpendedLife, 7);
    r = before;
    // A checksum of two commas is taken off as two characters; it is not split into fields.
    EXPECT_EQ(decodeCfgReply(whole + QChar(44) + QChar(44) + QLatin1Char(','), r, edition, true), CfgDecoded);
    EXPECT_EQ(r.initialExpendedLife, 7);

    // A refusal has no checksum to take off.
    r = before;
    // The refusal text is recognised before any checksum is taken off.
    EXPECT_EQ(decodeCfgReply(QStringLiteral(":01ACK=ERR, Command Unknown\r"), r, edition, false), CfgCommandUnknown);
    // cfgReplyRecord with false drops the last field as the checksum: "V,7," gives "V,".
    EXPECT_EQ(cfgReplyRecord(QStringLiteral("V,7,"), false), QStringLiteral("V,"));
}

// The configuration's item tables (C D E F G H) and calibration tables (K L M) keep an item
// whose number lies outside the table as it came, with no error box: it is named with the
// record's range faults and holds the Send. A table with more points than it holds, the source
// lists and the status records skip it with one report.
TEST_F(DecoderTest, ItemsOutsideTheirTableAreKeptOrSkippedAndReportedOnce)
{
    // Each row is a string and the items expected in asCame.unplacedItems: letter, index of the
    // field where the item starts, and its fields. In C, count 3, item 0 starts at field 2 and
    // item 25 at field 9 (2 + 7), and item 2 between them is placed. In D, items 13 and -1 start
    // at fields 2 and 5. M keeps its two decimals as text. Rows with no kept items are skipped
    // instead: K with 15 points, L with 9, and R, b, w, B and W holding an item out of range.
    const struct
    {
        const char* text;
        QList<CfgUnplacedItem> kept;
    } cases[] = {
        {"C,3,0,1,111,1,1,1,1,25,1,222,1,1,1,1,2,1,650,10,0,0,0,",
         {{QChar('C'), 2, {0, 1, 111, 1, 1, 1, 1}}, {QChar('C'), 9, {25, 1, 222, 1, 1, 1, 1}}}},
        {"D,3,13,1,5,-1,1,5,2,17,0,", {{QChar('D'), 2, {13, 1, 5}}, {QChar('D'), 5, {-1, 1, 5}}}},
        {"E,2,4,1,1,1,1,1,2,21,3000,19000,-100,2500,", {{QChar('E'), 2, {4, 1, 1, 1, 1, 1}}}},
        {"F,65,5365,3330,2,4,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,2,800,1000,50,1,1,1,1,1,1,1,1,1,1,1,1,150000,0,",
         {{QChar('F'), 5, {4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}}},
        {"G,57,-40,10,0,2,4,1,1,1,2,3,0,12,", {{QChar('G'), 6, {4, 1, 1, 1}}}},
        {"H,2,9,4294967295,1,1,1,1,1,1,1,2,1,3000,150,1800,900,0,0,0,",
         {{QChar('H'), 2, {9, 4294967295LL, 1, 1, 1, 1, 1, 1, 1}}}},
        {"K,2,4,1,5,6,2,2,10,11,12,13,", {{QChar('K'), 2, {4, 1, 5, 6}}}},
        {"K,2,1,15,1,1,2,2,3,3,4,4,5,5,6,6,7,7,8,8,9,9,10,10,11,11,12,12,13,13,14,14,15,15,2,2,10,11,12,13,", {}},
        {"L,2,9,1,1,1,1,1,2,1,5,6,7,8,", {{QChar('L'), 2, {9, 1, 1, 1, 1, 1}}}},
        {"L,2,1,9,1,1,1,1,2,2,2,2,3,3,3,3,4,4,4,4,5,5,5,5,6,6,6,6,7,7,7,7,8,8,8,8,9,9,9,9,2,1,5,6,7,8,", {}},
        {"M,2,0,1.5,1.5,2,1.025,0.5,", {{QChar('M'), 2, {0}, {QStringLiteral("1.5"), QStringLiteral("1.5")}}}},
        {"R,2,13,5,2,86400,", {}},
        {"b,2,0,1,1,2,1,1,", {}},
        {"w,2,4,1,1,1,1,1,2,6525,-150,1,2,3,", {}},
        {"B,0,3,33,5,-1,6,1,12,1,12,1,1,1,1,1,1,1,0,5,1,1,1,1,1,1,0,", {}},
        {"W,34,0,1,1,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1,1,0,0,0,0,0,0,0,0,0,0,", {}},
    };
    for (const auto& c : cases) {
        ErrorBoxes local;
        CfgRecord r = modelRecord(4, 1.1f);
        EXPECT_EQ(decodeCfgString(QString::fromLatin1(c.text), r, false), CfgDecoded) << c.text;
        EXPECT_EQ(r.asCame.unplacedItems, c.kept) << c.text;
        // A kept item raises no box; a skipped table or list raises exactly one for
        // decodeCfgString.
        ASSERT_EQ(local.countFor(QStringLiteral("decodeCfgString")), c.kept.isEmpty() ? 1 : 0) << c.text;
        if (c.kept.isEmpty())
            EXPECT_TRUE(local.texts.first().contains(QStringLiteral("Item number outside its table"))) << c.text;
    }

    // The items after the bad ones were read.
    CfgRecord r = modelRecord(4, 1.1f);
    // After C's unplaced item 0 the decoder moves on: item 2 gets set point 650.
    decodeCfgString(QString::fromLatin1(cases[0].text), r, false);
    EXPECT_EQ(r.alarms[1].Setpoint, 650);
    // After the K table with fifteen points is skipped, table 2 still reads (x[1] = 12 from the
    // pair 12,13), and table 1 stays absent.
    decodeCfgString(QString::fromLatin1(cases[7].text), r, false);
    EXPECT_EQ(r.rtdTables[1].x[1], 12);
    EXPECT_EQ(r.rtdTables[0].present, 0);
    // Likewise for L: table 2's first point has d[0] = 8, and table 1 is absent.
    decodeCfgString(QString::fromLatin1(cases[9].text), r, false);
    EXPECT_EQ(r.pyrxTables[1].d[0], 8);
    EXPECT_EQ(r.pyrxTables[0].present, 0);
    // In B, entries 33 and -1 are out of range, yet present item 1 reads 12 and valley 0 reads 5.
    decodeCfgString(QString::fromLatin1(cases[14].text), r, false);
    EXPECT_FLOAT_EQ(r.status.present[1], 12.0f);
    EXPECT_EQ(r.status.valleys[0].value, 5);
}

// Unplaced items belong to the last string of their letter; its line goes back as it came, the
// unplaced item where it came (the Send is held while it is there), so that the file gives the
// record back as it was. Their fields are whole numbers like any other: one that is not refuses
// the string.
TEST_F(DecoderTest, UnplacedItemsLastUntilTheirLetterIsReadAgainAndTravelOnlyToAFile)
{
    CfgRecord r = modelRecord(4, 1.1f);
    // The model has twelve relays, so d begins "D,12,". left(2) + "13" + mid(4) rewrites the count
    // to 13.
    const QString d = encodeCfgString(QChar('D'), r, false);
    // Relay 13 (977, 0) is appended. It lies outside the table and is kept starting at field 2 +
    // 12 * 3 = 38.
    const QString withRelay13 = d.left(2) + QStringLiteral("13") + d.mid(4) + QStringLiteral("13,977,0,");
    ASSERT_EQ(decodeCfgString(withRelay13, r, false), CfgDecoded);
    // A C string with item 25 adds a C unplaced item; the lists of the two letters are kept side
    // by side.
    ASSERT_EQ(decodeCfgString(QStringLiteral("C,1,25,1,700,10,0,0,0,"), r, false), CfgDecoded);
    EXPECT_EQ(r.asCame.unplacedItems, (QList<CfgUnplacedItem>{{QChar('D'), 38, {13, 977, 0}}, {QChar('C'), 2, {25, 1, 700, 10, 0, 0, 0}}}));

    // As it came: the twelve relays and the relay 13 after them, counted.
    EXPECT_EQ(encodeCfgString(QChar('D'), r, false), withRelay13);
    // As a file line, the count 13 is written and relay 13 follows relay 12.
    const QString line = encodeCfgString(QChar('D'), r, true);
    EXPECT_TRUE(line.startsWith(QStringLiteral("D,13,1,"))) << qPrintable(line);
    EXPECT_TRUE(line.contains(QStringLiteral(",12,977,0,13,977,0,"))) << qPrintable(line);
    CfgRecord reopened = modelRecord(4, 1.1f);
    // Reopening the file line restores D's unplaced item and the same relays.
    ASSERT_EQ(decodeCfgString(line, reopened, true), CfgDecoded);
    EXPECT_EQ(reopened.asCame.unplacedItems, (QList<CfgUnplacedItem>{{QChar('D'), 38, {13, 977, 0}}}));
    EXPECT_EQ(reopened.relays, r.relays);

    // The next D string replaces them; C's stay.
    ASSERT_EQ(decodeCfgString(d, r, false), CfgDecoded);
    // Reading a plain D string replaced D's unplaced items and left C's in place.
    EXPECT_EQ(r.asCame.unplacedItems, (QList<CfgUnplacedItem>{{QChar('C'), 2, {25, 1, 700, 10, 0, 0, 0}}}));
    // setModel clears every unplaced item.
    setModel(4, r);
    EXPECT_TRUE(r.asCame.unplacedItems.isEmpty());

    CfgFieldFault fault;
    CfgDecodeHooks hooks;
    hooks.fieldFault = &fault;
    const CfgRecord before = r;
    // "abc" in relay 13's word refuses the string: the fields of an unplaced item must be whole
    // numbers too.
    EXPECT_EQ(decodeCfgString(QStringLiteral("D,1,13,abc,0,"), r, false, hooks), CfgRejected);
    EXPECT_EQ(cfgFieldFaultText(fault), QStringLiteral("record D, field 3 (\"abc\")"));
    EXPECT_TRUE(r == before);
}

// ---- fields that are no number ----------------------------------------------------------

// One table of field texts in a Long, an Integer, a bit word and a flag, as a reply and as a
// file line: a string holding any but a number the reader takes (blanks, then a whole number of
// a Long or of its 32 bits written unsigned) is refused and leaves the record exactly as it was,
// and the fault names the record and the field; a number taken that its field cannot hold is
// kept as it came.
TEST_F(DecoderTest, FieldThatIsNoNumberRefusesTheStringAndChangesNothing)
{
    // holds: whether the record holds what a taken field says (a count and an item number fill
    // nothing to compare).
    const struct
    {
        const char* what;
        // The layout with the field under test as %1.
        const char* layout;   // "%1" is the field tried
        // The index of %1 in the comma split, 0 being the letter.
        int field;
        // The range passed to readerFieldTexts, the span of the field's type.
        qint64 min, max;
        // Whether the record holds the value a taken field gives. The bit-word row looks in the
        // kept item's second field, since alarm 25 lies outside the table.
        std::function<bool(const CfgRecord&, qint64)> holds;
    } places[] = {
        {"a Long (set point)", "C,1,1,3,%1,20,5,5,0,", 4, wholeRange::kLongMin, wholeRange::kLongMax,
         [](const CfgRecord& r, qint64 v) { return r.alarms[0].Setpoint == v; }},
        {"an Integer (zero-scale current)", "E,1,1,43,%1,20000,0,1600,", 4, wholeRange::kIntegerMin,
         wholeRange::kIntegerMax, [](const CfgRecord& r, qint64 v) { return r.rtx[0].Zero_uA == v; }},
        // The module word is a Long: what is taken goes back as it came.
        {"a Long (module word)", "T,0,%1,", 2, wholeRange::kLongMin, wholeRange::kLongMax,
         [](const CfgRecord& r, qint64 v) { return r.moduleWord == v; }},
        {"a bit word (alarm word of an alarm kept outside the table)", "C,1,25,%1,700,10,0,0,0,", 3,
         wholeRange::kLongMin, wholeRange::kWordMax,
         [](const CfgRecord& r, qint64 v) { return r.asCame.unplacedItems.value(0).fields.value(1) == v; }},
        {"a count", "D,%1,", 1, wholeRange::kLongMin, wholeRange::kLongMax, [](const CfgRecord&, qint64) { return true; }},
        {"an item number", "D,1,%1,1,0,", 2, wholeRange::kLongMin, wholeRange::kLongMax,
         [](const CfgRecord&, qint64) { return true; }},
        {"a flag (source list)", "W,1,0,%1,", 3, wholeRange::kLongMin, wholeRange::kLongMax,
         [](const CfgRecord& r, qint64 v) { return (r.sourceEnabled[0] != 0) == (v != 0); }},
    };
    for (const auto& place : places) {
        // For each text, readerFieldTexts tells whether the reader takes it, the value it gives,
        // whether that value is kept as it came, and whether its text is kept.
        for (const FieldTextCase& c : readerFieldTexts(place.min, place.max)) {
            for (const bool fileMode : {false, true}) {
                const QString record = QString::fromLatin1(place.layout).arg(c.text);
                const QString text = fileMode ? record + integrityField(record) : record;
                SCOPED_TRACE(QStringLiteral("%1, %2, %3: %4")
                                 .arg(QLatin1String(place.what), QLatin1String(c.name),
                                      fileMode ? QStringLiteral("file line") : QStringLiteral("reply"), text)
                                 .toStdString());
                const CfgRecord before = modelRecord(4, 1.1f);
                CfgRecord r = before;
                CfgFieldFault fault;
                CfgDecodeHooks hooks;
                hooks.fieldFault = &fault;
                ErrorBoxes local;
                const int result = decodeCfgString(text, r, fileMode, hooks);
                // A count the string holds no groups for leaves it short.
                if (c.taken && place.field == 1 && c.value > 0) {
                    // Only the count row gets here: a positive count calls for groups the string
                    // lacks, so the fault is missing rather than a bad number.
                    EXPECT_EQ(result, CfgRejected);
                    EXPECT_TRUE(fault.missing);
                    continue;
                }
                if (c.taken) {
                    EXPECT_EQ(result, CfgDecoded);
                    // A taken string names no faulty field.
                    EXPECT_EQ(fault.field, 0);
                    // A number its field cannot hold is kept as it came, the field holding 0.
                    EXPECT_TRUE(place.holds(r, c.kept ? 0 : c.value));
                    // asCame.numbers holds an entry with this value and an empty text exactly when
                    // the value is kept but its text is not.
                    EXPECT_EQ(std::any_of(r.asCame.numbers.cbegin(), r.asCame.numbers.cend(),
                                          [&c](const CfgKeptNumber& k) { return k.value == c.value && k.text.isEmpty(); }),
                              c.kept && !c.textKept);
                    // A text that is not its number's plain form goes back as it came, to a unit and
                    // to a file (the places that shape the line aside: a count, an item number).
                    if (c.textKept && place.layout[0] != 'D') {
                        // The D rows are skipped above: a count and an item number shape the line
                        // and are written anew.
                        const QString back = encodeCfgString(QLatin1Char(place.layout[0]), r, fileMode);
                        EXPECT_EQ(back.split(QLatin1Char(',')).value(place.field), c.text) << qPrintable(back);
                    }
                    continue;
                }
                EXPECT_EQ(result, CfgRejected);
                EXPECT_TRUE(r == before) << "a refused string changes nothing";
                EXPECT_EQ(fault.letter, QLatin1Char(place.layout[0]));
                EXPECT_EQ(fault.field, place.field);
                EXPECT_FALSE(fault.missing);
                // A text that opens with a quote is named by the part left before its comma, which
                // for this table is "\"1.
                EXPECT_EQ(fault.text, c.text.startsWith(QLatin1Char('"')) ? QStringLiteral("\"1") : c.text);
                EXPECT_EQ(local.count(), 0) << "the caller tells the user, not the error handler";
            }
        }
    }

    CfgFieldFault fault;
    fault.letter = QLatin1Char('C');
    fault.field = 4;
    fault.text = QStringLiteral("abc");
    EXPECT_EQ(cfgFieldFaultText(fault), QStringLiteral("record C, field 4 (\"abc\")"));
    // A 50-digit text is cut to 40 characters and "..." in the message.
    fault.text = QString(50, QLatin1Char('9'));
    EXPECT_EQ(cfgFieldFaultText(fault), QStringLiteral("record C, field 4 (\"") + QString(40, QLatin1Char('9'))
                                            + QStringLiteral("...\")"));
    // Once missing is set, the message reports a missing field and no longer quotes the text.
    fault.missing = true;
    EXPECT_EQ(cfgFieldFaultText(fault), QStringLiteral("record C, field 4 is missing"));
}

// The decimal fields (calibration factors, relay seconds) are decimal numbers: a sign, digits
// and one point.
TEST_F(DecoderTest, DecimalFieldThatIsNoNumberRefusesTheString)
{
    // Taken: a decimal with no whole part (.5), one with no fraction (2.), and a relay time with a
    // fraction. Refused: letters, an empty field, a lone sign, two points, an exponent, and a
    // quoted text holding a comma.
    const struct { const char* text; bool taken; } cases[] = {
        {"M,1,1,1.012500,-0.5,", true}, {"M,1,1,.5,2.,", true}, {"R,1,4,129600.5,", true},
        {"M,1,1,abc,1.0,", false}, {"M,1,1,,1.0,", false}, {"M,1,1,1.0,-,", false}, {"M,1,1,1.0.0,1.0,", false},
        {"M,1,1,1e3,1.0,", false}, {"R,1,4,\"1,2\",", false},
    };
    for (const auto& c : cases) {
        const CfgRecord before = modelRecord(4, 1.1f);
        CfgRecord r = before;
        EXPECT_EQ(decodeCfgString(QString::fromLatin1(c.text), r, false), c.taken ? CfgDecoded : CfgRejected) << c.text;
        if (!c.taken)
            EXPECT_TRUE(r == before) << c.text;
    }
}

// A file line refused for its sum leaves nothing of itself behind either.
TEST_F(DecoderTest, FileLineWithAWrongSumChangesNothing)
{
    const CfgRecord before = modelRecord(4, 1.1f);
    CfgRecord r = before;
    const QString record = QStringLiteral("C,1,1,3,955,20,5,5,0,");
    // An integrity field that does not match refuses the line before anything is stored.
    EXPECT_EQ(decodeCfgString(record + QStringLiteral("12345,"), r, true), CfgRejected);
    EXPECT_TRUE(r == before);
    EXPECT_EQ(decodeCfgString(record + integrityField(record), r, true), CfgDecoded);
    EXPECT_EQ(r.alarms[0].Setpoint, 955);
}

// The identity record is read whole or not at all.
TEST_F(DecoderTest, IdentityRecordThatDoesNotReadChangesNothing)
{
    // Rows: a V string, its protocol, the field the fault names (0 for a string that decodes) and
    // whether that field is missing. At 1.1 a 9 or -1 in field 5 is refused as a value and not as
    // missing. 99999 in field 3 decodes as a 32-bit word. 70000 in fields 1 and 4 is refused: V
    // keeps nothing as it came.
    const struct { const char* text; float protocol; int field; bool missing; } cases[] = {
        {"V,20202,2,2052,4,8,1,0,", 1.1f, 8, true},
        {"V,20202,2,2052,4,", 1.1f, 5, true},
        {"V,20202,", 1.1f, 2, true},
        {"V,20202,2,2052,4,9,0,0,0,0,0,0,0,0,0,", 1.1f, 5, false},
        {"V,20202,2,2052,4,-1,", 1.1f, 5, false},
        {"V,20202,2,2052,abc,8,0,0,0,0,0,0,0,0,", 1.1f, 4, false},
        {"V,20202,2,99999,4,8,0,0,0,0,0,0,0,0,", 1.1f, 0, false},   // a word: any 32 bits
        {"V,70000,2,2052,4,8,0,0,0,0,0,0,0,0,", 1.1f, 1, false},    // the firmware code is an Integer
        {"V,20202,2,2052,70000,8,0,0,0,0,0,0,0,0,", 1.1f, 4, false},   // nothing of it is kept
        {"V,8211,1,10,1,1,1,", 0.9f, 7, true},
        {"V,8211,1,10,1,1,1,1,65280,0,0,0,x,", 0.9f, 12, false},
        {"V,8207,1,", 0.7f, 3, true},
        {"V,8207,1,10,", 0.7f, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CfgRecord before = modelRecord(4, c.protocol);
        CfgRecord r = before;
        CfgFieldFault fault;
        CfgDecodeHooks hooks;
        hooks.fieldFault = &fault;
        int hookCalls = 0;
        // Counts revisionDecoded calls; a refused V must not fire the hook.
        hooks.revisionDecoded = [&](const CfgRecord&) { ++hookCalls; };
        ErrorBoxes local;
        const int result = decodeCfgString(QString::fromLatin1(c.text), r, false, hooks);
        EXPECT_EQ(local.count(), 0);
        if (c.field == 0) {
            EXPECT_EQ(result, CfgDecoded);
            continue;
        }
        EXPECT_EQ(result, CfgRejected);
        EXPECT_TRUE(r == before);
        EXPECT_EQ(hookCalls, 0) << "no acknowledge follows a refused identity";
        EXPECT_EQ(fault.field, c.field);
        EXPECT_EQ(fault.missing, c.missing);
    }
}

// The status values the monitor shows: one the field cannot hold is kept as unreadable and the
// rest of the status is read; any other field that is no number refuses the status.
TEST_F(DecoderTest, StatusValueThatIsNoNumberIsKeptAsUnreadable)
{
    // Builds a B at 1.1: three present values (0:653, 1: the given text, 2:700), one peak/valley
    // group whose slot and peak value are given, valley 3 at -50, and relay 12 on.
    auto status = [](const QString& present, const QString& peak, const QString& slot = QStringLiteral("3")) {
        return QStringLiteral("B,0,3,0,653,1,%1,2,%2,1,%3,%4,7,4,2024,13,5,9,3,-50,1,2,2023,1,2,3,1,12,1,0,")
            .arg(present, QStringLiteral("700"), slot, peak);
    };
    // Present values read within ±16777216, the range in which a float holds every whole number;
    // 16777217 is unreadable. Peaks take the whole Long range, -2147483648 to 2147483647, and one
    // past it is unreadable. A text, an empty field and a quoted one are unreadable too, while the
    // rest of the status is still read.
    const struct { const char* present; bool presentRead; const char* peak; bool peakRead; } cases[] = {
        {"99999999999", false, "900", true},
        {"16777216", true, "2147483647", true},
        {"-16777216", true, "-2147483648", true},
        {"16777217", false, "2147483648", false},
        {"abc", false, "", false},
        {"\"1", false, "12345678901234567890", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.present) + " " + c.peak);
        CfgRecord r = modelRecord(8, 1.1f);
        // Both flags start set, so the cleared flags below show that a value read again is
        // readable again.
        r.status.presentUnreadable[1] = true;   // a value read again is readable again
        r.status.peaks[3].unreadable = true;
        EXPECT_EQ(decodeCfgString(status(QString::fromLatin1(c.present), QString::fromLatin1(c.peak)), r, false), CfgDecoded);
        EXPECT_FLOAT_EQ(r.status.present[0], 653.0f);
        EXPECT_FALSE(r.status.presentUnreadable[0]);
        EXPECT_EQ(r.status.presentUnreadable[1], !c.presentRead);
        if (c.presentRead)
            EXPECT_FLOAT_EQ(r.status.present[1], float(QString::fromLatin1(c.present).toLongLong()));
        EXPECT_FLOAT_EQ(r.status.present[2], 700.0f);
        EXPECT_EQ(r.status.peaks[3].unreadable, !c.peakRead);
        if (c.peakRead)
            EXPECT_EQ(r.status.peaks[3].value, QString::fromLatin1(c.peak).toLongLong());
        EXPECT_EQ(r.status.peaks[3].year, 2024);
        EXPECT_EQ(r.status.valleys[3].value, -50);
        EXPECT_EQ(r.status.relayState[11], -1);
    }

    // Indexes, counts, dates and relay states are no values to show: the status is refused.
    for (const QString& bad : {status(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("x")),
                               QStringLiteral("B,0,1,abc,653,0,0,"), QStringLiteral("B,0,1,0,653,0,1,12,zz,0,"),
                               QStringLiteral("B,0,0,1,3,900,7,4,99999,13,5,9,3,-50,1,2,2023,1,2,3,0,")}) {
        // Bad strings: slot "x", present index "abc", date field "zz", and year 99999. These
        // fields refuse the whole status.
        SCOPED_TRACE(bad.toStdString());
        const CfgRecord before = modelRecord(8, 1.1f);
        CfgRecord r = before;
        EXPECT_EQ(decodeCfgString(bad, r, false), CfgRejected);
        EXPECT_TRUE(r == before);
    }

    // The older protocol's status likewise.
    CfgRecord r = modelRecord(8, 0.9f);
    // The 0.9 B carries no indexes: present value 3 is too large and the first peak slot's value
    // is "abc". Both are marked unreadable while their neighbours read.
    QStringList b09{"B"};
    for (int k = 0; k < 20; ++k)
        b09 << (k == 2 ? QStringLiteral("99999999999") : QString::number(100 + k));
    for (int k = 0; k < 24; ++k)
        b09 << (k == 0 ? QStringLiteral("abc") : QStringLiteral("5")) << "7" << "4" << "2024" << "13" << "5" << "9";
    b09 << "0" << "0";
    EXPECT_EQ(decodeCfgString(fields(b09), r, false), CfgDecoded);
    EXPECT_TRUE(r.status.presentUnreadable[2]);
    EXPECT_FLOAT_EQ(r.status.present[3], 103.0f);
    EXPECT_TRUE(r.status.peaks[0].unreadable);
    EXPECT_EQ(r.status.peaks[1].value, 5);
}

TEST_F(DecoderTest, SkippedTableKeepsTheFileLineAligned)
{
    // A table with too many points is skipped with its marker; the sum is still found.
    QString line = QStringLiteral("K,1,1,15,");
    // Fifteen points, one more than the table takes, then the F marker and the sum. The table is
    // skipped, the sum is still found at the end, and one box is raised.
    for (int k = 0; k < 15; ++k)
        line += QStringLiteral("1,2,");
    line += QStringLiteral("F,");
    line += integrityField(line);
    CfgRecord r = modelRecord(8);
    EXPECT_EQ(decodeCfgString(line, r, true), CfgDecoded);
    EXPECT_EQ(r.rtdTables[0].present, 0);
    EXPECT_EQ(boxes.countFor(QStringLiteral("decodeCfgString")), 1);
}

TEST_F(DecoderTest, UnknownBitFieldValuesAreWrittenBackUnchanged)
{
    CfgRecord r = modelRecord(4, 1.1f, true);
    // Each word sets bit 0 and puts a value no list holds in its field. C Source starts at bit 11
    // (81921), D cneqp at bit 6 (2561), E Source at bit 1 (101), H Assoc at bit 9 and InputType at
    // bit 15 (305153), and F has fluid type in the low bits and winding type from bit 3 (53).
    const QString c = QStringLiteral("C,1,1,") + QString::number(1 + (40 << 11)) + QStringLiteral(",700,10,0,0,0,");
    const QString d = QStringLiteral("D,1,1,") + QString::number(1 + (40 << 6)) + QStringLiteral(",0,");
    const QString e = QStringLiteral("E,1,1,") + QString::number(1 + (50 << 1)) + QStringLiteral(",4000,20000,0,1600,");
    const QString h = QStringLiteral("H,1,1,") + QString::number(1 + (20 << 9) + (9 << 15)) + QStringLiteral(",3000,150,1800,900,0,0,0,");
    const QString f = QStringLiteral("F,") + QString::number(5 + (6 << 3)) + QStringLiteral(",5365,3330,0,150000,0,");
    for (const QString& s : {c, d, e, h, f})
        EXPECT_EQ(decodeCfgString(s, r, false), CfgDecoded) << s.toStdString();
    EXPECT_EQ(r.alarms[0].Source, 40);
    EXPECT_EQ(r.relays[0].cneqp, 40);
    EXPECT_EQ(r.rtx[0].Source, 50);
    EXPECT_EQ(r.pyrx[0].Assoc, 20);
    EXPECT_EQ(r.pyrx[0].InputType, 9);
    EXPECT_EQ(r.fluidType, 5);
    EXPECT_EQ(r.windingType, 6);

    // Each word is written back with the same value: the decoder kept the unknown codes instead of
    // clearing them.
    EXPECT_TRUE(encodeCfgString(QChar('C'), r, false).startsWith(QStringLiteral("C,1,1,") + QString::number(1 + (40 << 11)) + ","));
    EXPECT_TRUE(encodeCfgString(QChar('D'), r, false).startsWith(QStringLiteral("D,1,1,") + QString::number(1 + (40 << 6)) + ","));
    EXPECT_TRUE(encodeCfgString(QChar('E'), r, false).startsWith(QStringLiteral("E,1,1,") + QString::number(1 + (50 << 1)) + ","));
    EXPECT_TRUE(encodeCfgString(QChar('H'), r, false).startsWith(QStringLiteral("H,1,1,") + QString::number(1 + (20 << 9) + (9 << 15)) + ","));
    EXPECT_TRUE(encodeCfgString(QChar('F'), r, false).startsWith(QStringLiteral("F,") + QString::number(5 + (6 << 3)) + ","));
}

} // namespace
