/*
 * Builds and runs the configurator's main window. The constructor ties the shared context to the
 * progress window, the command sequencer and a terminal that is built on demand, then builds the
 * report area, the menu tree and the document. Form_Load reads the command-line settings string,
 * loads the branding and name lists, applies the model's defaults, and then either posts a
 * start-up retrieve over the link or builds the menus and report at once. Menu clicks post
 * numbered commands to the sequencer, which calls back through the host overrides (retrieveFailed,
 * commandClosed) to refresh the menus and the report. Whether the program may close is decided by
 * Form_QueryUnload before Form_Unload runs.
 */
#include "configurator/frmSDI.h"

#include "configurator/editors/clsAlarms.h"
#include "configurator/editors/clsPyrxAlarms.h"
#include "configurator/editors/clsRelay.h"
#include "configurator/editors/clsRtx.h"
#include "configurator/sections/frmSetup.h"
#include "configurator/sections/frmSystem.h"
#include "configurator/sections/frmTransformer.h"

#include "common/controls/dialogs/frmAbout.h"
#include "common/controls/dialogs/frmFind.h"
#include "common/controls/dialogs/frmLogin.h"
#include "common/controls/entry/Latin1Input.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/window/FittedLogo.h"
#include "common/platform/Twips.h"
#include "common/record/NameLists.h"
#include "common/record/OemOptions.h"
#include "common/platform/AppIdentity.h"
#include "common/report/ConfigDocument.h"
#include "common/report/ConfigReport.h"
#include "common/report/ReportPrinting.h"
#include "common/report/ReportView.h"
#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "common/terminal/LazyTerminal.h"
#include "common/terminal/TerminalShortcut.h"
#include "configurator/frmRtxCalib.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Joins the two lines of the message box texts below.
const QString kCrLf = QStringLiteral("\r\n");
// Longest User Notes kept; a longer answer is cut to this many characters before the comma check.
constexpr int kNotesMaximum = 127;
// Height of the logo strip; a twip is 1/1440 inch, so this is five sixths of an inch before
// conversion to pixels.
constexpr int kLogoHeightTwips = 1200;
// Spacing between the logo and the company text in the strip.
constexpr int kCompanyGapTwips = 150;

} // namespace

// The menu state starts from designMenuState(); applyMenuState pushes it onto the actions once
// buildMenus has created them.
frmSDI::frmSDI(const SdiOptions& options, QWidget* parent)
    : ProgramWindow(parent)
    , m_options(options)
    , m_menu(designMenuState())
{
    setObjectName(QStringLiteral("frmSDI"));
    // Placeholder caption until Form_Load calls setCaptionFromFile.
    setWindowTitle(QStringLiteral(" - Untitled"));
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPointSizeF(8.25);
    setFont(windowFont);

    // Clock and edition go into the context first: the terminal tag read below comes from the
    // edition that setEdition stores.
    m_ctx.clock = options.clock;
    m_ctx.setEdition(options.edition);
    m_editorEdition = options.edition.editors;
    // Owned raw by this window and deleted last in the destructor, after the sequencer that holds
    // a reference to it.
    m_progress = new frmBgraph(this, options.progressTicks);
    // The sequencer works on the context and the progress window and reports back through this
    // window's SequencerHost overrides.
    m_sequencer = new CommandSequencer(m_ctx, *m_progress, *this, this);
    m_terminal = std::make_unique<LazyTerminal>(m_ctx.commLink, this);
    m_terminal->setTag(m_ctx.edition.terminalTag);
    // The shortcut goes through LazyTerminal, so the terminal window exists only once something
    // asks for it.
    installTerminalShortcut(this, m_terminal.get());
    // Line events of the serial port reach the user as a short box, dropped while another is open.
    m_ctx.commLink.setMsgBox([](const QString& text, int flags, const QString& title, int timeOutSeconds) {
        return myMsgBox(text, flags, title, timeOutSeconds);
    });

    // The client area comes first because the document and the menus refer to txtUser;
    // makeDocument runs again in Form_Load once the branding is known.
    buildClientArea();
    buildMenus();
    applyMenuState();
    makeDocument();
}

frmSDI::~frmSDI()
{
    // These use the context; they go before it does.
    delete m_ctlAlarms.data();
    delete m_ctlPyrx.data();
    delete m_ctlRelays.data();
    delete m_ctlRtx.data();
    delete m_transformer.data();
    delete m_setup.data();
    delete m_system.data();
    delete m_rtxCalibWindow.data();
    // The sequencer is stopped while the WTA, find and terminal windows still exist.
    m_sequencer->stop();
    delete m_wta.data();
    delete m_find.data();
    m_terminal.reset();
    // Deleted before m_progress, because the sequencer was built with a reference to the progress
    // window.
    delete m_sequencer;
    delete m_progress;
}

frmTerminal* frmSDI::terminal() const
{
    // Forwards to the LazyTerminal, which reports null while no terminal window has been built.
    return m_terminal->window();
}

QString frmSDI::programTitle() const
{
    // The title comes from the OEM branding that Form_Load loads; before that, it is whatever the
    // context starts with.
    return m_ctx.program.oem.programTitle;
}

// ---- Building the window ----

void frmSDI::buildClientArea()
{
    auto* central = new QWidget(this);
    // The white background fills the logo strip under the labels.
    central->setAutoFillBackground(true);
    QPalette white = central->palette();
    white.setColor(QPalette::Window, Qt::white);
    central->setPalette(white);

    txtUser = new QTextEdit(central);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtUser->setAcceptRichText(true);
    // No wrapping, so the report's wide tables keep their columns and scroll sideways.
    txtUser->setLineWrapMode(QTextEdit::NoWrap);
    txtUser->setFont(defaultReportFont());
    // Every change, typed or made by code, sets reportChanged; that is why Form_Load and
    // retrieveFailed reset or restore it after rebuilding the report.
    connect(txtUser, &QTextEdit::textChanged, this, [this] { reportChanged = true; });
    // What the user types into the report is saved with it, as single-byte text.
    guardLatin1Input(txtUser);

    picLogo = new QWidget(central);
    picLogo->setObjectName(QStringLiteral("picLogo"));
    // The strip has a fixed height, and the layout below gives all the remaining height to the
    // report.
    picLogo->setFixedHeight(twipsToPixels(kLogoHeightTwips));
    imgLogo = new QLabel(picLogo);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    lblCompany = new QLabel(QStringLiteral("Company info..."), picLogo);
    lblCompany->setObjectName(QStringLiteral("lblCompany"));
    QFont companyFont(QStringLiteral("Arial"));
    companyFont.setBold(true);
    lblCompany->setFont(companyFont);
    // On a narrow screen the logo gives way and the company text wraps.
    lblCompany->setWordWrap(true);
    auto* logoRow = new QHBoxLayout(picLogo);
    logoRow->setContentsMargins(0, 0, 0, 0);
    logoRow->setSpacing(twipsToPixels(kCompanyGapTwips));
    // The logo takes the stretch factor, the label keeps its natural width, and the trailing
    // stretch keeps both on the left.
    logoRow->addWidget(imgLogo, 1);
    logoRow->addWidget(lblCompany);
    logoRow->addStretch();

    // The report keeps the room above the logo strip whatever the window's size.
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(txtUser, 1);
    layout->addWidget(picLogo);
    setCentralWidget(central);
}

void frmSDI::buildMenus()
{
    QMenuBar* bar = menuBar();
    // Creates an action whose trigger calls the given member handler with its index bound; for
    // example, item(file, "&Open", &frmSDI::mnuFile_Click, 1) makes a click call mnuFile_Click(1).
    const auto item = [this](QMenu* menu, const QString& caption, auto handler, int index) {
        QAction* a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, handler, index] { (this->*handler)(index); });
        return a;
    };

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    mnuMain[0] = file->menuAction();
    const QStringList fileCaptions{QStringLiteral("&Reset Defaults"), QStringLiteral("&Open"), QStringLiteral("&Save"),
                                   QStringLiteral("Save &As"), QStringLiteral("&Print"), QStringLiteral("-"),
                                   QStringLiteral("E&xit")};
    // Position 5 is the "-" separator, so the mnuFile slots stay aligned with the captions and
    // mnuFile_Click's cases (6 = Exit) match them.
    for (int i = 0; i < fileCaptions.size(); ++i)
        mnuFile[i] = i == 5 ? file->addSeparator() : item(file, fileCaptions.at(i), &frmSDI::mnuFile_Click, i);
    // The separator and the four recent-file entries start hidden; getRecentFiles shows those that
    // hold a path, and entry n calls mnuFileRecent_Click(n).
    mnuFileRecent[0] = file->addSeparator();
    mnuFileRecent[0]->setVisible(false);
    for (int i = 1; i <= 4; ++i) {
        mnuFileRecent[i] = item(file, QString(), &frmSDI::mnuFileRecent_Click, i);
        mnuFileRecent[i]->setVisible(false);
    }

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    mnuMain[1] = edit->menuAction();
    mnuEdit[0] = item(edit, QStringLiteral("User Notes"), &frmSDI::mnuEdit_Click, 0);
    mnuEdit[1] = item(edit, QStringLiteral("&Fonts"), &frmSDI::mnuEdit_Click, 1);
    mnuEdit[2] = item(edit, QStringLiteral("&Copy"), &frmSDI::mnuEdit_Click, 2);
    // Ctrl+C copies from the report through mnuEdit_Click(2).
    mnuEdit[2]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEdit[3] = edit->addSeparator();
    mnuEdit[4] = item(edit, QStringLiteral("Select &All"), &frmSDI::mnuEdit_Click, 4);

    QMenu* search = bar->addMenu(QStringLiteral("&Search"));
    mnuMain[2] = search->menuAction();
    mnuSearch[0] = item(search, QStringLiteral("&Find"), &frmSDI::mnuSearch_Click, 0);
    mnuSearch[1] = item(search, QStringLiteral("Find &Next"), &frmSDI::mnuSearch_Click, 1);
    mnuSearch[1]->setShortcut(QKeySequence(Qt::Key_F3));

    QMenu* comm = bar->addMenu(QStringLiteral("&Communication"));
    m_commMenu = comm;
    mnuMain[3] = comm->menuAction();
    mnuComm[0] = item(comm, QStringLiteral("&Retrieve Configuration Data"), &frmSDI::mnuComm_Click, 0);
    mnuComm[0]->setShortcut(QKeySequence(Qt::Key_F5));
    mnuComm[1] = item(comm, QStringLiteral("&Send Configuration Data"), &frmSDI::mnuComm_Click, 1);
    mnuComm[1]->setShortcut(QKeySequence(Qt::Key_F6));
    mnuComm[2] = item(comm, QStringLiteral("&Set Time"), &frmSDI::mnuComm_Click, 2);
    // F7 is assigned only in editions that set setTimeShortcut.
    if (m_ctx.edition.setTimeShortcut)
        mnuComm[2]->setShortcut(QKeySequence(Qt::Key_F7));
    mnuComm[3] = item(comm, QStringLiteral("&Clear Accumulated Relay Time"), &frmSDI::mnuComm_Click, 3);
    QMenu* setModel = comm->addMenu(QStringLiteral("Set Model"));
    // mnuComm[4] is the submenu's own action, so MenuState can enable or hide the whole Set Model
    // menu.
    mnuComm[4] = setModel->menuAction();
    const QStringList models{QStringLiteral("RM"), QStringLiteral("KP"), QStringLiteral("KPZ"), QStringLiteral("NVB"),
                             QStringLiteral("HW"), QStringLiteral("KP/NVB"), QStringLiteral("QY")};
    // mnuSetModel is indexed by the model type itself, and the caption by its offset from ModelRM;
    // slots below ModelRM stay null.
    for (int type = ModelRM; type <= ModelQY; ++type)
        mnuSetModel[type] = item(setModel, QStringLiteral("Set as ") + models.at(type - ModelRM), &frmSDI::mnuSetModel_Click, type);
    mnuRelayMap[0] = item(comm, QStringLiteral("&Set to Legacy Relay Map"), &frmSDI::mnuRelayMap_Click, 0);
    mnuRelayMap[1] = item(comm, QStringLiteral("&Set to Consolidated Relay Map"), &frmSDI::mnuRelayMap_Click, 1);
    // Units without the insulation-life calculation have no menu for it.
    if (m_ctx.program.edition.insulationLife) {
        QMenu* ila = comm->addMenu(QStringLiteral("Insulation Life Algorithm"));
        // Without the edition flag, mnuILA and mnuILAOpt stay null; menuAction then returns null
        // for them and applyMenuState skips them.
        mnuILA = ila->menuAction();
        const QStringList ilaCaptions{QStringLiteral("Disable"), QStringLiteral("Enable"),
                                      QStringLiteral("Enable with Expended Life Reset")};
        for (int i = 0; i < 3; ++i)
            mnuILAOpt[i] = item(ila, ilaCaptions.at(i), &frmSDI::mnuILAOpt_Click, i);
    }
    QMenu* protocol = comm->addMenu(QStringLiteral("Protocol Options"));
    mnuProtocolOpt = protocol->menuAction();
    const QStringList protocolCaptions{QStringLiteral("Disable DNP 3"), QStringLiteral("Enable DNP 3"),
                                       QStringLiteral("Disable ModBus"), QStringLiteral("Enable ModBus")};
    for (int i = 0; i < 4; ++i)
        mnuProtocol[i] = item(protocol, protocolCaptions.at(i), &frmSDI::mnuProtocol_Click, i);
    QMenu* quov = comm->addMenu(QStringLiteral("QUOV Options"));
    mnuQuovOpt = quov->menuAction();
    const QStringList quovCaptions{QStringLiteral("Disable QUOV Module"), QStringLiteral("Enable QUOV Module"),
                                   QStringLiteral("Set Single Protocol"), QStringLiteral("Set Multiple Protocols")};
    for (int i = 0; i < 4; ++i)
        mnuQuov[i] = item(quov, quovCaptions.at(i), &frmSDI::mnuQuov_Click, i);
    mnuResetReq = comm->addAction(QStringLiteral("Reset Required Parameters"));
    // This entry has no index, so it is connected directly rather than through item.
    connect(mnuResetReq, &QAction::triggered, this, &frmSDI::mnuResetReq_Click);
    const QStringList calCaptions{QStringLiteral("PYRX Table Calibration "), QStringLiteral("RTD Table Calibration "),
                                  QStringLiteral("Analog Retransmit Calibration")};
    // mnuCalTables positions 0..2 are the cases of mnuCalTables_Click; the trailing spaces in two
    // captions are part of their text.
    for (int i = 0; i < 3; ++i)
        mnuCalTables[i] = item(comm, calCaptions.at(i), &frmSDI::mnuCalTables_Click, i);

    QMenu* adv = bar->addMenu(QStringLiteral("Stelmarin &Parameters"));
    mnuMain[4] = adv->menuAction();
    const QStringList advCaptions{QStringLiteral("&Alarm/Retransmit Option"), QStringLiteral("Relays"),
                                  QStringLiteral("&System"), QStringLiteral("&Transformer"), QStringLiteral("-"),
                                  QStringLiteral("Alarms"), QStringLiteral("PYRX Alarms"), QStringLiteral("Analog Retransmit"),
                                  QStringLiteral("-"), QStringLiteral("Calibration Tables")};
    // The separators keep their slots at 4 and 8, so each index matches both the caption position
    // and the case in mnuAdv_Click.
    for (int i = 0; i < advCaptions.size(); ++i)
        mnuAdv[i] = advCaptions.at(i) == QLatin1String("-") ? adv->addSeparator()
                                                            : item(adv, advCaptions.at(i), &frmSDI::mnuAdv_Click, i);

    QMenu* opt = bar->addMenu(QStringLiteral("&Options"));
    mnuMain[5] = opt->menuAction();
    const QStringList optCaptions{QStringLiteral("Report Required Parameters"), QStringLiteral("Require Cooling Equipment"),
                                  QStringLiteral("Display Configuration"), QStringLiteral("Save Calibration Tables on file"),
                                  QStringLiteral("WTA Simulation")};
    for (int i = 0; i < optCaptions.size(); ++i) {
        mnuOpt[i] = item(opt, optCaptions.at(i), &frmSDI::mnuOpt_Click, i);
        mnuOpt[i]->setCheckable(true);
        // The first three options (Report Required Parameters, Require Cooling Equipment, Display
        // Configuration) start checked; the last two start unchecked.
        mnuOpt[i]->setChecked(i <= 2);
    }

    // About is an action placed directly on the menu bar, with no menu under it.
    mnuMain[6] = bar->addAction(QStringLiteral("&About"));
    connect(mnuMain[6], &QAction::triggered, this, &frmSDI::mnuAbout_Click);
}

QAction* frmSDI::menuAction(MenuId id) const
{
    // Maps each MenuId to its action. Only these ids are driven by MenuState: the File, Edit,
    // Search and About actions are never looked up here.
    switch (id) {
    case MenuId::CommRetrieve: return mnuComm[0];
    case MenuId::CommSend: return mnuComm[1];
    case MenuId::CommSetTime: return mnuComm[2];
    case MenuId::CommClearRelayTime: return mnuComm[3];
    case MenuId::CommSetModel: return mnuComm[4];
    case MenuId::RelayMapLegacy: return mnuRelayMap[0];
    case MenuId::RelayMapConsolidated: return mnuRelayMap[1];
    case MenuId::Ila: return mnuILA;
    case MenuId::IlaDisable: return mnuILAOpt[0];
    case MenuId::IlaEnable: return mnuILAOpt[1];
    case MenuId::IlaEnableReset: return mnuILAOpt[2];
    case MenuId::ProtocolOptions: return mnuProtocolOpt;
    case MenuId::Dnp3Disable: return mnuProtocol[0];
    case MenuId::Dnp3Enable: return mnuProtocol[1];
    case MenuId::ModbusDisable: return mnuProtocol[2];
    case MenuId::ModbusEnable: return mnuProtocol[3];
    case MenuId::QuovOptions: return mnuQuovOpt;
    case MenuId::QuovDisable: return mnuQuov[0];
    case MenuId::QuovEnable: return mnuQuov[1];
    case MenuId::QuovSingle: return mnuQuov[2];
    case MenuId::QuovMultiple: return mnuQuov[3];
    case MenuId::ResetRequired: return mnuResetReq;
    case MenuId::CalPyrxTable: return mnuCalTables[0];
    case MenuId::CalRtdTable: return mnuCalTables[1];
    case MenuId::CalRetransmit: return mnuCalTables[2];
    case MenuId::AdvRelays: return mnuAdv[1];
    case MenuId::AdvTransformer: return mnuAdv[3];
    case MenuId::AdvAlarms: return mnuAdv[5];
    case MenuId::AdvPyrxAlarms: return mnuAdv[6];
    case MenuId::AdvRetransmit: return mnuAdv[7];
    case MenuId::AdvCalibrationTables: return mnuAdv[9];
    case MenuId::OptSaveCalTables: return mnuOpt[3];
    case MenuId::OptWtaSimulation: return mnuOpt[4];
    case MenuId::Count: break;
    }
    // Reached for MenuId::Count; null is also what a missing ILA action returns above.
    return nullptr;
}

void frmSDI::applyMenuState()
{
    // Visits every id below Count; a null action (such as ILA without its edition flag) is
    // skipped, so its state is simply not applied.
    for (int i = 0; i < static_cast<int>(MenuId::Count); ++i) {
        const auto id = static_cast<MenuId>(i);
        if (QAction* a = menuAction(id)) {
            a->setEnabled(m_menu[id].enabled);
            a->setVisible(m_menu[id].visible);
        }
    }
}

void frmSDI::setCaptionFromFile()
{
    // For example, "Untitled - " followed by the program title after start-up.
    setWindowTitle(m_ctx.txtFileName + QStringLiteral(" - ") + programTitle());
}

// ---- Start-up ----

QRect frmSDI::restoredGeometry(const QFont& reportFont, const QScreen* screen)
{
    // Without a screen, a 1024x768 area stands in for it.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Three quarters of the screen, and room for the report's widest table (100 columns)
    // and a few dozen of its lines where the screen has it.
    const QFontMetrics metrics(reportFont);
    // Worked example: with an 'M' 7 px wide and a line spacing of 14 px, report is 728x420; on a
    // 1920x1040 area three quarters is 1440x780, which already covers it; on 800x600 it is
    // 600x450, widened to 728x450 and still within the area.
    const QSize report(metrics.horizontalAdvance(QString(104, QLatin1Char('M'))), metrics.lineSpacing() * 30);
    const QSize size = QSize(area.width() * 3 / 4, area.height() * 3 / 4).expandedTo(report).boundedTo(area.size());
    QRect placed(QPoint(0, 0), size);
    // Centred in the available area rather than at its top-left corner.
    placed.moveCenter(area.center());
    return placed;
}

bool frmSDI::Form_Load(const QString& commandLine)
{
    // Every box carries the program's title, also those shown before the branding is loaded.
    setErrorBoxTitle(oemTextsFor(programName()).programTitle);
    // The link is prepared before the settings are decoded; applyLinkChoice then acts on what
    // decodeSettings stored.
    m_ctx.prepareLink();

    txtSet = commandLine;
    // A blank or whitespace-only command line ends the start-up: message, no retrieve pending,
    // window unloaded, false returned.
    if (txtSet.trimmed().isEmpty()) {
        myMsgBox(QStringLiteral("Use Launch Pad to start the application."), MsgBoxFlags::Critical,
                 programBoxTitle());
        // Cleared before unloadWindow, because Form_QueryUnload refuses to close while
        // startupRetrievePending is set.
        m_ctx.startupRetrievePending = false;
        unloadWindow();
        return false;
    }

    CfgRecord& record = m_ctx.globalCfg;
    // decodeSettings fills the program settings and the record from the string and returns the
    // model name.
    record.modelName = decodeSettings(txtSet, m_ctx.program, record);
    m_ctx.applyLinkChoice();

    QImage logo;
    // The logo is optional: a null image leaves imgLogo empty, while the company text is set in
    // any case.
    m_ctx.program.oem = loadOemOptions(&logo);
    if (!logo.isNull())
        showFittedLogo(imgLogo, QPixmap::fromImage(logo), picLogo->height());
    lblCompany->setText(m_ctx.program.oem.companyText);
    m_ctx.commLink.setProgramTitle(programTitle());
    setErrorBoxTitle(programTitle());
    // Made again now that the program's title is known.
    makeDocument();

    // The Parameters menu's caption follows the branded product title.
    mnuMain[4]->setText(m_ctx.program.oem.productTitle + QStringLiteral(" Parameters"));

    // The name lists depend on the decoded record and edition, so they are loaded only after
    // decodeSettings.
    m_ctx.names = loadNameLists(record, m_ctx.program.edition);
    m_ctx.sourceNames = loadSourceNames(m_ctx.program.edition);

    // Set before the model defaults and the retrieve; retrieveFailed uses it to tell the start-up
    // retrieve from a later one.
    m_ctx.startupRetrievePending = true;
    m_ctx.txtFileName = QStringLiteral("Untitled");
    setCaptionFromFile();

    // The normal geometry is set before showMaximized, so leaving maximised mode returns to the
    // centred size.
    setGeometry(restoredGeometry(txtUser->font(), screen()));
    // The report takes the keys from the start: Ctrl+End, Page Down and Find work on it.
    txtUser->setFocus();
    showMaximized();
    // Later file dialogs start in the user folder because the current directory is set to it.
    QDir::setCurrent(getPathUser());
    getRecentFiles();
    // Find starts out searching downward.
    m_findState.findDirection = kFindDown;

    // The model's defaults, with a unit too: a start-up retrieve that does not complete leaves
    // them, as its message says ("Using default configuration for this model."). Until the
    // retrieve ends the report stays empty.
    for (PyrxChannelCfg& channel : record.pyrx) {
        channel.installed = record.pyrxOption;
        channel.wta = cfg::kTrue;
        channel.onboardCt = cfg::kFalse;
    }
    // The model's defaults are applied with the context's current time, after the PYRX channel
    // flags above are set.
    setModel(record.modelType, record, m_ctx.program.edition, m_ctx.now());
    // With a connected unit, both directions of traffic are logged and the retrieve is posted;
    // startupRetrievePending stays set until the sequencer ends it. Otherwise it is cleared and
    // the menus and report are built now.
    if (m_ctx.commLink.connected) {
        m_terminal->setTag(m_ctx.edition.terminalTag);
        m_ctx.commLink.logRx = true;
        m_ctx.commLink.logTx = true;
        post(scConfigTransfer, taRetrieve);
    } else {
        m_ctx.startupRetrievePending = false;
        updateMenu();
    }
    // The start-up's own report is no change of the user's, in either edition: a files-only
    // start asks nothing at the first File > Open or on closing.
    reportChanged = false;
    return true;
}

// ---- Menus and report ----

void frmSDI::updateMenu()
{
    // Menus first, then the report with its reminder.
    refreshMenus();
    updateText(true);
}

void frmSDI::retrieveFailed()
{
    // Menus are refreshed after every failed retrieve; the report is rebuilt only for the start-up
    // one.
    refreshMenus();
    if (!m_ctx.startupRetrievePending)
        return;
    // The start-up retrieve has shown no report yet: the model's defaults are shown now, as a
    // start without a unit shows them, and the document is as unchanged as it was.
    const bool changed = reportChanged;
    // false: no reminder; and since rebuilding fires textChanged, reportChanged is restored next.
    updateText(false);
    reportChanged = changed;
}

void frmSDI::refreshMenus()
{
    // A snapshot of the link, access levels, pending changes and edition; applyUpdateMenu computes
    // m_menu from it and the record, and applyMenuState then applies it to the actions.
    MenuInputs in;
    in.connected = m_ctx.commLink.connected;
    in.factoryAccess = m_ctx.program.factoryAccess;
    in.engineeringAccess = m_ctx.program.engineeringAccess;
    in.pyrxChangesPending = m_ctx.pyrxChangesPending;
    in.rtxChangesPending = m_ctx.rtxChangesPending;
    in.edition = m_ctx.program.edition;
    applyUpdateMenu(m_menu, in, m_ctx.globalCfg);
    applyMenuState();
    // The channel source names are refreshed from the same record after the menus.
    updateChannelNames(m_ctx.sourceNames, m_ctx.globalCfg);
}

void frmSDI::updateText(bool displayWarnings)
{
    const ConfigReport report = buildConfigReport(m_ctx.globalCfg, reportOptions());
    // Kept for the reminder and for missingParameters(), which the host interfaces read.
    m_missingParameters = report.missingParameters;
    showReport(*txtUser, report.text);
    if (!displayWarnings)
        return;
    // Inside a command the reminder waits for its end (commandClosed): a box there would hold
    // the port and the progress window's timers for as long as it stays open.
    if (m_sequencer->running())
        m_reminderHeld = true;
    else
        showRequiredReminder();
}

void frmSDI::showRequiredReminder()
{
    // Asked only when Report Required Parameters is checked and something is missing; declining
    // unchecks the option, so later rebuilds stay quiet.
    if (mnuOpt[0]->isChecked() && !m_missingParameters.isEmpty()
        && !askKeepReportingRequired(m_missingParameters, programTitle()))
        mnuOpt[0]->setChecked(false);
}

void frmSDI::commandClosed()
{
    // exchange clears the flag before the box, so a held reminder shows at most once per command.
    if (std::exchange(m_reminderHeld, false))
        showRequiredReminder();
}

QString frmSDI::reportText() const
{
    return reportBoxText(*txtUser);
}

void frmSDI::setCommunicationMenuEnabled(bool enabled)
{
    // Every Communication handler checks this enabled state, which also blocks the menu's
    // shortcuts while a command runs.
    mnuMain[3]->setEnabled(enabled);
}

bool frmSDI::requireCoolingEquipment() const
{
    return mnuOpt[1]->isChecked();
}

QString frmSDI::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    // The test hook replaces the Latin-1 input box.
    if (m_options.inputBox)
        return m_options.inputBox(prompt, title, defaultText);
    return latin1InputBox(this, prompt, title, defaultText);
}

void frmSDI::setCalibrationPointClient(qint16 command, CalibrationPointClient* client)
{
    // Commands other than the two calibration-point commands are ignored; registering null clears
    // a slot.
    if (command == scRtdCalPoint)
        m_rtdCal = client;
    else if (command == scPyrxCalPoint)
        m_pyrxCal = client;
}

CalibrationPointClient* frmSDI::calibrationPointClient(qint16 command)
{
    // Null for any other command, as it is while no window is registered.
    return command == scRtdCalPoint ? m_rtdCal : command == scPyrxCalPoint ? m_pyrxCal : nullptr;
}

RtxCalibrationClient* frmSDI::rtxCalibrationClient()
{
    return m_rtxCalib;
}

void frmSDI::mnuFile_Click(int index)
{
    switch (index) {
    case 0:
        // The default button is the second one (No), so pressing Enter leaves the configuration
        // alone.
        if (myMsgBox(QStringLiteral("Restoring defaults will set ALL Configuration Data to initial values.") + kCrLf
                         + QStringLiteral("Proceed Restoring Defaults?"),
                     MsgBoxFlags::YesNo | MsgBoxFlags::Question | MsgBoxFlags::DefaultButton2, programTitle())
            == MsgBoxResult::Yes) {
            setModel(m_ctx.globalCfg.modelType, m_ctx.globalCfg, m_ctx.program.edition, m_ctx.now());
            // A reset also drops the context's unread letters and makes the document untitled
            // before the menus and report are rebuilt.
            m_ctx.unreadLetters.clear();
            m_doc->setUntitled();
            updateMenu();
        }
        break;
    case 1: fileOpen(); break;
    case 2: fileSave(false); break;
    case 3: fileSave(true); break;
    case 4: printText(); break;
    // Index 5 is the separator and falls to default; 6 is Exit.
    case 6: unloadWindow(); break;
    default: break;
    }
}

void frmSDI::mnuEdit_Click(int index)
{
    switch (index) {
    case 0: editUserNotes(); break;
    case 1: chooseFonts(); break;
    case 2: txtUser->copy(); break;
    case 4: txtUser->selectAll(); break;
    default: break;
    }
}

void frmSDI::editUserNotes()
{
    CfgRecord& record = m_ctx.globalCfg;
    const QString title = programTitle();
    QString notes = inputBox(QStringLiteral("Enter or edit the User Notes to be sent to connected unit (127 characters "
                                            "maximum, no comma allowed):"),
                             title, record.notes.isEmpty() ? QStringLiteral("Write your notes here...") : record.notes);
    if (!notes.isEmpty()) {
        // The box refuses such characters as they are typed; an answer that still holds one
        // changes nothing.
        if (!acceptTypedText(notes))
            return;
        // The cut comes before the comma check: a 130-character answer with its only comma at
        // position 129 is cut to 127 characters, which no longer contain the comma, so the notes
        // are kept.
        if (notes.size() > kNotesMaximum) {
            myMsgBox(QStringLiteral("User Notes exceeds maximum length.") + kCrLf
                         + QStringLiteral("User Notes will be shortened to the limit."),
                     MsgBoxFlags::Critical, title);
            notes.truncate(kNotesMaximum);
        }
        if (notes.contains(QLatin1Char(','))) {
            myMsgBox(QStringLiteral("User Notes contains comma(s).") + kCrLf + QStringLiteral("Changes will be dismissed."),
                     MsgBoxFlags::Critical, title);
            return;
        }
        record.notes = notes;
    }
    updateText(true);
}

void frmSDI::mnuSearch_Click(int index)
{
    // Built on first use and then reused; QPointer becomes null if the dialog is ever deleted.
    if (!m_find)
        m_find = new frmFind(m_findState, txtUser, this);
    if (index == 0)
        m_find->showFind();
    else
        m_find->findNext();
}

void frmSDI::mnuComm_Click(int index)
{
    // While a command runs the Communication menu is off; its shortcuts are too.
    if (!mnuMain[3]->isEnabled() || index < 0 || index > 3)
        return;
    post(scConfigTransfer, static_cast<qint16>(index));
}

void frmSDI::mnuSetModel_Click(int index)
{
    if (mnuMain[3]->isEnabled())
        post(scSetModel, static_cast<qint16>(index));
}

void frmSDI::mnuRelayMap_Click(int index)
{
    if (mnuMain[3]->isEnabled())
        post(scRelayMap, static_cast<qint16>(index));
}

void frmSDI::mnuILAOpt_Click(int index)
{
    if (!mnuMain[3]->isEnabled() || !m_ctx.program.edition.insulationLife)
        return;
    // Index 0 posts (0, 0), 1 posts (1, 0), and 2 posts (1, 1), enabling with the expended-life
    // reset.
    post(scIlaOptions, index == 0 ? 0 : 1, index == 2 ? 1 : 0);
}

void frmSDI::mnuProtocol_Click(int index)
{
    if (!mnuMain[3]->isEnabled())
        return;
    // Indexes 0 and 1 post scDnp3 off and on; 2 and 3 post scModbus off and on.
    if (index < 2)
        post(scDnp3, static_cast<qint16>(index));
    else
        post(scModbus, static_cast<qint16>(index - 2));
}

void frmSDI::mnuQuov_Click(int index)
{
    if (!mnuMain[3]->isEnabled())
        return;
    // Disable and Enable keep the record's current multi-protocol choice as the second parameter;
    // Single and Multiple enable the module and post 0 or 1.
    if (index < 2)
        post(scQuovOptions, static_cast<qint16>(index), m_ctx.globalCfg.quovMultiOption != 0 ? 1 : 0);
    else
        post(scQuovOptions, 1, static_cast<qint16>(index - 2));
}

void frmSDI::mnuResetReq_Click()
{
    if (mnuMain[3]->isEnabled())
        post(scResetRequired, 0);
}

LoginResult frmSDI::showLogin(bool allowUserPassword)
{
    frmLogin login(this);
    login.setWindowTitle(QStringLiteral("Login"));
    // Only the password the connected unit itself reported is the unit's.
    login.allowUserPassword = allowUserPassword && m_ctx.unitPassword.has_value();
    // With no reported unit password, the test value is 0 and the user password is not allowed
    // anyway.
    login.testPassword = m_ctx.unitPassword.value_or(0);
    login.exec();
    if (!login.loginSucceeded)
        return LoginResult::Refused;
    // A successful login counts as master unless the unit's own password opened it.
    return login.loginUserSucceeded ? LoginResult::User : LoginResult::Master;
}

void frmSDI::mnuCalTables_Click(int index)
{
    // Index 2 is the retransmit calibration; 0 and 1 open the PYRX and RTD tables with channel 0.
    if (index == 2)
        showRtxCalibration();
    else if (index == 0)
        showPyrxCalibration(0);
    else if (index == 1)
        showRtdCalibration(0);
}

void frmSDI::mnuAdv_Click(int index)
{
    // The section windows open from here as they become part of the program.
    switch (index) {
    case 0: showSetupWindow(); break;
    case 1: showRelayEditor(0); break;
    case 2: showSystemWindow(); break;
    case 3: showTransformerWindow(); break;
    // Indexes 4 and 8 are separators and fall to default.
    case 5: showAlarmEditor(0); break;
    case 6: showPyrxAlarmEditor(0); break;
    case 7: showRtxEditor(0); break;
    case 9: showCalibrationTables(); break;
    default: break;
    }
}

void frmSDI::mnuOpt_Click(int index)
{
    // The action has already toggled its check.
    switch (index) {
    // Display Configuration only hides or shows the report; nothing is rebuilt.
    case 2: txtUser->setVisible(mnuOpt[2]->isChecked()); break;
    // The calibration-table option is part of reportOptions(), so the report is rebuilt with it.
    case 3: updateText(true); break;
    case 4:
        // WTA Simulation acts as a command, not a toggle: its check is undone and the window is
        // opened.
        mnuOpt[4]->setChecked(false);
        showWtaSimulation();
        break;
    default: break;
    }
}

void frmSDI::showWtaSimulation()
{
    // Built once and reused; WA_DeleteOnClose deletes it on close, m_wta goes null, and the next
    // open builds it with the current record and profile.
    if (!m_wta) {
        m_wta = new frmWtaSimulation(m_ctx.globalCfg, programTitle(),
                                     WtaSimulationProfile::forEdition(m_ctx.program.edition, m_ctx.edition.graph), this);
        m_wta->setAttribute(Qt::WA_DeleteOnClose);
        // The window's unloaded signal clears frmWtaActive; it is set again each time the window
        // is shown.
        connect(m_wta, &frmWtaSimulation::unloaded, this, [this] { frmWtaActive = false; });
    }
    frmWtaActive = true;
    m_wta->show();
    m_wta->raise();
    m_wta->activateWindow();
}

void frmSDI::mnuAbout_Click()
{
    showAboutWindow(m_ctx.program, this);
}

// ---- Closing ----

bool frmSDI::Form_QueryUnload()
{
    // Nothing closes under a running command or its progress window.
    if (m_progress->progressShown() || m_ctx.startupRetrievePending || m_sequencer->running())
        return false;
    // Item editors close first, with their own loss messages, then the section and find windows.
    closeItemEditors();
    unloadSectionWindows();
    if (m_find)
        m_find->hide();
    // The windows over the configuration go before the question about its report.
    if (m_rtxCalibWindow)
        m_rtxCalibWindow->close();
    // Both table calibrations are released so the main window is enabled again before the question
    // is asked.
    releaseTableCalibration(scPyrxCalPoint);
    releaseTableCalibration(scRtdCalPoint);
    // A save that did not happen keeps the window, so the changes are not lost.
    return m_doc->confirmClose(windowTitle());
}

void frmSDI::Form_Unload()
{
    // The sequencer stops first; the WTA window is closed only while it is marked active, and then
    // the terminal unloads and the window hides.
    m_sequencer->stop();
    if (frmWtaActive && m_wta)
        m_wta->close();
    m_terminal->unload();
    hide();
}

void frmSDI::unloadAfterStartupFailure()
{
    // Unloads through the same path as File > Exit.
    unloadWindow();
}

void frmSDI::Form_Activate()
{
    // An open editor or a shown progress window keeps the focus; the main window hands it on.
    if (QWidget* target = activationTarget()) {
        QPointer<QWidget> child(target);
        // Deferred to the event loop so the child is activated after the main window's own
        // activation; QPointer skips a child that was deleted in the meantime.
        QTimer::singleShot(0, this, [child] {
            if (child && child->isVisible())
                child->activateWindow();
        });
    }
}
