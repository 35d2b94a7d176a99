#pragma once
// What a program did that a benchmark or the demonstration watching it from outside must see,
// beyond what crossed the wire: its main window shown and painted, a status it took or
// refused, a configuration it retrieved whole, an error box it put up. Each event is one line
// appended to the file that KRV_PROGRAM_EVENTS names; without that variable nothing is
// written (a program run by a user never writes one).
#include <QList>
#include <QString>

enum class ProgramEvent
{
    WindowShown,              // "window shown": the program's main window is on screen
    StatusTaken,              // "status taken": a status reply was read into the program's record
    StatusRefused,            // "status refused": a status read ended with nothing taken
    WindowPainted,            // "window painted": the event loop came round after the window's
                              // first paint (noted by itself after "window shown")
    ConfigurationRetrieved,   // "configuration retrieved": a retrieve took every record it asked for
    ErrorBoxShown,            // "error box shown": a message box with the critical or the
                              // exclamation icon was put up (or answered by the box script)
};

constexpr char kProgramEventsVariable[] = "KRV_PROGRAM_EVENTS";

// The event's line in the file, without its line end.
QString programEventText(ProgramEvent event);

// Appends the event's line to the file the variable names, if it names one. Noting the window
// shown, on the main thread of a program with an event loop, also has "window painted" noted
// once: from the event loop, when it takes its first posted event after the first paint of
// any of the program's widgets. A main thread that blocks after its window (a wait on a port,
// a loop) never notes it.
void noteProgramEvent(ProgramEvent event);

// The events in such a file, in order; lines of no known event are passed over, a missing
// file holds none.
QList<ProgramEvent> readProgramEvents(const QString& path);
