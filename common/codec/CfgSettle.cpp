#include "common/codec/CfgSettle.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"
#include "common/record/EditionProfile.h"

void settleAsSaved(CfgRecord& record)
{
    settleAsSaved(record, EditionProfile::edition202());
}

void settleAsSaved(CfgRecord& record, const EditionProfile& edition)
{
    for (int i = edition.sourceEnabledCount; i < cfg::kSourceListSize; ++i)
        record.sourceEnabled[i] = cfg::kFalse;
    for (int i = edition.sourceDisplayedCount; i < cfg::kSourceListSize; ++i)
        record.sourceDisplayed[i] = cfg::kFalse;
    // As the saved file's line: in file mode, where every edition rebuilds the possible list.
    decodeCfgString(encodeCfgString(QLatin1Char('W'), record, true, 0, edition), record, true, edition);
}
