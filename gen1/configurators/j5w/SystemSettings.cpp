#include "gen1/configurators/j5w/SystemSettings.h"

#include "common/services/ErrorHandler.h"
#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"

#include <QDate>

namespace {
const QString kG = QStringLiteral("G,");

QString text(const char* s) { return QString::fromUtf8(s); }

// Used only after the entry has passed its range check, which keeps the scaled value small: an
// offset of 25.0 becomes 250.
qint16 scaled16(const QString& entry, double factor)
{
    return static_cast<qint16>(scaledEntry(entry, factor));
}

qint32 scaled32(const QString& entry, double factor)
{
    return scaledEntry(entry, factor);
}

QString number(qint64 value) { return QString::number(value); }
} // namespace

QString enabledText(bool on)
{
    return on ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED");
}

QString sfrCoilText(bool energized)
{
    return energized ? QStringLiteral("NORMALLY ENERGIZED") : QStringLiteral("NORMALLY DE-ENERGIZED");
}

QString scaleRangeText(bool scale250)
{
    return scale250 ? text("250 °C") : text("200 °C");
}

QString pickerListText(const PickerField& picker)
{
    // A picker the user has not set, holding a stored value it cannot show, is listed as "kept: "
    // followed by the stored text.
    const bool kept = !picker.edited() && !picker.storedValid();
    return (kept ? QStringLiteral("kept: ") : QString()) + picker.listText();
}

qint32 scaledEntry(const QString& entry, double factor)
{
    // Rounds half to even: with factor 1, 2.5 gives 2 and 3.5 gives 4.
    return static_cast<qint32>(roundHalfEven(parseDecimal(entry) * factor));
}

SystemLayout systemLayout(int modelType, int cfgLevel, int pvHourly)
{
    // The frames by model type: LTC functions, RTD channels, the titled channel.
    struct ModelFrames
    {
        int modelType;
        bool ltc;
        int rtdChannels;
        int titledChannel;   // 0: no titles
        bool mainTank;
    };
    static const ModelFrames table[] = {
        {4, false, 1, 0, false},
        {5, false, 2, 2, false},
        {6, true, 2, 0, false},
        {8, true, 3, 3, true},
    };
    // A model type missing from the table gets no LTC, two RTD channels, no titles and no main
    // tank.
    ModelFrames frames{modelType, false, 2, 0, false};
    for (const ModelFrames& row : table)
        if (row.modelType == modelType)
            frames = row;

    SystemLayout layout;
    layout.ltc = frames.ltc;
    layout.initialDifferential = false;
    for (int k = 0; k < 3; ++k)
        layout.rtd[k] = k < frames.rtdChannels;
    layout.titles = frames.titledChannel != 0;
    // With no titled channel, the caption still names channel 3.
    const int channel = frames.titledChannel ? frames.titledChannel : 3;
    layout.titlesCaption = QStringLiteral("Channel %1 Titles").arg(channel);
    // The list label depends on the model type alone: channel 2 for type 5, channel 3 for every
    // other type, titled or not.
    layout.titleListLabel = QStringLiteral("CHANNEL %1 TITLE: ").arg(modelType == 5 ? 2 : 3);
    layout.titleOption[1] = frames.mainTank;
    // The second peak/valley option reads Daily only at level 5 with pvHourly 0, and Hourly
    // otherwise.
    layout.pvSecondCaption = cfgLevel == 5 && pvHourly == 0 ? QStringLiteral("Daily") : QStringLiteral("Hourly");
    layout.daylightAndScale = cfgLevel == 6;
    layout.setbackAndAlarmTime = cfgLevel == 6;
    return layout;
}

SystemValues readSystemValues(const ConfigNote& note, int cfgLevel)
{
    const NoteBox& data = note.dataString;
    const auto field = [&](const char* key, int n) { return getSys(data, QString::fromLatin1(key), n); };
    const auto flag = [&](const char* key, int n) { return ChoiceField(field(key, n), 0, 1); };
    SystemValues v;
    v.conserver = flag("G,", 9);
    v.flash = flag("G,", 5);
    v.operatorSetup = flag("G,", 4);
    v.sfrCoil = flag("D,", 1);
    v.title = ChoiceField(field("G,", 1), 0, 3);
    for (int k = 0; k < 3; ++k)
        v.rtdOffset[k] = patternText(field("G,", 6 + k) / 10.0, QStringLiteral("0.0"));
    v.stepSize = patternText(field("G,", 2) / 100.0, QStringLiteral("0.00"));
    v.delay = patternText(field("G,", 3), QStringLiteral("0"));
    // A record the line or the level does not have reads as 0.
    v.autoDelay = flag("H,", 1);
    // Neither initial differential nor hysteresis is read from the note; both start as zero text.
    v.initialDifferential = QStringLiteral("0.00");
    v.hysteresis = QStringLiteral("0.0");
    const int level = cfgLevel;
    // Below level 5, peak/valley is fixed at 0. Below level 6, scale range and daylight saving are
    // also fixed at 0 rather than read.
    v.peakValley = level == 5 || level == 6 ? flag("I,", 1) : ChoiceField(0, 0, 1);
    v.scaleRange = level == 6 ? flag("I,", 2) : ChoiceField(0, 0, 1);
    v.daylightSaving = level == 6 ? flag("J,", 1) : ChoiceField(0, 0, 1);

    for (size_t i = 0; i < systemPickers().size(); ++i) {
        const SystemPicker& p = systemPickers()[i];
        PickerField& picker = v.pickers[i];
        // At level 6, each picker is built from two consecutive J fields starting at its
        // firstField. Other levels get fixed defaults: 1 and 1 for a date, 0 and 0 for a time.
        if (level == 6)
            picker = PickerField(p.isDate, field("J,", p.firstField), field("J,", p.firstField + 1));
        else
            picker = PickerField(p.isDate, p.isDate ? 1 : 0, p.isDate ? 1 : 0);
    }
    if (level == 6) {
        // The setback temperature is stored in tenths (-125 reads as -12.5) and the current in
        // whole amperes.
        v.setbackTemperature = patternText(field("J,", 2) / 10.0, QStringLiteral("0.0"));
        v.setbackCurrent = patternText(field("J,", 3), QStringLiteral("0"));
    }
    return v;
}

QString applySystemValues(ConfigNote& note, int cfgLevel, int modelType, int pvHourly, SystemValues& v)
{
    NoteBox& list = note.settingList;
    const SystemLayout layout = systemLayout(modelType, cfgLevel, pvHourly);
    const auto enabled = enabledText;
    const auto onOff = [](bool on) { return on ? QStringLiteral("ON") : QStringLiteral("OFF"); };
    static const char* const titles[] = {"OFF", "MANTK (MAIN TANK TEMPERATURE)", "AMBNT (AMBIENT TEMPERATURE)",
                                         "BOTTO (BOTTOM OIL TEMPERATURE)"};

    setChoiceText(list, QStringLiteral("DISPLAY CONSERVER: "), v.conserver, onOff);
    setChoiceText(list, QStringLiteral("DISPLAY FLASH: "), v.flash, enabled);
    setChoiceText(list, QStringLiteral("OPERATOR SETUP: "), v.operatorSetup, enabled);
    setChoiceText(list, QStringLiteral("AUTO DELAY: "), v.autoDelay, onOff);
    setChoiceText(list, QStringLiteral("DAY LIGHT SAVING: "), v.daylightSaving, enabled);
    setChoiceText(list, QStringLiteral("PEAK/VALLEY EVENT: "), v.peakValley,
               [&](int second) { return second ? layout.pvSecondCaption.toUpper() : QStringLiteral("CONTINUOUS"); });
    setChoiceText(list, QStringLiteral("SCALE RANGE: "), v.scaleRange, scaleRangeText);
    setChoiceText(list, QStringLiteral("ALARM 8 (SFR) COIL STATUS: "), v.sfrCoil, sfrCoilText);
    setChoiceText(list, layout.titleListLabel, v.title, [](int code) { return QString::fromLatin1(titles[code]); });

    // The checked entries: each that passes gets its list line and its field.
    QString messages;
    // rtdOk keeps each offset's result, so a record field is written only for an offset whose list
    // line was written.
    bool rtdOk[3];
    for (int k = 0; k < 3; ++k) {
        rtdOk[k] = checkTxtLim(v.rtdOffset[k], -25, 25, QStringLiteral("0.0"), QStringLiteral("RTD %1 offset").arg(k + 1),
                               text("°C"), messages);
        if (rtdOk[k])
            setText(list, QStringLiteral("RTD %1 OFFSET: ").arg(k + 1), v.rtdOffset[k] + text(" °C"));
    }
    // A single-channel unit's list names its offset without a channel number.
    if (!layout.rtd[1] && rtdOk[0])
        setText(list, QStringLiteral("RTD OFFSET: "), v.rtdOffset[0] + text(" °C"));
    // The step size must be negative on types 6 and 8, at most -0.4 there, and at most 0 on other
    // types. The low end is -20 for all types.
    const float stepHigh = (modelType == 6 || modelType == 8) ? -0.4f : 0.0f;
    const bool stepOk = checkTxtLim(v.stepSize, -20, stepHigh, QStringLiteral("0.00"), QStringLiteral("Step size"),
                                    text("°C"), messages);
    if (stepOk)
        setText(list, QStringLiteral("STEP SIZE: "), v.stepSize + text(" °C"));
    const bool delayOk = checkTxtLim(v.delay, 0, 99999, QStringLiteral("0"), QStringLiteral("Delay"),
                                     QStringLiteral("secs"), messages);
    if (delayOk)
        setText(list, QStringLiteral("DELAY TIME: "), v.delay + QStringLiteral(" SEC"));
    // Hysteresis gets a list line when it passes, but it is not written to any record field.
    if (checkTxtLim(v.hysteresis, 0, 20, QStringLiteral("0.0"), QStringLiteral("Alarm hysteresis"), text("°C"), messages))
        setText(list, QStringLiteral("ALARM HYSTERESIS: "), v.hysteresis + text(" °C"));
    // At level 5 the setback entries are out of view and nothing of them is stored.
    bool setbackTOk = false, setbackAOk = false;
    if (cfgLevel == 6) {
        setbackTOk = checkTxtLim(v.setbackTemperature, -50, 50, QStringLiteral("0.0"),
                                 QStringLiteral("Seasonal setback temperature"), text("°C"), messages);
        if (setbackTOk)
            setText(list, QStringLiteral("SEASONAL SETBACK TEMPERATURE: "), v.setbackTemperature + text(" °C"));
        setbackAOk = checkTxtLim(v.setbackCurrent, -500, 500, QStringLiteral("0"),
                                 QStringLiteral("Seasonal setback current"), QStringLiteral("A"), messages);
        if (setbackAOk)
            setText(list, QStringLiteral("SEASONAL SETBACK CURRENT: "), v.setbackCurrent + QStringLiteral(" A"));
    }

    // The picker lines are written at every level; below level 6 they show the fixed defaults.
    for (size_t i = 0; i < systemPickers().size(); ++i)
        setText(list, QString::fromLatin1(systemPickers()[i].listLabel), pickerListText(v.pickers[i]));

    NoteBox& data = note.dataString;
    const auto set = [&](const char* key, int n, qint64 value) {
        setSys(data, cfgLevel, QString::fromLatin1(key), number(value), n);
    };
    const auto setChoice = [&](const char* key, int n, const ChoiceField& choice) {
        setChoiceSys(data, cfgLevel, QString::fromLatin1(key), n, choice);
    };
    // The choices in records D, G and H are written at every level, in the same fields they are
    // read from.
    setChoice("G,", 9, v.conserver);
    setChoice("G,", 5, v.flash);
    setChoice("G,", 4, v.operatorSetup);
    setChoice("H,", 1, v.autoDelay);
    setChoice("D,", 1, v.sfrCoil);
    setChoice("G,", 1, v.title);
    for (int k = 0; k < 3; ++k)
        if (rtdOk[k])
            set("G,", 6 + k, scaled16(v.rtdOffset[k], 10));
    if (stepOk)
        set("G,", 2, scaled16(v.stepSize, 100));
    if (delayOk)
        set("G,", 3, scaled32(v.delay, 1));
    if (cfgLevel == 5 || cfgLevel == 6)
        setChoice("I,", 1, v.peakValley);
    if (cfgLevel == 6) {
        setChoice("I,", 2, v.scaleRange);
        setChoice("J,", 1, v.daylightSaving);
        if (setbackTOk)
            set("J,", 2, scaled32(v.setbackTemperature, 10));
        if (setbackAOk)
            set("J,", 3, scaled32(v.setbackCurrent, 1));
        // Both J fields of every picker are written from written(0) and written(1), whether or not
        // the user changed the picker.
        for (size_t i = 0; i < systemPickers().size(); ++i) {
            set("J,", systemPickers()[i].firstField, v.pickers[i].written(0));
            set("J,", systemPickers()[i].firstField + 1, v.pickers[i].written(1));
        }
    }
    // The messages of the entries that failed their checks. Those entries kept their previous list
    // lines and fields.
    return messages;
}
