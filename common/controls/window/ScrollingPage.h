#pragma once
// A window whose controls are placed by hand at their design positions keeps them on a page
// inside a scrolling view that fills the window. The window opens at the page's size where
// the screen holds it, and may be shrunk to its design size; what is then out of sight is
// reached by the scroll bars (and by the focus, which brings its control into view). A
// window of fixed size wider than a laptop's screen would leave buttons no mouse can reach.
#include <QSize>

class QScrollArea;
class QWidget;

// Sets the size of the window's page, in place of a fixed window size. On the first call the
// view is made; on every call the controls made on the window itself since move onto the
// page, where they keep their places. The window grows to the page's size at most, shrinks
// to `design` (or the page, when it is smaller) at least, and is cut to its screen's room.
void setPageSize(QWidget* window, const QSize& page, const QSize& design);

// The room a screen gives a window of this widget: its available area without the frame
// (title bar and borders) that the window manager adds.
QSize screenRoomFor(const QWidget* window);

// The frame the room above allows for a window that has none yet (not yet shown): a title
// bar and borders of a common size.
QSize windowFrameGuess();

// Gives a window not yet shown the size it asks for, cut to its screen's room and never
// below its minimum, and places it in the middle of the screen's area (its caption on the
// screen when it is larger).
void openCentred(QWidget* window, const QSize& wanted);

// Moves a window so that as much of it as its screen's area holds lies on it, its caption
// first: a window that grew as its content arrived stays on the screen.
void keepOnScreen(QWidget* window);

// For a window built with layouts: a scrolling view of `content` (which its layout sizes)
// whose size hint is the content's whole size, cut to the screen's room, so that the window
// opens showing all of it where the screen holds it and may be shrunk below it.
QScrollArea* wholeContentView(QWidget* content, QWidget* parent);

// A borderless scrolling view of `content` (which its layout sizes) that takes no focus of its
// own, so that Tab moves between the content's controls.
QScrollArea* scrollingView(QWidget* content, QWidget* parent = nullptr);
