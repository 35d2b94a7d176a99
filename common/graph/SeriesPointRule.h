#pragma once
// How the programs add one reading per series per update: a flat stretch is kept as two
// points, its first and its latest, so a long steady run does not fill the series.
#include "common/graph/CLS_Series.h"

// A series with more than one point whose last two values both equal value only has its
// last time stamp moved to x; otherwise the point (value, x) is appended.
void addSeriesPoint(CLS_Series& series, float value, double x);
