// The main window's side of the item editors: openers, event handlers, release, and the
// silent passes of the rebuilds and of Send Data.
#include "common/controls/msgbox/MyMsgBox.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/krvsys0111/PyrxEditor.h"
#include "gen1/krvsys0111/RelayEditor.h"
#include "gen1/krvsys0111/frmSDI.h"

#include <QAction>

namespace krv111 {

namespace {
// Pause between two relays in the Send Data pass, spent through the program's wait function.
constexpr int kEditorPauseMs = 50;
}

// The main window is enabled again before the slot lets go of its editor.
void frmSDI::releaseEditor(EditorSlotBase& slot)
{
    setEnabled(true);
    slot.release();
}

QWidget* frmSDI::activationTarget() const
{
    if (QWidget* w = frmpyrx.shownWindow())
        return w;
    return frmrly.shownWindow();
}

// Each open editor is closed through its own close handler, before the base window unloads.
void frmSDI::Form_Unload()
{
    // As their Cancel would: nothing applied.
    if (frmpyrx)
        frmpyrx_clos();
    if (frmrly)
        frmrly_clos();
    Gen1ConfigWindow::Form_Unload();
}

// ---------------------------------------------------------------- module inputs

void frmSDI::mnupyrxs_Click(int n)
{
    // Read once, so the editor opens and shows in the same mode.
    const bool shown = m_program.state.showForms;
    editPyrxNr = n;
    clsPyrx* editor = openEditor(this, frmpyrx, shown, &frmSDI::frmpyrx_clos, &frmSDI::frmpyrx_update);
    editor->setAlarmTitle(pyrxTitle(n));
    editor->relayset = m_program.wMask(1);
    editor->setValues(readPyrxInput(m_ctx, n));
    editor->showform(shown, this);
}

void frmSDI::frmpyrx_update()
{
    clsPyrx* editor = frmpyrx.get();
    if (!editor)
        return;
    const int n = editPyrxNr;
    const PyrxValues values = editor->values();
    QAction* item = action(QStringLiteral("mnuPyrx") + QString::number(n));
    // The values are applied with the visibility of the input's menu item. For input n the two
    // table items are 2n+1 and 2n+2: for n = 3, items 7 and 8.
    const PyrxApplyResult result = applyPyrxInput(m_ctx, n, values, item && item->isVisible());
    editor->oor = result.oor;
    if (result.tableItems) {
        mnutb(2 * n + 1)->setVisible(result.tableItems->first);
        mnutb(2 * n + 2)->setVisible(result.tableItems->second);
    }
    // Only with shown forms and an in-range result does this editor end here. A positive relay
    // number then opens that relay's editor straight away.
    if (m_program.state.showForms && !editor->oor && editor->cs) {
        editItemNr = values.operateRelay;
        releaseEditor(frmpyrx);
        if (values.operateRelay > 0)
            mnurly_Click(values.operateRelay);
    }
    m_program.showTextWhenFree();
}

void frmSDI::frmpyrx_clos() { releaseEditor(frmpyrx); }

// ---------------------------------------------------------------- relays

void frmSDI::mnurly_Click(int n)
{
    const bool shown = m_program.state.showForms;
    clsRelay* editor = openEditor(this, frmrly, shown, &frmSDI::frmrly_clos, &frmSDI::frmrly_update);
    editItemNr = n;
    editor->setAlarmTitle(QStringLiteral("Relay ") + QString::number(n));
    const RelayOpening opening = readRelay(m_ctx, n);
    editor->open(opening, m_program.state.flags, m_program.state.channelTitles);
    if (opening.coolingStage())
        noCoolingAlarm = false;
    editor->showform(shown, this);
}

void frmSDI::frmrly_update()
{
    clsRelay* editor = frmrly.get();
    if (!editor)
        return;
    const int n = editItemNr;
    RelayValues values = editor->values();
    // Anything but Yes to the question keeps the editor open, marked out of range, and nothing is
    // applied.
    if (editor->cs && values.conn == kEquipChange) {
        const int answer = myMsgBox(relayChangeQuestion(),
                                    MsgBoxFlags::YesNo + MsgBoxFlags::Exclamation + MsgBoxFlags::DefaultButton2,
                                    QStringLiteral("WARNING"));
        if (answer != MsgBoxResult::Yes) {
            editor->oor = true;
            return;
        }
        setEnabled(true);
        // After Yes the relay is disabled and its menu item hidden, and only then are the editor's
        // values applied.
        disableRelay(m_ctx, n);
        if (QAction* item = action(QStringLiteral("mnuRelay") + QString::number(n)))
            item->setVisible(false);
    }
    editor->oor = false;
    applyRelay(m_ctx, n, values);
    if (editor->cs)
        releaseEditor(frmrly);
    m_program.showTextWhenFree();
}

void frmSDI::frmrly_clos() { releaseEditor(frmrly); }

// ---------------------------------------------------------------- silent passes

void frmSDI::runEditorSilently(Krv111Windows::Editor editor, int n)
{
    // Each pass opens the editor, applies its values as its update would, and lets the slot go.
    // Any other editor value does nothing.
    switch (editor) {
    case Krv111Windows::Editor::Pyrx:
        mnupyrxs_Click(n);
        frmpyrx_update();
        frmpyrx.release();
        break;
    case Krv111Windows::Editor::Relay:
        mnurly_Click(n);
        frmrly_update();
        frmrly.release();
        break;
    default:
        break;
    }
}

void frmSDI::relaySendPass()
{
    // Relays 1 to 12 whose menu item is visible: each editor is opened, which reads the relay from
    // the document, then released without an update.
    for (int n = 1; n <= 12; ++n) {
        QAction* item = action(QStringLiteral("mnuRelay") + QString::number(n));
        if (!item || !item->isVisible())
            continue;
        mnurly_Click(n);
        frmrly.release();
        m_program.wait(kEditorPauseMs);
    }
}

} // namespace krv111
