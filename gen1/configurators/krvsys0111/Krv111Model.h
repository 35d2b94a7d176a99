#pragma once
// The KRVSYS0111 configurator's model: six flags (and the module's input mask) that follow
// the settings string, every retrieve and send, and every opened file; the channel titles,
// the model's text, the file's S line and the menu items the model offers.
#include <QString>
#include <QtGlobal>
#include <array>

struct UnitInfo;

struct ModelFlags
{
    bool kpFlag = false;       // KP, KPZ, KP/NVB: windings and load currents
    bool kpzFlag = false;      // KPZ: channel 2 (ambient or bottom oil)
    bool nvbFlag = false;      // NVB, KP/NVB: LTC tank channel
    bool hwFlag = false;       // HW: channels 2 and 3 general
    bool qyFlag = false;       // QY: channels 2 and 3 general, RTD table 3
    bool pyrxPresent = false;  // the auxiliary module
    qint32 pyrxMask = 0;       // its inputs: bits 0-2 inputs 1-3, bits 12-16 inputs 4-8

    bool operator==(const ModelFlags&) const = default;
};

// Every input of the module: inputs 1 to 3 and 4 to 8.
inline constexpr qint32 kAllPyrxInputs = 126983;

// The flags of a model type (3 RM, 4 KP, 5 KPZ, 6 NVB, 7 HW, 8 KP/NVB, 9 QY) and module flag.
ModelFlags modelFlagsOf(int modelType, bool pyrxOption);
// The flags of the unit the settings string names.
ModelFlags updateSettings(const UnitInfo& unit);

// The unit's "V" answer ("V," and its fields): field 4 nvb, 5 kpz, 6 kp, 7 the module, 8 its
// inputs (pyrxMaskOfV), 11 hw, 12 qy. A KP/NVB unit has no KPZ flag.
ModelFlags modelFlagsOfV(const QString& vAnswer);
// The fields of the "V" answer the model is read from: an answer with fewer is a bad reply.
inline constexpr int kVFieldsRead = 12;
// The installed word of "V" (channel k at bit 16 - k, 65280 all eight) in pyrxMask's layout
// (channel k at bit k - 1 for k up to 3, bit k + 8 from 4 on).
qint32 pyrxMaskOfInstalledWord(qint32 installed);
// Field 8 of "V": an installed word, converted; a value with any bit outside bits 8 to 15
// cannot be one and is the mask itself (126983 all eight).
qint32 pyrxMaskOfV(qint32 field);

// Why the unit's "V" answer names no model of this program: it has another field count than
// the twelve read, or its flags match no rule of modelText (a KPZ flag without the KP flag);
// "" when it names one. Such an answer changes nothing: a file saved for it would not open.
QString identityRefusal(const QString& vAnswer);

// "KP/NVB", "NVB", "KP", "KPZ", "QY", "HW" or "RM", with " with PYRX" when the module is there.
QString modelText(const ModelFlags& flags);

// "S," and seven fields: nvb, nvb or kpz, kp, module, module mask, hw, qy.
QString sLineOf(const ModelFlags& flags);

// The model of an opened file as its model text names it ("KP/NVB with PYRX" and so on):
// kpFlag, kpzFlag and nvbFlag only; the file's S line gives the others.
void setFlagsFromModelText(ModelFlags& flags, const QString& fileModelText);

// Title codes 0 to 8 of channels 1 to 3; "NONE" where the model offers no title.
using ChannelTitles = std::array<std::array<QString, 9>, 3>;
inline const QString kNoTitle = QStringLiteral("NONE");
ChannelTitles loadTitles(const ModelFlags& flags, bool ltcFunctionOn);
// Channel 2 of a unit with an LTC tank whose function is on is that tank (its only title, code 0).
inline const QString kLtcTankTitle = QStringLiteral("LTC Tank");
// The title an editor names a channel (0 to 2) of the code by: the table's, and the LTC tank's
// for any code of a channel 2 that is the LTC tank, as the setting list names it; else "NONE".
QString channelTitleOf(const ChannelTitles& titles, int channel, int code);

// The model's items of the menus.
struct ModelMenus
{
    bool transformer = false;   // "&Transformer"
    bool rtdTable2 = false;     // "&RTD Table 2"
    bool rtdTable3 = false;     // "&RTD Table 3"
    bool pyrxTables = false;    // false: the sixteen module table items are hidden
};
ModelMenus modelMenusOf(const ModelFlags& flags);

// The item editors' menu items the option window leaves shown.
struct Krv111OptionMenus
{
    std::array<bool, 12> alarm{}, relay{};
    std::array<bool, 8> pyrx{};
    std::array<bool, 3> retransmit{};
    bool retransmitSeparator = false;
};

// The module's table items, AC and DC of inputs 1 to 8 (index 2i and 2i+1 for input i+1):
// shown only with a unit, for an input that exists; inputs 1 to 3 used for a winding current
// (W3 bit 13+i clear) offer AC; the others by their kind (H field 8i+1 / 2048): 0 or 2 AC,
// 1 or 3 DC, anything else neither.
std::array<bool, 16> pyrxTableItems(const ModelFlags& flags, bool connected, qint32 w3,
                                    const std::array<qint32, 8>& inputKindFields);

// The enabled module inputs as the option window keeps them: bit i for input i+1.
qint32 pyrxEnabledMaskOf(qint32 w1, qint32 w2);

// Whether the option window leaves the "PYRX n" item (n 1 to 8) shown for record W's masks: an
// input of the module that is installed and enabled, and for inputs 1 to 3 of a unit with
// windings one used as a general-purpose input (W3 bit 12 + n; input 1 never is). The PYRX
// window of a hidden input cannot be opened: no window changes its block.
bool pyrxInputShown(const ModelFlags& flags, qint32 w1, qint32 w2, qint32 w3, int n);

// Field n after the first occurrence of key in text, as a whole number. 0 when the text
// ends with the n-th comma; 0 and one report to the error handler when the field cannot be
// read (key absent, no comma after it, not a number).
qint32 getData1(const QString& text, const QString& key, int n);
