// The table calibration of KRVCFG0111: the 19 items of "Table Calibration " start a wizard
// over an RTD table (its point count read from the unit) or a module table (its range from
// the input's settings); the wizards' points go to the unit as service commands.
#include "gen1/configurators/krvsys0111/frmSDI.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Login.h"
#include "gen1/configurators/krvsys0111/Krv111Tables.h"
#include "gen1/configurators/krvsys0111/TableCalibration.h"

#include <QAction>

namespace krv111 {

void frmSDI::connectTableItems()
{
    for (int k = 0; k < kKrv111Tables; ++k)
        connect(m_mnutb.at(k), &QAction::triggered, this, [this, k] { mnutb_Click(k); });
}

void frmSDI::mnutb_Click(int k)
{
    if (exchangeRunning())
        return;
    // Only the master password opens the tables, even after a send took the unit's own.
    m_program.state.uploadPasswordAllowed = false;
    const bool pyrx = isPyrxTable(k);
    PyrxTableRange range;
    QString answer;
    if (pyrx) {
        range = pyrxTableRange(m_ctx.note.dataString, k, m_program.state.flags.kpFlag);
        // Nothing to calibrate: every point would send 0 and overwrite the unit's table.
        if (range.fullscale == 0) {
            myMsgBox(pyrxTableRefusal(k), MsgBoxFlags::Exclamation, m_ctx.programTitle);
            return;
        }
        if (!gen1Login(this))
            return;
    } else if (!gen1Login(this) || !queryTablePointCounts(*this, m_ctx, answer)) {
        return;
    }
    // A new wizard of the same kind replaces the one open.
    QPointer<clsTable>& wizard = pyrx ? lt : rt;
    releaseWizard(wizard, this);
    wizard = new clsTable(this);
    if (pyrx) {
        wizard->unit = range.unit;
        wizard->fullscale = range.fullscale;
    } else {
        wizard->points = rtdPointCount(answer, k);
    }
    connect(wizard, &clsTable::done, this, pyrx ? &frmSDI::lt_done : &frmSDI::rt_done);
    connect(wizard, &clsTable::send, this, pyrx ? &frmSDI::lt_send : &frmSDI::rt_send);
    wizard->tblNumber(k);
    (pyrx ? pyrxTableActive : rtdTableActive) = true;
}

void frmSDI::lt_send()
{
    if (lt)
        sendTablePoint(*this, m_ctx, *lt, [this, out = lt->out] { return sendCommCmd(out, 1000); });
}

void frmSDI::rt_send()
{
    if (rt)
        sendTablePoint(*this, m_ctx, *rt, [this, out = rt->out] { return sendCommCmd(out, 1000); });
}

void frmSDI::lt_done()
{
    releaseWizard(lt, this);
    pyrxTableActive = false;
}

void frmSDI::rt_done()
{
    releaseWizard(rt, this);
    rtdTableActive = false;
}

QWidget* frmSDI::tableWindow() const
{
    if (pyrxTableActive && lt)
        return lt->window();
    if (rtdTableActive && rt)
        return rt->window();
    return nullptr;
}

void frmSDI::releaseTables()
{
    lt_done();
    rt_done();
}

} // namespace krv111
