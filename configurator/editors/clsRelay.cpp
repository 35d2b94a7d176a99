/*
 * Wraps the relay window for the main window. Getters read the controls at call time, and values()
 * turns the boolean ones into record flags through cfgFlag. m_shown is refreshed on each fill and
 * again after Apply, so Apply writes only what differs from it. raiseUpdate re-emits as EvUpdate.
 */
#include "configurator/editors/clsRelay.h"

#include "common/record/CfgSources.h"
#include "configurator/editors/frmRelay.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>

clsRelay::clsRelay(ItemEditorHost& host, QWidget* parent)
    : ItemEditorWrapper(new frmRelay(host, parent))
{
    connect(window(), &ItemEditorWindow::filled, this, [this] { m_shown = values(); });
}

frmRelay* clsRelay::window() const
{
    return static_cast<frmRelay*>(frm());
}

qint16 clsRelay::cneqp() const { return qint16(window()->selectedEquipment()); }
bool clsRelay::seqnc() const { return window()->cbSeqnc->isChecked(); }
bool clsRelay::check() const { return window()->cbCheck->isChecked(); }
qint16 clsRelay::RelayNr() const { return qint16(window()->itemNr); }
void clsRelay::setRelayNr(qint16 n) { window()->itemNr = n; }
// coil and sneff are true when the second option of their pair is checked.
bool clsRelay::coil() const { return window()->optCoil[1]->isChecked(); }
bool clsRelay::sneff() const { return window()->optSneff[1]->isChecked(); }

RelayEditValues clsRelay::values() const
{
    RelayEditValues v;
    v.cneqp = cneqp();
    v.check = cfgFlag(check());
    v.sneff = cfgFlag(sneff());
    v.coil = cfgFlag(coil());
    v.seqnc = cfgFlag(seqnc());
    return v;
}

void clsRelay::raiseUpdate()
{
    emit EvUpdate();
}

void clsRelay::afterApplied()
{
    // Sequencing is offered again from the record just written, without a change by the user.
    frmRelay* w = window();
    // updating is set so that re-running optCneqp_Click re-offers sequencing without counting as a
    // user edit. A selection of RelayChange or above is not re-run.
    w->updating = true;
    const int selected = w->selectedEquipment();
    if (selected < RelayChange)
        w->optCneqp_Click(selected);
    w->updating = false;
    w->butApply->setEnabled(false);
    // What the window shows now is what the record holds.
    m_shown = values();
}
