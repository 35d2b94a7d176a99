#pragma once
// One record line of a logged data file and the record codes it carries.
//
//   000,2013,04,24,15,35,07,723      code, year, month, day, hour, minute, second, value
//   013, YTITLE: mA                  unit-title line of an auxiliary input (monitor files)
//
// Fixed positions: the code at characters 1-3, the date and time fields after it, the value
// from character 25 on. Day serials count days from 30 Dec 1899, the time of day as the
// fraction, as the graph's time axis does; times of the log are kept in whole seconds.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace reccode {
constexpr int kCodeCount = 512;          // codes 0..511 can name a series
constexpr int kValleyBase = 128;         // valley of source code - 128
constexpr int kDeviationExtreme = 139;   // the extreme of source 12, shown as a valley
constexpr int kPowerFailure = 470;       // power state after the event: 0 off, else on
constexpr int kExpendedLife1 = 471;      // expended life of windings 1 to 3: 471..473
constexpr int kExpendedLife3 = 473;
constexpr int kFirstAuxInput = 13;       // monitor files: auxiliary inputs 1..8 are 13..20
constexpr int kPowerOnValue = 100;       // the value of the power steps the conversion adds
} // namespace reccode

// The source a code shows: in P&V files 470 stays 470, 471..473 are sources 23..25 (the
// windings' expended life, in both editions: a unit of the older firmware sends none, but a
// log or a unit may hold them), 139 is source 12, other codes above 127 are valleys of
// code - 128; monitor codes are sources.
int mappedSource(int code, bool pvMode);

// Below 13 and not a winding current (5..8): the value is kept in tenths of a degree.
bool isTenthsSource(int source);

// "Top Oil Temp <Peak>", "... <Valley>", "Power Failures", "Winding 1 LOL"; in monitor
// files the source's name. A code whose source has no name is named by its number
// ("Code 300 <Valley>", "Code 021").
QString seriesLegend(int code, bool pvMode, const QStringList& sourceNames);
// "Amps" (winding currents and power failures), "Temperature ºC" or "Hours" (expended life).
QString seriesYTitle(int mappedSource);

// Characters 6 to 11 read "YTITLE".
bool isUnitTitleLine(const QString& line);
// The unit text of a unit-title line: everything from character 14 on.
QString unitTitleText(const QString& line);

// A record line read at its positions.
struct LoggedRecord
{
    int code = 0;
    qint64 seconds = 0;      // whole seconds since 30 Dec 1899 00:00
    double value = 0;        // as written (tenths are not divided here)
};

// The code at characters 1-3, when it is three digits naming a code below 512.
std::optional<int> readRecordCode(const QString& line);

// The date and time of a line read at their fixed positions (characters 5 to 23, each field
// its digits between commas), or nothing when they are not there or do not exist.
std::optional<qint64> readRecordTime(const QString& line);

// The line read at its fixed positions, or nothing when it cannot be: shorter than 25
// characters, a code that is not three digits or lies above 511, a separator that is not
// ",", a date or time that does not exist, or a value that is not a decimal number or lies
// beyond single precision (the graph's).
std::optional<LoggedRecord> readLoggedRecord(const QString& line);

// A record as the writers write it: "000,2013,04,24,15,35,07," + the value text.
QString loggedRecordLine(int code, qint64 seconds, const QString& valueText);

// A line as received with its checksum field ("...,723,4F,") cut before the comma that
// precedes its last field; a line that does not end with "," is returned unchanged.
QString withoutChecksumField(const QString& line);

// ---- Times ----
qint64 secondsFromSerial(double serial);   // to the nearest second
double serialFromSeconds(qint64 seconds);
// "yyyy/mm/dd hh:nn:ss", the time of a point text; it sorts as the times do.
QString pointTimeText(qint64 seconds);
// "mm/dd/yyyy hh:nn:ss", as the exports write times.
QString exportTimeText(qint64 seconds);
// "yyyy,mm,dd,hh,nn,ss," as record lines hold them.
QString recordTimeText(qint64 seconds);
// Seconds of a calendar date and time; nothing when the date or time does not exist.
std::optional<qint64> secondsFromFields(int year, int month, int day, int hour, int minute, int second);

// ---- Point texts: "yyyy/mm/dd hh:nn:ss,ccc,v.vv" (time 1-19, code 21-23, value 25 on) ----
QString pointText(qint64 seconds, int code, double value);
struct PointFields
{
    qint64 seconds = 0;
    int code = 0;
    double value = 0;
};
// A point text read back; nothing for a text that is not one.
std::optional<PointFields> readPointText(const QString& text);
