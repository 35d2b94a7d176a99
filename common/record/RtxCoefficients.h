#pragma once
// How a retransmit output's calibration factors are shown. The retransmit editor, the
// calibration tables window and the retransmit calibration window show the same numbers
// for the same factors, so they all take them from here.
#include <QString>

// The output's gain factor (calFactorA) as "0.000000".
QString rtxFactoryCoefficientText(float calFactorA);

// The user trim of the output (calFactorB) in units of 10 ppm: (factor - 1) x 100000 taken
// in double precision from the single-precision factor and rounded down, so a factor
// stored as 1.05 shows 4999 and 0.95 shows -5001.
qint64 rtxUserCoefficient(float calFactorB);
QString rtxUserCoefficientText(float calFactorB);
