// The list beside the graph and the two value axes: at most two units drawn at once.
#include "logdata/SeriesChoice.h"

#include <gtest/gtest.h>

namespace {

const QString kDegrees = QStringLiteral("Temperature ") + QChar(186) + QLatin1Char('C');

SeriesList makeSeries()
{
    SeriesList list;
    const std::pair<const char*, QString> rows[] = {
        {"Top Oil Temp <Peak>", kDegrees}, {"Winding 1 Current <Peak>", QStringLiteral("Amps")},
        {"Winding 1 LOL", QStringLiteral("Hours")}, {"Top Oil Temp <Valley>", kDegrees},
        {"Power Failures", QStringLiteral("Amps")}};
    for (const auto& [legend, unit] : rows) {
        auto s = std::make_shared<CLS_Series>();
        s->legend = QString::fromLatin1(legend);
        s->yTitle = unit;
        list.push_back(s);
    }
    return list;
}

QList<int> rowSeries(const QList<SeriesRow>& rows)
{
    QList<int> out;
    for (const SeriesRow& r : rows)
        out << r.series;
    return out;
}

TEST(SeriesChoice, AtMostTwoUnitsOnTheAxes)
{
    SeriesList series = makeSeries();
    // Nothing ticked: every series listed, none drawn.
    EXPECT_EQ(rowSeries(listedSeries(series, {})), (QList<int>{0, 1, 2, 3, 4}));

    struct Step
    {
        QList<SeriesTick> ticks;
        QString left;
        QString right;
        QList<int> visible;
        QList<int> onRight;
        QList<int> listed;
    };
    const Step steps[] = {
        // The first unit takes the left axis; the right one is still free, so all are listed.
        {{{0, true}}, kDegrees, QString(), {0}, {}, {0, 1, 2, 3, 4}},
        // A second unit takes the right axis; from now on only the two units are listed.
        {{{0, true}, {1, true}}, kDegrees, "Amps", {0, 1}, {1}, {0, 1, 3, 4}},
        // A third unit finds no axis: it stays hidden.
        {{{0, true}, {1, true}, {2, true}}, kDegrees, "Amps", {0, 1}, {1}, {0, 1, 3, 4}},
        // Series of a unit already on an axis join it.
        {{{0, true}, {1, true}, {3, true}, {4, true}}, kDegrees, "Amps", {0, 1, 3, 4}, {1, 4}, {0, 1, 3, 4}},
        // The left unit cleared: the right unit moves over, the other axis is free again.
        {{{0, false}, {1, true}, {3, false}, {4, true}}, "Amps", QString(), {1, 4}, {}, {0, 1, 2, 3, 4}},
        // Every row cleared: both titles empty, every series listed.
        {{{0, false}, {1, false}, {2, false}, {3, false}, {4, false}}, QString(), QString(), {}, {}, {0, 1, 2, 3, 4}},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(n++);
        const AxisTitles axes = applySeriesTicks(series, step.ticks);
        EXPECT_EQ(axes.left, step.left);
        EXPECT_EQ(axes.right, step.right);
        QList<int> visible;
        QList<int> onRight;
        for (int i = 0; i < int(series.size()); ++i) {
            if (series[size_t(i)]->visible)
                visible << i;
            if (series[size_t(i)]->visible && series[size_t(i)]->onY2)
                onRight << i;
        }
        EXPECT_EQ(visible, step.visible);
        EXPECT_EQ(onRight, step.onRight);
        const QList<SeriesRow> rows = listedSeries(series, axes);
        EXPECT_EQ(rowSeries(rows), step.listed);
        for (const SeriesRow& row : rows) {
            EXPECT_EQ(row.ticked, series[size_t(row.series)]->visible);
            EXPECT_EQ(row.legend, series[size_t(row.series)]->legend);
        }
    }
}

} // namespace
