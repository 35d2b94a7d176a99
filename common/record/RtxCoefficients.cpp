/*
 * Converts retransmit calibration coefficients between the stored factors and the figures the
 * windows show and enter, at 100000 units per one.
 */
#include "common/record/RtxCoefficients.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kUnitsPerOne = 100000.0;
} // namespace

qint64 rtxUserUnits(float userCoefficient)
{
    // No stored factor is anywhere near the limit; a damaged one must not overflow.
    constexpr double kLimit = 1.0e15;
    // The float is widened to double before 1 is subtracted and the result scaled, so 1.0125 gives
    // 1250.
    const double units = std::nearbyint((double(userCoefficient) - 1.0) * kUnitsPerOne);
    return std::isfinite(units) ? qint64(std::clamp(units, -kLimit, kLimit)) : 0;
}

float rtxUserCoefficient(double units)
{
    return float(1.0 + units / kUnitsPerOne);
}

double rtxFactoryFromReading(double fullScaleUa, double factory, double user, double readingUa)
{
    if (readingUa == 0.0)
        return 0.0;
    // With a full scale of 20000 uA, both factors at 1 and a reading of 19800, the new factory
    // factor is about 1.0101.
    return fullScaleUa * factory * user / readingUa;
}

double rtxRemoteFromLocal(double local, double units)
{
    return local / (1.0 + units / kUnitsPerOne);
}
