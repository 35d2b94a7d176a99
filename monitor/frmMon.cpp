#include "monitor/frmMon.h"

#include "common/controls/dialogs/frmAbout.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/msgbox/ResourceIcons.h"
#include "common/controls/visibility/Blinker.h"
#include "common/controls/visibility/KeepPlace.h"
#include "common/graph/GraphScale.h"
#include "common/graph/HbkGraphic.h"
#include "common/graph/SeriesPointRule.h"
#include "common/platform/AppIdentity.h"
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
constexpr int kTabAux = 1;
constexpr int kTabInsulationLife = 4;
constexpr int kPopupGapTwips = 100;
constexpr int kLostPicture = 114;
constexpr int kExitPicture = 200;
constexpr int kUpdatePicture = 204;
constexpr int kClearPicture = 400;
constexpr int kPausePicture = 401;
constexpr int kPollPicture = 402;
constexpr int kMainGraphSeries = 13;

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
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setToolTip(tip);
    b->setAutoRaise(false);
    return b;
}

QLineEdit* lossBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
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
{
    setObjectName(QStringLiteral("frmMon"));
    setFont(arial(8.25));
    m_ctx.clock = options.clock;
    m_progress = new frmBgraph(this, options.progressTicks);
    m_poll = new MonitorPoll(m_ctx, m_progress, this);
    m_terminal = new frmTerminal(m_ctx.commLink, this);
    m_terminal->setTag(m_ctx.profile.terminalTag);
    installTerminalShortcut(this, m_terminal, TerminalShortcutAction::Show);
    // Line events of the serial port reach the user as a short box, unless another is open.
    m_ctx.commLink.setMsgBox([](const QString& text, int flags, const QString& title, int timeOutSeconds) {
        if (msgBoxOpen())
            return 0;
        return myMsgBox(text, flags, title, timeOutSeconds);
    });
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
    return title.isEmpty() ? oemTextsFor(programName()).programTitle : title;
}

// ---- Building the window ----

void frmMon::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    mnuMain[0] = file->menuAction();
    const QStringList fileCaptions{QStringLiteral("&Open Configuration File"), QStringLiteral("&Save Logged Data"),
                                   QStringLiteral("&Print"), QString(), QStringLiteral("E&xit")};
    for (int i = 0; i < fileCaptions.size(); ++i) {
        if (fileCaptions.at(i).isEmpty()) {
            mnuFile[i] = file->addSeparator();
            continue;
        }
        mnuFile[i] = file->addAction(fileCaptions.at(i));
        connect(mnuFile[i], &QAction::triggered, this, [this, i] { mnuFile_Click(i); });
    }
    // Saving the session's curves comes with the graphs.
    mnuFile[1]->setEnabled(false);

    QMenu* opt = bar->addMenu(QStringLiteral("&Options"));
    mnuMain[1] = opt->menuAction();
    mnuOpt[0] = opt->addAction(QStringLiteral("&Display Graphics"));
    mnuOpt[1] = opt->addAction(QStringLiteral("&Clear Graphics on Configuration Update"));
    for (QAction* a : mnuOpt)
        a->setCheckable(true);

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
    imgLogo->setScaledContents(true);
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
    m_lostBlinker = new Blinker(500, {txtLost, imgLost}, this);
    m_lostBlinker->stop(false);
    top->addWidget(imgLogo);
    top->addWidget(lblCompany);
    top->addStretch(1);
    top->addWidget(imgLost);
    top->addWidget(txtLost);
    top->addWidget(buildControlsFrame());
    layout->addLayout(top);

    tabMon = new QTabWidget(central);
    tabMon->setObjectName(QStringLiteral("tabMon"));
    // The tabs themselves take no focus: Tab moves on to the controls.
    tabMon->tabBar()->setFocusPolicy(Qt::NoFocus);
    tabMon->addTab(buildMainTab(), QStringLiteral("MAIN"));
    for (const char* caption : {"AUX INPUTS", "ALARM CONFIG", "RELAY TEST"}) {
        auto* page = new QWidget(tabMon);
        page->setObjectName(QString::fromLatin1(caption));
        tabMon->addTab(page, QString::fromLatin1(caption));
    }
    tabMon->addTab(buildInsulationLifeTab(), QStringLiteral("INSULATION LIFE"));
    tabMon->setTabVisible(kTabAux, false);
    tabMon->setTabVisible(kTabInsulationLife, false);
    connect(tabMon, &QTabWidget::currentChanged, this, &frmMon::tabMon_Click);
    layout->addWidget(tabMon, 1);
    setCentralWidget(central);

    for (QWidget* w : {static_cast<QWidget*>(central), frMain, static_cast<QWidget*>(frRefresh),
                       static_cast<QWidget*>(lblCompany), static_cast<QWidget*>(graphDsp)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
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
    connect(vcRefresh[0], &ctrVar::Change, this, [this] { m_poll->setDataRateSeconds(vcRefresh[0]->Value()); });
    connect(vcRefresh[1], &ctrVar::Change, this, [this] { m_poll->setGraphRateSeconds(vcRefresh[1]->Value()); });
    row->addWidget(frRefresh);

    butWta = new QPushButton(QStringLiteral("WTA Speed"), frControls);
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
    txtTime = new QLineEdit(QStringLiteral("00:00:00"), frControls);
    txtTime->setObjectName(QStringLiteral("txtTime"));
    txtTime->setReadOnly(true);
    txtTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtTime->setFixedWidth(twipsToPixels(1700));
    for (QWidget* w : {static_cast<QWidget*>(butWta), static_cast<QWidget*>(butPause),
                       static_cast<QWidget*>(butUpdate), static_cast<QWidget*>(butExit), static_cast<QWidget*>(txtTime)})
        row->addWidget(w);
    keepPlaceWhenHidden({frRefresh, butPause, butWta});
    return frControls;
}

QWidget* frmMon::buildMainTab()
{
    frMain = new QWidget(this);
    frMain->setObjectName(QStringLiteral("frMain"));
    auto* layout = new QVBoxLayout(frMain);

    grdDsp = new QTableWidget(frMain);
    grdDsp->setObjectName(QStringLiteral("grdDsp"));
    grdDsp->horizontalHeader()->hide();
    grdDsp->verticalHeader()->hide();
    grdDsp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDsp->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDsp->setWordWrap(true);
    grdDsp->setColumnCount(kMainGridColumns);
    for (int c = 0; c < kMainGridColumns; ++c)
        grdDsp->setColumnWidth(c, twipsToPixels(MainGridModel::kColumnTwips[c]));
    // The grid is sized to its rows and columns: every row shows, and rows keep the heights
    // given to them (a hidden row is 0 high), whatever the font asks for.
    grdDsp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdDsp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdDsp->verticalHeader()->setMinimumSectionSize(0);
    grdDsp->horizontalHeader()->setMinimumSectionSize(0);
    fitGridToCells();
    grdDsp->setMouseTracking(true);
    grdDsp->viewport()->setMouseTracking(true);
    grdDsp->viewport()->installEventFilter(this);
    connect(grdDsp, &QTableWidget::cellClicked, this, &frmMon::grdDsp_Click);
    layout->addWidget(grdDsp, 0, Qt::AlignLeft | Qt::AlignTop);

    graphDsp = new HbkGraphic(frMain);
    graphDsp->setObjectName(QStringLiteral("graphDsp"));
    graphDsp->setSeriesCount(kMainGraphSeries);
    graphDsp->hide();
    layout->addWidget(graphDsp, 1);
    butClear[0] = graphicButton(QStringLiteral("Clear"), kClearPicture, QStringLiteral("Clear graphic data"), frMain);
    butClear[0]->hide();
    layout->addStretch(0);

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
    butReset = new QPushButton(QStringLiteral("Reset"), grdDsp->viewport());
    butReset->setObjectName(QStringLiteral("butReset"));
    butReset->setFont(arial(8.25));
    butReset->hide();
    return frMain;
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
    connect(p, &MonitorPoll::noticeTextChanged, this, [this](const QString& text, int widthTwips) {
        txtLost->setText(text);
        txtLost->setFixedWidth(twipsToPixels(widthTwips));
    });
    connect(p, &MonitorPoll::updateEnabledChanged, butUpdate, &QWidget::setEnabled);
    connect(p, &MonitorPoll::pausedChanged, this, &frmMon::showPaused);
    connect(p, &MonitorPoll::elapsedTimeChanged, txtTime, &QLineEdit::setText);
    connect(p, &MonitorPoll::pvResetDone, this, [this] { butReset->setEnabled(true); });
    connect(p, &MonitorPoll::closeDue, this, [this] { close(); });
    connect(p, &MonitorPoll::graphRedrawDue, this, [this] {
        if (graphDsp->isVisible())
            graphDsp->GraphRedraw();
    });
}

// ---- Start-up ----

bool frmMon::Form_Load(const QString& commandLine)
{
    m_ctx.prepareLink();
    txtSet = commandLine;
    if (txtSet.trimmed().isEmpty()) {
        myMsgBox(QStringLiteral("Use Launch Pad to start the application."), MsgBoxFlags::Critical, programTitle());
        Form_Unload();
        return false;
    }
    QDir::setCurrent(getPathUser());

    CfgRecord& record = m_ctx.globalCfg;
    record.modelName = decodeSettings(txtSet, m_ctx.program, record);
    m_ctx.applyLinkChoice();

    QImage logo;
    m_ctx.program.oem = loadOemOptions(&logo);
    if (!logo.isNull()) {
        const int h = twipsToPixels(900);
        imgLogo->setPixmap(QPixmap::fromImage(logo));
        imgLogo->setFixedSize(logo.height() > 0 ? logo.width() * h / logo.height() : h, h);
    }
    lblCompany->setText(m_ctx.program.oem.companyText);
    m_ctx.commLink.setProgramTitle(programTitle());
    setErrorBoxTitle(programTitle());
    setWindowTitle(programTitle());

    m_ctx.names = loadNameLists(record);
    m_ctx.loadMonitorSourceNames();
    m_colors = loadGraphColors();
    mnuFile[0]->setEnabled(!m_ctx.unitNamed());
    m_poll->start();
    m_terminal->setTag(m_ctx.profile.terminalTag);
    m_terminal->cbSaveLog->setChecked(false);
    m_ctx.commLink.logRx = true;
    m_ctx.commLink.logTx = true;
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
    if (m_poll->clearGraphsOnUpdate || mnuOpt[1]->isChecked())
        clearMainGraph();
    tabMon->setTabVisible(kTabAux, record.pyrxOption != 0);
    tabMon->setTabVisible(kTabInsulationLife, record.ilaOption != 0);
    butWta->setEnabled(record.modelKP != 0);
    vcTemp->setValue(250);
    vcIla_Change();
}

void frmMon::rebuildMainGrid()
{
    hidePvPopup();
    m_grid.rebuild(m_ctx.globalCfg, m_ctx.sourceNames, m_ctx.program.engineeringAccess, m_poll->clearGraphsOnUpdate,
                   m_ctx.now(), [this](int s) { return s < graphDsp->SeriesCount() && graphDsp->Series(s).visible; });
    const QList<MainGridRow>& rows = m_grid.rows();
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
        grdDsp->item(r, 0)->setData(Qt::UserRole, rows.at(r).mark);
    }
    // The two three-line headings each stand over their Peak and Valley columns.
    grdDsp->setSpan(0, ColUnitPeak, 1, 2);
    grdDsp->setSpan(0, ColSessionPeak, 1, 2);
    fitGridToCells();
}

void frmMon::fitGridToCells()
{
    // Twips rounded to pixels column by column can add up to more than the total in twips.
    int width = 2 * grdDsp->frameWidth();
    for (int c = 0; c < grdDsp->columnCount(); ++c)
        width += grdDsp->columnWidth(c);
    int height = 2 * grdDsp->frameWidth();
    for (int r = 0; r < grdDsp->rowCount(); ++r)
        height += grdDsp->rowHeight(r);
    grdDsp->setFixedSize(std::max(width, twipsToPixels(m_grid.widthTwips())),
                         std::max(height, twipsToPixels(m_grid.heightTwips())));
}

void frmMon::refreshMainGridCells()
{
    const QList<MainGridRow>& rows = m_grid.rows();
    for (int r = 0; r < rows.size() && r < grdDsp->rowCount(); ++r)
        for (int c = 0; c < kMainGridColumns; ++c)
            if (QTableWidgetItem* item = grdDsp->item(r, c); item && item->text() != rows.at(r).cells[c])
                item->setText(rows.at(r).cells[c]);
}

void frmMon::clearMainGraph()
{
    // The full reset after a configuration read: empty series on their axes, only the first
    // shown; the elapsed time starts again.
    m_poll->restartSession();
    const QDateTime now = m_ctx.now();
    const CfgRecord& record = m_ctx.globalCfg;
    graphDsp->Axis(0).Auto = true;
    graphDsp->Axis(0).timeStamp = true;
    graphDsp->Axis(0).Title = QStringLiteral("Time");
    graphDsp->Axis(1).Auto = true;
    graphDsp->Axis(1).Title = QStringLiteral("Temperature ") + kDegreesC;
    graphDsp->Axis(2).Auto = true;
    graphDsp->Axis(2).Title = QStringLiteral("Amps");
    for (int s = 0; s < kMainGraphSeries; ++s) {
        CLS_Series& series = graphDsp->Series(s);
        if (series.color == 0)
            series.color = quint32(rgbNumber(m_colors[s]));
        series.DataClear();
        series.legend = m_ctx.sourceNames.value(s).toUpper();
        if (record.sourceEnabled[s] != 0) {
            series.onY2 = isCurrentSource(s);
            // A first point at zero, not counted, so an empty series has a place on its axis.
            series.setData(0, 0);
            series.setTimeStamp(0, now);
        }
        m_grid.setGraphCell(s, false);
        series.visible = false;
    }
    graphDsp->Series(0).visible = true;
    m_grid.setGraphCell(0, true);
    refreshMainGridCells();
    graphDsp->GraphRedraw();
}

void frmMon::showStatus(bool full)
{
    if (!full)
        return;
    const QDateTime now = m_ctx.now();
    const QList<QPair<int, float>> points = m_grid.update(m_ctx.globalCfg, now);
    const double x = dateToSerial(now);
    for (const auto& [source, value] : points)
        addSeriesPoint(graphDsp->Series(source), value, x);
    refreshMainGridCells();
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
    m_poll->setPaused(!m_poll->paused());
}

void frmMon::butUpdate_Click()
{
    m_poll->requestUpdate();
}

void frmMon::butExit_Click()
{
    m_poll->closeRequested = true;
    for (QWidget* w : {static_cast<QWidget*>(butExit), static_cast<QWidget*>(butUpdate),
                       static_cast<QWidget*>(butPause), static_cast<QWidget*>(butWta)})
        w->setEnabled(false);
}

QString frmMon::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    if (m_options.inputBox)
        return m_options.inputBox(prompt, title, defaultText);
    bool ok = false;
    const QString answer = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? answer : QString();
}

void frmMon::butWta_Click()
{
    if (!m_ctx.unitNamed())
        return;
    const QString answer = inputBox(wtaInputPrompt(), wtaInputTitle(), wtaInputDefault());
    if (answer.isEmpty())
        return;
    const std::optional<WtaRequest> request = parseWtaAnswer(answer);
    if (!request) {
        myMsgBox(wtaOffLimitsMessage(), MsgBoxFlags::Critical, programTitle());
        return;
    }
    m_poll->queue.postWta(*request);
    m_poll->pollSoon();
}

void frmMon::mnuFile_Click(int index)
{
    switch (index) {
    case 0:
        butUpdate_Click();
        break;
    case 4:
        m_poll->closeRequested = true;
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
    mnuFile[2]->setEnabled(index == kTabMain || index == kTabAux);
}

void frmMon::vcIla_Change()
{
    recomputeInsulationLife(vcTemp->RealValue(), vcTime->RealValue(), m_ctx.globalCfg.endOfLife, m_ilaTexts);
    for (int i = 0; i < 2; ++i) {
        txtHourlyLoss[i]->setText(m_ilaTexts.hourlyLoss[i]);
        txtTotalLoss[i]->setText(m_ilaTexts.totalLoss[i]);
    }
}

// ---- The peak/valley popup and the graph column ----

void frmMon::grdDsp_MouseMove(int row, int column)
{
    const PvPopup popup = m_grid.popupAt(row, column, m_ctx.globalCfg, m_ctx.sourceNames,
                                         m_poll->queue.pvResetCode() != -1);
    if (!popup.shown) {
        hidePvPopup();
        return;
    }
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
    frPV->move(cellTopLeft.x() - twipsToPixels(kPopupGapTwips) - frPV->width(), cellTopLeft.y());
    frPV->show();
    frPV->raise();
    butReset->setText(QStringLiteral("Reset"));
    butReset->setPalette(QPalette());
    butReset->setGeometry(cell.x(), cell.y(), cell.width(), grdDsp->rowHeight(row));
    butReset->show();
    butReset->raise();
}

void frmMon::hidePvPopup()
{
    if (!frPV->isVisible())
        return;
    frPV->hide();
    butReset->hide();
    butReset->setText(QStringLiteral("Reset"));
    butReset->setPalette(QPalette());
    m_popup = PvPopup();
}

void frmMon::grdDsp_Click(int row, int column)
{
    const std::optional<QPair<int, bool>> toggled = m_grid.toggleGraph(row, column);
    if (!toggled)
        return;
    graphDsp->Series(toggled->first).visible = toggled->second;
    refreshMainGridCells();
    grdDsp->setCurrentCell(0, column);
    graphDsp->GraphRedraw();
}

bool frmMon::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == grdDsp->viewport()) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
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
    if (m_unloaded) {
        event->accept();
        return;
    }
    if (!m_poll->queryClose()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmMon::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_poll->unload();
    m_lostBlinker->stop(false);
    m_terminal->unload();
    m_terminal->hide();
    hide();
    emit programEnded();
}
