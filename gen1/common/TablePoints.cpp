#include "gen1/common/TablePoints.h"

#include "common/record/FirmwareTable.h"
#include "common/text/NumberText.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
bool countFits(const QString& field)
{
    const double n = leadingNumberValue(field);
    return n >= 0 && n <= kMostTablePoints && n == std::floor(n);
}
} // namespace

bool tablePointCountsFit(const QString& answer)
{
    QStringList fields = answer.split(QLatin1Char(','));
    fields.removeFirst();   // the letter
    return std::all_of(fields.cbegin(), fields.cend(), countFits);
}

int rtdPointCount(const QString& answer, int tableIndex)
{
    const QString field = getTextFromCsv(answer, tableIndex + 2);
    return countFits(field) ? int(leadingNumberValue(field)) : 0;
}
