#include "gen1/configurators/j5w/FkSystemSettings.h"

#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/configurators/j5w/SystemSettings.h"

namespace {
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
    return code >= 0 && code < kFkTitleCodes ? QString::fromLatin1(kTitleCaptions[code]) : QString();
}

QString fkTitleListText(int code)
{
    const QString caption = fkTitleCaption(code);
    const qsizetype open = caption.indexOf(QLatin1Char('('));
    const qsizetype close = caption.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return caption;
    return caption.mid(open + 1, close - open - 1).toUpper();
}

int fkChannelCount(int modelType)
{
    return modelType == 3 ? 1 : modelType == 7 ? 2 : 3;
}

FkSystemValues readFkSystemValues(const ConfigNote& note, int modelType)
{
    const NoteBox& data = note.dataString;
    const auto field = [&](const char* key, int n) { return getSys(data, QString::fromLatin1(key), n); };
    FkSystemValues v;
    v.conserverOn = field("G,", 9) == 1;
    v.flashEnabled = field("G,", 5) == 1;
    v.operatorEnabled = field("G,", 4) == 1;
    v.sfrEnergized = field("D,", 1) == 1;
    const int channels = fkChannelCount(modelType);
    for (int k = 0; k < 3; ++k) {
        const int code = field("G,", 1 + k);
        // A code the window has no option for leaves the design's choice, Top Oil.
        v.title[k] = k >= channels ? 0 : (code >= 0 && code < kFkTitleCodes ? code : 1);
        v.rtdOffset[k] = patternText(field("G,", 6 + k) / 10.0, QStringLiteral("0.0"));
    }
    v.pvHourly = field("I,", 1) == 1;
    v.scale250 = field("I,", 2) == 1;
    v.dlsEnabled = field("I,", 3) == 1;
    v.setbackTemperature = patternText(field("I,", 4) / 10.0, QStringLiteral("0.0"));
    for (size_t i = 0; i < systemPickers().size(); ++i) {
        const SystemPicker& p = systemPickers()[i];
        const int first = p.firstField + kPickerFieldShift;
        v.pickers[i] = PickerField(p.isDate, field("I,", first), field("I,", first + 1));
    }
    return v;
}

QString applyFkSystemValues(ConfigNote& note, int cfgLevel, FkSystemValues& v)
{
    NoteBox& list = note.settingList;
    setText(list, QStringLiteral("DISPLAY CONSERVER: "), enabledText(v.conserverOn));
    setText(list, QStringLiteral("DISPLAY FLASH: "), enabledText(v.flashEnabled));
    setText(list, QStringLiteral("OPERATOR SETUP: "), enabledText(v.operatorEnabled));
    setText(list, QStringLiteral("ALARM 8 (SFR) COIL STATUS: "), sfrCoilText(v.sfrEnergized));
    setText(list, QStringLiteral("PEAK/VALLEY EVENT: "), v.pvHourly ? QStringLiteral("HOURLY") : QStringLiteral("CONTINUOUS"));
    setText(list, QStringLiteral("DAY LIGHT SAVING: "), enabledText(v.dlsEnabled));
    setText(list, QStringLiteral("SCALE RANGE: "), scaleRangeText(v.scale250));

    QString messages;
    std::array<bool, 3> offsetOk{};
    for (int k = 0; k < 3; ++k) {
        const QString number = QStringLiteral(" %1").arg(k + 1);
        setText(list, QStringLiteral("CHANNEL") + number + QStringLiteral(" TITLE: "),
                v.title[k] == 0 ? QStringLiteral("OFF") : fkTitleListText(v.title[k]));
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
        setText(list, QString::fromLatin1(systemPickers()[i].listLabel), v.pickers[i].listText());

    NoteBox& data = note.dataString;
    const auto set = [&](const char* key, int n, qint64 value) {
        setSys(data, cfgLevel, QString::fromLatin1(key), QString::number(value), n);
    };
    set("G,", 9, v.conserverOn);
    set("G,", 5, v.flashEnabled);
    set("G,", 4, v.operatorEnabled);
    set("D,", 1, v.sfrEnergized);
    for (int k = 0; k < 3; ++k)
        set("G,", 1 + k, v.title[k]);
    for (int k = 0; k < 3; ++k)
        if (offsetOk[k])
            set("G,", 6 + k, scaledEntry(v.rtdOffset[k], 10));
    set("I,", 1, v.pvHourly);
    set("I,", 2, v.scale250);
    set("I,", 3, v.dlsEnabled);
    if (setbackOk)
        set("I,", 4, scaledEntry(v.setbackTemperature, 10));
    for (size_t i = 0; i < systemPickers().size(); ++i) {
        const int first = systemPickers()[i].firstField + kPickerFieldShift;
        set("I,", first, v.pickers[i].written(0));
        set("I,", first + 1, v.pickers[i].written(1));
    }
    return messages;
}
