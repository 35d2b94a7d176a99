/*
 * Checks setModel, getModelType and getRtdCount. A parameterised test crosses each model type 3 to
 * 9 with the module option on and off. It checks every default a fresh record gets, including
 * model flags, inputs, winding limits, table samples and the per-channel module settings. Further
 * tests show what setModel keeps from a filled record and that records copy and compare as values.
 * The rest cover the priority by which model flags map back to a type, RTD counts per type, and an
 * unknown type.
 */
#include "common/record/CfgRecord.h"
#include "common/record/CfgSources.h"

#include <gtest/gtest.h>

namespace {

// Expected model flags, RTD count, first three input function codes and LTC flag for one model
// type.
struct ModelCase
{
    int type;
    bool kp, kpz, nvb, hw, qy;
    qint16 rtdCount;
    std::array<qint16, 3> inputs;
    bool ltc;
};

// Only types 6 and 8 set NVB and ltcFunction, and only those two put input code 10 on a channel.
// KP is set for types 4, 5 and 8.
const ModelCase kModels[] = {
    {3, false, false, false, false, false, 1, {1, 0, 0}, false},
    {4, true, false, false, false, false, 1, {1, 0, 0}, false},
    {5, true, true, false, false, false, 2, {1, 7, 0}, false},
    {6, false, false, true, false, false, 2, {9, 10, 0}, true},
    {7, false, false, false, true, false, 2, {1, 0, 0}, false},
    {8, true, false, true, false, false, 3, {1, 10, 9}, true},
    {9, false, false, false, false, true, 3, {1, 0, 0}, false},
};

// Combine pairs all 7 rows with both module settings, giving 14 runs.
class SetModelTest : public ::testing::TestWithParam<std::tuple<ModelCase, bool>> {};

TEST_P(SetModelTest, FreshRecordGetsTheModelsDefaults)
{
    const auto [m, withModule] = GetParam();
    SCOPED_TRACE(testing::Message() << "model " << m.type << (withModule ? " with module" : ""));
    CfgRecord r;
    // Set before setModel so the test can check that it survives and drives the module channel
    // defaults.
    r.pyrxOption = cfgFlag(withModule);
    setModel(m.type, r);

    // A fresh record takes these firmware values whatever the type;
    // KeepsFirmwareOptionsTablesAndStatus shows values already set are kept.
    EXPECT_EQ(r.firmwareCode, 20202);
    EXPECT_EQ(r.revision, 2);
    EXPECT_FLOAT_EQ(r.protocolVersion, 1.1f);
    EXPECT_EQ(r.modelType, m.type);
    // Round trip: the flags setModel wrote must map back to the same type.
    EXPECT_EQ(getModelType(r), m.type);
    EXPECT_EQ(r.modelKP, cfgFlag(m.kp));
    EXPECT_EQ(r.modelKPZ, cfgFlag(m.kpz));
    EXPECT_EQ(r.modelNVB, cfgFlag(m.nvb));
    EXPECT_EQ(r.modelHW, cfgFlag(m.hw));
    EXPECT_EQ(r.modelQY, cfgFlag(m.qy));
    EXPECT_EQ(r.rtdCount, m.rtdCount);
    EXPECT_EQ(r.inputFunction[0], m.inputs[0]);
    EXPECT_EQ(r.inputFunction[1], m.inputs[1]);
    EXPECT_EQ(r.inputFunction[2], m.inputs[2]);
    EXPECT_EQ(r.ltcFunction, cfgFlag(m.ltc));
    EXPECT_EQ(r.pyrxOption, cfgFlag(withModule));
    EXPECT_EQ(r.identification, QStringLiteral("NOT APPLICABLE"));
    EXPECT_EQ(r.ilaOption, cfg::kTrue);

    // Models with KP put -2 in max current, the first rating and the first gradient; all others,
    // and the remaining entries, hold -3.
    const qint32 required = m.kp ? -2 : -3;
    for (const WindingCfg& w : r.windings) {
        EXPECT_EQ(w.maxCurrent, required);
        EXPECT_EQ(w.rating[0], required);
        EXPECT_EQ(w.gradient[0], required);
        EXPECT_EQ(w.rating[5], -3);
        EXPECT_EQ(w.gradient[1], -3);
        EXPECT_EQ(w.ctPrimary, 1000);
        EXPECT_EQ(w.ctSecondary, 50);
    }

    // Samples from the alarm, relay, rtx and schedule tables; index 23 is the last alarm checked.
    EXPECT_EQ(r.alarms[0].Setpoint, 700);
    EXPECT_EQ(r.alarms[23].Setpoint, 1850);
    EXPECT_EQ(r.alarms[23].Source, SrcNone);
    EXPECT_EQ(r.alarms[23].enabled, cfg::kTrue);
    EXPECT_EQ(r.relays[11].cneqp, 15);
    EXPECT_EQ(r.relays[11].check, cfg::kTrue);
    EXPECT_EQ(r.rtx[2].Full_uA, 20000);
    EXPECT_EQ(r.rtx[2].Full_Read, 1600);
    EXPECT_FLOAT_EQ(r.rtx[2].calFactorB, 1.0f);
    EXPECT_EQ(r.schedules[3].startMonth, 1);
    EXPECT_EQ(r.stepSize, -40);
    EXPECT_EQ(r.sourceDisplayed[0], cfg::kTrue);
    EXPECT_EQ(r.sourceEnabled[SrcChannel1], cfg::kTrue);
    EXPECT_EQ(r.sourceEnabled[SrcNone], cfg::kTrue);

    // A KP model with the module measures winding 1's current on channel 1.
    const bool currentOnChannel1 = withModule && m.kp;
    EXPECT_EQ(r.pyrx[0].enabled, cfgFlag(withModule));
    EXPECT_EQ(r.pyrx[0].currentInput, cfgFlag(currentOnChannel1));
    // That channel switches from type 0 and scale 3000 to type 2 and scale 1000.
    EXPECT_EQ(r.pyrx[0].InputType, currentOnChannel1 ? 2 : 0);
    EXPECT_EQ(r.pyrx[0].ScaleVal, currentOnChannel1 ? 1000 : 3000);
    // Channels from index 1 on never take the current input, only the module's enabled flag.
    for (int k = 1; k < cfg::kPyrxCount; ++k) {
        EXPECT_EQ(r.pyrx[k].InputType, 0);
        EXPECT_EQ(r.pyrx[k].ScaleVal, 3000);
        EXPECT_EQ(r.pyrx[k].enabled, cfgFlag(withModule));
    }
}

INSTANTIATE_TEST_SUITE_P(AllModels, SetModelTest,
                         ::testing::Combine(::testing::ValuesIn(kModels), ::testing::Bool()));

// setModel keeps the firmware, protocol, the four protocol options, password, model name, table
// contents and status. It clears relayMapOption, the tables' present flags and the notes.
TEST(SetModel, KeepsFirmwareOptionsTablesAndStatus)
{
    CfgRecord r;
    r.firmwareCode = 20200;
    r.revision = 5;
    r.protocolVersion = 1.0f;
    r.dnp3Option = r.modbusOption = r.quovOption = r.quovMultiOption = cfg::kTrue;
    r.relayMapOption = cfg::kTrue;
    r.userPassword = 4321;
    r.modelName = QStringLiteral("KP");
    r.rtdTables[1].x[3] = 77;
    r.rtdTables[1].present = cfg::kTrue;
    r.pyrxTables[2].d[7] = -5;
    r.status.present[4] = 12.5f;
    r.status.relayTimes[0] = 1.5;
    r.notes = QStringLiteral("old notes");

    // The third argument stamps r.date: month and day unpadded, 12-hour clock with AM/PM, minutes
    // and seconds two digits.
    setModel(4, r, QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));

    EXPECT_EQ(r.firmwareCode, 20200);
    EXPECT_EQ(r.revision, 5);
    EXPECT_FLOAT_EQ(r.protocolVersion, 1.0f);
    EXPECT_EQ(r.dnp3Option, cfg::kTrue);
    EXPECT_EQ(r.modbusOption, cfg::kTrue);
    EXPECT_EQ(r.quovOption, cfg::kTrue);
    EXPECT_EQ(r.quovMultiOption, cfg::kTrue);
    EXPECT_EQ(r.relayMapOption, cfg::kFalse);
    EXPECT_EQ(r.userPassword, 4321);
    EXPECT_EQ(r.modelName, QStringLiteral("KP"));
    EXPECT_EQ(r.rtdTables[1].x[3], 77);
    EXPECT_EQ(r.rtdTables[1].present, cfg::kFalse);
    EXPECT_EQ(r.pyrxTables[2].d[7], -5);
    EXPECT_FLOAT_EQ(r.status.present[4], 12.5f);
    EXPECT_DOUBLE_EQ(r.status.relayTimes[0], 1.5);
    EXPECT_TRUE(r.notes.isEmpty());
    EXPECT_EQ(r.date, QStringLiteral("3/7/2024 2:05:09 PM"));
}

// Copying yields an equal record, and changing the copy leaves the original's alarm setpoint (950
// for model 8) intact.
TEST(SetModel, RecordIsAPlainValue)
{
    CfgRecord a;
    setModel(8, a);
    CfgRecord b = a;
    EXPECT_EQ(a, b);
    b.alarms[5].Setpoint = 1;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.alarms[5].Setpoint, 950);
}

// NVB with KP gives 8 whatever KPZ is, and NVB alone gives 6. KP with KPZ gives 5, and KP alone
// gives 4 even with HW and QY. HW alone gives 7, QY alone 9 and no flag 3. HW with QY gives 0.
TEST(ModelType, FromTheModelFlags)
{
    struct Case { bool kp, kpz, nvb, hw, qy; qint16 type; };
    const Case cases[] = {
        {true, false, true, false, false, 8},
        {true, true, true, false, false, 8},
        {false, false, true, false, false, 6},
        {true, true, false, false, false, 5},
        {true, false, false, false, false, 4},
        {true, false, false, true, true, 4},   // KP wins over HW and QY
        {false, false, false, true, false, 7},
        {false, false, false, false, true, 9},
        {false, false, false, false, false, 3},
        {false, false, false, true, true, 0},
        {false, true, false, false, false, 0}, // KPZ without KP is no model
    };
    for (const Case& c : cases) {
        CfgRecord r;
        r.modelKP = cfgFlag(c.kp);
        r.modelKPZ = cfgFlag(c.kpz);
        r.modelNVB = cfgFlag(c.nvb);
        r.modelHW = cfgFlag(c.hw);
        r.modelQY = cfgFlag(c.qy);
        EXPECT_EQ(getModelType(r), c.type) << c.kp << c.kpz << c.nvb << c.hw << c.qy;
    }
}

// Types 3 to 9 give the counts used in kModels; every other type, including negatives, gives 0.
TEST(ModelType, RtdCounts)
{
    const std::pair<int, qint16> cases[] = {{3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3},
                                            {0, 0}, {2, 0}, {10, 0}, {-1, 0}};
    for (const auto& [type, count] : cases)
        EXPECT_EQ(getRtdCount(type), count) << type;
}

// Type 0 is stored as given but gets no RTDs and no KP, so the windings take the non-KP -3 limits.
TEST(SetModel, UnknownModelTypeGivesARecordWithoutInputs)
{
    CfgRecord r;
    setModel(0, r);
    EXPECT_EQ(r.modelType, 0);
    EXPECT_EQ(r.rtdCount, 0);
    EXPECT_EQ(r.modelKP, 0);
    EXPECT_EQ(r.windings[0].maxCurrent, -3);
}

} // namespace
