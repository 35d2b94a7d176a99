/*
 * Medians and interpolated quantiles of timings, each computed on a sorted copy of the values,
 * giving 0 for an empty set.
 */
#pragma once
// Small statistics the benchmarks print.
#include <algorithm>
#include <cmath>
#include <vector>

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The p-quantile (0 to 1), between the two nearest values.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The fractional rank: p = 0.9 over 5 values gives 3.6, so the result lies 60% of the way from
    // values[3] to values[4].
    const double at = p * double(values.size() - 1);
    const size_t lo = size_t(std::floor(at));
    // Clamped so that p = 1 returns the last value instead of reading past the end.
    const size_t hi = std::min(values.size() - 1, lo + 1);
    return values[lo] + (values[hi] - values[lo]) * (at - double(lo));
}
