#pragma once
// The company logo at the top of a window: at its height where the window has room for its
// width, narrower (its proportions kept) where the window is made narrower. A logo of fixed
// width would keep a window wider than a laptop's screen.
class QLabel;
class QPixmap;

// Shows the logo in the label at this height, at most, and lets the label shrink to
// `minimumWidth` (-1: a quarter of the logo's width).
void showFittedLogo(QLabel* label, const QPixmap& logo, int height, int minimumWidth = -1);
