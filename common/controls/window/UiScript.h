#pragma once
// A program run as a process by a test is used through its windows from outside, as a person
// would use it: KRV_UI_SCRIPT names a file the program looks for while it runs (every 100 ms).
// Once the file is there it is taken away and its lines are carried out in order, each once the
// events of the one before have run (a step that opens a modal window is followed inside it);
// then "<file>.done" is written with one line per step, "ok" or "missing". Without the variable
// nothing is looked for: a program run by a user never reads one.
//
// A NAME is an object name or a caption without its "&", looked up among the shown windows,
// the modal one first:
//   trigger NAME        a menu entry
//   click NAME          a shown, enabled button (an option, a box, Done, OK, Apply)
//   type NAME TEXT      the text of a shown entry box replaced as if typed
//   choose NAME TEXT    the row of a shown list box that reads TEXT
//   escape NAME         the Escape key to a shown window
//   close NAME          the close box of a shown window
//   show boxes          message boxes from here on are shown as to a person (not answered
//                       by KRV_MSGBOX_SCRIPT)
//   box open            waits for a message box to stand open
//   gone NAME           waits until no shown window goes by the name
//   dump                the shown windows and their named controls, to the error stream
#include <QString>
#include <QStringList>
#include <functional>

constexpr char kUiScriptVariable[] = "KRV_UI_SCRIPT";

// Starts looking for the file the variable names (once per program; nothing without it).
void startUiScript();

// What a step does, once its control or window is there; empty while it is not (a step that
// is not there is tried again for up to 20 s, then "missing").
std::function<void()> uiScriptAction(const QString& line);
