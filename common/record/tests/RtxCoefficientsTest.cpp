// The calibration factors of a retransmit output as every window shows them.
#include "common/record/RtxCoefficients.h"

#include <gtest/gtest.h>

namespace {

TEST(RtxCoefficients, FactorsShowAsTheWindowsShowThem)
{
    struct Case { float factor; const char* factory; const char* user; };
    // The user trim is rounded down from the single-precision factor taken to double:
    // 1.05 is stored as 1.04999995 and shows 4999, 0.95 as 0.94999999 and shows -5001.
    const Case cases[] = {
        {1.0f, "1.000000", "0"},
        {1.00012f, "1.000120", "12"},
        {1.05f, "1.050000", "4999"},
        {0.95f, "0.950000", "-5001"},
        {0.99999f, "0.999990", "-2"},
        {1.0000001f, "1.000000", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(rtxFactoryCoefficientText(c.factor), QLatin1String(c.factory));
        EXPECT_EQ(rtxUserCoefficientText(c.factor), QLatin1String(c.user));
    }
}

} // namespace
