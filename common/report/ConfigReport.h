#pragma once
// The configuration report: the readable description of the whole configuration record
// that is also the configuration file. Its last part holds every record string in file
// mode, which is what opening the file reads back.
#include "common/record/CfgRecord.h"
#include "common/record/EditionProfile.h"
#include "common/record/ProductTexts.h"

#include <QList>
#include <QString>

struct ReportOptions
{
    QString productText = product::textTransformer(); // the title and the machine part's head
    bool saveCalibrationTables = false; // "Save Calibration Tables on file": K, L, M lines read back
    int versionMajor = 2;               // the program's own version, "VER = 02.02"
    int versionMinor = 2;
    int layoutTenths = 11;              // the file layout's version, "TXT = 1.1"
    // The record's layouts: alarm count, displayed sources, trigger form, the alarm-time
    // schedules, insulation life and the record letters and strings of the machine part.
    EditionProfile edition;
};

struct ConfigReport
{
    // Five pages, each begun by a "." line, then the machine part. Lines are joined by
    // CR LF; the last line has none (saving adds it).
    QString text;
    // The lines that still show a required value as "Change", each followed by CR LF.
    QString missingParameters;
};

// Rebuilds the whole report from the record. Pure: no window, no settings file.
ConfigReport buildConfigReport(const CfgRecord& record, const ReportOptions& options = {});

// Every "Change" in a text, case-sensitive, left to right, continuing after each hit:
// the positions of their first characters.
QList<int> findChangeMarks(const QString& text);
constexpr int kChangeMarkLength = 6;

// The report's title line text: the product text in capitals and " CONFIGURATION".
QString reportTitle(const ReportOptions& options);

// Pieces the configuration file shares with the calibration file, which the same reader
// takes: the row of asterisks its banners are framed with, the two banner lines that warn
// of the integrity check, and the version lines "TXT = 1.1" and "VER = 02.02".
QString bannerStars();
QStringList integrityWarningLines();
QStringList versionLines(const ReportOptions& options);

// The machine part's lines of one table letter, each table or output on its own line after
// prefix: K each present RTD table 1..rtdCount, L each Pyrx table whose channel is installed
// and whose table is present, M each calibrated retransmit output; then one line of the
// letter's items numbered outside its tables, when the record keeps any. Empty for other
// letters. The edition gives the record strings' layouts.
QStringList tableRecordLines(const CfgRecord& record, QChar letter, const QString& prefix,
                             const EditionProfile& edition = EditionProfile::edition202());
