#include "gen1/common/TablePoints.h"

#include "common/record/FirmwareTable.h"
#include "common/text/NumberText.h"

double pt100Resistance(double t)
{
    constexpr double a = 3.908e-3, b = -5.775e-7, c = -4.183e-12;
    if (t > 0)
        return 100 * (1 + a * t + b * t * t);
    return 100 * (1 + a * t + b * t * t + c * (t - 100) * t * t * t);
}

int rtdPointCount(const QString& answer, int tableIndex)
{
    return int(leadingNumberValue(getTextFromCsv(answer, tableIndex + 2)));
}
