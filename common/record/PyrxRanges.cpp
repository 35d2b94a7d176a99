/*
 * Holds the fixed table of channel input ranges and answers lookups on it. Each row pairs a
 * caption and unit with a full scale, a multiplier and the stored input type. Every row but the
 * last is fixed, so its minimum and maximum full scale equal the default. pyrxRangeOf maps a
 * stored input type and scaled value back to a row index through getPyrxMult.
 */
#include "common/record/PyrxRanges.h"

#include "common/record/CfgSources.h"
#include "common/text/NumberText.h"

namespace {
constexpr qint16 kVac = 0;
constexpr qint16 kVdc = 1;
constexpr qint16 kAac = 2;
constexpr qint16 kMaDc = 3;
constexpr qint16 kDry = 4;

// Both full-scale limits are set to the default, which makes fullScaleEntered false for the row.
constexpr PyrxRange fixed(const char* caption, const char* unit, double fullScale, int mult, qint16 inputType)
{
    return PyrxRange{caption, unit, fullScale, mult, inputType, fullScale, fullScale};
}

// The row order is the range index, and the header's kPyrxRangeDryContact (6) and kPyrxRangeAmpsAc
// (10) depend on it.
const std::array<PyrxRange, kPyrxRangeCount> kRanges{{
    fixed("1 mA DC", "mA DC", 1.0, 100, kMaDc),
    fixed("20 mA DC", "mA DC", 20.0, 100, kMaDc),
    fixed("5 V DC", "V DC", 5.0, 100, kVdc),
    fixed("75 V DC", "V DC", 75.0, 100, kVdc),
    fixed("150 V DC", "V DC", 150.0, 10, kVdc),
    fixed("300 V DC", "V DC", 300.0, 10, kVdc),
    fixed("Dry Contact", "V DC", 10.0, 100, kDry),
    fixed("5 V AC", "V AC", 5.0, 100, kVac),
    fixed("150 V AC", "V AC", 150.0, 10, kVac),
    fixed("300 V AC", "V AC", 300.0, 10, kVac),
    PyrxRange{"Amps AC", "A AC", 1000.0, 10, kAac, 1.0, 9999.9},
}};
} // namespace

qint32 PyrxRange::scaleVal() const
{
    // For 150 V DC this is 150 x 10 = 1500; for 1 mA DC it is 1 x 100 = 100.
    return qint32(roundHalfEven(fullScale * mult));
}

const std::array<PyrxRange, kPyrxRangeCount>& pyrxRanges()
{
    return kRanges;
}

int pyrxRangeOf(int inputType, qint32 scaleVal)
{
    int range = 0;
    // Only the range code is wanted, so the other output is passed as nullptr; the code starts at
    // 0 before the call.
    getPyrxMult(inputType, scaleVal, nullptr, &range);
    return range;
}

QString pyrxTypeUnit(int inputType)
{
    // The first row with the type is returned; every row of one type shares a unit, so the first
    // is enough.
    for (const PyrxRange& range : kRanges) {
        if (range.inputType == inputType)
            return QLatin1String(range.unit);
    }
    return QString();
}

qint16 pyrxRangeInputType(int range)
{
    return range >= 0 && range < kPyrxRangeCount ? kRanges[size_t(range)].inputType : kVac;
}
