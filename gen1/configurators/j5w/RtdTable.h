#pragma once
// The points of a J5W-line RTD calibration table without the window: the temperature each
// point stands for, the Pt100 resistance to connect for it, the point label and the value sent
// to the unit.
#include "gen1/common/TablePoints.h"

#include <QString>

namespace j5w {

// The temperature of point p (1-based) of an n-point table, in degrees Celsius.
double rtdPointTemperature(int p, int n, int cfgLevel);
// "Point p: t °C, Set resistor value to R ohm", or the finished text past the last point.
QString rtdPointLabel(int p, int n, int cfgLevel);
// The point's value for the unit: tenths of a degree in decimal, or four hexadecimal digits
// for the key-format units.
QString rtdPointOut(double temperature, int cfgLevel);
// The title of the wizard for RTD number r (0: no number).
QString rtdTableTitle(int r);

inline const QString kRtdFinishedText = QStringLiteral("RTD table calibration finished");

// The n points of a table (1 to n) at a format level.
class RtdTablePoints : public TablePoints
{
public:
    RtdTablePoints(int n, int cfgLevel) : m_n(n), m_cfgLevel(cfgLevel) {}
    int lastPoint() const override { return m_n; }
    QString label(int p) const override { return rtdPointLabel(p, m_n, m_cfgLevel); }
    QString finishedLabel() const override { return kRtdFinishedText; }
    QString value(int p) const override { return rtdPointOut(rtdPointTemperature(p, m_n, m_cfgLevel), m_cfgLevel); }

private:
    int m_n;
    int m_cfgLevel;
};

} // namespace j5w
