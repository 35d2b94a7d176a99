#include "common/codec/CfgSettle.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"
#include "common/record/EditionProfile.h"

#include <QStringList>

void settleAsSaved(CfgRecord& record)
{
    settleAsSaved(record, EditionProfile::edition202());
}

void settleAsSaved(CfgRecord& record, const EditionProfile& edition)
{
    // Flags beyond those W carries (the edition's, or as many as came) are none of the file's.
    for (int i = cfgSourceEnabledCount(record, edition); i < cfg::kSourceListSize; ++i)
        record.sourceEnabled[i] = cfg::kFalse;
    for (int i = cfgSourceDisplayedCount(record, edition); i < cfg::kSourceListSize; ++i)
        record.sourceDisplayed[i] = cfg::kFalse;
    // As the saved file's lines, in its order: in file mode, where every edition rebuilds the
    // possible list. T sets every channel's WTA and CT flags from the module word and V its
    // installed flags, which W's lists then follow: a record read without a T line (whose
    // flags were never set) is given those of the T line its saved file will hold. All three
    // are written from the record as it stands before the first is read.
    QStringList lines;
    for (const QChar letter : {QLatin1Char('T'), QLatin1Char('V'), QLatin1Char('W')})
        lines << encodeCfgString(letter, record, true, 0, edition);
    for (const QString& line : std::as_const(lines))
        decodeCfgString(line, record, true, edition);
}
