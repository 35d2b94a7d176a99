#pragma once
// The two CSV exports of a log.
//
// Log export: the header line, "TYPE: " + the mode name, then per run of a code a
// "Field ID, Date/Time, Value" line and one row per record ("000,04/24/2013 15:35:07,72.30").
//
// Data export: the header line, "TYPE: " + the mode name, "Date/Time," + every series'
// legend, then one row per distinct time of the point list with a value per series: linear
// in time between two values of a series, 1000000 before its first value, its last value
// after it.
#include "common/logfile/LoggedData.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class LogProgress;

// The value of a data-export cell that no value of its series reaches.
constexpr float kNoCsvValue = 1000000.0f;

QByteArray csvLogBytes(const LoggedData& data, const QDateTime& now, LogProgress* progress = nullptr);
QByteArray csvDataBytes(const LoggedData& data, const QDateTime& now, LogProgress* progress = nullptr);

// Write the exports through a temporary file in the target's folder; a failure is reported
// under "saveCsvLog" or "saveCsv", leaves any earlier file as it was and returns false.
bool saveCsvLog(const QString& path, const LoggedData& data, const QDateTime& now, LogProgress* progress = nullptr);
bool saveCsv(const QString& path, const LoggedData& data, const QDateTime& now, LogProgress* progress = nullptr);
