// The main window's side of the item editors: openers, event handlers, release, and the
// silent passes of the rebuilds and of Send Data.
#include "common/controls/msgbox/MyMsgBox.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/krvsys0111/AlarmEditor.h"
#include "gen1/configurators/krvsys0111/Krv111ListLines.h"
#include "gen1/configurators/krvsys0111/PyrxEditor.h"
#include "gen1/configurators/krvsys0111/RelayEditor.h"
#include "gen1/configurators/krvsys0111/RtxEditor.h"
#include "gen1/configurators/krvsys0111/frmSDI.h"

#include <QAction>
#include <QScopeGuard>

#include <utility>

namespace krv111 {

namespace {
// The pause openAndRelease waits between two editors.
constexpr int kEditorPauseMs = 50;
}

// A silent editor reports no edited fields, so its apply goes by the values alone.
EditedFields frmSDI::editedFields(const ItemEditor& editor) const
{
    return m_program.state.showForms ? editor.fields.edited() : EditedFields();
}

// Only ever true for a shown editor; a silent editor always goes on to its apply.
bool frmSDI::nothingEdited(const ItemEditor& editor) const
{
    return m_program.state.showForms && editor.fields.edited().isEmpty();
}

// The main window is enabled before the slot is released.
void frmSDI::releaseEditor(EditorSlotBase& slot)
{
    setEnabled(true);
    slot.release();
}

// A table wizard comes first, then the first shown editor in the order alarm, module input, relay,
// retransmit; with none shown, nullptr.
QWidget* frmSDI::activationTarget() const
{
    if (QWidget* wizard = tableWindow())
        return wizard;
    for (const EditorSlotBase* slot : {static_cast<const EditorSlotBase*>(&frmalm), static_cast<const EditorSlotBase*>(&frmpyrx),
                                       static_cast<const EditorSlotBase*>(&frmrly), static_cast<const EditorSlotBase*>(&frmrtx)})
        if (QWidget* w = slot->shownWindow())
            return w;
    return nullptr;
}

// Each open editor goes through its close handler, then the table wizards are released, then the
// shared unload runs.
void frmSDI::Form_Unload()
{
    // As their Cancel would: nothing applied.
    if (frmalm)
        frmalm_clos();
    if (frmrtx)
        frmrtx_clos();
    if (frmpyrx)
        frmpyrx_clos();
    if (frmrly)
        frmrly_clos();
    releaseTables();
    Gen1ConfigWindow::Form_Unload();
}

// ---------------------------------------------------------------- alarms

qint32 frmSDI::getMaxCurrent(int source) const
{
    // The limit is computed from the data string and the mask of enabled module inputs.
    return krv111::getMaxCurrent(m_ctx.note.dataString, m_program.state.pyrxEnabledMask, source);
}

// The editor's title, opening values and spin limits are set before it is shown; the kept note is
// added only when it is shown, and fields.filled() runs last on both paths.
void frmSDI::mnualm_Click(int n)
{
    const Krv111State& s = m_program.state;
    const bool shown = s.showForms;
    clsAlarm* editor = openEditor(this, frmalm, shown, &frmSDI::frmalm_clos, &frmSDI::frmalm_update);
    // A source change in the editor resets its spins through frmalm_SrcChange, and maxCurrent lets
    // the editor ask for the current limit itself.
    connect(editor, &clsAlarm::SrcChange, this, &frmSDI::frmalm_SrcChange);
    editor->maxCurrent = [this](int source) { return getMaxCurrent(source); };
    // The number is set before reading, since frmalm_update uses editItemNr to pick the alarm.
    editItemNr = n;
    editor->setAlarmTitle(QStringLiteral("Alarm ") + QString::number(n));
    const AlarmOpening opening = readAlarm(m_ctx, n, s.layoutUpgraded, s.flags);
    editor->open(opening);
    // The first call also records the opening set point and hysteresis as the editor's initial
    // values.
    frmalm_SrcChange(opening.setpoint, opening.hysteresis);
    editor->showform(shown, this, s.channelTitles);
    // The note is read on the window only: an editor of a silent pass is never shown.
    if (!shown) {
        editor->fields.filled();
        return;
    }
    // Alarm n owns C fields 5(n-1)+1 to 5(n-1)+5; for alarm 3 that is 11 to 15, with set point 12
    // and hysteresis 13.
    const int first = 5 * (n - 1) + 1;
    const auto alarmField = [first](const FieldKey& k) {
        return k.first == QLatin1Char('C') && k.second >= first && k.second < first + 5;
    };
    QStringList lines = krv111KeptLines(m_ctx, alarmField);
    // The flag is set when the set point or hysteresis field has kept lines; once true it stays
    // true.
    editor->keepOpeningValues = editor->keepOpeningValues || !krv111KeptLines(m_ctx, [first](const FieldKey& k) {
                                                                    return k.first == QLatin1Char('C')
                                                                        && (k.second == first + 1 || k.second == first + 2);
                                                                }).isEmpty();
    // With the source unshown, its text is put first, and the set point and hysteresis get a line
    // quoting the record when they have no kept line of their own.
    if (editor->sourceUnshown()) {
        // The source, and the set point and hysteresis kept with it in its own units.
        const QString source = alarmKeptSourceText(m_ctx, n);
        if (!lines.contains(source))
            lines.prepend(source);
        const std::pair<int, const char*> values[] = {{first + 1, "set point"}, {first + 2, "hysteresis"}};
        for (const auto& [field, name] : values) {
            const FieldKey key{QLatin1Char('C'), field};
            if (krv111KeptLines(m_ctx, [&key](const FieldKey& k) { return k == key; }).isEmpty())
                lines << QStringLiteral("The C record, field %1 (alarm %2 %3), holds %4, kept with its source.")
                             .arg(field)
                             .arg(n)
                             .arg(QLatin1String(name))
                             .arg(recordFieldText(m_ctx.note.dataString.text(), QLatin1Char('C'), field));
        }
    }
    // The predicate matches no field, so the note is made of the assembled lines only.
    showKeptNote(editor->form()->lblKept, krv111KeptNote(m_ctx, [](const FieldKey&) { return false; }, lines));
    editor->fields.filled();
}

// The value -10000 marks an initial value not yet taken, so only the first call records the
// opening set point and hysteresis.
void frmSDI::frmalm_SrcChange(qint32 setpoint, qint32 hysteresis)
{
    clsAlarm* editor = frmalm.get();
    if (!editor)
        return;
    if (editor->iniHysteresis == -10000)
        editor->iniHysteresis = hysteresis;
    if (editor->iniSetPoint == -10000)
        editor->iniSetPoint = setpoint;
    const int source = editor->source();
    // A non-zero G field 12 selects the 250 scale for the limits.
    const bool scale250 = getSys(m_ctx.note.dataString, QStringLiteral("G,"), 12) != 0;
    // Only a current source gets a current limit; any other source passes 0.
    const AlarmLimits limits = alarmLimits(source, scale250, isCurrentSource(source) ? getMaxCurrent(source) : 0);
    frmAlarm* f = editor->form();
    f->setSpin(0, limits.multiplier, limits.setpointMin, limits.setpointMax, setpoint);
    f->setSpin(1, limits.multiplier, 0, limits.hysteresisMax, hysteresis);
}

void frmSDI::frmalm_update()
{
    clsAlarm* editor = frmalm.get();
    if (!editor)
        return;
    // Read before toRelay overwrites editItemNr with the relay number.
    const int n = editItemNr;
    AlarmValues values = editor->values();
    QAction* item = action(QStringLiteral("mnuAlarm") + QString::number(n));
    EditedFields edited = editedFields(*editor);
    // An upgraded file's older codes of none and sensor failure are the upgrade's to rewrite.
    const FieldKey word{QLatin1Char('C'), 5 * (n - 1) + 1};
    const int stored = (getSys(m_ctx.note.dataString, QStringLiteral("C,"), word.second) >> 8) & 63;
    if (m_program.state.layoutUpgraded && (stored == 20 || stored == 21))
        edited.insert(word, 0x3F00);
    // OK leads to the alarm's relay.
    const auto toRelay = [this, &values] {
        editItemNr = values.oprly;
        releaseEditor(frmalm);
        if (values.oprly > 0)
            mnurly_Click(values.oprly);
    };
    // Closed or applied with no change, the editor writes nothing and judges nothing.
    if (m_program.state.showForms && edited.isEmpty()) {
        editor->oor = false;
        if (editor->cs)
            toRelay();
        return;
    }
    // The item's visibility, the edited fields and the unshown fields, including the operate
    // relay's, go to applyAlarm, with the last argument true on a silent pass.
    const AlarmApplyResult result =
        applyAlarm(m_ctx, m_program.state, n, values, item && item->isVisible(), edited,
                   editor->unshownFields()
                       + relayUnshown(m_ctx, word, 0, values.oprly, edited, QStringLiteral("ALARM %1 OPERATE RELAY: ").arg(n)),
                   !m_program.state.showForms);
    // For a remote result the editor is reset to the applied source, with sensor failure and the
    // sbk flag cleared.
    if (result.remote) {
        editor->setSource(values.source);
        editor->setSfail(false);
        editor->setSbk(false);
    }
    editor->oor = result.oor;
    // A hand-over happens only from a shown editor, within range, when cs is set.
    const bool handOver = m_program.state.showForms && !editor->oor && editor->cs;
    // editPyrxNr is set even on a silent pass; a shown hand-over opens that module input instead
    // of the relay.
    if (result.pyrxInput > 0) {
        editPyrxNr = result.pyrxInput;
        if (handOver) {
            releaseEditor(frmalm);
            mnupyrxs_Click(result.pyrxInput);
        }
    } else if (handOver) {
        toRelay();
    }
    m_program.showTextWhenFree();
}

void frmSDI::frmalm_clos() { releaseEditor(frmalm); }

// ---------------------------------------------------------------- retransmit outputs

void frmSDI::mnurtx_Click(int n)
{
    const Krv111State& s = m_program.state;
    const bool shown = s.showForms;
    clsRtx* editor = openEditor(this, frmrtx, shown, &frmSDI::frmrtx_clos, &frmSDI::frmrtx_update);
    editItemNr = n;
    editor->setAlarmTitle(QStringLiteral("Retransmit ") + QString::number(n));
    editor->open(n, readRtx(m_ctx, n, s.flags));
    editor->showform(shown, this, s.channelTitles);
    editor->fields.filled();
}

void frmSDI::frmrtx_update()
{
    clsRtx* editor = frmrtx.get();
    if (!editor)
        return;
    // A shown retransmit editor with no change is released on cs without calling applyRtx.
    if (nothingEdited(*editor)) {
        editor->oor = false;
        if (editor->cs)
            releaseEditor(frmrtx);
        return;
    }
    const int n = editItemNr;
    RtxValues values = editor->values();
    QAction* item = action(QStringLiteral("mnuRetransmit") + QString::number(n));
    const RtxApplyResult result =
        applyRtx(m_ctx, m_program.state, n, values, item && item->isVisible(), editedFields(*editor), editor->sourceUnshown(),
                 !m_program.state.showForms);
    // When reset is reported, the editor shows the values as applyRtx left them.
    if (result.reset)
        editor->setValues(values);
    editor->oor = result.oor;
    if (!editor->oor && editor->cs)
        releaseEditor(frmrtx);
    m_program.showTextWhenFree();
}

void frmSDI::frmrtx_clos() { releaseEditor(frmrtx); }

// ---------------------------------------------------------------- module inputs

void frmSDI::mnupyrxs_Click(int n)
{
    const bool shown = m_program.state.showForms;
    // Set before opening, because frmpyrx_update reads editPyrxNr, not editItemNr.
    editPyrxNr = n;
    clsPyrx* editor = openEditor(this, frmpyrx, shown, &frmSDI::frmpyrx_clos, &frmSDI::frmpyrx_update);
    editor->setAlarmTitle(pyrxTitle(n));
    editor->relayset = m_program.wMask(1);
    const PyrxValues opening = readPyrxInput(m_ctx, n);
    editor->setValues(opening);
    // A negative range marks an input opened on a kind and full scale no range shows.
    editor->bindFields(n, opening.range < 0);
    editor->showform(shown, this);
    if (shown) {
        // Input n owns H fields 8(n-1)+1 to 8n; input 2 owns 9 to 16.
        const int first = 8 * (n - 1) + 1;
        showKeptNote(editor->form()->lblKept,
                     krv111KeptNote(m_ctx, [first](const FieldKey& k) {
                         return k.first == QLatin1Char('H') && k.second >= first && k.second < first + 8;
                     }, opening.range < 0 ? QStringList{pyrxKeptRangeText(m_ctx, n)} : QStringList()));
    }
    editor->fields.filled();
}

void frmSDI::frmpyrx_update()
{
    clsPyrx* editor = frmpyrx.get();
    if (!editor)
        return;
    const int n = editPyrxNr;
    const PyrxValues values = editor->values();
    const auto handOver = [this, &values] {
        editItemNr = values.operateRelay;
        releaseEditor(frmpyrx);
        if (values.operateRelay > 0)
            mnurly_Click(values.operateRelay);
    };
    if (nothingEdited(*editor)) {
        editor->oor = false;
        if (editor->cs)
            handOver();
        return;
    }
    QAction* item = action(QStringLiteral("mnuPyrx") + QString::number(n));
    const bool enabled = item && item->isVisible();
    const EditedFields edited = editedFields(*editor);
    const FieldKey word{QLatin1Char('H'), 8 * (n - 1) + 1};
    // Opened on a kind and full scale no range shows, the block stays until the user chooses
    // one, and is named as it is, not checked as a range the window does not show.
    const bool withoutRange = editor->openedWithoutRange();
    // Any edited bit above bit 10 of the input's first H word counts as the range; bits 0 to 10 do
    // not, so a mask of 0x800 counts and 0x7FF does not.
    const bool rangeEdited = (edited.bits(word) & ~qint64(0x7FF)) != 0;
    // Nothing is applied, and oor keeps the editor open until a range is chosen.
    if (withoutRange && rangeEdited && values.range < 0) {
        // The thresholds changed with no range chosen: they have no unit yet.
        rangeBox(pyrxNoRangeText(m_ctx, n));
        editor->oor = true;
        return;
    }
    const bool noRange = withoutRange && !rangeEdited;
    // On a silent pass an enabled input without a range gets its box here, since no window shows
    // it.
    if (noRange && enabled && !m_program.state.showForms)
        rangeBox(pyrxNoRangeText(m_ctx, n));
    const QString prefix = QStringLiteral("PYRX %1 ").arg(n);
    PyrxApplyResult result = applyPyrxInput(
        m_ctx, n, values, enabled && !noRange, edited,
        // An input whose item is hidden has no window to choose a range in: what it cannot show
        // goes back as it came, its lines not marked as held.
        (withoutRange && enabled ? pyrxUnshownFields(n) : QList<Krv111OutOfRange>())
            + relayUnshown(m_ctx, word, 0, values.operateRelay, edited, prefix + QStringLiteral("OPERATE RELAY: "))
            + relayUnshown(m_ctx, word, 7, values.associatedRelay, edited, prefix + QStringLiteral("RELAY ASSOCIATION: ")),
        !m_program.state.showForms);
    editor->oor = result.oor;
    // Without a range the table items keep their visibility.
    if (noRange)
        result.tableItems.reset();
    if (result.tableItems) {
        // Input n's AC and DC items are 2n+1 and 2n+2, after the three RTD tables; input 1 gives 3
        // and 4, input 8 gives 17 and 18.
        mnutb(2 * n + 1)->setVisible(result.tableItems->first);
        mnutb(2 * n + 2)->setVisible(result.tableItems->second);
    }
    if (m_program.state.showForms && !editor->oor && editor->cs)
        handOver();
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
    editor->open(n, opening, m_program.state.flags, m_program.state.channelTitles);
    // This also runs on a silent pass, which is how relaySendPass clears noCoolingAlarm.
    if (opening.coolingStage())
        noCoolingAlarm = false;
    editor->showform(shown, this);
    if (shown) {
        const QString kept = editor->keptEquipmentText(n);
        // The note covers relay n's D field 2n-1, so relay 3 gives D field 5.
        showKeptNote(editor->form()->lblKept,
                     krv111KeptNote(m_ctx, [n](const FieldKey& k) { return k == FieldKey{QLatin1Char('D'), 2 * n - 1}; },
                                    kept.isEmpty() ? QStringList() : QStringList{kept}));
    }
    editor->fields.filled();
}

void frmSDI::frmrly_update()
{
    clsRelay* editor = frmrly.get();
    if (!editor)
        return;
    const int n = editItemNr;
    RelayValues values = editor->values();
    // Closed or applied with no change, the editor writes nothing and asks nothing.
    if (nothingEdited(*editor)) {
        editor->oor = false;
        if (editor->cs)
            releaseEditor(frmrly);
        return;
    }
    // A relay only the sensor failure operates drives an alarm once the user changes it.
    const bool forced = m_program.state.showForms && editor->forcedAlarm();
    if (forced) {
        values.conn = kEquipAlarm;
        values.seq = false;
    }
    // On a change of equipment, No leaves the editor open with nothing applied; Yes disables the
    // relay and hides its menu item, then applies.
    if (editor->cs && values.conn == kEquipChange) {
        const int answer = myMsgBox(relayChangeQuestion(),
                                    MsgBoxFlags::YesNo + MsgBoxFlags::Exclamation + MsgBoxFlags::DefaultButton2,
                                    QStringLiteral("WARNING"));
        if (answer != MsgBoxResult::Yes) {
            editor->oor = true;
            return;
        }
        setEnabled(true);
        disableRelay(m_ctx, n);
        if (QAction* item = action(QStringLiteral("mnuRelay") + QString::number(n)))
            item->setVisible(false);
    }
    editor->oor = false;
    EditedFields edited = editedFields(*editor);
    // The 0xF0 mask on D field 2n-1 makes the apply write the forced equipment bits even though
    // the user did not touch them.
    if (forced)
        edited.insert({QLatin1Char('D'), 2 * n - 1}, 0xF0);
    applyRelay(m_ctx, n, values, edited);
    if (editor->cs)
        releaseEditor(frmrly);
    m_program.showTextWhenFree();
}

void frmSDI::frmrly_clos() { releaseEditor(frmrly); }

// ---------------------------------------------------------------- silent passes

void frmSDI::runEditorSilently(Krv111Windows::Editor editor, int n)
{
    // Never shown, whoever runs it.
    const bool shown = std::exchange(m_program.state.showForms, false);
    // The earlier showForms value is restored on every exit from the switch.
    const auto restore = qScopeGuard([this, shown] { m_program.state.showForms = shown; });
    // Each case opens, applies with no edited fields and discards the editor; any other editor
    // value does nothing.
    switch (editor) {
    case Krv111Windows::Editor::Alarm:
        mnualm_Click(n);
        frmalm_update();
        frmalm.discard();
        break;
    case Krv111Windows::Editor::Retransmit:
        mnurtx_Click(n);
        frmrtx_update();
        frmrtx.discard();
        break;
    case Krv111Windows::Editor::Pyrx:
        mnupyrxs_Click(n);
        frmpyrx_update();
        frmpyrx.discard();
        break;
    case Krv111Windows::Editor::Relay:
        mnurly_Click(n);
        frmrly_update();
        frmrly.discard();
        break;
    default:
        break;
    }
}

// The caller sets showForms; each editor is released unapplied and a 50 ms wait follows, so n goes
// from 1 to count with hidden items skipped unless itemName is empty.
void frmSDI::openAndRelease(const QString& itemName, int count, void (frmSDI::*open)(int), EditorSlotBase& slot)
{
    for (int n = 1; n <= count; ++n) {
        QAction* item = action(itemName + QString::number(n));
        // Every module input is checked, whether its item is shown or not.
        if (!itemName.isEmpty() && (!item || !item->isVisible()))
            continue;
        (this->*open)(n);
        slot.release();
        m_program.wait(kEditorPauseMs);
    }
}

// The counts are 12 relays, 12 alarms, 8 module inputs and 3 retransmit outputs.
void frmSDI::relaySendPass() { openAndRelease(QStringLiteral("mnuRelay"), 12, &frmSDI::mnurly_Click, frmrly); }
void frmSDI::alarmSendPass() { openAndRelease(QStringLiteral("mnuAlarm"), 12, &frmSDI::mnualm_Click, frmalm); }
void frmSDI::pyrxSendPass() { openAndRelease(QString(), 8, &frmSDI::mnupyrxs_Click, frmpyrx); }
void frmSDI::retransmitSendPass() { openAndRelease(QStringLiteral("mnuRetransmit"), 3, &frmSDI::mnurtx_Click, frmrtx); }

} // namespace krv111
