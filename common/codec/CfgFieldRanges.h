#pragma once
// What each field of the configuration records may hold: the limits the editor windows give
// their entries and pickers, in one table per record layout (C, E, F, G, H, J of both
// editions). The windows take their limits from here; a file being opened, a retrieve and a
// Send check the whole record against it, so a value no window would accept is named where
// it enters and never goes to a unit.
#include "common/record/CfgRecord.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QtGlobal>

struct EditionProfile;

// The limits of one value, as the record keeps it (scaled: shown value x mult).
struct CfgFieldRange
{
    qint64 minimum = 0;
    qint64 maximum = 0;
    int mult = 1;         // 1, 10 or 100: the window shows value / mult with 0, 1 or 2 decimals
    QString unit;         // the window's unit text ("" for none)

    bool contains(qint64 value) const { return value >= minimum && value <= maximum; }
    // The window's lower and upper limit in the unit shown.
    float shownMinimum() const { return float(double(minimum) / mult); }
    float shownMaximum() const { return float(double(maximum) / mult); }
    // A scaled value as the window shows it: "9999.9", "-0.40", "12".
    QString shown(qint64 value) const;
};

// ---- The limits of the windows' entries ----
// Alarm setpoint and hysteresis by the alarm's source: a winding current in amperes (1 to
// the source's highest measurable current, 100 A when it has none), else tenths of a degree
// (-40.0 to 200.0, or to 250.0 with the extended scale).
CfgFieldRange alarmSetpointRange(int source, const CfgRecord& record);
CfgFieldRange alarmHysteresisRange(int source);
// Pick-up, drop-out and LTC delays, seconds.
CfgFieldRange delaySecondsRange();
// Retransmit loop currents, microamperes.
CfgFieldRange rtxLoopRange();
// The retransmit loop's highest current (microamperes).
constexpr int kRtxLoopMaximum = 24000;
// Retransmit readings by source: a current 0 to its highest measurable current, anything else
// tenths of a degree as the alarm setpoint.
CfgFieldRange rtxReadingRange(int source, const CfgRecord& record);
CfgFieldRange rtdOffsetRange();
CfgFieldRange setbackTemperatureRange();
CfgFieldRange setbackCurrentRange();
CfgFieldRange stepSizeRange();
enum class TransformerField {
    MaxCurrent, CtPrimary, CtSecondary, Gradient, Rating, CoreCoilWeight, FluidCapacity, EndOfLife, ExpendedLife
};
CfgFieldRange transformerRange(TransformerField field);

// ---- Checking a whole record ----
// One value outside the limits of its window.
struct CfgRangeFault
{
    QChar letter;     // the record that carries it
    int field = 0;    // its field in that record (1: the field after the letter)
    QString name;     // as the window names it: "ALARM  1 setpoint", "Seasonal Setback start month"
    QString value;    // as the window would show it
    QString allowed;  // "-40.0 to 200.0 ºC"
    bool operator==(const CfgRangeFault&) const = default;
};

// "Record C field 4, ALARM  1 setpoint: 9999.9 ºC (allowed -40.0 to 200.0 ºC)".
QString cfgRangeFaultText(const CfgRangeFault& fault);

// Every value of the record, in the edition's layouts, that a window shows and that lies
// outside what the window accepts, in record order. Only what a window can reach is looked
// at: enabled alarms and retransmit outputs, the module channels the channel editor lists,
// the windings a unit has, the RTD offsets of its inputs, the LTC values of a unit with the
// LTC function, the setback current of a unit with current inputs, the insulation-life values
// with that option, the setback and the alarm-time schedules. The sentinels -1 (default),
// -2 (change) and -3 (not applicable) are no fault in an entry's value; a date, a time or a
// loop current never holds one.
QList<CfgRangeFault> cfgRangeFaults(const CfgRecord& record, const EditionProfile& edition);

// The lines of a message naming the faults, one each, CR LF between; "" for none.
QString cfgRangeFaultLines(const QList<CfgRangeFault>& faults);

// The message that names the faults of a record that has just been read: "The configuration
// file holds ..." (fromFile) or "The connected unit holds ...", then the lines, then that the
// values are kept to be corrected. "" for none.
QString cfgRangeFaultsReadMessage(const QList<CfgRangeFault>& faults, bool fromFile);
