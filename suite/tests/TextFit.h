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

// Whether a window opens whole on the screen it opened on: a scrolling part of it that holds
// more than it shows has the window as large as the screen's room allows in that direction,
// and the window lies on the screen's area where its minimum size lets it (its title bar and
// close box in reach). Named as textFitProblems names them.
QStringList openingProblems(QWidget* window, const QString& windowName);

// Whether a window serves at its minimum size: made that small, the centre of every visible
// control lies in the window or in a scrolling part that brings it into view. The window
// gets its size back after.
QStringList minimumSizeProblems(QWidget* window, const QString& windowName);

// Whether the keyboard leaves every grid and list of a window that takes the focus: Tab,
// Shift+Tab and Ctrl+Tab each move the focus out of it (Ctrl+Tab by turning the page of its
// tabbed part), and Tab from it reaches every button on its page.
QStringList keyboardProblems(QWidget* window, const QString& windowName);
