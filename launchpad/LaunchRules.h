#pragma once
// The launch pad's rules that need no window: the model list, the user level of its own
// command line, the settings string it hands to a program, and the firmware date check.
#include "common/record/CfgRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CommLink;

// One item of the model list: its text and the model it stands for.
struct ModelListItem
{
    QString text;
    qint16 modelType = 0;
    bool module = false;   // the auxiliary (PYRX) module is fitted
};

// The 14 items: RM, HW, QY, NVB, KP, KPZ, KP/NVB without the module, then the same with
// it (" with PYRX" appended for the edition "STD").
QList<ModelListItem> modelListItems(const QString& editionText);

// The index of the model (searched among the items of its module state; the last match
// wins), -1 when none.
int getLstModelIndex(const QList<ModelListItem>& items, int modelType, bool module);

// The access the launch pad's own command line gives.
struct LaunchLevel
{
    bool factoryAccess = false;
    bool engineeringAccess = false;
    // "E" engineering, else "F" factory, else "U".
    QString letter() const;
};

// The command line compared whole and case-sensitively: "FACTORY" asks for factory access,
// "ENG" for factory and engineering access; either is granted only when askMasterPassword
// says the master password was given. Anything else (or a refusal) is the user level.
LaunchLevel launchLevelFromCommandLine(const QString& commandLine, const std::function<bool()>& askMasterPassword);

// The settings string for the launch pad's state: the level and edition, the record's
// model, module flag, firmware and protocol, the link's unit ID, serial port (when a unit
// is connected on one), serial settings text and TCP host and port.
QString encodeSettings(const QString& modelName, const LaunchLevel& level, const QString& editionText,
                       const CfgRecord& record, const CommLink& link);

// The firmware date of a unit before its N record is read.
QDateTime defaultFirmwareDate();
// The date of the N record: its first text as month/day/year, its second as hours:minutes;
// a date that does not read gives the default date.
QDateTime firmwareDateFromN(const NRecordData& n);
// Firmware 20200 and later with a date before 11/07/2011 16:30 needs the upload utility.
bool firmwareNeedsReboot(qint32 firmwareCode, const QDateTime& firmwareDate);
