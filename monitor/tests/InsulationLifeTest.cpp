// The aging factor and the loss-of-life calculator.
#include "monitor/InsulationLife.h"

#include "common/testsupport/RecordedErrors.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(InsulationLife, AgingFactor)
{
    RecordedErrors errors;
    EXPECT_NEAR(getAgingFactor(110.0f), 1.0, 1e-6);
    EXPECT_NEAR(getAgingFactor(25.0f), 1.4e-5, 1e-6);
    EXPECT_GT(getAgingFactor(250.0f), 35000.0f);
    EXPECT_TRUE(errors.boxes.isEmpty());

    // Where the formula has no value the factor is 0 and the fault is reported.
    EXPECT_EQ(getAgingFactor(-273.0f), 0.0f);
    EXPECT_EQ(getAgingFactor(-273.01f), 0.0f) << "beyond a Single";
    EXPECT_EQ(getAgingFactor(std::nanf("")), 0.0f);
    ASSERT_EQ(errors.boxes.size(), 3);
    for (const QString& box : errors.boxes)
        EXPECT_TRUE(box.contains(QLatin1String("Procedure: getAgingFactor"))) << box.toStdString();
}

TEST(InsulationLife, Calculator)
{
    RecordedErrors errors;
    struct Case
    {
        double temperature;
        double hours;
        const char* hourlyPercent;
        const char* hourlyHours;
        const char* totalPercent;
        const char* totalHours;
    };
    const Case cases[] = {
        // The percentages come from the rounded texts: 1.0000 / 150000 x 100.
        {110.0, 24, "0.0007", "1.0000", "0.0160", "24.0000"},
        // The factor at 25.0 degC (1.4e-5) shows as 0 for the default hour; a day adds up.
        {25.0, 1, "0.0000", "0.0000", "0.0000", "0.0000"},
        {25.0, 24, "0.0000", "0.0000", "0.0000", "0.0003"},
        {120.0, 300000, "0.0018", "2.7089", "541.7850", "812677.5742"},
    };
    for (const Case& c : cases) {
        InsulationLifeTexts texts;
        recomputeInsulationLife(c.temperature, c.hours, 150000, texts);
        EXPECT_EQ(texts.hourlyLoss[0], QString::fromLatin1(c.hourlyPercent)) << c.temperature;
        EXPECT_EQ(texts.hourlyLoss[1], QString::fromLatin1(c.hourlyHours)) << c.temperature;
        EXPECT_EQ(texts.totalLoss[0], QString::fromLatin1(c.totalPercent)) << c.temperature;
        EXPECT_EQ(texts.totalLoss[1], QString::fromLatin1(c.totalHours)) << c.temperature;
    }
    EXPECT_TRUE(errors.boxes.isEmpty());

    // An End Of Life of 0: both percentages fail and keep their text; the hours are computed.
    InsulationLifeTexts texts;
    texts.hourlyLoss[0] = QStringLiteral("old hourly");
    texts.totalLoss[0] = QStringLiteral("old total");
    recomputeInsulationLife(110.0, 2, 0, texts);
    EXPECT_EQ(texts.hourlyLoss[0], QStringLiteral("old hourly"));
    EXPECT_EQ(texts.totalLoss[0], QStringLiteral("old total"));
    EXPECT_EQ(texts.totalLoss[1], QStringLiteral("2.0000"));
    ASSERT_EQ(errors.boxes.size(), 2);
    EXPECT_TRUE(errors.boxes.at(0).contains(QLatin1String("Procedure: vcTemp_Change")));
}
