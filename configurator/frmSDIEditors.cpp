// The main window's side of the item editors: opening them, writing what they show into the
// record on their update events, keeping the relay editor in front, and closing them.
#include "configurator/frmSDI.h"

#include "common/rules/ItemEditRules.h"
#include "common/rules/RequiredParameters.h"
#include "configurator/editors/EditorFocus.h"
#include "configurator/editors/clsAlarms.h"
#include "configurator/editors/clsPyrxAlarms.h"
#include "configurator/editors/clsRelay.h"
#include "configurator/editors/frmAlmPyrx.h"
#include "configurator/editors/frmPyrx.h"
#include "configurator/editors/frmRelay.h"

#include <QAction>

clsAlarms* frmSDI::ctlAlarms() const { return m_ctlAlarms; }
clsPyrxAlarms* frmSDI::ctlPyrx() const { return m_ctlPyrx; }
clsRelay* frmSDI::ctlRelays() const { return m_ctlRelays; }

// ---- Opening ----

void frmSDI::showAlarmEditor(int n)
{
    releaseAlarmEditor();
    auto* editor = new clsAlarms(*this, this);
    m_ctlAlarms = editor;
    alarmEditorOpen = true;
    // A released wrapper's late events (the close that OK raises after its update handed
    // the alarm over to the channel editor) find another wrapper, or none, and do nothing.
    connect(editor, &clsAlarms::EvClose, this, [this, editor] {
        if (m_ctlAlarms == editor)
            releaseAlarmEditor();
    });
    connect(editor, &clsAlarms::EvUpdate, this, [this, editor](bool rlyCfg) {
        if (m_ctlAlarms == editor)
            ctlAlarms_EvUpdate(rlyCfg);
    });
    connect(editor, &clsAlarms::EvRelay, this, [this, editor](qint16 relay) {
        if (m_ctlAlarms == editor)
            showRelayEditor(relay);
    });
    connect(editor, &clsAlarms::EvActivate, this, [this] {
        if (relayEditorOpen && m_ctlRelays)
            m_ctlRelays->SetFocus();
    });
    editor->setAlarmNr(qint16(n));
    editor->ShowForm();
}

void frmSDI::showPyrxAlarmEditor(int n)
{
    releasePyrxEditor();
    auto* editor = new clsPyrxAlarms(*this, this);
    m_ctlPyrx = editor;
    pyrxEditorOpen = true;
    connect(editor, &clsPyrxAlarms::EvClose, this, [this, editor] {
        if (m_ctlPyrx == editor)
            releasePyrxEditor();
    });
    connect(editor, &clsPyrxAlarms::EvUpdate, this, [this, editor](bool rlyCfg) {
        if (m_ctlPyrx == editor)
            ctlPyrx_EvUpdate(rlyCfg);
    });
    connect(editor, &clsPyrxAlarms::EvRelay, this, [this, editor](qint16 relay) {
        if (m_ctlPyrx == editor)
            showRelayEditor(relay);
    });
    connect(editor, &clsPyrxAlarms::EvActivate, this, [this] {
        if (relayEditorOpen && m_ctlRelays)
            m_ctlRelays->SetFocus();
    });
    editor->setPyrxNr(qint16(n));
    editor->ShowForm();
}

void frmSDI::showRelayEditor(int n)
{
    releaseRelayEditor();
    auto* editor = new clsRelay(*this, this);
    m_ctlRelays = editor;
    relayEditorOpen = true;
    connect(editor, &clsRelay::EvClose, this, [this, editor] {
        if (m_ctlRelays == editor)
            releaseRelayEditor();
    });
    connect(editor, &clsRelay::EvUpdate, this, [this, editor] {
        if (m_ctlRelays == editor)
            ctlRelays_EvUpdate();
    });
    editor->setRelayNr(qint16(n));
    editor->ShowForm();
}

// An editor replaced by a new one of its kind goes like one closed by its owner: unapplied
// changes are announced before they are dropped.
void frmSDI::releaseAlarmEditor()
{
    alarmEditorOpen = false;
    if (clsAlarms* editor = m_ctlAlarms) {
        m_ctlAlarms = nullptr;
        if (editor->frm()->changesPending())
            editor->closeAsUser();
        editor->release();
    }
}

void frmSDI::releasePyrxEditor()
{
    pyrxEditorOpen = false;
    if (clsPyrxAlarms* editor = m_ctlPyrx) {
        m_ctlPyrx = nullptr;
        if (editor->frm()->changesPending())
            editor->closeAsUser();
        editor->release();
    }
}

void frmSDI::releaseRelayEditor()
{
    relayEditorOpen = false;
    if (clsRelay* editor = m_ctlRelays) {
        m_ctlRelays = nullptr;
        if (editor->frm()->changesPending())
            editor->closeAsUser();
        editor->release();
    }
}

// ---- Update events ----

void frmSDI::ctlAlarms_EvUpdate(bool rlyCfg)
{
    clsAlarms* editor = m_ctlAlarms;
    if (!editor)
        return;
    const EditorFollowUp next = applyAlarmEdit(editor->AlarmNr(), editor->values(), rlyCfg, m_ctx.globalCfg, m_ctx.now());
    if (next.pyrxChannel != 0) {
        releaseAlarmEditor();
        showPyrxAlarmEditor(next.pyrxChannel);
        updateText(true);
        return;
    }
    if (next.relayNr != 0)
        showRelayEditor(next.relayNr);
    updateText(true);
}

void frmSDI::ctlPyrx_EvUpdate(bool rlyCfg)
{
    clsPyrxAlarms* editor = m_ctlPyrx;
    if (!editor)
        return;
    const EditorFollowUp next = applyPyrxEdit(editor->pyrxNr(), editor->values(), rlyCfg, m_ctx.globalCfg, m_ctx.now());
    m_ctx.pyrxChangesPending = true;
    if (next.relayNr != 0)
        showRelayEditor(next.relayNr);
    updateMenu();
}

void frmSDI::ctlRelays_EvUpdate()
{
    clsRelay* editor = m_ctlRelays;
    if (!editor)
        return;
    const bool requireCooling = applyRelayEdit(editor->RelayNr(), editor->values(), m_ctx.globalCfg, m_ctx.program.oem,
                                               mnuOpt[1]->isChecked(), [this] { updateText(true); }, m_ctx.now());
    mnuOpt[1]->setChecked(requireCooling);
}

void frmSDI::sensorFailureRelayShown(int relayNr)
{
    if (forceSensorFailureEquipment(relayNr, m_ctx.globalCfg))
        updateText(false);
}

// ---- Focus and closing ----

QWidget* frmSDI::activationTarget() const
{
    OpenChildren open;
    open.alarmEditor = alarmEditorOpen && m_ctlAlarms;
    open.pyrxEditor = pyrxEditorOpen && m_ctlPyrx;
    open.relayEditor = relayEditorOpen && m_ctlRelays;
    open.progress = m_progress->progressShown() && m_progress->isVisible();
    switch (focusTarget(open)) {
    case ChildWindow::AlarmEditor: return m_ctlAlarms->frm();
    case ChildWindow::PyrxEditor: return m_ctlPyrx->frm();
    case ChildWindow::RelayEditor: return m_ctlRelays->frm();
    case ChildWindow::Progress: return m_progress;
    default: return nullptr;
    }
}

void frmSDI::closeItemEditors()
{
    if (m_ctlRelays)
        m_ctlRelays->closeAsUser();
    releaseRelayEditor();
    if (m_ctlAlarms)
        m_ctlAlarms->closeAsUser();
    releaseAlarmEditor();
    if (m_ctlPyrx)
        m_ctlPyrx->closeAsUser();
    releasePyrxEditor();
}
