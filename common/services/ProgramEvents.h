#pragma once
// What a program did that a benchmark watching it from outside must see, beyond what crossed
// the wire: its main window shown, a status it took or refused. Each event is one line
// appended to the file that KRV_PROGRAM_EVENTS names; without that variable nothing is
// written (a program run by a user never writes one).
#include <QList>
#include <QString>

enum class ProgramEvent
{
    WindowShown,     // "window shown": the program's main window is on screen
    StatusTaken,     // "status taken": a status reply was read into the program's record
    StatusRefused,   // "status refused": a status read ended with nothing taken
};

constexpr char kProgramEventsVariable[] = "KRV_PROGRAM_EVENTS";

// The event's line in the file, without its line end.
QString programEventText(ProgramEvent event);

// Appends the event's line to the file the variable names, if it names one.
void noteProgramEvent(ProgramEvent event);

// The events in such a file, in order; lines of no known event are passed over, a missing
// file holds none.
QList<ProgramEvent> readProgramEvents(const QString& path);
