/*
 * Turns a calibration table number into the wizard's caption and title, a module table's unit and
 * full scale, and each point's label and sent value. pyrxTableRange reads W3 and the input's word
 * and scale from the H record of the data string. PyrxTablePoints keeps that range and turns each
 * proposed value into the text it shows and the integer it sends; Krv111RtdPoints does the same
 * with proposed temperatures.
 */
#include "gen1/configurators/krvsys0111/Krv111Tables.h"

#include "common/calibration/CalibrationPoint.h"
#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"

namespace {
const QChar kDegree(0xBA);
}

QString krv111TableCaption(int number)
{
    return isPyrxTable(number) ? QStringLiteral("PYRX Module Calibration") : QStringLiteral("RTD Calibration");
}

QString krv111TableTitle(int number)
{
    const QString channel = signedText(tableChannel(number) + 1);
    if (!isPyrxTable(number))
        return QStringLiteral("RTD ") + channel + QStringLiteral(" Table Calibration");
    // Table 3 + k is the AC table for even k and the DC table for odd k: table 8 gives k 5, input
    // 3, " DC".
    return QStringLiteral("PYRX AUX ") + channel + ((number - 3) % 2 == 0 ? QStringLiteral(" AC") : QStringLiteral(" DC"))
        + QStringLiteral(" Table Calibration");
}

PyrxTableRange pyrxTableRange(const NoteBox& data, int number, bool windings)
{
    const int k = number - 3;
    const int input = k / 2;
    // Only the AC tables of inputs 1 to 3 (k 0, 2, 4) can read as winding currents, and k / 2
    // picks the W3 bit: table 5 tests bit 14, and a clear bit gives a 10 A table without reading
    // the H record.
    if (windings && (k == 0 || k == 2 || k == 4) && (getSys(data, QStringLiteral("W,"), 3) & (1 << (13 + k / 2))) == 0)
        return {QStringLiteral(" A"), 10};
    // Each input owns eight H fields: input 3 (index 2) reads its word from H17 and its scale from
    // H18.
    const qint32 word = getSys(data, QStringLiteral("H,"), 8 * input + 1);
    const qint32 scale = getSys(data, QStringLiteral("H,"), 8 * input + 2);
    struct Row
    {
        int kind;
        qint32 scale;
        const char* unit;
        qint32 fullscale;
    };
    static constexpr Row rows[] = {
        {0, 1500, " V", 150}, {0, 3000, " V", 300}, {0, 500, " V", 5},
        {1, 1500, " V", 150}, {1, 3000, " V", 300}, {1, 7500, " V", 75}, {1, 500, " V", 5},
        {3, 100, " mA", 1},   {3, 2000, " mA", 20},
    };
    // The kind is the word divided by 2048. Kind 2 takes its full scale from the scale in
    // hundredths, rounded half to even: 500 gives 5 A, 250 gives 2 A.
    const int kind = word / 2048;
    if (kind == 2)
        return {QStringLiteral(" A"), qint32(roundHalfEven(scale / 100.0))};
    for (const Row& row : rows)
        if (row.kind == kind && row.scale == scale)
            return {QString::fromLatin1(row.unit), row.fullscale};
    // A milliampere input of another scale keeps its unit, with nothing to calibrate.
    return {kind == 3 ? QStringLiteral(" mA") : QString(), 0};
}

QString pyrxTableRefusal(int number)
{
    return QStringLiteral("PYRX Aux ") + QString::number(tableChannel(number) + 1)
        + QStringLiteral(" has no input range that can be calibrated.");
}

QString Krv111RtdPoints::label(int p) const
{
    const double t = rtdProposedTemperature(p, lastPoint());
    return QStringLiteral("Point ") + signedText(p) + QStringLiteral(": Set resistor to ")
        + patternText(rtdResistance(t), QStringLiteral("0.00")) + QStringLiteral(" ohms for ")
        + patternText(t, QStringLiteral("0.0")) + kDegree + QLatin1Char('C');
}

QString Krv111RtdPoints::value(int p) const
{
    // Tenths of a degree: a proposed -90.0 sends "-900".
    return QString::number(roundHalfEven(rtdProposedTemperature(p, lastPoint()) * 10));
}

QString PyrxTablePoints::label(int p) const
{
    // Points count from 0, so the label shows p + 1: point 0 reads "Point  1".
    return QStringLiteral("Point ") + signedText(p + 1) + QStringLiteral(": ")
        + patternText(pyrxProposedValue(p, m_range.fullscale), QStringLiteral("0.00")) + m_range.unit;
}

QString PyrxTablePoints::value(int p) const
{
    // 150 V and 300 V tables in tenths, all smaller ones in hundredths.
    const double scaled = pyrxProposedValue(p, m_range.fullscale) * (m_range.fullscale < 120 ? 100 : 10);
    // A proposed 2.5 on a 5 V table sends 250; 75 on a 150 V table sends 750; a 75 V table is
    // under 120 and so sends hundredths.
    return QString::number(roundHalfEven(scaled));
}
