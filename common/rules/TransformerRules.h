#pragma once
// The transformer data's rules without a window: the units weights and capacities are shown
// in (the record always keeps US tons and US gallons), which windings a unit has, the floor
// the ONAN rating sets under a winding's other ratings, and the lines naming the required
// values still missing.
#include "common/record/CfgRecord.h"

#include <QString>

enum WeightUnit : int { WeightUsTons = 0, WeightUkTons = 1, WeightTonnes = 2 };
enum CapacityUnit : int { CapacityUsGallons = 0, CapacityUkGallons = 1, CapacityLitres = 2 };

// One display unit: its text beside the entry, its limits in that unit and the factors to
// and from the record's US unit.
struct DisplayUnit
{
    QString unitText;
    float minimum = 0;
    float maximum = 0;
    double fromUs = 1;   // shown = US x fromUs
    double toUs = 1;     // US = shown x toUs
};

// Units 0..2 as above; anything else is the US unit.
DisplayUnit weightUnit(int unit);
DisplayUnit capacityUnit(int unit);

// Conversions in single precision: the product is taken to a Single, as the entry holds it.
float fromUsUnit(float usValue, const DisplayUnit& unit);
float toUsUnit(float shown, const DisplayUnit& unit);

// What Apply stores: whole US gallons, and hundredths of US tons (both rounded half to even).
qint32 storedCapacity(float shown, const DisplayUnit& unit);
qint32 storedWeight(float shown, const DisplayUnit& unit);

// Winding w (0..2) is fitted: winding 1 always; windings 2 and 3 when their module channel
// (2, 3) is installed and their winding temperature is an enabled source.
bool windingPresent(int w, const CfgRecord& record);

// The values of a winding that the window names in its messages.
enum class WindingValue { MaxCurrent, CtPrimary, CtSecondary, Gradient, Rating };
// "Winding 1 maximum current", "Winding 2 ONAF Gradient " (with its trailing blank),
// "Winding 3 ODAF Power Rating" ... for winding w (0..2) and cooling stage (0..5).
QString windingValueName(WindingValue value, int w, int stage = 0);

// A rating of ONAF..ODAF may not lie below the winding's ONAN rating (scaled, hundredths
// of MVA): the floor is that rating, or the lowest rating (0.01 MVA) while the ONAN rating
// is not a value (change, NA, default).
qint32 onanRatingFloor(qint32 onanRating);

// The ONAN gradient may be left to the unit's default while one of the winding's other
// gradients holds a value.
bool onanGradientMayDefault(const WindingCfg& winding);

// One line per required winding value (maximum current, gradients and power ratings of
// every winding) that is still "change": its name + " MUST be defined." + CR LF, in the
// order winding by winding, maximum current, gradients ONAN..ODAF, ratings ONAN..ODAF.
QString missingTransformerLines(const CfgRecord& record);
