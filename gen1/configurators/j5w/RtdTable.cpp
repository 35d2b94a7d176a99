/*
 * Builds the points of an RTD calibration table: each point's temperature by point count and
 * format level, a label giving that temperature and its resistance, and the value sent to the
 * unit.
 */
#include "gen1/configurators/j5w/RtdTable.h"

#include "common/calibration/CalibrationPoint.h"
#include "common/text/NumberText.h"
#include "gen1/common/KeyFraming.h"

namespace j5w {

// At level 4 and up, point 1 is -90 and a 10-point table steps by 30 (point 2: -40, point 10:
// 200). Below level 4, a 35-point table spans -90 to 250. Every other table spreads -90 to 200
// evenly, and a one-point table is -90.
double rtdPointTemperature(int p, int n, int cfgLevel)
{
    if (cfgLevel >= 4) {
        if (p == 1)
            return -90;
        if (n == 10)
            return 30.0 * p - 100;
    } else if (n == 35) {
        return 340.0 * (p - 1) / 34 - 90;
    }
    return n > 1 ? 290.0 * (p - 1) / (n - 1) - 90 : -90;
}

QString rtdPointLabel(int p, int n, int cfgLevel)
{
    if (p > n)
        return kRtdFinishedText;
    const double t = rtdPointTemperature(p, n, cfgLevel);
    return QStringLiteral("Point %1: ").arg(p) + patternText(t, QStringLiteral("0.0"))
        + QString::fromUtf8(" °C, Set resistor value to ") + patternText(rtdResistance(t), QStringLiteral("0.0"))
        + QStringLiteral(" ohm");
}

QString rtdPointOut(double temperature, int cfgLevel)
{
    const qint64 tenths = roundHalfEven(temperature * 10);
    return cfgLevel >= 4 ? QString::number(tenths) : keyHexText(tenths, 2);
}

QString rtdTableTitle(int r)
{
    return r != 0 ? QStringLiteral("RTD %1 Table Calibration").arg(r) : QStringLiteral("RTD Table Calibration");
}

} // namespace j5w
