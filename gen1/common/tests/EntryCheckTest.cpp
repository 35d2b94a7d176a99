// The one reading and check of typed entries that every older-generation window uses.
#include "gen1/common/EntryCheck.h"

#include <gtest/gtest.h>

TEST(EntryCheck, WhatATypedEntryHolds)
{
    const struct
    {
        const char* typed;
        std::optional<double> number;
    } cases[] = {
        {"12", 12},           {" 70 ", 70},        {"-0.5", -0.5},      {".5", 0.5},   {"-.25", -0.25},
        {"+3", 3},            {"1.", 1},           {"007", 7},
        {"abc", std::nullopt}, {"", std::nullopt},  {"   ", std::nullopt}, {"1e3", std::nullopt},
        {"--5", std::nullopt}, {"+-5", std::nullopt}, {"5-", std::nullopt}, {"95,5", std::nullopt},
        {"42abc", std::nullopt}, {"1.2.3", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt},
        {"1 2", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<double> number = typedNumber(QString::fromLatin1(c.typed));
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(typedValue(QString::fromLatin1(c.typed)), c.number.value_or(0));
    }
}

TEST(EntryCheck, FaultOfAnEntryAgainstItsRange)
{
    const struct
    {
        const char* typed;
        double low, high;
        const char* fault;
    } cases[] = {
        {"-40", -40, 250, ""},
        {"250", -40, 250, ""},
        {"250.1", -40, 250, " out of range"},
        {"-40.1", -40, 250, " out of range"},
        {"99999999999999999999", -40, 250, " out of range"},
        // Text that is not a number is called so, even where 0 or its leading number would fit.
        {"abc", -40, 250, " (abc) is not a number"},
        {"", -40, 250, " () is not a number"},
        {"  x5 ", 0, 200, " (x5) is not a number"},
        {"1e3", 0, 2000, " (1e3) is not a number"},
        {"--5", -40, 250, " (--5) is not a number"},
        {"42abc", 0, 100, " (42abc) is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(entryFault(QString::fromLatin1(c.typed), c.low, c.high), QString::fromLatin1(c.fault));
    }
    // A message may word its out-of-range fault itself; the not-a-number fault stays the same.
    const QString worded = QStringLiteral(" ( 300 °C) out of range");
    EXPECT_EQ(entryFault(QStringLiteral("300"), -40, 250, worded), worded);
    EXPECT_EQ(entryFault(QStringLiteral("abc"), -40, 250, worded), QStringLiteral(" (abc) is not a number"));
    // A rule other than a range: whole tenths within -400 to 2000, rounded half to even.
    const auto tenths = [](double v) { return v * 10 >= -400 && v * 10 <= 2000; };
    EXPECT_EQ(entryFault(QStringLiteral("200"), tenths), QString());
    EXPECT_EQ(entryFault(QStringLiteral("201"), tenths), QStringLiteral(" out of range"));
}
