/*
 * The launch pad window lets the user pick a unit in one of three ways. A communications ID starts
 * a UnitSearch over the serial ports. A model plus firmware version gives a file-only
 * configuration with no connection. A saved connection starts a UnitSearch with its stored
 * settings. The search reports each status line through setStatus and its result through
 * searchFinished. searchFinished re-enables the lists, writes the settings string into txtSet and
 * turns on the action buttons of the chosen application-list entry. Action buttons start programs
 * with that string, and closing is refused while started programs still run, unless Shift is held
 * or the session is ending.
 */
#include "launchpad/frmLpd.h"

#include "common/controls/dialogs/frmLogin.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/msgbox/ResourceIcons.h"
#include "common/controls/visibility/KeepPlace.h"
#include "common/controls/window/SystemEnd.h"
#include "common/platform/AppIdentity.h"
#include "common/platform/EndRequests.h"
#include "common/platform/ProcessLauncher.h"
#include "common/platform/Twips.h"
#include "common/record/ProductTexts.h"
#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "common/terminal/TerminalShortcut.h"
#include "common/terminal/LazyTerminal.h"
#include "common/terminal/frmTerminal.h"
#include "launchpad/SavedConnections.h"
#include "launchpad/frmSavedCfg.h"
#include "launchpad/frmSystemInfo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Window size in twips; buildControls converts it with twipsToPixels and fixes the window at that
// size.
constexpr int kWidthTwips = 11955;
constexpr int kHeightTwips = 7500;
// Blink period of tmrFlash, which flashes the status label after a failed search.
constexpr int kFlashMs = 500;
// Delay of the single-shot tmrUpl between a found unit that needs a reboot and the automatic
// firmware-update click.
constexpr int kUplMs = 200;
// Receive tick of the link's comm timer; formLoad sets it but leaves the timer stopped.
constexpr int kReceiveTickMs = 50;
// Resource icon numbers for resourceIcon; iconOr substitutes a second number when the first yields
// no pixmap.
constexpr int kExitIcon = 200;
constexpr int kStopIcon = 201;
constexpr int kSaveIcon = 114;

const QString kTooltipExit = QStringLiteral("Exit Launch Pad");
const QString kTooltipStop = QStringLiteral("Stop Current Search");
// Shown while the box is checked, so it describes what unchecking does; cbExtended_Click swaps the
// two texts.
const QString kTooltipExtendedOn =
    QStringLiteral("Unselect to search for a Connected Unit on Comm Ports by changing only Baud Rate");
const QString kTooltipExtendedOff = QStringLiteral(
    "Select to search for a Connected Unit on Comm Ports by changing Baud Rate, Parity Mode and Data Bits");

// Returns the 24-pixel icon for number, or the fallback's icon when that one is null.
QPixmap iconOr(int number, int fallback)
{
    QPixmap pm = resourceIcon(number, 24);
    return pm.isNull() ? resourceIcon(fallback, 24) : pm;
}

// The default master-password prompt for formLoad. The user-password option is off, and only a
// successful login that was not a user login returns true.
bool askLogin(QWidget* parent)
{
    frmLogin login(parent);
    login.allowUserPassword = false;
    login.exec();
    return login.loginSucceeded && !login.loginUserSucceeded;
}
} // namespace

// The order matters. The controls exist before formLoad fills them, and the search's signals are
// connected before any list click can start it.
frmLpd::frmLpd(const LaunchPadOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , tmrFlash(kFlashMs)
    , m_options(options)
{
    // Absolute: the current folder changes to the user folder at load.
    m_folder = QDir(options.folder.isEmpty() ? programFolder() : options.folder).absolutePath();
    // The launcher comes from the options when given; otherwise the window owns a
    // SystemProcessLauncher through m_ownLauncher and points m_launcher at it.
    if (options.launcher) {
        m_launcher = options.launcher;
    } else {
        m_ownLauncher = std::make_unique<SystemProcessLauncher>();
        m_launcher = m_ownLauncher.get();
    }
    buildControls();
    // UnitSearch holds references to the link, the application list, the model list and the
    // record. formLoad and the click handlers fill these later, so the search always sees their
    // current contents.
    m_search = std::make_unique<UnitSearch>(m_link, m_apps, m_models, m_record);
    connect(m_search.get(), &UnitSearch::statusChanged, this, &frmLpd::setStatus);
    connect(m_search.get(), &UnitSearch::finished, this, &frmLpd::searchFinished);
    tmrUpl.setInterval(kUplMs);
    // Single-shot: each reboot case in searchFinished clicks the firmware update once.
    tmrUpl.setSingleShot(true);
    connect(&tmrUpl, &QTimer::timeout, this, &frmLpd::tmrUpl_Timer);
    // formLoad can stop early when the application list fails to read; the window is still built,
    // with m_loaded false.
    formLoad();
    endWithSystem(*this);
}

frmLpd::~frmLpd()
{
    // unloadForm guards itself, so a close that already unloaded the form makes this a no-op.
    unloadForm();
}

// Null when formLoad stopped before creating the terminal, or after unloadForm released it.
frmTerminal* frmLpd::terminal() const { return m_terminal ? m_terminal->window() : nullptr; }

void frmLpd::buildControls()
{
    setFixedSize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));
    const QString title = product::title();
    QFont small = font();
    // Headings and captions use a font 1.5 points smaller, but never below 6.5 points: 9 pt gives
    // 7.5 pt, and 7 pt gives 6.5 pt.
    small.setPointSizeF(qMax(6.5, small.pointSizeF() - 1.5));

    auto heading = [&](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setWordWrap(true);
        l->setFont(small);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    auto orLabel = [&] {
        auto* l = new QLabel(QStringLiteral("OR"), this);
        QFont f = font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };

    auto* frameUnit = new QGroupBox(QStringLiteral("Select Unit"), this);
    auto* unitGrid = new QGridLayout(frameUnit);
    unitGrid->setContentsMargins(6, 4, 6, 4);
    unitGrid->setVerticalSpacing(2);
    // Grid columns: 0 unit IDs, 1 "OR", 2 models, 3 versions, 4 "OR", 5 saved connections, 6 the
    // save button; the model and saved headings span two columns each.
    unitGrid->addWidget(heading(QStringLiteral("Select Communications ID if ") + QStringLiteral("an ") + title
                                + QStringLiteral(" is Connected to the Host")), 0, 0);
    unitGrid->addWidget(heading(QStringLiteral("Select Model Type if ") + QStringLiteral("an ") + title
                                + QStringLiteral(" is NOT Connected to the Host")), 0, 2, 1, 2);
    unitGrid->addWidget(heading(QStringLiteral(
                            "Select from a previously saved connection or set a manual configuration")), 0, 5, 1, 2);

    lstUnitID = new QListWidget(this);
    lstUnitID->setObjectName(QStringLiteral("lstUnitID"));
    lstModel = new QListWidget(this);
    lstModel->setObjectName(QStringLiteral("lstModel"));
    lstVersion = new QListWidget(this);
    lstVersion->setObjectName(QStringLiteral("lstVersion"));
    lstSavedCfg = new QListWidget(this);
    lstSavedCfg->setObjectName(QStringLiteral("lstSavedCfg"));
    for (QListWidget* l : {lstUnitID, lstModel, lstVersion, lstSavedCfg})
        l->setMinimumHeight(twipsToPixels(1500));
    butSaveCfg = new QToolButton(this);
    butSaveCfg->setObjectName(QStringLiteral("butSaveCfg"));
    butSaveCfg->setIcon(iconOr(kSaveIcon, 302));
    butSaveCfg->setToolTip(QStringLiteral("Save current communication settings"));
    // Shown only after a search finds a unit, and hidden again once the user chooses a version,
    // another connection or the save dialog.
    butSaveCfg->hide();
    // The version list and the save button come and go; the other lists stay where they are.
    keepPlaceWhenHidden({lstVersion, butSaveCfg});
    cbExtended = new QCheckBox(QStringLiteral("Use Extended search"), this);
    cbExtended->setObjectName(QStringLiteral("cbExtended"));

    unitGrid->addWidget(lstUnitID, 1, 0);
    unitGrid->addWidget(orLabel(), 1, 1);
    unitGrid->addWidget(lstModel, 1, 2);
    unitGrid->addWidget(lstVersion, 1, 3);
    unitGrid->addWidget(orLabel(), 1, 4);
    unitGrid->addWidget(lstSavedCfg, 1, 5);
    unitGrid->addWidget(butSaveCfg, 1, 6, Qt::AlignTop);
    unitGrid->addWidget(cbExtended, 2, 0, 1, 2);
    // The saved-connection column gets twice the stretch of the ID, model and version columns, so
    // names have room.
    unitGrid->setColumnStretch(0, 2);
    unitGrid->setColumnStretch(2, 2);
    unitGrid->setColumnStretch(3, 2);
    unitGrid->setColumnStretch(5, 4);
    unitGrid->setRowStretch(1, 1);

    auto* frameAction = new QGroupBox(QStringLiteral("Choose Action"), this);
    auto* actionRow = new QHBoxLayout(frameAction);
    actionRow->setContentsMargins(6, 2, 6, 2);
    const QStringList captions = actionCaptions();
    // One icon per action index, in the same order as actionCaptions and the application entry's
    // program slots.
    static const int actionIcons[kActionCount] = {300, 116, 303, 204};
    for (int i = 0; i < kActionCount; ++i) {
        auto* column = new QVBoxLayout;
        butAction[i] = new QToolButton(this);
        butAction[i]->setObjectName(QStringLiteral("butAction%1").arg(i));
        butAction[i]->setIcon(resourceIcon(actionIcons[i], 32));
        butAction[i]->setIconSize(QSize(32, 32));
        // Buttons and captions start disabled; updateActionButtons alone enables them, per entry
        // and per connection state.
        butAction[i]->setEnabled(false);
        lblAction[i] = new QLabel(captions.at(i), this);
        lblAction[i]->setAlignment(Qt::AlignCenter);
        lblAction[i]->setEnabled(false);
        column->addWidget(butAction[i], 0, Qt::AlignHCenter);
        column->addWidget(lblAction[i]);
        actionRow->addLayout(column);
        // The index is captured by value, so each button reports its own action to
        // butAction_Click.
        connect(butAction[i], &QToolButton::clicked, this, [this, i] { butAction_Click(i); });
    }

    auto* frameStatus = new QGroupBox(this);
    auto* statusRow = new QHBoxLayout(frameStatus);
    statusRow->setContentsMargins(6, 2, 6, 2);
    auto* statusColumn = new QVBoxLayout;
    lblInstructions = new QLabel(this);
    lblInstructions->setWordWrap(true);
    lblInstructions->setFont(small);
    lblFlash = new QLabel(this);
    lblFlash->setObjectName(QStringLiteral("lblFlash"));
    QFont flashFont = font();
    flashFont.setBold(true);
    lblFlash->setFont(flashFont);
    lblFlash->setWordWrap(true);
    lblFlash->setStyleSheet(QStringLiteral("color: #000080;"));
    // Room for two lines, so that a longer status text does not push the lists up either.
    lblFlash->setMinimumHeight(2 * QFontMetrics(flashFont).lineSpacing());
    lblFlash->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // tmrFlash blinks lblFlash; setBlinking starts it on a failed search and stops it when a new
    // choice is made.
    tmrFlash.addControl(lblFlash);
    statusColumn->addWidget(lblInstructions);
    statusColumn->addWidget(lblFlash);
    butExit = new QToolButton(this);
    butExit->setObjectName(QStringLiteral("butExit"));
    butExit->setIconSize(QSize(32, 32));
    // Sets the exit tooltip and a fallback icon now; formLoad sets the 32-pixel exit icon again
    // once the link is set up.
    setExitStop(false);
    statusRow->addLayout(statusColumn, 1);
    statusRow->addWidget(butExit);

    auto* logoRow = new QHBoxLayout;
    picLogo = new QLabel(this);
    // The logo's mouse presses pass through eventFilter, where Shift+Ctrl+middle-click shows or
    // hides txtSet.
    picLogo->installEventFilter(this);
    lblCompany = new QLabel(this);
    lblCompany->setFont(small);
    lblVersionNr = new QLabel(this);
    lblVersionNr->setFont(small);
    butSystem = new QToolButton(this);
    butSystem->setText(QStringLiteral("System..."));
    // The read-only settings string handed to each started program. It is hidden by default and
    // keeps its place when hidden, so toggling it does not shift the logo row.
    txtSet = new QLineEdit(this);
    txtSet->setObjectName(QStringLiteral("txtSet"));
    txtSet->setReadOnly(true);
    txtSet->hide();
    keepPlaceWhenHidden(txtSet);
    logoRow->addWidget(picLogo);
    logoRow->addSpacing(twipsToPixels(150));
    logoRow->addWidget(lblCompany);
    logoRow->addStretch();
    logoRow->addWidget(txtSet, 2);
    logoRow->addWidget(lblVersionNr);
    logoRow->addWidget(butSystem);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);
    layout->addWidget(frameUnit, 1);
    layout->addWidget(frameAction);
    layout->addWidget(frameStatus);
    layout->addLayout(logoRow);

    // Each handler gets the clicked row and checks its range and whether its list is enabled, so
    // clicks on a locked list during a search do nothing.
    connect(lstUnitID, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { lstUnitID_Click(lstUnitID->row(item)); });
    connect(lstModel, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { lstModel_Click(lstModel->row(item)); });
    connect(lstVersion, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { lstVersion_Click(lstVersion->row(item)); });
    connect(lstSavedCfg, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lstSavedCfg_Click(lstSavedCfg->row(item)); });
    connect(butExit, &QToolButton::clicked, this, &frmLpd::butExit_Click);
    connect(butSaveCfg, &QToolButton::clicked, this, &frmLpd::butSaveCfg_Click);
    connect(butSystem, &QToolButton::clicked, this, &frmLpd::butSystem_Click);
    connect(cbExtended, &QCheckBox::clicked, this, &frmLpd::cbExtended_Click);
}

void frmLpd::formLoad()
{
    // 1. The user level of the own command line.
    m_level = launchLevelFromCommandLine(m_options.commandLine, m_options.askMasterPassword
                                                                    ? m_options.askMasterPassword
                                                                    : std::function<bool()>([this] { return askLogin(this); }));

    // 2. The link, before any connection.
    m_link.setProfile(CommLinkProfile::revised());
    // The link starts disconnected. UnitSearch::start refills retriesLeft from retries, so both
    // begin at 20 here.
    m_link.connected = false;
    m_link.minTimeoutMs = 300;
    m_link.terminatorPrefix.clear();
    m_link.retries = 20;
    m_link.retriesLeft = 20;
    // The receive timer ticks every 50 ms but stays off until a connection starts it.
    m_link.commTimer().setInterval(kReceiveTickMs);
    m_link.commTimer().stop();
    m_link.initCommTables();
    // No message box on the link: the search connects without boxes, and the launch pad does
    // not turn serial line events into messages.
    m_link.setMsgBox({});
    butExit->setIcon(resourceIcon(kExitIcon, 32));

    // 3. The application list, the titles and the logo. Boxes carry the program's title
    // from the first one on, a missing logo's included.
    const QString programTitle = oemTextsFor(QStringLiteral("KRVRZL0202")).programTitle;
    // The error-box title is set before the list is read, so the configuration-file error below
    // already carries it.
    setErrorBoxTitle(programTitle);
    const bool listRead = loadAppNames(appListPath(m_folder), m_apps);
    QImage logo;
    // The OEM options come with their logo image, but their program title is replaced by the one
    // from oemTextsFor, and the link uses that title too.
    m_oem = loadOemOptions(&logo);
    m_oem.programTitle = programTitle;
    m_link.setProgramTitle(m_oem.programTitle);
    // A missing logo leaves the label empty; a present one is scaled to 600 twips high.
    if (!logo.isNull())
        picLogo->setPixmap(QPixmap::fromImage(logo).scaledToHeight(twipsToPixels(600), Qt::SmoothTransformation));
    lblCompany->setText(m_oem.companyText);
    const QString title = product::title();
    setWindowTitle(title + QStringLiteral(" Communication and Application Launch Pad"));
    lblInstructions->setText(
        QStringLiteral("To select communications ID or model type, scroll to the desired value, then click the number. "
                       "The factory default communications ID is zero (00). If selecting a communications ID, the set up "
                       "software will automatically seek the communications port on the host computer that the ")
        + title + QStringLiteral(" is connected to, in the range of COM1 to COM16. If the ") + title
        + QStringLiteral(" connection to the host is not assigned to a port within this range, the port connection will "
                         "need to be reconfigured."));

    // 4. Without the list the launch pad cannot offer anything.
    if (!listRead) {
        // The window stays open but offers nothing. The lists stay empty, no terminal is created,
        // and m_loaded stays false.
        myMsgBox(QStringLiteral("There is an error with the Launch Pad configuration file. Please run installation package again."),
                 MsgBoxFlags::Critical, m_oem.programTitle);
        m_loaded = false;
        return;
    }

    // 5. The lists and the rest of the state.
    lblVersionNr->setText(versionCaptionText(m_oem.programTitle, programName(), programBuildComment(),
                                             m_level.factoryAccess, m_level.engineeringAccess));
    // The record of started programs is emptied; butAction_Click adds to it and closeEvent checks
    // it.
    m_launched.clear();
    // IDs 00 to 99 are zero-padded to two digits, so row n holds ID n. lstSavedCfg_Click relies on
    // this when it selects the saved ID's row, and startById receives the text, such as "05".
    for (int id = 0; id <= 99; ++id)
        lstUnitID->addItem(QStringLiteral("%1").arg(id, 2, 10, QLatin1Char('0')));
    // The model list depends on the edition; each item also stores its model type under
    // Qt::UserRole.
    m_models = modelListItems(m_apps.editionText);
    for (const ModelListItem& m : m_models) {
        auto* item = new QListWidgetItem(m.text, lstModel);
        item->setData(Qt::UserRole, m.modelType);
    }
    lstModel->setCurrentRow(-1);
    lstModel->setEnabled(true);
    lstVersion->hide();
    m_selectedEntry = 0;
    m_record.modelType = 3;
    // The check box starts unchecked, so its tooltip offers to turn the extended search on.
    cbExtended->setToolTip(kTooltipExtendedOff);
    // The user's folder is where the file dialogs open.
    QDir::setCurrent(getPathUser());
    // Fills the saved-connection list after the current folder has changed to the user's folder.
    loadSavedList();

    // The terminal window is made on demand. The shortcut opens it, and both directions of link
    // traffic are logged to it.
    m_terminal = std::make_unique<LazyTerminal>(m_link, this);
    m_terminal->setTag(QStringLiteral("Launch Pad"));
    installTerminalShortcut(this, m_terminal.get());
    m_link.logRx = true;
    m_link.logTx = true;

    // Centres the fixed-size window on the primary screen's available area, when there is a
    // screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_loaded = true;
}

// Row 0 is always the editor entry, so saved connection i sits at row i + 1; lstSavedCfg_Click
// subtracts one.
void frmLpd::loadSavedList()
{
    m_savedList = ::loadSavedList();
    lstSavedCfg->clear();
    lstSavedCfg->addItem(QStringLiteral("Add, Delete or Edit entries..."));
    for (const CommSettings& c : m_savedList)
        lstSavedCfg->addItem(c.name);
}

// Empty until a version is chosen or a search finds a unit; cleared again by a failed or
// interrupted search.
QString frmLpd::settingsString() const
{
    return txtSet->text();
}

QString frmLpd::statusText() const
{
    return lblFlash->text();
}

// Also the slot for UnitSearch::statusChanged, so each status line of a search replaces the
// previous one here.
void frmLpd::setStatus(const QString& text)
{
    lblFlash->setText(text);
    lblFlash->setVisible(true);
}

void frmLpd::setBlinking(bool on)
{
    if (on)
        tmrFlash.start();
    else
        tmrFlash.stop();
}

// The tooltip doubles as state: butExit_Click treats the button as Stop only while its tooltip
// contains "Stop".
void frmLpd::setExitStop(bool stop)
{
    butExit->setToolTip(stop ? kTooltipStop : kTooltipExit);
    butExit->setIcon(stop ? iconOr(kStopIcon, 301) : resourceIcon(kExitIcon, 32));
}

// Unlocks or locks only the choice lists and the check box; the action buttons and the save button
// are left to their own handlers.
void frmLpd::enableChoices(bool enable)
{
    lstModel->setEnabled(enable);
    lstVersion->setEnabled(enable);
    lstUnitID->setEnabled(enable);
    cbExtended->setEnabled(enable);
    lstSavedCfg->setEnabled(enable);
}

// An injected query from the options takes precedence; otherwise the live keyboard state decides.
bool frmLpd::shiftHeld() const
{
    if (m_options.shiftHeld)
        return m_options.shiftHeld();
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// Empty when no model row is selected, for example after a search that found a boot loader;
// encodeSettings then gets an empty model text.
QString frmLpd::currentModelText() const
{
    const QListWidgetItem* item = lstModel->currentItem();
    return item && lstModel->currentRow() >= 0 ? item->text() : QString();
}

// The same lookup UnitSearch uses to turn a model type and module flag into a list row; -1 when
// there is none.
int frmLpd::modelRowOfType(int modelType, bool module) const
{
    return getLstModelIndex(m_models, modelType, module);
}

// An action is on only when enable is set, the selected entry exists and has a program in that
// slot. Firmware update also needs a connected link, so a file-only configuration never offers it.
void frmLpd::updateActionButtons(bool enable)
{
    const AppListEntry* entry = m_apps.entry(m_selectedEntry);
    for (int i = 0; i < kActionCount; ++i) {
        bool on = false;
        if (enable && entry && entry->hasProgram(i))
            on = i != ActionFirmwareUpdate || m_link.connected;
        butAction[i]->setEnabled(on);
        lblAction[i]->setEnabled(on);
    }
}

// Each version row stores its application-list index under Qt::UserRole; lstVersion_Click reads it
// back as the selected entry.
void frmLpd::updateLstVersion()
{
    lstVersion->clear();
    const bool module = m_record.pyrxOption != 0;
    for (int index : versionListEntries(m_apps, m_record.modelType, module)) {
        auto* item = new QListWidgetItem(m_apps.entry(index)->versionCaption, lstVersion);
        item->setData(Qt::UserRole, index);
    }
}

// ---- choosing a unit ---------------------------------------------------------------

void frmLpd::lstUnitID_Click(int row)
{
    // The list is disabled while a search runs, so a second click cannot start another search.
    if (row < 0 || row >= lstUnitID->count() || !lstUnitID->isEnabled())
        return;
    lstUnitID->setCurrentRow(row);
    lstModel->setEnabled(false);
    lstModel->setCurrentRow(-1);
    lstModel->clearSelection();
    lstVersion->hide();
    lstVersion->setEnabled(false);
    lstVersion->clear();
    lstSavedCfg->setEnabled(false);
    lstSavedCfg->setCurrentRow(-1);
    lstSavedCfg->clearSelection();
    updateActionButtons(false);
    butSaveCfg->hide();
    lstUnitID->setEnabled(false);
    cbExtended->setEnabled(false);
    setBlinking(false);
    setExitStop(true);
    // Every other choice is locked and cleared first. The result arrives later through
    // searchFinished, which unlocks the lists again.
    m_search->startById(lstUnitID->item(row)->text(), cbExtended->isChecked());
}

void frmLpd::lstModel_Click(int row)
{
    // The file-configuration path. It drops any connection, resets the unit ID to "00" and clears
    // the TCP host, so the settings string describes no live unit.
    if (row < 0 || row >= m_models.size() || !lstModel->isEnabled())
        return;
    lstModel->setCurrentRow(row);
    const ModelListItem& model = m_models.at(row);
    m_record.modelType = model.modelType;
    // updateLstVersion reads this module flag and the model type to choose which versions to list.
    m_record.pyrxOption = cfgFlag(model.module);
    setBlinking(false);
    m_link.closeComm();
    m_link.unitId = QStringLiteral("00");
    m_link.connected = false;
    m_link.tcpMode = false;
    m_link.socket().setHost(QString());
    m_link.socket().setPort(0);
    lstUnitID->setCurrentRow(-1);
    lstUnitID->clearSelection();
    lstSavedCfg->setCurrentRow(-1);
    lstSavedCfg->clearSelection();
    updateLstVersion();
    lstVersion->show();
    lstVersion->setEnabled(true);
    lstVersion->setCurrentRow(-1);
    lstVersion->clearSelection();
    // The buttons stay off until a version is picked, since only a version selects an application
    // entry.
    updateActionButtons(false);
    lstVersion->setFocus();
    setStatus(QStringLiteral(" ") + model.text + QStringLiteral(". Select Firmware version..."));
}

void frmLpd::lstVersion_Click(int row)
{
    if (row < 0 || row >= lstVersion->count())
        return;
    lstVersion->setCurrentRow(row);
    const int modelRow = lstModel->currentRow();
    // A version row only has meaning together with the model selected beside it.
    if (modelRow < 0)
        return;
    butSaveCfg->hide();
    m_selectedEntry = lstVersion->item(row)->data(Qt::UserRole).toInt();
    const AppListEntry* entry = m_apps.entry(m_selectedEntry);
    if (!entry)
        return;
    const ModelListItem& model = m_models.at(modelRow);
    // The entry's firmware code is clamped into the record's 16-bit field: 40000 becomes 32767,
    // and -40000 becomes -32768.
    m_record.firmwareCode = static_cast<qint16>(qBound(-32768, entry->firmwareCode, 32767));
    m_record.revision = entry->revision;
    m_record.protocolVersion = entry->protocolVersion;
    m_record.pyrxOption = cfgFlag(model.module);
    setModel(model.modelType, m_record);
    txtSet->setText(encodeSettings(model.text, m_level, m_apps.editionText, m_record, m_link));
    // The link is disconnected here, so firmware update stays disabled for a file-only
    // configuration.
    updateActionButtons(true);
    setStatus(entry->productText + QLatin1Char(' ') + model.text + QStringLiteral(", Firmware ") + entry->versionCaption
              + QStringLiteral(". File configuration only"));
}

void frmLpd::lstSavedCfg_Click(int row)
{
    if (row < 0 || row >= lstSavedCfg->count() || !lstSavedCfg->isEnabled())
        return;
    // Row 0 opens the saved-connection editor instead of connecting; the list is left with nothing
    // selected.
    if (row == 0) {
        lstSavedCfg->setCurrentRow(-1);
        frmSavedCfg editor(*this, false);
        editor.exec();
        lstSavedCfg->setCurrentRow(-1);
        lstSavedCfg->clearSelection();
        return;
    }
    // With two saved connections, rows 1 and 2 map to entries 0 and 1, and anything beyond is
    // ignored.
    if (row > m_savedList.size())
        return;
    lstSavedCfg->setCurrentRow(row);
    const CommSettings saved = m_savedList.at(row - 1);

    // The saved model is chosen as the expectation the found unit is compared with.
    int modelRow = -1;
    // The saved model is matched by its text. No match leaves the model list unselected, which
    // searchFinished treats as row -1.
    for (int i = 0; i < m_models.size(); ++i) {
        if (m_models.at(i).text == saved.model) {
            modelRow = i;
            break;
        }
    }
    lstModel->setCurrentRow(modelRow);
    if (modelRow < 0)
        lstModel->clearSelection();
    else
        m_record.modelType = m_models.at(modelRow).modelType;
    lstVersion->setEnabled(false);
    lstVersion->hide();
    lstUnitID->setEnabled(false);
    cbExtended->setEnabled(false);
    bool numeric = false;
    // A saved ID such as " 7 " selects row 7; a non-numeric or out-of-range ID leaves the ID list
    // unselected. The search itself still uses the saved text.
    const int id = saved.unitId.trimmed().toInt(&numeric);
    lstUnitID->setCurrentRow(numeric && id >= 0 && id < lstUnitID->count() ? id : -1);
    lstModel->setEnabled(false);
    lstSavedCfg->setEnabled(false);
    updateActionButtons(false);
    butSaveCfg->hide();
    setExitStop(true);
    setBlinking(false);
    // The extended check box has no effect here: startSaved always searches without extended
    // variations.
    m_search->startSaved(saved);
}

void frmLpd::cbExtended_Click()
{
    cbExtended->setToolTip(cbExtended->isChecked() ? kTooltipExtendedOn : kTooltipExtendedOff);
}

// ---- the search's outcome ------------------------------------------------------------

void frmLpd::searchFinished(UnitSearch::Outcome outcome)
{
    setExitStop(false);
    switch (outcome) {
    case UnitSearch::Outcome::Found: {
        butSaveCfg->show();
        const int modelIndex = m_search->modelIndex();
        // Both rows can be -1, for example a boot loader against a saved model that matches no
        // list line; this case counts as the same model and shows no warning.
        if (m_search->savedMode() && modelIndex != lstModel->currentRow()) {
            myMsgBox(QStringLiteral("Connected unit is not the same model on Saved Configuration List. Proceeding with new information."),
                     MsgBoxFlags::Exclamation, m_oem.programTitle);
            lstSavedCfg->setCurrentRow(-1);
            lstSavedCfg->clearSelection();
        }
        lstModel->setCurrentRow(modelIndex);
        if (modelIndex < 0)
            lstModel->clearSelection();
        lstUnitID->setEnabled(true);
        cbExtended->setEnabled(true);
        lstSavedCfg->setEnabled(true);
        lstModel->setEnabled(true);
        lstVersion->setEnabled(true);
        // The search's selected entry can be 0 when the list has no line for the found firmware.
        // updateActionButtons then finds no programs unless entry 0 exists.
        m_selectedEntry = m_search->selectedEntry();
        updateActionButtons(true);
        txtSet->setText(encodeSettings(currentModelText(), m_level, m_apps.editionText, m_record, m_link));
        // When the firmware needs a reboot, the settings string names REBOOT instead of the model,
        // and tmrUpl clicks firmware update 200 ms later. tmrUpl_Timer then restores the model
        // text.
        if (firmwareNeedsReboot(m_record.firmwareCode, m_search->firmwareDate())) {
            txtSet->setText(encodeSettings(QStringLiteral("REBOOT"), m_level, m_apps.editionText, m_record, m_link));
            tmrUpl.start();
        }
        break;
    }
    // Every failure clears all selections and the settings string and blinks the status line
    // written by the search.
    case UnitSearch::Outcome::NotFound:
    case UnitSearch::Outcome::CommunicationError:
    case UnitSearch::Outcome::UnknownFirmware:
        lstUnitID->setCurrentRow(-1);
        lstUnitID->clearSelection();
        lstModel->setCurrentRow(-1);
        lstModel->clearSelection();
        lstVersion->setCurrentRow(-1);
        lstVersion->clearSelection();
        txtSet->clear();
        m_selectedEntry = 0;
        updateActionButtons(true);
        setBlinking(true);
        enableChoices(true);
        break;
    // Unlike a failure, an interruption leaves the model and version selections and stops no
    // blinking; only the unit ID and the settings are cleared.
    case UnitSearch::Outcome::Interrupted:
        enableChoices(true);
        lstUnitID->setCurrentRow(-1);
        lstUnitID->clearSelection();
        txtSet->clear();
        m_selectedEntry = 0;
        updateActionButtons(true);
        break;
    case UnitSearch::Outcome::CloseRequested:
        // closeEvent asked for this outcome. The search is no longer running now, so this close
        // proceeds to the program check.
        close();
        break;
    }
    // Emitted after the window has updated itself, so listeners see the final list and button
    // state.
    emit searchEnded(outcome);
    // A close asked for while the last attempt found a unit.
    if ((outcome == UnitSearch::Outcome::Found || outcome == UnitSearch::Outcome::UnknownFirmware)
        && m_search->closeRequested())
        close();
}

void frmLpd::tmrUpl_Timer()
{
    tmrUpl.stop();
    // click() does nothing on a disabled button, so an entry without a firmware-update program
    // starts nothing here.
    butAction[ActionFirmwareUpdate]->click();
    txtSet->setText(encodeSettings(currentModelText(), m_level, m_apps.editionText, m_record, m_link));
}

// ---- starting programs ---------------------------------------------------------------

void frmLpd::butAction_Click(int action)
{
    // Ignores indexes out of range and entries that have no program in that slot.
    if (action < 0 || action >= kActionCount)
        return;
    const AppListEntry* entry = m_apps.entry(m_selectedEntry);
    if (!entry || !entry->hasProgram(action))
        return;
    const QString name = entry->appNames[action];
    qint64 taskId = 0;
    const StartOutcome outcome = startApplication(*m_launcher, m_folder, name, txtSet->text(), &taskId);
    // A missing program is reported, and its button stays off so the same failure is not offered
    // again.
    if (outcome == StartOutcome::NotFound) {
        myMsgBox(QStringLiteral("Application not found. Try to reinstall the software package."), MsgBoxFlags::Critical,
                 m_oem.programTitle);
        butAction[action]->setEnabled(false);
        lblAction[action]->setEnabled(false);
        return;
    }
    // Only started programs that report a task ID are remembered, under "caption -> program";
    // closeEvent lists them if they still run.
    if (taskId != 0)
        m_launched.add(taskId, lblAction[action]->text() + QStringLiteral(" -> ") + name);
    // Each click starts one program and disables its button; holding Shift keeps the button on for
    // another start.
    if (!shiftHeld()) {
        butAction[action]->setEnabled(false);
        lblAction[action]->setEnabled(false);
    }
}

QStringList frmLpd::runningPrograms(int graceMs)
{
    // Returns the remembered programs still running after graceMs, then brings this window back to
    // the front if another one took focus.
    const QStringList running = m_launched.stillRunningAfterEnding(*m_launcher, graceMs);
    // The launch pad's own window ends up in front again.
    if (isVisible() && !isActiveWindow()) {
        activateWindow();
        raise();
    }
    return running;
}

// ---- other gestures ------------------------------------------------------------------

void frmLpd::butExit_Click()
{
    // During a search this only asks it to stop after the current attempt; the Interrupted outcome
    // later restores the buttons.
    if (m_search->running() && butExit->toolTip().contains(QLatin1String("Stop"))) {
        m_search->requestStop();
        return;
    }
    close();
}

void frmLpd::butSaveCfg_Click()
{
    // Opens the editor with the current connection as the one to save. The save button then hides,
    // so a connection is saved once per search.
    frmSavedCfg editor(*this, true);
    editor.exec();
    lstSavedCfg->setCurrentRow(-1);
    lstSavedCfg->clearSelection();
    butSaveCfg->hide();
}

void frmLpd::butSystem_Click()
{
    frmSystemInfo info(m_apps, m_folder, this);
    info.exec();
}

void frmLpd::toggleSettingsView()
{
    txtSet->setVisible(!txtSet->isVisible());
}

bool frmLpd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picLogo && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
        // All other modifiers may also be held, as long as both Shift and Ctrl are down.
        if (mouse->button() == Qt::MiddleButton && (mouse->modifiers() & both) == both) {
            toggleSettingsView();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmLpd::closeEvent(QCloseEvent* event)
{
    // A running search cannot be abandoned mid-attempt. The close is refused and queued as a
    // request, and searchFinished calls close() again once the search ends.
    if (m_search->running()) {
        m_search->requestClose();
        event->ignore();
        return;
    }
    // A close asked for again while this one waits for ending programs is this one.
    if (m_closeChecking) {
        event->ignore();
        return;
    }
    // The programs it started are no reason to stay when the system ends the session: they
    // are ended by it too.
    if (!shiftHeld() && !EndRequests::requested()) {
        m_closeChecking = true;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const QStringList running = runningPrograms(m_options.endingGraceMs);
        QGuiApplication::restoreOverrideCursor();
        m_closeChecking = false;
        // Any program still running keeps the window open and names each such program in the
        // message box.
        if (!running.isEmpty()) {
            event->ignore();
            myMsgBox(stillRunningMessage(windowTitle(), running), MsgBoxFlags::Exclamation, m_oem.programTitle);
            return;
        }
    }
    unloadForm();
    event->accept();
}

void frmLpd::unloadForm()
{
    // Runs once, whether reached from closeEvent or from the destructor.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Stopping the search timer ensures no search tick runs after unloading; the terminal is
    // unloaded before it is released.
    if (m_search)
        m_search->timer().stop();
    tmrFlash.stop();
    tmrUpl.stop();
    if (m_terminal) {
        m_terminal->unload();
        m_terminal.reset();
    }
}
