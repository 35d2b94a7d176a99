/*
 * Runs the configurator's main window for a line profile: it builds the Communication and
 * Parameters menus, loads the defaults and runs the parameter windows, exchanges records with the
 * unit, and opens the alarm, retransmit and RTD table editors. Form_Load fixes the format level
 * from the firmware before FileNew builds the defaults, and Retrieve Data reapplies every alarm
 * and output unseen. Shared flags steer the parameter windows: showForms is false during unseen
 * passes and loadingDefaults is true only during the defaults pass. mn1 holds the enable mask
 * shared by the option window, the alarm editor and showParameterItems, and each editor keeps its
 * loaded values so that an update writes only when something changed.
 */
#include "gen1/configurators/j5w/frmSDI.h"

#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "gen1/common/DataStringFile.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Startup.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/text/NumberText.h"
#include "common/link/CommFrame.h"
#include "gen1/common/Gen1Login.h"
#include "gen1/common/RecordLineFraming.h"
#include "gen1/configurators/j5w/ConfigPasses.h"
#include "gen1/configurators/j5w/RtdTable.h"
#include "gen1/configurators/j5w/RtxGroup.h"
#include "gen1/configurators/j5w/frmAlarm.h"
#include "gen1/configurators/j5w/frmOption.h"
#include "gen1/configurators/j5w/frmRtx.h"
#include "gen1/configurators/j5w/frmTable.h"
#include "gen1/configurators/j5w/frmSys8.h"
#include "gen1/configurators/j5w/frmSys9.h"
#include "gen1/configurators/j5w/frmTrans.h"

#include <QCursor>
#include <QDir>
#include <QMenu>

namespace j5w {

namespace {
// The title is the frame's from its construction on (caption, boxes, terminal tag).
Gen1Context& titled(Gen1Context& ctx, const LineProfile& profile)
{
    // These fields are set on the shared context before the base class is built, since the base
    // constructor takes that context.
    ctx.programTitle = profile.programTitle;
    ctx.served = profile.served;
    return ctx;
}
} // namespace

// The base is initialized before m_profile, so titled and profile.description read the parameter
// before it is moved into the member.
frmSDI::frmSDI(Gen1Context& ctx, LineProfile profile, QWidget* parent)
    : Gen1ConfigWindow(titled(ctx, profile), profile.description, parent), m_profile(std::move(profile))
{
    setObjectName(QStringLiteral("frmSDI"));
    buildCommunicationMenu();
    buildParametersMenu();
    // A file of the line's records that fits none of its levels' layouts is named as damaged,
    // not taken for another model's.
    document().checkFile = [this](const QString& text, QString& refusal) {
        // The layouts of every format level the profile lists are passed, so checkFileVersion can
        // match the file against each of them.
        QList<RecordLayouts> levels;
        for (int level : m_profile.formatLevels())
            levels << m_profile.recordLayouts(level);
        return checkFileVersion(text, m_ctx.unit, m_ctx.cfgLevel, m_ctx.modelNames, m_ctx.records, levels, refusal);
    };
}

frmSDI::~frmSDI()
{
    // The wizard clears tableActive as it ends: while this window still holds it.
    delete m_ctlCal.data();
}

void frmSDI::buildCommunicationMenu()
{
    auto* menu = new QMenu(QStringLiteral("&Communication"), this);
    menu->setObjectName(QStringLiteral("mnuComm"));
    const auto item = [&](QMenu* in, const QString& text, const QString& name) {
        QAction* a = in->addAction(text);
        a->setObjectName(name);
        return a;
    };
    QAction* retrieve = item(menu, QStringLiteral("&Retrieve Data"), QStringLiteral("mnurd"));
    connect(retrieve, &QAction::triggered, this, &frmSDI::mnurd_Click);
    QAction* send = item(menu, QStringLiteral("&Send Data"), QStringLiteral("mnuwd"));
    connect(send, &QAction::triggered, this, &frmSDI::mnuwd_Click);
    QAction* time = item(menu, QStringLiteral("&Set Time"), QStringLiteral("mnust"));
    connect(time, &QAction::triggered, this, &frmSDI::mnust_Click);
    m_commItems << retrieve << send << time;
    // Each table action passes its 0-based index to mnutb_Click, which hands index + 1 to the
    // wizard.
    const auto table = [this](QAction* a, int index) {
        connect(a, &QAction::triggered, this, [this, index] { mnutb_Click(index); });
        return a;
    };
    // With a submenu, each table gets an action named mnutb_<i> that is listed in m_tableItems for
    // updateMenu to limit; the single action is not listed, so only the link state enables it.
    if (m_profile.tableSubmenu) {
        QMenu* tables = menu->addMenu(QStringLiteral("RTD &Table Calibration "));
        tables->menuAction()->setObjectName(QStringLiteral("mnutbl"));
        for (int i = 0; i < m_profile.rtdTables.size(); ++i)
            m_tableItems << table(item(tables, m_profile.rtdTables.at(i), QStringLiteral("mnutb_%1").arg(i)), i);
        m_commItems << tables->menuAction();
    } else {
        QAction* single = item(menu, m_profile.rtdTables.value(0), QStringLiteral("mnutbl"));
        table(single, 0);
        m_commItems << single;
    }
    // All communication items start disabled; updateMenu enables them once the link is connected.
    for (QAction* a : m_commItems)
        a->setEnabled(false);
    insertProgramMenu(menu);
}

void frmSDI::buildParametersMenu()
{
    auto* menu = new QMenu(QStringLiteral("Stelmarin &Parameters"), this);
    menu->setObjectName(QStringLiteral("mnuPars"));
    m_parametersMenu = menu;
    const struct
    {
        const char* text;
        const char* name;
        ParameterWindow window;
    } windows[] = {
        {"&Alarm/Retransmit Option", "mnuopt", ParameterWindow::Option},
        {"&System", "mnusys", ParameterWindow::System},
        {"&Transformer", "mnutrans", ParameterWindow::Transformer},
    };
    for (const auto& w : windows) {
        // The Transformer window gets a menu item only when the profile has that window.
        if (w.window == ParameterWindow::Transformer && !m_profile.transformerWindow)
            continue;
        QAction* a = menu->addAction(QString::fromLatin1(w.text));
        a->setObjectName(QString::fromLatin1(w.name));
        const ParameterWindow which = w.window;
        connect(a, &QAction::triggered, this, [this, which] {
            // Menu picks are ignored while an exchange with the unit is running.
            if (!exchangeRunning())
                runParameterWindow(which, true);
        });
    }
    m_alarmSeparator = menu->addSeparator();
    m_alarmSeparator->setObjectName(QStringLiteral("mnupspa1"));
    // Slot 0 of the array stays null; items 1 to 11 fill slots 1 to 11.
    for (int item = 1; item <= 11; ++item) {
        // Captions skip the number 8: items 1 to 6 read Alarm 1 to 6, item 7 is the AUX alarm, and
        // from item 8 on item / 8 adds one, so item 8 reads Alarm 9 and item 11 reads Alarm 12.
        const QString text = item == 7 ? QStringLiteral("Alarm 7 (AUX)") : QStringLiteral("Alarm %1").arg(item + item / 8);
        m_alarmItems[item] = menu->addAction(text);
        m_alarmItems[item]->setObjectName(QStringLiteral("mnualm_%1").arg(item));
        connect(m_alarmItems[item], &QAction::triggered, this, [this, item] {
            if (!exchangeRunning())
                mnualm_Click(item);
        });
    }
    m_rtxSeparator = menu->addSeparator();
    m_rtxSeparator->setObjectName(QStringLiteral("mnupspa2"));
    for (int item = 1; item <= 3; ++item) {
        m_rtxItems[item] = menu->addAction(QStringLiteral("Retransmit %1").arg(item));
        m_rtxItems[item]->setObjectName(QStringLiteral("mnurtx_%1").arg(item));
        connect(m_rtxItems[item], &QAction::triggered, this, [this, item] {
            if (!exchangeRunning())
                mnurtx_Click(item);
        });
    }
    insertProgramMenu(menu);
}

bool frmSDI::Form_Load(const QStringList& arguments)
{
    setErrorBoxTitle(m_ctx.programTitle);
    // On false the program is to end, and nothing below runs.
    if (!mainFormLoad(m_ctx, arguments))
        return false;
    updateMenu();
    // The format level and record layouts are fixed from the firmware before FileNew, whose
    // defaults depend on cfgLevel.
    m_ctx.cfgLevel = static_cast<qint16>(m_profile.levelFor(m_ctx.unit.firmware));
    m_ctx.records = m_profile.recordLayouts(m_ctx.cfgLevel);
    pvHourly = m_profile.pvHourlyFor(m_ctx.unit.firmware);
    FileNew(true);
    showForms = true;
    // The model name is appended after the defaults are built, so the error box title is set a
    // second time to include it.
    if (m_profile.titleNamesModel) {
        m_ctx.programTitle += QStringLiteral(" (") + m_ctx.modelNames.value(m_ctx.unit.modelType) + QStringLiteral(" model)");
        setErrorBoxTitle(m_ctx.programTitle);
    }
    // Untitled, the defaults as the saved copy, nothing modified; the window stands before any
    // exchange, so that the start-up retrieve's boxes have it behind them.
    document().setUntitled();
    show();
    QDir::setCurrent(getPathUser());
    // mn1 is reset after the defaults pass; frmini reads a fresh mask whenever the option window
    // loads.
    mn1 = -1;
    if (m_ctx.terminal)
        m_ctx.terminal->setTag(m_ctx.programTitle);
    m_ctx.commLink.logRx = true;
    m_ctx.commLink.logTx = true;
    // With the link already up, the unit's records are retrieved at once, after the window is
    // shown.
    if (m_ctx.commLink.connected)
        mnurd_Click();
    return true;
}

void frmSDI::updateMenu()
{
    for (QAction* a : m_commItems)
        a->setEnabled(m_ctx.commLink.connected);
    // Table actions past the model's table count are disabled: with 2 tables, items 0 and 1 are
    // enabled and item 2 is not.
    const int tables = m_profile.tablesFor(m_ctx.unit.modelType);
    for (int i = 0; i < m_tableItems.size(); ++i)
        m_tableItems.at(i)->setEnabled(i < tables);
}

void frmSDI::FileNew(bool defaults)
{
    // Only with defaults does the note get the level's default strings and the document become
    // untitled; otherwise the windows reread the current note.
    if (defaults) {
        m_ctx.note.dataString.setText(m_profile.defaultDataString(m_ctx.cfgLevel));
        m_ctx.note.settingList.setText(m_profile.defaultSettingList(m_ctx.cfgLevel));
        document().setUntitled();
    }
    showForms = false;
    // loadingDefaults is true only for this pass, so the windows fit values to the model only
    // while building defaults.
    loadingDefaults = defaults;
    for (ParameterWindow window : m_profile.fileNewOrder)
        runParameterWindow(window, false);
    loadingDefaults = false;
    showForms = true;
}

void frmSDI::runParameterWindow(ParameterWindow window, bool shown)
{
    // The dialog is destroyed when this call returns, so each run builds it fresh from the note.
    std::unique_ptr<ParameterDialog> dialog;
    switch (window) {
    case ParameterWindow::Option:
        dialog = std::make_unique<frmOption>(*this);
        break;
    case ParameterWindow::System:
        if (m_profile.systemWindow == SystemWindowKind::Sys9)
            dialog = std::make_unique<frmSys9>(*this);
        else
            dialog = std::make_unique<frmSys8>(*this);
        break;
    case ParameterWindow::Transformer:
        dialog = std::make_unique<frmTrans>(*this);
        break;
    }
    if (shown)
        dialog->exec();
    else
        dialog->unloadSilently();
    // After each run the setting list's kept-value lines are refreshed.
    showKeptValues();
}

void frmSDI::showKeptValues()
{
    showKeptListLines(m_ctx.note, m_profile, m_ctx.cfgLevel, m_ctx.unit.modelType);
}

void frmSDI::showParameterItems(const EnableMenus& shown)
{
    // An output the model does not have gets no item, whatever the mask holds.
    EnableMenus menus = shown;
    const quint32 locked = m_profile.lockedOptionBits.value(m_ctx.unit.modelType);
    // The incoming separator flags are ignored and rebuilt from the items that stay visible, so a
    // separator shows only when at least one item of its group does.
    menus.alarmSeparator = menus.rtxSeparator = false;
    for (const EnableRow& row : m_profile.optionRows) {
        // For example, a row with alarmItem 3 whose bit is locked hides Alarm 3 even when the mask
        // enables it.
        const bool lacked = locked & (1u << row.bit);
        if (row.alarmItem) {
            menus.alarmItem[row.alarmItem] = menus.alarmItem[row.alarmItem] && !lacked;
            menus.alarmSeparator = menus.alarmSeparator || menus.alarmItem[row.alarmItem];
        }
        if (row.rtxItem) {
            menus.rtxItem[row.rtxItem] = menus.rtxItem[row.rtxItem] && !lacked;
            menus.rtxSeparator = menus.rtxSeparator || menus.rtxItem[row.rtxItem];
        }
    }
    for (int item = 1; item <= 11; ++item)
        m_alarmItems[item]->setVisible(menus.alarmItem[item]);
    for (int item = 1; item <= 3; ++item)
        m_rtxItems[item]->setVisible(menus.rtxItem[item]);
    m_alarmSeparator->setVisible(menus.alarmSeparator);
    m_rtxSeparator->setVisible(menus.rtxSeparator);
}

void frmSDI::mnurd_Click()
{
    // An exchange refuses to start while another runs; the ExchangeRunning object lives to the end
    // of the call.
    if (exchangeRunning())
        return;
    ExchangeRunning running(*this);
    QString reply;
    if (!connectUnit(m_ctx, reply))
        return;
    const QString failure = retrieveRecords(m_ctx);
    // An empty string means the records arrived; any text is shown as the failure, and the
    // retrieve is not finished.
    if (!failure.isEmpty()) {
        myMsgBox(failure, MsgBoxFlags::Critical, m_ctx.programTitle);
        return;
    }
    // The callback reapplies every editor unseen and then refreshes the menu for the unit's model.
    finishRetrieve(m_ctx, [this] {
        updateControlsUnseen();
        updateMenu();
    });
}

void frmSDI::updateControlsUnseen()
{
    showForms = false;
    // The environment is read once, before any alarm is applied.
    const AlarmEnv env = editorEnv();
    const auto refused = [this](const QString& messages) {
        // Refusals are boxed unless quietRangeBoxes is set; the pass goes on either way.
        if (!messages.isEmpty() && !m_ctx.quietRangeBoxes)
            myMsgBox(messages, MsgBoxFlags::Critical, m_ctx.programTitle);
    };
    for (int item = 1; item <= kAlarmItems; ++item) {
        // almIndex and rtxIndex are set before each apply, so code that reads them sees the item
        // in hand.
        almIndex = item;
        refused(applyAlarmUnseen(m_ctx.note, env, item));
        // A 50 ms wait through the link follows each item.
        m_ctx.commLink.waitDelayMs(50);
    }
    for (int output = 1; output <= kRtxItems; ++output) {
        rtxIndex = output;
        refused(applyRtxUnseen(m_ctx.note, env, output));
        m_ctx.commLink.waitDelayMs(50);
    }
    for (ParameterWindow window : m_profile.retrieveWindowOrder)
        runParameterWindow(window, false);
    showKeptValues();
    showForms = true;
}

void frmSDI::mnuwd_Click()
{
    if (exchangeRunning())
        return;
    ExchangeRunning running(*this);
    // Nothing goes out, and nothing is asked, while a frame of the Send cannot be planned.
    const SendPlan plan = planSend(m_ctx, m_ctx.note.dataString.text());
    if (!plan.refusal.isEmpty()) {
        myMsgBox(sendRefusalText(plan.refusal), MsgBoxFlags::Critical, m_ctx.programTitle);
        return;
    }
    // The checks get the menu items' visibility, so items the mask hides are passed as hidden,
    // with a 50 ms wait between steps.
    sendChecks = collectSendChecks(
        m_ctx.note, editorEnv(), [this](int item) { return m_alarmItems[item]->isVisible(); },
        [this](int output) { return m_rtxItems[output]->isVisible(); }, [this] { m_ctx.commLink.waitDelayMs(50); });
    const QString warning = sendWarning(sendChecks, m_profile);
    if (!warning.isEmpty()) {
        myMsgBox(warning, MsgBoxFlags::Exclamation | MsgBoxFlags::OkOnly, QStringLiteral("WARNING"));
        // Straight to the editors.
        m_parametersMenu->popup(QCursor::pos());
        return;
    }
    // DefaultButton2 makes Cancel the default answer, so only an explicit OK sends.
    const int answer = myMsgBox(kSendConfirmation,
                                MsgBoxFlags::Exclamation | MsgBoxFlags::OkCancel | MsgBoxFlags::DefaultButton2,
                                QStringLiteral("WARNING"));
    if (answer != MsgBoxResult::Ok)
        return;
    QString reply;
    if (!connectUnit(m_ctx, reply))
        return;
    // The link is closed after the connect check, before sendPars is called with the data string.
    m_ctx.commLink.closeComm();
    sendPars(m_ctx, m_ctx.note.dataString);
}

void frmSDI::mnust_Click()
{
    if (exchangeRunning())
        return;
    ExchangeRunning running(*this);
    setUnitTime(m_ctx);
}

void frmSDI::mnutb_Click(int index)
{
    QString answer;
    // The guards run in order and stop at the first failure: no exchange running, login accepted,
    // then point counts read into answer.
    if (exchangeRunning() || !gen1Login(this) || !queryTablePointCounts(*this, m_ctx, answer))
        return;
    // Any previous wizard is released before the new one is made, so only one exists.
    releaseTable();
    m_ctlCal = new clsTable(this, m_ctx.cfgLevel, tableActive);
    connect(m_ctlCal, &clsTable::send, this, &frmSDI::ctlCal_send);
    connect(m_ctlCal, &clsTable::done, this, &frmSDI::ctlCal_done);
    m_ctlCal->nrPoints = rtdPointCount(answer, index);
    // initTable takes the 1-based table number, so menu index 0 opens table 1.
    m_ctlCal->initTable(index + 1);
}

void frmSDI::ctlCal_send()
{
    if (!m_ctlCal)
        return;
    // The fields join rtdNr, pntCtr and out with commas.
    const QString fields = signedText(m_ctlCal->rtdNr) + QLatin1Char(',') + signedText(m_ctlCal->pntCtr)
        + QLatin1Char(',') + m_ctlCal->out;
    // The lambda returns false when the link cannot be opened, and it closes the link after the
    // point is sent.
    sendTablePoint(*this, m_ctx, *m_ctlCal, [this, fields] {
        ExchangeRunning running(*this);
        if (!openComm(m_ctx, true))
            return false;
        setCfgQ(m_ctx, QStringLiteral("Z"), fields, 500, 0);
        m_ctx.commLink.closeComm();
        return true;
    });
}

void frmSDI::ctlCal_done()
{
    releaseTable();
}

void frmSDI::releaseTable()
{
    releaseWizard(m_ctlCal, this);
}

QWidget* frmSDI::activationTarget() const
{
    // Activation goes to the wizard's window only while tableActive is set and the wizard exists;
    // otherwise the result is null.
    return tableActive && m_ctlCal ? m_ctlCal->window() : nullptr;
}

clsAlarm* frmSDI::ctlAlarm() const
{
    return m_ctlAlarm;
}

clsRtx* frmSDI::ctlRtx() const
{
    return m_ctlRtx;
}

clsTable* frmSDI::ctlCal() const
{
    return m_ctlCal;
}

AlarmEnv frmSDI::editorEnv() const
{
    return alarmEnv(m_profile, m_ctx.note.dataString, m_ctx.cfgLevel, m_ctx.unit.modelType);
}

QList<std::pair<QString, int>> frmSDI::visibleItems(const QList<QAction*>& items) const
{
    QList<std::pair<QString, int>> list;
    // Null slots, such as index 0 of the alarm array, are skipped, and each pair keeps its array
    // index: with Alarm 1 and Alarm 3 visible, the list is (Alarm 1, 1), (Alarm 3, 3).
    for (int k = 0; k < items.size(); ++k)
        if (items.at(k) && items.at(k)->isVisible())
            list.append({items.at(k)->text(), k});
    return list;
}

void frmSDI::mnualm_Click(int item)
{
    // A new editor replaces the old one unless this is a reload and an editor exists; in that case
    // the same window is refilled.
    if (!editorReloading || !m_ctlAlarm) {
        releaseAlarm();
        m_ctlAlarm = new clsAlarm(this);
        connect(m_ctlAlarm, &EditorWrapper::update, this, &frmSDI::ctlAlarm_update);
        connect(m_ctlAlarm, &EditorWrapper::reload, this, &frmSDI::ctlAlarm_reload);
    }
    almIndex = item;
    m_ctlAlarm->setAlarmTitle(visibleItems(QList<QAction*>(m_alarmItems.begin(), m_alarmItems.end())), alarmTitle(item));
    const AlarmEnv env = editorEnv();
    AlarmFindings found;
    // m_alarmLoaded keeps the loaded values as the baseline that ctlAlarm_update compares against
    // and writes against.
    m_alarmLoaded = loadAlarm(m_ctx.note.dataString, env, item, &found);
    m_ctlAlarm->setValues(m_alarmLoaded, storedAlarm(m_ctx.note.dataString, item));
    // The load's findings go into sendChecks under the number alarmNumber derives from the menu
    // item.
    sendChecks.noteAlarm(alarmNumber(item), found);
    // The editor window is shown only when showForms is true.
    m_ctlAlarm->setShowForm(showForms, alarmLayout(env));
}

void frmSDI::ctlAlarm_update()
{
    // The pointer is copied because releaseAlarm clears m_ctlAlarm.
    clsAlarm* editor = m_ctlAlarm;
    if (!editor)
        return;
    const AlarmEnv env = editorEnv();
    const AlarmValues v = editor->values();
    // Nothing changed: nothing is checked, asked or written, and the window closes.
    if (v == m_alarmLoaded) {
        // oor is cleared here and set true on each refusal below; the editor is released only when
        // its cs is set.
        editor->oor = false;
        if (editor->cs)
            releaseAlarm();
        return;
    }
    // m_alarmLoaded is passed so the check can compare the entries against what was loaded.
    const QString messages = checkAlarm(v, env, almIndex, &m_alarmLoaded);
    if (!messages.isEmpty()) {
        editor->oor = true;
        myMsgBox(messages, MsgBoxFlags::Critical, m_ctx.programTitle);
        return;
    }
    // With equipment alarms on, the connection at EqChange and cs set, the user is asked whether
    // to disable the alarm; any answer but Yes keeps the editor open with oor set.
    if (m_profile.alarmEquipment && v.conn == EqChange && editor->cs) {
        const QString q = QStringLiteral("\"");
        const QString question = q + QStringLiteral("Connected Equipment ") + q + QStringLiteral(" is Currently Set to ") + q
            + QStringLiteral("CHANGE") + q + QStringLiteral(". Please Select an Option other than ") + q
            + QStringLiteral("CHANGE") + q + QStringLiteral(" or Choose to Disable this Alarm.\r")
            + QStringLiteral("Do You Want to Disable this Alarm? (The Alarm Will Be Disabled when You Close the Alarm "
                             "Setup Form.)");
        const int answer = myMsgBox(question, MsgBoxFlags::YesNo | MsgBoxFlags::Exclamation | MsgBoxFlags::DefaultButton2,
                                    QStringLiteral("WARNING"));
        if (answer != MsgBoxResult::Yes) {
            editor->oor = true;
            return;
        }
        // Yes disables the alarm in the note and in mn1, and the Parameters items are refreshed
        // from the result.
        showParameterItems(disableAlarm(m_ctx.note, m_ctx.cfgLevel, mn1, almIndex));
    }
    editor->oor = false;
    writeAlarm(m_ctx.note, env, almIndex, v, &m_alarmLoaded);
    // The written values become the new baseline, so an unchanged second update writes nothing.
    m_alarmLoaded = v;
    showKeptValues();
    if (editor->cs)
        releaseAlarm();
}

void frmSDI::ctlAlarm_reload(int item)
{
    // editorReloading is true only around this call, so mnualm_Click reuses the open editor.
    editorReloading = true;
    mnualm_Click(item);
    editorReloading = false;
}

void frmSDI::releaseAlarm()
{
    if (!m_ctlAlarm)
        return;
    clsAlarm* editor = m_ctlAlarm;
    // The member is cleared and the editor's signals to this window are cut before deletion;
    // deleteLater defers the delete because this can run from the editor's own update signal.
    m_ctlAlarm = nullptr;
    editor->disconnect(this);
    editor->deleteLater();
}

void frmSDI::mnurtx_Click(int output)
{
    if (!editorReloading || !m_ctlRtx) {
        releaseRtx();
        // clsRtx builds its window with the profile's source captions.
        m_ctlRtx = new clsRtx(this, m_profile);
        connect(m_ctlRtx, &EditorWrapper::update, this, &frmSDI::ctlRtx_update);
        connect(m_ctlRtx, &EditorWrapper::reload, this, &frmSDI::ctlRtx_reload);
    }
    rtxIndex = output;
    m_ctlRtx->setRtxTitle(visibleItems(QList<QAction*>(m_rtxItems.begin(), m_rtxItems.end())),
                          m_rtxItems[output]->text());
    const AlarmEnv env = editorEnv();
    RtxFindings found;
    m_rtxLoaded = loadRtx(m_ctx.note.dataString, env, output, &found);
    m_ctlRtx->setValues(m_rtxLoaded);
    sendChecks.noteRtx(output, found);
    // offeredRtxSources decides which source buttons show and which of them are enabled.
    m_ctlRtx->setShowForm(showForms, offeredRtxSources(env));
}

void frmSDI::ctlRtx_update()
{
    clsRtx* editor = m_ctlRtx;
    if (!editor)
        return;
    const AlarmEnv env = editorEnv();
    const RtxValues v = editor->values();
    // The retransmit update follows the alarm update's flow, without the equipment question.
    if (v == m_rtxLoaded) {
        editor->oor = false;
        if (editor->cs)
            releaseRtx();
        return;
    }
    const QString messages = checkRtx(v, env, rtxIndex, &m_rtxLoaded);
    if (!messages.isEmpty()) {
        editor->oor = true;
        myMsgBox(messages, MsgBoxFlags::Critical, m_ctx.programTitle);
        return;
    }
    editor->oor = false;
    writeRtx(m_ctx.note, env, rtxIndex, v, &m_rtxLoaded);
    m_rtxLoaded = v;
    showKeptValues();
    if (editor->cs)
        releaseRtx();
}

void frmSDI::ctlRtx_reload(int output)
{
    editorReloading = true;
    mnurtx_Click(output);
    editorReloading = false;
}

void frmSDI::releaseRtx()
{
    if (!m_ctlRtx)
        return;
    clsRtx* editor = m_ctlRtx;
    m_ctlRtx = nullptr;
    editor->disconnect(this);
    editor->deleteLater();
}

} // namespace j5w
