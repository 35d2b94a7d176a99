/*
 * Wraps the auxiliary-module channel window (frmPyrx) for the main window. Each getter reads one
 * control at the moment of the call, and values() gathers them into a PyrxEditValues.
 * takeShownValues snapshots that set whenever the window signals it was filled from the record, so
 * Apply can compare against it. The two relay buttons emit EvRelay with their selected relay, and
 * rlyConfigured reports whether the operate relay shown counts as configured.
 */
#include "configurator/editors/clsPyrxAlarms.h"

#include "common/controls/entry/ctrVar.h"
#include "common/record/PyrxRanges.h"
#include "configurator/editors/AlarmTriggerFrame.h"
#include "configurator/editors/ItemEditorHost.h"
#include "configurator/editors/frmPyrx.h"

#include <QAbstractButton>

clsPyrxAlarms::clsPyrxAlarms(ItemEditorHost& host, QWidget* parent)
    : RelayOperatingWrapper(new frmPyrx(host, parent))
    , m_host(host)
{
    // The snapshot is retaken on every fill, so shownValues describes the record's last load into
    // the controls and never the user's edits since.
    connect(window(), &ItemEditorWindow::filled, this, &clsPyrxAlarms::takeShownValues);
    connect(window()->butOprat, &QAbstractButton::clicked, this, &clsPyrxAlarms::butOprat_Click);
    connect(window()->butAssoc, &QAbstractButton::clicked, this, &clsPyrxAlarms::butAssoc_Click);
}

frmPyrx* clsPyrxAlarms::window() const
{
    return static_cast<frmPyrx*>(frm());
}

qint32 clsPyrxAlarms::ScaleVal() const { return window()->vcFull->Value(); }
qint16 clsPyrxAlarms::InputType() const
{
    // A negative range means no range row is selected. An input type the window holds outside its
    // list is then returned as stored; otherwise the type comes from the range.
    const int range = window()->selectedRange();
    if (range < 0 && window()->unlistedInputType() >= 0)
        return qint16(window()->unlistedInputType());
    return pyrxRangeInputType(range);
}
bool clsPyrxAlarms::trigger(int modeAltim) const { return window()->frTrigger->trigger(modeAltim); }
qint16 clsPyrxAlarms::Trigger() const { return window()->frTrigger->Trigger(); }
qint32 clsPyrxAlarms::hyst() const { return window()->vcHyst->Value(); }
qint32 clsPyrxAlarms::hithr() const { return window()->vcHithr->Value(); }
qint32 clsPyrxAlarms::lothr() const { return window()->vcLothr->Value(); }
qint16 clsPyrxAlarms::pyrxNr() const { return qint16(window()->itemNr); }
void clsPyrxAlarms::setPyrxNr(qint16 n) { window()->itemNr = n; }
qint16 clsPyrxAlarms::oprat() const { return ItemEditorWindow::relayValue(window()->lstOprat); }
qint16 clsPyrxAlarms::Assoc() const { return ItemEditorWindow::relayValue(window()->lstAssoc); }
qint32 clsPyrxAlarms::Pickup() const { return window()->vcPickup->Value(); }
qint32 clsPyrxAlarms::Dropoff() const { return window()->vcDropout->Value(); }
bool clsPyrxAlarms::rlyConfigured() const { return window()->rlyConfigured; }

PyrxEditValues clsPyrxAlarms::values() const
{
    PyrxEditValues v;
    v.InputType = InputType();
    v.ScaleVal = ScaleVal();
    v.hithr = hithr();
    v.hyst = hyst();
    v.lothr = lothr();
    // One flag for each trigger index 0..kTriggerCount-1, each read through trigger(i).
    for (int i = 0; i < cfg::kTriggerCount; ++i)
        v.trigger[size_t(i)] = trigger(i);
    v.Assoc = Assoc();
    v.oprat = oprat();
    v.Pickup = Pickup();
    v.Dropoff = Dropoff();
    return v;
}

void clsPyrxAlarms::takeShownValues()
{
    m_shown = values();
    const int n = pyrxNr();
    // When the window forced a range in place of the stored one, the snapshot takes the stored
    // input type and scale, so values() differs from it and Apply writes the forced range. The
    // bounds check keeps n-1 inside pyrx: n = 1 reads pyrx[0].
    if (window()->rangeForced && n >= 1 && n <= cfg::kPyrxCount) {
        const PyrxChannelCfg& p = m_host.editedRecord().pyrx[size_t(n - 1)];
        m_shown.InputType = p.InputType;
        m_shown.ScaleVal = p.ScaleVal;
    }
}

void clsPyrxAlarms::afterApplied()
{
    // After Apply, the relay shown is the one stored.
    window()->rlyConfigured = true;
    window()->butCancel->setFocus();
}

void clsPyrxAlarms::butOprat_Click()
{
    // The operate button marks the relay configured even when its selection is 0, in which case
    // nothing is emitted.
    window()->rlyConfigured = true;
    const qint16 relay = window()->selectedOperateRelay();
    if (relay != 0)
        emit EvRelay(relay);
}

void clsPyrxAlarms::butAssoc_Click()
{
    // Unlike the operate button, this one leaves rlyConfigured as it is.
    const qint16 relay = window()->selectedAssociatedRelay();
    if (relay != 0)
        emit EvRelay(relay);
}
