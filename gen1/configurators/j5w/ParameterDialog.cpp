/*
 * Builds the parameter windows' shared pieces: named group frames, two-option radio pairs, entry
 * boxes and a red, tooltipped out-of-range mark. A choice field shows by checking the radio button
 * at its chosen value's index. When it has no chosen value, every button is cleared and the
 * control stays marked until an option is clicked. takeChoice reads the checked button's index
 * back into the field. ParameterDialog wires Apply to butApply_Click, and closing applies first.
 */
#include "gen1/configurators/j5w/ParameterDialog.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/platform/EndRequests.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/j5w/WindowParts.h"
#include "gen1/configurators/j5w/frmSDI.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

namespace j5w {

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// The array is indexed by value: opt[0] holds the zero caption and opt[1] the one caption, named
// name_0 and name_1. oneFirst changes only the order the layout and group receive them, putting
// the one option on the left.
std::array<QRadioButton*, 2> twoOptions(QGroupBox* box, const QString& name, const QString& one, const QString& zero,
                                        bool oneFirst)
{
    auto* group = new QButtonGroup(box);
    std::array<QRadioButton*, 2> opt{new QRadioButton(zero, box), new QRadioButton(one, box)};
    auto* layout = new QHBoxLayout(box);
    for (int i : oneFirst ? std::array<int, 2>{1, 0} : std::array<int, 2>{0, 1}) {
        opt[i]->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        group->addButton(opt[i]);
        layout->addWidget(opt[i]);
    }
    return opt;
}

void markOutOfRange(QWidget* control, const QString& tip)
{
    const bool marked = !tip.isEmpty();
    control->setProperty("outOfRange", marked);
    control->setToolTip(tip);
    // An empty palette gives the control back the one it inherits.
    QPalette palette;
    if (marked) {
        palette = control->palette();
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, Qt::red);
    }
    control->setPalette(palette);
}

void showChoice(const QList<QRadioButton*>& byValue, const ChoiceField& choice, QWidget* mark)
{
    if (choice.chosen) {
        // chosen indexes byValue directly, so it must lie within the list and name a non-null
        // button.
        byValue.at(*choice.chosen)->setChecked(true);
        markOutOfRange(mark, QString());
        return;
    }
    for (QRadioButton* option : byValue) {
        if (!option)
            continue;
        // An exclusive group keeps one option checked: none may be while the value has none.
        QButtonGroup* group = option->group();
        if (group)
            group->setExclusive(false);
        option->setChecked(false);
        if (group)
            group->setExclusive(true);
        // Each single-shot connection drops after its first click, so the first click on any
        // option clears the mark without piling up handlers across repeated shows.
        QObject::connect(option, &QRadioButton::clicked, mark, [mark] { markOutOfRange(mark, QString()); },
                         Qt::SingleShotConnection);
    }
    markOutOfRange(mark, QStringLiteral("Out of range: the document holds %1, which no option here shows. It stays as it "
                                        "is, and the configuration cannot be sent, until you choose an option.")
                             .arg(choice.stored));
}

void showChoice(const std::array<QRadioButton*, 2>& opt, const ChoiceField& choice, QWidget* mark)
{
    showChoice(QList<QRadioButton*>{opt[0], opt[1]}, choice, mark);
}

void takeChoice(const QList<QRadioButton*>& byValue, ChoiceField& choice)
{
    // When no button is checked, chosen keeps its earlier value (none for an out-of-range field,
    // so the stored value stays). When several are checked, the highest index wins.
    for (int value = 0; value < byValue.size(); ++value)
        if (byValue.at(value) && byValue.at(value)->isChecked())
            choice.chosen = value;
}

void takeChoice(const std::array<QRadioButton*, 2>& opt, ChoiceField& choice)
{
    takeChoice(QList<QRadioButton*>{opt[0], opt[1]}, choice);
}

QLineEdit* ParameterDialog::entryBox(QWidget* parent, const QString& name, int maxLength)
{
    return makeEntryBox(parent, name, maxLength);
}

ParameterDialog::ParameterDialog(frmSDI& main, const QString& caption) : QDialog(&main), m_main(main)
{
    makeFixedDialog(this, caption);
    const ApplyDone buttons = makeApplyDone(this);
    m_apply = buttons.apply;
    m_exit = buttons.exit;
    connect(m_apply, &QPushButton::clicked, this, [this] { butApply_Click(); });
    connect(m_exit, &QPushButton::clicked, this, &ParameterDialog::reject);
}

void ParameterDialog::addButtons(QBoxLayout* layout)
{
    addApplyDoneRow(layout, {m_apply, m_exit});
}

void ParameterDialog::unloadSilently()
{
    // A silent unload is just an apply, whose refusal the caller reads from applyRejected.
    butApply_Click();
}

void ParameterDialog::reject()
{
    // Exit and the title bar's close both apply the edits before the window can close.
    butApply_Click();
    // A refused apply keeps the window open for the user, never against the system's end.
    if (m_main.showForms && applyRejected && !EndRequests::requested())
        return;
    QDialog::reject();
}

void ParameterDialog::reportRejected(const QString& messages)
{
    // Each report overwrites the flag, so reject() sees only the outcome of the apply it just ran.
    // An empty message list means accepted.
    applyRejected = !messages.isEmpty();
    // After an open or a retrieve that named the values out of range, the silent pass is quiet.
    const bool quiet = !m_main.showForms && m_main.context().quietRangeBoxes;
    if (applyRejected && !quiet)
        myMsgBox(messages, MsgBoxFlags::Critical, m_main.context().programTitle);
}

} // namespace j5w
