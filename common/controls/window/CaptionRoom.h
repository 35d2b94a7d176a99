#pragma once
// A window's frame shows its caption between the window's icon and its caption buttons; a
// dialog laid out as narrow as its controls would cut its caption short.
class QWidget;

// The width the window needs for its whole caption at the platform's title font, with room
// for the frame's icon and for the caption buttons its flags give it.
int captionWidth(const QWidget* window);

// From now on the window is at least as wide as its caption whenever it is shown.
void keepCaptionWhole(QWidget* window);
