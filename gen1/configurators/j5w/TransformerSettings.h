#pragma once
// The transformer window's rules without the window: record F read into entry texts and
// choices, and Apply's writes and checks.
#include "gen1/configurators/j5w/ChoiceField.h"

#include <QString>
#include <array>

class ConfigNote;

struct TransformerValues
{
    ChoiceField fluidType;          // F1: 1 mineral, 0 silicon
    ChoiceField windingType;        // F5: 1 rectangular, 0 cylindrical
    ChoiceField fluidCirculation;   // F3: 1 natural, 0 forced, 2 directed
    ChoiceField airCirculation;     // F4: 1 natural, 0 forced
    QString powerRating, lowResistance, maxCurrent, highResistance, fluidCapacity, coreWeight;
    std::array<QString, 3> gradient;   // ON, OF, OD
};

TransformerValues readTransformerValues(const ConfigNote& note);

// Apply: the four choices at once (a choice no option is chosen for keeps its field and its
// list line), then each entry that passes its check. Returns the messages of the entries that
// failed ("" when all passed).
QString applyTransformerValues(ConfigNote& note, int cfgLevel, TransformerValues& values);
