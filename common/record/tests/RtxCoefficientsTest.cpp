#include "common/record/RtxCoefficients.h"

#include <gtest/gtest.h>

TEST(RtxCoefficients, UserUnitsAreRoundedFromTheSingleFactor)
{
    // The unit's 0.950000 and 1.050000 are the ends of the range, not one beyond them.
    const struct { float factor; qint64 units; } cases[] = {
        {1.0125f, 1250}, {1.05f, 5000}, {0.95f, -5000}, {1.0f, 0}, {0.9975f, -250},
        {1.00012f, 12}, {1.01f, 1000}, {0.99999f, -1}, {1.000015f, 2}, {0.949994f, -5001},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtxUserUnits(c.factor), c.units) << c.factor;
}

TEST(RtxCoefficients, UserCoefficientOfUnits)
{
    EXPECT_FLOAT_EQ(rtxUserCoefficient(-250), 0.9975f);
    EXPECT_FLOAT_EQ(rtxUserCoefficient(1000), 1.01f);
    EXPECT_EQ(rtxUserCoefficient(0), 1.0f);
}

TEST(RtxCoefficients, MethodFormulas)
{
    // 20000 uA at full scale read as 19800 by the meter.
    EXPECT_NEAR(rtxFactoryFromReading(20000, 1.0, 1.0, 19800), 1.01010101, 1e-8);
    EXPECT_NEAR(rtxFactoryFromReading(20000, 1.01, 0.99, 20000), 0.9999, 1e-12);
    EXPECT_EQ(rtxFactoryFromReading(20000, 1.0, 1.0, 0), 0.0);
    // Local 100.0 with a correction of 1000 (1 %) reads 99.01 remotely.
    EXPECT_NEAR(rtxRemoteFromLocal(100.0, 1000), 99.0099, 1e-4);
}
