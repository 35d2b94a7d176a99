#pragma once
// Turning the record lines of a log into graph series, the time-ordered point list of the
// exports, and the text of the "Logged Data" tab.
#include "common/logfile/LoggedData.h"
#include "common/text/LineText.h"

#include <QColor>
#include <QString>
#include <span>

class LogProgress;

struct ConversionResult
{
    LineText tabText;         // header text, the lines without adjacent repeats, closing text
    int unreadableLines = 0;  // lines left out of the series and points
};

// Rebuilds data's series, seriesOfCode, pointList and stepList from rawList (cutting the
// checksum field off received lines in rawList). One series per run of a code, coloured from
// the palette by its index (modulo the palette's size); temperatures divided by 10; the
// points in time order (monitor logs as P&V logs), so each series gets its points in time
// order and the data export a row per instant; where the clock went back within a run of a
// code (the autumn change), its records after that stand after those before on the points'
// time line (data.clockChanges), the graph keeping the clock's times; in P&V
// data with power failures a power-on point one second before the first point, and at each
// power failure the steps of every other series down to 0. Lines that cannot be read are
// left out and reported once under "convertRecs"; they stay in rawList.
ConversionResult convertRecs(LoggedData& data, std::span<const QColor> palette, const QString& headerText,
                             const QString& closingText, LogProgress* progress = nullptr);

// A download converts what it received only when rawList then holds at least 2 lines.
bool conversionWanted(const LoggedData& data);
