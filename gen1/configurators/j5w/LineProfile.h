#pragma once
// What tells the J5W, J8W, J4W and JVW configurators apart: one program built per line, each
// with its line's profile. Every difference between the lines is a field here; the windows
// and commands read it and never ask which program they are.
#include "gen1/common/RecordLayouts.h"
#include "gen1/common/UnitInfo.h"
#include "gen1/configurators/j5w/EnableMask.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One alarm source as the line stores it in bits 2 to 5 of the alarm's word A.
struct LineAlarmSource
{
    int code;         // the stored code (word A bits 2 to 5)
    int option;       // the alarm editor's source choice (0 Remote ... 9 Bottom Oil)
    QString word;     // the setting-list word
};

// One retransmit source as the line stores it in the group's first field.
struct LineRtxSource
{
    int code;
    int option;       // the retransmit editor's source choice (0 Ambient ... 8 Bottom Oil)
    QString word;
};

// A source that needs the channel title (record G field 1) set to a code.
struct TitleRequirement
{
    int alarmOption;  // the alarm editor's choice (the retransmit choice is one less)
    int titleCode;
};

// A source that needs its channel on: the channel is off while its title code (record G
// field gField) is 0.
struct ChannelRequirement
{
    int alarmOption;  // the alarm editor's choice (the retransmit choice is one less)
    int channel;      // the channel's number in the messages (2 or 3)
    int gField;
};

// The windows FileNew runs silently after loading the note.
enum class ParameterWindow { Option, System, Transformer };

// The system window a line shows: the J5W one (frmSys8) or the FK line's one of three
// titled channels (frmSys9).
enum class SystemWindowKind { Sys8, Sys9 };

struct LineProfile
{
    QString programName;      // "J5WCFG0204"
    QString programTitle;     // "Stelmarin KP-Z Configuration"
    QString description;      // the About window's description
    int modelType = 5;
    // The title names the unit's model (the line serves several): title + " (" + model
    // name + " model)".
    bool titleNamesModel = false;

    // Firmware numbers with their own format level and peak/valley caption; any other
    // firmware gives otherLevel and pvHourly 1.
    struct FirmwareLevel
    {
        int firmware;
        int level;
        int pvHourly;
    };
    QList<FirmwareLevel> firmwareLevels;
    int otherLevel = 6;
    // The firmware numbers and model types of the line's units: the program starts for no other.
    Gen1ServedUnits served;

    // Default data strings and setting lists by format level (5 and 6), CR LF lines.
    QString dataString5, dataString6, settingList5, settingList6;

    // Retrieve Data: the record letters asked at level 5; level 6 adds levelSixLetters.
    QString retrieveLetters = QStringLiteral("WCDEFGI");
    QString levelSixLetters = QStringLiteral("J");

    QList<LineAlarmSource> alarmSources;   // a stored code not listed reads as Remote
    QList<LineRtxSource> rtxSources;
    QList<TitleRequirement> titleRules;    // empty: no title checks on the line
    QString titledChannel;                 // "Channel 2" in the title messages; "" none
    QList<ChannelRequirement> channelRules; // empty: no channel checks on the line
    QList<int> coolingSources;             // alarm editor choices that may be cooling stages
    // Every decoded alarm is a cooling stage (the line's alarms have no connected equipment).
    bool everyAlarmCools = false;
    // The alarms' connected equipment (word B bits 2 to 4, its list line and the CHANGE
    // question on closing).
    bool alarmEquipment = true;
    int hysteresisMinimum = 1;             // degrees Celsius
    // The retransmit editor's source options in index order; empty: the J5W nine.
    QStringList rtxOptions;
    // Set points and references: "" the number-to-text form of the stored tenths, else a
    // display format ("0.0").
    QString setPointFormat;
    // The RTD table calibration: the submenu's items, or one command when it has a single
    // table and tableSubmenu is false.
    QStringList rtdTables;
    bool tableSubmenu = true;
    QList<ParameterWindow> fileNewOrder;
    // The RTD tables a model type calibrates: the first n of rtdTables (a type not listed: all).
    QMap<int, int> tablesByModel;
    // The Parameters menu and its windows.
    bool transformerWindow = true;
    SystemWindowKind systemWindow = SystemWindowKind::Sys8;
    // The option window's rows in the order Apply walks them, and the mask bits a model type
    // keeps on Disable (their rows locked).
    QList<EnableRow> optionRows = enableRows();
    QMap<int, quint32> lockedOptionBits;
    // Retrieve Data's unseen pass: the alarms and retransmit outputs, then these windows.
    QList<ParameterWindow> retrieveWindowOrder{ParameterWindow::Option, ParameterWindow::System,
                                               ParameterWindow::Transformer};
    // Send Data's silent pass also loads the retransmit editors, and checks the titles.
    bool sendPassesRetransmits = true;
    bool sendChecksTitles = true;

    int levelFor(int firmware) const;
    // The format levels the line's programs run at, in ascending order.
    QList<int> formatLevels() const;
    int pvHourlyFor(int firmware) const;
    QString defaultDataString(int level) const { return level == 5 ? dataString5 : dataString6; }
    QString defaultSettingList(int level) const { return level == 5 ? settingList5 : settingList6; }
    QString retrieveOrder(int level) const { return level == 6 ? retrieveLetters + levelSixLetters : retrieveLetters; }
    // The records the retrieve asks at a level, each with its field count in the level's
    // defaults: what a unit's answer, an opened file and a sent line may hold.
    // Each with its fields' ranges (fieldRanges).
    RecordLayouts recordLayouts(int level) const;
    // The ranges the line's windows and editors accept for the fields of its records at a
    // format level: the values an open or a retrieve names and a Send refuses.
    QList<FieldRange> fieldRanges(int level) const;
    int tablesFor(int modelType) const { return tablesByModel.value(modelType, int(rtdTables.size())); }
    // A model's RTD tables are its measuring channels.
    int channelsFor(int modelType) const { return tablesFor(modelType); }

    static LineProfile j5w();
    static LineProfile j8w();
    static LineProfile j4w();
    static LineProfile jvw();
};
