#pragma once
// A button acts on what the entries of its window hold, so the entry that has the keyboard
// focus takes its typed text, or refuses it with its message, before any button of its
// window acts, whether the button is pressed with the mouse or by its shortcut:
// - a button that takes the focus leaves the entry first and the entry's check on leaving
//   runs; when that check refuses, the press that moved the focus goes no further;
// - a button that takes no focus (a tool button) has the focused entry take what was typed
//   into it, as leaving would, and acts only when it was taken.
// One filter on the application serves every window; it is installed by the first entry.
#include <Qt>
#include <functional>

class QAbstractButton;
class QWidget;

// The text box of an entry and how it takes its typed text without being left: true when
// taken (or nothing was typed), false when refused (the entry has shown its message and
// keeps the focus). The registration ends with the box.
void guardTypedText(QWidget* box, std::function<bool()> take);

// An entry's check on leaving refused the typed text and put the focus back; `reason` is why
// the focus was moving. A mouse press that moved it does nothing more.
void leavingRefused(Qt::FocusReason reason);

// A button that throws typed text away (Exit, Cancel, Restore): a click on it neither takes
// nor checks what was typed. It takes no focus from a click, so the entry is not left and its
// check on leaving does not run (no message, no second click needed); the keyboard still
// reaches it with Tab, which leaves the entry as any Tab does.
void setDiscardsTypedText(QAbstractButton* button);
