#pragma once
// The FK line's system window without the window: three titled channels with their RTD
// offsets (record G), the SFR coil (D field 1), and in record I the peak/valley event, scale
// range, daylight saving, seasonal setback and the ten setback and alarm-time pickers. The
// channels a model type does not measure are switched off (title code 0).
#include "gen1/common/Gen1Pickers.h"
#include "gen1/configurators/j5w/ChoiceField.h"

#include <QString>
#include <array>

class ConfigNote;

// Title codes 0 (OFF) to 8: the window's caption ("TOPO (Top Oil Temperature)") and the
// setting-list text (what the caption holds between the brackets, in capitals).
inline constexpr int kFkTitleCodes = 9;
QString fkTitleCaption(int code);
QString fkTitleListText(int code);

// The channels a model type measures: 3 (RM) one, 7 (HW) two, 9 (QY) three.
int fkChannelCount(int modelType);

struct FkSystemValues
{
    std::array<ChoiceField, 3> title;     // title code of channels 1 to 3 (G1 to G3)
    std::array<QString, 3> rtdOffset;     // entries as typed
    QString setbackTemperature;
    // The two-option fields, 1 the first caption's option: display conserver "On" (G9), display
    // flash and operator setup "Enable" (G5, G4), alarm 8 (SFR) coil "Normally Energized" (D1),
    // peak/valley event "Hourly" (I1), scale range "250 °C" (I2), daylight saving "Enable" (I3).
    ChoiceField conserver, flash, operatorSetup, sfrCoil, peakValley, scaleRange, daylightSaving;
    std::array<PickerField, 10> pickers;   // over record I, in the order of systemPickers()
};

// The title codes a channel's options offer: 1 to 8 for channel 1, which is never off, else 0
// to 8.
int fkLowestTitle(int channel);

// frmini: the values of the note; with defaults, the channels the model does not measure set
// to OFF (a document read from a unit or a file keeps them as stored). A stored value no option
// or picker can show is named where the document was opened or retrieved (its field's range),
// not here, and Apply keeps it (a channel the model does not measure keeps it too).
FkSystemValues readFkSystemValues(const ConfigNote& note, int modelType, bool defaults = false);

// Apply: the list lines, the checks and the fields. Returns the messages of the entries that
// failed ("" when all passed); those entries' fields and lines keep their contents, as do the
// choices no option is chosen for, and the entries that passed are rewritten in their display
// form.
QString applyFkSystemValues(ConfigNote& note, int cfgLevel, FkSystemValues& values);
