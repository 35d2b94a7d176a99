/*
 * Checks the point counts in the unit's "Y" answer. Every comma field after the letter must be a
 * whole number from 0 to kMostTablePoints. One table's count is read only when its field fits,
 * otherwise 0.
 */
#include "gen1/common/TablePoints.h"

#include "common/record/FirmwareTable.h"
#include "common/text/NumberText.h"
#include "gen1/common/RecordLayouts.h"

#include <QStringList>

#include <algorithm>

namespace {
bool countFits(const QString& field)
{
    if (!isWholeNumberField(field))
        return false;
    // value_or(-1) makes an unreadable number fail the range test.
    const qint32 n = readerLongValue(field).value_or(-1);
    return n >= 0 && n <= kMostTablePoints;
}
} // namespace

bool tablePointCountsFit(const QString& answer)
{
    QStringList fields = answer.split(QLatin1Char(','));
    fields.removeFirst();   // the letter
    if (fields.size() > 1 && fields.constLast().isEmpty())
        fields.removeLast();   // what follows the last field's ","
    return std::all_of(fields.cbegin(), fields.cend(), countFits);
}

int rtdPointCount(const QString& answer, int tableIndex)
{
    const QString field = getTextFromCsv(answer, tableIndex + 2);
    return countFits(field) ? int(readerLongValue(field).value_or(0)) : 0;
}
