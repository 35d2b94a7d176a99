#pragma once
// The retransmit outputs' rules without a window: which scale the readings at zero and full
// scale take when the output's source changes, and the write of what the editor shows.
#include "common/codec/CfgFieldRanges.h"
#include "common/record/CfgRecord.h"

#include <QDateTime>
#include <QString>

// The loop currents a newly chosen source starts with (microamperes).
constexpr qint16 kRtxZeroScaleStart = 4000;
constexpr qint16 kRtxFullScaleStart = 20000;

// What happens to the two reference entries when the source becomes `source`.
struct RtxReferenceScale
{
    enum class Step {
        Keep,        // same kind as before: limits and values stay
        NewMaximum,  // from one current to another: the values stay, the maximum is this source's
        Reset,       // another kind: unit, multiplier and limits anew; full at the maximum, zero at the minimum
    };
    Step step = Step::Keep;
    QString unit;        // "A", or the degree sign (0xB0) and "C"
    int mult = 1;
    float minimum = 0;   // in the unit shown
    float maximum = 0;
    bool operator==(const RtxReferenceScale&) const = default;
};

// The scale for source (a SourceCode of 0..12 or None) after lastSource (-1: none yet).
// A current's maximum is its highest measurable current, 0 when it has none; a temperature
// (or None) runs from -40.0 to 200.0, or to 250.0 with the extended scale.
RtxReferenceScale rtxReferenceScale(int source, int lastSource, const CfgRecord& record);

// What the retransmit editor shows for one output.
struct RtxEditValues
{
    qint16 Source = 21;   // None
    qint16 Zero_uA = 0;
    qint16 Full_uA = 0;
    qint32 Zero_Read = 0;
    qint32 Full_Read = 0;
};

// Writes output rtxNr (1..3) and stamps the record's date.
void applyRtxEdit(int rtxNr, const RtxEditValues& values, CfgRecord& record, const QDateTime& now);
