// The point rule that every program uses to add one reading per series per update.
#include "common/graph/SeriesPointRule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Point
{
    float value;
    double x;
    bool operator==(const Point&) const = default;
};

std::vector<Point> points(const CLS_Series& s)
{
    std::vector<Point> out;
    for (int i = 0; i < s.dataCount(); ++i)
        out.push_back({s.data(i), s.timeStamp(i)});
    return out;
}

struct Case
{
    const char* name;
    std::vector<float> values;   // added at x = 1, 2, 3 ...
    std::vector<Point> expected;
};

TEST(SeriesPointRule, FlatStretchesKeepTheirFirstAndLatestPoint)
{
    const Case cases[] = {
        {"one point", {5}, {{5, 1}}},
        {"two equal points are both kept", {5, 5}, {{5, 1}, {5, 2}}},
        {"a steady run moves the last stamp", {5, 5, 5, 5}, {{5, 1}, {5, 4}}},
        {"a change after a run appends", {5, 5, 5, 7}, {{5, 1}, {5, 3}, {7, 4}}},
        {"only the last two values count", {5, 7, 5, 5, 5}, {{5, 1}, {7, 2}, {5, 3}, {5, 5}}},
        {"a value equal to one of the last two appends", {5, 7, 7, 5}, {{5, 1}, {7, 2}, {7, 3}, {5, 4}}},
        {"every change appends", {1, 2, 3}, {{1, 1}, {2, 2}, {3, 3}}},
    };
    for (const Case& c : cases) {
        CLS_Series s;
        s.DataClear();
        double x = 0;
        for (float v : c.values)
            addSeriesPoint(s, v, ++x);
        EXPECT_EQ(points(s), c.expected) << c.name;
        EXPECT_EQ(s.maxTStamp, x) << c.name;
    }
}

TEST(SeriesPointRule, APrimedPointIsReplacedByTheFirstReading)
{
    // A series primed with a value at point 0 but no point counted: the value widens the
    // range, and the first reading takes its place.
    CLS_Series s;
    s.DataClear();
    s.setData(0, 0);
    s.setTimeStamp(0, 0);
    addSeriesPoint(s, 25, 1);
    EXPECT_EQ(points(s), (std::vector<Point>{{25, 1}}));
    EXPECT_EQ(s.minData, 0);
    EXPECT_EQ(s.maxData, 25);
}

} // namespace
