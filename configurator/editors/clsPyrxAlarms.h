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
    bool rlyConfigured() const override;

protected:
    void afterApplied() override;

private:
    void butOprat_Click();
    void butAssoc_Click();
};
