/*
 * Reads a KRVSYS0111 document's system, option and transformer settings into editor values and
 * writes edited values back. Each write goes both into the data string, through setSys with the G,
 * J, W and F records, and into the readable setting list. Numeric entries pass through
 * checkedValue, which marks a failing line "Error" and routes its message through rangeBox; each
 * apply returns false if any value failed, though every other value is still written.
 * Krv111Options holds the option window's rows as state: load fills them from W1 to W3 and the G
 * fields, the click handlers rerun the rules that enable or clear dependent rows, and apply writes
 * only the bits that changed since the last load or apply.
 */
#include "gen1/configurators/krvsys0111/Krv111Parameters.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/EntryCheck.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Pickers.h"
#include "gen1/configurators/krvsys0111/Krv111ListLines.h"
#include "gen1/configurators/krvsys0111/Krv111Program.h"

#include <algorithm>
#include <vector>

namespace {
const QString kG = QStringLiteral("G,");
const QString kJ = QStringLiteral("J,");
const QString kW = QStringLiteral("W,");
const QString kF = QStringLiteral("F,");
const QString kEnabled = QStringLiteral("ENABLED");
const QString kDisabled = QStringLiteral("DISABLED");

QString num(qint64 v) { return QString::number(v); }

// A value checked against its range: in range the field and the line; out of range, or not a
// number, the "Error" line and its box: name + what is wrong + advice (". Use a value ...").
bool checkedValue(Gen1Context& ctx, const QString& text, double low, double high, double scale, const QString& key,
                  int field, const QString& label, const QString& lineValue, const QString& name, const QString& advice)
{
    // entryFault returns an empty text for an acceptable entry. Only then is the field written,
    // scaled and rounded; for example, an offset of 1.5 with scale 10 is stored as 15.
    const QString fault = entryFault(text, low, high);
    if (fault.isEmpty()) {
        setSys(ctx.note.dataString, ctx.cfgLevel, key, num(roundHalfEven(typedValue(text) * scale)), field);
        setText(ctx.note.settingList, label, lineValue);
        return true;
    }
    // On failure the data field keeps its previous value and only the list line shows Error, which
    // switchListLine can later replace.
    setText(ctx.note.settingList, label, QStringLiteral("Error"));
    rangeBox(name + fault + advice);
    return false;
}

const std::array<const char*, 9> kGeneric{"", "Top Oil", "Winding", "X-Winding", "Y-Winding",
                                          "H-Winding", "Bottom Oil", "Ambient", "Fluid"};
// Codes outside 1 to 8 give an empty text, which callers treat as no title.
QString generic(int code) { return code >= 1 && code <= 8 ? QString::fromLatin1(kGeneric[code]) : QString(); }

// The title a channel row shows (mixed case; empty: no title).
QString channelTitle(int channel, const ModelFlags& f, int code)
{
    // On channel 1, NVB without KP always shows Main Tank, KP shows Fluid for code 2, and every
    // other case shows the general title.
    if (channel == 1) {
        if (f.nvbFlag && !f.kpFlag)
            return QStringLiteral("Main Tank");
        if (f.kpFlag && code == 2)
            return QStringLiteral("Fluid");
        return generic(code);
    }
    // Channel 3 code 0 means off. NVB units use their own three titles, QY uses the general ones,
    // and every other model has none.
    if (channel == 3) {
        if (code == 0)
            return {};
        if (f.nvbFlag) {
            static const std::array<const char*, 4> nvb{"", "Main Tank", "Ambient", "Bottom Oil"};
            return code >= 1 && code <= 3 ? QString::fromLatin1(nvb[code]) : QString();
        }
        return f.qyFlag ? generic(code) : QString();
    }
    // Any other channel number is treated as channel 2, and an NVB unit's channel 2 is always the
    // LTC tank whatever the code.
    if (f.nvbFlag)
        return QStringLiteral("LTC Tank");
    if (f.qyFlag || f.hwFlag)
        return generic(code);
    if (f.kpzFlag)
        return code == 1 ? QStringLiteral("Ambient") : code == 2 ? QStringLiteral("Bottom Oil") : QString();
    return {};
}

// The labels a channel row may carry, in search order.
QStringList channelAlternatives(int channel)
{
    static const QStringList ch1{"TOP OIL", "WINDING", "X-WINDING", "Y-WINDING", "H-WINDING",
                                 "BOTTOM OIL", "AMBIENT", "FLUID", "MAIN TANK"};
    static const QStringList ch2{"TOP OIL", "WINDING", "X-WINDING", "Y-WINDING", "H-WINDING",
                                 "FLUID", "LTC TANK", "BOTTOM OIL", "AMBIENT", "MAIN TANK"};
    static const QStringList ch3{"TOP OIL", "WINDING", "X-WINDING", "Y-WINDING", "H-WINDING",
                                 "FLUID", "MAIN TANK", "BOTTOM OIL", "AMBIENT"};
    const QStringList& titles = channel == 1 ? ch1 : channel == 2 ? ch2 : ch3;
    // Each title gives the label "DISPLAY CHn TITLE TEMP: ". Channels 2 and 3 also accept the bare
    // "DISPLAY CHn: " of an untitled row, tried last.
    const QString head = QStringLiteral("DISPLAY CH") + num(channel) + QLatin1Char(' ');
    QStringList labels;
    for (const QString& t : titles)
        labels << head + t + QStringLiteral(" TEMP: ");
    if (channel != 1)
        labels << QStringLiteral("DISPLAY CH") + num(channel) + QStringLiteral(": ");
    return labels;
}

// A channel row's line takes its new label, keeping its state word.
void renameChannelLine(NoteBox& list, int channel, const QString& label)
{
    // The first label found with either state word is renamed and the search stops; with none
    // found the list is unchanged. Only the label's length is replaced, so the state word after it
    // stays.
    for (const QString& alt : channelAlternatives(channel)) {
        for (const QString& state : {kDisabled, kEnabled}) {
            const qsizetype at = list.text().indexOf(alt + state);
            if (at >= 0) {
                list.replaceRange(at, alt.size(), label);
                return;
            }
        }
    }
}

// The line of a box: label + "ENABLED" or "DISABLED"; returns the box.
bool setCheckBox(NoteBox& list, bool checked, const QString& label)
{
    if (checked)
        switchListLine(list, label, kDisabled, kEnabled);
    else
        switchListLine(list, label, kEnabled, kDisabled);
    // Returning the state lets callers record a menu item's visibility in the same expression that
    // updates the line.
    return checked;
}

} // namespace

// ---------------------------------------------------------------- system

Krv111SystemLayout krv111SystemLayout(const ModelFlags& f, bool ltcFunctionOn)
{
    Krv111SystemLayout l;
    // Channel 2 appears with the LTC function on or with any of KPZ, QY and HW. The LTC controls
    // need NVB as well.
    l.channel2 = ltcFunctionOn || f.kpzFlag || f.qyFlag || f.hwFlag;
    l.ltc = ltcFunctionOn && f.nvbFlag;
    l.channel3 = f.qyFlag || f.nvbFlag;
    // On plain NVB the first two title pickers are disabled and channel 3 is hidden, even though
    // it was set just above. On KP/NVB only the second title picker is disabled.
    if (!f.kpFlag && f.nvbFlag) {
        l.titleEnabled[0] = false;
        l.titleEnabled[1] = false;
        l.channel3 = false;
    } else if (f.kpFlag && f.nvbFlag) {
        l.titleEnabled[1] = false;
    }
    l.setbackCurrent = f.kpFlag;
    return l;
}

Krv111SystemValues readKrv111System(const NoteBox& data)
{
    Krv111SystemValues v;
    const auto g = [&](int n) { return getSys(data, kG, n); };
    const auto j = [&](int n) { return getSys(data, kJ, n); };
    // J field 2 is stored in tenths (235 becomes 23.5 before formatting). G fields 6 to 8 are also
    // in tenths, and G field 2 is in hundredths.
    v.setbackTemperature = patternText(j(2) / 10.0, QStringLiteral("0.0"));
    v.setbackCurrent = num(j(3));
    for (size_t i = 0; i < systemPickers().size(); ++i)
        v.pickers[i] = PickerField(systemPickers()[i].isDate, j(systemPickers()[i].firstField), j(systemPickers()[i].firstField + 1));
    v.displayConserver = g(9) != 0;
    v.displayFlash = g(5) != 0;
    v.operatorSetup = g(4) != 0;
    v.autoDelay = g(10) != 0;
    v.daylightSaving = j(1) != 0;
    // hourly and scale250 need exactly 1, while the other boxes treat any nonzero value as on.
    v.hourly = g(11) == 1;
    v.scale250 = g(12) == 1;
    // The order is channel 1 (G14), channel 2 (G15), channel 3 (G1).
    v.titleCode = {g(14), g(15), g(1)};
    for (int n = 0; n < 3; ++n)
        v.rtdOffset[n] = patternText(g(6 + n) / 10.0, QStringLiteral("0.0"));
    v.stepSize = patternText(g(2) / 100.0, QStringLiteral("0.00"));
    v.delay = num(g(3));
    return v;
}

bool applyKrv111System(Krv111Program& program, Krv111SystemValues& v, const EditedFields& edited)
{
    Gen1Context& ctx = program.context();
    const Krv111State& s = program.state;
    const ModelFlags& f = s.flags;
    NoteBox& data = ctx.note.dataString;
    NoteBox& list = ctx.note.settingList;
    // The same channel rules as krv111SystemLayout, recomputed from the state's flags.
    const bool channel2 = f.kpzFlag || f.qyFlag || f.hwFlag || (s.ltcFunctionOn && f.nvbFlag);
    const bool channel3 = f.qyFlag || f.nvbFlag;
    // What the model sets where no control shows it (the LTC values without nvbFlag, the
    // offset of an absent channel) is kept as it came, as everything no one edited.
    KeptValues kept(ctx, edited);
    const auto set = [&](const QString& key, qint64 value, int n) { setSys(data, ctx.cfgLevel, key, num(value), n); };
    // Writes 1 or 0 to the field and switches the list line away from the opposite word. A line
    // that already shows the new word matches neither that word nor Error, so it is left as it is.
    const auto box = [&](bool on, const QString& key, int n, const QString& label, const QString& yes, const QString& no) {
        set(key, on ? 1 : 0, n);
        switchListLine(list, label, on ? no : yes, on ? yes : no);
    };
    bool ok = true;

    box(v.displayConserver, kG, 9, QStringLiteral("DISPLAY CONSERVER: "), kEnabled, kDisabled);
    box(v.daylightSaving, kJ, 1, QStringLiteral("DAY LIGHT SAVING: "), QStringLiteral("ENABLE"), QStringLiteral("DISABLE"));
    box(v.displayFlash, kG, 5, QStringLiteral("DISPLAY FLASH: "), kEnabled, kDisabled);
    box(v.operatorSetup, kG, 4, QStringLiteral("OPERATOR SETUP: "), kEnabled, kDisabled);
    box(v.autoDelay, kG, 10, QStringLiteral("AUTO DELAY: "), QStringLiteral("ON"), QStringLiteral("OFF"));

    set(kG, v.hourly ? 1 : 0, 11);
    setText(list, QStringLiteral("PEAK/VALLEY EVENT: "), v.hourly ? QStringLiteral("HOURLY") : QStringLiteral("CONTINUE"));
    set(kG, v.scale250 ? 1 : 0, 12);
    setText(list, QStringLiteral("SCALE RANGE: "), v.scale250 ? QStringLiteral("250 °C") : QStringLiteral("200 °C"));

    const auto title = [&](int channel, int code) {
        // A code outside 0 to 8 is clamped only for the title lookup; set writes the code as
        // given.
        const int c = qBound(0, code, 8);
        return s.channelTitles[channel][c].toUpper();
    };
    set(kG, v.titleCode[2], 1);
    // Channel 3's title is replaced as a block up to STEP SIZE, so every line between them goes.
    // Code 0 writes the table's code-0 title without " TEMPERATURE".
    replaceListBlock(list, QStringLiteral("CHANNEL 3 TITLE"), QStringLiteral("STEP SIZE"),
                 QStringLiteral("CHANNEL 3 TITLE: ") + title(2, v.titleCode[2])
                     + (v.titleCode[2] != 0 ? QStringLiteral(" TEMPERATURE") : QString()));
    set(kG, v.titleCode[0], 14);
    setText(list, QStringLiteral("CHANNEL 1 TITLE: "), title(0, v.titleCode[0]) + QStringLiteral(" TEMPERATURE"));
    set(kG, v.titleCode[1], 15);
    // Channel 2 gets " TEMPERATURE" for any nonzero code, and also for code 0 while the LTC
    // function is on.
    setText(list, QStringLiteral("CHANNEL 2 TITLE: "),
            title(1, v.titleCode[1])
                + (s.ltcFunctionOn || v.titleCode[1] != 0 ? QStringLiteral(" TEMPERATURE") : QString()));

    for (int n = 1; n <= 3; ++n) {
        // The offset of a channel the model does not use is forced to 0 before the check and the
        // write.
        if ((n == 2 && !channel2) || (n == 3 && !channel3))
            v.rtdOffset[n - 1] = QStringLiteral("0");
        const QString rtd = QStringLiteral("RTD ") + num(n);
        // Offsets are stored in tenths in G fields 6 to 8; for example, -2.5 is written as -25.
        ok &= checkedValue(ctx, v.rtdOffset[n - 1], -25, 25, 10, kG, 5 + n, rtd + QStringLiteral(" OFFSET: "),
                           v.rtdOffset[n - 1] + QStringLiteral(" °C"),
                           rtd + QStringLiteral(" offset value"), QStringLiteral(". Use a value between -25 °C and 25 °C."));
    }
    // Without NVB the step size and delay are fixed at -10.00 and 10. With scale 100 the step is
    // stored as -1000.
    if (!f.nvbFlag)
        v.stepSize = QStringLiteral("-10.00");
    ok &= checkedValue(ctx, v.stepSize, -20, 0, 100, kG, 2, QStringLiteral("STEP SIZE: "), v.stepSize + QStringLiteral(" °C"),
                       QStringLiteral("Step size value"), QStringLiteral(". Use a value between -20 °C and 0 °C."));
    if (!f.nvbFlag)
        v.delay = QStringLiteral("10");
    ok &= checkedValue(ctx, v.delay, 0, 99999, 1, kG, 3, QStringLiteral("DELAY TIME: "), v.delay + QStringLiteral(" SEC"),
                       QStringLiteral("Delay value"), QStringLiteral(". Use a value between 0 SEC and 99999 SEC."));
    ok &= checkedValue(ctx, v.setbackTemperature, -50, 50, 10, kJ, 2, QStringLiteral("SEASONAL SETBACK TEMPERATURE: "),
                       v.setbackTemperature + QStringLiteral(" °C"),
                       QStringLiteral("Seasonal setback temperature value"),
                       QStringLiteral(". Use a value between -50 °C and 50 °C."));
    // The current's list line shows the rounded whole number, so an entry of 12.6 shows as "13 A".
    const double current = typedValue(v.setbackCurrent);
    ok &= checkedValue(ctx, v.setbackCurrent, -500, 500, 1, kJ, 3, QStringLiteral("SEASONAL SETBACK CURRENT: "),
                       num(roundHalfEven(current)) + QStringLiteral(" A"),
                       QStringLiteral("Seasonal setback current value"), QStringLiteral(". Use a value between -500 A and 500 A."));

    // Each picker's list text and its two J fields are written without any range check.
    for (size_t i = 0; i < systemPickers().size(); ++i) {
        const PickerField& p = v.pickers[i];
        setText(list, QString::fromLatin1(systemPickers()[i].listLabel), p.listText());
        set(kJ, p.written(0), systemPickers()[i].firstField);
        set(kJ, p.written(1), systemPickers()[i].firstField + 1);
    }
    kept.restore();
    return ok;
}

void finishKrv111SystemApply(Krv111Program& program)
{
    // titUpdate runs between beginRebuild and endRebuild. The flag beginRebuild returns is handed
    // back to endRebuild unchanged.
    constexpr qint16 kSystemApply = 4;
    const bool owner = program.beginRebuild(kSystemApply);
    program.titUpdate();
    program.endRebuild(owner);
}

// ---------------------------------------------------------------- options

QString displayChannelLabel(int channel, const ModelFlags& flags, int code)
{
    // With no title, channel 1 gives an empty label, which apply skips, and channels 2 and 3 give
    // "DISPLAY CHn: ". For example, channel 2 of a KPZ unit with code 1 gives "DISPLAY CH2 AMBIENT
    // TEMP: ".
    const QString t = channelTitle(channel, flags, code);
    if (t.isEmpty())
        return channel == 1 ? QString() : QStringLiteral("DISPLAY CH") + num(channel) + QStringLiteral(": ");
    return QStringLiteral("DISPLAY CH") + num(channel) + QLatin1Char(' ') + t.toUpper() + QStringLiteral(" TEMP: ");
}

void Krv111Options::hideMark(int row)
{
    // A marked row counts as not applicable: words() and apply treat it as off whatever checked
    // says.
    display[row].visible = false;
    display[row].checked = false;
    display[row].marked = true;
}
void Krv111Options::clearDisable(int row)
{
    display[row].checked = false;
    display[row].enabled = false;
}
void Krv111Options::enable(int row) { display[row].enabled = true; }

void Krv111Options::kindRule(int k)
{
    // For input k (1 to 3) used as general-purpose, its winding row k and current row k + 4 are
    // cleared and disabled and its aux row k + 11 is enabled; as a winding current it is the
    // reverse. The count rule then follows.
    if (gpInput[k - 1]) {
        clearDisable(k);
        clearDisable(k + 4);
        enable(k + 11);
    } else {
        enable(k);
        enable(k + 4);
        clearDisable(k + 11);
    }
    countRule();
}

void Krv111Options::pyrxRule(int k)
{
    // Inputs 4 to 8 drive only their aux row, 11 + k; for example, input 4 drives row 15.
    if (k > 3) {
        if (pyrx[k - 1].checked)
            enable(11 + k);
        else
            clearDisable(11 + k);
        return;
    }
    // A checked input 1 to 3 shows its kind choice only on a KP unit, then applies the kind rule.
    if (pyrx[k - 1].checked) {
        kindVisible[k - 1] = m_flags.kpFlag;
        kindRule(k);
        return;
    }
    clearDisable(k + 11);
    // Unchecking leaves input 1's winding rows alone on a KP unit, where input 1 is locked as a
    // winding current.
    if (!(k == 1 && m_flags.kpFlag)) {
        clearDisable(k);
        clearDisable(k + 4);
    }
    kindVisible[k - 1] = false;
    countRule();
}

void Krv111Options::countRule()
{
    // The hottest winding row 4 needs at least two of the winding rows 1 to 3 enabled, and the
    // highest current row 8 needs two of the current rows 5 to 7. Otherwise each is cleared and
    // disabled.
    const auto check = [this](int first, int target) {
        int enabled = 0;
        for (int r = first; r < first + 3; ++r)
            enabled += display[r].enabled ? 1 : 0;
        if (enabled < 2)
            clearDisable(target);
        else
            enable(target);
    };
    check(1, 4);
    check(5, 8);
}

void Krv111Options::clickPyrx(int input, bool checked)
{
    // Input 1 is locked by load on a KP unit, so clicks and kind choices for it are ignored.
    if (input == 1 && pyrx1Locked)
        return;
    pyrx[input - 1].checked = checked;
    pyrxRule(input);
}

void Krv111Options::clickLtc(bool checked)
{
    ltc.checked = checked;
    // The LTC function drives rows 10 (LTC tank) and 11 (differential). It drives row 9 (main
    // tank) only when channel 3's title code G1 is 1.
    for (int row : {10, 11})
        checked ? enable(row) : clearDisable(row);
    if (m_g1 == 1)
        checked ? enable(9) : clearDisable(9);
}

void Krv111Options::chooseKind(int input, bool gp)
{
    if (input == 1 && pyrx1Locked)
        return;
    gpInput[input - 1] = gp;
    kindRule(input);
}

void Krv111Options::load(Krv111Program& program)
{
    *this = Krv111Options{};
    const NoteBox& data = program.context().note.dataString;
    const ModelFlags& f = program.state.flags;
    m_flags = f;
    static const std::array<const char*, 20> captions{
        "Channel 1", "Winding 1 Temp", "Winding 2 Temp", "Winding 3 Temp", "Hottest Winding Temp",
        "PYRX Aux 1/Winding 1 Current", "PYRX Aux 2/Winding 2 Current", "PYRX Aux 3/Winding 3 Current",
        "Highest Current", "Main Tank Temp", "LTC Tank Temp", "LTC Differential Temp", "PYRX Aux 1",
        "PYRX Aux 2", "PYRX Aux 3", "PYRX Aux 4", "PYRX Aux 5", "PYRX Aux 6", "PYRX Aux 7", "PYRX Aux 8"};
    for (int r = 0; r < 20; ++r)
        displayCaption[r] = QString::fromLatin1(captions[r]);

    // L2
    if (!f.kpFlag) {
        for (int r = 1; r <= 8; ++r) {
            display[r].visible = false;
            display[r].checked = false;
        }
        gpInput = {true, true, true};
    } else {
        pyrx[0].checked = true;
        gpInput[0] = false;
        pyrx1Locked = true;
        hideMark(12);
    }
    // L3
    m_g1 = getSys(data, kG, 1);
    m_g14 = getSys(data, kG, 14);
    m_g15 = getSys(data, kG, 15);
    // L4 to L8
    if (!(f.nvbFlag && !f.kpzFlag && !f.hwFlag && !f.qyFlag))
        hideMark(11);
    const auto caption = [&](int channel, int code) { return channelTitle(channel, f, code) + QStringLiteral(" Temp"); };
    // Row 10 carries channel 2's caption: on KPZ, QY and HW only with a nonzero title code, on NVB
    // always.
    if (f.kpzFlag || f.qyFlag || f.hwFlag) {
        if (m_g15 == 0)
            hideMark(10);
        else
            displayCaption[10] = caption(2, m_g15);
    } else if (f.nvbFlag) {
        displayCaption[10] = caption(2, m_g15);
    } else {
        hideMark(10);
    }
    // Row 9 is channel 3's reading and applies only with a nonzero title code on QY or NVB.
    if (m_g1 != 0 && (f.qyFlag || f.nvbFlag))
        displayCaption[9] = caption(3, m_g1);
    else
        hideMark(9);
    if (!f.nvbFlag) {
        ltc = OptionRow{false, true, false, true};
        functionHeading = false;
    }
    // Channel 1's caption changes only when the title for G14 is not empty; otherwise "Channel 1"
    // stays.
    if (!channelTitle(1, f, m_g14).isEmpty())
        displayCaption[0] = caption(1, m_g14);
    // L9
    if (!f.pyrxPresent) {
        for (auto& row : pyrx)
            row = OptionRow{false, true, false, true};
        pyrxHeading = false;
        for (int r : {2, 3, 4, 6, 7, 8, 12, 13, 14, 15, 16, 17, 18, 19})
            hideMark(r);
    } else {
        // For each input missing from the mask: inputs 4 to 8 lose their aux row, input 1 only its
        // aux row 12, and inputs 2 and 3 their winding, current and aux rows.
        for (int i = 1; i <= 8; ++i) {
            if (maskBit(f.pyrxMask, i <= 3 ? i - 1 : i + 8))
                continue;
            pyrx[i - 1].checked = false;
            pyrx[i - 1].visible = false;
            if (i >= 4) {
                hideMark(11 + i);
            } else if (i == 1) {
                hideMark(12);
            } else {
                hideMark(i);
                hideMark(i + 4);
                hideMark(11 + i);
            }
        }
        // With the current rows of inputs 2 and 3 both marked, the hottest and highest rows have
        // nothing to compare and are marked too.
        if (display[6].marked && display[7].marked) {
            hideMark(4);
            hideMark(8);
        }
    }

    // F1 to F9
    m1 = getSys(data, kW, 1);
    m_w2 = getSys(data, kW, 2);
    m_w3 = getSys(data, kW, 3);
    m_g13 = getSys(data, kG, 13);
    // The enabled mask goes into the program state exactly as W1 and W2 give it, before any row is
    // checked.
    program.state.pyrxEnabledMask = pyrxEnabledMaskOf(m1, m_w2);
    for (int r = 0; r < 20; ++r)
        display[r].checked = maskBit(m_w2, r + 3) && !display[r].marked;
    // With G13 zero the LTC function is off, and the rows it drives are cleared and disabled the
    // way clickLtc(false) would on an NVB unit.
    if (m_g13 == 0) {
        ltc.checked = false;
        clearDisable(11);
        if (f.nvbFlag)
            clearDisable(10);
        if (f.nvbFlag && m_g1 == 1)
            clearDisable(9);
    } else {
        ltc.checked = !ltc.marked;
    }
    for (int k = 1; k <= 3; ++k) {
        // Inputs 1 to 3 are enabled by W2 bits 0 to 2. A disabled input disables its three rows
        // without clearing them and hides its kind choice.
        if (!maskBit(m_w2, k - 1)) {
            pyrx[k - 1].checked = false;
            for (int r : {k, k + 4, k + 11})
                display[r].enabled = false;
            kindVisible[k - 1] = false;
            continue;
        }
        pyrx[k - 1].checked = !pyrx[k - 1].marked && pyrx[k - 1].visible;
        if (f.kpFlag)
            gpInput[k - 1] = k != 1 && maskBit(m_w3, 12 + k);
        pyrxRule(k);
    }
    if (f.kpFlag) {
        // On KP, input 1's winding rows 1 and 5 are enabled whatever the input rules did, and the
        // count rule then rechecks rows 4 and 8.
        enable(1);
        enable(5);
        countRule();
    }
    for (int n = 0; n < 12; ++n)
        alarm[n].checked = maskBit(m1, n);
    for (int i = 4; i <= 8; ++i) {
        if (maskBit(m1, i + 8))
            pyrx[i - 1].checked = !pyrx[i - 1].marked && pyrx[i - 1].visible;
        else
            pyrx[i - 1].checked = false;
        pyrxRule(i);
    }
    for (int n = 0; n < 3; ++n)
        retransmit[n].checked = maskBit(m1, 17 + n);
    for (int n = 0; n < 12; ++n)
        relay[n].checked = maskBit(m1, 20 + n);
    // Input 1's rule runs once more, after the other inputs and the count rules, so its rows
    // reflect the final state.
    pyrxRule(1);
    // The words built from the loaded rows become m_loaded, the baseline that apply compares
    // against.
    m_loaded = words({static_cast<quint32>(m1), static_cast<quint32>(m_w2), static_cast<quint32>(m_w3),
                      static_cast<quint32>(program.state.pyrxEnabledMask), false});
}

Krv111Options::Words Krv111Options::words(Words w) const
{
    // Starts from the given words and overwrites only the bits the rows control, so every other
    // bit of W1 to W3 passes through unchanged. A marked row always writes 0.
    const auto on = [](const OptionRow& row) { return row.checked && !row.marked; };
    for (int r = 0; r < 20; ++r)
        setMaskBit(w.w2, r + 3, on(display[r]));
    for (int k = 1; k <= 3; ++k) {
        const bool checked = on(pyrx[k - 1]);
        setMaskBit(w.w2, k - 1, checked);
        setMaskBit(w.mask, k - 1, checked);
        // An unchecked input 1 to 3 leaves its W3 bits as given. A checked one writes its kind:
        // bit 12 + k for general-purpose, bits k and k + 4 for a winding current.
        if (checked) {
            const bool gp = gpInput[k - 1];
            setMaskBit(w.w3, 12 + k, gp);
            setMaskBit(w.w3, k, !gp);
            setMaskBit(w.w3, k + 4, !gp);
        }
    }
    for (int n = 1; n <= 12; ++n)
        setMaskBit(w.w1, n - 1, on(alarm[n - 1]));
    for (int i = 4; i <= 8; ++i) {
        setMaskBit(w.w1, i + 8, on(pyrx[i - 1]));
        // The mask uses the enabled layout, bit i - 1 for input i, not the module mask's bits 12
        // to 16.
        setMaskBit(w.mask, i - 1, on(pyrx[i - 1]));
    }
    for (int n = 1; n <= 3; ++n)
        setMaskBit(w.w1, n + 16, on(retransmit[n - 1]));
    // Relays 1 to 11 are W1 bits 20 to 30, and relay 12 is bit 31, the sign bit.
    for (int n = 1; n <= 12; ++n)
        setMaskBit(w.w1, n == 12 ? 31 : n + 19, on(relay[n - 1]));
    w.ltc = on(ltc);
    return w;
}

Krv111OptionMenus Krv111Options::apply(Krv111Program& program)
{
    Gen1Context& ctx = program.context();
    Krv111State& s = program.state;
    const ModelFlags& f = s.flags;
    NoteBox& data = ctx.note.dataString;
    NoteBox& list = ctx.note.settingList;
    Krv111OptionMenus menus;
    const auto on = [](const OptionRow& row) { return row.checked && !row.marked; };
    // The words by difference: only the bits whose rows the user changed (with the rows their
    // rules changed along) are written; every other bit stays as the document held it, also
    // one of a row that is not applicable to this unit.
    const Words now = words(m_loaded);
    const auto byDifference = [](quint32 held, quint32 loaded, quint32 edited) {
        const quint32 changed = loaded ^ edited;
        // Example: held 1010, loaded 0010 and edited 0011 give changed 0001. The result is 1011:
        // the held bits, with only bit 0 taken from the edit.
        return (held & ~changed) | (edited & changed);
    };

    // A1, A2
    static const std::array<const char*, 20> labels{
        "", "DISPLAY WINDING 1 TEMP: ", "DISPLAY WINDING 2 TEMP: ", "DISPLAY WINDING 3 TEMP: ",
        "DISPLAY HOTTEST WINDING TEMP: ", "DISPLAY CURRENT 1: ", "DISPLAY CURRENT 2: ", "DISPLAY CURRENT 3: ",
        "DISPLAY HIGHEST CURRENT: ", "", "", "DISPLAY DIFFERENTIAL TEMP: ", "DISPLAY PYRX AUX1: ",
        "DISPLAY PYRX AUX2: ", "DISPLAY PYRX AUX3: ", "DISPLAY PYRX AUX4: ", "DISPLAY PYRX AUX5: ",
        "DISPLAY PYRX AUX6: ", "DISPLAY PYRX AUX7: ", "DISPLAY PYRX AUX8: "};
    for (int r = 0; r < 20; ++r) {
        QString label = QString::fromLatin1(labels[r]);
        // Rows 0, 10 and 9 are channels 1, 2 and 3 and take their labels from the title codes. The
        // line is renamed first so the state switch finds it. Rows with an empty label are
        // skipped.
        const int channel = r == 0 ? 1 : r == 10 ? 2 : r == 9 ? 3 : 0;
        if (channel != 0) {
            label = displayChannelLabel(channel, f, channel == 1 ? m_g14 : channel == 2 ? m_g15 : m_g1);
            if (!label.isEmpty())
                renameChannelLine(list, channel, label);
        }
        if (!label.isEmpty())
            setCheckBox(list, on(display[r]), label);
    }
    // A3
    const bool ltcOn = setCheckBox(list, now.ltc, QStringLiteral("LTC FUNCTION: "));
    s.ltcFunctionOn = ltcOn;
    const bool ltcEdited = ltcOn != m_loaded.ltc;
    // Only an edited LTC box changes G13, and then only bit 0; its other bits keep the document's
    // value.
    if (ltcEdited)
        m_g13 = (m_g13 & ~1) | (ltcOn ? 1 : 0);
    // Turning the LTC function off on NVB without QY, while channel 3 has title code 1, also turns
    // channel 3 off in the data, in the list and in row 9.
    if (ltcEdited && !ltcOn && f.nvbFlag && !f.qyFlag && m_g1 == 1) {
        m_g1 = 0;
        setSys(data, ctx.cfgLevel, kG, QStringLiteral("0"), 1);
        replaceListBlock(list, QStringLiteral("CHANNEL 3 TITLE"), QStringLiteral("STEP SIZE"), QStringLiteral("CHANNEL 3 TITLE: OFF"));
        display[9].visible = false;
    }
    // A4
    program.loadTitles();
    // A5
    for (int k = 1; k <= 3; ++k) {
        const QString label = QStringLiteral("PYRX AUX ") + num(k) + QStringLiteral(": ");
        const bool checked = on(pyrx[k - 1]);
        // On KP the line names the input's kind (DISABLED, GPI or WND CURR); other models use the
        // ENABLED/DISABLED form.
        if (f.kpFlag)
            setText(list, label, !checked ? kDisabled : gpInput[k - 1] ? QStringLiteral("GPI") : QStringLiteral("WND CURR"));
        else
            setCheckBox(list, checked, label);
        // The editor's menu item for input 1 to 3 shows only for a checked general-purpose input.
        menus.pyrx[k - 1] = checked && gpInput[k - 1];
    }
    // A6 to A10
    for (int n = 1; n <= 12; ++n)
        menus.alarm[n - 1] = setCheckBox(list, on(alarm[n - 1]), QStringLiteral("ALARM ") + num(n) + QStringLiteral(": "));
    for (int i = 4; i <= 8; ++i)
        menus.pyrx[i - 1] = setCheckBox(list, on(pyrx[i - 1]), QStringLiteral("PYRX AUX ") + num(i) + QStringLiteral(": "));
    for (int n = 1; n <= 3; ++n)
        menus.retransmit[n - 1] = setCheckBox(list, on(retransmit[n - 1]), QStringLiteral("RTX ") + num(n) + QStringLiteral(": "));
    for (int n = 1; n <= 12; ++n)
        menus.relay[n - 1] = setCheckBox(list, on(relay[n - 1]), QStringLiteral("RELAY ") + num(n) + QStringLiteral(": "));
    // A11
    menus.retransmitSeparator = std::any_of(menus.retransmit.begin(), menus.retransmit.end(), [](bool b) { return b; });
    // A12
    m1 = static_cast<qint32>(byDifference(static_cast<quint32>(m1), m_loaded.w1, now.w1));
    m_w2 = static_cast<qint32>(byDifference(static_cast<quint32>(m_w2), m_loaded.w2, now.w2));
    m_w3 = static_cast<qint32>(byDifference(static_cast<quint32>(m_w3), m_loaded.w3, now.w3));
    m_loaded = now;
    s.pyrxEnabledMask = static_cast<qint32>(now.mask);
    setSys(data, ctx.cfgLevel, kW, num(m1), 1);
    setSys(data, ctx.cfgLevel, kW, num(m_w2), 2);
    setSys(data, ctx.cfgLevel, kW, num(m_w3), 3);
    setSys(data, ctx.cfgLevel, kG, num(m_g13), 13);
    // The callback is optional and receives the same menus the function returns.
    if (program.optionMenusChanged)
        program.optionMenusChanged(menus);
    // A13
    constexpr qint16 kOptionApply = 3;
    // Unlike the system apply, no title update runs inside this rebuild.
    const bool owner = program.beginRebuild(kOptionApply);
    program.endRebuild(owner);
    return menus;
}

// ---------------------------------------------------------------- transformer

namespace {
// One field of the F record: its range, the scale it is stored at, and its list line and message
// texts.
struct NumericSpec
{
    int field;
    double scale, low, high;
    QString label, unit;
    QString name, advice;   // of the message: name + what is wrong + advice
    int winding;          // 0: not a winding's value
    const char* standard; // an inactive winding's text
};

// The numeric values in Apply's order.
const std::vector<NumericSpec>& numericSpecs()
{
    // Built once on first use. Apply checks in this order, so the messages for several bad values
    // come in this order too.
    static const std::vector<NumericSpec> specs = [] {
        std::vector<NumericSpec> v;
        const auto w = [](int n) { return num(n); };
        // The power rating in F10 is stored in hundredths, so 12.5 MVA is stored as 1250.
        v.push_back({10, 100, 0, 999.99, "P RATING: ", " MVA",
                     "Power rating value", ". Use a value between 0 MVA and 999.99 MVA.", 0, ""});
        for (int n = 1; n <= 3; ++n)
            v.push_back({6 + n, 1, 0, 99999, "I MAX WINDING " + w(n) + ": ", " A",
                         "Winding " + w(n) + " maximum current value", ". Use a value between 0 A and 99999 A.", n, "1000"});
        const auto gradient = [&](const char* kind, int base, int n) {
            const QString k = QString::fromLatin1(kind);
            v.push_back({base + n, 10, 0, 75, k + " GRADIENT WINDING " + w(n) + ": ", " °C",
                         "WINDING " + w(n) + " " + k + " gradient value", ". Use a value between 0 °C and 75 °C.", n, "20"});
        };
        const auto ct = [&](int n) {
            // Primary ratios go in F20 to F22 and secondaries, in tenths, in F23 to F25. An
            // inactive winding takes 1000 and 5.
            v.push_back({19 + n, 1, 1, 99999, "PRIMARY WINDING " + w(n) + ": ", "",
                         "WINDING " + w(n) + " primary value", ". Use a value between 1 and 99999.", n, "1000"});
            v.push_back({22 + n, 10, 1, 20, "SECONDARY WINDING " + w(n) + ": ", "",
                         "WINDING " + w(n) + " secondary value", ". Use a value between 1 and 20.", n, "5"});
        };
        for (int n = 1; n <= 3; ++n)
            gradient("ON", 10, n);
        for (int n = 1; n <= 3; ++n)
            gradient("OF", 13, n);
        // The OD gradients and the ratios interleave: OD 1, ratios 1 and 2, OD 2, ratio 3, OD 3.
        gradient("OD", 16, 1);
        ct(1);
        ct(2);
        gradient("OD", 16, 2);
        ct(3);
        gradient("OD", 16, 3);
        v.push_back({2, 1, 500, 50000, "FLUID CAPACITY: ", " GAL",
                     "Fluid capacity value", ". Use a value between 500 GAL and 50000 GAL.", 0, ""});
        v.push_back({6, 100, 0, 999.99, "CORE WEIGHT: ", " T",
                     "Core weight value", ". Use a value between 0 T and 999.99 T.", 0, ""});
        return v;
    }();
    return specs;
}
} // namespace

bool krv111WindingActive(int winding, qint32 pyrxEnabledMask, qint32 w3)
{
    // Winding 1 always counts. Windings 2 and 3 need their input enabled and not used as
    // general-purpose (W3 bits 14 and 15).
    if (winding == 1)
        return true;
    return maskBit(pyrxEnabledMask, winding - 1) && !maskBit(w3, 12 + winding);
}

Krv111TransformerValues readKrv111Transformer(const NoteBox& data)
{
    Krv111TransformerValues v;
    const auto f = [&](int n) { return getSys(data, kF, n); };
    v.fluidType = f(1) == 1 ? 1 : 0;
    // Any F1, F4 or F5 other than 1 reads as 0. Circulation keeps 0 and 1 and maps every other
    // value to 2, directed.
    v.circulation = f(3) == 1 ? 1 : f(3) == 0 ? 0 : 2;
    v.air = f(4) == 1 ? 1 : 0;
    v.windingType = f(5) == 1 ? 1 : 0;
    for (const NumericSpec& spec : numericSpecs())
        v.box[spec.field] = printNumberText(f(spec.field) / spec.scale);
    return v;
}

void defaultInactiveWindings(Krv111TransformerValues& values, qint32 pyrxEnabledMask, qint32 w3)
{
    for (const NumericSpec& spec : numericSpecs())
        if (spec.winding != 0 && !krv111WindingActive(spec.winding, pyrxEnabledMask, w3))
            values.box[spec.field] = QString::fromLatin1(spec.standard);
}

bool applyKrv111Transformer(Krv111Program& program, Krv111TransformerValues& v, const EditedFields& edited)
{
    Gen1Context& ctx = program.context();
    Krv111State& s = program.state;
    NoteBox& data = ctx.note.dataString;
    NoteBox& list = ctx.note.settingList;
    const auto set = [&](int field, qint64 value) { setSys(data, ctx.cfgLevel, kF, num(value), field); };
    const qint32 w3 = getSys(data, kW, 3);
    // An inactive winding's values are kept as they came, as everything no one edited.
    KeptValues kept(ctx, edited);

    // windingType 1 means rectangular, so F5 gets 1. Air (F4, 1 natural) and fluid type (F1, 1
    // mineral) follow the same pattern.
    const bool rect = v.windingType == 1;
    switchListLine(list, QStringLiteral("WINDING TYPE: "), rect ? QStringLiteral("CYLINDRICAL") : QStringLiteral("RECTANGULAR"),
               rect ? QStringLiteral("RECTANGULAR") : QStringLiteral("CYLINDRICAL"));
    set(5, rect ? 1 : 0);
    const bool airNatural = v.air == 1;
    switchListLine(list, QStringLiteral("AIR CIRCULATION: "), airNatural ? QStringLiteral("FORCED") : QStringLiteral("NATURAL"),
               airNatural ? QStringLiteral("NATURAL") : QStringLiteral("FORCED"));
    set(4, airNatural ? 1 : 0);
    s.airNaturalFlag = airNatural;
    static const std::array<const char*, 3> circulation{"FORCED", "NATURAL", "DIRECTED"};
    // v.circulation indexes the table directly, so it must be 0 to 2, as readKrv111Transformer
    // produces.
    setText(list, QStringLiteral("FLUID CIRCULATION: "), QString::fromLatin1(circulation[v.circulation]));
    set(3, v.circulation);
    s.fluidNaturalFlag = v.circulation == 1;
    const bool mineral = v.fluidType == 1;
    switchListLine(list, QStringLiteral("FLUID TYPE: "), mineral ? QStringLiteral("SILICON") : QStringLiteral("MINERAL"),
               mineral ? QStringLiteral("MINERAL") : QStringLiteral("SILICON"));
    set(1, mineral ? 1 : 0);

    // Inactive windings are defaulted before the checks so their list lines show the standard
    // values.
    defaultInactiveWindings(v, s.pyrxEnabledMask, w3);
    bool ok = true;
    // Every spec is checked even after a failure, so each bad value adds its own message and its
    // own Error line.
    for (const NumericSpec& spec : numericSpecs()) {
        const QString& text = v.box[spec.field];
        ok &= checkedValue(ctx, text, spec.low, spec.high, spec.scale, kF, spec.field, spec.label, text + spec.unit,
                           spec.name, spec.advice);
    }
    kept.restore();
    program.showTextWhenFree();
    return ok;
}

Krv111Ratings krv111Ratings(const NoteBox& data, qint32 pyrxEnabledMask)
{
    Krv111TransformerValues v = readKrv111Transformer(data);
    // Ratings come from the boxes as the transformer editor would fill them, so an inactive
    // winding gives its standard texts 1000, 1000 and 5.
    defaultInactiveWindings(v, pyrxEnabledMask, getSys(data, kW, 3));
    Krv111Ratings r;
    for (int n = 0; n < 3; ++n) {
        // Boxes 7 to 9 hold the maximum currents, 20 to 22 the primaries and 23 to 25 the
        // secondaries, in winding order.
        r.maxCurrent[n] = leadingNumberValue(v.box[7 + n]);
        r.primary[n] = leadingNumberValue(v.box[20 + n]);
        r.secondary[n] = leadingNumberValue(v.box[23 + n]);
    }
    return r;
}
