#pragma once
#include <array>

class QAbstractButton;

// An editor's bar of four buttons: 0 OK, 1 Cancel/Exit, 2 Apply, 3 Restore. Missing
// buttons (null) are skipped. Each button carries the number of its picture in the
// property "iconNumber" (pictures: resourceIcon() of the message box library).
using EditButtons = std::array<QAbstractButton*, 4>;

constexpr int kEditButtonOk = 0;
constexpr int kEditButtonCancel = 1;
constexpr int kEditButtonApply = 2;
constexpr int kEditButtonRestore = 3;

// The editors' pictures for button 1.
constexpr int kExitIcon = 200;
constexpr int kCancelIcon = 301;

// Nothing changed yet: only "Exit" can be pressed.
void setViewButtons(const EditButtons& buttons, int exitIcon);

// Something changed: all four enabled, button 1 becomes "Cancel". Does nothing when the
// bar is already in this state (alreadyEditing).
void setEditButtons(const EditButtons& buttons, bool alreadyEditing, int cancelIcon);
