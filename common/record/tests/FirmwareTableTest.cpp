/*
 * Checks checkValidFirmware, wantsUnitAck and getTextFromCsv against fixed tables. The
 * parameterised Row test starts each kFirmware entry from a record preset to model 7 and
 * generation 9, with caller strings "previous" and "previous product". It then compares the
 * returned protocol, the firmware and product texts written back, the generation and the model.
 * The other tests cover the model flags the older codes force, the revision suffix being optional,
 * the unit-ack rule and CSV field picking.
 */
#include "common/record/CfgRecord.h"
#include "common/record/FirmwareTable.h"

#include <gtest/gtest.h>

namespace {

// Marks rows where checkValidFirmware must leave the model alone; every real model type in the
// table is positive, so -1 cannot collide with one.
constexpr int kKept = -1;

// One expected outcome per firmware code and revision pair, checked field by field in the Row
// test.
struct FirmwareCase
{
    qint16 code;
    qint16 revision;
    const char* firmwareText;  // with showRevision
    const char* productText;
    // The value checkValidFirmware returns; 0.0f for rows that carry no protocol, including every
    // code the table does not know.
    float protocol;
    // Every row expects 1 or 2, so the preset 9 in the test proves the call always overwrites this
    // field.
    qint32 generation;
    int modelType;             // kKept: the record's model is untouched
};

// The revision suffix is per row: 4201 at revision 1 gets none, while 10200 at revision 1 gets ",
// Rev 1". Code 10201 appears twice, and its revision (3 or 1) picks different texts. The last four
// codes are not in the table; they keep the caller's strings, gain only ", Rev N", and return 0
// with generation 1.
const FirmwareCase kFirmware[] = {
    {4201, 1, "J4WSYS0201 or J4WSYS0301", "Stelmarin II", 0.7f, 1, 4},
    {4202, 3, "J4WSYS0202 or J4WSYS0302, Rev 3", "Stelmarin II", 0.7f, 1, 4},
    {5201, 0, "J5WSYS0201, J5WSYS0202 or J5WSYS0203", "Stelmarin II", 0.0f, 1, 5},
    {5203, 0, "J5WSYS0201, J5WSYS0202 or J5WSYS0203", "Stelmarin II", 0.0f, 1, 5},
    {5204, 1, "J5WSYS0204 or J5WSYS0304", "Stelmarin II", 0.0f, 1, 5},
    {5205, 2, "J5WSYS0205 or J5WSYS0305, Rev 2", "Stelmarin II", 0.0f, 1, 5},
    {8201, 0, "J8WSYS0201, J8WSYS0202 or J8WSYS0203", "Stelmarin II", 0.0f, 1, 8},
    {8204, 0, "J8WSYS0204 or J8WSYS0304", "Stelmarin II", 0.0f, 1, 8},
    {8205, 7, "J8WSYS0205 or J8WSYS0305, Rev 7", "Stelmarin II", 0.0f, 1, 8},
    {8206, 1, "KRVSYS0101 to KRVSYS0108", "Enhanced Stelmarin", 0.0f, 1, kKept},
    {8207, 1, "KRVSYS0101 to KRVSYS0108", "Enhanced Stelmarin", 0.0f, 1, kKept},
    {8208, 1, "KRVSYS0109", "Enhanced Stelmarin", 0.0f, 1, kKept},
    {8209, 1, "KRVSYS0109", "Enhanced Stelmarin", 0.0f, 1, kKept},
    {8211, 4, "KRVSYS0111, Rev 4", "Enhanced Stelmarin", 0.9f, 2, kKept},
    {10200, 1, "KRVSYS0200, Rev 1", "Enhanced Stelmarin", 1.0f, 2, kKept},
    {10201, 3, "JVWSYS0202 or JVWSYS0302, Rev 3", "Stelmarin II", 0.0f, 1, 10},
    {10201, 1, "JVWSYS0201, JVWSYS0202 or JVWSYS0301, Rev 1", "Stelmarin II", 0.0f, 1, 10},
    {20200, 5, "KRVSYS0200, Rev 5", "Enhanced Stelmarin", 1.0f, 2, kKept},
    {20201, 5, "KRVSYS0201, Rev 5", "Enhanced Stelmarin", 1.0f, 2, kKept},
    {20202, 2, "KRVSYS0202, Rev 2", "Enhanced Stelmarin", 1.1f, 2, kKept},
    {9999, 6, "previous, Rev 6", "previous product", 0.0f, 1, kKept},
    {8210, 0, "previous, Rev 0", "previous product", 0.0f, 1, kKept},
    {20203, 0, "previous, Rev 0", "previous product", 0.0f, 1, kKept},
    {0, 0, "previous, Rev 0", "previous product", 0.0f, 1, kKept},
};

// INSTANTIATE_TEST_SUITE_P below runs Row once per kFirmware entry.
class FirmwareTableTest : public ::testing::TestWithParam<FirmwareCase> {};

TEST_P(FirmwareTableTest, Row)
{
    const FirmwareCase& c = GetParam();
    CfgRecord r;
    setModel(7, r);          // HW: the model that a row must overwrite or keep
    r.firmwareCode = c.code;
    r.revision = c.revision;
    // 9 matches no row's expected generation, so a passing row shows the call wrote the field.
    r.firmwareGeneration = 9;
    QString product = QStringLiteral("previous product");
    QString firmware = QStringLiteral("previous");

    // Passing true as showRevision is what makes the ", Rev N" suffix appear in the expected
    // texts.
    EXPECT_FLOAT_EQ(checkValidFirmware(r, product, firmware, true), c.protocol);
    EXPECT_EQ(firmware, QLatin1String(c.firmwareText));
    EXPECT_EQ(product, QLatin1String(c.productText));
    EXPECT_EQ(r.firmwareGeneration, c.generation);
    // Kept rows also check the HW flag that setModel(7) set, so the call must clear no model flag
    // either.
    if (c.modelType == kKept) {
        EXPECT_EQ(r.modelType, 7);
        EXPECT_EQ(r.modelHW, cfg::kTrue);
    } else {
        EXPECT_EQ(r.modelType, c.modelType);
    }
}

INSTANTIATE_TEST_SUITE_P(AllRows, FirmwareTableTest, ::testing::ValuesIn(kFirmware));

// Code 8203 is tested only here. KP, KPZ and NVB build up across 4201, 5204 and 8203, while 10201
// clears all three.
TEST(FirmwareTable, ModelFlagsOfTheOlderLines)
{
    struct Case { qint16 code; bool kp, kpz, nvb; };
    const Case cases[] = {{4201, true, false, false}, {5204, true, true, false}, {8203, true, true, true},
                          {10201, false, false, false}};
    for (const Case& c : cases) {
        CfgRecord r;
        // Every flag starts set, so an expected false proves checkValidFirmware cleared it.
        r.modelNVB = r.modelKPZ = r.modelKP = cfg::kTrue;
        r.modelHW = r.modelQY = cfg::kTrue;
        r.firmwareCode = c.code;
        QString product, firmware;
        checkValidFirmware(r, product, firmware, false);
        EXPECT_EQ(r.modelKP, cfgFlag(c.kp)) << c.code;
        EXPECT_EQ(r.modelKPZ, cfgFlag(c.kpz)) << c.code;
        EXPECT_EQ(r.modelNVB, cfgFlag(c.nvb)) << c.code;
        // The JVW row leaves HW and QY alone; the other lines clear them.
        EXPECT_EQ(r.modelHW, cfgFlag(c.code == 10201)) << c.code;
        EXPECT_EQ(r.modelQY, cfgFlag(c.code == 10201)) << c.code;
    }
}

// Without showRevision, revision 5 adds no suffix, and the protocol still comes back as 1.0.
TEST(FirmwareTable, RevisionOnlyWhenAsked)
{
    CfgRecord r;
    r.firmwareCode = 20201;
    r.revision = 5;
    QString product, firmware;
    EXPECT_FLOAT_EQ(checkValidFirmware(r, product, firmware, false), 1.0f);
    EXPECT_EQ(firmware, QStringLiteral("KRVSYS0201"));
}

// In these cases the ack is wanted only from 20202 revision 3 and for 20203. Code 20201 stays
// false even at revision 9, and code 0 is false.
TEST(UnitAck, FromFirmwareAndRevision)
{
    struct Case { qint16 code, revision; bool ack; };
    const Case cases[] = {{20202, 2, false}, {20202, 3, true}, {20203, 0, true}, {20201, 9, false},
                          {20200, 5, false}, {0, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(wantsUnitAck(c.code, c.revision), c.ack) << c.code << " " << c.revision;
}

// n counts fields from 1; n of 0, a negative n or one past the last field gives empty text. A
// trailing comma adds an empty last field, and surrounding spaces are kept.
TEST(TextFromCsv, Fields)
{
    struct Case { const char* line; int n; const char* field; };
    const Case cases[] = {
        {"a,b,c", 3, "c"}, {"a,b,", 3, ""}, {"a,b,c", 1, "a"}, {"a,b,c", 2, "b"},
        {"a,b,c", 4, ""},  {"a,b,c,", 3, "c"}, {"", 1, ""}, {"", 2, ""}, {"abc", 1, "abc"},
        {",,x,", 3, "x"},  {"a,b", 0, ""}, {"a,b", -1, ""}, {" 4, 5 ,", 2, " 5 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getTextFromCsv(QLatin1String(c.line), c.n), QLatin1String(c.field)) << c.line << " " << c.n;
}

} // namespace
