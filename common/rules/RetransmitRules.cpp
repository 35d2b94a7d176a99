/*
 * Works out how a retransmit output's two reference readings follow a change of its source, and
 * writes an edited output into the record with a new date stamp.
 */
#include "common/rules/RetransmitRules.h"

#include "common/codec/CfgFieldRanges.h"
#include "common/record/CfgSources.h"
#include "common/services/ErrorHandler.h"

RtxReferenceScale rtxReferenceScale(int source, int lastSource, const CfgRecord& record)
{
    // Unit, multiplier and shown limits always come from the new source's reading range; only the
    // step depends on lastSource.
    const CfgFieldRange range = rtxReadingRange(source, record);
    RtxReferenceScale scale;
    scale.unit = range.unit;
    scale.mult = range.mult;
    scale.minimum = range.shownMinimum();
    scale.maximum = range.shownMaximum();
    if (isCurrentSource(source)) {
        // A current after a current keeps its values and takes a new maximum. A current chosen
        // first (lastSource -1) or after any other kind resets.
        scale.step = lastSource != -1 && isCurrentSource(lastSource) ? RtxReferenceScale::Step::NewMaximum
                                                                     : RtxReferenceScale::Step::Reset;
        return scale;
    }
    scale.step = lastSource != -1 && isTemperatureSource(lastSource) ? RtxReferenceScale::Step::Keep
                                                                     : RtxReferenceScale::Step::Reset;
    return scale;
}

void applyRtxEdit(int rtxNr, const RtxEditValues& v, CfgRecord& record, const QDateTime& now)
{
    // A number outside 1..kRtxCount is reported, and the record is left untouched, date included.
    if (rtxNr < 1 || rtxNr > cfg::kRtxCount) {
        handleError(QStringLiteral("ctlRtx_EvUpdate"),
                    ErrorInfo{9, QStringLiteral("Subscript out of range (%1)").arg(rtxNr), QStringLiteral("ctlRtx_EvUpdate")});
        return;
    }
    RtxCfg& x = record.rtx[size_t(rtxNr - 1)];
    x.Source = v.Source;
    x.Zero_uA = v.Zero_uA;
    x.Full_uA = v.Full_uA;
    x.Zero_Read = v.Zero_Read;
    x.Full_Read = v.Full_Read;
    record.date = cfgDateText(now);
}
