#pragma once
// What each field of the configuration records may hold, in one table per record layout of
// each edition (C D E F G H I J K L M N T U V W and P): the limits the editor windows give
// their entries, pickers and options, bound to another field where a window binds them (a
// setpoint to its source's scale, a day to its month, the values of a winding to the winding
// being fitted), and for a field no window shows the values its record field holds. The
// windows take their limits from here; a file being opened, a retrieve and a Send check the
// whole record against it, so a value no window would accept is named where it enters and
// never goes to a unit.
#include "common/record/CfgRecord.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

struct EditionProfile;

// The limits of one value, as the record keeps it (scaled: shown value x mult).
struct CfgFieldRange
{
    qint64 minimum = 0;
    qint64 maximum = 0;
    int mult = 1;         // 1, 10 or 100: the window shows value / mult with 0, 1 or 2 decimals
    QString unit;         // the window's unit text ("" for none)
    QList<qint64> also;   // values allowed besides minimum..maximum (an option apart from the rest)

    bool contains(qint64 value) const { return (value >= minimum && value <= maximum) || also.contains(value); }
    // The window's lower and upper limit in the unit shown.
    float shownMinimum() const { return float(double(minimum) / mult); }
    float shownMaximum() const { return float(double(maximum) / mult); }
    // A scaled value as the window shows it: "9999.9", "-0.40", "12".
    QString shown(qint64 value) const;
    // The same with its unit: "9999.9 ºC".
    QString shownWithUnit(qint64 value) const;
    // "-40.0 ºC to 200.0 ºC", "0 to 12, 21".
    QString allowedText() const;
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

// ---- The layouts with their ranges ----
// One value a field carries (a bit word carries several) against what it may hold.
struct CfgFieldCheck
{
    QString name;      // as the window names it: "ALARM  1 setpoint", "RELAY  1 connected equipment"
    QString value;     // as the window would show it: "9999.9 ºC", "63", "25:00"
    QString allowed;   // "-40.0 ºC to 200.0 ºC", "00:00 to 23:59"
    bool holds = true;
};

// One field of a layout as a unit's record string carries it.
struct CfgLayoutField
{
    QString text;                  // the field as the encoder writes it for a unit
    QList<CfgFieldCheck> checks;   // what each value of it may hold; never empty
    // Whether a window changes it, for the record as it stands: false for a count, an item's
    // number, a field no window shows (a reserved number, a relay's value, a winding or channel
    // the unit lacks, a W "enabled" flag or spare entry's flag, a module channel measuring a
    // winding current), an unplaced item's field and a field after the layout.
    bool windowChanges = true;
};

// The letters that have a layout in the edition: those it writes, then P.
QString cfgLayoutLetters(const EditionProfile& edition);

// The fields of one letter's layout in the edition, field 1 first, for the record as it
// stands: exactly the fields the encoder writes for a unit (P: the one field the decoder
// reads), each with the range of every value it carries. A field no window shows may hold
// whatever its record field holds (a reserved number, the calibration points). Empty for a
// letter without a layout.
QList<CfgLayoutField> cfgLayoutFields(QChar letter, const CfgRecord& record, const EditionProfile& edition);

// The name a source's W flags are named by, as the windows name the source ("Top Oil Temp",
// "Winding 1 Temp"); "Source 26" for a spare.
QString cfgSourceFlagName(const CfgRecord& record, const EditionProfile& edition, int code);

// Whether a window changes field `field` of the letter's string (1: the field after the letter)
// in the edition, for the record as it stands (CfgLayoutField::windowChanges); false past the
// layout. What holds the Send, and what a Send may write other than as it came, follow it.
bool cfgWindowChangesField(QChar letter, int field, const CfgRecord& record, const EditionProfile& edition);

// ---- Checking a whole record ----
// One value outside its range.
struct CfgRangeFault
{
    QChar letter;     // the record that carries it
    int field = 0;    // its field in that record (1: the field after the letter)
    QString name;     // as the window names it: "ALARM  1 setpoint", "Seasonal Setback start month"
    QString value;    // as the window would show it
    QString allowed;  // "-40.0 to 200.0 ºC"
    bool operator==(const CfgRangeFault&) const = default;
};

// "Record C field 4, ALARM  1 setpoint: 9999.9 ºC (allowed -40.0 ºC to 200.0 ºC)".
QString cfgRangeFaultText(const CfgRangeFault& fault);

// Every value of the record, in the edition's layouts, that lies outside its range, in record
// order, each letter's unplaced items (an item number outside its table) after its own values.
// The sentinels -1 (default), -2 (change) and -3 (not applicable) are no fault in a winding's
// transformer values, where they have their meaning; anywhere else they are values like any
// other. A flag field holds 0 or 1: one that came as another number and still reads the same
// is named (cfgFlagField).
QList<CfgRangeFault> cfgRangeFaults(const CfgRecord& record, const EditionProfile& edition);

// The name the checks give an item of a table: "ALARM  1", "RELAY  12" (two blanks before
// the number, as the editors' frame captions have them).
QString cfgItemName(const char* word, int n);

// The values of a record that lie outside their ranges, by the name their check gives them
// ("ALARM  1 pickup", "Daily start day"), for the texts that show the record: such a value is
// shown as "kept: <value>", never as another value or choice.
class CfgKeptValues
{
public:
    CfgKeptValues() = default;
    CfgKeptValues(const CfgRecord& record, const EditionProfile& edition);

    // "kept: <value>" when the named value is kept, else the normal text.
    QString shown(const QString& name, const QString& normal) const;
    // A text that shows several values at once (a date as month and day): "kept: " before the
    // normal text when any of them is kept.
    QString shownTogether(const QStringList& names, const QString& normal) const;

private:
    QHash<QString, QString> m_values;
};

// The lines of a message naming the faults, one each, CR LF between; "" for none.
QString cfgRangeFaultLines(const QList<CfgRangeFault>& faults);

// The letters a configuration Send writes for the record.
QString cfgSendLetters(const CfgRecord& record);

// Whether a value outside its range holds the configuration Send. A value no window can change
// does not (cfgWindowChangesField): it goes back as it came, named when it was read. Such are
// the values of a letter the Send never writes (an item outside its table in K, L or M, whose
// table number no window changes; the identity in V); an item's number; a W "enabled" flag,
// which the windows work out and never show, a W "displayed" flag of a source the setup window
// does not offer (sourcesDisplayedShown), and a W flag of a spare entry past the edition's
// sources; a value no window shows (a relay's value, a reserved number); and the values of a
// module channel measuring a winding current, which the channel editor does not list.
bool cfgFaultHoldsSend(const CfgRangeFault& fault, const CfgRecord& record, const EditionProfile& edition);
// The same for whatever a field of the letter's string holds: a value outside its range, or a
// text kept as it came with a character a Send cannot carry (a NUL), which in a field no window
// changes a Send writes without that character.
bool cfgFieldHoldsSend(QChar letter, int field, const CfgRecord& record, const EditionProfile& edition);

// The message that names the faults of a record that has just been read: "The configuration
// file holds ..." (fromFile) or "The connected unit holds ...", then the lines, then that the
// values are kept to be corrected; those that hold no Send after them, as kept and sent as
// they came. Then the texts kept as they came (numbers not in their plain form, fields after a
// layout) and the records of fewer items than their tables ("Record C: 2 alarms of 24"): those
// a Send writes as they came; apart, those it cannot send (a NUL in them, cfgUnsendableAsCame)
// in a field a window changes, which hold the Send until their values are changed; and apart
// again those in a place no window changes (a field after a layout, an unplaced item's field,
// a field no window shows), which a Send writes without that character. "" for none.
QString cfgRangeFaultsReadMessage(const QList<CfgRangeFault>& faults, bool fromFile, const CfgRecord& record,
                                  const EditionProfile& edition);

// The first character of a text that cannot travel on the wire (beyond one byte, or a control
// character, NUL too); nullopt when every one can.
std::optional<char32_t> cfgUnsendableCharacter(QStringView text);
// The character of a text kept as it came from a unit or a file that cannot go back with it:
// NUL, which a unit takes for the end of its text, so that the record would be cut there. Every
// other character came in that text and goes back in it (the line breaks only on CR and LF,
// which no field holds). nullopt when it can go back whole.
std::optional<char32_t> cfgUnsendableAsCame(QStringView text);
// "U+20AC", as a character is named to the user.
QString cfgCharacterName(char32_t code);
