#pragma once
// The settings string that the launch pad hands to every program it starts, and the
// program-level state decoded from it. Each program owns one ProgramSettings beside its
// configuration record; nothing here is global, so two programs' states can coexist.
#include "common/link/CommSettings.h"
#include "common/record/CfgRecord.h"
#include "common/record/EditionProfile.h"
#include "common/record/OemOptions.h"

#include <QString>
#include <QStringList>

// The fifteen fields of the settings string, as written.
struct LaunchSettings
{
    QString userLevel;        // "U", "F", "E" (the first character of field 1)
    QString editionText;      // the rest of field 1, e.g. "STD"
    qint16 modelType = 0;
    bool pyrxOption = false;
    QString modelName;
    qint16 firmwareCode = 0;
    qint16 revision = 0;
    float protocolVersion = 0.0f;
    QString unitId;
    qint16 commPort = 0;      // 0: no serial port
    QString serialSettings;   // "baud,parity letter,data bits,stop bits": fields 10 to 13
    QString tcpHost;          // non-empty selects TCP
    qint32 tcpPort = 0;

    bool operator==(const LaunchSettings&) const = default;
};

// The link as the settings string names it.
struct LinkChoice
{
    CommSettings settings;
    bool connected = false;   // the settings name a unit (a COM port or a TCP host)
    bool tcpMode = false;     // the unit is reached over TCP
    QString serialSettings;   // the serial port's settings text, e.g. "115200,N,8,1"
};

// Program-level state derived from the settings string and the program's branding.
struct ProgramSettings
{
    QString userLevel;
    QString editionText;
    bool factoryAccess = false;
    bool engineeringAccess = false;
    EditionProfile edition;    // the program's edition (2.02 unless the program sets 2.01)
    bool unitAckFlag = false;  // the unit wants "K" acknowledges (never in an edition without them)
    bool binaryCsFlag = false; // frames carry the two-byte checksum (protocol below 1.0)
    LinkChoice link;
    OemTexts oem;
};

// Fields of a settings string; a missing or non-numeric field reads as 0 or "".
LaunchSettings parseLaunchSettings(const QString& text);

// The settings string of the fields, every field followed by ",":
// "USTD, 4,0,KP, 20202, 3,1.1,00, 3,115200,N,8,1,,0,".
QString formatLaunchSettings(const LaunchSettings& settings);

// Reads the settings string into the program state, its link and the record (setModel
// with the string's model type in the program's edition, then its firmware and protocol).
// Returns the model name.
QString decodeSettings(const QString& text, ProgramSettings& program, CfgRecord& record);

// Recomputes the program's unitAckFlag from the record's firmware code and revision; it
// stays clear in an edition without acknowledges.
void updateAckFlag(const CfgRecord& record, ProgramSettings& program);

// The settings string of a started program's command line: its whole command line text
// (commandLineText), so a string passed whole and one split by a shell read the same.
QString settingsFromArguments(const QStringList& arguments);

// The About window's version text for this program.
QString getVersionCaption(const ProgramSettings& program);
