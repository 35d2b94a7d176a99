#pragma once
// The insulation aging of a transformer winding: the aging acceleration factor (1 at a
// hottest-spot temperature of 110 degC) and the loss-of-life calculator that uses it.
#include <QString>
#include <QtGlobal>
#include <array>

// exp(15000 / 383 - 15000 / (T + 273)) for T in degC. Where the formula has no value (T at
// -273 degC, a result beyond a Single) the fault is reported under "getAgingFactor" and the
// factor is 0.
float getAgingFactor(float temperatureC);

// The calculator's four output texts, each in "0.0000": index 0 the loss in per cent of the
// end of life, index 1 in hours.
struct InsulationLifeTexts
{
    std::array<QString, 2> hourlyLoss;
    std::array<QString, 2> totalLoss;
};

// Recomputes the four texts for a hottest-spot temperature held for a number of hours. The
// percentages are worked out from the hour texts as rounded. A step that cannot be computed
// (an end of life of 0) is reported under "vcTemp_Change" and leaves its text as it was; the
// other steps still run.
void recomputeInsulationLife(double temperatureC, double hours, qint32 endOfLife, InsulationLifeTexts& texts);
