#pragma once
// The application list "appLst.cfg": which program of the suite serves which firmware, for
// each of the launch pad's four actions. The installation puts it in the "Applications"
// folder beside the programs; nothing of it is built into the launch pad.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

constexpr int kActionCount = 4;
enum LaunchAction { ActionConfiguration = 0, ActionMonitor = 1, ActionLoggedData = 2, ActionFirmwareUpdate = 3 };

// The captions of the four actions, in button order.
QStringList actionCaptions();

// "None": no program for this action (or, as a version caption, an entry kept out of the
// system information table).
inline const QString kNoProgram = QStringLiteral("None");

struct AppListEntry
{
    qint32 firmwareCode = 0;      // 0: a unit that has only its boot loader
    qint16 revision = 0;
    qint16 modelCode = 0;         // model type 3..9; 10 = RM, HW and QY; 11 = every model
    float protocolVersion = 0.0f;
    QString versionCaption;
    std::array<QString, kActionCount> appNames{kNoProgram, kNoProgram, kNoProgram, kNoProgram};
    QString productText;          // the firmware table's product text for code and revision

    bool hasProgram(int action) const;
};

// Entries are numbered from 1 in file order; index 0 means "no entry".
struct AppList
{
    QString editionText;
    QList<AppListEntry> entries;

    int count() const { return int(entries.size()); }
    // The entry with this 1-based index, or null.
    const AppListEntry* entry(int index) const;
};

// Reads the text of an application list. A line "*<edition>" starts the list again with
// that edition; "//" lines and empty lines are skipped; every other line is one entry.
// What cannot be read is described in problems (one text each), and the reading goes on:
// missing fields read as 0 or "None", and a program name that is not a plain file name
// inside the Applications folder is skipped (reads as "None").
AppList parseAppList(const QString& text, QStringList* problems = nullptr);

// Reads the file; false when it cannot be read (missing). Problems go to the error handler
// under "loadAppNames".
bool loadAppNames(const QString& path, AppList& list);

// The index of the LAST entry for this firmware code, 0 when none.
int selectApplications(const AppList& list, qint32 firmwareCode);

// The entries offered for a model chosen by hand: a first program that is not "None", and
// with the module only model code 11; without it the model type itself, 11, or 10 for
// the types 3, 7 and 9.
QList<int> versionListEntries(const AppList& list, int modelType, bool module);

// A program name is a plain base name: not empty, no path separators, no drive, no "..".
bool isPlainProgramName(const QString& name);

// <launch pad folder>/Applications, the list file in it, and a program's file in it
// (with ".exe" where the platform's programs carry it).
QString applicationsFolder(const QString& launchPadFolder);
QString appListPath(const QString& launchPadFolder);
QString programFilePath(const QString& launchPadFolder, const QString& programName);
