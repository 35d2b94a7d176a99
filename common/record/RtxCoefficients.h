#pragma once
// The two calibration coefficients of a retransmit output as the windows show and enter
// them. The factory coefficient is a plain factor (0.8 to 1.2); the user coefficient is
// 1 + u / 100000 with u the correction in thousandths of a percent (-5000 to 5000).
#include <QtGlobal>

// u of a stored user coefficient: rounded to the nearest whole number (halves to even) from the
// single-precision factor, in double precision. Every window that shows u uses this, so they
// agree: 1.0125 -> 1250, 1.05 -> 5000, 0.95 -> -5000. The factors are stored just below or
// above those decimals: rounded down, 1.05 would show 4999 and 0.95 -5001, a correction the
// unit does not hold and outside the -5000 to 5000 an entry takes.
qint64 rtxUserUnits(float userCoefficient);

// The user coefficient that u stands for, as the record stores it: -250 -> 0.9975.
float rtxUserCoefficient(double units);

// Method "Factory Coefficient - Milliammeter": the factory coefficient that brings the
// output to its full scale when the meter read `readingUa` at full scale with the present
// coefficients: fullScaleUa x factory x user / reading. 0 for a reading of 0.
double rtxFactoryFromReading(double fullScaleUa, double factory, double user, double readingUa);

// Method "User Coefficient - Remote Reading": what the remote instrument reads for a local
// reading after the user correction u: local / (1 + u / 100000).
double rtxRemoteFromLocal(double local, double units);
