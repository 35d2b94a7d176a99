#include "gen1/configurators/j5w/ParameterDialog.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/j5w/WindowParts.h"
#include "gen1/configurators/j5w/frmSDI.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace j5w {

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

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

void selectOption(const std::array<QRadioButton*, 2>& opt, bool one)
{
    opt[one ? 1 : 0]->setChecked(true);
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
    butApply_Click();
}

void ParameterDialog::reject()
{
    butApply_Click();
    if (m_main.showForms && applyRejected)
        return;
    QDialog::reject();
}

void ParameterDialog::reportRejected(const QString& messages)
{
    applyRejected = !messages.isEmpty();
    // After an open or a retrieve that named the values out of range, the silent pass is quiet.
    const bool quiet = !m_main.showForms && m_main.context().quietRangeBoxes;
    if (applyRejected && !quiet)
        myMsgBox(messages, MsgBoxFlags::Critical, m_main.context().programTitle);
}

} // namespace j5w
