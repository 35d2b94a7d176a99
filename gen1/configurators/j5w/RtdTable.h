#pragma once
// The points of an RTD calibration table without the window: the temperature each point
// stands for, the Pt100 resistance to connect for it, the point label and the value sent
// to the unit.
#include <QString>

namespace j5w {

// The temperature of point p (1-based) of an n-point table, in degrees Celsius.
double rtdPointTemperature(int p, int n, int cfgLevel);
// The resistance of a Pt100 element at t degrees Celsius (Callendar-Van Dusen).
double pt100Resistance(double t);
// "Point p: t °C, Set resistor value to R ohm", or the finished text past the last point.
QString rtdPointLabel(int p, int n, int cfgLevel);
// The point's value for the unit: tenths of a degree in decimal, or four hexadecimal digits
// for the key-format units.
QString rtdPointOut(double temperature, int cfgLevel);
// The point count of table index n (0-based) from the unit's "Y" answer ("Y,10,8,"); 0 when
// the answer has no such field.
int rtdPointCount(const QString& answer, int tableIndex);
// The title of the wizard for RTD number r (0: no number).
QString rtdTableTitle(int r);

inline const QString kRtdFinishedText = QStringLiteral("RTD table calibration finished");

} // namespace j5w
