#include "common/codec/CfgSettle.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"

void settleAsSaved(CfgRecord& record)
{
    for (int i = cfg::kSourceCodeCount; i < cfg::kSourceListSize; ++i) {
        record.sourceEnabled[i] = cfg::kFalse;
        record.sourceDisplayed[i] = cfg::kFalse;
    }
    decodeCfgString(encodeCfgString(QLatin1Char('W'), record, false, 0), record, false);
}
