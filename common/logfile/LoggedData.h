#pragma once
// What the logged data utility holds of one set of logged records: the record lines as
// read or received, the points and the graph series made of them, and what the file's
// header says. The window owns one; the file, the conversion and the exports work on it.
#include "common/graph/CLS_Series.h"
#include "common/logfile/LoggedRecord.h"
#include "common/logfile/clsList.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

// Where the clock went back while a monitor recorded (the autumn change): the times of the
// points run on as a time line without the repeat, so that the repeated hour's two passes
// stand one after the other. On that line every time after `after` is `shift` seconds later
// than the clock read.
struct ClockChange
{
    qint64 after = 0;
    qint64 shift = 0;
};

struct LoggedData
{
    LoggedData();

    // Record lines as received or read, one per line (unit-title lines included).
    clsList rawList;
    // "yyyy/mm/dd hh:nn:ss,ccc,v.vv": every point of the graph, its time on the time line of
    // clockChanges; ItemData the record line's number from 1 for a point of a record (true
    // as a Boolean), false for a step the conversion added.
    clsList pointList;
    // The steps added around power failures, in the same form.
    clsList stepList;
    // One series per run of a code; tag holds the code.
    std::vector<std::shared_ptr<CLS_Series>> series;
    // The series of each code (the newest of that code), -1 for none.
    std::array<int, reccode::kCodeCount> seriesOfCode{};
    // The clock's changes back in the records, in time order (none in most logs).
    std::vector<ClockChange> clockChanges;

    bool pvMode = false;        // P&V records (true) or monitor records
    QString headerLine;         // "DATE: mm/dd/yyyy   TIME: hh:nn:ss"
    QStringList sourceNames;    // the 26 source names, channels renamed, TITLE lines applied
    bool unsavedData = false;   // received data not yet saved

    // "Monitor" or "Peak && Valley", as stored (the ampersand doubled).
    QString modeName() const;

    // Lists, series and header emptied, nothing unsaved; the source names stay.
    void clear(bool pvModeAfter);

    // The clock's reading of a time of the points' time line.
    qint64 clockSeconds(qint64 lineSeconds) const;
};

// "Monitor", "Peak && Valley".
QStringList modeNames();
