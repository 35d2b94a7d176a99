/*
 * Builds the profiles of the configurator lines and the field ranges a stored document is checked
 * against. Each line starts from j5w() and overrides what differs: program names, the
 * firmware-to-level table, the default data strings and setting lists of each format level, and
 * the tables that map stored source codes to the editors' options. The default texts are assembled
 * from shared pieces (records C to F, the enable lines, and one block per alarm and output) joined
 * with CR LF. fieldRanges reads the same profile fields to say which stored values the windows can
 * show, including ranges that depend on an alarm's or an output's source.
 */
#include "gen1/configurators/j5w/LineProfile.h"

#include "gen1/common/Gen1Pickers.h"
#include "gen1/configurators/j5w/AlarmGroup.h"
#include "gen1/configurators/j5w/FkSystemSettings.h"
#include "gen1/configurators/j5w/SystemSettings.h"

#include <algorithm>
#include <limits>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString lines(const QStringList& list)
{
    // The last line is terminated too: {"A", "B"} gives "A\r\nB\r\n".
    return list.join(kCrLf) + kCrLf;
}

// The record lines every line shares after W and G.
QStringList sharedRecords()
{
    // The records F, C, D and E, copied unchanged into both levels of the lines built through
    // setDefaults.
    return {
        QStringLiteral("F,1,5000,0,0,1,500,1000,2000,200,200,200,10,100,"),
        QStringLiteral("C,0,20,700,10,0,20,750,10,0,20,800,10,0,20,850,10,0,20,900,10,0,20,950,10,"),
        QStringLiteral("D,0,0,20,1000,10,0,20,1050,10,0,20,1100,10,0,20,1150,10,0,20,1200,10,"),
        QStringLiteral("E,3,4000,20000,0,1600,3,4000,20000,0,1600,3,4000,20000,0,1600,"),
    };
}

QString dataString(const QString& w, const QString& g, const QStringList& extra, int level)
{
    QStringList list{w, g};
    list << sharedRecords() << extra;
    if (level == 5) {
        list << QStringLiteral("I,0,");
    } else {
        list << QStringLiteral("I,0,0,") << QStringLiteral("J,1,0,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,");
    }
    return lines(list);
}

// The enable lines every line's list begins with: alarms 1 to 12, outputs 1 to 3.
QStringList enableLines()
{
    QStringList list;
    for (int n = 1; n <= 12; ++n) {
        // Alarms 7 and 8 carry their suffixes, so the list starts with 12 alarm lines and then 3
        // output lines.
        const QString suffix = n == 7 ? QStringLiteral(" (AUX)") : n == 8 ? QStringLiteral(" (SFR)") : QString();
        list << QStringLiteral("ALARM %1%2: ENABLED").arg(n).arg(suffix);
    }
    for (int k = 1; k <= 3; ++k)
        list << QStringLiteral("RTX %1: ENABLED").arg(k);
    return list;
}

// The setback and alarm-time lines of a level-6 list as the defaults write them.
QStringList setbackDateLines()
{
    return {QStringLiteral("SETBACK START DATE: 1/1"), QStringLiteral("SETBACK START TIME: 0:0"),
            QStringLiteral("SETBACK STOP DATE: 1/1"), QStringLiteral("SETBACK STOP TIME: 0:0"),
            QStringLiteral("ALARM TIME DAILY START: 0:0"), QStringLiteral("ALARM TIME DAILY LENGTH: 0:0"),
            QStringLiteral("ALARM TIME CALENDAR START DATE: 1/1"), QStringLiteral("ALARM TIME CALENDAR START TIME: 0:0"),
            QStringLiteral("ALARM TIME CALENDAR STOP DATE: 1/1"), QStringLiteral("ALARM TIME CALENDAR STOP TIME: 0:0")};
}

// One block per editable alarm (1 to 6, 7 (AUX), 9 to 12) and one per retransmit output.
// equipment: the lines carry the connected equipment; rtxSource: the outputs' source word.
QStringList itemBlocks(int level, bool equipment, const QString& rtxSource)
{
    QStringList list;
    // Alarm 8 has no block: it matches the eleven alarm items, which skip alarm 8.
    const int alarms[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
    for (int n : alarms) {
        const QString prefix = n == 7 ? QStringLiteral("ALARM 7 (AUX) ") : QStringLiteral("ALARM %1 ").arg(n);
        // Set points climb by 5 with no gap over alarm 8. Alarm 1 gets 70 and alarm 7 gets 100;
        // alarm 9 gets 105 and alarm 12 gets 120.
        const int setPoint = n <= 7 ? 65 + 5 * n : 60 + 5 * n;
        list << prefix + QStringLiteral("SOURCE: REMOTE");
        // The trigger and setback lines are written only at level 6.
        if (level == 6)
            list << prefix + QStringLiteral("TRIGGER: NONE");
        list << prefix + QStringLiteral("SEQUENCING: DISABLED") << prefix + QStringLiteral("CHECK: DISABLED");
        if (level == 6)
            list << prefix + QStringLiteral("SETBACK: DISABLED");
        list << prefix + QStringLiteral("COIL STATUS: NORMALLY DE-ENERGIZED") << prefix + QStringLiteral("SENSOR FAILURE: OFF")
             << prefix + QStringLiteral("SENSOR FAILURE EFFECT: DE-ENERGIZED");
        if (equipment)
            list << prefix + QStringLiteral("CONNECTED EQUIPMENT: CHANGE");
        list << prefix + QStringLiteral("SET POINT: %1 °C").arg(setPoint) << prefix + QStringLiteral("HYSTERESIS: 1 °C");
    }
    for (int k = 1; k <= 3; ++k) {
        const QString prefix = QStringLiteral("RTX %1 ").arg(k);
        list << prefix + QStringLiteral("SOURCE: ") + rtxSource << prefix + QStringLiteral("ZERO SCALE: 4000 µA")
             << prefix + QStringLiteral("FULL SCALE: 20000 µA") << prefix + QStringLiteral("ZERO REFERENCE: 0 °C")
             << prefix + QStringLiteral("FULL REFERENCE: 160 °C");
    }
    // END closes the list after the last output block.
    list << QStringLiteral("END");
    return list;
}

// The J5W default setting list of a level. channelLines stands where the J5W list has its
// RTD offsets and channel title; afterPv is put after the peak/valley line (level 5) or the
// daylight-saving line (level 6).
QString settingList(int level, const QStringList& channelLines, const QStringList& afterPv)
{
    QStringList list = enableLines();
    list << QStringLiteral("DISPLAY CONSERVER: DISABLED") << QStringLiteral("DISPLAY FLASH: ENABLED");
    // Scale range, daylight saving and the seasonal setback lines exist only at level 6, in the
    // positions the level-6 list has them.
    if (level == 6)
        list << QStringLiteral("SCALE RANGE: 200 °C");
    list << QStringLiteral("OPERATOR SETUP: ENABLED") << QStringLiteral("ALARM 8 (SFR) COIL STATUS: NORMALLY DE-ENERGIZED");
    list << channelLines << QStringLiteral("PEAK/VALLEY EVENT: CONTINUE");
    if (level == 6)
        list << QStringLiteral("DAY LIGHT SAVING: ENABLE");
    list << afterPv;
    list << QStringLiteral("FLUID TYPE: MINERAL") << QStringLiteral("FLUID CAPACITY: 500 GAL")
         << QStringLiteral("FLUID CIRCULATION: FORCED") << QStringLiteral("AIR CIRCULATION: FORCED")
         << QStringLiteral("WINDING TYPE: RECTANGULAR") << QStringLiteral("CORE WEIGHT: 5 T")
         << QStringLiteral("I MAX: 1000 A") << QStringLiteral("P RATING: 20 MVA") << QStringLiteral("ON GRADIENT: 20 °C")
         << QStringLiteral("OF GRADIENT: 20 °C") << QStringLiteral("OD GRADIENT: 20 °C") << QStringLiteral("LOW RES: 10 mOHM")
         << QStringLiteral("HIGH RES: 1 OHM");
    if (level == 6)
        list << QStringLiteral("SEASONAL SETBACK TEMPERATURE: 0 °C") << QStringLiteral("SEASONAL SETBACK CURRENT: 0 A")
             << setbackDateLines();
    list << itemBlocks(level, true, QStringLiteral("WINDING"));
    return lines(list);
}

// The FK line's default list: one format level, three channels, no transformer lines.
QString fkSettingList()
{
    // The FK list uses its own fixed order and a single level: three offsets, three titles, the
    // setback lines, then level-6 item blocks without equipment lines and with outputs sourced
    // from channel 2.
    QStringList list = enableLines();
    list << QStringLiteral("DISPLAY CONSERVER: DISABLED") << QStringLiteral("DISPLAY FLASH: ENABLED")
         << QStringLiteral("PEAK/VALLEY EVENT: CONTINUOUS") << QStringLiteral("DAY LIGHT SAVING: ENABLE")
         << QStringLiteral("SCALE RANGE: 250 °C") << QStringLiteral("OPERATOR SETUP: ENABLED")
         << QStringLiteral("ALARM 8 (SFR) COIL STATUS: NORMALLY DE-ENERGIZED");
    for (int k = 1; k <= 3; ++k)
        list << QStringLiteral("RTD %1 OFFSET: 0 °C").arg(k);
    for (int k = 1; k <= 3; ++k)
        list << QStringLiteral("CHANNEL %1 TITLE: TOP OIL TEMPERATURE").arg(k);
    list << QStringLiteral("SEASONAL SETBACK: 0 °C") << setbackDateLines();
    list << itemBlocks(6, false, QStringLiteral("CHANNEL 2"));
    return lines(list);
}

const QStringList kJ5wChannelLines{QStringLiteral("RTD 1 OFFSET: 0 °C"), QStringLiteral("RTD 2 OFFSET: 0 °C"),
                                   QStringLiteral("CHANNEL 2 TITLE: AMBIENT TEMPERATURE")};

// The editor's source choices by name.
enum AlarmOption { Remote, Ambient, Fluid, Winding, ILoad, MainTank, LtcTank, Differential, Deviation, BottomOil };

// The source tables that number the editor's choices one to one (J8W, and J4W without
// Bottom Oil).
QList<LineAlarmSource> oneToOneAlarms(int last)
{
    // Indexed by code, so last may be at most 9. Code and option are equal; last = Deviation (8)
    // gives REMOTE to DEVIATION.
    const char* const words[] = {"REMOTE", "AMBIENT", "FLUID", "WINDING", "I LOAD", "MAIN TANK", "LTC TANK",
                                 "DIFFERENTIAL", "DEVIATION", "BOTTOM"};
    QList<LineAlarmSource> list;
    for (int code = 0; code <= last; ++code)
        list.append({code, code, QString::fromLatin1(words[code])});
    return list;
}

QList<LineRtxSource> oneToOneRtx(int last)
{
    QList<LineRtxSource> list;
    // Outputs have no remote source, so code 0 is dropped and each option is one lower. Code 1
    // (ambient) becomes option 0, as in the j5w table.
    for (const LineAlarmSource& s : oneToOneAlarms(last))
        if (s.code > 0)
            list.append({s.code, s.option - 1, s.word});
    return list;
}
// The program's names from its model text ("KP-Z").
void nameProgram(LineProfile& p, const QString& program, const QString& model, int modelType)
{
    p.programName = program;
    // Both names are built around the model text given.
    p.programTitle = QStringLiteral("Stelmarin ") + model + QStringLiteral(" Configuration");
    p.description = QStringLiteral("Configuration and calibration of Stelmarin ") + model + QStringLiteral(" units.");
    p.modelType = modelType;
}

// The defaults of both levels from the line's W and G lines, its extra records and its
// setting-list lines (see settingList).
void setDefaults(LineProfile& p, const QString& w, const QString& g, const QStringList& extra,
                 const QStringList& channelLines, const QStringList& afterPv)
{
    // Both levels use the same W, G and extra records; only the tails from dataString and
    // settingList differ.
    p.dataString5 = dataString(w, g, extra, 5);
    p.dataString6 = dataString(w, g, extra, 6);
    p.settingList5 = settingList(5, channelLines, afterPv);
    p.settingList6 = settingList(6, channelLines, afterPv);
}
} // namespace

int LineProfile::levelFor(int firmware) const
{
    // The first entry whose firmware matches decides. An unknown firmware gets otherLevel.
    for (const FirmwareLevel& f : firmwareLevels)
        if (f.firmware == firmware)
            return f.level;
    return otherLevel;
}

QList<int> LineProfile::formatLevels() const
{
    // otherLevel plus each distinct level, sorted. The jvw profile, with no firmware entries and
    // otherLevel 6, gives {6}.
    QList<int> levels{otherLevel};
    for (const FirmwareLevel& f : firmwareLevels)
        if (!levels.contains(f.level))
            levels << f.level;
    std::sort(levels.begin(), levels.end());
    return levels;
}

int LineProfile::pvHourlyFor(int firmware) const
{
    for (const FirmwareLevel& f : firmwareLevels)
        if (f.firmware == firmware)
            return f.pvHourly;
    // An unknown firmware gets 1.
    return 1;
}

LineProfile LineProfile::j5w()
{
    LineProfile p;
    nameProgram(p, QStringLiteral("J5WCFG0204"), QStringLiteral("KP-Z"), 5);
    p.firmwareLevels = {{5201, 5, 0}, {5204, 5, 1}};
    p.served = kJ5wServedUnits;
    setDefaults(p, QStringLiteral("W,-1,"), QStringLiteral("G,2,-40,0,1,1,0,0,0,0,"), {}, kJ5wChannelLines, {});
    // The stored code and the option number differ here: stored code 5 is shown as the Bottom Oil
    // option (9).
    p.alarmSources = {{0, Remote, QStringLiteral("REMOTE")},   {1, Ambient, QStringLiteral("AMBIENT")},
                      {2, Fluid, QStringLiteral("FLUID")},     {3, Winding, QStringLiteral("WINDING")},
                      {4, ILoad, QStringLiteral("I LOAD")},    {5, BottomOil, QStringLiteral("BOTTOM")}};
    // Each option is the alarm option minus one, since the output editor has no remote option.
    p.rtxSources = {{1, Ambient - 1, QStringLiteral("AMBIENT")}, {2, Fluid - 1, QStringLiteral("FLUID")},
                    {3, Winding - 1, QStringLiteral("WINDING")}, {4, ILoad - 1, QStringLiteral("I LOAD")},
                    {5, BottomOil - 1, QStringLiteral("BOTTOM")}};
    p.titleRules = {{Ambient, 2}, {BottomOil, 3}};
    p.titledChannel = QStringLiteral("Channel 2");
    p.coolingSources = {Ambient, Fluid, Winding, ILoad, BottomOil};
    p.rtdTables = {QStringLiteral("&Table 1"), QStringLiteral("&Table 2")};
    p.fileNewOrder = {ParameterWindow::Option, ParameterWindow::System, ParameterWindow::Transformer};
    return p;
}

LineProfile LineProfile::j8w()
{
    // Starts from the j5w profile, so anything not set below keeps the j5w value.
    LineProfile p = j5w();
    nameProgram(p, QStringLiteral("J8WCFG0204"), QStringLiteral("KP-NVB"), 8);
    p.firmwareLevels = {{8201, 5, 0}, {8204, 5, 1}};
    p.served = kJ8wServedUnits;
    // Adds a third channel, its title and the step-size and delay lines after the j5w channel
    // lines.
    const QStringList channel{kJ5wChannelLines.at(0), kJ5wChannelLines.at(1), QStringLiteral("RTD 3 OFFSET: 0 °C"),
                              QStringLiteral("CHANNEL 3 TITLE: MAIN TANK TEMPERATURE"), QStringLiteral("STEP SIZE: -0.4 °C"),
                              QStringLiteral("AUTO DELAY: OFF"), QStringLiteral("DELAY TIME: 0 SEC")};
    // The extra H record is what makes fieldRanges add the auto-delay range for this line, since H
    // is among its retrieve letters.
    setDefaults(p, QStringLiteral("W,-1,"), QStringLiteral("G,1,-40,0,1,1,0,0,0,0,"), {QStringLiteral("H,0,")}, channel, {});
    p.retrieveLetters = QStringLiteral("WCDEFGHI");
    p.alarmSources = oneToOneAlarms(BottomOil);
    p.rtxSources = oneToOneRtx(BottomOil);
    p.titleRules = {{Ambient, 2}, {MainTank, 1}, {BottomOil, 3}};
    p.titledChannel = QStringLiteral("Channel 3");
    p.coolingSources = {Ambient, Fluid, Winding, ILoad, MainTank, BottomOil};
    p.setPointFormat = QStringLiteral("0.0");
    p.rtdTables = {QStringLiteral("&Table 1"), QStringLiteral("&Table 2"), QStringLiteral("&Table 3")};
    return p;
}

LineProfile LineProfile::j4w()
{
    LineProfile p = j5w();
    nameProgram(p, QStringLiteral("J4WCFG0204"), QStringLiteral("KP"), 4);
    p.firmwareLevels = {{4201, 5, 1}};
    p.served = kJ4wServedUnits;
    // This line has no channel lines; its single RTD offset line follows the peak/valley line
    // instead.
    setDefaults(p, QStringLiteral("W,-54542337,"), QStringLiteral("G,1,0,0,1,1,0,0,0,0,"), {}, {},
                {QStringLiteral("RTD OFFSET: 0 °C")});
    // One-to-one up to Deviation, so this line has no bottom-oil source.
    p.alarmSources = oneToOneAlarms(Deviation);
    p.rtxSources = oneToOneRtx(Deviation);
    p.titleRules = {};
    p.titledChannel = QString();
    p.coolingSources = {Ambient, Fluid, Winding, ILoad, MainTank};
    p.setPointFormat = QStringLiteral("0.0");
    p.rtdTables = {QStringLiteral("RTD &Table Calibration ")};
    p.tableSubmenu = false;
    p.fileNewOrder = {ParameterWindow::System, ParameterWindow::Option, ParameterWindow::Transformer};
    p.sendPassesRetransmits = false;
    p.sendChecksTitles = false;
    return p;
}

// No firmware entries and otherLevel 6: every firmware maps to level 6.
LineProfile LineProfile::jvw()
{
    LineProfile p = j5w();
    nameProgram(p, QStringLiteral("JVWCFG0202"), QStringLiteral("FK"), 9);
    p.titleNamesModel = true;
    p.firmwareLevels = {};
    p.otherLevel = 6;
    // One firmware for the line's three models.
    p.served = kJvwServedUnits;
    // Only records W, C, D, E, G and I, the letters set in retrieveLetters below; there is no F, H
    // or J record.
    p.dataString6 = lines({QStringLiteral("W,-1,"), QStringLiteral("G,1,1,1,1,1,0,0,0,0,"),
                           QStringLiteral("C,0,0,700,10,0,0,750,10,0,0,800,10,0,0,850,10,0,0,900,10,0,0,950,10,"),
                           QStringLiteral("D,0,0,0,1000,10,0,0,1050,10,0,0,1100,10,0,0,1150,10,0,0,1200,10,"),
                           QStringLiteral("E,2,4000,20000,0,1600,2,4000,20000,0,1600,2,4000,20000,0,1600,"),
                           QStringLiteral("I,0,1,1,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,")});
    p.settingList6 = fkSettingList();
    // One format level: the level-5 texts are never chosen, and stay the line's own.
    p.dataString5 = p.dataString6;
    p.settingList5 = p.settingList6;
    p.retrieveLetters = QStringLiteral("WCDEGI");
    p.levelSixLetters = QString();
    p.rtdTables = {QStringLiteral("&Table 1"), QStringLiteral("&Table 2"), QStringLiteral("&Table 3")};
    // RM measures channel 1, HW channels 1 and 2, QY all three.
    p.tablesByModel = {{3, 1}, {7, 2}};
    p.fileNewOrder = {ParameterWindow::Option, ParameterWindow::System};
    // Sources are the remote contact and the channels; a channel the system window turned off
    // takes no alarm or output.
    p.alarmSources = {{0, Remote, QStringLiteral("REMOTE")},
                      {1, 1, QStringLiteral("CHANNEL 1")},
                      {2, 2, QStringLiteral("CHANNEL 2")},
                      {3, 3, QStringLiteral("CHANNEL 3")}};
    // Each output option is the channel number minus one.
    p.rtxSources = {{1, 0, QStringLiteral("CHANNEL 1")}, {2, 1, QStringLiteral("CHANNEL 2")}, {3, 2, QStringLiteral("CHANNEL 3")}};
    p.rtxOptions = {QStringLiteral("Channel 1"), QStringLiteral("Channel 2"), QStringLiteral("Channel 3")};
    p.titleRules = {};
    p.titledChannel = QString();
    p.channelRules = {{2, 2, 2}, {3, 3, 3}};
    p.everyAlarmCools = true;
    p.alarmEquipment = false;
    p.hysteresisMinimum = 0;
    p.setPointFormat = QStringLiteral("0.0");
    p.sendChecksTitles = false;
    p.retrieveWindowOrder = {ParameterWindow::Option, ParameterWindow::System};
    p.transformerWindow = false;
    p.systemWindow = SystemWindowKind::Sys9;
    // The FK row table, with outputs 1 to 3 on bits 13 to 15.
    p.optionRows = fkEnableRows();
    // Keyed by model type 3, the one-channel model. Bits 14 and 15 belong to outputs 2 and 3 in
    // fkEnableRows.
    p.lockedOptionBits = {{3, (1u << 14) | (1u << 15)}};
    return p;
}

RecordLayouts LineProfile::recordLayouts(int level) const
{
    // The layouts follow the level's default data string and retrieve order; the ranges come from
    // fieldRanges for the same level.
    RecordLayouts layouts = recordLayoutsOf(defaultDataString(level), retrieveOrder(level));
    layouts.ranges = fieldRanges(level);
    return layouts;
}

QList<FieldRange> LineProfile::fieldRanges(int level) const
{
    const bool fk = systemWindow == SystemWindowKind::Sys9;
    const QChar g = QLatin1Char('G'), c = QLatin1Char('C'), d = QLatin1Char('D'), e = QLatin1Char('E'),
                f = QLatin1Char('F'), i = QLatin1Char('I'), j = QLatin1Char('J'), h = QLatin1Char('H');
    const auto flag = [](QChar letter, int field, const QString& name) {
        return FieldRange{letter, field, name, 0, 1};
    };
    // Set points and references in tenths of a degree up to the scale of the level.
    const qint64 hottest = qint64(j5w::temperatureLimit(j5w::AlarmEnv{.cfgLevel = level})) * 10;
    QList<FieldRange> r;

    // Every bit of the enable mask is kept (those without a row as they are).
    r << FieldRange{QLatin1Char('W'), 1, QStringLiteral("enable mask"), std::numeric_limits<qint32>::min(),
                    std::numeric_limits<qint32>::max()};
    r << flag(g, 4, QStringLiteral("operator setup")) << flag(g, 5, QStringLiteral("display flash"))
      << flag(g, 9, QStringLiteral("display conserver")) << flag(d, 1, QStringLiteral("alarm 8 (SFR) coil"));
    for (int k = 0; k < 3; ++k)
        r << FieldRange{g, 6 + k, QStringLiteral("RTD %1 offset").arg(k + 1), -250, 250};
    if (fk) {
        for (int k = 0; k < 3; ++k)
            r << FieldRange{g, 1 + k, QStringLiteral("channel %1 title").arg(k + 1), fkLowestTitle(k + 1),
                            kFkTitleCodes - 1};
        r << flag(i, 1, QStringLiteral("peak/valley event")) << flag(i, 2, QStringLiteral("scale range"))
          << flag(i, 3, QStringLiteral("daylight saving"))
          << FieldRange{i, 4, QStringLiteral("seasonal setback temperature"), -500, 500};
        // The offset of 1 matches kPickerFieldShift in the FK system settings.
        r << pickerFieldRanges(i, 1);
    } else {
        // A title the model's window offers no option for (main tank on the J5W) is out of range.
        QList<qint64> noOption;
        const SystemLayout titles = systemLayout(modelType, level, 1);
        for (int code = 0; code < 4; ++code)
            if (titles.titles && !titles.titleOption[code])
                noOption << code;
        r << FieldRange{g, 1, QStringLiteral("channel title"), 0, 3}.without(noOption);
        // Model types 6 and 8 top the step size at -40; the others at 0.
        const bool ltc = modelType == 6 || modelType == 8;
        r << FieldRange{g, 2, QStringLiteral("step size"), -2000, ltc ? -40 : 0}
          << FieldRange{g, 3, QStringLiteral("delay"), 0, 99999};
        // 500 tenths at level 5 and 750 at level 6.
        const qint64 gradient = (level == 5 ? 50 : 75) * 10;
        r << flag(f, 1, QStringLiteral("fluid type")) << FieldRange{f, 2, QStringLiteral("fluid capacity"), 500, 50000}
          << FieldRange{f, 3, QStringLiteral("fluid circulation"), 0, 2} << flag(f, 4, QStringLiteral("air circulation"))
          << flag(f, 5, QStringLiteral("winding type"))
          << FieldRange{f, 6, QStringLiteral("core weight"), 0, 99999}
          << FieldRange{f, 7, QStringLiteral("maximum current"), 0, 99999}
          << FieldRange{f, 8, QStringLiteral("power rating"), 0, 99999}
          << FieldRange{f, 9, QStringLiteral("ON gradient"), 0, gradient}
          << FieldRange{f, 10, QStringLiteral("OF gradient"), 0, gradient}
          << FieldRange{f, 11, QStringLiteral("OD gradient"), 0, gradient}
          << FieldRange{f, 12, QStringLiteral("low voltage winding resistance"), 0, 2000}
          << FieldRange{f, 13, QStringLiteral("high voltage winding resistance"), 0, 5000};
        // Only lines whose retrieve order holds record H get the auto-delay range.
        if (retrieveOrder(level).contains(h))
            r << flag(h, 1, QStringLiteral("auto delay"));
        r << flag(i, 1, QStringLiteral("peak/valley event"));
        // The level-6 fields are in record J here, unlike the FK line, which keeps them in record
        // I.
        if (level == 6) {
            r << flag(i, 2, QStringLiteral("scale range")) << flag(j, 1, QStringLiteral("daylight saving"))
              << FieldRange{j, 2, QStringLiteral("seasonal setback temperature"), -500, 500}
              << FieldRange{j, 3, QStringLiteral("seasonal setback current"), -500, 500};
            r << pickerFieldRanges(j);
        }
    }

    // The load current's codes: its alarms and outputs count in amperes up to the rated current.
    QList<qint64> loadAlarm, loadRtx;
    for (const LineAlarmSource& s : alarmSources)
        if (s.option == 4 && !fk)
            loadAlarm << 4 * s.code;
    for (const LineRtxSource& s : rtxSources)
        if (s.option == 3 && !fk)
            loadRtx << s.code;
    const auto inAmperes = [&](const FieldRange& range, int whenField, const QList<qint64>& codes, qint64 mask) {
        // The range applies only when the source matches. Its upper limit is tied to record F
        // field 7, the maximum current.
        FieldRange bounded = range.whenOneOf(whenField, codes, mask);
        bounded.boundLetter = f;
        bounded.highField = 7;
        return bounded;
    };
    // In tenths: the jvw profile's minimum of 0 lets a hysteresis of 0 through.
    const qint64 hysteresisLow = hysteresisMinimum * 10;
    qint64 lastAlarmCode = 0;
    for (const LineAlarmSource& s : alarmSources)
        lastAlarmCode = std::max<qint64>(lastAlarmCode, s.code);
    constexpr qint64 EqLast = j5w::EqChange;
    for (int item = 1; item <= 11; ++item) {
        // Items 8 to 11 give alarms 9 to 12, as in the enable rows.
        const int number = item + item / 8;
        const QChar letter = item <= 6 ? c : d;
        // Four fields per alarm. Items 1 to 6 start at C fields 1, 5, ..., 21. Items 7 to 11 start
        // at D fields 2, 6, ..., 18, after D field 1, the alarm 8 (SFR) coil.
        const int first = item <= 6 ? 4 * item - 3 : 4 * item - 26;
        const QString alarm = QStringLiteral("alarm %1 ").arg(number);
        r << FieldRange{letter, first, alarm + QStringLiteral("word A"), 0, 255}
          << FieldRange{letter, first + 1, alarm + QStringLiteral("word B"), 0, 255};
        // The parts of a word inside its range that no option of the editor shows. Bits the
        // editor has no frame for at all are kept as they came: no window can change them.
        const auto part = [&](int field, const QString& name, qint64 high, int shift, int count) {
            // The part covers count bits from shift. It applies only while the word has no bits
            // above bit 7 set, that is, while the word is inside its 0 to 255 range.
            return FieldRange{letter, field, alarm + name, 0, high}.ofBits(shift, count).whenOneOf(field, {0}, ~qint64(255));
        };
        // Bits 2 to 5 of word A hold the source code.
        r << part(first, QStringLiteral("source"), lastAlarmCode, 2, 4);
        // Bits 0 and 1 of word B hold the failure effect, 0 to 2.
        r << part(first + 1, QStringLiteral("sensor failure effect"), 2, 0, 2);
        if (alarmEquipment)
            r << part(first + 1, QStringLiteral("connected equipment"), EqLast, 2, 3);
        else
            r << part(first + 1, QStringLiteral("word B"), 0, 2, 3).keptAsItCame();
        if (level == 5)
            r << part(first + 1, QStringLiteral("word B"), 0, 5, 3).keptAsItCame();
        // The mask 60 covers bits 2 to 5, the source part. These temperature ranges apply when
        // that part is no load code. With no load codes, they apply to every source.
        r << FieldRange{letter, first + 2, alarm + QStringLiteral("set point"), -400, hottest}.whenNoneOf(first, loadAlarm, 60)
          << FieldRange{letter, first + 3, alarm + QStringLiteral("hysteresis"), hysteresisLow, 200}.whenNoneOf(first, loadAlarm, 60);
        // With load sources, a load alarm's set point counts in amperes instead, up to the maximum
        // current.
        if (!loadAlarm.isEmpty())
            r << inAmperes({letter, first + 2, alarm + QStringLiteral("set point"), 0, 32767}, first, loadAlarm, 60)
              << FieldRange{letter, first + 3, alarm + QStringLiteral("hysteresis"), 0, 200}.whenOneOf(first, loadAlarm, 60);
    }
    qint64 lowCode = 0, highCode = 0;
    if (!rtxSources.isEmpty()) {
        // The outputs' codes span from the lowest to the highest in the table. With no table, the
        // range is 0 to 0.
        const auto [lo, hi] = std::minmax_element(rtxSources.cbegin(), rtxSources.cend(),
                                                  [](const LineRtxSource& a, const LineRtxSource& b) { return a.code < b.code; });
        lowCode = lo->code;
        highCode = hi->code;
    }
    for (int k = 0; k < 3; ++k) {
        // Five fields per output: E fields 1, 6 and 11 hold the sources, followed by zero scale,
        // full scale, zero reference and full reference.
        const int first = 5 * k + 1;
        const QString rtx = QStringLiteral("RTX %1 ").arg(k + 1);
        r << FieldRange{e, first, rtx + QStringLiteral("source"), lowCode, highCode};
        FieldRange zero{e, first + 1, rtx + QStringLiteral("zero scale"), 0, 24000};
        // The zero scale's upper limit is tied to the full-scale field, and the full scale's lower
        // limit to the zero-scale field.
        zero.highField = first + 2;
        FieldRange full{e, first + 2, rtx + QStringLiteral("full scale"), 0, 24000};
        full.lowField = first + 1;
        r << zero << full;
        for (int ref = 3; ref <= 4; ++ref) {
            const QString name = rtx + (ref == 3 ? QStringLiteral("zero reference") : QStringLiteral("full reference"));
            // Mask -1 compares the whole source field with the load codes.
            r << FieldRange{e, first + ref, name, -400, hottest}.whenNoneOf(first, loadRtx, -1);
            if (!loadRtx.isEmpty())
                r << inAmperes({e, first + ref, name, 0, 32767}, first, loadRtx, -1);
        }
    }
    return r;
}
