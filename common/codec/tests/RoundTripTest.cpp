// Every letter written as a file line and read into a fresh record gives the record back.
#include "CodecTestSupport.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"

#include <gtest/gtest.h>

namespace {

// Each case gets a model number and whether the module is present; boxes is expected to count no
// errors by the end.
class RoundTripTest : public ::testing::TestWithParam<std::tuple<int, bool>>
{
protected:
    ErrorBoxes boxes;
};

TEST_P(RoundTripTest, FileLinesGiveTheRecordBack)
{
    const auto [type, withModule] = GetParam();
    const CfgRecord source = variedRecord(type, withModule);

    CfgRecord back;
    // The fresh record is set to protocol 1.1 before any line is decoded, so every line is read at
    // that protocol.
    back.protocolVersion = 1.1f;
    // ASSERT stops at the first line that fails to decode and prints that line.
    for (const QString& line : fileLines(source))
        ASSERT_EQ(decodeCfgString(line, back, true), CfgDecoded) << line.toStdString();

    // After this call, the comparison below judges only what the file lines carried.
    takeWhatNoLetterCarries(back, source);

    // Parts are compared one by one first, numbered from 1, so a failure names the part that
    // differs.
    for (int k = 0; k < cfg::kAlarmCount; ++k)
        EXPECT_EQ(back.alarms[k], source.alarms[k]) << "alarm " << k + 1;
    for (int k = 0; k < cfg::kRelayCount; ++k)
        EXPECT_EQ(back.relays[k], source.relays[k]) << "relay " << k + 1;
    for (int k = 0; k < cfg::kPyrxCount; ++k) {
        EXPECT_EQ(back.pyrx[k], source.pyrx[k]) << "channel " << k + 1;
        EXPECT_EQ(back.pyrxTables[k], source.pyrxTables[k]) << "channel table " << k + 1;
    }
    for (int k = 0; k < cfg::kRtxCount; ++k)
        EXPECT_EQ(back.rtx[k], source.rtx[k]) << "output " << k + 1;
    for (int k = 0; k < cfg::kRtdInputCount; ++k)
        EXPECT_EQ(back.rtdTables[k], source.rtdTables[k]) << "RTD table " << k + 1;
    EXPECT_EQ(back.windings, source.windings);
    EXPECT_EQ(back.schedules, source.schedules);
    EXPECT_EQ(back.sourceEnabled, source.sourceEnabled);
    EXPECT_EQ(back.sourcePossible, source.sourcePossible);
    EXPECT_EQ(back.sourceDisplayed, source.sourceDisplayed);
    EXPECT_EQ(back.inputFunction, source.inputFunction);
    EXPECT_EQ(back.nRecord, source.nRecord);
    EXPECT_EQ(back.identification, source.identification);
    EXPECT_EQ(back.notes, source.notes);
    // The whole-record comparison also catches any field not listed above.
    EXPECT_EQ(back, source);
    EXPECT_EQ(boxes.count(), 0);
}

// Range(3, 10) excludes 10, so models 3 to 9 each run with and without the module, 14 cases named
// e.g. "Model8WithModule" or "Model3".
INSTANTIATE_TEST_SUITE_P(Models, RoundTripTest,
                         ::testing::Combine(::testing::Range(3, 10), ::testing::Bool()),
                         [](const auto& info) {
                             return "Model" + std::to_string(std::get<0>(info.param))
                                 + (std::get<1>(info.param) ? "WithModule" : "");
                         });

TEST(RoundTrip, UnitStringsGiveTheSameFieldsAsFileLines)
{
    ErrorBoxes boxes;
    const CfgRecord source = variedRecord(8, true);
    CfgRecord fromFile;
    CfgRecord fromUnit;
    fromFile.protocolVersion = fromUnit.protocolVersion = 1.1f;
    // Each letter is encoded from the same source twice, once as a file line and once as a unit
    // string, and each form is decoded into its own record.
    for (QChar letter : QStringLiteral("CDEFGHJTVWIUKLMN")) {
        ASSERT_EQ(decodeCfgString(encodeCfgString(letter, source, true, 0), fromFile, true), CfgDecoded);
        ASSERT_EQ(decodeCfgString(encodeCfgString(letter, source, false, 0), fromUnit, false), CfgDecoded);
    }
    // From the unit every table is a user table.
    for (int k = 0; k < cfg::kRtdInputCount; ++k)
        fromUnit.rtdTables[k].userTable = fromFile.rtdTables[k].userTable;
    for (int k = 0; k < cfg::kPyrxCount; ++k)
        fromUnit.pyrxTables[k].userTable = fromFile.pyrxTables[k].userTable;
    // Once the user-table flags are aligned, the two ways of decoding must leave identical
    // records.
    EXPECT_EQ(fromUnit, fromFile);
}

} // namespace
