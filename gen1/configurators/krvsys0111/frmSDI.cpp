/*
 * Main window of the KRVSYS0111 configurator. The constructor sets the context's title and served
 * units, creates the read-only listing and routes the program's change callbacks to menu and
 * listing updates. It then builds the Communication and Parameters menus and creates
 * ParameterWindows, which it registers with the program. Form_Load resets the state, runs the
 * common startup, loads the defaults and shows the window. It enables communication items only
 * when the link is connected, and then retrieves the unit's data. The destructor unregisters the
 * windows from the program before the editors are released.
 */
#include "gen1/configurators/krvsys0111/frmSDI.h"

#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Startup.h"
#include "gen1/configurators/krvsys0111/ParameterWindows.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace krv111 {

namespace {
Gen1Context& titled(Gen1Context& ctx)
{
    // ctx is changed in place and returned, so the base class initializer already sees the title
    // and the served units.
    ctx.programTitle = kProgramTitle;
    // Units of the KRVSYS0111 firmware, every model.
    ctx.served = {{{8211, 8211}}, {3, 4, 5, 6, 7, 8, 9}};
    return ctx;
}

// A copy is converted, turning each CRLF into LF for the listing and leaving noteText unchanged.
QString viewText(const QString& noteText) { return QString(noteText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
} // namespace

frmSDI::frmSDI(Gen1Context& ctx, QWidget* parent)
    : Gen1ConfigWindow(titled(ctx), QStringLiteral("Configures units running the KRVSYS0111 firmware."), parent),
      m_program(ctx)
{
    setObjectName(QStringLiteral("frmSDI"));
    m_text1 = new QPlainTextEdit(centralWidget());
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setReadOnly(true);
    m_text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setListView(m_text1);

    m_program.modelMenusChanged = [this](const ModelMenus& menus) { showModelMenus(menus); };
    m_program.tableItemsChanged = [this](const std::array<bool, 16>& items) { showTableItems(items); };
    m_program.visibleListChanged = [this] { showVisibleList(); };
    // Loading a file defers to the program's version check, which may fill in the refusal text.
    document().checkFile = [this](const QString& text, QString& refusal) {
        return m_program.checkFileVersion(text, refusal);
    };
    buildMenus();
    connectCommMenu();
    connectTableItems();
    // The parameter windows are created after the menus and registered with the program; item
    // editors they request run through runEditorSilently.
    m_windows = std::make_unique<ParameterWindows>(m_program, this);
    m_program.setWindows(m_windows.get());
    m_windows->itemEditors = [this](Krv111Windows::Editor editor, int n) { runEditorSilently(editor, n); };
    m_program.optionMenusChanged = [this](const Krv111OptionMenus& menus) { showOptionMenus(menus); };
    // action() looks these up by the object names buildMenus gave them, so the menus must be built
    // first.
    connect(action(QStringLiteral("mnuSystem")), &QAction::triggered, this, [this] { m_windows->showSystem(true); });
    connect(action(QStringLiteral("mnuOption")), &QAction::triggered, this, [this] { m_windows->showOption(true); });
    connect(action(QStringLiteral("mnuTransformer")), &QAction::triggered, this,
            [this] { m_windows->showTransformer(true); });
}

frmSDI::~frmSDI()
{
    // The program is detached from the windows before m_windows is destroyed after this body, so
    // it holds no pointer to them during teardown.
    m_program.setWindows(nullptr);
    releaseTables();
    frmalm.release();
    frmpyrx.release();
    frmrly.release();
    frmrtx.release();
}

QAction* frmSDI::addItem(QMenu* menu, const QString& text, const QString& name)
{
    // The object name is what action() and findChild use to find the item later.
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    return a;
}

void frmSDI::buildMenus()
{
    auto* comm = new QMenu(QStringLiteral("&Communication"), this);
    comm->setObjectName(QStringLiteral("mnuComm"));
    const char* const commItems[][2] = {
        {"&Retrieve Data", "mnuCommRetrieve"},
        {"&Send Data", "mnuCommSend"},
        {"&Set Time", "mnuCommSetTime"},
        {"&Clear Peak/Valley History", "mnuCommClearPV"},
        {"&Clear Accumulated Relay Time", "mnuCommClearRelayTime"},
    };
    // The five communication items go into m_commItems, and the factory items in the same menu go
    // into m_factoryItems.
    for (const auto& item : commItems)
        m_commItems.append(addItem(comm, QString::fromUtf8(item[0]), QString::fromLatin1(item[1])));
    const char* const factoryItems[][2] = {
        {"&Set as KP/NVB", "mnuSetKPNVB"},
        {"&Set as KPZ", "mnuSetKPZ"},
        {"&Set as KP", "mnuSetKP"},
        {"&Set as NVB", "mnuSetNVB"},
        {"&Set as RM", "mnuSetRM"},
        {"&Set as HW", "mnuSetHW"},
        {"&Set as QY", "mnuSetQY"},
        {"&Set to New Relay Map", "mnuNewRelayMap"},
        {"&Set to Old Relay Map", "mnuOldRelayMap"},
        {"&Enable Winding Current 1 on CPU Board", "mnuWindingCurrent1"},
        {"&Enable DNP 3", "mnuEnableDnp3"},
        {"&Disable DNP 3", "mnuDisableDnp3"},
    };
    for (const auto& item : factoryItems)
        m_factoryItems.append(addItem(comm, QString::fromUtf8(item[0]), QString::fromLatin1(item[1])));
    // The winding current item is always hidden here.
    action(QStringLiteral("mnuWindingCurrent1"))->setVisible(false);

    m_tableMenu = comm->addMenu(QStringLiteral("Table Calibration "));
    m_tableMenu->setObjectName(QStringLiteral("mnuTableCal"));
    m_tableMenu->menuAction()->setObjectName(QStringLiteral("mnuTableCalItem"));
    // m_mnutb holds RTD tables 1 to 3 at indices 0 to 2. PYRX input i then has AC at 2i+3 and DC
    // at 2i+4, so Aux 2 uses 5 and 6 and Aux 8 uses 17 and 18, 19 entries in all.
    for (int k = 0; k < 3; ++k)
        m_mnutb[k] = addItem(m_tableMenu, QStringLiteral("&RTD Table ") + QString::number(k + 1),
                             QStringLiteral("mnutb") + QString::number(k));
    for (int i = 0; i < 8; ++i) {
        const QString input = QStringLiteral("&PYRX Aux ") + QString::number(i + 1);
        m_mnutb[2 * i + 3] = addItem(m_tableMenu, input + QStringLiteral(" AC"), QStringLiteral("mnutb") + QString::number(2 * i + 3));
        m_mnutb[2 * i + 4] = addItem(m_tableMenu, input + QStringLiteral(" DC"), QStringLiteral("mnutb") + QString::number(2 * i + 4));
    }
    // Every communication and factory item and the table menu start disabled; only Form_Load
    // enables them, and only on a connected link.
    for (QAction* a : m_commItems + m_factoryItems)
        a->setEnabled(false);
    m_tableMenu->menuAction()->setEnabled(false);
    insertProgramMenu(comm);

    auto* pars = new QMenu(QStringLiteral("Stelmarin &Parameters"), this);
    pars->setObjectName(QStringLiteral("mnuParameters"));
    addItem(pars, QStringLiteral("&Alarm/Retransmit Option"), QStringLiteral("mnuOption"));
    addItem(pars, QStringLiteral("&System"), QStringLiteral("mnuSystem"));
    addItem(pars, QStringLiteral("&Transformer"), QStringLiteral("mnuTransformer"));
    // Items are named from 1 up, for example "mnuAlarm1" to "mnuAlarm12".
    const auto numbered = [&](const QString& caption, const QString& name, int count) {
        for (int n = 1; n <= count; ++n)
            addItem(pars, caption + QString::number(n), name + QString::number(n));
    };
    numbered(QStringLiteral("Alarm "), QStringLiteral("mnuAlarm"), 12);
    numbered(QStringLiteral("PYRX "), QStringLiteral("mnuPyrx"), 8);
    numbered(QStringLiteral("Relay "), QStringLiteral("mnuRelay"), 12);
    for (int n = 1; n <= 12; ++n)
        connect(action(QStringLiteral("mnuAlarm") + QString::number(n)), &QAction::triggered, this, [this, n] { mnualm_Click(n); });
    for (int n = 1; n <= 8; ++n)
        connect(action(QStringLiteral("mnuPyrx") + QString::number(n)), &QAction::triggered, this, [this, n] { mnupyrxs_Click(n); });
    for (int n = 1; n <= 12; ++n)
        connect(action(QStringLiteral("mnuRelay") + QString::number(n)), &QAction::triggered, this, [this, n] { mnurly_Click(n); });
    // The separator is named so that showOptionMenus can find it.
    pars->addSeparator()->setObjectName(QStringLiteral("mnupspa2"));
    numbered(QStringLiteral("Retransmit "), QStringLiteral("mnuRetransmit"), 3);
    for (int n = 1; n <= 3; ++n)
        connect(action(QStringLiteral("mnuRetransmit") + QString::number(n)), &QAction::triggered, this, [this, n] { mnurtx_Click(n); });
    insertProgramMenu(pars);
}

void frmSDI::showModelMenus(const ModelMenus& menus)
{
    action(QStringLiteral("mnuTransformer"))->setVisible(menus.transformer);
    // RTD table 1 is never hidden here.
    m_mnutb[1]->setVisible(menus.rtdTable2);
    m_mnutb[2]->setVisible(menus.rtdTable3);
    // This only hides the PYRX entries; showing them is left to showTableItems.
    if (!menus.pyrxTables)
        for (int k = 3; k < 19; ++k)
            m_mnutb[k]->setVisible(false);
}

void frmSDI::showOptionMenus(const Krv111OptionMenus& menus)
{
    // Item n gets the name with n+1 appended; the names exist only up to 12 alarms, 8 PYRX, 12
    // relays and 3 retransmits.
    const auto show = [this](const char* name, const auto& items) {
        for (size_t n = 0; n < items.size(); ++n)
            action(QString::fromLatin1(name) + QString::number(n + 1))->setVisible(items[n]);
    };
    show("mnuAlarm", menus.alarm);
    show("mnuPyrx", menus.pyrx);
    show("mnuRelay", menus.relay);
    show("mnuRetransmit", menus.retransmit);
    findChild<QAction*>(QStringLiteral("mnupspa2"))->setVisible(menus.retransmitSeparator);
}

void frmSDI::showTableItems(const std::array<bool, 16>& items)
{
    // items[k] drives m_mnutb[k+3], the PYRX entries, so items[0] is Aux 1 AC and items[15] is Aux
    // 8 DC.
    for (int k = 0; k < 16; ++k)
        m_mnutb[k + 3]->setVisible(items[k]);
}

void frmSDI::showVisibleList()
{
    m_text1->setPlainText(viewText(m_program.state.visibleList));
    // The document's sLine is kept in step with the program's.
    document().sLine = m_program.state.sLine;
}

void frmSDI::FileNew(bool defaults)
{
    // Reset Defaults starts a new document: a later Save asks where, instead of writing the
    // defaults over the file that was open.
    if (defaults)
        document().setUntitled();
    m_program.FileNew(defaults);
}

bool frmSDI::Form_Load(const QStringList& arguments)
{
    Krv111State& s = m_program.state;
    // The state is reset before the common startup runs.
    s.ltcFunctionOn = true;
    s.layoutUpgraded = false;
    s.uploadPasswordAllowed = false;
    s.unitUploadPassword = 0;
    s.applyOnUnload = false;
    s.rebuildState = 0;
    s.showForms = false;

    setErrorBoxTitle(m_ctx.programTitle);
    // If the common startup fails, loading stops before any menus or defaults.
    if (!mainFormLoad(m_ctx, arguments))
        return false;
    m_ctx.cfgLevel = 6;

    m_program.updateSettings();
    // The defaults load while showForms is still false.
    m_program.FileNew(true);
    s.showForms = true;

    document().setUntitled();
    // The size it takes where nothing maximizes it (a desktop without a window manager).
    resize(900, 650);
    show();
    QDir::setCurrent(getPathUser());

    showModelMenus(m_program.modelMenus());
    // Outside factory mode the factory items are hidden as well as disabled.
    if (!m_ctx.unit.factoryMode)
        for (QAction* a : m_factoryItems)
            a->setVisible(false);
    if (m_ctx.terminal)
        m_ctx.terminal->setTag(m_ctx.programTitle);

    m_program.updateMnuTable();
    // Without a connected link the window stays up, with the communication items and table menu
    // still disabled.
    if (!m_ctx.commLink.connected)
        return true;
    for (QAction* a : m_commItems)
        a->setEnabled(true);
    m_tableMenu->menuAction()->setEnabled(true);
    if (m_ctx.unit.factoryMode)
        for (QAction* a : m_factoryItems)
            a->setEnabled(true);
    // Once connected, the unit's data is retrieved right away.
    mnuRetrieve_Click();
    return true;
}

} // namespace krv111
