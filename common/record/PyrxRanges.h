#pragma once
// The input ranges of an auxiliary-module (Pyrx) channel as the channel editor offers them.
// The record keeps a range as InputType and ScaleVal (the full scale times the range's
// multiplier); the range index is the range code getPyrxMult gives for them and the index
// into pyrxRangeNames.
#include <QString>
#include <QtGlobal>
#include <array>

struct PyrxRange
{
    const char* caption;   // as pyrxRangeNames names it
    const char* unit;      // the unit text of the full scale, thresholds and hysteresis
    double fullScale;      // engineering units; the default of a range the user enters
    int mult;              // scaled value = engineering value x mult
    qint16 inputType;      // PyrxInputType
    double minFullScale;   // the full scale a user may enter: equal to fullScale when fixed
    double maxFullScale;

    bool fullScaleEntered() const { return minFullScale != maxFullScale; }
    qint32 scaleVal() const;  // the record's ScaleVal of the range's (default) full scale
};

constexpr int kPyrxRangeCount = 11;
constexpr int kPyrxRangeDryContact = 6;
constexpr int kPyrxRangeAmpsAc = 10;

const std::array<PyrxRange, kPyrxRangeCount>& pyrxRanges();

// The range shown for a stored channel (getPyrxMult's range code).
int pyrxRangeOf(int inputType, qint32 scaleVal);

// The unit of an input type's ranges ("V AC"); "" for a type no range has.
QString pyrxTypeUnit(int inputType);

// The InputType a range stores; a range outside the table stores V AC (0).
qint16 pyrxRangeInputType(int range);
