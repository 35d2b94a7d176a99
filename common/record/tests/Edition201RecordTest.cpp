// The edition 2.01 view of the configuration record: model defaults, source lists, name
// lists, retrieve letters, the firmware table by ranges and the settings string.
#include "common/record/CfgRecord.h"
#include "common/record/CfgSources.h"
#include "common/record/EditionProfile.h"
#include "common/record/FirmwareTable.h"
#include "common/record/NameLists.h"
#include "common/record/ProgramSettings.h"

#include <gtest/gtest.h>

namespace {

// The edition 2.01 profile used throughout; calls that omit the edition work in the current
// edition, as the contrasting checks below show.
const EditionProfile kOlder = EditionProfile::edition201();
// A fixed time is passed to setModel so the results do not depend on the clock.
const QDateTime kWhen(QDate(2024, 3, 7), QTime(14, 5, 9));

// Model 6 on a default record in 2.01 sets the firmware defaults, two RTDs and an enabled alarm 12
// with its setpoint. Alarms from 13 on, sources from code 23 on and displayed sources from 21 on
// stay zero.
TEST(Edition201Record, SetModelOfAZeroedNvbRecord)
{
    CfgRecord r;
    setModel(6, r, kOlder, kWhen);

    EXPECT_EQ(r.firmwareCode, 20201);
    EXPECT_EQ(r.revision, 5);
    EXPECT_FLOAT_EQ(r.protocolVersion, 1.0f);
    EXPECT_EQ(r.rtdCount, 2);
    EXPECT_EQ(r.inputFunction[0], 9);
    EXPECT_EQ(r.inputFunction[1], 10);
    EXPECT_EQ(r.inputFunction[2], 0);
    EXPECT_EQ(r.ltcFunction, cfg::kTrue);
    EXPECT_EQ(r.alarms[11].Setpoint, 1250);
    EXPECT_EQ(r.alarms[11].enabled, cfg::kTrue);
    EXPECT_EQ(triggerValue(r.alarms[11].trigger), 0);
    for (int i = 12; i < cfg::kAlarmCount; ++i)
        EXPECT_TRUE(r.alarms[i] == AlarmCfg{}) << "alarm " << i + 1;
    EXPECT_EQ(r.ilaOption, 0);
    EXPECT_EQ(r.endOfLife, 0);
    EXPECT_EQ(r.initialExpendedLife, 0);
    for (int i = 23; i < cfg::kSourceListSize; ++i) {
        EXPECT_EQ(r.sourceEnabled[i], 0) << i;
        EXPECT_EQ(r.sourcePossible[i], 0) << i;
    }
    for (int i = 21; i < cfg::kSourceListSize; ++i)
        EXPECT_EQ(r.sourceDisplayed[i], 0) << i;
    // The daily window and the calendar schedule come out empty, and the calendar keeps start
    // month 1 and stop day 1.
    EXPECT_EQ(dailyWindow(r), DailyWindow{});
    EXPECT_EQ(r.schedules[TriggerCalendar].enabled, cfg::kFalse);
    EXPECT_EQ(r.schedules[TriggerCalendar].startMonth, 1);
    EXPECT_EQ(r.schedules[TriggerCalendar].stopDay, 1);
}

// The current edition enables alarms beyond twelve, so setting the model again in 2.01 must clear
// them while the firmware already in the record stays.
TEST(Edition201Record, SetModelResetsAlarmsBeyondTwelveOfAnEarlierRecord)
{
    CfgRecord r;
    setModel(4, r, kWhen);                 // a 2.02 record with 24 alarms in use
    ASSERT_EQ(r.alarms[12].enabled, cfg::kTrue);
    setModel(4, r, kOlder, kWhen);
    EXPECT_TRUE(r.alarms[12] == AlarmCfg{});
    EXPECT_EQ(r.firmwareCode, 20202) << "a record with a firmware keeps it";
}

TEST(Edition201Record, SourceFlagsAreTheCurrentEditionsUpToCode22AndNothingAbove)
{
    for (const bool module : {false, true}) {
        for (int model = 3; model <= 9; ++model) {
            CfgRecord current;
            current.pyrxOption = cfgFlag(module);
            setModel(model, current, kWhen);

            // Entries that 2.01 does not own are filled with the marker 7, so the test can show
            // that setSourceEnable in 2.01 leaves them untouched.
            CfgRecord older = current;
            for (int i = 23; i < cfg::kSourceListSize; ++i)
                older.sourceEnabled[i] = older.sourcePossible[i] = older.sourceDisplayed[i] = 7;
            for (int i = 21; i < 23; ++i)
                older.sourceDisplayed[i] = 7;
            PyrxControl control;
            getPyrxControl(older, control);
            InputFunctions fn = older.inputFunction;
            // The flags are recomputed in 2.01 from the same module control and input functions,
            // with the LTC function passed as a bool.
            setSourceEnable(older, control, fn, older.ltcFunction != 0, kOlder);

            // Below code 23, and below 21 for displayed sources, the 2.01 flags must equal the
            // current edition's for both module settings and models 3 to 9.
            for (int i = 0; i < 23; ++i) {
                EXPECT_EQ(older.sourceEnabled[i], current.sourceEnabled[i]) << model << " " << i;
                EXPECT_EQ(older.sourcePossible[i], current.sourcePossible[i]) << model << " " << i;
            }
            for (int i = 0; i < 21; ++i)
                EXPECT_EQ(older.sourceDisplayed[i], current.sourceDisplayed[i]) << model << " " << i;
            for (int i = 23; i < cfg::kSourceListSize; ++i) {
                EXPECT_EQ(older.sourceEnabled[i], 7) << i;
                EXPECT_EQ(older.sourcePossible[i], 7) << i;
            }
            for (int i = 21; i < cfg::kSourceListSize; ++i)
                EXPECT_EQ(older.sourceDisplayed[i], 7) << i;
        }
    }
}

TEST(Edition201Record, KpWithModuleHasTheCurrentInputSources)
{
    CfgRecord r;
    r.pyrxOption = cfg::kTrue;
    setModel(4, r, kOlder, kWhen);
    // Module channel 2 is installed and enabled as a current input, so winding 2 current becomes a
    // possible and enabled source, while SrcWinding2Lol stays 0.
    r.pyrx[1].installed = r.pyrx[1].enabled = r.pyrx[1].currentInput = cfg::kTrue;
    PyrxControl control;
    getPyrxControl(r, control);
    setSourceEnable(r, control, r.inputFunction, false, kOlder);
    EXPECT_EQ(r.sourcePossible[SrcWinding2Current], cfg::kTrue);
    EXPECT_EQ(r.sourceEnabled[SrcWinding2Current], cfg::kTrue);
    EXPECT_EQ(r.sourceEnabled[SrcHighestCurrent], cfg::kTrue);
    EXPECT_EQ(r.sourceEnabled[SrcWinding2Lol], 0);
}

TEST(Edition201Record, ExtraRetrieveLetters)
{
    // Each row gives a firmware code and revision with the expected extra retrieve letters in 2.01
    // and in 2.02; in every row the 2.02 letters are the 2.01 letters plus N.
    struct Case { qint16 firmware; qint16 revision; const char* older; const char* current; };
    const Case cases[] = {
        {20201, 5, "IUKLM", "IUKLMN"},
        {20202, 3, "IUKLM", "IUKLMN"},
        {20200, 5, "I", "IN"},
        {20200, 4, "", "N"},
        {10200, 9, "", "N"},
    };
    for (const Case& c : cases) {
        CfgRecord r;
        r.firmwareCode = c.firmware;
        r.revision = c.revision;
        EXPECT_EQ(getExtraRetrieveLetters(r, kOlder), QLatin1String(c.older)) << c.firmware << " " << c.revision;
        EXPECT_EQ(getExtraRetrieveLetters(r, EditionProfile::edition202()), QLatin1String(c.current));
    }
}

TEST(Edition201Record, NameLists)
{
    // 2.01 has 23 source names, with Current 1 to 3 and Highest Current at 5 to 8 and Sensor
    // Failure last.
    const QStringList sources = loadSourceNames(kOlder);
    ASSERT_EQ(sources.size(), 23);
    EXPECT_EQ(sources[5], QStringLiteral("Current 1"));
    EXPECT_EQ(sources[6], QStringLiteral("Current 2"));
    EXPECT_EQ(sources[7], QStringLiteral("Current 3"));
    EXPECT_EQ(sources[8], QStringLiteral("Highest Current"));
    EXPECT_EQ(sources[22], QStringLiteral("Sensor Failure"));
    EXPECT_EQ(triggerNames(kOlder), (QStringList{"None", "Daily", "Calendar", "Both"}));

    CfgRecord r;
    setModel(4, r, kOlder, kWhen);
    const NameLists lists = loadNameLists(r, kOlder);
    EXPECT_EQ(lists.sourceNames, sources);
    EXPECT_EQ(lists.triggerNames, triggerNames(kOlder));
    // Without an edition, loadNameLists gives the current edition's source names.
    EXPECT_EQ(loadNameLists(r).sourceNames, loadSourceNames());
}

struct RangeCase
{
    qint16 code;
    qint16 revision;
    bool showRevision;
    const char* firmwareText;
    const char* productText;
    float protocol;
    qint32 generation;
    int modelType;   // -1: the record's model (HW) is kept
};

// Each row gives checkValidFirmware a code and revision on a model 7 record, then states the
// firmware text, product text, protocol, generation and model type expected back.
const RangeCase kRanges[] = {
    {20202, 2, true, "KRVSYS0202 Rev 2", "Enhanced Stelmarin", 1.0f, 2, -1},
    {7203, 1, true, "J7WSYS0x03 Rev 1", "Stelmarin II", 0.0f, 1, 7},
    {8206, 0, false, "KRVSYS0101", "Enhanced Stelmarin", 0.0f, 1, -1},
    {8207, 0, false, "KRVSYS0107", "Enhanced Stelmarin", 0.0f, 1, -1},
    {8208, 0, false, "KRVSYS0109", "Enhanced Stelmarin", 0.0f, 1, -1},
    {8211, 0, false, "KRVSYS0111", "Enhanced Stelmarin", 0.9f, 2, -1},
    {10500, 0, false, "JVWSYS0x300", "Stelmarin II", 0.0f, 1, 10},
    {4201, 0, false, "J4WSYS0x01", "Stelmarin II", 0.7f, 1, 4},
    {5204, 0, false, "J5WSYS0x04", "Stelmarin II", 0.0f, 1, 5},
    {8203, 0, false, "J8WSYS0x03", "Stelmarin II", 0.0f, 1, 8},
    {9203, 0, false, "J9WSYS0x03", "Stelmarin II", 0.0f, 1, 9},
    {10200, 0, false, "KRVSYS0200", "Enhanced Stelmarin", 1.0f, 2, -1},
    {20200, 4, true, "KRVSYS0200 Rev 4", "Enhanced Stelmarin", 1.0f, 2, -1},
    {20201, 5, true, "KRVSYS0201 Rev 5", "Enhanced Stelmarin", 1.0f, 2, -1},
    {15000, 1, true, "previous Rev 1", "previous product", 0.0f, 1, -1},
};

class FirmwareRangesTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(FirmwareRangesTest, Row)
{
    const RangeCase& c = GetParam();
    CfgRecord r;
    setModel(7, r, kOlder, kWhen);
    r.firmwareCode = c.code;
    r.revision = c.revision;
    // Product and firmware start as marker texts, so a row such as 15000 can show that
    // checkValidFirmware keeps the previous texts and only adds the revision.
    QString product = QStringLiteral("previous product");
    QString firmware = QStringLiteral("previous");
    EXPECT_FLOAT_EQ(checkValidFirmware(r, product, firmware, c.showRevision, kOlder), c.protocol);
    EXPECT_EQ(firmware, QLatin1String(c.firmwareText));
    EXPECT_EQ(product, QLatin1String(c.productText));
    EXPECT_EQ(r.firmwareGeneration, c.generation);
    // A modelType of -1 in a row means the record stays model 7.
    EXPECT_EQ(r.modelType, c.modelType < 0 ? 7 : c.modelType);
}

INSTANTIATE_TEST_SUITE_P(Edition201, FirmwareRangesTest, ::testing::ValuesIn(kRanges));

TEST(Edition201Record, RangeModelsSetEveryModelFlag)
{
    struct Case { qint16 code; bool hw, qy, kp, kpz, nvb; };
    const Case cases[] = {{4300, false, false, true, false, false}, {5300, false, false, true, true, false},
                          {6500, true, false, false, false, false}, {8100, false, false, true, true, true},
                          {9300, false, true, false, false, false}};
    for (const Case& c : cases) {
        CfgRecord r;
        // Every model flag starts at 9, so the test proves checkValidFirmware clears the flags a
        // range does not set as well as setting the others.
        r.modelHW = r.modelQY = r.modelKP = r.modelKPZ = r.modelNVB = 9;
        r.firmwareCode = c.code;
        QString product, firmware;
        checkValidFirmware(r, product, firmware, false, kOlder);
        EXPECT_EQ(r.modelHW != 0, c.hw) << c.code;
        EXPECT_EQ(r.modelQY != 0, c.qy) << c.code;
        EXPECT_EQ(r.modelKP != 0, c.kp) << c.code;
        EXPECT_EQ(r.modelKPZ != 0, c.kpz) << c.code;
        EXPECT_EQ(r.modelNVB != 0, c.nvb) << c.code;
    }
}

TEST(Edition201Record, SettingsSetFirmwareAndRevisionButNoAcknowledge)
{
    ProgramSettings program;
    program.edition = kOlder;
    CfgRecord record;
    // Fields: level U with edition STD, model 6, no module, name NVB, firmware 20202 revision 3,
    // protocol 1.0, unit 01, no COM port, serial 115200,N,8,1, no TCP host and port 0.
    const QString name = decodeSettings(QStringLiteral("USTD, 6,0,NVB, 20202, 3,1.0,01, 0,115200,N,8,1,,0,"), program, record);
    EXPECT_EQ(name, QStringLiteral("NVB"));
    EXPECT_EQ(record.firmwareCode, 20202);
    EXPECT_EQ(record.revision, 3);
    EXPECT_FLOAT_EQ(record.protocolVersion, 1.0f);
    // The 2.01 profile keeps unitAckFlag clear here, and again after updateAckFlag is called
    // directly.
    EXPECT_FALSE(program.unitAckFlag);
    EXPECT_FALSE(program.binaryCsFlag);
    // Decoding in 2.01 leaves alarm 13's setpoint and ilaOption at zero.
    EXPECT_EQ(record.alarms[12].Setpoint, 0);
    EXPECT_EQ(record.ilaOption, 0);
    updateAckFlag(record, program);
    EXPECT_FALSE(program.unitAckFlag);

    ProgramSettings current;
    CfgRecord other;
    decodeSettings(QStringLiteral("USTD, 6,0,NVB, 20202, 3,1.1,01, 0,115200,N,8,1,,0,"), current, other);
    // In the default edition, the same firmware and revision set the flag.
    EXPECT_TRUE(current.unitAckFlag);

    ProgramSettings older;
    older.edition = kOlder;
    decodeSettings(QStringLiteral("USTD, 6,0,NVB, 8211, 3,0.9,01, 0,115200,N,8,1,,0,"), older, other);
    // Protocol 0.9 is below 1.0, so binaryCsFlag is set.
    EXPECT_TRUE(older.binaryCsFlag);
}

// Values 0 to 3 round-trip with bit 0 as daily and bit 1 as calendar, and weekly and monthly are
// cleared even though every flag starts set.
TEST(Edition201Record, TriggerValueIsDailyPlusTwiceCalendar)
{
    for (int value = 0; value <= 3; ++value) {
        TriggerFlags t;
        t.fill(cfg::kTrue);
        setTriggerValue(t, value);
        EXPECT_EQ(triggerValue(t), value);
        EXPECT_EQ(t[TriggerWeekly], 0);
        EXPECT_EQ(t[TriggerMonthly], 0);
        EXPECT_EQ(t[TriggerDaily] != 0, (value & 1) != 0);
        EXPECT_EQ(t[TriggerCalendar] != 0, (value & 2) != 0);
    }
}

TEST(Edition201Record, DailyWindowRoundTrips)
{
    // Each window is start hour, start minute, length hours and length minutes; a zero length
    // leaves the daily schedule disabled.
    const DailyWindow windows[] = {{23, 0, 2, 0}, {0, 0, 0, 0}, {6, 30, 12, 15}, {0, 0, 24, 0}, {12, 0, 23, 59}};
    for (const DailyWindow& w : windows) {
        CfgRecord r;
        setDailyWindow(r, w);
        EXPECT_EQ(dailyWindow(r), w) << w.startHour << ":" << w.startMinute << " for " << w.lengthHours;
        EXPECT_EQ(r.schedules[TriggerDaily].enabled != 0, w.lengthHours != 0 || w.lengthMinutes != 0);
    }
    CfgRecord r;
    // 23:00 for two hours wraps past midnight to a stop at 1:00, and the daily schedule's stop
    // date is 12/31.
    setDailyWindow(r, {23, 0, 2, 0});
    const AlarmTimeCfg& d = r.schedules[TriggerDaily];
    EXPECT_EQ(d.stopHour, 1);
    EXPECT_EQ(d.stopMinute, 0);
    EXPECT_EQ(d.stopMonth, 12);
    EXPECT_EQ(d.stopDay, 31);
}

} // namespace
