#pragma once
// Whether every text a window shows has the room it needs at the fonts the platform gives:
// labels, buttons, check and option boxes, frame captions, drop-down lists (every row),
// text boxes, list rows, grid cells, column headers and tabs. A window is checked as it is
// on screen; the caller gives it the content to check (the longest captions, the widest
// values). Every page of a tabbed window is checked.
// It also checks that the mouse reaches every visible control (button, entry, check
// or option box, list, drop-down list, tab): under its centre and its caption lies the
// control itself, not a frame or another widget laid over it.
#include <QString>
#include <QStringList>

class QWidget;

// One line per text that does not fit: "<window>: <widget path> (<class>) "<text>" needs
// <n> px, has <m> px", and per control out of the mouse's reach: "... centre lies under
// <widget path> (<class>), which takes the mouse". The window is shown (off screen) and laid
// out first.
QStringList textFitProblems(QWidget* window, const QString& windowName);

// Whether a window serves on the screen it opened on (a field laptop's, in the runs on such
// a screen): its minimum size fits the screen, and where a window manager keeps it (moved,
// not resized, so that as much of it as the screen holds lies on it) the centre of every
// visible control lies on the screen, or in a scrolling part that brings it into view, and
// no control covers another. One line per fault, named as textFitProblems names them.
QStringList screenFitProblems(QWidget* window, const QString& windowName);
