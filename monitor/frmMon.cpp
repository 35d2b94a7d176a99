/*
 * Implements the monitor's main window: a header with logo, lost-link notice and refresh and
 * command controls, and five tabs for the main grid and graph, auxiliary inputs, alarms, relay
 * tests and insulation life. A MonitorPoll engine does the unit traffic, and its signals drive the
 * window: configurationRead rebuilds every grid from m_ctx.globalCfg through the models m_grid,
 * m_pyrxGrid and m_relayGrid, and showStatus pushes new values into cells and graph series. User
 * actions post commands on m_poll->queue and call pollSoon. Form_Load must run before anything
 * polls. Closing goes through closeEvent, the poll's queryClose and Form_Unload, which does its
 * work only once.
 */
#include "monitor/frmMon.h"

#include "common/controls/window/FittedLogo.h"
#include "common/controls/window/ScrollingPage.h"

#include "common/controls/dialogs/frmAbout.h"
#include "common/controls/entry/ReadoutBox.h"
#include "common/controls/entry/TypedTextGuard.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/msgbox/ResourceIcons.h"
#include "common/controls/visibility/Blinker.h"
#include "common/controls/visibility/CrossMark.h"
#include "common/controls/visibility/CellTextDelegate.h"
#include "common/controls/visibility/GridFit.h"
#include "common/controls/visibility/KeepPlace.h"
#include "common/graph/GraphScale.h"
#include "common/graph/HbkGraphic.h"
#include "common/graph/SeriesPointRule.h"
#include "common/logfile/LoggedDataFile.h"
#include "common/report/ConfigFileOpen.h"
#include "common/report/PagePainter.h"
#include "common/report/ReportPrinting.h"
#include "common/text/NumberText.h"
#include "monitor/Test_Rly.h"
#include "common/platform/AppIdentity.h"
#include "common/controls/window/SystemEnd.h"
#include "common/platform/Twips.h"
#include "common/record/CfgSources.h"
#include "common/record/OemOptions.h"
#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "common/terminal/TerminalShortcut.h"
#include "common/terminal/frmTerminal.h"
#include "monitor/MonitorPoll.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDegreesC = QStringLiteral("\u00BAC");

constexpr int kTabMain = 0;
// Tab indices follow the addTab order in buildClientArea.
constexpr int kTabAux = 1;
// graphPyrx has one series per auxiliary channel; saveLoggedData writes the same eight.
constexpr int kAuxSeries = 8;
// Auxiliary channel i uses source name and enable slot 13 + i, after the main graph's 13 sources.
constexpr int kFirstAuxSource = 13;
constexpr quint32 kConfirmColour = 8421631;   // light red
// Below a long grid a graph keeps at least this height (twips): the window grows instead.
constexpr int kGraphMinimumTwips = 3000;
// The fifth tab, shown only when the edition and the record both have insulation life.
constexpr int kTabInsulationLife = 4;
// Twips between the peak/valley popup's right edge and the cell it explains.
constexpr int kPopupGapTwips = 100;
constexpr int kLostPicture = 114;
constexpr int kExitPicture = 200;
constexpr int kUpdatePicture = 204;
constexpr int kClearPicture = 400;
constexpr int kPausePicture = 401;
constexpr int kPollPicture = 402;
constexpr int kMainGraphSeries = 13;
constexpr int kDeviationSlot = 11;

QFont arial(double points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QToolButton* graphicButton(const QString& caption, int picture, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setIcon(QIcon(resourceIcon(picture, 32)));
    // The 32-pixel resource picture is drawn at 24 pixels above the caption.
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setToolTip(tip);
    b->setAutoRaise(false);
    return b;
}

// A grid sized to its rows and columns: every row shows, and rows keep the heights given to
// them (a hidden row is 0 high), whatever the font asks for.
QTableWidget* fixedGrid(const QString& name, QWidget* parent)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab, Shift+Tab and Ctrl+Tab leave the grid for the window's other controls and pages;
    // the arrow keys move between its cells.
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(true);
    // The grid has no scroll bars of its own: fitGrid sizes it to its content, and the page around
    // it scrolls.
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a zero minimum the headers would raise a 0-high or small row back to their default
    // minimum size.
    grid->verticalHeader()->setMinimumSectionSize(0);
    grid->horizontalHeader()->setMinimumSectionSize(0);
    // Every cell is drawn by CellTextDelegate instead of the view's default delegate.
    grid->setItemDelegate(new CellTextDelegate(grid));
    return grid;
}

// Sets a cell's text, making its item when it has none; fixed cells take the button colour.
// True when the text changed and no longer fits its cell as the grid stands.
bool setGridText(GridTextBatch& batch, int row, int column, const QString& text, bool fixed = false)
{
    QTableWidget* grid = batch.grid();
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        batch.setItem(row, column, item);
    }
    // The fit test runs only for a changed text, so unchanged cells cost no measuring.
    const bool outgrown = batch.setText(item, row, column, text) && !textFitsCell(grid, row, column);
    // Fixed cells get the button colour again on each call, whether or not the text changed.
    if (fixed)
        batch.setBackground(item, row, column, grid->palette().color(QPalette::Button));
    return outgrown;
}

// The grid's size from its rows and columns (twips rounded to pixels column by column can
// add up to more than the total in twips).
void fitGrid(QTableWidget* grid, int minWidthTwips, int minHeightTwips)
{
    // The design's columns and rows were made for its font: none narrower than its text.
    fitCellsToText(grid);
    // The frame is counted on both sides, plus each column's pixel width.
    int width = 2 * grid->frameWidth();
    for (int c = 0; c < grid->columnCount(); ++c)
        width += grid->columnWidth(c);
    int height = 2 * grid->frameWidth();
    for (int r = 0; r < grid->rowCount(); ++r)
        height += grid->rowHeight(r);
    // The model's minimum in twips wins when it is larger than the summed cells.
    grid->setFixedSize(std::max(width, twipsToPixels(minWidthTwips)), std::max(height, twipsToPixels(minHeightTwips)));
}

// A tab's page in a borderless view that scrolls it when the window is smaller than the
// page; the page is drawn on the tab as before.
QScrollArea* scrollingPage(QWidget* page)
{
    QScrollArea* area = scrollingView(page);
    // A page named "frMain" gives a view named "frMainView".
    area->setObjectName(page->objectName() + QStringLiteral("View"));
    // With neither the page nor the viewport filling its background, the tab's own background
    // shows through.
    page->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

QLineEdit* lossBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    // The loss results are only ever written by vcIla_Change.
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(arial(9.75, true));
    return box;
}

} // namespace

frmMon::frmMon(const MonOptions& options, QWidget* parent)
    : QMainWindow(parent)
    , m_options(options)
    , m_ctx(options.profile)
    , m_grid(options.profile.mainGrid)
{
    setObjectName(QStringLiteral("frmMon"));
    setFont(arial(8.25));
    // The clock is set before MonitorPoll is built on m_ctx, so the engine reads times from it
    // from the start.
    m_ctx.clock = options.clock;
    // The progress window is made first because MonitorPoll takes it.
    m_progress = new frmBgraph(this, options.progressTicks);
    m_poll = new MonitorPoll(m_ctx, m_progress, this);
    m_terminal = new frmTerminal(m_ctx.commLink, this);
    m_terminal->setTag(m_ctx.profile.terminalTag);
    installTerminalShortcut(this, m_terminal, TerminalShortcutAction::Show);
    // Line events of the serial port reach the user as a short box, unless another is open.
    m_ctx.commLink.setMsgBox([](const QString& text, int flags, const QString& title, int timeOutSeconds) {
        // A second box is not stacked on an open one; 0 is returned in its place.
        if (msgBoxOpen())
            return 0;
        return myMsgBox(text, flags, title, timeOutSeconds);
    });
    // Menus and the client area must exist before connectEngine, which connects to butUpdate,
    // txtTime and the graphs.
    buildMenus();
    buildClientArea();
    connectEngine();
    setWindowTitle(programTitle());
}

frmMon::~frmMon()
{
    // These use the context; they go before it does.
    delete m_poll;
    delete m_terminal;
    delete m_progress;
}

QString frmMon::programTitle() const
{
    const QString title = m_ctx.program.oem.programTitle;
    // An empty OEM title falls back to the default texts for the program's name.
    return title.isEmpty() ? oemTextsFor(programName()).programTitle : title;
}

// ---- Building the window ----

GraphFeatures frmMon::graphFeatures() const
{
    // The profile's olderGraphControl choice selects the feature set used by both graphs.
    return m_ctx.profile.olderGraphControl ? GraphFeatures::edition201() : GraphFeatures::standard();
}

void frmMon::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    mnuMain[0] = file->menuAction();
    const QStringList fileCaptions{QStringLiteral("&Open Configuration File"), QStringLiteral("&Save Logged Data"),
                                   QStringLiteral("&Print"), QString(), QStringLiteral("E&xit")};
    for (int i = 0; i < fileCaptions.size(); ++i) {
        // Separators are stored too, so mnuFile[i] always matches caption i and mnuFile_Click's
        // cases.
        if (fileCaptions.at(i).isEmpty()) {
            mnuFile[i] = file->addSeparator();
            continue;
        }
        mnuFile[i] = file->addAction(fileCaptions.at(i));
        // The index goes with the click: 0 open, 1 save, 2 print, 4 exit.
        connect(mnuFile[i], &QAction::triggered, this, [this, i] { mnuFile_Click(i); });
    }

    QMenu* opt = bar->addMenu(QStringLiteral("&Options"));
    mnuMain[1] = opt->menuAction();
    mnuOpt[0] = opt->addAction(QStringLiteral("&Display Graphics"));
    mnuOpt[1] = opt->addAction(QStringLiteral("&Clear Graphics on Configuration Update"));
    for (int i = 0; i < 2; ++i) {
        // Both options are checkable, but mnuOpt_Click acts only on the first; the second is read
        // by configurationRead.
        mnuOpt[i]->setCheckable(true);
        connect(mnuOpt[i], &QAction::triggered, this, [this, i] { mnuOpt_Click(i); });
    }

    // About is an action on the menu bar itself, with no drop-down.
    mnuMain[2] = bar->addAction(QStringLiteral("&About"));
    connect(mnuMain[2], &QAction::triggered, this, &frmMon::mnuAbout_Click);
}

void frmMon::buildClientArea()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 6);

    auto* top = new QHBoxLayout;
    imgLogo = new QLabel(central);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    lblCompany = new QLabel(QStringLiteral("Company Info..."), central);
    lblCompany->setObjectName(QStringLiteral("lblCompany"));
    lblCompany->setFont(arial(8.25, true));
    imgLost = new QLabel(central);
    imgLost->setObjectName(QStringLiteral("imgLost"));
    imgLost->setPixmap(resourceIcon(kLostPicture, 32));
    txtLost = new QLabel(QStringLiteral("Lost") + kCrLf + QStringLiteral("Connection"), central);
    txtLost->setObjectName(QStringLiteral("txtLost"));
    QFont times(QStringLiteral("Times New Roman"));
    times.setPointSize(12);
    txtLost->setFont(times);
    txtLost->setStyleSheet(QStringLiteral("color: red;"));
    txtLost->setFixedWidth(twipsToPixels(1330));
    // The blinker alternates the notice text and its picture every 500 ms while the poll reports a
    // lost link.
    m_lostBlinker = new Blinker(500, {txtLost, imgLost}, this);
    m_lostBlinker->stop(false);
    lineX = new CrossMark(2, central);
    lineX->setObjectName(QStringLiteral("lineX"));
    // The cross is the size of the lost-link picture, so drawn in the same grid cell it covers it
    // exactly.
    lineX->setFixedSize(imgLost->sizeHint());
    keepPlaceWhenHidden(lineX);
    lineX->hide();
    top->addWidget(imgLogo);
    // The notice (kept in place while hidden) stands under the company's text, so that its
    // room does not widen the window.
    auto* companyAndNotice = new QVBoxLayout;
    companyAndNotice->setSpacing(0);
    companyAndNotice->addWidget(lblCompany);
    auto* notice = new QHBoxLayout;
    // The cross is drawn over the picture.
    auto* lost = new QGridLayout;
    lost->addWidget(imgLost, 0, 0, Qt::AlignCenter);
    lost->addWidget(lineX, 0, 0, Qt::AlignCenter);
    notice->addLayout(lost);
    notice->addWidget(txtLost);
    notice->addStretch(1);
    companyAndNotice->addLayout(notice);
    top->addLayout(companyAndNotice);
    top->addStretch(1);
    // The controls frame is built before the main tab, because buildMainTab may move butWta into
    // the grid.
    top->addWidget(buildControlsFrame());
    layout->addLayout(top);

    tabMon = new QTabWidget(central);
    tabMon->setObjectName(QStringLiteral("tabMon"));
    // The tabs themselves take no focus: Tab moves on to the controls.
    tabMon->tabBar()->setFocusPolicy(Qt::NoFocus);
    // A page larger than the room the window gives it scrolls, so the window can be as small
    // as its design whatever the unit's grids hold.
    tabMon->addTab(scrollingPage(buildMainTab()), QStringLiteral("MAIN"));
    tabMon->addTab(scrollingPage(buildAuxTab()), QStringLiteral("AUX INPUTS"));
    tabMon->addTab(scrollingPage(buildAlarmTab()), QStringLiteral("ALARM CONFIG"));
    tabMon->addTab(scrollingPage(buildRelayTab()), QStringLiteral("RELAY TEST"));
    tabMon->addTab(scrollingPage(buildInsulationLifeTab()), QStringLiteral("INSULATION LIFE"));
    // Each graph's Clear button sits in its lower right corner; a double-click maximises or
    // minimises it.
    const std::array<HbkGraphic*, 2> graphs{graphDsp, graphPyrx};
    for (int n = 0; n < 2; ++n) {
        butClear[n] = graphicButton(QStringLiteral("Clear"), kClearPicture, QStringLiteral("Clear graphic data"), graphs[n]);
        butClear[n]->setObjectName(QStringLiteral("butClear%1").arg(n));
        butClear[n]->hide();
        connect(butClear[n], &QToolButton::clicked, this, [this, n] { butClear_Click(n); });
        graphs[n]->setToolTip(QStringLiteral("Double-Click to maximize graphic"));
        // The window's eventFilter keeps the Clear button in the graph's corner on every resize.
        graphs[n]->installEventFilter(this);
        connect(graphs[n], &HbkGraphic::dblClick, this, [this, n] { resizeGraphic(n, true); });
    }
    // Both tabs stay hidden until configurationRead finds them in the record.
    tabMon->setTabVisible(kTabAux, false);
    tabMon->setTabVisible(kTabInsulationLife, false);
    connect(tabMon, &QTabWidget::currentChanged, this, &frmMon::tabMon_Click);
    layout->addWidget(tabMon, 1);
    setCentralWidget(central);

    // Mouse moves over these are watched so that leaving the grid hides the peak/valley popup.
    for (QWidget* w : {static_cast<QWidget*>(central), frMain, static_cast<QWidget*>(frRefresh),
                       static_cast<QWidget*>(lblCompany), static_cast<QWidget*>(graphDsp)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // The design size is 12600 x 9000 twips; Form_Load centres the window at this size where the
    // screen allows.
    resize(twipsToPixels(12600), twipsToPixels(9000));
}

QWidget* frmMon::buildControlsFrame()
{
    frControls = new QWidget(this);
    frControls->setObjectName(QStringLiteral("frControls"));
    auto* row = new QHBoxLayout(frControls);
    row->setContentsMargins(0, 0, 0, 0);

    frRefresh = new QGroupBox(QStringLiteral("Refresh Rate (secs)"), frControls);
    frRefresh->setObjectName(QStringLiteral("frRefresh"));
    auto* rates = new QGridLayout(frRefresh);
    const char* const captions[] = {"Data", "Graphic"};
    for (int i = 0; i < 2; ++i) {
        lblRefresh[i] = new QLabel(QString::fromLatin1(captions[i]), frRefresh);
        vcRefresh[i] = new ctrVar(frRefresh);
        ctrVar* vc = vcRefresh[i];
        vc->setMult(1);
        // Data refresh runs from 1 to 10 s, starting at 1; graph redraw runs from 5 to 30 s,
        // starting at 5.
        vc->setMin(i == 0 ? 1 : 5);
        vc->setMax(i == 0 ? 10 : 30);
        vc->setValue(i == 0 ? 1 : 5);
        vc->setFormatTxt(QStringLiteral("0"));
        vc->setUnit(QStringLiteral("sec"));
        vc->setCtrMsg(i == 0 ? QStringLiteral("Request data rate") : QStringLiteral("Graphic Redraw rate"));
        vc->setFixedSize(vc->sizeHint());
        rates->addWidget(lblRefresh[i], i, 0);
        rates->addWidget(vc, i, 1);
    }
    // The graph's rate is offered once graphs are displayed.
    keepPlaceWhenHidden({lblRefresh[1], vcRefresh[1]});
    lblRefresh[1]->hide();
    vcRefresh[1]->hide();
    // Each change goes straight to the poll; the value is read in whole seconds, since the
    // multiplier is 1.
    connect(vcRefresh[0], &ctrVar::Change, this, [this] { m_poll->setDataRateSeconds(vcRefresh[0]->Value()); });
    connect(vcRefresh[1], &ctrVar::Change, this, [this] { m_poll->setGraphRateSeconds(vcRefresh[1]->Value()); });
    row->addWidget(frRefresh);

    butWta = new QPushButton(m_ctx.profile.wtaCaption, frControls);
    butWta->setToolTip(QStringLiteral("Sets a temporary speed for WTA evaluation and test"));
    butWta->setEnabled(false);
    connect(butWta, &QPushButton::clicked, this, &frmMon::butWta_Click);
    butPause = graphicButton(QStringLiteral("Pause"), kPausePicture, QStringLiteral("Stop requesting new data"), frControls);
    connect(butPause, &QToolButton::clicked, this, &frmMon::butPause_Click);
    // "Pause" and "Poll" take the same room, so the controls beside it stay in place.
    butPause->setMinimumWidth(butPause->sizeHint().width());
    butUpdate = graphicButton(QStringLiteral("Update"), kUpdatePicture, QStringLiteral("Update Configuration"), frControls);
    connect(butUpdate, &QToolButton::clicked, this, &frmMon::butUpdate_Click);
    butExit = graphicButton(QStringLiteral("Exit"), kExitPicture, QStringLiteral("Exit Monitor"), frControls);
    connect(butExit, &QToolButton::clicked, this, &frmMon::butExit_Click);
    setDiscardsTypedText(butExit);
    txtTime = new ReadoutBox(QStringLiteral("00:00:00"), frControls);
    txtTime->setObjectName(QStringLiteral("txtTime"));
    txtTime->setOnPlainBackground(true);
    txtTime->setFixedWidth(twipsToPixels(1700));
    // An edition that shows the WTA button beside the WTA rows of the main grid places it there.
    if (!m_ctx.profile.wtaButtonInGrid)
        row->addWidget(butWta);
    for (QWidget* w : {static_cast<QWidget*>(butPause), static_cast<QWidget*>(butUpdate),
                       static_cast<QWidget*>(butExit), static_cast<QWidget*>(txtTime)})
        row->addWidget(w);
    // These keep their room when hidden; showDemoNotice gives that room up for good.
    keepPlaceWhenHidden({frRefresh, butPause, butWta});
    return frControls;
}

QWidget* frmMon::buildMainTab()
{
    frMain = new QWidget(this);
    frMain->setObjectName(QStringLiteral("frMain"));
    auto* layout = new QVBoxLayout(frMain);

    grdDsp = fixedGrid(QStringLiteral("grdDsp"), frMain);
    grdDsp->setColumnCount(kMainGridColumns);
    for (int c = 0; c < kMainGridColumns; ++c)
        grdDsp->setColumnWidth(c, twipsToPixels(m_grid.layout().columnTwips[size_t(c)]));
    if (m_ctx.profile.wtaButtonInGrid) {
        // Hidden until placeWtaButton puts it over the WTA rows of a rebuilt grid.
        butWta->setParent(grdDsp);
        butWta->hide();
    }
    // Before any rows exist, this fit gives the grid the model's minimum size.
    fitGridToCells();
    grdDsp->setMouseTracking(true);
    grdDsp->viewport()->setMouseTracking(true);
    // Mouse moves on the viewport reach grdDsp_MouseMove through eventFilter, which drives the
    // peak/valley popup.
    grdDsp->viewport()->installEventFilter(this);
    connect(grdDsp, &QTableWidget::cellClicked, this, &frmMon::grdDsp_Click);
    layout->addWidget(grdDsp, 0, Qt::AlignLeft | Qt::AlignTop);

    graphDsp = new HbkGraphic(frMain, {}, graphFeatures());
    graphDsp->setObjectName(QStringLiteral("graphDsp"));
    graphDsp->setSeriesCount(kMainGraphSeries);
    graphDsp->setMinimumHeight(twipsToPixels(kGraphMinimumTwips));
    graphDsp->hide();
    layout->addWidget(graphDsp, 1);
    // The stretch soaks up spare height while the graph is hidden, so the grid stays at the top.
    layout->addStretch(0);

    // The popup is placed by hand over the page, outside the layout; grdDsp_MouseMove moves it.
    frPV = new QFrame(frMain);
    frPV->setObjectName(QStringLiteral("frPV"));
    frPV->setAutoFillBackground(true);
    QPalette yellow = frPV->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));   // &H00C0FFFF
    frPV->setPalette(yellow);
    lblPV = new QLabel(QStringLiteral("PV Value"), frPV);
    lblPV->setFrameShape(QFrame::Box);
    lblPV->setFont(arial(8.25));
    frPV->hide();
    // As a child of the viewport, the button can take a cell's visualRect directly as its
    // geometry.
    butReset = new QPushButton(QStringLiteral("Reset"), grdDsp->viewport());
    butReset->setObjectName(QStringLiteral("butReset"));
    butReset->setFont(arial(8.25));
    butReset->setAutoFillBackground(true);
    butReset->hide();
    connect(butReset, &QPushButton::clicked, this, &frmMon::butReset_Click);
    return frMain;
}

QWidget* frmMon::buildAuxTab()
{
    frPyrx = new QWidget(this);
    frPyrx->setObjectName(QStringLiteral("frPyrx"));
    auto* layout = new QVBoxLayout(frPyrx);
    grdPyrx = fixedGrid(QStringLiteral("grdPyrx"), frPyrx);
    grdPyrx->setColumnCount(kPyrxGridColumns);
    for (int c = 0; c < kPyrxGridColumns; ++c)
        grdPyrx->setColumnWidth(c, twipsToPixels(PyrxGridModel::kColumnTwips[size_t(c)]));
    connect(grdPyrx, &QTableWidget::cellClicked, this, &frmMon::grdPyrx_Click);
    layout->addWidget(grdPyrx, 0, Qt::AlignLeft | Qt::AlignTop);
    graphPyrx = new HbkGraphic(frPyrx, {}, graphFeatures());
    graphPyrx->setObjectName(QStringLiteral("graphPyrx"));
    graphPyrx->setSeriesCount(kAuxSeries);
    graphPyrx->setMinimumHeight(twipsToPixels(kGraphMinimumTwips));
    graphPyrx->hide();
    layout->addWidget(graphPyrx, 1);
    layout->addStretch(0);
    return frPyrx;
}

QWidget* frmMon::buildAlarmTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ALARM CONFIG"));
    auto* layout = new QVBoxLayout(page);
    for (int k = 0; k < 2; ++k) {
        auto* row = new QHBoxLayout;
        auto* pick = new QVBoxLayout;
        pick->addWidget(new QLabel(QStringLiteral("ALARM NUMBER"), page));
        lstAlarm[k] = new QComboBox(page);
        lstAlarm[k]->setObjectName(QStringLiteral("lstAlarm%1").arg(k));
        // activated fires only on a user's choice, not when rebuildAuxGrids resets the list.
        connect(lstAlarm[k], &QComboBox::activated, this, [this, k] { lstAlarm_Click(k); });
        pick->addWidget(lstAlarm[k]);
        pick->addStretch(1);
        row->addLayout(pick);
        grdAlarm[k] = fixedGrid(QStringLiteral("grdAlarm%1").arg(k), page);
        grdAlarm[k]->setRowCount(kAlarmPanelRows);
        grdAlarm[k]->setColumnCount(kAlarmPanelColumns);
        int heightTwips = 0;
        for (int c = 0; c < kAlarmPanelColumns; ++c)
            grdAlarm[k]->setColumnWidth(c, twipsToPixels(kAlarmPanelColumnTwips[size_t(c)]));
        for (int r = 0; r < kAlarmPanelRows; ++r) {
            grdAlarm[k]->setRowHeight(r, twipsToPixels(PyrxGridModel::kRowTwips));
            heightTwips += PyrxGridModel::kRowTwips;
        }
        // The panel is at least the sum of its row heights plus 90 twips.
        fitGrid(grdAlarm[k], 0, heightTwips + 90);
        auto* panel = new QVBoxLayout;
        panel->addWidget(grdAlarm[k]);
        lblTrigger[k] = new QLabel(alarmTriggerLegend(), page);
        lblTrigger[k]->setObjectName(QStringLiteral("lblTrigger%1").arg(k));
        // One trigger value per alarm needs no legend for combined triggers.
        lblTrigger[k]->setVisible(m_ctx.program.edition.triggerFlags);
        panel->addWidget(lblTrigger[k]);
        row->addLayout(panel);
        row->addStretch(1);
        layout->addLayout(row);
    }
    layout->addStretch(1);
    return page;
}

QWidget* frmMon::buildRelayTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("RELAY TEST"));
    auto* layout = new QVBoxLayout(page);
    // The grid, the rows beside it, each at its relay's row, and the heading over the rows:
    // placed by hand, not by layout.
    auto* area = new QWidget(page);
    area->setObjectName(QStringLiteral("frRelay"));
    Lbl_Relay = new RelayTestHeading(area);
    Lbl_Relay->setObjectName(QStringLiteral("Lbl_Relay"));
    Lbl_Relay->setFont(arial(8.25));
    grdRelay = fixedGrid(QStringLiteral("grdRelay"), area);
    grdRelay->setColumnCount(kRelayGridColumns);
    for (int c = 0; c < kRelayGridColumns; ++c)
        grdRelay->setColumnWidth(c, twipsToPixels(RelayGridModel::kColumnTwips[size_t(c)]));
    for (int i = 0; i < int(ctrTestRelay.size()); ++i) {
        Test_Rly* row = new Test_Rly(area);
        row->setObjectName(QStringLiteral("ctrTestRelay%1").arg(i));
        row->hide();
        // Row i reports for relay i + 1, as relayTestEvent numbers it.
        connect(row, &Test_Rly::EvStart, this, [this, i] { relayTestEvent(i, RelayEvent::Start); });
        connect(row, &Test_Rly::EvStop, this, [this, i] { relayTestEvent(i, RelayEvent::Stop); });
        connect(row, &Test_Rly::EvEnergize, this, [this, i] { relayTestEvent(i, RelayEvent::Energize); });
        connect(row, &Test_Rly::EvDeEnergize, this, [this, i] { relayTestEvent(i, RelayEvent::DeEnergize); });
        ctrTestRelay[size_t(i)] = row;
    }
    // All rows share one layout, so the first row serves to place the heading's words. Words are
    // measured in the row's own coordinates, and rebuildAuxGrids later gives the heading and the
    // rows the same left edge.
    Lbl_Relay->alignTo(*ctrTestRelay[0]);
    // The grid and the rows under the heading, both of its lines.
    grdRelay->move(0, Lbl_Relay->sizeHint().height() + twipsToPixels(60));
    layout->addWidget(area, 1);
    return page;
}

QWidget* frmMon::buildInsulationLifeTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("INSULATION LIFE"));
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("LOSS OF INSULATION LIFE CALCULATOR"), page);
    title->setFont(arial(9.75, true));
    title->setAlignment(Qt::AlignCenter);
    auto* instruction = new QLabel(
        QStringLiteral("Enter the hottest spot winding temperature and the number of hours that the transformer will "
                       "be running at that temperature, in the left-hand boxes. Read the hourly and cumulative loss of "
                       "insulation life for the period specified in the right-hand text boxes."),
        page);
    instruction->setFont(arial(9.75));
    instruction->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(instruction);

    auto* boxes = new QHBoxLayout;
    auto* input = new QGroupBox(page);
    input->setObjectName(QStringLiteral("frILAInput"));
    auto* inputs = new QVBoxLayout(input);
    auto boldLabel = [](const QString& text, QWidget* parent) {
        auto* l = new QLabel(text, parent);
        l->setFont(arial(9.75, true));
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        return l;
    };
    vcTemp = new ctrVar(input);
    vcTemp->setObjectName(QStringLiteral("vcTemp"));
    vcTemp->setMult(10);
    vcTemp->setMin(0);
    // The temperature runs from 0 to 250 °C, shown with one decimal.
    vcTemp->setMax(250);
    vcTemp->setValue(0);
    vcTemp->setFormatTxt(QStringLiteral("0.0"));
    vcTemp->setUnit(kDegreesC);
    vcTemp->setCtrMsg(QStringLiteral("hottest spot winding temperature"));
    vcTemp->setMaxLength(7);
    vcTime = new ctrVar(input);
    vcTime->setObjectName(QStringLiteral("vcTime"));
    vcTime->setMult(1);
    vcTime->setMin(1);
    // The time runs from 1 to 300000 hours.
    vcTime->setMax(300000);
    vcTime->setValue(1);
    vcTime->setFormatTxt(QStringLiteral("0"));
    vcTime->setUnit(QStringLiteral("hours"));
    vcTime->setCtrMsg(QStringLiteral("time at temperature"));
    vcTime->setMaxLength(7);
    for (ctrVar* vc : {vcTemp, vcTime})
        vc->setFixedSize(vc->sizeHint());
    inputs->addWidget(boldLabel(QStringLiteral("   Hottest Spot     Winding Temperature"), input));
    inputs->addWidget(vcTemp, 0, Qt::AlignCenter);
    inputs->addWidget(boldLabel(QStringLiteral("Time at Temperature"), input));
    inputs->addWidget(vcTime, 0, Qt::AlignCenter);
    inputs->addStretch(1);

    auto* output = new QGroupBox(page);
    output->setObjectName(QStringLiteral("frILACalculated"));
    auto* outputs = new QGridLayout(output);
    const char* const upper[] = {"Hourly Loss of Insulation Life (%)", "Hourly Loss of Insulation Life (hours)"};
    const char* const lower[] = {"Cumulative Loss of Insulation Life (%)", "Cumulative Loss of Insulation Life (hours)"};
    for (int i = 0; i < 2; ++i) {
        txtHourlyLoss[i] = lossBox(output);
        txtTotalLoss[i] = lossBox(output);
        outputs->addWidget(boldLabel(QString::fromLatin1(upper[i]), output), 0, i);
        outputs->addWidget(txtHourlyLoss[i], 1, i);
        outputs->addWidget(boldLabel(QString::fromLatin1(lower[i]), output), 2, i);
        outputs->addWidget(txtTotalLoss[i], 3, i);
    }
    boxes->addWidget(input);
    boxes->addWidget(output, 1);
    layout->addLayout(boxes);
    layout->addStretch(1);
    // A change in either value recomputes both pairs of results.
    connect(vcTemp, &ctrVar::Change, this, &frmMon::vcIla_Change);
    connect(vcTime, &ctrVar::Change, this, &frmMon::vcIla_Change);
    return page;
}

void frmMon::connectEngine()
{
    MonitorPoll* p = m_poll;
    connect(p, &MonitorPoll::configurationRead, this, &frmMon::configurationRead);
    connect(p, &MonitorPoll::statusRead, this, &frmMon::showStatus);
    connect(p, &MonitorPoll::windingValuesRead, this, &frmMon::showWtaRows);
    connect(p, &MonitorPoll::lostNoticeChanged, this, [this](bool on) {
        if (on)
            m_lostBlinker->start();
        else
            m_lostBlinker->stop(false);
    });
    connect(p, &MonitorPoll::statusRefusedChanged, this, [this](bool on, const QString& text) {
        // The unit answers, so no lost-link picture: the notice's text alone, steady, and what
        // was refused in its tooltip.
        txtLost->setToolTip(text);
        if (on) {
            m_lostBlinker->stop(false);
            txtLost->show();
        } else {
            txtLost->hide();
        }
    });
    // The poll chooses the notice's text and its width in twips together.
    connect(p, &MonitorPoll::noticeTextChanged, this, [this](const QString& text, int widthTwips) {
        txtLost->setText(text);
        txtLost->setFixedWidth(twipsToPixels(widthTwips));
    });
    connect(p, &MonitorPoll::updateEnabledChanged, butUpdate, &QWidget::setEnabled);
    connect(p, &MonitorPoll::pausedChanged, this, &frmMon::showPaused);
    connect(p, &MonitorPoll::elapsedTimeChanged, txtTime, &ReadoutBox::setText);
    // Reset was disabled by butReset_Click when the poll queued the code; it comes back once the
    // poll reports it done.
    connect(p, &MonitorPoll::pvResetDone, this, [this] { butReset->setEnabled(true); });
    // close() runs closeEvent, where the poll's queryClose can still refuse.
    connect(p, &MonitorPoll::closeDue, this, [this] { close(); });
    // Hidden graphs skip the timed redraw.
    connect(p, &MonitorPoll::graphRedrawDue, this, [this] {
        for (HbkGraphic* graph : {graphDsp, graphPyrx})
            if (graph->isVisible())
                graph->GraphRedraw();
    });
    // This ends the handshake begun in relayTestEvent, which disabled every row when posting.
    // Test_Rly timers that fell due in between run again now.
    connect(p, &MonitorPoll::relayCommandSent, this, [this] { setTestRowsEnabled(true); });
    connect(p, &MonitorPoll::demoModeShown, this, &frmMon::showDemoNotice);
    // These are callbacks rather than signals: retryClosingCommand needs the user's answer back.
    p->demoConfiguration = [this] { openDemoConfiguration(); };
    p->retryClosingCommand = [this](MonitorPoll::ClosingCommand what) { return askClosingRetry(what); };
    p->closingProgress = [this](bool shown) {
        if (shown) {
            m_progress->setCaption(programTitle() + QLatin1Char(' '));
            m_progress->setMessage(QStringLiteral("Closing the connection with the unit..."));
            m_progress->showProgress();
        } else {
            m_progress->hide();
        }
    };
}

// ---- Start-up ----

bool frmMon::Form_Load(const QString& commandLine)
{
    // The link is prepared before anything else, including the refusal below.
    m_ctx.prepareLink();
    txtSet = commandLine;
    // Without settings on the command line, the program tells the user, unloads and reports
    // failure to its caller.
    if (txtSet.trimmed().isEmpty()) {
        myMsgBox(QStringLiteral("Use Launch Pad to start the application."), MsgBoxFlags::Critical, programTitle());
        Form_Unload();
        return false;
    }
    // Relative paths from here on are taken from the user's folder.
    QDir::setCurrent(getPathUser());

    CfgRecord& record = m_ctx.globalCfg;
    // decodeSettings fills m_ctx.program and the record from the settings text and returns the
    // model name; the link choice it carries is applied next.
    record.modelName = decodeSettings(txtSet, m_ctx.program, record);
    m_ctx.applyLinkChoice();

    QImage logo;
    m_ctx.program.oem = loadOemOptions(&logo);
    if (!logo.isNull()) {
        // At most its design size; narrower when the window is, down to nothing, so the
        // controls beside it keep their room.
        showFittedLogo(imgLogo, QPixmap::fromImage(logo), twipsToPixels(900), 0);
    }
    lblCompany->setText(m_ctx.program.oem.companyText);
    m_ctx.commLink.setProgramTitle(programTitle());
    setErrorBoxTitle(programTitle());
    setWindowTitle(programTitle());

    // Name lists depend on the decoded record and edition, so they come after decodeSettings.
    m_ctx.names = loadNameLists(record, m_ctx.program.edition);
    m_ctx.loadMonitorSourceNames();
    m_colors = loadGraphColors();
    // Opening a configuration file is offered only while no unit is named.
    mnuFile[0]->setEnabled(!m_ctx.unitNamed());
    showWtaButton();
    // Polling starts only after the names, colours and the WTA button are ready for the first
    // configuration read.
    m_poll->start();
    m_terminal->setTag(m_ctx.profile.terminalTag);
    m_terminal->cbSaveLog->setChecked(false);
    m_ctx.commLink.logRx = true;
    m_ctx.commLink.logTx = true;
    // The system ending the program (a signal, the end of the session) closes the window as
    // its close box does: running relay tests are stopped first.
    // A close put off to the next poll tick comes by itself: the window is not asked again.
    endWithSystem(*this, [this] { return m_unloaded || close() || m_poll->closeRequested; });
    // The design size where the screen holds it: on a smaller screen the pages scroll.
    if (!isVisible())
        openCentred(this, size());
    show();
    return true;
}

// ---- What the engine reports ----

void frmMon::configurationRead()
{
    const CfgRecord& record = m_ctx.globalCfg;
    setWindowTitle(programTitle() + QStringLiteral(" - Model: ") + getModelName(record, m_ctx.program.editionText)
                   + QStringLiteral(" - ID: ") + m_ctx.commLink.unitId);
    rebuildMainGrid();
    // A full reset comes from the poll's flag, which a demo file load sets, or from the user's
    // menu option.
    const bool fullReset = m_poll->clearGraphsOnUpdate || mnuOpt[1]->isChecked();
    // Clearing with k = 2 marks graph cells in m_grid, so it must follow the rebuild of the main
    // grid.
    if (fullReset)
        butClear_Click(2);
    rebuildAuxGrids();
    // k = 3 uses m_pyrxGrid's axes, so it follows rebuildAuxGrids.
    if (fullReset)
        butClear_Click(3);
    tabMon->setTabVisible(kTabAux, record.pyrxOption != 0);
    tabMon->setTabVisible(kTabInsulationLife, m_ctx.profile.insulationLifeTab && record.ilaOption != 0);
    showWtaButton();
    // Only the first configuration read grows the window; later reads leave the user's size alone.
    if (!m_sizedToPages) {
        m_sizedToPages = true;
        growToPages();
    }
    // An edition without insulation-life values has nothing to compute them from.
    if (!m_ctx.profile.insulationLifeTab)
        return;
    // Each configuration read starts the calculator at 250 °C, the top of vcTemp's range, and
    // recomputes with the new record's endOfLife.
    vcTemp->setValue(250);
    vcIla_Change();
}

void frmMon::growToPages()
{
    // A maximised, full-screen or not yet shown window is left as it is.
    if (!isVisible() || isMaximized() || isFullScreen())
        return;
    // The pages' new sizes first: the grids were just rebuilt.
    centralWidget()->layout()->activate();
    const QSize room = tabMon->currentWidget()->size();
    QSize extra(0, 0);
    for (int i = 0; i < tabMon->count(); ++i) {
        const auto* view = qobject_cast<const QScrollArea*>(tabMon->widget(i));
        if (!view || !view->widget() || !tabMon->isTabVisible(i))
            continue;
        const QWidget* page = view->widget();
        // With room 800 x 500 and a page needing 900 x 450, the difference is 100 x -50, which
        // becomes 100 x 0 against the zero start.
        extra = extra.expandedTo(page->minimumSizeHint().expandedTo(page->minimumSize()) - room);
    }
    // Every visible page fits, so the window keeps its size.
    if (extra.isNull())
        return;
    // As much more as the screen holds, title bar and borders included; the rest scrolls.
    resize((size() + extra).boundedTo(screenRoomFor(this)).expandedTo(size()));
    keepOnScreen(this);
}

void frmMon::rebuildMainGrid()
{
    // The rows are about to change, so a popup over the old ones is removed.
    hidePvPopup();
    // The callback tells the model which series are shown, guarding indices beyond the graph's
    // series count.
    m_grid.rebuild(m_ctx.globalCfg, m_ctx.sourceNames, m_ctx.program.engineeringAccess, m_poll->clearGraphsOnUpdate,
                   m_ctx.now(), [this](int s) { return s < graphDsp->SeriesCount() && graphDsp->Series(s).visible; });
    const QList<MainGridRow>& rows = m_grid.rows();
    // Old spans are cleared before the row count changes, so spans of an earlier layout cannot
    // survive.
    grdDsp->clearSpans();
    grdDsp->setRowCount(int(rows.size()));
    const QColor fixedColour = palette().color(QPalette::Button);
    for (int r = 0; r < rows.size(); ++r) {
        grdDsp->setRowHeight(r, twipsToPixels(rows.at(r).heightTwips));
        for (int c = 0; c < kMainGridColumns; ++c) {
            auto* item = new QTableWidgetItem(rows.at(r).cells[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (rows.at(r).header)
                item->setBackground(fixedColour);
            if (r == 0)
                item->setTextAlignment(Qt::AlignCenter);
            if (r == 0 && (c == ColUnitPeak || c == ColSessionPeak))
                item->setFont(arial(7));
            grdDsp->setItem(r, c, item);
        }
        // Each row's mark is kept as user data on its first cell.
        grdDsp->item(r, 0)->setData(Qt::UserRole, rows.at(r).mark);
    }
    // This copy is the baseline refreshMainGridCells compares against.
    m_gridShown = rows;
    // The two three-line headings each stand over their Peak and Valley columns.
    grdDsp->setSpan(0, ColUnitPeak, 1, 2);
    grdDsp->setSpan(0, ColSessionPeak, 1, 2);
    // The fit runs after the items are set, so it measures the new texts.
    fitGridToCells();
    // The button is placed from the grid's final height.
    placeWtaButton();
}

void frmMon::placeWtaButton()
{
    // A header row index of 0 or less means the grid has no WTA rows.
    if (!m_ctx.profile.wtaButtonInGrid || m_grid.wtaHeaderRow() <= 0)
        return;
    // 200 twips right of column 6's left edge, three WTA rows above the grid's bottom.
    const int wtaRowHeight = std::max(grdDsp->rowHeight(m_grid.wtaHeaderRow()), twipsToPixels(m_grid.layout().rowTwips));
    butWta->adjustSize();
    // The button's y is the grid's height less three WTA rows.
    butWta->move(grdDsp->frameWidth() + grdDsp->columnViewportPosition(ColUnitPeak) + twipsToPixels(200),
                 grdDsp->height() - 3 * wtaRowHeight);
    butWta->raise();
}

void frmMon::fitGridToCells()
{
    fitGrid(grdDsp, m_grid.widthTwips(), m_grid.heightTwips());
}

void frmMon::refreshMainGridCells()
{
    const QList<MainGridRow>& rows = m_grid.rows();
    GridTextBatch batch(grdDsp);
    bool outgrown = false;
    // Only the texts that differ from the ones given last are looked up in the grid.
    for (int r = 0; r < rows.size() && r < grdDsp->rowCount(); ++r)
        for (int c = 0; c < kMainGridColumns; ++c)
            if (r >= m_gridShown.size() || rows.at(r).cells[c] != m_gridShown.at(r).cells[c])
                outgrown = setGridText(batch, r, c, rows.at(r).cells[c]) || outgrown;
    m_gridShown = rows;
    // A value wider than its column widens it.
    if (outgrown) {
        fitGridToCells();
        placeWtaButton();
    }
}

// k is 0 or 1 from either graph's Clear button and clears both graphs. k = 2 fully resets the main
// graph and k = 3 the auxiliary graph, each from configurationRead.
void frmMon::butClear_Click(int k)
{
    // Every clear, of any kind, also restarts the poll's session.
    m_poll->restartSession();
    const QDateTime now = m_ctx.now();
    const CfgRecord& record = m_ctx.globalCfg;
    const bool clearing = m_poll->clearGraphsOnUpdate;
    if (k == 0 || k == 1 || k == 2) {
        graphDsp->Axis(0).Auto = true;
        graphDsp->Axis(0).timeStamp = true;
        graphDsp->Axis(0).Title = QStringLiteral("Time");
        graphDsp->Axis(1).Auto = true;
        graphDsp->Axis(1).Title = QStringLiteral("Temperature ") + kDegreesC;
        graphDsp->Axis(2).Auto = true;
        graphDsp->Axis(2).Title = QStringLiteral("Amps");
        for (int s = 0; s < kMainGraphSeries; ++s) {
            CLS_Series& series = graphDsp->Series(s);
            // A series colour of 0 counts as unset and is taken from the loaded graph colours.
            if (series.color == 0)
                series.color = quint32(rgbNumber(m_colors[size_t(s)]));
            series.DataClear();
            series.legend = m_ctx.sourceNames.value(s).toUpper();
            if (record.sourceEnabled[size_t(s)] != 0) {
                // Current sources are drawn against the Amps axis, the second Y axis.
                series.onY2 = isCurrentSource(s);
                // A first point at zero, not counted, so an empty series has a place on its axis.
                series.setData(0, 0);
                series.setTimeStamp(0, now);
            }
            // A full reset hides every series and unmarks its graph cell. Only series 0 is shown
            // again below.
            if (k == 2) {
                m_grid.setGraphCell(s, false);
                series.visible = false;
            }
        }
        if (k == 2) {
            graphDsp->Series(0).visible = true;
            m_grid.setGraphCell(0, true);
            refreshMainGridCells();
        }
        if (!(clearing && k == 2))
            graphDsp->GraphRedraw();
    }
    if (k == 0 || k == 1 || k == 3) {
        graphPyrx->Axis(0).Auto = true;
        graphPyrx->Axis(0).timeStamp = true;
        graphPyrx->Axis(0).Title = QStringLiteral("Time");
        for (int a = 1; a <= 2; ++a) {
            graphPyrx->Axis(a).Auto = true;
            graphPyrx->Axis(a).Title.clear();
        }
        // A full auxiliary reset releases both Y axes, so the first enabled channel below claims
        // axis 1.
        if (k == 3)
            m_pyrxGrid.freeAxes();
        for (int i = 0; i < kAuxSeries; ++i) {
            CLS_Series& series = graphPyrx->Series(i);
            if (series.color == 0)
                series.color = quint32(rgbNumber(m_colors[size_t(i)]));
            series.DataClear();
            if (k == 3)
                series.visible = false;
            // The legend is the source name in capitals, " -" and the channel's unit text.
            series.legend = m_ctx.sourceNames.value(kFirstAuxSource + i).toUpper() + QStringLiteral(" -")
                            + m_pyrxGrid.unitText(i);
            if (record.sourceEnabled[size_t(kFirstAuxSource + i)] != 0) {
                series.setData(0, 0);
                series.setTimeStamp(0, now);
                // After a full reset the first enabled channel is shown on axis 1.
                if (m_pyrxGrid.axisSlots()[0].kind == PyrxAxisSlot::kFreeAxis)
                    if (const auto toggle = m_pyrxGrid.toggleGraph(i + 1, kPyrxGraphColumn, record))
                        togglePyrxSeries(*toggle);
            }
        }
        showPyrxCells();
        graphPyrx->GraphRedraw();
    }
}

void frmMon::togglePyrxSeries(const PyrxGraphToggle& toggle)
{
    CLS_Series& series = graphPyrx->Series(toggle.channel);
    series.visible = toggle.shown;
    if (toggle.shown) {
        series.onY2 = toggle.axis == 2;
        graphPyrx->Axis(toggle.axis).Title = toggle.axisTitle;
    }
    // A freed axis of 0 means no axis was released.
    if (toggle.freedAxis != 0)
        graphPyrx->Axis(toggle.freedAxis).Title.clear();
}

void frmMon::grdPyrx_Click(int row, int column)
{
    const std::optional<PyrxGraphToggle> toggle = m_pyrxGrid.toggleGraph(row, column, m_ctx.globalCfg);
    // Cells that do not toggle a graph give no toggle and change nothing.
    if (!toggle)
        return;
    togglePyrxSeries(*toggle);
    showPyrxCells();
    graphPyrx->GraphRedraw();
}

void frmMon::rebuildAuxGrids()
{
    const CfgRecord& record = m_ctx.globalCfg;
    // Relay grid and the test rows beside it.
    m_relayGrid.rebuild(record, m_ctx.names, m_ctx.sourceNames);
    const QList<RelayGridRow>& relayRows = m_relayGrid.rows();
    grdRelay->clearContents();
    grdRelay->setRowCount(int(relayRows.size()));
    {
        GridTextBatch batch(grdRelay);
        for (int r = 0; r < relayRows.size(); ++r) {
            grdRelay->setRowHeight(r, twipsToPixels(relayRows.at(r).heightTwips));
            for (int c = 0; c < kRelayGridColumns; ++c)
                setGridText(batch, r, c, relayRows.at(r).cells[size_t(c)], r == 0);
        }
    }
    fitGrid(grdRelay, m_relayGrid.widthTwips(), m_relayGrid.heightTwips());
    // Engineering access also counts as the factory level for the test rows.
    const bool factory = m_ctx.program.factoryAccess || m_ctx.program.engineeringAccess;
    // The rows stand beside the grid, each at its relay's row as the grid shows it; the
    // heading stands over them.
    const int rowsLeft = grdRelay->x() + grdRelay->width() + twipsToPixels(100);
    Lbl_Relay->setGeometry(rowsLeft, 0, Lbl_Relay->sizeHint().width(), Lbl_Relay->sizeHint().height());
    for (int i = 0; i < int(ctrTestRelay.size()); ++i) {
        Test_Rly* row = ctrTestRelay[size_t(i)];
        // Grid row 0 is the heading, so relay i is row i + 1. value() gives a default row when the
        // grid has fewer rows.
        const RelayGridRow& relay = relayRows.value(i + 1);
        row->setFactoryLevel(factory);
        // A row the grid has is placed from its position in the view; otherwise the model's top in
        // twips is used.
        const int rowTop = i + 1 < grdRelay->rowCount() ? grdRelay->rowViewportPosition(i + 1) : twipsToPixels(relay.topTwips);
        row->move(rowsLeft, grdRelay->y() + grdRelay->frameWidth() + rowTop);
        // This only enables. Rows disabled by a pending relay command wait for relayCommandSent.
        if (relay.enabled)
            row->setRowEnabled(true);
        row->setVisible(relay.enabled && relay.testRowShown);
    }
    // Placed by hand, the grid and the rows ask for their room themselves: the tab scrolls
    // to whatever the window cannot show.
    QRect used = grdRelay->geometry() | Lbl_Relay->geometry();
    for (const Test_Rly* row : ctrTestRelay)
        used |= row->geometry();
    // The area under the page is given the union as its minimum, so the page's scroll view can
    // reach every row.
    grdRelay->parentWidget()->setMinimumSize(used.right() + 1, used.bottom() + 1);

    // Auxiliary input grid.
    m_pyrxGrid.rebuild(record, [this](int i) { return graphPyrx->Series(i).visible; });
    grdPyrx->clearContents();
    // The grid has one heading row plus one row per auxiliary channel.
    grdPyrx->setRowCount(cfg::kPyrxCount + 1);
    for (int r = 0; r <= cfg::kPyrxCount; ++r)
        grdPyrx->setRowHeight(r, twipsToPixels(m_pyrxGrid.rowHeightTwips(r)));
    showPyrxCells();
    fitGrid(grdPyrx, m_pyrxGrid.widthTwips(), m_pyrxGrid.heightTwips());

    // Alarm panels.
    const QList<AlarmListEntry> entries = alarmListEntries(record);
    const AlarmPanelCells titles = alarmPanelTitles();
    for (int k = 0; k < 2; ++k) {
        lstAlarm[size_t(k)]->clear();
        for (const AlarmListEntry& e : entries)
            lstAlarm[size_t(k)]->addItem(e.text, e.itemData);
        // No alarm is chosen after a rebuild; the panel shows only its titles until the user picks
        // one.
        lstAlarm[size_t(k)]->setCurrentIndex(-1);
        grdAlarm[size_t(k)]->clearContents();
        GridTextBatch batch(grdAlarm[size_t(k)]);
        for (int r = 0; r < kAlarmPanelRows; ++r)
            for (int c = 0; c < kAlarmPanelColumns; ++c)
                setGridText(batch, r, c, titles[size_t(r)][size_t(c)], c == 0 || c == 2 || r == 0);
    }
}

void frmMon::showPyrxCells()
{
    GridTextBatch batch(grdPyrx);
    bool outgrown = false;
    for (int r = 0; r < m_pyrxGrid.rows().size() && r < grdPyrx->rowCount(); ++r)
        for (int c = 0; c < kPyrxGridColumns; ++c)
            outgrown = setGridText(batch, r, c, m_pyrxGrid.cell(r, c), r == 0) || outgrown;
    // The grid is refitted only when a value outgrew its cell.
    if (outgrown)
        fitGrid(grdPyrx, m_pyrxGrid.widthTwips(), m_pyrxGrid.heightTwips());
}

void frmMon::showRelayCells()
{
    GridTextBatch batch(grdRelay);
    for (int r = 1; r < m_relayGrid.rows().size() && r < grdRelay->rowCount(); ++r)
        setGridText(batch, r, 4, m_relayGrid.rows().at(r).cells[4]);
}

void frmMon::lstAlarm_Click(int k)
{
    QComboBox* list = lstAlarm[size_t(k)];
    // An empty list ignores the event.
    if (list->currentIndex() < 0)
        return;
    const AlarmPanelCells cells =
        alarmPanelCells(m_ctx.globalCfg, m_ctx.names, m_ctx.sourceNames, list->currentData().toInt(),
                        !m_ctx.program.edition.triggerFlags);
    GridTextBatch batch(grdAlarm[size_t(k)]);
    for (int r = 0; r < kAlarmPanelRows; ++r)
        for (int c = 0; c < kAlarmPanelColumns; ++c)
            setGridText(batch, r, c, cells[size_t(r)][size_t(c)], c == 0 || c == 2 || r == 0);
}

void frmMon::showStatus(bool full)
{
    const CfgRecord& record = m_ctx.globalCfg;
    m_relayGrid.updateStates(record);
    showRelayCells();
    // A partial read refreshes only the relay states.
    if (!full)
        return;
    const QDateTime now = m_ctx.now();
    // One time value serves every point of this read, so main and auxiliary points line up.
    const double x = dateToSerial(now);
    for (const auto& [source, value] : m_grid.update(record, now))
        addSeriesPoint(graphDsp->Series(source), value, x);
    refreshMainGridCells();
    if (record.pyrxOption != 0) {
        for (const auto& [channel, value] : m_pyrxGrid.update(record))
            addSeriesPoint(graphPyrx->Series(channel), value, x);
        showPyrxCells();
    }
}

void frmMon::showWtaRows()
{
    m_grid.updateWta(m_ctx.globalCfg);
    refreshMainGridCells();
}

void frmMon::showPaused(bool paused)
{
    butPause->setText(paused ? QStringLiteral("Poll") : QStringLiteral("Pause"));
    butPause->setIcon(QIcon(resourceIcon(paused ? kPollPicture : kPausePicture, 32)));
    butPause->setToolTip(paused ? QStringLiteral("Start requesting new data") : QStringLiteral("Stop requesting new data"));
}

// ---- The user's doings ----

void frmMon::butPause_Click()
{
    // The poll's paused state flips; showPaused updates the button when the poll reports it.
    m_poll->setPaused(!m_poll->paused());
}

void frmMon::butUpdate_Click()
{
    m_poll->requestUpdate();
}

void frmMon::butExit_Click()
{
    // The poll acts on the close at its next tick; the controls are locked meanwhile so nothing
    // new is queued.
    m_poll->closeRequested = true;
    for (QWidget* w : {static_cast<QWidget*>(butExit), static_cast<QWidget*>(butUpdate),
                       static_cast<QWidget*>(butPause), static_cast<QWidget*>(butWta)})
        w->setEnabled(false);
}

QString frmMon::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    // An inputBox in the options replaces the dialog. A cancelled dialog gives an empty text,
    // which callers treat as no answer.
    if (m_options.inputBox)
        return m_options.inputBox(prompt, title, defaultText);
    bool ok = false;
    const QString answer = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? answer : QString();
}

void frmMon::showWtaButton()
{
    if (!m_ctx.profile.wtaEngineeringOnly) {
        // Without the engineering-only rule, the button works whenever the record's modelKP is not
        // 0, whether or not a unit is named.
        butWta->setEnabled(m_ctx.globalCfg.modelKP != 0);
        return;
    }
    butWta->setEnabled(m_ctx.unitNamed());
    butWta->setVisible(m_ctx.program.engineeringAccess && m_ctx.unitNamed());
}

void frmMon::butWta_Click()
{
    if (!m_ctx.unitNamed())
        return;
    const QString answer = inputBox(wtaInputPrompt(), wtaInputTitle(), wtaInputDefault());
    // Empty means the user cancelled.
    if (answer.isEmpty())
        return;
    const std::optional<WtaRequest> request = parseWtaAnswer(answer);
    // An answer that parses to no request is refused with the off-limits message and nothing is
    // sent.
    if (!request) {
        myMsgBox(wtaOffLimitsMessage(), MsgBoxFlags::Critical, programTitle());
        return;
    }
    m_poll->queue.postWta(*request);
    // The request is posted first, and pollSoon then sends it without waiting for the refresh
    // interval.
    m_poll->pollSoon();
}

void frmMon::mnuFile_Click(int index)
{
    switch (index) {
    case 0:
        // "Open Configuration File" asks the poll for a configuration update, like the Update
        // button.
        butUpdate_Click();
        break;
    case 1:
        saveLoggedData();
        break;
    case 2: {
        const int tab = tabMon->currentIndex();
        // Only the main and auxiliary tabs print; tabMon_Click disables the menu item elsewhere.
        if (tab != kTabMain && tab != kTabAux)
            break;
        QPrinter printer(QPrinter::HighResolution);
        const bool chosen = m_options.printerDialog ? m_options.printerDialog(printer, false)
                                                    : showTextPrinterDialog(this, printer, false);
        if (chosen)
            printMonitor(printer, tab);
        break;
    }
    case 4:
        m_poll->closeRequested = true;
        // Exit shortens the refresh interval, so the closing tick comes without a full refresh
        // wait.
        m_poll->tmrRefresh.setInterval(MonitorPoll::kClosingMs);
        break;
    default:
        break;
    }
}

void frmMon::mnuAbout_Click()
{
    showAboutWindow(m_ctx.program, this);
}

void frmMon::tabMon_Click(int index)
{
    // Printing is offered only on the two tabs printMonitor handles.
    mnuFile[2]->setEnabled(index == kTabMain || index == kTabAux);
}

void frmMon::vcIla_Change()
{
    // Both texts are computed from the record's endOfLife and kept in m_ilaTexts for the boxes.
    recomputeInsulationLife(vcTemp->RealValue(), vcTime->RealValue(), m_ctx.globalCfg.endOfLife, m_ilaTexts);
    for (int i = 0; i < 2; ++i) {
        txtHourlyLoss[i]->setText(m_ilaTexts.hourlyLoss[i]);
        txtTotalLoss[i]->setText(m_ilaTexts.totalLoss[i]);
    }
}

// ---- Graphs ----

void frmMon::mnuOpt_Click(int index)
{
    if (index != 0)
        return;   // "Clear Graphics on Configuration Update" is only read
    const bool shown = mnuOpt[0]->isChecked();
    for (HbkGraphic* graph : {graphDsp, graphPyrx}) {
        graph->setVisible(shown);
        if (shown)
            graph->GraphRedraw();
    }
    for (QWidget* w : {static_cast<QWidget*>(butClear[0]), static_cast<QWidget*>(butClear[1]),
                       static_cast<QWidget*>(lblRefresh[1]), static_cast<QWidget*>(vcRefresh[1])})
        w->setVisible(shown);
    // Both graphs are resized so their Clear buttons and redraws match the new state.
    for (int n = 0; n < 2; ++n)
        resizeGraphic(n, false);
}

void frmMon::resizeGraphic(int n, bool toggle)
{
    HbkGraphic* graph = n == 0 ? graphDsp : graphPyrx;
    QTableWidget* grid = n == 0 ? grdDsp : grdPyrx;
    // The grid is disabled for the change and enabled again below.
    grid->setEnabled(false);
    if (toggle) {
        // Maximised, the graph takes the grid's place; otherwise it stands below the grid.
        const bool maximise = grid->isVisible();
        grid->setVisible(!maximise);
        graph->setToolTip(maximise ? QStringLiteral("Double-Click to minimize graphic")
                                   : QStringLiteral("Double-Click to maximize graphic"));
    }
    placeClearButton(n);
    grid->setEnabled(true);
    if (graph->isVisible())
        graph->GraphRedraw();
}

void frmMon::placeClearButton(int n)
{
    HbkGraphic* graph = n == 0 ? graphDsp : graphPyrx;
    QToolButton* clear = butClear[size_t(n)];
    clear->adjustSize();
    // The button sits 30 twips in from the graph's lower right corner.
    clear->move(graph->width() - clear->width() - twipsToPixels(30), graph->height() - clear->height() - twipsToPixels(30));
    clear->raise();
    // The kept corner is measured from the button's top left to the graph's lower right.
    graph->setKeptCorner(QSize(graph->width() - clear->x(), graph->height() - clear->y()));
}

// ---- Peak/valley reset ----

void frmMon::butReset_Click()
{
    // Clicks without a named unit or without a popup shown do nothing.
    if (!m_ctx.unitNamed() || !m_popup.shown)
        return;
    // A session extreme is reset at once; a unit extreme first turns the button into a red
    // "Confirm".
    if (!m_popup.isSession && butReset->text() == QLatin1String("Reset")) {
        // A unit's extreme is only reset on a second, confirming click.
        butReset->setText(QStringLiteral("Confirm"));
        QPalette red = butReset->palette();
        red.setColor(QPalette::Button, rgbNumberToColor(kConfirmColour));
        butReset->setPalette(red);
        butReset->repaint();
        // Focus goes back to the grid, which grdDsp_Click and the popup's mouse handling work on.
        grdDsp->setFocus();
        return;
    }
    // The popup is copied first because hidePvPopup clears m_popup.
    const PvPopup popup = m_popup;
    hidePvPopup();
    if (popup.isSession) {
        // A session extreme restarts from the record and the current time without any message to
        // the unit.
        const PeakValleyRecord extreme = MainGridModel::sessionRestart(popup.source, popup.isPeak, m_ctx.globalCfg, m_ctx.now());
        if (popup.isPeak)
            m_grid.setSessionPeak(popup.source, extreme);
        else
            m_grid.setSessionValley(popup.source, extreme);
        return;
    }
    // The deviation temperature's one extreme is the unit's valley slot 11.
    const bool older = m_poll->olderProtocol();
    const qint32 code = popup.source == SrcDeviationTemp ? pvResetCode(kDeviationSlot, false, older)
                                                         : pvResetCode(popup.source, popup.isPeak, older);
    // Only when the queue takes the code is the button held disabled, until pvResetDone arrives.
    if (m_poll->queue.postPvReset(code)) {
        butReset->setEnabled(false);
        m_poll->pollSoon();
    }
}

// ---- Save Logged Data ----

void frmMon::saveLoggedData()
{
    const QString path = fileDialog(QString(), false,
                                    fileFilterFromPattern(QStringLiteral("Logged Data Files (*.log)|*.log|"), QStringLiteral("LOG")));
    if (path.isEmpty())
        return;
    // An existing file is overwritten only after the user confirms with OK.
    if (QFileInfo::exists(path)
        && myMsgBox(QStringLiteral("File already exists. Overwrite?"), MsgBoxFlags::OkCancel | MsgBoxFlags::Question,
                    programTitle())
               != MsgBoxResult::Ok)
        return;
    // The series are passed by pointer and read while the log is written.
    std::vector<const CLS_Series*> mainSeries;
    for (int s = 0; s < kMainGraphSeries; ++s)
        mainSeries.push_back(&graphDsp->Series(s));
    std::array<MonAuxInput, 8> aux{};
    for (int i = 0; i < kAuxSeries; ++i)
        aux[size_t(i)] = MonAuxInput{&graphPyrx->Series(i), m_pyrxGrid.recorded(i), m_pyrxGrid.unitText(i)};
    // Written as it is produced through a temporary file: a failure leaves any earlier file as
    // it was and no part of this one.
    ErrorInfo error;
    if (!saveMonitorLog(path, m_ctx.now(), m_ctx.sourceNames, mainSeries, aux, &error))
        myMsgBox(QStringLiteral("File write error! Code: %1 - ").arg(error.number) + error.description,
                 MsgBoxFlags::Critical, programTitle());
}

QString frmMon::fileDialog(const QString& defaultName, bool forOpen, const FileFilter& filter)
{
    if (m_options.fileDialog)
        return m_options.fileDialog(defaultName, forOpen, filter);
    return showFileDialog(this, defaultName, forOpen, filter);
}

// ---- Printing ----

void frmMon::printMonitor(QPrinter& printer, int tab)
{
    QTableWidget* grid = tab == kTabAux ? grdPyrx : grdDsp;
    HbkGraphic* graph = tab == kTabAux ? graphPyrx : graphDsp;
    PrintFileSwap file(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return;   // a printer that cannot start prints nothing; there is nothing to end
    // Twips are 1/1440 inch, so a 600 dpi printer gives about 0.42 device units per twip.
    const double perTwip = printer.resolution() / 1440.0;
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(10);
    PagePainter lines(printer, painter, font, Qt::black);
    lines.setErrorOrigin(QStringLiteral("printMonitor"), QStringLiteral("frmMon"));
    const QDateTime now = m_ctx.now();
    // Three blank lines start the page before the title.
    for (int i = 0; i < 3; ++i)
        lines.printLine({});
    lines.printLine({{10, windowTitle()}});
    lines.printLine({{10, QStringLiteral("Print Date: ") + now.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral("   Time: ")
                              + now.toString(QStringLiteral("HH:mm:ss"))}});
    lines.printLine({});
    lines.printLine({{10, QStringLiteral("Monitoring Elapsed time: ") + txtTime->text()}});
    lines.printLine({});
    // The grid's picture with a box around it, the graph below when it is shown.
    const QPixmap picture = grid->grab();
    // Each screen pixel of the grid picture is drawn as 15 twips, at 700 twips from the left and
    // 1500 from the top.
    const QRectF gridRect(700 * perTwip, 1500 * perTwip, picture.width() * 15 * perTwip, picture.height() * 15 * perTwip);
    painter.drawPixmap(gridRect, picture, QRectF(picture.rect()));
    painter.setPen(QPen(Qt::black, 0));
    // The box is drawn 100 twips narrower and shorter than the picture.
    painter.drawRect(QRectF(gridRect.topLeft(), QSizeF(gridRect.width() - 100 * perTwip, gridRect.height() - 100 * perTwip)));
    if (graph->isVisible())
        graph->GraphPrint(painter, 700 * perTwip, gridRect.bottom() + 500 * perTwip, 10000 * perTwip, 7000 * perTwip);
    QString failure;
    // The print file is published only after the painter ended well; a failed publish goes to
    // handleError.
    if (painter.end() && !file.publish(&failure))
        handleError(QStringLiteral("printMonitor"), ErrorInfo{482, failure, QStringLiteral("frmMon")});
}

// ---- Relay tests ----

void frmMon::relayTestEvent(int index, RelayEvent event)
{
    // While a relay command waits in the queue, further row events are dropped.
    if (!m_ctx.unitNamed() || m_poll->queue.relayCommandPending())
        return;
    const qint16 relay = qint16(index + 1);
    // Each command starts as a relay test with the coil de-energised and is narrowed by the event
    // below.
    RelayCommand command{svRelayTest, relay, false};
    switch (event) {
    // Start sends the coil chosen on the row itself.
    case RelayEvent::Start: command.coil = ctrTestRelay[size_t(index)]->coil(); break;
    case RelayEvent::Energize: command.coil = true; break;
    case RelayEvent::DeEnergize: command.coil = false; break;
    case RelayEvent::Stop: command.code = svRelayTestStop; break;
    }
    // Every row is disabled until relayCommandSent. Their timers then wait, so no second command
    // is posted meanwhile.
    setTestRowsEnabled(false);
    m_poll->queue.postRelayCommand(command);
    // The running-test count lets the poll know tests are open when it closes.
    if (event == RelayEvent::Start)
        ++m_poll->queue.relayTestsRunning;
    else if (event == RelayEvent::Stop)
        --m_poll->queue.relayTestsRunning;
    m_poll->pollSoon();
}

void frmMon::setTestRowsEnabled(bool enabled)
{
    for (Test_Rly* row : ctrTestRelay)
        row->setRowEnabled(enabled);
}

// ---- Demo mode ----

void frmMon::showDemoNotice()
{
    // In demo mode the notice shows without blinking, with the cross over the lost-link picture.
    m_lostBlinker->stop(true);
    txtLost->show();
    imgLost->show();
    lineX->show();
    lineX->raise();
    txtLost->repaint();
    // Without a unit these never come back: their room goes to the wider notice.
    for (QWidget* w : {static_cast<QWidget*>(frRefresh), static_cast<QWidget*>(butPause), static_cast<QWidget*>(butWta)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(false);
        w->setSizePolicy(policy);
        w->hide();
    }
}

void frmMon::openDemoConfiguration()
{
    QString path = fileDialog(QString(), true,
                              fileFilterFromPattern(QStringLiteral("Configuration Files (*.txt)|*.txt|"), QStringLiteral("TXT")));
    if (path.isEmpty())
        return;
    ConfigFileContext context = ConfigFileContext::forEdition(m_ctx.program.edition);
    context.programTitle = programTitle();
    context.editionText = m_ctx.program.editionText;
    CfgRecord loaded;
    // An empty result means the file was read into loaded.
    if (!openCfgFile(path, m_ctx.globalCfg, loaded, context).isEmpty())
        return;   // refused or cancelled: the demo record stays (openCfgFile has said why)
    m_ctx.globalCfg = loaded;
    // The next configuration read then clears both graphs completely.
    m_poll->clearGraphsOnUpdate = true;
}

// ---- Closing ----

bool frmMon::askClosingRetry(MonitorPoll::ClosingCommand what)
{
    const QString text = what == MonitorPoll::ClosingCommand::StopRelayTests
        ? QStringLiteral("The unit did not confirm the end of the relay tests: relays may still be under test on the unit.")
        : QStringLiteral("The unit did not confirm the return to the normal WTA speed.");
    // Retry returns true, so the poll sends the closing command again; Cancel lets it close.
    return myMsgBox(text + QStringLiteral("\r\n\r\nRetry to try again, Cancel to close anyway."),
                    MsgBoxFlags::RetryCancel | MsgBoxFlags::Exclamation, programTitle())
           == MsgBoxResult::Retry;
}

// ---- The peak/valley popup and the graph column ----

void frmMon::grdDsp_MouseMove(int row, int column)
{
    // The last argument tells the model whether a peak/valley reset is already queued.
    const PvPopup popup = m_grid.popupAt(row, column, m_ctx.globalCfg, m_ctx.sourceNames,
                                         m_poll->queue.pvResetCode() != -1);
    if (!popup.shown) {
        hidePvPopup();
        return;
    }
    // The same popup is left alone. Showing it again would turn a pending "Confirm" back into
    // "Reset".
    if (frPV->isVisible() && m_popup.source == popup.source && m_popup.isPeak == popup.isPeak
        && m_popup.isSession == popup.isSession && lblPV->text() == popup.text)
        return;
    m_popup = popup;
    grdDsp->setCurrentCell(row, column);
    lblPV->setText(popup.text);
    lblPV->adjustSize();
    frPV->resize(lblPV->size());
    const QRect cell = grdDsp->visualRect(grdDsp->model()->index(row, column));
    const QPoint cellTopLeft = grdDsp->viewport()->mapTo(frMain, cell.topLeft());
    // The popup stands left of the cell with the gap between them, top-aligned with it.
    frPV->move(cellTopLeft.x() - twipsToPixels(kPopupGapTwips) - frPV->width(), cellTopLeft.y());
    frPV->show();
    frPV->raise();
    butReset->setText(QStringLiteral("Reset"));
    butReset->setPalette(QPalette());
    // The button covers the cell, in viewport coordinates, at the row's full height.
    butReset->setGeometry(cell.x(), cell.y(), cell.width(), grdDsp->rowHeight(row));
    butReset->show();
    butReset->raise();
}

void frmMon::hidePvPopup()
{
    // Without a popup shown, the button's state is left alone.
    if (!frPV->isVisible())
        return;
    frPV->hide();
    butReset->hide();
    butReset->setText(QStringLiteral("Reset"));
    butReset->setPalette(QPalette());
    // A default PvPopup has shown false, so butReset_Click ignores clicks until a new popup
    // appears.
    m_popup = PvPopup();
}

void frmMon::grdDsp_Click(int row, int column)
{
    const std::optional<QPair<int, bool>> toggled = m_grid.toggleGraph(row, column);
    // Only graph cells toggle a series.
    if (!toggled)
        return;
    graphDsp->Series(toggled->first).visible = toggled->second;
    refreshMainGridCells();
    // The current cell moves to the row the model names after a graph click.
    grdDsp->setCurrentCell(m_grid.rowAfterGraphClick(), column);
    graphDsp->GraphRedraw();
}

bool frmMon::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == graphDsp || watched == graphPyrx))
        placeClearButton(watched == graphDsp ? 0 : 1);
    if (event->type() == QEvent::MouseMove) {
        if (watched == grdDsp->viewport()) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Outside the rows or columns, rowAt and columnAt give -1, and popupAt decides what
            // that shows.
            grdDsp_MouseMove(grdDsp->rowAt(at.y()), grdDsp->columnAt(at.x()));
        } else if (watched != butReset) {
            hidePvPopup();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Closing ----

void frmMon::closeEvent(QCloseEvent* event)
{
    // Once unloaded, any later close, including the one endWithSystem asks for, is accepted at
    // once.
    if (m_unloaded) {
        event->accept();
        return;
    }
    // The poll may refuse or defer the close, for example while closing commands still run.
    if (!m_poll->queryClose()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmMon::Form_Unload()
{
    // Form_Unload runs from both Form_Load's refusal and closeEvent, but does its work only once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_poll->unload();
    m_lostBlinker->stop(false);
    m_terminal->unload();
    m_terminal->hide();
    hide();
    // The poll and the terminal are unloaded before programEnded is emitted.
    emit programEnded();
}
