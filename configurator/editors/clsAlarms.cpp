/*
 * Wraps the alarm editor window frmAlmPyrx and reads each alarm value straight from its controls
 * whenever asked. On each filled signal it stores values() in m_shown, keeping the controls as
 * they were filled from the record. prepareShow hands the window the host's source names before
 * any list or item is shown. The Relay button sets the window's rlyConfigured flag and raises
 * EvRelay for a nonzero relay.
 */
#include "configurator/editors/clsAlarms.h"

#include "common/controls/entry/ctrVar.h"
#include "configurator/editors/AlarmTriggerFrame.h"
#include "configurator/editors/ItemEditorHost.h"
#include "configurator/editors/frmAlmPyrx.h"

#include <QAbstractButton>
#include <QCheckBox>

clsAlarms::clsAlarms(ItemEditorHost& host, QWidget* parent)
    : RelayOperatingWrapper(new frmAlmPyrx(host, parent))
    , m_host(host)
{
    connect(window()->butRelay, &QAbstractButton::clicked, this, &clsAlarms::butRelay_Click);
    // The snapshot is retaken after every fill, including the refill that follows an Apply, so
    // m_shown matches what the controls last showed from the record.
    connect(window(), &ItemEditorWindow::filled, this, [this] { m_shown = values(); });
}

frmAlmPyrx* clsAlarms::window() const
{
    return static_cast<frmAlmPyrx*>(frm());
}

qint16 clsAlarms::Source() const
{
    const int selected = window()->selectedSource();
    // A negative selection means no listed source is chosen; the source then comes from the
    // window's unlistedSource().
    if (selected >= 0)
        return qint16(selected);
    return qint16(window()->unlistedSource());
}

bool clsAlarms::setback() const { return window()->cbSetbk->isChecked(); }
bool clsAlarms::sFail() const { return window()->cbSfail->isChecked(); }
bool clsAlarms::trigger(int modeAltim) const { return window()->frTrigger->trigger(modeAltim); }
qint16 clsAlarms::Trigger() const { return window()->frTrigger->Trigger(); }
qint16 clsAlarms::AlarmNr() const { return qint16(window()->itemNr); }
void clsAlarms::setAlarmNr(qint16 n) { window()->itemNr = n; }
qint32 clsAlarms::hyst() const { return window()->vcHysteresis->Value(); }
qint32 clsAlarms::Setpoint() const { return window()->vcSetpoint->Value(); }
qint16 clsAlarms::oprat() const { return ItemEditorWindow::relayValue(window()->lstOprat); }
qint32 clsAlarms::Pickup() const { return window()->vcPickup->Value(); }
qint32 clsAlarms::Dropoff() const { return window()->vcDropout->Value(); }
bool clsAlarms::rlyConfigured() const { return window()->rlyConfigured; }

AlarmEditValues clsAlarms::values() const
{
    AlarmEditValues v;
    v.Source = Source();
    v.setback = setback();
    v.sFail = sFail();
    // One flag per trigger mode, with indices running from 0 to cfg::kTriggerCount − 1.
    for (int i = 0; i < cfg::kTriggerCount; ++i)
        v.trigger[size_t(i)] = trigger(i);
    v.Setpoint = Setpoint();
    v.hyst = hyst();
    v.oprat = oprat();
    v.Pickup = Pickup();
    v.Dropoff = Dropoff();
    return v;
}

void clsAlarms::prepareShow()
{
    window()->showSourceOptions(m_host.editorSourceNames());
}

void clsAlarms::afterShown()
{
    // OK as well as Apply starts disabled, so a window that has just been shown has nothing to
    // apply or accept.
    window()->butApply->setEnabled(false);
    window()->butOk->setEnabled(false);
}

void clsAlarms::afterApplied()
{
    // After an applied update the relay shown counts as configured, so the next EvUpdate carries
    // true.
    window()->rlyConfigured = true;
}

void clsAlarms::butRelay_Click()
{
    window()->rlyConfigured = true;
    const qint16 relay = window()->selectedRelay();
    // A zero relay raises no EvRelay, but rlyConfigured has already been set either way.
    if (relay != 0)
        emit EvRelay(relay);
}
