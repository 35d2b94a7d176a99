/*
 * Appends one reading to a series, but only moves the last time stamp when the last two values
 * already equal it.
 */
#include "common/graph/SeriesPointRule.h"

void addSeriesPoint(CLS_Series& series, float value, double x)
{
    const int n = series.dataCount();
    if (n > 1 && series.data(n - 1) == value && series.data(n - 2) == value) {
        series.setTimeStamp(n - 1, x);
        return;
    }
    series.setDataCount(n + 1);
    series.setData(n, value);
    series.setTimeStamp(n, x);
}
