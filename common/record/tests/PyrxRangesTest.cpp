// The channel editor's range table agrees with the record's scaling and the range names.
#include "common/record/CfgSources.h"
#include "common/record/NameLists.h"
#include "common/record/PyrxRanges.h"

#include <gtest/gtest.h>

namespace {

TEST(PyrxRanges, TableAgreesWithScalingAndNamesBothWays)
{
    const QStringList names = pyrxRangeNames();
    ASSERT_EQ(names.size(), kPyrxRangeCount);
    for (int i = 0; i < kPyrxRangeCount; ++i) {
        const PyrxRange& range = pyrxRanges()[size_t(i)];
        SCOPED_TRACE(range.caption);
        EXPECT_EQ(QString::fromLatin1(range.caption), names.at(i));
        // From the table to the record and back: the stored range opens on its own option
        // with the multiplier the report divides by.
        QString format;
        int code = 0;
        EXPECT_EQ(getPyrxMult(range.inputType, range.scaleVal(), &format, &code), range.mult);
        EXPECT_EQ(code, i);
        EXPECT_EQ(format, range.mult == 100 ? QStringLiteral("0.00") : QStringLiteral("0.0"));
        EXPECT_EQ(pyrxRangeOf(range.inputType, range.scaleVal()), i);
        EXPECT_EQ(pyrxRangeInputType(i), range.inputType);
    }
}

TEST(PyrxRanges, FixedAndEnteredFullScales)
{
    struct Case { int range; qint32 scaleVal; bool entered; };
    for (const Case& c : {Case{0, 100, false}, Case{1, 2000, false}, Case{2, 500, false}, Case{3, 7500, false},
                          Case{4, 1500, false}, Case{5, 3000, false}, Case{6, 1000, false}, Case{7, 500, false},
                          Case{8, 1500, false}, Case{9, 3000, false}, Case{10, 10000, true}}) {
        const PyrxRange& range = pyrxRanges()[size_t(c.range)];
        EXPECT_EQ(range.scaleVal(), c.scaleVal) << c.range;
        EXPECT_EQ(range.fullScaleEntered(), c.entered) << c.range;
    }
    const PyrxRange& amps = pyrxRanges()[kPyrxRangeAmpsAc];
    EXPECT_EQ(amps.minFullScale, 1.0);
    EXPECT_EQ(amps.maxFullScale, 9999.9);
    // Any full scale of an A AC channel is the Amps AC range.
    EXPECT_EQ(pyrxRangeOf(2, 25), kPyrxRangeAmpsAc);
    EXPECT_EQ(pyrxRangeOf(2, 99999), kPyrxRangeAmpsAc);
}

TEST(PyrxRanges, UnknownValuesStayInsideTheTable)
{
    // Input types and full scales that no range has open on a range of the table.
    for (int type : {-1, 0, 1, 5, 99}) {
        for (qint32 scale : {0, 1234, -3}) {
            const int range = pyrxRangeOf(type, scale);
            EXPECT_GE(range, 0);
            EXPECT_LT(range, kPyrxRangeCount);
        }
    }
    EXPECT_EQ(pyrxRangeInputType(-1), 0);   // no range selected stores V AC
    EXPECT_EQ(pyrxRangeInputType(11), 0);
}

} // namespace
