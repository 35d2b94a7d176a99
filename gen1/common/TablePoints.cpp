#include "gen1/common/TablePoints.h"

#include "common/record/FirmwareTable.h"
#include "common/text/NumberText.h"

int rtdPointCount(const QString& answer, int tableIndex)
{
    return int(leadingNumberValue(getTextFromCsv(answer, tableIndex + 2)));
}
