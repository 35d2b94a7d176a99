#include "common/record/RtxCoefficients.h"

#include "common/text/NumberText.h"

#include <cmath>

QString rtxFactoryCoefficientText(float calFactorA)
{
    return fixedText(double(calFactorA), 6);
}

qint64 rtxUserCoefficient(float calFactorB)
{
    return qint64(std::floor((double(calFactorB) - 1.0) * 100000.0));
}

QString rtxUserCoefficientText(float calFactorB)
{
    return QString::number(rtxUserCoefficient(calFactorB));
}
