#pragma once
// The auxiliary-module channel editor as the main window drives it. Every member reads the
// window's controls at the moment of the call.
#include "common/rules/ItemEditRules.h"
#include "configurator/editors/ItemEditorWrapper.h"

class ItemEditorHost;
class frmPyrx;

class clsPyrxAlarms : public RelayOperatingWrapper
{
    Q_OBJECT
public:
    clsPyrxAlarms(ItemEditorHost& host, QWidget* parent);

    frmPyrx* window() const;

    qint32 ScaleVal() const;
    // The input type of the selected range (V AC when none is selected).
    qint16 InputType() const;
    bool trigger(int modeAltim) const;
    qint16 Trigger() const;
    qint32 hyst() const;
    qint32 hithr() const;
    qint32 lothr() const;
    qint16 pyrxNr() const;
    void setPyrxNr(qint16 n);
    qint16 oprat() const;
    qint16 Assoc() const;
    qint32 Pickup() const;
    qint32 Dropoff() const;

    PyrxEditValues values() const;
    // What the controls showed when they were last filled from the record: Apply writes
    // only what differs from it.
    // A range the window chose in place of the stored one (an on-board current transformer)
    // counts as changed.
    const PyrxEditValues& shownValues() const { return m_shown; }
    bool rlyConfigured() const override;

protected:
    void afterApplied() override;

private:
    void butOprat_Click();
    void butAssoc_Click();
    void takeShownValues();
    ItemEditorHost& m_host;
    PyrxEditValues m_shown;
};
