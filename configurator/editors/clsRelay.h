#pragma once
// The relay editor as the main window drives it. Every member reads the window's controls
// at the moment of the call.
#include "common/rules/RequiredParameters.h"
#include "configurator/editors/ItemEditorWrapper.h"

class ItemEditorHost;
class frmRelay;

class clsRelay : public ItemEditorWrapper
{
    Q_OBJECT
public:
    clsRelay(ItemEditorHost& host, QWidget* parent);

    frmRelay* window() const;

    // The first selected equipment option 0..14, else 15 ("Change").
    qint16 cneqp() const;
    bool seqnc() const;
    bool check() const;
    qint16 RelayNr() const;
    void setRelayNr(qint16 n);
    // The normal coil status is "Energized".
    bool coil() const;
    // The sensor-failure effect is "Energized".
    bool sneff() const;

    RelayEditValues values() const;
    // What the controls showed when they were last filled from the record: Apply writes
    // only what differs from it.
    const RelayEditValues& shownValues() const { return m_shown; }

signals:
    void EvUpdate();

protected:
    void raiseUpdate() override;
    void afterApplied() override;

private:
    RelayEditValues m_shown;
};
