#include "gen1/configurators/j5w/ParameterDialog.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/j5w/EntryBox.h"
#include "gen1/configurators/j5w/frmSDI.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace j5w {

QLineEdit* ParameterDialog::entryBox(QWidget* parent, const QString& name, int maxLength)
{
    return makeEntryBox(parent, name, maxLength);
}

ParameterDialog::ParameterDialog(frmSDI& main, const QString& caption) : QDialog(&main), m_main(main)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_apply = new QPushButton(QStringLiteral("Apply"), this);
    m_apply->setObjectName(QStringLiteral("butApply"));
    m_exit = new QPushButton(QStringLiteral("Done"), this);
    m_exit->setObjectName(QStringLiteral("butExit"));
    m_apply->setAutoDefault(false);
    m_exit->setAutoDefault(false);
    connect(m_apply, &QPushButton::clicked, this, [this] { butApply_Click(); });
    connect(m_exit, &QPushButton::clicked, this, &ParameterDialog::reject);
}

void ParameterDialog::addButtons(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_apply);
    row->addWidget(m_exit);
    layout->addLayout(row);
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
    if (applyRejected)
        myMsgBox(messages, MsgBoxFlags::Critical, m_main.context().programTitle);
}

} // namespace j5w
