#pragma once
// The KRVSYS0111 unit's calibration tables without the window. Table numbers: 0 to 2 are RTD
// tables 1 to 3; 3 + 2i and 4 + 2i the AC and DC tables of module input i + 1 (i = 0 to 7).
// An RTD table has the points 1 to n that the unit reports, from -90 to 250 degrees; a module
// table the points 0 to 7, from 0 to the input's full scale.
#include "gen1/common/TablePoints.h"

#include <QString>
#include <QtGlobal>

class NoteBox;

inline constexpr int kKrv111Tables = 19;

inline bool isPyrxTable(int number) { return number >= 3; }
// The RTD channel (0 to 2) or the module input (0 to 7) of a table.
inline int tableChannel(int number) { return number < 3 ? number : (number - 3) / 2; }
// The wizard's caption: "RTD Calibration" or "PYRX Module Calibration".
QString krv111TableCaption(int number);
// "RTD  1 Table Calibration", "PYRX AUX  3 AC Table Calibration".
QString krv111TableTitle(int number);

// The unit text (" V", " A", " mA") and full scale of a module table, from the input's word
// and scale in the H record; an AC table of inputs 1 to 3 read as a winding current (its W3
// bit 13 + input clear) is a 10 A table. A kind or scale without a row gives "" and 0.
struct PyrxTableRange
{
    QString unit;
    qint32 fullscale = 0;
};
// Without windings (kpFlag false) inputs 1 to 3 are general-purpose inputs, whatever W3 holds.
PyrxTableRange pyrxTableRange(const NoteBox& data, int number, bool windings = true);
// The box of a module table that has nothing to calibrate (full scale 0): its eight points would
// all send 0 and overwrite the unit's table.
QString pyrxTableRefusal(int number);

// What both kinds share: the points up to lastPoint, and the title + " finished" past it.
class Krv111TablePoints : public TablePoints
{
public:
    Krv111TablePoints(int lastPoint, const QString& title) : m_last(lastPoint), m_title(title) {}
    int lastPoint() const override { return m_last; }
    QString finishedLabel() const override { return m_title + QStringLiteral(" finished"); }

private:
    int m_last;
    QString m_title;
};

// The points 1 to n of an RTD table, from -90 to 250 degrees (12 points: -90, -40, -10, 20 ...
// 230, 250): "Point  1: Set resistor to 64.30 ohms for -90.0ºC"; sends tenths of a degree.
class Krv111RtdPoints : public Krv111TablePoints
{
public:
    using Krv111TablePoints::Krv111TablePoints;
    QString label(int p) const override;
    QString value(int p) const override;
};

// The points 0 to lastPoint of a module table, from 0 to the full scale: "Point  1: 0.00 V" for
// point 0; sends tenths of the unit for a full scale of 120 and up, hundredths below.
class PyrxTablePoints : public Krv111TablePoints
{
public:
    PyrxTablePoints(int lastPoint, const PyrxTableRange& range, const QString& title)
        : Krv111TablePoints(lastPoint, title), m_range(range)
    {
    }
    int firstPoint() const override { return 0; }
    QString label(int p) const override;
    QString value(int p) const override;

private:
    PyrxTableRange m_range;
};
