#pragma once
// The transformer window's rules without the window: record F read into entry texts and
// choices, and Apply's writes and checks.
#include <QString>
#include <array>

class ConfigNote;

struct TransformerValues
{
    bool mineral = true;
    bool rectangular = true;
    int fluidCirculation = 0;   // 1 natural, 0 forced, 2 directed
    bool airNatural = false;
    QString powerRating, lowResistance, maxCurrent, highResistance, fluidCapacity, coreWeight;
    std::array<QString, 3> gradient;   // ON, OF, OD
};

TransformerValues readTransformerValues(const ConfigNote& note);

// Apply: the four choices at once, then each entry that passes its check. Returns the
// messages of the entries that failed ("" when all passed).
QString applyTransformerValues(ConfigNote& note, int cfgLevel, TransformerValues& values);
