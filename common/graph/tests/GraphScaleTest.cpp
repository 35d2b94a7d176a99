/*
 * Unit tests for the graph's scaling helpers and two data classes. They cover rounding a value to
 * a nice axis limit toward or away from zero, and turning a data range into rounded limits plus a
 * label format. They also check refining a whole-number format when zoomed, value, time and
 * day-difference texts, colour-number conversion, and the clamping and range tracking of CLS_Axis
 * and CLS_Series. The table-driven tests stream each row's inputs into the failure message so a
 * failing row can be told apart.
 */
#include "common/graph/CLS_Axis.h"
#include "common/graph/CLS_Series.h"
#include "common/graph/GraphScale.h"

#include <gtest/gtest.h>

TEST(GraphScale, NiceLimitByMagnitude)
{
    // Each row is a value, whether to round away from zero (true) or toward it, and the expected
    // limit. The step follows the value's size and leading digits: 1234 goes to 1300 away or 1200
    // toward, 310 goes up to 350, 155 to 160 and 15.5 to 16. Values already on a step stay (1000,
    // 500, 0.05, 0), and negatives mirror positives, -0.35 away giving -0.4.
    const struct { double v; bool away; double out; } cases[] = {
        {1234, true, 1300}, {1234, false, 1200}, {1000, true, 1000}, {1001, true, 1100},
        {25100, true, 26000}, {750, true, 800}, {500, true, 500}, {501, false, 500},
        {310, true, 350}, {300, true, 300}, {200.5, true, 250}, {200, true, 200},
        {155, true, 160}, {100, true, 100}, {78.6, true, 80}, {20.5, true, 30},
        {20, true, 20}, {15.5, true, 16}, {10, true, 10}, {3.2, false, 3}, {5.5, true, 6},
        {1, true, 1}, {0.35, true, 0.4}, {0.35, false, 0.3}, {0.1, true, 0.1},
        {0.051, true, 0.06}, {0.05, true, 0.05}, {0, true, 0},
        {-0.35, true, -0.4}, {-1234, false, -1200}, {-78.6, true, -80},
    };
    // EXPECT_DOUBLE_EQ tolerates a few units in the last place, so a result such as 0.4 from 0.35
    // need not be bit-exact.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(getNiceLimit(c.v, c.away), c.out) << c.v << (c.away ? " away" : " toward");
}

TEST(GraphScale, NiceLimitKeepsSinglePrecisionMultiples)
{
    // Values come from single-precision series: 0.3f is 0.30000001.
    EXPECT_DOUBLE_EQ(getNiceLimit(double(0.3f), true), 0.3);
    // 80.0f is exact, so this checks that a value already on a step is not pushed up one; 78.6f is
    // not exact and must still land on 80.
    EXPECT_DOUBLE_EQ(getNiceLimit(double(80.0f), true), 80);
    EXPECT_DOUBLE_EQ(getNiceLimit(double(78.6f), true), 80);
}

TEST(GraphScale, RoundLimitsAndFormat)
{
    // Each row is a data range lo..hi, the expected axis limits and the label format of those
    // limits. Per the row comments, the lower limit drops to zero when it is below a tenth of the
    // upper (3.2 with 80: 3 < 8), and the upper rises to zero for all-negative data whose top is
    // above a tenth of the bottom. Otherwise both ends round away from the data, so 45..78.6 gives
    // 40..80.
    const struct { double lo, hi, min, max; const char* fmt; } cases[] = {
        {3.2, 78.6, 0, 80, "0"},        // 3 is below 80 / 10: from zero
        {-0.35, 0.42, -0.4, 0.5, "0.0"},
        {45, 78.6, 40, 80, "0"},        // 40 is not below 8
        {-78.6, -3.2, -80, 0, "0"},     // -3 is above -8: to zero
        {1234, 1234, 1200, 1300, "0"},
        {0.002, 0.004, 0, 0.01, "0.00"},
        {0.001, 0.002, 0, 0.01, "0.00"},
        {5, 5, 5, 5, "0.0"},            // a flat series keeps a zero span
    };
    for (const auto& c : cases) {
        // The format is taken from the rounded limits, not the raw data, so each row passes
        // through both helpers in turn.
        const AxisLimits l = roundAxisLimits(c.lo, c.hi);
        EXPECT_DOUBLE_EQ(l.min, c.min) << c.lo << ".." << c.hi;
        EXPECT_DOUBLE_EQ(l.max, c.max) << c.lo << ".." << c.hi;
        EXPECT_EQ(getLabelFormat(l.min, l.max), QString::fromLatin1(c.fmt)) << c.lo << ".." << c.hi;
    }
    // Direct format checks: 0..0.009 needs three decimals, -0.05..0 two, 0..9.9 one and -10..0
    // none, so a negative limit adds no place.
    EXPECT_EQ(getLabelFormat(0, 0.009), "0.000");
    EXPECT_EQ(getLabelFormat(-0.05, 0), "0.00");
    EXPECT_EQ(getLabelFormat(0, 9.9), "0.0");
    EXPECT_EQ(getLabelFormat(-10, 0), "0");
}

TEST(GraphScale, ZoomedAxisRefinesWholeNumberFormat)
{
    // Each row is whether the axis is zoomed, its format, the tick step and the expected format. A
    // whole-number format gains places only when zoomed and the step is below 5: 4.9 and 1 give
    // one, 0.5 to 0.01 give two, and 0.009 gives three. An unzoomed axis, or a format that already
    // has decimals, keeps its format.
    const struct { bool zoomed; const char* fmt; double step; const char* out; } cases[] = {
        {true, "0", 10, "0"}, {true, "0", 5, "0"}, {true, "0", 4.9, "0.0"}, {true, "0", 1, "0.0"},
        {true, "0", 0.5, "0.00"}, {true, "0", 0.01, "0.00"}, {true, "0", 0.009, "0.000"},
        {false, "0", 0.5, "0"}, {true, "0.0", 0.001, "0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zoomedLabelFormat(QString::fromLatin1(c.fmt), c.zoomed, c.step), QString::fromLatin1(c.out))
            << c.fmt << " step " << c.step;
}

TEST(GraphScale, ValueTexts)
{
    EXPECT_EQ(formatAxisValue(80, "0"), "80");
    EXPECT_EQ(formatAxisValue(-0.4, "0.0"), "-0.4");
    EXPECT_EQ(formatAxisValue(0.25, "0.0"), "0.2");   // halves to even
    // A tiny negative value that rounds to zero prints without a minus sign.
    EXPECT_EQ(formatAxisValue(-0.0001, "0.00"), "0.00");
    EXPECT_EQ(formatAxisValue(12.3456, "0.000"), "12.346");

    // dateToSerial gives days from the origin read at 0 below, with the time of day as the
    // fraction; kTimeLabelFormat prints hh:mm:ss then month/day/year.
    const double serial = dateToSerial(QDateTime(QDate(2024, 3, 14), QTime(20, 5, 9)));
    EXPECT_EQ(formatAxisValue(serial, kTimeLabelFormat), "20:05:09 03/14/2024");
    // A tick computed a hair before the second still reads that second.
    EXPECT_EQ(formatAxisValue(serial - 1e-9, kTimeLabelFormat), "20:05:09 03/14/2024");
    EXPECT_EQ(formatAxisValue(0, kTimeLabelFormat), "00:00:00 12/30/1899");
    EXPECT_EQ(serialToDate(serial), QDateTime(QDate(2024, 3, 14), QTime(20, 5, 9)));

    // formatDayDelta splits a day count into whole days and a time of day: 1.5 is 1 day and 12
    // hours, and 5/1440 is five minutes. A negative span keeps its sign on the day part only, so
    // -(2 + 1/24) reads -2 days and 01:00:00.
    EXPECT_EQ(formatDayDelta(1.5), "1 day(s) and 12:00:00");
    EXPECT_EQ(formatDayDelta(5.0 / 1440), "0 day(s) and 00:05:00");
    EXPECT_EQ(formatDayDelta(-(2 + 1.0 / 24)), "-2 day(s) and 01:00:00");
    EXPECT_EQ(formatDayDelta(0), "0 day(s) and 00:00:00");
}

TEST(GraphScale, RgbNumbersHaveRedInTheLowByte)
{
    EXPECT_EQ(rgbNumberToColor(0x0000FF), QColor(255, 0, 0));
    // Read with red in the low byte, 0x80FFFF is red FF, green FF and blue 80; converting back
    // puts blue in the high byte.
    EXPECT_EQ(rgbNumberToColor(0x80FFFF), QColor(255, 255, 128));
    EXPECT_EQ(colorToRgbNumber(QColor(0, 0, 255)), 0xFF0000u);
}

TEST(GraphData, AxisTicksAreClampedToTen)
{
    // A fresh axis has one tick, whole-number labels and automatic limits.
    CLS_Axis a;
    EXPECT_EQ(a.TicksCount(), 1);
    EXPECT_EQ(a.Format_Label, "0");
    EXPECT_TRUE(a.Auto);
    // The count is clamped into 0..10; tick indexes clamp the same way, so writing index 15 writes
    // slot 10, and reading 10 or 15 reads that one slot.
    a.setTicksCount(12);
    EXPECT_EQ(a.TicksCount(), 10);
    a.setTicksCount(-3);
    EXPECT_EQ(a.TicksCount(), 0);
    a.setTicksLabel(15, "x");
    EXPECT_EQ(a.TicksLabel(10), "x");
    EXPECT_EQ(a.TicksLabel(15), "x");
    a.setTicksPos(11, 500);
    EXPECT_EQ(a.TicksPos(10), 500);
    a.setTicksPos(-1, 7);   // an index below the first is the first, never outside the table
    EXPECT_EQ(a.TicksPos(0), 7);
}

TEST(GraphData, SeriesRangesFollowStoredPoints)
{
    // Only DataClear sets the running extremes to sentinels: ±1e38 for the float values and ±1e300
    // for timestamps. The first stored point then replaces both ends.
    CLS_Series s;
    EXPECT_EQ(s.maxData, 0);   // never cleared
    EXPECT_EQ(s.minTStamp, 0);
    s.DataClear();
    EXPECT_EQ(s.dataCount(), 0);
    EXPECT_EQ(s.maxData, -1e38f);
    EXPECT_EQ(s.minData, 1e38f);
    EXPECT_EQ(s.maxTStamp, -1e300);
    EXPECT_EQ(s.minTStamp, 1e300);

    // setData widens minData and maxData as each point is stored, so after one point both equal
    // it.
    s.setDataCount(1);
    s.setData(0, 5);
    EXPECT_EQ(s.maxData, 5);
    EXPECT_EQ(s.minData, 5);

    s.setDataCount(3);   // room for points 0 to 3, contents kept
    EXPECT_EQ(s.data(0), 5);
    s.setData(3, -2);
    s.setTimeStamp(3, 40);
    s.setTimeStamp(1, 10);
    EXPECT_EQ(s.minData, -2);
    EXPECT_EQ(s.maxData, 5);
    EXPECT_EQ(s.minTStamp, 10);
    EXPECT_EQ(s.maxTStamp, 40);
    // dataCount reports the number passed to setDataCount, though indexes up to that number can be
    // stored.
    EXPECT_EQ(s.dataCount(), 3);

    s.setData(4, 99);    // beyond the arrays: ignored, the range untouched
    EXPECT_EQ(s.maxData, 5);
    EXPECT_EQ(s.data(4), 0);
    // A negative count is clamped to zero.
    s.setDataCount(-1);
    EXPECT_EQ(s.dataCount(), 0);
}
