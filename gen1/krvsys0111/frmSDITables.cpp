// The table calibration of KRVCFG0111: the 19 items of "Table Calibration " start a wizard
// over an RTD table (its point count read from the unit) or a module table (its range from
// the input's settings); the wizards' points go to the unit as service commands.
#include "gen1/krvsys0111/frmSDI.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Login.h"
#include "gen1/configurators/krvsys0111/Krv111Tables.h"
#include "gen1/krvsys0111/TableCalibration.h"

#include <QAction>

namespace krv111 {

namespace {
// Ends a wizard that its holder no longer keeps.
void release(QPointer<clsTable>& wizard, QObject* holder)
{
    if (!wizard)
        return;
    clsTable* old = wizard;
    wizard = nullptr;
    old->disconnect(holder);
    old->end();
    old->deleteLater();
}
} // namespace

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
    if (isPyrxTable(k)) {
        const PyrxTableRange range = pyrxTableRange(m_ctx.note.dataString, k);
        // Nothing to calibrate: every point would send 0 and overwrite the unit's table.
        if (range.fullscale == 0) {
            myMsgBox(pyrxTableRefusal(k), MsgBoxFlags::Exclamation, m_ctx.programTitle);
            return;
        }
        if (!gen1Login(this))
            return;
        release(lt, this);
        lt = new clsTable(this);
        lt->unit = range.unit;
        lt->fullscale = range.fullscale;
        connect(lt, &clsTable::done, this, &frmSDI::lt_done);
        connect(lt, &clsTable::send, this, &frmSDI::lt_send);
        lt->tblNumber(k);
        pyrxTableActive = true;
        return;
    }
    if (!gen1Login(this))
        return;
    QString answer;
    {
        ExchangeRunning running(*this);
        if (!queryTablePointCounts(m_ctx, answer))
            return;
    }
    release(rt, this);
    rt = new clsTable(this);
    rt->points = rtdPointCount(answer, k);
    connect(rt, &clsTable::done, this, &frmSDI::rt_done);
    connect(rt, &clsTable::send, this, &frmSDI::rt_send);
    rt->tblNumber(k);
    rtdTableActive = true;
}

void frmSDI::lt_send()
{
    if (lt && !exchangeRunning())
        sendCommCmd(lt->out, 1000);
}

void frmSDI::rt_send()
{
    if (rt && !exchangeRunning())
        sendCommCmd(rt->out, 1000);
}

void frmSDI::lt_done()
{
    release(lt, this);
    pyrxTableActive = false;
}

void frmSDI::rt_done()
{
    release(rt, this);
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
