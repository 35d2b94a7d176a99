#pragma once
// What the option, system and transformer windows share: they read the note when they load,
// and apply themselves on Apply and on every unload; a window on screen stays open while its
// Apply is refused, a silent one (loaded and unloaded unseen) never refuses.
#include "gen1/configurators/j5w/ChoiceField.h"

#include <QDialog>
#include <QList>

#include <array>

class QBoxLayout;
class QGroupBox;
class QRadioButton;
class QLineEdit;
class QPushButton;

namespace j5w {
class frmSDI;

// The system windows' frames: a named frame, and a frame of two options indexed by their
// stored value (opt[1] is the first caption, shown first unless oneFirst is false).
QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption);
std::array<QRadioButton*, 2> twoOptions(QGroupBox* box, const QString& name, const QString& one, const QString& zero,
                                        bool oneFirst = true);

// Marks a control as showing a value out of range: red, its tip the given text ("" clears the
// mark and the tip). Its "outOfRange" property tells which it is.
void markOutOfRange(QWidget* control, const QString& tip);
// A choice in its options, indexed by the value each stands for: the option of the chosen
// value; with none chosen, no option, and mark (the frame, or the label of the choice's own
// options) marked out of range with the stored value until the user chooses an option.
void showChoice(const QList<QRadioButton*>& byValue, const ChoiceField& choice, QWidget* mark);
void showChoice(const std::array<QRadioButton*, 2>& opt, const ChoiceField& choice, QWidget* mark);
// The value of the option chosen; while none is, the choice stays as it is.
void takeChoice(const QList<QRadioButton*>& byValue, ChoiceField& choice);
void takeChoice(const std::array<QRadioButton*, 2>& opt, ChoiceField& choice);

class ParameterDialog : public QDialog
{
    Q_OBJECT
public:
    ParameterDialog(frmSDI& main, const QString& caption);

    QPushButton* butApply() const { return m_apply; }
    QPushButton* butExit() const { return m_exit; }
    bool applyRejected = false;

    virtual void butApply_Click() = 0;
    // A load and unload that nobody sees (FileNew, Retrieve Data).
    void unloadSilently();

    // Done, Escape and the window's close box unload the window.
    void reject() override;

protected:
    // Shows the messages of a refused Apply in one box and sets applyRejected.
    void reportRejected(const QString& messages);
    // An entry box that selects its whole text when it is entered.
    QLineEdit* entryBox(QWidget* parent, const QString& name, int maxLength = 0);
    // Puts the buttons under the given layout's contents.
    void addButtons(QBoxLayout* layout);

    frmSDI& m_main;

private:
    QPushButton* m_apply = nullptr;
    QPushButton* m_exit = nullptr;
};
} // namespace j5w
