#pragma once
// The two CSV exports of a log.
//
// Log export: the header line, "TYPE: " + the mode name, then per run of a code a
// "Field ID, Date/Time, Value" line and one row per record ("000,04/24/2013 15:35:07,72.30").
//
// Data export: the header line, "TYPE: " + the mode name, "Date/Time," + every series'
// legend, then one row per instant of the point list (which holds monitor points in time
// order as it holds P&V points, the two passes of an hour the clock went back over one after
// the other) under the clock's time, with a value per series: the value measured at that
// instant (of two, the later record line's), linear in time between two values of a series,
// 1000000 before its first value, its last value after it.
//
// Both are written as they are produced (LogOutput): memory stays that of the lists the log
// already holds, with a cell of the table never held but while it is written.
#include "common/logfile/LogOutput.h"
#include "common/logfile/LoggedData.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class LogProgress;

// The value of a data-export cell that no value of its series reaches.
constexpr float kNoCsvValue = 1000000.0f;

void writeCsvLog(LogOutput& out, const LoggedData& data, const QDateTime& now, LogProgress* progress = nullptr);
void writeCsvData(LogOutput& out, const LoggedData& data, const QDateTime& now, LogProgress* progress = nullptr);

QByteArray csvLogBytes(const LoggedData& data, const QDateTime& now, LogProgress* progress = nullptr);
QByteArray csvDataBytes(const LoggedData& data, const QDateTime& now, LogProgress* progress = nullptr);

// Write the exports through a temporary file in the target's folder (writeLogFile); a failure
// (the disk full, memory run out) is reported under "saveCsvLog" or "saveCsv", leaves no part
// of the export and any earlier file as it was, and returns false.
bool saveCsvLog(const QString& path, const LoggedData& data, const QDateTime& now, LogProgress* progress = nullptr);
bool saveCsv(const QString& path, const LoggedData& data, const QDateTime& now, LogProgress* progress = nullptr);
