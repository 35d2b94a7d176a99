#pragma once
// A control that shows, in place of a value it cannot show, one of its own (a date picker's
// 01/01 for a month 13, a time picker's 00:00 for a whole day, a check box's tick for a flag
// of 5, an entry's 0 for a number its field cannot hold) carries the kept value's mark, "kept: <value>" as its tooltip and a purple text (a
// check box shows partly ticked), for as long as the user makes no choice on it. While it is
// marked its window writes the value back as it came; any choice the user makes on it (a
// click, a step, typed text, a row chosen: the value it showed included) takes the mark off,
// and the window writes what the control shows from then on.
//
// A window takes the mark off before it fills a control and marks it after.
#include <QString>

#include <functional>

class QObject;
class QWidget;

void markKept(QWidget* control, const QString& keptText);
// The same mark on a control that shows the kept value itself and cannot send it as it came (a
// flag of 1 whose text came with a NUL): a check box keeps its tick. An option of a group is
// chosen by a click on any option of the group.
void markKeptShown(QWidget* control, const QString& keptText);
void clearKeptMark(QWidget* control);
// The control still shows a kept value in place and the user has made no choice on it.
bool keptUnchosen(const QWidget* control);
// A window that counts a choice on a marked control as a change, the value it showed included,
// though the control then shows what it showed: onChoice runs when the user chooses on the
// control while it is marked. Set before the control is first marked (as the window builds it).
void whenKeptChosen(QWidget* control, QObject* context, const std::function<void()>& onChoice);
