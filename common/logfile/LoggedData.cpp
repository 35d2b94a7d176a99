/*
 * Every seriesOfCode entry starts at -1, and clear resets it, so no code names a series until one
 * is assigned.
 */
#include "common/logfile/LoggedData.h"

LoggedData::LoggedData()
{
    seriesOfCode.fill(-1);
}

QStringList modeNames()
{
    return {QStringLiteral("Monitor"), QStringLiteral("Peak && Valley")};
}

QString LoggedData::modeName() const
{
    return modeNames().at(pvMode ? 1 : 0);
}

void LoggedData::clear(bool pvModeAfter)
{
    rawList.Clear();
    pointList.Clear();
    stepList.Clear();
    series.clear();
    seriesOfCode.fill(-1);
    clockChanges.clear();
    unsavedData = false;
    headerLine.clear();
    pvMode = pvModeAfter;
}

qint64 LoggedData::clockSeconds(qint64 lineSeconds) const
{
    qint64 seconds = lineSeconds;
    // Each change already passed subtracts its shift: with after 1000 and shift 3600, line time
    // 5000 reads 1400.
    for (const ClockChange& change : clockChanges)
        if (lineSeconds > change.after)
            seconds -= change.shift;
    return seconds;
}
