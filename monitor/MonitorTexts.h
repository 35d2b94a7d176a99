#pragma once
// The monitor's text helpers: the lists of set points, alarms and relays in its grids, the
// range of a plausible temperature and the elapsed monitoring time.
#include <QDateTime>
#include <QString>

// A number in general number format: as few digits as it needs ("85", "85.5", "-40").
QString generalNumberText(double value);

// Appends an item to a list text: an empty text becomes a blank and the item, any other
// text gets "/" and the item.
void addText(QString& text, const QString& item);
void addText(QString& text, double value);

// Wraps a list text into lines of about width characters by turning a "/" into CR LF and a
// blank; an empty text becomes defaultText first. Returns the number of line breaks added.
// A line is only ever broken at a "/" of its own, so an item wider than the width stays
// whole on its line.
int formatText(QString& text, int width, const QString& defaultText);

// A value cell's text for a value the unit sent as no number a cell could show.
inline QString unreadableValueText() { return QStringLiteral(" ???"); }

// A temperature in degrees the unit can measure: from -90 up to 200 (250 with the extended
// scale).
bool isTempInRange(double degrees, bool scale250);

// The elapsed monitoring time: "" for less than a day, "1 day, " for one, else the signed
// number text of the days and " days, " (" 3 days, "), then the time of day "HH:mm:ss".
QString elapsedText(qint64 seconds);
