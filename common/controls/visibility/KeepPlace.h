#pragma once
// The suite's windows place their controls once. A control that a window hides and shows
// again, or that blinks, keeps its place while hidden, so that nothing else on the window
// moves or changes size.
#include <initializer_list>

class QWidget;

// The widget's place in its layout stays reserved while it is hidden.
void keepPlaceWhenHidden(QWidget* widget);
void keepPlaceWhenHidden(std::initializer_list<QWidget*> widgets);
