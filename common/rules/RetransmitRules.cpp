#include "common/rules/RetransmitRules.h"

#include "common/record/CfgSources.h"
#include "common/services/ErrorHandler.h"

namespace {
constexpr float kTemperatureMinimum = -40.0f;
constexpr float kTemperatureMaximum = 200.0f;
constexpr float kTemperatureMaximum250 = 250.0f;
constexpr int kTemperatureMult = 10;
} // namespace

RtxReferenceScale rtxReferenceScale(int source, int lastSource, const CfgRecord& record)
{
    RtxReferenceScale scale;
    if (isCurrentSource(source)) {
        scale.unit = QStringLiteral("A");
        scale.mult = 1;
        scale.minimum = 0;
        scale.maximum = float(getMaxCurrent(source, record));
        scale.step = lastSource != -1 && isCurrentSource(lastSource) ? RtxReferenceScale::Step::NewMaximum
                                                                     : RtxReferenceScale::Step::Reset;
        return scale;
    }
    scale.unit = QString(QChar(0xB0)) + QLatin1Char('C');
    scale.mult = kTemperatureMult;
    scale.minimum = kTemperatureMinimum;
    scale.maximum = record.scale250 != 0 ? kTemperatureMaximum250 : kTemperatureMaximum;
    scale.step = lastSource != -1 && isTemperatureSource(lastSource) ? RtxReferenceScale::Step::Keep
                                                                     : RtxReferenceScale::Step::Reset;
    return scale;
}

void applyRtxEdit(int rtxNr, const RtxEditValues& v, CfgRecord& record, const QDateTime& now)
{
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
