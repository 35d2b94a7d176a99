/*
 * Converts weights and capacities between the unit shown and the record's US unit, turns shown
 * entries into the integers the record stores, decides which windings a unit has, names winding
 * values for messages, and collects the lines for winding values still set to "change". Each unit
 * table gives a display unit its text, its limits and two factors. fromUsUnit and toUsUnit
 * multiply in double and narrow to float once. The stored* functions round the toUsUnit result
 * half to even. missingTransformerLines builds each line from windingValueName, so its names match
 * the names in the window's other messages.
 */
#include "common/rules/TransformerRules.h"

#include "common/record/CfgSources.h"
#include "common/text/NumberText.h"

namespace {

// Indexed by cooling stage 0..5; windingValueName maps any stage outside that range to 0, so no
// index past this table is read.
const char* const kStageNames[cfg::kCoolingStages] = {"ONAN", "ONAF", "OFAN", "OFAF", "ODAN", "ODAF"};
constexpr qint32 kLowestRating = 1;   // 0.01 MVA

// A stored integer is a real value only when it is none of the three markers; onanRatingFloor
// relies on this to ignore change, NA and default.
bool isValue(qint32 v)
{
    return v != cfg::kChange && v != cfg::kNotApplicable && v != cfg::kDefault;
}

} // namespace

// The limits describe one US range in each unit: 999.99 US tons x 0.892857 = 892.85 UK tons, and x
// 0.9072 = 907.19 tonnes. Any code but 1 or 2 falls back to US tons, whose factors are both 1.
DisplayUnit weightUnit(int unit)
{
    switch (unit) {
    case WeightUkTons: return {QStringLiteral("UK Tons"), 0.01f, 892.85f, 0.892857142857143, 1.12};
    case WeightTonnes: return {QStringLiteral("Tonnes"), 0.01f, 907.19f, 0.9072, 1.10229276895944};
    default: return {QStringLiteral("US Tons"), 0.01f, 999.99f, 1.0, 1.0};
    }
}

// The same rule applies to capacity: 500..50000 US gallons x 0.8327 gives 416..41635 UK gallons
// (416.35 is cut to 416).
DisplayUnit capacityUnit(int unit)
{
    switch (unit) {
    case CapacityUkGallons: return {QStringLiteral("UK Gallons"), 416.0f, 41635.0f, 0.8327, 1.20091269364717};
    case CapacityLitres: return {QStringLiteral("Litres"), 1891.0f, 189277.0f, 3.78553747, 0.264163281416417};
    default: return {QStringLiteral("US Gallons"), 500.0f, 50000.0f, 1.0, 1.0};
    }
}

float fromUsUnit(float usValue, const DisplayUnit& unit)
{
    // The operands are widened to double before the multiply, so the result is rounded to float
    // only once.
    return float(double(usValue) * unit.fromUs);
}

float toUsUnit(float shown, const DisplayUnit& unit)
{
    return float(double(shown) * unit.toUs);
}

qint32 storedCapacity(float shown, const DisplayUnit& unit)
{
    // Example: 1000 UK gallons x 1.20091 = 1200.91 US gallons, stored as 1201.
    return qint32(roundHalfEven(double(toUsUnit(shown, unit))));
}

qint32 storedWeight(float shown, const DisplayUnit& unit)
{
    // The US tons are scaled to hundredths and narrowed to float before rounding, so the rounding
    // sees what a float holds. Example: 10 tonnes x 1.10229 = 11.0229 US tons, which becomes
    // 1102.29 and is stored as 1102.
    return qint32(roundHalfEven(double(float(double(toUsUnit(shown, unit)) * 100.0))));
}

bool windingPresent(int w, const CfgRecord& record)
{
    // Winding 1 is taken as present with no check of the record.
    if (w == 0)
        return true;
    // An index outside 0..2 is absent, so the arrays below are never indexed out of range.
    if (w < 0 || w >= cfg::kWindingCount)
        return false;
    // Both conditions must hold. The source index SrcWinding1Temp + w takes the winding
    // temperature sources as consecutive codes.
    return record.pyrx[size_t(w)].installed != 0 && record.sourceEnabled[size_t(SrcWinding1Temp + w)] != 0;
}

QString windingValueName(WindingValue value, int w, int stage)
{
    // w is zero-based, and the name is one-based.
    const QString winding = QStringLiteral("Winding ") + QString::number(w + 1);
    const QString stageName = QLatin1String(kStageNames[stage >= 0 && stage < cfg::kCoolingStages ? stage : 0]);
    switch (value) {
    case WindingValue::MaxCurrent: return winding + QStringLiteral(" maximum current");
    case WindingValue::CtPrimary: return winding + QStringLiteral(" CT primary current");
    case WindingValue::CtSecondary: return winding + QStringLiteral(" CT secondary current");
    // Because of the trailing blank, a missing-gradient line reads "... Gradient  MUST be
    // defined." with two blanks.
    case WindingValue::Gradient: return winding + QLatin1Char(' ') + stageName + QStringLiteral(" Gradient ");
    case WindingValue::Rating: return winding + QLatin1Char(' ') + stageName + QStringLiteral(" Power Rating");
    }
    // This is reached only for a value outside the enum.
    return winding;
}

qint32 onanRatingFloor(qint32 onanRating)
{
    // Example: an ONAN rating of 250 gives a floor of 250. A rating of 0 or a marker gives a floor
    // of 1.
    return isValue(onanRating) && onanRating >= kLowestRating ? onanRating : kLowestRating;
}

bool onanGradientMayDefault(const WindingCfg& winding)
{
    // The loop starts at ONAF, so the ONAN gradient itself is never looked at. The default marker
    // counts as a value here, because only change and NA are excluded.
    for (int k = StageONAF; k < cfg::kCoolingStages; ++k) {
        const qint32 g = winding.gradient[size_t(k)];
        if (g != cfg::kChange && g != cfg::kNotApplicable)
            return true;
    }
    return false;
}

QString missingTransformerLines(const CfgRecord& record)
{
    QString lines;
    // Only "change" produces a line; NA and default count as defined.
    const auto missing = [&lines](qint32 value, const QString& name) {
        if (value == cfg::kChange)
            lines += name + QStringLiteral(" MUST be defined.\r\n");
    };
    // The loop order gives the line order: winding by winding, then maximum current, the six
    // gradients and the six ratings.
    for (int w = 0; w < cfg::kWindingCount; ++w) {
        const WindingCfg& winding = record.windings[size_t(w)];
        missing(winding.maxCurrent, windingValueName(WindingValue::MaxCurrent, w));
        for (int k = 0; k < cfg::kCoolingStages; ++k)
            missing(winding.gradient[size_t(k)], windingValueName(WindingValue::Gradient, w, k));
        for (int k = 0; k < cfg::kCoolingStages; ++k)
            missing(winding.rating[size_t(k)], windingValueName(WindingValue::Rating, w, k));
    }
    return lines;
}
