/*
 * Turns the list's ticks into series visibility and two axis titles, which listedSeries reads back
 * to choose the rows; while either title is empty every series is listed.
 */
#include "logdata/SeriesChoice.h"

QList<SeriesRow> listedSeries(const SeriesList& series, const AxisTitles& axes)
{
    QList<SeriesRow> rows;
    const bool axisFree = axes.left.isEmpty() || axes.right.isEmpty();
    for (size_t i = 0; i < series.size(); ++i) {
        const CLS_Series& s = *series[i];
        if (axisFree || s.yTitle == axes.left || s.yTitle == axes.right)
            rows << SeriesRow{s.legend, int(i), s.visible};
    }
    return rows;
}

AxisTitles applySeriesTicks(SeriesList& series, const QList<SeriesTick>& ticks)
{
    for (const SeriesTick& tick : ticks)
        if (tick.series >= 0 && size_t(tick.series) < series.size())
            series[size_t(tick.series)]->visible = tick.ticked;
    AxisTitles axes;
    for (const auto& s : series) {
        if (!s->visible)
            continue;
        // In series order the first unit takes the left axis and the second the right: ticked
        // units A, B, A, C give A left, B right, A left and C hidden.
        if (axes.left == s->yTitle || axes.left.isEmpty()) {
            axes.left = s->yTitle;
            s->onY2 = false;
        } else if (axes.right == s->yTitle || axes.right.isEmpty()) {
            axes.right = s->yTitle;
            s->onY2 = true;
        } else {
            s->visible = false;
        }
    }
    return axes;
}
