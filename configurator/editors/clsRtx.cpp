/*
 * Wraps the retransmit window for the main window. Getters read the controls at call time, and
 * values() gathers them into an RtxEditValues. m_shown is snapshotted on every fill. Before
 * showing, the host's source names go to the window; once it is shown, Apply and OK both start
 * disabled.
 */
#include "configurator/editors/clsRtx.h"

#include "common/controls/entry/ctrVar.h"
#include "configurator/editors/ItemEditorHost.h"
#include "configurator/editors/frmRtx.h"

#include <QAbstractButton>

clsRtx::clsRtx(ItemEditorHost& host, QWidget* parent)
    : ItemEditorWrapper(new frmRtx(host, parent))
    , m_host(host)
{
    connect(window(), &ItemEditorWindow::filled, this, [this] { m_shown = values(); });
}

frmRtx* clsRtx::window() const
{
    return static_cast<frmRtx*>(frm());
}

qint16 clsRtx::Source() const { return qint16(window()->selectedSource()); }
qint16 clsRtx::rtxNr() const { return qint16(window()->itemNr); }
void clsRtx::setRtxNr(qint16 n) { window()->itemNr = n; }
// Index 0 of vcUa and vcRead is the zero point and index 1 the full-scale point. The microamp
// entries are narrowed to qint16.
qint16 clsRtx::Full_uA() const { return qint16(window()->vcUa[1]->Value()); }
qint16 clsRtx::Zero_uA() const { return qint16(window()->vcUa[0]->Value()); }
qint32 clsRtx::Full_Read() const { return window()->vcRead[1]->Value(); }
qint32 clsRtx::Zero_Read() const { return window()->vcRead[0]->Value(); }

RtxEditValues clsRtx::values() const
{
    RtxEditValues v;
    v.Source = Source();
    v.Zero_uA = Zero_uA();
    v.Full_uA = Full_uA();
    v.Zero_Read = Zero_Read();
    v.Full_Read = Full_Read();
    return v;
}

void clsRtx::raiseUpdate()
{
    emit EvUpdate();
}

void clsRtx::prepareShow()
{
    window()->showSourceOptions(m_host.editorSourceNames());
}

void clsRtx::afterShown()
{
    window()->butApply->setEnabled(false);
    window()->butOk->setEnabled(false);
}

void clsRtx::afterApplied()
{
    window()->butCancel->setFocus();
}
