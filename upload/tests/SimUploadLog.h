#pragma once
// What the simulated unit received during an upload, line by line, as the upload tests read it.
#include "unitsim/SimUnit.h"

#include <QByteArray>
#include <QList>

// Every line the unit received, with its CR.
inline QList<QByteArray> simReceivedLines(SimUnit& unit)
{
    QList<QByteArray> lines;
    for (const SimLogEntry& e : unit.receivedLines())
        lines << e.bytes;
    return lines;
}

// How many of them were S-records.
inline int simRecordsReceived(SimUnit& unit)
{
    int n = 0;
    for (const QByteArray& line : simReceivedLines(unit))
        n += line.startsWith('S') ? 1 : 0;
    return n;
}

// What came after the last S-record.
inline QList<QByteArray> simAfterLastRecord(SimUnit& unit)
{
    const QList<QByteArray> lines = simReceivedLines(unit);
    qsizetype last = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).startsWith('S'))
            last = i;
    return lines.mid(last + 1);
}
