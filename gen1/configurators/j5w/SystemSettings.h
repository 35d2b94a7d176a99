#pragma once
// The system window's rules without the window: what it reads from the note, which frames a
// model type and a format level show, and what Apply checks and writes. Entries are texts as
// the user typed them; Apply rewrites those that pass in their display format.
#include <QString>
#include <array>

class ConfigNote;

// A date ("MM/dd") or time ("HH:mm") picker over two fields of record J. A picker cannot show
// a stored value such as month 0 or hour 25: it shows the nearest valid one, and the stored
// fields are written back unchanged until the user sets the picker.
class PickerValue
{
public:
    bool isDate = false;
    int stored[2] = {1, 1};

    bool storedValid() const;
    // What the picker shows (month and day, or hours and minutes).
    int shown(int part) const { return m_edited ? m_shown[part] : nearest(part); }
    void setShown(int first, int second);
    bool edited() const { return m_edited; }
    // The fields Apply writes.
    int written(int part) const { return m_edited ? m_shown[part] : stored[part]; }
    // The setting-list text of the written fields: "01/31" or "07:05", "/" in every locale.
    QString listText() const;

private:
    int nearest(int part) const;
    bool m_edited = false;
    int m_shown[2] = {1, 1};
};

struct SystemPicker
{
    const char* listLabel;
    bool isDate;
    int firstField;   // record J field of the month or the hour
};
// The ten pickers in the order their list lines are written.
const std::array<SystemPicker, 10>& systemPickers();

struct SystemValues
{
    int title = 0;   // the selected title option: 0 OFF, 1 MANTK, 2 AMBNT, 3 BOTTO
    std::array<QString, 3> rtdOffset;
    QString stepSize, delay, initialDifferential, hysteresis, setbackTemperature, setbackCurrent;
    bool conserverOn = true, flashEnabled = true, operatorEnabled = true, sfrEnergized = false,
         autoDelayOn = false, pvSecond = true, dlsEnabled = true, scale250 = true;
    std::array<PickerValue, 10> pickers;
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

// frmini: the values of the note. A stored date or time the pickers cannot show is reported
// once under "frmini".
SystemValues readSystemValues(const ConfigNote& note, int cfgLevel);

// Apply: the list lines, the checks and the fields. Returns the messages of the entries that
// failed ("" when all passed); those entries' fields and lines keep their contents.
QString applySystemValues(ConfigNote& note, int cfgLevel, int modelType, int pvHourly, SystemValues& values);
