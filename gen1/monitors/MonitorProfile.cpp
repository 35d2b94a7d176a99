/*
 * Builds the settings of each monitor line and answers questions from a built profile. The three
 * KP lines start from kpBase, which supplies the presence bits and the full relay-row list, and
 * then set their titles, columns, channel count, status layout, firmware levels and relay-test
 * options. jvw starts from a default profile and sets its own presence bits and relay rows. The
 * free functions below give a relay row's position, the format level for a firmware number, the
 * window caption and a channel title by code.
 */
#include "gen1/monitors/MonitorProfile.h"

namespace {
// The full relay-row order of the KP lines. kFullRelayRowTitles holds one title for each entry in
// the same order, so a row's index here is also its title's index.
const QList<RelayRow> kFullRelayRows = {
    RelayRow::Source,           RelayRow::Trigger,         RelayRow::Sequencing,
    RelayRow::Check,            RelayRow::SensorFailure,   RelayRow::SensorFailEffect,
    RelayRow::ConnectedEquipment, RelayRow::SetPoint,      RelayRow::SeasonalSetback,
    RelayRow::UnalarmedStatus,  RelayRow::PresentStatus,
};
const QStringList kFullRelayRowTitles = {
    QStringLiteral("Source"),         QStringLiteral("Trigger"),
    QStringLiteral("Sequencing"),     QStringLiteral("Check"),
    QStringLiteral("Sensor Failure"), QStringLiteral("Sensor Fail Effect"),
    QStringLiteral("Connected Equipment"), QStringLiteral("Set Point"),
    QStringLiteral("Seasonal Setback"), QStringLiteral("Unalarmed Status"),
    QStringLiteral("Present Status"),
};
// Relays 1 to 6 bits 1 to 6, relay 7 bit 7, relay 8 (SFR) bit 26, relays 9 to 12 bits 8 to 11.
const QList<int> kPresenceBits = {1, 2, 3, 4, 5, 6, 7, 26, 8, 9, 10, 11};

// Pairs each source code with its name. Codes 4 to 16 are named the same on every line that uses
// this, and only the name of code 20 is passed in.
QList<QPair<int, QString>> fiveSources(const QString& source20)
{
    return {{4, QStringLiteral("Ambient")}, {8, QStringLiteral("Fluid")}, {12, QStringLiteral("Winding")},
            {16, QStringLiteral("I load")}, {20, source20}};
}

// Valley (even) and peak (odd) button of each channel carry its name.
QStringList pairedCaptions(const QStringList& names)
{
    QStringList captions;
    // Each name is added twice, so {"A","B"} gives {"A","A","B","B"}. Channel k's valley button is
    // at 2k and its peak button at 2k+1.
    for (const QString& name : names)
        captions << name << name;
    return captions;
}

// Only the three KP lines build on this. jvw sets its own presence bits and rows, so a change here
// does not reach it.
MonitorLineProfile kpBase()
{
    MonitorLineProfile p;
    p.presenceBits = kPresenceBits;
    p.relayRows = kFullRelayRows;
    p.relayRowTitles = kFullRelayRowTitles;
    return p;
}
} // namespace

MonitorLineProfile MonitorLineProfile::j8w()
{
    MonitorLineProfile p = kpBase();
    p.title = QStringLiteral("Stelmarin KP-NVB Monitor");
    p.programName = QStringLiteral("J8WMON0204");
    p.description = QStringLiteral("Remote monitor and relay test of the KP-NVB line.");
    p.columnNames = {QStringLiteral("Winding"),  QStringLiteral("Fluid"),        QStringLiteral("I Load"),
                     QStringLiteral("LTC Tank"), QStringLiteral("Differential"), QStringLiteral("Main Tank")};
    p.channels = 6;
    p.statusFields = 92;
    p.peakOffset = 0;
    p.valleyOffset = 42;
    p.deviationChannel = 5;
    p.level5Firmware = {8201, 8204};
    p.served = kJ8wServedUnits;
    p.renamedChannel = 6;
    p.sourceNames = fiveSources(QStringLiteral("Main Tank"));
    // Adds codes 24 to 36 after the five shared sources, giving this line nine named sources.
    p.sourceNames << QPair<int, QString>{24, QStringLiteral("LTC Tank")} << QPair<int, QString>{28, QStringLiteral("Differential")}
                  << QPair<int, QString>{32, QStringLiteral("Deviation")} << QPair<int, QString>{36, QStringLiteral("Bottom")};
    p.resetCaptions = pairedCaptions(p.columnNames);
    // Of the twelve captions, index 8 is the even (valley) button of the fifth column,
    // "Differential". Only that button is renamed, and its peak partner at index 9 keeps the
    // column name.
    p.resetCaptions[8] = QStringLiteral("Deviation");
    p.peakResetTitle = QStringLiteral("Peak    Reset");
    p.valleyResetTitle = QStringLiteral("Valley  Reset");
    return p;
}

MonitorLineProfile MonitorLineProfile::j4w()
{
    MonitorLineProfile p = kpBase();
    p.title = QStringLiteral("Stelmarin KP Monitor");
    p.programName = QStringLiteral("J4WMON0204");
    p.description = QStringLiteral("Remote monitor and relay test of the KP line.");
    // Only three channels are named. The three empty names keep the list at six entries.
    p.columnNames = {QStringLiteral("Winding"), QStringLiteral("Fluid"), QStringLiteral("I Load"),
                     QString(), QString(), QString()};
    p.channels = 3;
    p.statusFields = 47;
    p.peakOffset = -3;
    p.valleyOffset = 18;
    p.level5Firmware = {4201};
    p.served = kJ4wServedUnits;
    p.naming = ChannelNaming::Fixed;
    p.renamedChannel = 0;
    p.sourceNames = fiveSources(QStringLiteral("Bottom"));
    // Takes only the three named channels, so six reset captions result and none is empty.
    p.resetCaptions = pairedCaptions(p.columnNames.mid(0, 3));
    p.peakResetTitle = QStringLiteral("Peak Reset");
    p.valleyResetTitle = QStringLiteral("Valley Reset");
    p.firstPollMs = 1000;
    p.relayTest.lastPeriodDropsKeepAlive = true;
    p.windowTwips = QSize(11865, 8610);
    return p;
}

MonitorLineProfile MonitorLineProfile::j5w()
{
    MonitorLineProfile p = kpBase();
    p.title = QStringLiteral("Stelmarin KP-Z Monitor");
    p.programName = QStringLiteral("J5WMON0204");
    p.description = QStringLiteral("Remote monitor and relay test of the KP-Z line.");
    p.columnNames = {QStringLiteral("Winding"), QStringLiteral("Fluid"),    QStringLiteral("I Load"),
                     QStringLiteral("Ambient"), QStringLiteral("Not Used"), QStringLiteral("Not Used")};
    p.channels = 4;
    p.statusFields = 62;
    p.peakOffset = -2;
    p.valleyOffset = 26;
    p.level5Firmware = {5201, 5204};
    p.served = kJ5wServedUnits;
    p.renamedChannel = 4;
    p.sourceNames = fiveSources(QStringLiteral("Bottom"));
    // Stops before the "Not Used" columns, giving eight captions for the four channels.
    p.resetCaptions = pairedCaptions(p.columnNames.mid(0, 4));
    p.peakResetTitle = QStringLiteral("Peak    Reset");
    p.valleyResetTitle = QStringLiteral("Valley  Reset");
    p.maximiseButton = false;
    // The test end goes out with the next regular poll.
    p.relayTest.stopPullsPoll = false;
    return p;
}

MonitorLineProfile MonitorLineProfile::jvw()
{
    MonitorLineProfile p;
    p.title = QStringLiteral("Stelmarin FK Monitor");
    p.programName = QStringLiteral("JVWMON0202");
    p.captionWithModel = true;
    p.description = QStringLiteral("Remote monitor and relay test of the FK line.");
    p.columnNames = {QStringLiteral("Title"),        QStringLiteral("Present Value"), QStringLiteral("Peak Value"),
                     QStringLiteral("Peak Time"),    QStringLiteral("Valley Value"),  QStringLiteral("Valley Time")};
    p.channels = 3;
    p.transposed = true;
    p.statusFields = 47;
    p.peakOffset = -3;
    p.valleyOffset = 18;
    p.ampereChannel = 0;
    p.alwaysLevel6 = true;
    p.served = kJvwServedUnits;
    // The chained assignment gives both format levels the same letter string.
    p.lettersLevel6 = p.lettersLevel5 = QStringLiteral("WGICD");
    p.updatingControlsPause = false;
    p.setbackFromI = true;
    p.naming = ChannelNaming::Titles;
    p.renamedChannel = 0;
    p.sourceNames = {{4, QStringLiteral("Ch 1")}, {8, QStringLiteral("Ch 2")}, {12, QStringLiteral("Ch 3")}};
    // Relays 1 to 6 bits 0 to 5, relay 7 bit 6, relay 8 always, relays 9 to 12 bits 7 to 10.
    p.presenceBits = {0, 1, 2, 3, 4, 5, 6, -1, 7, 8, 9, 10};
    // Nine rows, without Check and Connected Equipment. relayRow therefore returns -1 for those
    // two on this line.
    p.relayRows = {RelayRow::Source,        RelayRow::Trigger,  RelayRow::Sequencing,
                   RelayRow::SensorFailure, RelayRow::SensorFailEffect, RelayRow::SetPoint,
                   RelayRow::SeasonalSetback, RelayRow::UnalarmedStatus, RelayRow::PresentStatus};
    // One title for each of the nine rows above, in the same order. The eighth, for
    // UnalarmedStatus, is empty.
    p.relayRowTitles = {QStringLiteral("Source"),         QStringLiteral("Trigger"),
                        QStringLiteral("Sequencing"),     QStringLiteral("Sensor Failure"),
                        QStringLiteral("Sensor Fail Effect"), QStringLiteral("Set Point"),
                        QStringLiteral("Seasonal Setback"), QString(), QStringLiteral("Present Status")};
    p.thirdGridBorder = false;
    p.resetCaptions = pairedCaptions({QStringLiteral("Channel 1"), QStringLiteral("Channel 2"), QStringLiteral("Channel 3")});
    p.peakResetTitle = QStringLiteral("Peak  Reset");
    p.valleyResetTitle = QStringLiteral("Valley Reset");
    p.maximiseButton = false;
    p.relayTest.stopHeldUntilEnd = true;
    return p;
}

int MonitorLineProfile::relayRow(RelayRow row) const
{
    const qsizetype i = relayRows.indexOf(row);
    // Turns the 0-based list index into a 1-based row, with -1 when the line lacks the row. On a
    // KP line Check is at index 3 and gives 4; on jvw SetPoint is at index 5 and gives 6.
    return i < 0 ? -1 : int(i) + 1;
}

int MonitorLineProfile::formatLevel(int firmware) const
{
    // Level 5 only when the firmware is listed and alwaysLevel6 is off. On j4w, 4201 gives 5 and
    // any other number gives 6; jvw always gives 6.
    return !alwaysLevel6 && level5Firmware.contains(firmware) ? 5 : 6;
}

QString MonitorLineProfile::caption(const QString& modelText) const
{
    // Only a line with captionWithModel adds the model text. For jvw, modelText "X" gives
    // "Stelmarin FK Monitor (X model)"; every other line shows the title alone.
    return captionWithModel ? title + QStringLiteral(" (") + modelText + QStringLiteral(" model)") : title;
}

QString channelTitleText(int code)
{
    static const char* const titles[] = {"Top Oil",    "Winding",    "X-Winding", "Y-Winding",
                                         "H-Winding",  "Bottom Oil", "Ambient",   "Fluid"};
    // Codes 1 to 8 index the table from 1, so code 6 gives "Bottom Oil". Zero, negative numbers
    // and codes above 8 give an empty string.
    return code >= 1 && code <= 8 ? QString::fromLatin1(titles[code - 1]) : QString();
}
