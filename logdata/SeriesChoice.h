#pragma once
// Which series the logged data window lists and draws. The graph has two value axes, so at
// most two units ("Temperature ºC", "Amps", ...) are drawn at once: a ticked series takes
// the left axis when its unit is there or the axis is free, else the right one, else it is
// not drawn; and while both axes are taken only the series of their two units are listed.
#include "common/graph/CLS_Series.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

struct SeriesRow
{
    QString legend;
    int series = 0;      // the series' index
    bool ticked = false; // the series is visible
    bool operator==(const SeriesRow&) const = default;
};

struct SeriesTick
{
    int series = 0;
    bool ticked = false;
};

struct AxisTitles
{
    QString left;
    QString right;
};

using SeriesList = std::vector<std::shared_ptr<CLS_Series>>;

// The rows of the list: every series while an axis is free, else the series whose unit is
// one of the two axes' titles.
QList<SeriesRow> listedSeries(const SeriesList& series, const AxisTitles& axes);

// The rows' ticks make their series visible or not; then every visible series, in order,
// takes an axis by its unit (drawn against the right axis when it takes that one) or is
// hidden. Returns the axes' new titles.
AxisTitles applySeriesTicks(SeriesList& series, const QList<SeriesTick>& ticks);
