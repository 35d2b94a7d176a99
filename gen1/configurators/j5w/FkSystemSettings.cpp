/*
 * Reads the FK line's system values from the note's data string and writes them back on Apply.
 * readFkSystemValues turns record fields into choice fields, typed-entry text and picker values
 * for the window. applyFkSystemValues writes the setting-list lines first, checking the RTD
 * offsets and the setback as it goes, then writes the record fields, skipping any entry whose
 * check failed. Both functions use the same record keys and field numbers, so a field moved in one
 * must move in the other.
 */
#include "gen1/configurators/j5w/FkSystemSettings.h"

#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/configurators/j5w/SystemSettings.h"

namespace {
// Sized by kFkTitleCodes, so a title code is the index of its caption.
const char* const kTitleCaptions[kFkTitleCodes] = {
    "OFF",
    "TOPO (Top Oil Temperature)",
    "WINDG (Winding Temperature)",
    "XWIND (X Winding Temperature)",
    "YWIND (Y Winding Temperature)",
    "HWIND (H Winding Temperature)",
    "BOTTO (Bottom Oil Temperature)",
    "AMBNT (Ambient Temperature)",
    "FLUID (Fluid Temperature)",
};

// The pickers' fields are those of the J5W record J, one further on in record I.
constexpr int kPickerFieldShift = 1;

QString degrees(const QString& entry) { return entry + QString::fromUtf8(" °C"); }
} // namespace

QString fkTitleCaption(int code)
{
    // A code outside 0 to 8 gives an empty caption, and with it an empty list text.
    return code >= 0 && code < kFkTitleCodes ? QString::fromLatin1(kTitleCaptions[code]) : QString();
}

QString fkTitleListText(int code)
{
    const QString caption = fkTitleCaption(code);
    const qsizetype open = caption.indexOf(QLatin1Char('('));
    const qsizetype close = caption.lastIndexOf(QLatin1Char(')'));
    // "OFF" has no brackets and is returned as it is. "TOPO (Top Oil Temperature)" gives "TOP OIL
    // TEMPERATURE", the text the default list uses.
    if (open < 0 || close < open)
        return caption;
    return caption.mid(open + 1, close - open - 1).toUpper();
}

int fkChannelCount(int modelType)
{
    // Model type 3 gives one channel and 7 gives two; any other type gives three.
    return modelType == 3 ? 1 : modelType == 7 ? 2 : 3;
}

int fkLowestTitle(int channel)
{
    // Channel 1 starts at code 1, so OFF (0) is never among its options.
    return channel == 1 ? 1 : 0;
}

FkSystemValues readFkSystemValues(const ConfigNote& note, int modelType, bool defaults)
{
    const NoteBox& data = note.dataString;
    const auto field = [&](const char* key, int n) { return getSys(data, QString::fromLatin1(key), n); };
    // A flag is a two-option choice over field values 0 and 1.
    const auto flag = [&](const char* key, int n) { return ChoiceField(field(key, n), 0, 1); };
    FkSystemValues v;
    v.conserver = flag("G,", 9);
    v.flash = flag("G,", 5);
    v.operatorSetup = flag("G,", 4);
    v.sfrCoil = flag("D,", 1);
    const int channels = fkChannelCount(modelType);
    for (int k = 0; k < 3; ++k) {
        v.title[k] = ChoiceField(field("G,", 1 + k), fkLowestTitle(k + 1), kFkTitleCodes - 1);
        // A channel the model does not measure is off.
        if (defaults && k >= channels && v.title[k].chosen)
            v.title[k].chosen = 0;
        // The offset is stored in tenths of a degree, so a field of 25 becomes 2.5 before
        // formatting.
        v.rtdOffset[k] = patternText(field("G,", 6 + k) / 10.0, QStringLiteral("0.0"));
    }
    v.peakValley = flag("I,", 1);
    v.scaleRange = flag("I,", 2);
    v.daylightSaving = flag("I,", 3);
    v.setbackTemperature = patternText(field("I,", 4) / 10.0, QStringLiteral("0.0"));
    for (size_t i = 0; i < systemPickers().size(); ++i) {
        const SystemPicker& p = systemPickers()[i];
        // A picker whose record J fields start at n reads fields n + 1 and n + 2 of record I.
        const int first = p.firstField + kPickerFieldShift;
        v.pickers[i] = PickerField(p.isDate, field("I,", first), field("I,", first + 1));
    }
    return v;
}

QString applyFkSystemValues(ConfigNote& note, int cfgLevel, FkSystemValues& v)
{
    NoteBox& list = note.settingList;
    setChoiceText(list, QStringLiteral("DISPLAY CONSERVER: "), v.conserver, enabledText);
    setChoiceText(list, QStringLiteral("DISPLAY FLASH: "), v.flash, enabledText);
    setChoiceText(list, QStringLiteral("OPERATOR SETUP: "), v.operatorSetup, enabledText);
    setChoiceText(list, QStringLiteral("ALARM 8 (SFR) COIL STATUS: "), v.sfrCoil, sfrCoilText);
    setChoiceText(list, QStringLiteral("PEAK/VALLEY EVENT: "), v.peakValley,
               [](int hourly) { return hourly ? QStringLiteral("HOURLY") : QStringLiteral("CONTINUOUS"); });
    setChoiceText(list, QStringLiteral("DAY LIGHT SAVING: "), v.daylightSaving, enabledText);
    setChoiceText(list, QStringLiteral("SCALE RANGE: "), v.scaleRange, scaleRangeText);

    QString messages;
    // Remembers each offset's check, so the field writes further down skip an offset that failed
    // and its field keeps its contents.
    std::array<bool, 3> offsetOk{};
    for (int k = 0; k < 3; ++k) {
        const QString number = QStringLiteral(" %1").arg(k + 1);
        setChoiceText(list, QStringLiteral("CHANNEL") + number + QStringLiteral(" TITLE: "), v.title[k],
                   [](int code) { return code == 0 ? QStringLiteral("OFF") : fkTitleListText(code); });
        // The range of ±25 °C matches the ±250 tenths that fieldRanges allows for record G fields
        // 6 to 8.
        offsetOk[k] = checkTxtLim(v.rtdOffset[k], -25, 25, QStringLiteral("0.0"), QStringLiteral("RTD") + number + QStringLiteral(" offset"),
                                  QString::fromUtf8("°C"), messages);
        if (offsetOk[k])
            setText(list, QStringLiteral("RTD") + number + QStringLiteral(" OFFSET: "), degrees(v.rtdOffset[k]));
    }
    const bool setbackOk = checkTxtLim(v.setbackTemperature, -50, 50, QStringLiteral("0.0"),
                                       QStringLiteral("Seasonal setback "), QString::fromUtf8("°C"), messages);
    if (setbackOk)
        setText(list, QStringLiteral("SEASONAL SETBACK: "), degrees(v.setbackTemperature));
    for (size_t i = 0; i < systemPickers().size(); ++i)
        setText(list, QString::fromLatin1(systemPickers()[i].listLabel), pickerListText(v.pickers[i]));

    // The fields are written only after every list line and check, so messages already holds every
    // failure before any field is touched.
    NoteBox& data = note.dataString;
    const auto set = [&](const char* key, int n, qint64 value) {
        setSys(data, cfgLevel, QString::fromLatin1(key), QString::number(value), n);
    };
    const auto setChoice = [&](const char* key, int n, const ChoiceField& choice) {
        setChoiceSys(data, cfgLevel, QString::fromLatin1(key), n, choice);
    };
    setChoice("G,", 9, v.conserver);
    setChoice("G,", 5, v.flash);
    setChoice("G,", 4, v.operatorSetup);
    setChoice("D,", 1, v.sfrCoil);
    for (int k = 0; k < 3; ++k)
        setChoice("G,", 1 + k, v.title[k]);
    for (int k = 0; k < 3; ++k)
        if (offsetOk[k])
            set("G,", 6 + k, scaledEntry(v.rtdOffset[k], 10));
    setChoice("I,", 1, v.peakValley);
    setChoice("I,", 2, v.scaleRange);
    setChoice("I,", 3, v.daylightSaving);
    if (setbackOk)
        set("I,", 4, scaledEntry(v.setbackTemperature, 10));
    // Pickers have no typed check, so both of their fields are written on every Apply.
    for (size_t i = 0; i < systemPickers().size(); ++i) {
        const int first = systemPickers()[i].firstField + kPickerFieldShift;
        set("I,", first, v.pickers[i].written(0));
        set("I,", first + 1, v.pickers[i].written(1));
    }
    return messages;
}
