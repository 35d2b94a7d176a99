#pragma once
// The rules of the KRVSYS0111 configurator's system, option and transformer windows without
// the windows: what each reads from the data string and what its Apply writes into the data
// string and the setting list. Range messages go out one box per value, in Apply's order.
#include "gen1/common/Gen1Pickers.h"
#include "gen1/configurators/krvsys0111/Krv111Model.h"
#include "gen1/configurators/krvsys0111/Krv111Ranges.h"

#include <QString>
#include <QStringList>
#include <array>

class Krv111Program;
class NoteBox;

// ---- system values (records G and J) ----
struct Krv111SystemValues
{
    std::array<int, 3> titleCode{1, 1, 1};   // channels 1, 2, 3 (G14, G15, G1)
    bool operatorSetup = true, daylightSaving = true, displayFlash = true, displayConserver = false,
         autoDelay = false, hourly = true, scale250 = true;
    std::array<QString, 3> rtdOffset;
    QString stepSize, delay, setbackTemperature, setbackCurrent;
    // Setback start date and time, stop date and time, daily start and length, calendar start
    // date and time, calendar stop date and time.
    std::array<PickerField, 10> pickers;
};

struct Krv111SystemLayout
{
    bool channel2 = true;     // title and RTD offset
    bool ltc = true;          // "LTC Parameters"
    bool channel3 = true;
    std::array<bool, 3> titleEnabled{true, true, true};
    bool setbackCurrent = false;
};
Krv111SystemLayout krv111SystemLayout(const ModelFlags& flags, bool ltcFunctionOn);
// frmini. A stored date or time no picker can show is written back as stored until its
// picker is set; like every value out of its range it is named by the open or the retrieve.
Krv111SystemValues readKrv111System(const NoteBox& data);
// Steps 1 to 13 of Apply; the boxes of the values out of range. False when one was. A value
// outside its range stays unless its control was edited (or, in a shown window, the model
// sets it: the LTC values without nvbFlag, the offset of an absent channel).
bool applyKrv111System(Krv111Program& program, Krv111SystemValues& values, const EditedFields& edited = {});
// The end of the system window's Apply: the option window and items follow, then the visible list.
void finishKrv111SystemApply(Krv111Program& program);

// ---- options (record W and G13) ----
struct OptionRow
{
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    bool marked = false;   // not applicable to this unit: always written cleared
};

class Krv111Options
{
public:
    // Form_Load and frmini: the rows for the model and the data string; sets pyrxEnabledMask.
    void load(Krv111Program& program);

    std::array<OptionRow, 12> alarm, relay;
    std::array<OptionRow, 8> pyrx;
    OptionRow ltc;
    std::array<OptionRow, 3> retransmit;
    std::array<OptionRow, 20> display;
    std::array<QString, 20> displayCaption;
    std::array<bool, 3> gpInput{};        // inputs 1 to 3: general-purpose input
    std::array<bool, 3> kindVisible{};    // the kind choice of inputs 1 to 3
    bool pyrx1Locked = false;
    bool pyrxHeading = true;
    bool functionHeading = true;
    qint32 m1 = 0;   // the window's copy of W1

    // The user's clicks and their dependency rules.
    void clickPyrx(int input, bool checked);   // input 1 to 8
    void clickLtc(bool checked);
    void chooseKind(int input, bool gp);        // input 1 to 3

    // update: the setting list, W1 to W3, G13, pyrxEnabledMask and ltcFunctionOn; the menus
    // the main window shows.
    Krv111OptionMenus apply(Krv111Program& program);

private:
    // The words the rows give, from the given ones (bits no row writes stay).
    struct Words
    {
        quint32 w1 = 0, w2 = 0, w3 = 0, mask = 0;
        bool ltc = false;
    };
    Words words(Words start) const;
    void hideMark(int row);
    void clearDisable(int row);
    void enable(int row);
    void pyrxRule(int input);
    void kindRule(int input);
    void countRule();

    ModelFlags m_flags;
    qint32 m_w2 = 0, m_w3 = 0, m_g13 = 0;
    Words m_loaded;   // what the rows gave as loaded (or last applied)
    int m_g1 = 0, m_g14 = 0, m_g15 = 0;
};

// Channel row labels: "DISPLAY CH1 " + title + " TEMP: " or the untitled "DISPLAY CH2: ";
// empty when channel 1's code names nothing.
QString displayChannelLabel(int channel, const ModelFlags& flags, int code);

// ---- transformer (record F) ----
struct Krv111TransformerValues
{
    int fluidType = 1, circulation = 1, air = 0, windingType = 0;
    std::array<QString, 26> box;   // by field (2, 6 to 25)
};
// Winding n (1 to 3) in use.
bool krv111WindingActive(int winding, qint32 pyrxEnabledMask, qint32 w3);
Krv111TransformerValues readKrv111Transformer(const NoteBox& data);
// The boxes of an inactive winding take their defaults (the window hides them).
void defaultInactiveWindings(Krv111TransformerValues& values, qint32 pyrxEnabledMask, qint32 w3);
// The same for record F; in a shown window an inactive winding's defaults count as edited.
bool applyKrv111Transformer(Krv111Program& program, Krv111TransformerValues& values,
                            const EditedFields& edited = {});

// What the transformer window's maximum-current and CT boxes hold for the data string as it
// stands (defaults for an inactive winding).
struct Krv111Ratings
{
    std::array<double, 3> maxCurrent{}, primary{}, secondary{};
};
Krv111Ratings krv111Ratings(const NoteBox& data, qint32 pyrxEnabledMask);
