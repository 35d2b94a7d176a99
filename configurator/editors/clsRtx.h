#pragma once
// The retransmit editor as the main window drives it; each wrapper makes its own window.
// Every member reads the window's controls at the moment of the call. Its update event
// comes before its close event.
#include "common/rules/RetransmitRules.h"
#include "configurator/editors/ItemEditorWrapper.h"

class ItemEditorHost;
class frmRtx;

class clsRtx : public ItemEditorWrapper
{
    Q_OBJECT
public:
    clsRtx(ItemEditorHost& host, QWidget* parent);

    frmRtx* window() const;

    // The first selected source option among 0..12, else 21 (None).
    qint16 Source() const;
    qint16 rtxNr() const;
    void setRtxNr(qint16 n);
    qint16 Full_uA() const;
    qint16 Zero_uA() const;
    qint32 Full_Read() const;
    qint32 Zero_Read() const;

    RtxEditValues values() const;
    // What the controls showed when they were last filled from the record: Apply writes
    // only what differs from it.
    const RtxEditValues& shownValues() const { return m_shown; }

signals:
    void EvUpdate();

protected:
    void raiseUpdate() override;
    void prepareShow() override;
    void afterShown() override;
    void afterApplied() override;

private:
    ItemEditorHost& m_host;
    RtxEditValues m_shown;
};
