#pragma once
// The graph control's number rules: round axis limits, label formats, value texts and the
// day serials that a time axis holds.
#include <QColor>
#include <QDateTime>
#include <QString>

// The label format of a time axis: time on the first 8 characters, date on the last 10.
inline const QString kTimeLabelFormat = QStringLiteral("Hh:Nn:Ss MM/DD/YYYY");

// A round limit for |value| with the sign put back. awayFromZero rounds |value| up to the
// next multiple of the step for its magnitude, else down; an exact multiple is kept.
double getNiceLimit(double value, bool awayFromZero);

// Rounding "up" (for a maximum) and "down" (for a minimum) on the number line.
double niceLimitUp(double value);
double niceLimitDown(double value);

struct AxisLimits
{
    double min = 0;
    double max = 0;
};

// Round limits for a data range: the maximum rounded up, the minimum down; then a
// positive minimum below a tenth of the maximum becomes 0 and a negative maximum above a
// tenth of the minimum becomes 0.
AxisLimits roundAxisLimits(double minData, double maxData);

// "0.000", "0.00", "0.0" or "0" by the larger magnitude of the two limits.
QString getLabelFormat(double min, double max);

// The tick label format of a zoomed axis whose format is "0": finer as the tick step
// shrinks. Any other format, or an axis that is not zoomed, keeps its format.
QString zoomedLabelFormat(const QString& format, bool zoomed, double step);

// A value written in a label format: "0", "0.0", ... with "." (halves to even), or a
// date/time pattern such as kTimeLabelFormat for a day serial.
QString formatAxisValue(double value, const QString& format);

// A time difference in days as "<whole days> day(s) and HH:MM:SS", "-" before a negative one.
QString formatDayDelta(double days);

// Day serials: days since 30 Dec 1899 00:00, the time of day as the fraction. Local time
// without time-zone conversion, the way the units stamp their values.
double dateToSerial(const QDateTime& when);
QDateTime serialToDate(double serial);

// RGB numbers with red in the low byte.
QColor rgbNumberToColor(quint32 rgb);
quint32 colorToRgbNumber(const QColor& color);
