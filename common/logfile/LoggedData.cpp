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
    unsavedData = false;
    headerLine.clear();
    pvMode = pvModeAfter;
}
