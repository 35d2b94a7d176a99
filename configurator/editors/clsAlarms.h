#pragma once
// The alarm editor as the main window drives it. Every member reads the window's controls
// at the moment of the call.
#include "common/rules/ItemEditRules.h"
#include "configurator/editors/ItemEditorWrapper.h"

class ItemEditorHost;
class frmAlmPyrx;

class clsAlarms : public RelayOperatingWrapper
{
    Q_OBJECT
public:
    // Loads a new alarm editor window, hidden, as a child window of parent.
    clsAlarms(ItemEditorHost& host, QWidget* parent);

    frmAlmPyrx* window() const;

    // The selected source option, searched from 0 upwards; a source the window has no option
    // for reads as stored.
    qint16 Source() const;
    bool setback() const;
    bool sFail() const;
    bool trigger(int modeAltim) const;
    // Edition 2.01's one trigger value (0 None, 1 Daily, 2 Calendar, 3 Both).
    qint16 Trigger() const;
    qint16 AlarmNr() const;
    void setAlarmNr(qint16 n);
    qint32 hyst() const;
    qint32 Setpoint() const;
    qint16 oprat() const;
    qint32 Pickup() const;
    qint32 Dropoff() const;

    // All of the above, as the main window writes them.
    AlarmEditValues values() const;
    // What the controls showed when they were last filled from the record: Apply writes
    // only what differs from it.
    const AlarmEditValues& shownValues() const { return m_shown; }
    bool rlyConfigured() const override;

protected:
    void prepareShow() override;
    void afterShown() override;
    void afterApplied() override;

private:
    void butRelay_Click();
    ItemEditorHost& m_host;
    AlarmEditValues m_shown;
};
