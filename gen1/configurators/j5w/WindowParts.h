#pragma once
// What the parameter windows and the editors are built of: their frame, their entry boxes
// (centred, narrow, selecting their whole text when entered) and their Apply and Done buttons.
#include <QString>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace j5w {
QLineEdit* makeEntryBox(QWidget* parent, const QString& name, int maxLength = 0);

// A fixed dialog frame with a caption and a close box, without minimize and maximize.
void makeFixedDialog(QWidget* dialog, const QString& caption);

struct ApplyDone
{
    QPushButton* apply = nullptr;
    QPushButton* exit = nullptr;
};
ApplyDone makeApplyDone(QWidget* parent);
// The two buttons at the right end of a row under the layout's contents.
void addApplyDoneRow(QBoxLayout* layout, const ApplyDone& buttons);
} // namespace j5w
