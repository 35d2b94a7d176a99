#pragma once
// What tells the older-generation monitors apart: one plain value per instrument line. The
// window and the module monFunctions are written once and read everything line-specific here.
#include "gen1/common/UnitInfo.h"
#include "gen1/monitors/RelayTest.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// The rows of a relay grid, in the order the lines show them (column 0 holds their titles).
enum class RelayRow
{
    Source,
    Trigger,
    Sequencing,
    Check,
    SensorFailure,
    SensorFailEffect,
    ConnectedEquipment,
    SetPoint,
    SeasonalSetback,
    UnalarmedStatus,
    PresentStatus,
};

// How record G names the channels.
enum class ChannelNaming
{
    Fixed,        // the channels keep their design names
    RenameOne,    // G field 1 renames or hides one channel (2 "Ambient", 3 "Bottom", 0 hidden)
    Titles,       // G fields 1 to 3 title channels 1 to 3 from a code table (0 hides the channel)
};

struct MonitorLineProfile
{
    QString title;                // the program title
    QString programName;          // the executable's name
    bool captionWithModel = false;   // caption + " (" + model text + " model)"
    QString description;          // the About window's description

    // Value grid: design header of columns 1 to 6 and the channels shown.
    QStringList columnNames;
    int channels = 6;
    bool transposed = false;      // rows are channels (column 0 "Ch 1" to "Ch 3")

    // Status record "B": fields, and where channel c's peak and valley lie (7c + offset).
    int statusFields = 92;
    int peakOffset = 0;
    int valleyOffset = 42;
    int ampereChannel = 3;        // 0: no channel in amperes
    int deviationChannel = 0;     // its valley is the deviation (swapped limits, "DEV: ")

    // Format level: 5 for these firmware numbers, else 6 (always 6 when alwaysLevel6).
    QList<int> level5Firmware;
    bool alwaysLevel6 = false;
    // The firmware numbers and model types of the line's units: the monitor starts for no other.
    Gen1ServedUnits served;

    // The configuration records read at start-up, at level 6 and at level 5.
    QString lettersLevel6 = QStringLiteral("WGCDJ");
    QString lettersLevel5 = QStringLiteral("WGCD");
    bool updatingControlsPause = true;
    // Where the seasonal setback comes from: record J fields 2 (temperature) and 3 (current),
    // or record I field 4 (temperature only).
    bool setbackFromI = false;

    ChannelNaming naming = ChannelNaming::RenameOne;
    int renamedChannel = 6;

    // Alarm sources of the mode word (value AND 60); any other value is "Remote".
    QList<QPair<int, QString>> sourceNames;

    // Relay presence mask: the bit of relays 1 to 12 (-1: always shown).
    QList<int> presenceBits;

    // Relay grids: the rows 1 onwards, and the titles written into column 0.
    QList<RelayRow> relayRows;
    QStringList relayRowTitles;
    bool thirdGridBorder = true;

    int firstPollMs = 200;
    RelayTestRules relayTest;

    // Reset buttons cpv(0) onwards (2 per channel: even valley, odd peak) and their titles.
    QStringList resetCaptions;
    QString peakResetTitle;
    QString valleyResetTitle;

    QSize windowTwips{12345, 8580};
    bool maximiseButton = true;

    static MonitorLineProfile j8w();
    static MonitorLineProfile j4w();
    static MonitorLineProfile j5w();
    static MonitorLineProfile jvw();

    int peakField(int channel) const { return 7 * channel + peakOffset; }
    int valleyField(int channel) const { return 7 * channel + valleyOffset; }
    // The grid row of a relay row kind; -1 when this line has no such row.
    int relayRow(RelayRow row) const;
    int relayGridRows() const { return int(relayRows.size()) + 1; }
    int formatLevel(int firmware) const;
    QString startupLetters(int level) const { return level >= 6 ? lettersLevel6 : lettersLevel5; }
    QString caption(const QString& modelText) const;
};

// The channel title codes of record G on the lines that title their channels.
QString channelTitleText(int code);
