/*
 * Runs the logged data utility's main window: a frame of four buttons, a tab control with a text
 * page and a graph page beside a series list, and the File and About menus, all placed from twip
 * design measures on every resize. Form_Load must follow construction: it decodes the command line
 * settings, loads the OEM options that give the title and logo, and enables the unit buttons only
 * while a unit is connected. convertAndShow carries converted records into the text view, the
 * graph and the list, whose ticks pass through applySeriesTicks and refill it. Closing is refused
 * while a download, the link or the progress window is busy, and unsaved data is offered for
 * saving, or kept without asking when the system ends the program.
 */
#include "logdata/frmLog.h"

#include "common/controls/dialogs/frmAbout.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/msgbox/ResourceIcons.h"
#include "common/controls/textview/LineTextView.h"
#include "common/graph/HbkGraphic.h"
#include "common/logfile/LogProgress.h"
#include "common/logfile/LoggedDataFile.h"
#include "common/logfile/RecordConversion.h"
#include "common/platform/AppIdentity.h"
#include "common/platform/EndRequests.h"
#include "common/platform/Twips.h"
#include "common/record/OemOptions.h"
#include "common/report/ReportPrinting.h"
#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "common/services/TextFiles.h"
#include "common/terminal/TerminalShortcut.h"
#include "common/terminal/frmTerminal.h"
#include "logdata/SeriesChoice.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QToolButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

namespace {

// Design places and sizes in twips.
constexpr int kClientWidth = 11445;
constexpr int kClientHeight = 7230;
constexpr int kTabLeft = 60;
constexpr int kTabTop = 900;
constexpr int kFrameWidth = 5475;
constexpr int kFrameHeight = 870;
constexpr int kButtonWidth = 1290;
constexpr int kButtonHeight = 750;
constexpr int kListWidth = 2655;
constexpr int kInnerMargin = 60;
constexpr int kGap = 120;
constexpr int kCompanyMinWidth = 2400;

int px(int twips)
{
    return twipsToPixels(twips);
}

// The progress window as the log module sees it. Events are let through now and then, not
// after every line, so 100,000 lines stay quick; input waits until the work is done.
class WindowProgress : public LogProgress
{
public:
    // title is called at each start rather than read once, so the caption follows the OEM title
    // that Form_Load loads after this object is built.
    WindowProgress(frmBgraph& window, std::function<QString()> title, int eventsEveryMs)
        : m_window(window), m_title(std::move(title)), m_eventsEveryMs(eventsEveryMs)
    {
    }

    void start(const QString& message, int maximum) override
    {
        // The last operation's window, still counting down, gives way to this one.
        if (m_window.countdownRunning())
            m_window.requestClose();
        m_window.setCaption(m_title() + QStringLiteral("  "));
        // A negative maximum becomes zero, which keeps std::clamp's lower bound at or below its
        // upper one here and in position.
        m_window.setBarMaximum(std::max(maximum, 0));
        m_window.setBarValue(0);
        m_window.setBarVisible(true);
        m_window.setMessage(shownText(message));
        m_window.changePic(frmBgraph::kBusyPicture);
        m_window.setDisableCancel(true);
        m_window.showProgress();
        m_shown = 0;
        // Letting events through also restarts the clock, so position's throttle counts from this
        // moment.
        letEventsThrough();
    }

    void restart(const QString& message, int value, int maximum) override
    {
        if (!message.isEmpty())
            m_window.setMessage(shownText(message));
        m_window.setBarMaximum(std::max(maximum, 0));
        m_window.setBarValue(std::clamp(value, 0, std::max(maximum, 0)));
        m_shown = value;
        letEventsThrough();
    }

    // Does nothing until eventsEveryMs has passed since events were last let through, and a
    // skipped value is not stored, so the bar can trail the work by up to that interval. With 40
    // ms and a line checked every 10 microseconds, about 4000 lines pass between redraws. Before
    // any start the clock is invalid and every call returns at once.
    void position(int value) override
    {
        if (!m_clock.isValid() || m_clock.elapsed() < m_eventsEveryMs)
            return;
        const int maximum = m_window.barMaximum();
        if (value != m_shown) {
            m_window.setBarValue(std::clamp(value, 0, maximum));
            m_shown = value;
        }
        letEventsThrough();
    }

    // Fills the bar, shows the done picture and starts the countdown; the next start closes that
    // window if it is still counting.
    void finish(const QString& message) override
    {
        m_window.setBarValue(m_window.barMaximum());
        if (!message.isEmpty())
            m_window.setMessage(shownText(message));
        m_window.changePic(frmBgraph::kDonePicture);
        m_window.setDisableCancel(false);
        m_window.startCountdown();
    }

private:
    void letEventsThrough()
    {
        // Paints and timers run, but clicks and keys wait in the queue until the work returns to
        // the event loop, so no button can start another action mid-operation.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_clock.start();
    }

    frmBgraph& m_window;
    std::function<QString()> m_title;
    int m_eventsEveryMs = 40;
    QElapsedTimer m_clock;
    int m_shown = 0;
};

} // namespace

// Texts written for button captions, where "&&" stands for one ampersand, are shown elsewhere with
// a single one: "Sending Peaks && Valleys Request..." becomes "Sending Peaks & Valleys
// Request...".
QString shownText(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return out;
}

frmLog::frmLog(const LogOptions& options, QWidget* parent)
    : ProgramWindow(parent)
    , m_options(options)
    , m_ctx(options.profile)
{
    setObjectName(QStringLiteral("frmLog"));
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPointSizeF(8.25);
    setFont(windowFont);

    m_ctx.clock = options.clock;
    m_progress = new frmBgraph(this, options.progressTicks);
    m_sink = std::make_unique<WindowProgress>(*m_progress, [this] { return programTitle(); }, options.eventsEveryMs);
    m_terminal = new frmTerminal(m_ctx.commLink, this);
    m_terminal->setTag(m_ctx.profile.terminalTag);
    installTerminalShortcut(this, m_terminal);
    // Line events of the serial port reach the user as a short box, dropped while another is open.
    m_ctx.commLink.setMsgBox([](const QString& text, int flags, const QString& title, int timeOutSeconds) {
        return myMsgBox(text, flags, title, timeOutSeconds);
    });

    // Memory that runs out while the link takes a download's text ends the download as it does
    // in the download's own steps.
    m_ctx.commLink.outOfMemory = [this] {
        if (m_downloadState != Idle)
            downloadOutOfMemory();
    };

    buildControls();
    buildMenus();
    buildUnitTimers();
}

frmLog::~frmLog()
{
    // These use the context; they go before it does.
    delete m_terminal;
    delete m_progress;
}

QString frmLog::programTitle() const
{
    return m_ctx.program.oem.programTitle;
}

// ---- Building the window ----

void frmLog::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("client"));
    setCentralWidget(central);
    central->installEventFilter(this);

    imgLogo = new QLabel(central);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setScaledContents(true);
    lblCompany = new QLabel(QStringLiteral("Company Info..."), central);
    lblCompany->setObjectName(QStringLiteral("lblCompany"));
    QFont companyFont(QStringLiteral("Arial"));
    companyFont.setPointSizeF(8.25);
    companyFont.setBold(true);
    lblCompany->setFont(companyFont);

    frControls = new QFrame(central);
    frControls->setObjectName(QStringLiteral("frControls"));
    const auto button = [this](const QString& caption, const QString& tip, const QString& name) {
        // Buttons read "&&" as one ampersand, as the stored captions mean it.
        auto* b = new QToolButton(frControls);
        b->setText(caption);
        b->setObjectName(name);
        b->setToolTip(tip);
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(8.25);
        b->setFont(f);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(24, 24));
        return b;
    };
    butReceive = button(QStringLiteral("Request P&&V"), QStringLiteral("Request logged Peak & Valleys from connected unit"),
                        QStringLiteral("butReceive"));
    butClear = button(QStringLiteral("Clear Window"), QStringLiteral("Clear Logged Data"), QStringLiteral("butClear"));
    butPV = button(QStringLiteral("Delete P&&V History"), QStringLiteral("Delete ALL P&V History Data"),
                   QStringLiteral("butPV"));
    butExit = button(QStringLiteral("Exit"), QStringLiteral("Exit Logged Data Utility"), QStringLiteral("butExit"));
    // The receive button shows the application's window icon, or the style's down arrow when none
    // was set.
    const QIcon windowPicture =
        QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ArrowDown) : QApplication::windowIcon();
    butReceive->setIcon(windowPicture);
    butClear->setIcon(QIcon(resourceIcon(204, 24)));
    butExit->setIcon(QIcon(resourceIcon(200, 24)));
    // Each button keeps its design width unless its caption needs more; the frame holds them.
    int x = 60;
    for (QToolButton* b : {butReceive, butClear, butPV, butExit}) {
        const int width = std::max(px(kButtonWidth), b->sizeHint().width());
        b->setGeometry(px(x), px(60), width, px(kButtonHeight));
        x += pixelsToTwips(width) + 60;
    }
    m_frameWidth = std::max(px(kFrameWidth), px(x));
    connect(butReceive, &QToolButton::clicked, this, &frmLog::butReceive_Click);
    connect(butClear, &QToolButton::clicked, this, &frmLog::butClear_Click);
    connect(butPV, &QToolButton::clicked, this, &frmLog::butPV_Click);
    connect(butExit, &QToolButton::clicked, this, [this] { unloadWindow(); });

    tabCtl = new QTabWidget(central);
    tabCtl->setObjectName(QStringLiteral("tabCtl"));
    auto* dataPage = new QWidget;
    dataPage->installEventFilter(this);
    txtData = new LineTextView(dataPage);
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setFont(defaultReportFont());
    auto* graphPage = new QWidget;
    graphPage->installEventFilter(this);
    lstPv = new QListWidget(graphPage);
    lstPv->setObjectName(QStringLiteral("lstPv"));
    graph = new HbkGraphic(graphPage, {}, m_ctx.profile.graph);
    graph->setObjectName(QStringLiteral("graph"));
    tabCtl->addTab(dataPage, QStringLiteral("Logged Data"));
    tabCtl->addTab(graphPage, QStringLiteral("Graphics"));
    // The index is kept because currentChanged gives only the new one, and tabCtl_Click needs the
    // tab being left.
    m_currentTab = tabCtl->currentIndex();
    connect(tabCtl, &QTabWidget::currentChanged, this, [this](int index) {
        const int previous = m_currentTab;
        m_currentTab = index;
        tabCtl_Click(previous);
    });
    connect(lstPv, &QListWidget::itemChanged, this, [this] {
        // itemChanged also fires when reloadList sets each row's tick; m_reloading drops those,
        // and m_checkPending folds several changes in one turn of the event loop into a single
        // check.
        if (m_reloading || m_checkPending)
            return;
        // The list is refilled by the check; that waits until the list has finished with the tick.
        m_checkPending = true;
        // A zero-delay timer runs the check after the list's own handling of the tick has
        // returned, since lstPv_ItemCheck clears and refills that same list.
        QTimer::singleShot(0, this, [this] {
            m_checkPending = false;
            lstPv_ItemCheck();
        });
    });
    // Double-clicking the graph toggles between the full page width and the width left beside the
    // list.
    connect(graph, &HbkGraphic::dblClick, this, [this] { resizeGraphic(true); });

    const int menuHeight = menuBar()->sizeHint().height();
    resize(px(kClientWidth), px(kClientHeight) + menuHeight);
    // Half the design, and never narrower than the buttons' frame with the tab control's margins.
    setMinimumSize(std::max(px(kClientWidth) / 2, px(kTabLeft) + m_frameWidth + px(90)), px(kClientHeight) / 2);
}

void frmLog::buildMenus()
{
    // The entries sit at the indexes mnuFile_Click switches on: 0 Open, 1 Save, 2 and 3 the
    // exports, 4 Print, 5 the separator, 6 Exit; setFileEntriesEnabled works on 1 to 4.
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    const QStringList captions{QStringLiteral("&Open Log File"), QStringLiteral("&Save Log File"),
                               QStringLiteral("Export &Log (.csv)"), QStringLiteral("&Export Data (.csv)"),
                               QStringLiteral("&Print"), QStringLiteral("-"), QStringLiteral("E&xit")};
    for (int i = 0; i < captions.size(); ++i) {
        if (i == 5) {
            mnuFile[size_t(i)] = file->addSeparator();
            continue;
        }
        QAction* a = file->addAction(captions.at(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuFile_Click(i); });
        mnuFile[size_t(i)] = a;
    }
    mnuAbout = menuBar()->addAction(QStringLiteral("&About"));
    connect(mnuAbout, &QAction::triggered, this, &frmLog::mnuAbout_Click);
}

bool frmLog::eventFilter(QObject* watched, QEvent* event)
{
    // The window watches its client area and both tab pages: the client area's resize lays out the
    // whole window, a page's only the pages.
    if (event->type() == QEvent::Resize) {
        if (watched == centralWidget())
            Form_Resize();
        else
            layoutTabPages();
    }
    return ProgramWindow::eventFilter(watched, event);
}

void frmLog::resizeEvent(QResizeEvent* event)
{
    ProgramWindow::resizeEvent(event);
    // Form_Resize runs from here and again from the client area's resize in eventFilter.
    Form_Resize();
}

void frmLog::Form_Resize()
{
    QWidget* client = centralWidget();
    // Before the window is shown the client area may have no width, and nothing is placed;
    // Form_Load calls Form_Resize once more after show.
    if (!client || client->width() <= 0)
        return;
    // The tab control fills the client area below the button frame; the frame keeps to the
    // tab control's right edge.
    const int tabLeft = px(kTabLeft);
    const int tabTop = px(kTabTop);
    const int usableWidth = client->width() - tabLeft - px(90);
    const int usableHeight = client->height() - tabTop - px(120);
    tabCtl->setGeometry(tabLeft, tabTop, std::max(usableWidth, 0), std::max(usableHeight, 0));
    // On a narrow window the frame keeps its buttons in sight and the logo gives way.
    const int frameLeft = std::max(tabLeft + usableWidth - m_frameWidth, tabLeft);
    frControls->setGeometry(frameLeft, 0, m_frameWidth, px(kFrameHeight));
    // The logo strip keeps its proportions in the room left of the buttons; the company text
    // stands beside it where the window leaves room for it.
    const int room = std::max(frameLeft - px(180), 0);
    const QPixmap logo = imgLogo->pixmap();
    int logoHeight = px(kTabTop - 180);
    // The logo's width follows the picture's aspect at a height 180 twips short of the tab top,
    // and a logo too wide for the room shrinks keeping that ratio: a 400 by 100 picture at 48
    // pixels high is 192 wide; with 150 pixels of room it becomes 150 by 48 * 150 / 192 = 37.
    int logoWidth = logo.isNull() || logo.height() == 0 ? 0 : logo.width() * logoHeight / logo.height();
    if (logoWidth > room) {
        logoHeight = logoHeight * room / logoWidth;
        logoWidth = room;
    }
    imgLogo->setGeometry(px(60), (px(kTabTop) - logoHeight) / 2, logoWidth, logoHeight);
    const int companyLeft = px(60) + logoWidth + px(150);
    const int companyWidth = frameLeft - companyLeft - px(60);
    // The company text is hidden once it would be narrower than 2400 twips, and its width is never
    // set below zero.
    lblCompany->setVisible(companyWidth >= px(kCompanyMinWidth));
    lblCompany->setGeometry(companyLeft, 0, std::max(companyWidth, 0), px(kTabTop));
    layoutTabPages();
}

void frmLog::layoutTabPages()
{
    QWidget* page = txtData->parentWidget();
    const int margin = px(kInnerMargin);
    const int width = std::max(page->width() - 2 * margin, 0);
    const int height = std::max(page->height() - 2 * margin, 0);
    txtData->setGeometry(margin, margin, width, height);
    QWidget* graphPage = lstPv->parentWidget();
    // The design's width, or the longest legend's with the list's frame and scroll bar.
    const int rows = lstPv->count() > 0 ? lstPv->sizeHintForColumn(0) : 0;
    const int listWidth = std::max(px(kListWidth), rows + 2 * lstPv->frameWidth()
                                                       + lstPv->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    lstPv->setGeometry(graphPage->width() - margin - listWidth, margin, listWidth,
                       std::max(graphPage->height() - 2 * margin, 0));
    resizeGraphic(false);
}

void frmLog::resizeGraphic(bool toggle)
{
    if (toggle)
        m_graphFullWidth = !m_graphFullWidth;
    // The graph's height always follows the list's. At full width it spans the page and is raised
    // above the list, which it then covers; otherwise it ends a 120-twip gap left of the list.
    const int margin = px(kInnerMargin);
    const int textWidth = std::max(lstPv->parentWidget()->width() - 2 * margin, 0);
    const int width = m_graphFullWidth ? textWidth : std::max(textWidth - lstPv->width() - px(kGap), 0);
    graph->setGeometry(margin, margin, width, lstPv->height());
    if (m_graphFullWidth)
        graph->raise();
    graph->GraphRedraw();
}

// ---- Start-up ----

bool frmLog::Form_Load(const QString& commandLine)
{
    // prepareLink comes first; applyLinkChoice only after decodeSettings has filled the program
    // and the record.
    m_ctx.prepareLink();

    txtSet = commandLine;
    // With a blank command line there are no settings: the window unloads and the caller gets
    // false.
    if (txtSet.trimmed().isEmpty()) {
        myMsgBox(QStringLiteral("Use Launch Pad to start the application."), MsgBoxFlags::Critical,
                 oemTextsFor(programName()).programTitle);
        unloadWindow();
        return false;
    }

    // The current folder becomes the user folder before any settings or files are read, so
    // relative paths used from here resolve there.
    QDir::setCurrent(getPathUser());
    CfgRecord& record = m_ctx.globalCfg;
    record.modelName = decodeSettings(txtSet, m_ctx.program, record);
    m_ctx.applyLinkChoice();
    QImage logo;
    // The window, the link and the error boxes take the title only after the OEM options that hold
    // it are loaded.
    m_ctx.program.oem = loadOemOptions(&logo);
    if (!logo.isNull())
        imgLogo->setPixmap(QPixmap::fromImage(logo));
    lblCompany->setText(m_ctx.program.oem.companyText);
    setWindowTitle(programTitle());
    m_ctx.commLink.setProgramTitle(programTitle());
    setErrorBoxTitle(programTitle());

    m_ctx.names = loadNameLists(record, m_ctx.program.edition);
    restoreSourceNames();
    m_ctx.loadPalette();

    setFileEntriesEnabled(false);
    // A connected unit opens on the Logged Data tab in peak/valley mode with both unit buttons on;
    // without one the Graphics tab opens and the unit buttons stay off.
    const bool connected = unitConnected();
    tabCtl->setCurrentIndex(connected ? TabLoggedData : TabGraphics);
    m_data.pvMode = connected;
    butReceive->setEnabled(connected);
    butPV->setEnabled(connected);

    m_graphFullWidth = false;
    graph->Axis(0).timeStamp = true;
    graph->Axis(0).Title = QStringLiteral("Time");
    graph->setSeriesCount(0);
    m_terminal->setTag(m_ctx.profile.terminalTag);
    m_ctx.commLink.logRx = true;
    m_ctx.commLink.logTx = true;

    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    Form_Resize();
    return true;
}

// ---- Menus and buttons ----

void frmLog::setFileEntriesEnabled(bool enabled)
{
    for (int i = 1; i <= 4; ++i)
        mnuFile[size_t(i)]->setEnabled(enabled);
}

void frmLog::setControlsIdle()
{
    tabCtl->setEnabled(true);
    butExit->setEnabled(true);
    butClear->setEnabled(true);
    butReceive->setEnabled(unitConnected());
    butPV->setEnabled(unitConnected());
}

void frmLog::setControlsBusy()
{
    tabCtl->setEnabled(false);
    for (QToolButton* b : {butReceive, butClear, butPV, butExit})
        b->setEnabled(false);
}

void frmLog::tabCtl_Click(int previousTab)
{
    // At every tab change Print is switched by rawList's count: three items or more turn it on.
    mnuFile[4]->setEnabled(m_data.rawList.ListCount() > 2);
    if (previousTab == TabGraphics) {
        butReceive->setEnabled(unitConnected());
        butPV->setEnabled(unitConnected());
    }
}

void frmLog::mnuFile_Click(int index)
{
    switch (index) {
    case 0: fileOpen(); break;
    case 1:
    case 2:
    case 3: fileSave(index); break;
    case 4:
        if (tabCtl->currentIndex() == TabGraphics)
            printGraphics();
        else
            printTerminal();
        break;
    case 6: unloadWindow(); break;
    default: break;
    }
}

void frmLog::mnuAbout_Click()
{
    showAboutWindow(m_ctx.program, this);
}

void frmLog::restoreSourceNames()
{
    // A log names the codes of its format whatever the edition's own sources: the older
    // edition's list ends before the windings' expended life, which a log or a unit may hold.
    m_data.sourceNames = loadSourceNames(m_ctx.program.edition);
    m_data.sourceNames += loadSourceNames().mid(m_data.sourceNames.size());
}

void frmLog::butClear_Click()
{
    setTabText(QString());
    lstPv->clear();
    m_data.clear(unitConnected());
    // Names a file's TITLE and RECCODE lines gave belong to that file alone (opening clears too).
    restoreSourceNames();
    for (int axis = 0; axis <= 2; ++axis)
        graph->Axis(axis).ZoomOn = false;
    graph->setSeriesCount(0);
    graph->GraphRedraw();
    setFileEntriesEnabled(false);
}

QString frmLog::tabText() const
{
    return txtData->toPlainText();
}

void frmLog::setTabText(const QString& text)
{
    LineText lines;
    lines.append(text);
    setTabText(std::move(lines));
}

void frmLog::setTabText(LineText text)
{
    txtData->setText(std::move(text));
    txtData->moveToEnd();
}

void frmLog::appendTabText(const QString& text)
{
    txtData->appendText(text);
    txtData->moveToEnd();
}

QString frmLog::selectedTabText() const
{
    return txtData->selectedText();
}

// ---- The graph and its list ----

void frmLog::installSeries()
{
    // Dropping to zero first discards the old series before the new count is set; axes 1 and 2
    // lose their titles, so listedSeries lists every series until ticks assign the axes again.
    graph->setSeriesCount(0);
    graph->setSeriesCount(int(m_data.series.size()));
    for (size_t i = 0; i < m_data.series.size(); ++i)
        graph->setSeries(int(i), m_data.series[i]);
    graph->Axis(0).timeStamp = true;
    graph->Axis(0).Title = QStringLiteral("Time");
    graph->Axis(1).Title.clear();
    graph->Axis(2).Title.clear();
}

void frmLog::convertAndShow(const QString& headerText, const QString& closingText)
{
    // Series and text come from convertRecs with progress shown; the series are installed before
    // reloadList, which reads the axis titles installSeries cleared.
    ConversionResult result = convertRecs(m_data, m_ctx.palette, headerText, closingText, m_sink.get());
    installSeries();
    setTabText(std::move(result.tabText));
    reloadList();
    graph->GraphRedraw();
}

void frmLog::reloadList()
{
    m_reloading = true;
    const int selected = lstPv->currentRow();
    lstPv->clear();
    const AxisTitles axes{graph->Axis(1).Title, graph->Axis(2).Title};
    for (const SeriesRow& row : listedSeries(m_data.series, axes)) {
        auto* item = new QListWidgetItem(row.legend, lstPv);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(row.ticked ? Qt::Checked : Qt::Unchecked);
        // The row keeps its series index, since with both axes taken the list shows only some of
        // the series.
        item->setData(Qt::UserRole, row.series);
    }
    lstPv->setCurrentRow(selected >= 0 && selected < lstPv->count() ? selected : -1);
    m_reloading = false;
    // The list is as wide as its longest legend needs.
    layoutTabPages();
}

void frmLog::lstPv_ItemCheck()
{
    if (m_reloading || lstPv->count() == 0)
        return;
    QList<SeriesTick> ticks;
    // Ticks cover only the listed rows; an unlisted series keeps its visibility, and
    // applySeriesTicks then hides it if its unit gets no axis.
    for (int row = 0; row < lstPv->count(); ++row) {
        const QListWidgetItem* item = lstPv->item(row);
        ticks << SeriesTick{item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked};
    }
    const AxisTitles axes = applySeriesTicks(m_data.series, ticks);
    graph->Axis(1).Title = axes.left;
    graph->Axis(2).Title = axes.right;
    // The axes may have new titles, so zoom is reset on all three before the redraw.
    for (int axis = 0; axis <= 2; ++axis)
        graph->Axis(axis).ZoomOn = false;
    graph->GraphRedraw();
    // The list is rebuilt from the new axes: it narrows to two units when both are taken and shows
    // every series again once one frees.
    reloadList();
}

// ---- Closing ----

bool frmLog::Form_QueryUnload()
{
    // The system ending the program ends a download as it stands; what came is kept below.
    if (EndRequests::requested())
        endDownloadAtSystemEnd();
    // Nothing closes under a running operation or its progress window (a download passes
    // between its steps with the window briefly gone).
    if (m_progress->progressShown() || m_downloadState != Idle || m_linkBusy)
        return false;
    if (!m_data.unsavedData)
        return true;
    // At system end unsaved data is written without asking, named after the open log or "Logged
    // Data.LOG", and the close goes ahead.
    if (EndRequests::requested()) {
        const QString named = logPath.isEmpty() ? QStringLiteral("Logged Data.LOG")
                                                : QFileInfo(logPath).completeBaseName() + QStringLiteral(".LOG");
        keepUnsavedAtSystemEnd(named, QStringLiteral("Form_QueryUnload"), [this](const QString& path, QString* why) {
            *why = QStringLiteral("File write error!");
            return saveLog(path, m_data, m_ctx.now(), m_sink.get());
        });
        return true;
    }
    // No closes and drops the data; Cancel or a closed box keeps the window; Yes closes only if
    // the save succeeds.
    const int answer = myMsgBox(QStringLiteral("Received data has not been saved. Save before exiting?"),
                                MsgBoxFlags::YesNoCancel | MsgBoxFlags::Question, programTitle());
    if (answer == MsgBoxResult::No)
        return true;
    if (answer != MsgBoxResult::Yes)
        return false;
    // A save that was cancelled or failed keeps the window and its data.
    return fileSave(1);
}

void frmLog::Form_Unload()
{
    // Clearing the flag means the data no longer counts as unsaved once the window is gone.
    m_data.unsavedData = false;
    m_progress->hide();
    m_terminal->unload();
    m_terminal->hide();
    hide();
}

void frmLog::Form_Activate()
{
    m_progress->keepFocus();
}
