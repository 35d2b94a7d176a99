#include "gen1/configurators/j5w/frmOption.h"

#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/j5w/EnableMask.h"
#include "gen1/configurators/j5w/frmSDI.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace j5w {

namespace {
// The design's row numbers, kept as the controls' names.
int rowOfBit(int bit)
{
    if (bit == 0)
        return 1;
    if (bit <= 7)
        return bit + 1;
    if (bit <= 11)
        return bit + 5;
    return bit - 7;
}
} // namespace

frmOption::frmOption(frmSDI& main) : ParameterDialog(main, QStringLiteral("Alarm/Retransmit Option"))
{
    auto* grid = new QGridLayout;
    int line = 0;
    const auto addRow = [&](const QString& caption, int bit) {
        auto* label = new QLabel(caption, this);
        grid->addWidget(label, line, 0);
        if (bit < 0) {
            grid->addWidget(new QLabel(QStringLiteral("Always Enabled"), this), line, 1, 1, 2);
        } else {
            auto* group = new QButtonGroup(this);
            auto* on = new QRadioButton(QStringLiteral("Enable"), this);
            auto* off = new QRadioButton(QStringLiteral("Disable"), this);
            on->setObjectName(QStringLiteral("OPTION6_%1").arg(rowOfBit(bit)));
            off->setObjectName(QStringLiteral("Option7_%1").arg(rowOfBit(bit)));
            group->addButton(on);
            group->addButton(off);
            on->setChecked(true);
            grid->addWidget(on, line, 1);
            grid->addWidget(off, line, 2);
            m_enable.insert(bit, on);
            m_disable.insert(bit, off);
            if (bit == 0) {
                // Bit 0 is written back as read, never chosen.
                for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(on), static_cast<QWidget*>(off)})
                    w->setVisible(false);
            }
        }
        ++line;
    };
    for (const EnableRow& row : enableRows()) {
        addRow(row.caption, row.bit);
        if (row.bit == 7)
            addRow(QStringLiteral("ALM8 (SFR)"), -1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    addButtons(layout);
    frmini();
}

void frmOption::frmini()
{
    m_main.mn1 = getSys(m_main.context().note.dataString, QStringLiteral("W,"), 1);
    const quint32 mask = static_cast<quint32>(m_main.mn1);
    for (auto it = m_enable.begin(); it != m_enable.end(); ++it) {
        const bool on = mask & (1u << it.key());
        it.value()->setChecked(on);
        m_disable.value(it.key())->setChecked(!on);
    }
}

void frmOption::butApply_Click()
{
    quint32 enabled = 0;
    for (auto it = m_enable.begin(); it != m_enable.end(); ++it)
        if (it.value()->isChecked())
            enabled |= 1u << it.key();
    Gen1Context& ctx = m_main.context();
    m_main.showParameterItems(applyEnableMask(ctx.note, ctx.cfgLevel, m_main.mn1, enabled));
    applyRejected = false;
}

} // namespace j5w
