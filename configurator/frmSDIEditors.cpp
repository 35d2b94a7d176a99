// The main window's side of the item editors: opening them, writing what they show into the
// record on their update events, keeping the relay editor in front, and closing them.
#include "configurator/frmSDI.h"

#include "common/controls/entry/KeptMark.h"
#include "common/controls/entry/ctrVar.h"
#include "common/rules/ItemEditRules.h"
#include "common/rules/RetransmitRules.h"
#include "common/rules/RequiredParameters.h"
#include "configurator/editors/EditorFocus.h"
#include "configurator/editors/RecordWriteBack.h"
#include "configurator/editors/clsAlarms.h"
#include "configurator/editors/clsPyrxAlarms.h"
#include "configurator/editors/clsRelay.h"
#include "configurator/editors/clsRtx.h"
#include "configurator/editors/frmAlmPyrx.h"
#include "configurator/editors/frmPyrx.h"
#include "configurator/editors/frmRelay.h"
#include "configurator/editors/frmRtx.h"
#include "configurator/frmRtxCalib.h"
#include "configurator/sections/frmSetup.h"
#include "configurator/sections/frmSystem.h"
#include "configurator/sections/frmTransformer.h"

#include <QAction>

clsAlarms* frmSDI::ctlAlarms() const { return m_ctlAlarms; }
clsPyrxAlarms* frmSDI::ctlPyrx() const { return m_ctlPyrx; }
clsRelay* frmSDI::ctlRelays() const { return m_ctlRelays; }
clsRtx* frmSDI::ctlRtx() const { return m_ctlRtx; }
frmTransformer* frmSDI::transformerWindow() const { return m_transformer; }
frmSetup* frmSDI::setupWindow() const { return m_setup; }
frmSystem* frmSDI::systemWindow() const { return m_system; }

// ---- Opening ----

namespace {

// The main window keeps at most one wrapper per kind. Events of a wrapper it no longer holds
// (the close that OK raises after its update handed the alarm over to the channel editor)
// do nothing.
template <class Wrapper, class Sender, class... Args, class Handler>
void whileHeld(frmSDI* main, const QPointer<Wrapper>& held, Wrapper* editor, void (Sender::*signal)(Args...),
               Handler handler)
{
    QObject::connect(editor, signal, main, [&held, editor, handler](Args... args) {
        if (held == editor)
            handler(args...);
    });
}

// The alarm and channel editors open the relay editor and keep it in front of them.
template <class Wrapper, class Handler>
void watchRelayOperating(frmSDI* main, const QPointer<Wrapper>& held, Wrapper* editor, Handler onUpdate)
{
    whileHeld(main, held, editor, &RelayOperatingWrapper::EvUpdate, onUpdate);
    whileHeld(main, held, editor, &RelayOperatingWrapper::EvRelay, [main](qint16 relay) { main->showRelayEditor(relay); });
    QObject::connect(editor, &RelayOperatingWrapper::EvActivate, main, [main] {
        if (main->relayEditorOpen && main->ctlRelays())
            main->ctlRelays()->SetFocus();
    });
}

// An editor replaced by a new one of its kind goes as one closed by its owner: unapplied
// changes are announced before they are dropped.
template <class Wrapper>
void releaseWrapper(QPointer<Wrapper>& held, bool& open)
{
    open = false;
    if (Wrapper* editor = held) {
        held = nullptr;
        if (editor->frm()->changesPending())
            editor->closeAsUser();
        editor->release();
    }
}

} // namespace

void frmSDI::showAlarmEditor(int n)
{
    releaseAlarmEditor();
    auto* editor = new clsAlarms(*this, this);
    m_ctlAlarms = editor;
    alarmEditorOpen = true;
    whileHeld(this, m_ctlAlarms, editor, &ItemEditorWrapper::EvClose, [this] { releaseAlarmEditor(); });
    watchRelayOperating(this, m_ctlAlarms, editor, [this](bool rlyCfg) { ctlAlarms_EvUpdate(rlyCfg); });
    editor->setAlarmNr(qint16(n));
    editor->ShowForm();
}

void frmSDI::showPyrxAlarmEditor(int n)
{
    releasePyrxEditor();
    auto* editor = new clsPyrxAlarms(*this, this);
    m_ctlPyrx = editor;
    pyrxEditorOpen = true;
    whileHeld(this, m_ctlPyrx, editor, &ItemEditorWrapper::EvClose, [this] { releasePyrxEditor(); });
    watchRelayOperating(this, m_ctlPyrx, editor, [this](bool rlyCfg) { ctlPyrx_EvUpdate(rlyCfg); });
    editor->setPyrxNr(qint16(n));
    editor->ShowForm();
}

void frmSDI::showRelayEditor(int n)
{
    releaseRelayEditor();
    auto* editor = new clsRelay(*this, this);
    m_ctlRelays = editor;
    relayEditorOpen = true;
    whileHeld(this, m_ctlRelays, editor, &ItemEditorWrapper::EvClose, [this] { releaseRelayEditor(); });
    whileHeld(this, m_ctlRelays, editor, &clsRelay::EvUpdate, [this] { ctlRelays_EvUpdate(); });
    editor->setRelayNr(qint16(n));
    editor->ShowForm();
}

void frmSDI::showRtxEditor(int n)
{
    releaseRtxEditor();
    auto* editor = new clsRtx(*this, this);
    m_ctlRtx = editor;
    rtxEditorOpen = true;
    whileHeld(this, m_ctlRtx, editor, &ItemEditorWrapper::EvClose, [this] { releaseRtxEditor(); });
    whileHeld(this, m_ctlRtx, editor, &clsRtx::EvUpdate, [this] { ctlRtx_EvUpdate(); });
    editor->setRtxNr(qint16(n));
    editor->ShowForm();
}

void frmSDI::releaseAlarmEditor() { releaseWrapper(m_ctlAlarms, alarmEditorOpen); }
void frmSDI::releasePyrxEditor() { releaseWrapper(m_ctlPyrx, pyrxEditorOpen); }
void frmSDI::releaseRelayEditor() { releaseWrapper(m_ctlRelays, relayEditorOpen); }
void frmSDI::releaseRtxEditor() { releaseWrapper(m_ctlRtx, rtxEditorOpen); }

// ---- Update events ----
//
// Each editor's write runs twice on copies of the record: with the values its controls showed
// when they were filled, and with the values they show now. Only the fields where the two
// differ go into the record (the fields the user changed and those the rules bind to them);
// an entry the item's kind hides, a code no option stands for and a rule's normalisation of
// what nobody touched stay as they came.

namespace {
// A relay an editor's list offers: one that is switched on. A relay kept as it came is not
// configured from here.
bool offeredRelay(int relayNr, const CfgRecord& r)
{
    return relayNr >= 1 && relayNr <= cfg::kRelayCount && r.relays[size_t(relayNr - 1)].enabled != 0;
}
} // namespace

void frmSDI::ctlAlarms_EvUpdate(bool rlyCfg)
{
    clsAlarms* editor = m_ctlAlarms;
    if (!editor)
        return;
    CfgRecord& r = m_ctx.globalCfg;
    CfgRecord applied = r;
    const EditorFollowUp next = applyAlarmEdit(editor->AlarmNr(), editor->values(), rlyCfg, applied, m_ctx.now());
    if (next.pyrxChannel != 0) {
        releaseAlarmEditor();
        showPyrxAlarmEditor(next.pyrxChannel);
        updateText(true);
        return;
    }
    CfgRecord shownAs = r;
    applyAlarmEdit(editor->AlarmNr(), editor->shownValues(), rlyCfg, shownAs, m_ctx.now());
    bool changed = takeChangedFields(r, shownAs, applied, m_ctx.program.edition);
    // A number that came in a text the Send cannot carry goes once the user chose on its entry,
    // the number it showed included.
    const int alarm = editor->AlarmNr();
    const bool entriesGone = letUnsendableKeptGo(editor->window()->valueEntries(), r, m_ctx.program.edition,
                                                 [alarm](int i) { return frmAlmPyrx::valueField(alarm, i); });
    if (letUnsendableKeptGo(editor->window()->codeControls(alarm), r, m_ctx.program.edition) || entriesGone) {
        r.date = applied.date;
        changed = true;
    }
    if (!changed)
        return;
    if (offeredRelay(next.relayNr, r))
        showRelayEditor(next.relayNr);
    updateText(true);
}

void frmSDI::ctlPyrx_EvUpdate(bool rlyCfg)
{
    clsPyrxAlarms* editor = m_ctlPyrx;
    if (!editor)
        return;
    CfgRecord& r = m_ctx.globalCfg;
    CfgRecord applied = r;
    const EditorFollowUp next = applyPyrxEdit(editor->pyrxNr(), editor->values(), rlyCfg, applied, m_ctx.now());
    CfgRecord shownAs = r;
    applyPyrxEdit(editor->pyrxNr(), editor->shownValues(), rlyCfg, shownAs, m_ctx.now());
    bool changed = takeChangedFields(r, shownAs, applied, m_ctx.program.edition);
    // A number that came in a text the Send cannot carry goes once the user chose on its entry,
    // the number it showed included.
    const int channel = editor->pyrxNr();
    const bool entriesGone = letUnsendableKeptGo(editor->window()->valueEntries(), r, m_ctx.program.edition,
                                                 [channel](int i) { return frmPyrx::valueField(channel, i); });
    if (letUnsendableKeptGo(editor->window()->codeControls(channel), r, m_ctx.program.edition) || entriesGone) {
        r.date = applied.date;
        changed = true;
    }
    if (!changed)
        return;
    m_ctx.pyrxChangesPending = true;
    if (offeredRelay(next.relayNr, r))
        showRelayEditor(next.relayNr);
    updateMenu();
}

void frmSDI::ctlRelays_EvUpdate()
{
    clsRelay* editor = m_ctlRelays;
    if (!editor)
        return;
    CfgRecord& r = m_ctx.globalCfg;
    const int relayNr = editor->RelayNr();
    CfgRecord applied = r;
    if (!writeRelayEdit(relayNr, editor->values(), applied, m_ctx.now()))
        return;
    CfgRecord shownAs = r;
    writeRelayEdit(relayNr, editor->shownValues(), shownAs, m_ctx.now());
    const CfgRecord before = r;
    bool changed = takeChangedFields(r, shownAs, applied, m_ctx.program.edition);
    // A word that came in a text the Send cannot carry goes once the user chose on one of its
    // controls, the value shown included.
    if (letUnsendableKeptGo(editor->window()->codeControls(relayNr), r, m_ctx.program.edition)) {
        r.date = applied.date;
        changed = true;
    }
    if (!changed)
        return;
    updateText(true);
    mnuOpt[1]->setChecked(relayEditMessages(relayNr, before, r, m_ctx.program.oem, mnuOpt[1]->isChecked()));
}

void frmSDI::ctlRtx_EvUpdate()
{
    clsRtx* editor = m_ctlRtx;
    if (!editor)
        return;
    CfgRecord& r = m_ctx.globalCfg;
    CfgRecord applied = r;
    applyRtxEdit(editor->rtxNr(), editor->values(), applied, m_ctx.now());
    CfgRecord shownAs = r;
    applyRtxEdit(editor->rtxNr(), editor->shownValues(), shownAs, m_ctx.now());
    bool changed = takeChangedFields(r, shownAs, applied, m_ctx.program.edition);
    // A current the user chose, the 0 shown in place of a kept one included, goes as chosen; so
    // does a reading or a word that came in a text the Send cannot carry.
    if (letUnsendableKeptGo(editor->window()->codeControls(editor->rtxNr()), r, m_ctx.program.edition)) {
        r.date = applied.date;
        changed = true;
    }
    for (int i = 0; i < 2; ++i) {
        if ((!keptUnchosen(editor->window()->vcUa[size_t(i)])
             && cfgLetKeptNumberGo(r, m_ctx.program.edition, frmRtx::loopCurrentField(editor->rtxNr(), i)))
            || letUnsendableKeptGo(editor->window()->vcRead[size_t(i)], r, m_ctx.program.edition,
                                   frmRtx::readingField(editor->rtxNr(), i))) {
            r.date = applied.date;
            changed = true;
        }
    }
    if (!changed)
        return;
    // The outputs' calibration waits until the unit holds what was edited.
    m_ctx.rtxChangesPending = true;
    updateMenu();
}

// ---- Focus and closing ----

QWidget* frmSDI::activationTarget() const
{
    OpenChildren open;
    open.alarmEditor = alarmEditorOpen && m_ctlAlarms;
    open.pyrxEditor = pyrxEditorOpen && m_ctlPyrx;
    open.relayEditor = relayEditorOpen && m_ctlRelays;
    open.rtxEditor = rtxEditorOpen && m_ctlRtx;
    open.setup = frmSetupActive && m_setup;
    open.system = frmSystemActive && m_system;
    open.transformer = frmTransformerActive && m_transformer;
    open.rtxCalibration = frmRtxCalibActive && m_rtxCalibWindow && m_rtxCalibWindow->isVisible();
    open.wtaSimulation = frmWtaActive && m_wta && m_wta->isVisible();
    open.progress = m_progress->progressShown() && m_progress->isVisible();
    switch (focusTarget(open)) {
    case ChildWindow::AlarmEditor: return m_ctlAlarms->frm();
    case ChildWindow::PyrxEditor: return m_ctlPyrx->frm();
    case ChildWindow::RelayEditor: return m_ctlRelays->frm();
    case ChildWindow::RtxEditor: return m_ctlRtx->frm();
    case ChildWindow::Setup: return m_setup;
    case ChildWindow::System: return m_system;
    case ChildWindow::Transformer: return m_transformer;
    case ChildWindow::RtxCalibration: return m_rtxCalibWindow;
    case ChildWindow::WtaSimulation: return m_wta;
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
    if (m_ctlRtx)
        m_ctlRtx->closeAsUser();
    releaseRtxEditor();
}

// ---- Section windows ----

namespace {

// One modeless instance of a section window: made on the first call, brought to the front
// on the next; the window clears its flag when it unloads.
template <typename Window>
void showSectionWindow(frmSDI* main, SectionWindowHost& host, QPointer<Window>& slot, bool& active)
{
    active = true;
    if (!slot) {
        auto* window = new Window(host, main);
        slot = window;
        QObject::connect(window, &Window::unloaded, main, [&slot, &active, window] {
            if (slot == window) {
                slot = nullptr;
                active = false;
            }
            window->deleteLater();
        });
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
}

} // namespace

void frmSDI::showTransformerWindow()
{
    showSectionWindow(this, *this, m_transformer, frmTransformerActive);
}

void frmSDI::showSetupWindow()
{
    showSectionWindow(this, *this, m_setup, frmSetupActive);
}

void frmSDI::showSystemWindow()
{
    showSectionWindow(this, *this, m_system, frmSystemActive);
}

void frmSDI::unloadSectionWindows()
{
    if (frmSetupActive && m_setup)
        m_setup->close();
    if (frmSystemActive && m_system)
        m_system->close();
    if (frmTransformerActive && m_transformer)
        m_transformer->close();
}
