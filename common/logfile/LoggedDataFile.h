#pragma once
// The logged data file (*.log): Latin-1 text, every line ended by CR LF.
//
//   DATE: 04/25/2013   TIME: 09:12:45
//   RECORDS: 3
//   TYPE: P&V                          (or TYPE: MON, written by the monitor)
//   TITLE 01: Top Oil Temp             (names of RTD channels 1 to 3)
//   TITLE 02: Off
//   TITLE 03: Off
//   000,2013,04,24,15,35,07,723        record lines, unit-title lines and RECCODE lines
//
// Two programs write it (the logged data utility saves what it holds, the monitor what it
// recorded); the logged data utility reads it.
#include "common/logfile/LogOutput.h"
#include "common/logfile/LoggedData.h"
#include "common/record/CfgRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <vector>

class CLS_Series;
class LogProgress;

// "DATE: mm/dd/yyyy   TIME: hh:nn:ss".
QString logHeaderLine(const QDateTime& when);

// The first line of a log that is written or exported: the held header line, or the
// moment of writing when none is held (a window that never loaded a file).
QString headerLineOrNow(const LoggedData& data, const QDateTime& now);

// ---- Opening ----

enum class LogOpenResult { Loaded, FormatError, ReadError, TooLarge };

struct LogOpen
{
    LogOpenResult result = LogOpenResult::ReadError;
    // The path and lines 1 to 3, then the TITLE and RECCODE lines, each followed by CR LF:
    // the head of the "Logged Data" text.
    QString headerText;
    int recordsCount = 0;      // the count on line 2 (it only sizes the progress bar)
    int skippedRecCodes = 0;   // RECCODE lines naming a code beyond the source names
    // The file's size, and (too large) the memory it would take open and the memory free.
    qint64 fileBytes = 0;
    qint64 neededBytes = 0;
    qint64 roomBytes = -1;
};

// The memory a log of that many bytes takes once open in the logged data utility: its
// record lines, their points and series, and the text of its "Logged Data" tab, with the
// work of opening it.
qint64 logOpenMemoryBytes(qint64 fileBytes);

// Reads a log into data: accepted when its lines begin "DATE:", "RECORDS:" and "TYPE:".
// Then the header line and the mode are taken, the record's three input functions become
// 0 and the channel names follow them, TITLE and RECCODE lines rename sources, and every
// other line goes to rawList in file order (rawList is sorted afterwards). Lines end at CR
// LF, a lone CR or a lone LF. A file that is not a log loads nothing. The file is read a
// piece at a time; before its records are read, a log that would take more memory than
// roomBytes (when not negative) is refused as TooLarge and nothing is loaded. An unreadable
// file and RECCODE lines beyond the names are reported (once) under "mnuFile_Click". The
// caller clears data first and converts after.
// The same checks alone, taking nothing: Loaded when the file would be read (it begins as a log
// and fits roomBytes), else why not (a read error reported as the open reports it).
LogOpen checkLoggedDataFile(const QString& path, qint64 roomBytes = -1);

LogOpen openLoggedDataFile(const QString& path, LoggedData& data, CfgRecord& record, LogProgress* progress = nullptr,
                           qint64 roomBytes = -1);

// What the window says when a log is refused as too large.
QString logTooLargeMessage(const QString& path, const LogOpen& open);
// What it says when the memory ran out while a log of that size was opened.
QString logOutOfMemoryMessage(const QString& path, qint64 fileBytes);

// ---- Saving what the logged data utility holds ----

// The file: the header, "RECORDS: " + the lines written, the mode, the three channel TITLE
// lines, then rawList in list order without adjacent duplicates.
void writeLoggedDataFile(LogOutput& out, const LoggedData& data, const QDateTime& now, LogProgress* progress = nullptr);
QByteArray loggedDataFileBytes(const LoggedData& data, const QDateTime& now, LogProgress* progress = nullptr);

// Writes the file as it is produced, through a temporary file in the target's folder
// (writeLogFile). On success unsavedData is cleared; a failure (the disk full, memory run
// out) is reported under "saveLog", leaves no part of the file and any earlier file as it
// was, and returns false.
bool saveLog(const QString& path, LoggedData& data, const QDateTime& now, LogProgress* progress = nullptr);

// ---- The monitor's recorded values ----

// One auxiliary input of the monitor: its series, whether it is recorded (enabled and not
// used as a winding-current input) and the unit text its grid shows (" mA", with the blank).
struct MonAuxInput
{
    const CLS_Series* series = nullptr;
    bool recorded = false;
    QString unitText;
};

// A monitor log (TYPE: MON): the points of the main graph's series (the series index is the
// source code; tenths of a degree, whole amperes for winding currents), then for each
// recorded auxiliary input with points its unit-title line and its values with three
// decimals. RECORDS counts the points written.
void writeMonitorLog(LogOutput& out, const QDateTime& when, const QStringList& sourceNames,
                     const std::vector<const CLS_Series*>& mainSeries, const std::array<MonAuxInput, 8>& auxInputs);
QByteArray monitorLogFileBytes(const QDateTime& when, const QStringList& sourceNames,
                               const std::vector<const CLS_Series*>& mainSeries,
                               const std::array<MonAuxInput, 8>& auxInputs);

// The monitor's Save Logged Data: the monitor log written as it is produced (writeLogFile);
// false, with the error's number and description, when it could not be written whole.
bool saveMonitorLog(const QString& path, const QDateTime& when, const QStringList& sourceNames,
                    const std::vector<const CLS_Series*>& mainSeries, const std::array<MonAuxInput, 8>& auxInputs,
                    ErrorInfo* error = nullptr);
