/*
 * Builds an Enable/Disable radio pair for each alarm and retransmit row in the profile's option
 * rows, keyed by the row's mask bit, and converts between those pairs and the enable mask. The
 * constructor lays out the rows and then calls frmini. frmini reads the mask from the note's data
 * string into the main window's mn1 and checks the pairs to match it. butApply_Click folds the
 * checked Enable buttons back into a mask and passes it, with the old mn1, to applyEnableMask,
 * whose result sets the Parameters menu items.
 */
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

frmOption::frmOption(frmSDI& main) : ParameterDialog(main, QStringLiteral("Alarm/Retransmit Option"))
{
    auto* grid = new QGridLayout;
    int line = 0;
    const auto addRow = [&](const QString& caption, int bit, bool hidden) {
        auto* label = new QLabel(caption, this);
        grid->addWidget(label, line, 0);
        // A negative bit marks a row with no mask bit: it gets a fixed caption and no buttons, so
        // it never enters m_enable or m_disable.
        if (bit < 0) {
            grid->addWidget(new QLabel(QStringLiteral("Always Enabled"), this), line, 1, 1, 2);
        } else {
            auto* group = new QButtonGroup(this);
            auto* on = new QRadioButton(QStringLiteral("Enable"), this);
            auto* off = new QRadioButton(QStringLiteral("Disable"), this);
            on->setObjectName(QStringLiteral("OPTION6_%1").arg(line));
            off->setObjectName(QStringLiteral("Option7_%1").arg(line));
            group->addButton(on);
            group->addButton(off);
            // Enable starts checked only until frmini overwrites the pair from the mask.
            on->setChecked(true);
            grid->addWidget(on, line, 1);
            grid->addWidget(off, line, 2);
            m_enable.insert(bit, on);
            m_disable.insert(bit, off);
            if (hidden) {
                // A row without a list line (J5W bit 0) is written back as read, never chosen.
                for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(on), static_cast<QWidget*>(off)})
                    w->setVisible(false);
            }
        }
        ++line;
    };
    // The alarms first, alarm 8 after alarm 7 (AUX), then the retransmit outputs.
    const QList<EnableRow>& rows = m_main.profile().optionRows;
    // Two passes go over the same rows: the first keeps rows with no rtxItem and the second only
    // those with one, so alarms come before outputs whatever order the profile lists them in.
    for (bool outputs : {false, true}) {
        for (const EnableRow& row : rows) {
            if ((row.rtxItem != 0) != outputs)
                continue;
            addRow(row.caption, row.bit, row.listLabel.isEmpty());
            // The ALM8 row is added with bit -1 right after the row whose alarmItem is 7, so it
            // shows as always enabled and takes no bit.
            if (row.alarmItem == 7)
                addRow(QStringLiteral("ALM8 (SFR)"), -1, false);
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    addButtons(layout);
    frmini();
}

void frmOption::frmini()
{
    // mn1 is read fresh from the note each time the window loads, replacing any value left in the
    // main window.
    m_main.mn1 = getSys(m_main.context().note.dataString, QStringLiteral("W,"), 1);
    const quint32 mask = static_cast<quint32>(m_main.mn1);
    for (auto it = m_enable.begin(); it != m_enable.end(); ++it) {
        // Bit n of the mask drives the row keyed n: with mask 0b101, rows 0 and 2 show Enable and
        // row 1 shows Disable.
        const bool on = mask & (1u << it.key());
        it.value()->setChecked(on);
        m_disable.value(it.key())->setChecked(!on);
        // Both buttons are re-enabled first, so the locked pass below is the only thing that greys
        // them.
        it.value()->setEnabled(true);
        m_disable.value(it.key())->setEnabled(true);
    }
    // Outputs the model does not have cannot be chosen; the defaults disable them, a document
    // read from a unit or a file keeps them as stored.
    const quint32 locked = m_main.profile().lockedOptionBits.value(m_main.context().unit.modelType);
    for (auto it = m_enable.begin(); it != m_enable.end(); ++it) {
        if (locked & (1u << it.key())) {
            if (m_main.loadingDefaults) {
                it.value()->setChecked(false);
                m_disable.value(it.key())->setChecked(true);
            }
            // Locked pairs are greyed in every case so they cannot be changed, but butApply_Click
            // still reads their checked state into the mask.
            it.value()->setEnabled(false);
            m_disable.value(it.key())->setEnabled(false);
        }
    }
}

void frmOption::butApply_Click()
{
    // Every row with a bit contributes, hidden ones too, so a hidden row's bit goes back as frmini
    // read it.
    quint32 enabled = 0;
    for (auto it = m_enable.begin(); it != m_enable.end(); ++it)
        if (it.value()->isChecked())
            enabled |= 1u << it.key();
    Gen1Context& ctx = m_main.context();
    m_main.showParameterItems(applyEnableMask(ctx.note, ctx.cfgLevel, m_main.mn1, enabled, m_main.profile().optionRows));
    applyRejected = false;
}

} // namespace j5w
