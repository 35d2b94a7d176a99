#pragma once
// The system window's rules without the window: what it reads from the note, which frames a
// model type and a format level show, and what Apply checks and writes. Entries are texts as
// the user typed them; Apply rewrites those that pass in their display format.
#include "gen1/common/Gen1Pickers.h"
#include "gen1/configurators/j5w/ChoiceField.h"

#include <QString>
#include <array>

class ConfigNote;


struct SystemValues
{
    ChoiceField title;   // G1: 0 OFF, 1 MANTK, 2 AMBNT, 3 BOTTO
    std::array<QString, 3> rtdOffset;
    QString stepSize, delay, initialDifferential, hysteresis, setbackTemperature, setbackCurrent;
    // The two-option fields, 1 the first caption's option: display conserver "On" (G9), display
    // flash "Enable" (G5), operator setup "Enable" (G4), alarm 8 (SFR) coil "Normally
    // Energized" (D1), auto delay "On" (H1), peak/valley event "Hourly" or "Daily" (I1),
    // daylight saving "Enable" (J1), scale range "250 °C" (I2).
    ChoiceField conserver, flash, operatorSetup, sfrCoil, autoDelay, peakValley, daylightSaving, scaleRange;
    std::array<PickerField, 10> pickers;   // over record J
};

// The frames a model type and a format level show.
struct SystemLayout
{
    bool ltc = false;                 // step size, delay and auto delay
    bool initialDifferential = false;
    std::array<bool, 3> rtd{true, true, false};
    bool titles = false;
    QString titlesCaption;            // "Channel 2 Titles", "Channel 3 Titles"
    std::array<bool, 4> titleOption{true, true, true, true};
    QString titleListLabel;           // "CHANNEL 2 TITLE: " or "CHANNEL 3 TITLE: "
    QString pvSecondCaption;          // "Hourly" or "Daily"
    bool daylightAndScale = false;    // level 6
    bool setbackAndAlarmTime = false; // level 6: the window is wide enough to show them
};
SystemLayout systemLayout(int modelType, int cfgLevel, int pvHourly);

// frmini: the values of the note. A stored value no option or picker can show is named where
// the document was opened or retrieved (its field's range), not here, and Apply keeps it.
SystemValues readSystemValues(const ConfigNote& note, int cfgLevel);

// The words and numbers both system windows (J5W frmSys8, FK frmSys9) write the same way.
QString enabledText(bool on);            // "ENABLED" or "DISABLED"
QString sfrCoilText(bool energized);     // "NORMALLY ENERGIZED" or "NORMALLY DE-ENERGIZED"
QString scaleRangeText(bool scale250);   // "250 °C" or "200 °C"
// A picker's list text: the date or time it shows, after "kept: " while it holds a stored value
// no picker can take.
QString pickerListText(const PickerField& picker);
// An entry that passed its check, times the factor, rounded half to even.
qint32 scaledEntry(const QString& entry, double factor);

// Apply: the list lines, the checks and the fields. Returns the messages of the entries that
// failed ("" when all passed); those entries' fields and lines keep their contents, as do the
// choices no option is chosen for.
QString applySystemValues(ConfigNote& note, int cfgLevel, int modelType, int pvHourly, SystemValues& values);
