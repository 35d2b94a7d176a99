/*
 * Builds the monitor window from the line's profile and keeps it a view of its MonitorCore, which
 * holds the grids, the relay test and the reset state. Each displayChanged from the core is
 * redrawn by showCore. Gestures (reset buttons, energize options, Start, Stop) go straight to core
 * methods and reach the screen again only through that redraw. Form_Load must succeed before the
 * window shows. Closing passes through Form_QueryUnload, where the core may refuse the close, and
 * then Form_Unload tears down the core, terminal, link and progress window in that order.
 */
#include "gen1/monitors/frmMonitor.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/msgbox/ResourceIcons.h"
#include "common/controls/progress/frmBgraph.h"
#include "common/controls/visibility/CrossMark.h"
#include "common/controls/visibility/KeepPlace.h"
#include "common/controls/window/ScrollingPage.h"
#include "common/platform/AppIdentity.h"
#include "common/platform/Twips.h"
#include "common/terminal/frmTerminal.h"
#include "gen1/common/Gen1About.h"
#include "gen1/common/Gen1Startup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
// The resource icon shown beside the notice, set only when the resources hold it.
constexpr int kFailurePicture = 110;

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}
} // namespace

// The core is made before buildWindow, which reads the profile and the reset buttons from it. The
// unload request is queued so the core's emitting code returns before the window closes and
// unloads the core.
frmMonitor::frmMonitor(const MonitorLineProfile& profile, QWidget* parent)
    : ProgramWindow(parent), m_core(std::make_unique<MonitorCore>(profile))
{
    buildWindow();
    connect(m_core.get(), &MonitorCore::displayChanged, this, &frmMonitor::showCore);
    connect(m_core.get(), &MonitorCore::noticeToggled, this, [this](bool shown) {
        m_label9->setVisible(shown);
        m_image1->setVisible(shown);
    });
    connect(m_core.get(), &MonitorCore::unloadRequested, this, &frmMonitor::unloadFromProgram, Qt::QueuedConnection);
}

frmMonitor::~frmMonitor() = default;

// Lays the window out top to bottom: logo and comm labels beside the values grid, then two rows of
// a reset frame plus a relay grid, then the notice beside the hints or test panel. Widgets that
// appear later are made hidden with their room kept, so showing them does not shift the layout.
void frmMonitor::buildWindow()
{
    const MonitorLineProfile& profile = m_core->profile();
    // The controls stand on a page that scrolls where the screen is smaller than they need
    // (an 800 x 600 screen): the window may be shrunk below them, every control stays in reach.
    auto* central = new QWidget;
    setCentralWidget(wholeContentView(central, this));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);
    // One width for the logo and the notice frame, so the left column lines up.
    const int leftWidth = twipsToPixels(2200);

    // Top left: the maker's logo and name, then the unit's ID and port; top right the values.
    auto* topRow = new QHBoxLayout;
    auto* top = new QVBoxLayout;
    auto* picture1 = new QLabel(central);
    picture1->setObjectName(QStringLiteral("Picture1"));
    const QPixmap logo(QDir(programFolder()).filePath(QStringLiteral("Logo.jpg")));
    // With no Logo.jpg in the program folder, the picture label stays empty.
    if (!logo.isNull())
        picture1->setPixmap(logo.scaledToWidth(leftWidth, Qt::SmoothTransformation));
    top->addWidget(picture1);
    top->addWidget(boldLabel(QStringLiteral("Stelmarin"), central));
    auto* comm = new QHBoxLayout;
    m_lblComm[0] = boldLabel(QStringLiteral("Unit ID:\nPort:"), central);
    m_lblComm[1] = boldLabel(QString(), central);
    // Both comm labels stay hidden, keeping their room, until showCore shows them.
    for (QLabel* label : m_lblComm) {
        keepPlaceWhenHidden(label);
        label->hide();
        comm->addWidget(label);
    }
    comm->addStretch();
    top->addLayout(comm);
    top->addStretch();
    topRow->addLayout(top);
    topRow->addStretch();
    // Grid views are appended in the order values, first relay grid, second relay grid, and
    // grid(index) and drawGrids depend on that order.
    m_gridViews.emplace_back(central, QStringLiteral("MSFlexGrid1"));
    topRow->addWidget(grid(0), 0, Qt::AlignTop);
    layout->addLayout(topRow);

    // Each relay grid with its reset buttons beside it: peaks by relays 1 to 6, valleys by 7 to 12.
    for (int g = 1; g <= 2; ++g) {
        const bool peak = g == 1;
        auto* row = new QHBoxLayout;
        row->addStretch();
        // The first row takes the odd reset buttons (peaks) with the first relay grid, and the
        // second row takes the even ones (valleys) with the second grid.
        row->addWidget(buildResetFrame(peak ? 1 : 0, peak ? profile.peakResetTitle : profile.valleyResetTitle), 0,
                       Qt::AlignTop);
        m_gridViews.emplace_back(central, g == 1 ? QStringLiteral("MSFlexGrid2") : QStringLiteral("MSFlexGrid3"));
        row->addWidget(grid(g), 0, Qt::AlignTop);
        layout->addLayout(row);
    }

    // Bottom left: the lost-connection (or demo) notice with its picture and the cross.
    auto* bottomRow = new QHBoxLayout;
    auto* frComm = new QFrame(central);
    frComm->setObjectName(QStringLiteral("frComm"));
    frComm->setFixedWidth(leftWidth);
    auto* commLayout = new QGridLayout(frComm);
    commLayout->setContentsMargins(0, 0, 0, 0);
    m_image1 = new QLabel(frComm);
    m_image1->setObjectName(QStringLiteral("Image1"));
    // Without that icon the notice shows with no picture.
    if (hasResourceIcon(kFailurePicture))
        m_image1->setPixmap(resourceIcon(kFailurePicture));
    m_cross = new CrossMark(3, frComm);
    m_cross->setObjectName(QStringLiteral("lineX"));
    m_cross->setFixedSize(twipsToPixels(480), twipsToPixels(480));
    m_label9 = new QLabel(frComm);
    m_label9->setObjectName(QStringLiteral("Label9"));
    QFont noticeFont = m_label9->font();
    noticeFont.setPointSize(12);
    noticeFont.setBold(true);
    m_label9->setFont(noticeFont);
    m_label9->setWordWrap(true);
    // The red cross is drawn over the picture.
    commLayout->addWidget(m_image1, 0, 0, Qt::AlignCenter);
    commLayout->addWidget(m_cross, 0, 0, Qt::AlignCenter);
    commLayout->addWidget(m_label9, 1, 0);
    m_label9->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    keepPlaceWhenHidden({m_image1, m_cross, m_label9});
    m_image1->hide();
    m_cross->hide();
    m_label9->hide();
    bottomRow->addWidget(frComm, 0, Qt::AlignTop);

    // The hints stand where the relay test panel appears once the configuration is read.
    auto* bottom = new QWidget(central);
    auto* bottomLayout = new QGridLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    m_hints = new QWidget(bottom);
    auto* hintLayout = new QVBoxLayout(m_hints);
    for (const char* text :
         {"For best viewing minimum screen resolution should be set to 800 X 600 and small fonts should be selected. "
          "Resolution and font size can be set in the Windows control panel, display options, settings, advanced.",
          "When the start screen appears, you may either begin monitoring by pressing the start button or test the "
          "alarm relays by selecting options which will appear in this area."}) {
        auto* hint = new QLabel(QString::fromLatin1(text), m_hints);
        hint->setWordWrap(true);
        hintLayout->addWidget(hint);
    }
    // The hints and the test panel share one grid cell, and showCore shows exactly one of them
    // from testPanelShown.
    m_frTest = buildTestPanel();
    m_frTest->setParent(bottom);
    bottomLayout->addWidget(m_hints, 0, 0);
    bottomLayout->addWidget(m_frTest, 0, 0);
    // The window opens with the panel's room, so that it need not grow once the panel shows.
    keepPlaceWhenHidden(m_frTest);
    m_frTest->hide();
    bottomRow->addWidget(bottom, 1);
    layout->addLayout(bottomRow);
    layout->addStretch();

    QAction* exitAction = menuBar()->addAction(QStringLiteral("&Exit"));
    exitAction->setObjectName(QStringLiteral("mnuExit"));
    connect(exitAction, &QAction::triggered, this, &frmMonitor::mnuExit_Click);
    QAction* about = menuBar()->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this,
            [this] { showGen1About(m_core->ctx(), m_core->profile().description, this); });
    // Ctrl alone: Ctrl+Shift+T is another key and does nothing.
    auto* terminalKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(terminalKey, &QShortcut::activated, this, &frmMonitor::toggleTerminal);

    // The design size, or what the content needs when that is more (the page's view asks for
    // it all, where the screen holds it; the relay grids grow once the configuration is read).
    // A window without a maximise button is not a window of a fixed size.
    resize(QSize(twipsToPixels(profile.windowTwips.width()), twipsToPixels(profile.windowTwips.height()))
               .expandedTo(sizeHint()));
    setWindowFlag(Qt::WindowMaximizeButtonHint, profile.maximiseButton);
    // Draws whatever the core's grids hold before any configuration is read.
    drawGrids();
}

// Builds one frame holding every second reset button from parity on. With 12 buttons, parity 1
// gives cpv1, cpv3 ... cpv11 in frReset0, and parity 0 gives cpv0 ... cpv10 in frReset1. m_cpv is
// sized on the first call, so both calls fill one list by button index.
QWidget* frmMonitor::buildResetFrame(int parity, const QString& title)
{
    auto* frame = new QFrame(centralWidget());
    frame->setObjectName(QStringLiteral("frReset%1").arg(parity == 1 ? 0 : 1));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    auto* lblPV = boldLabel(title, frame);
    lblPV->setObjectName(QStringLiteral("lblPV%1").arg(parity == 1 ? 0 : 1));
    layout->addWidget(lblPV);
    const QList<MonitorCore::ResetButton>& buttons = m_core->resetButtons();
    if (m_cpv.isEmpty())
        m_cpv.resize(buttons.size());
    for (int i = parity; i < buttons.size(); i += 2) {
        auto* button = new QPushButton(buttons.at(i).caption, frame);
        button->setObjectName(QStringLiteral("cpv%1").arg(i));
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        // Buttons start disabled, and showCore sets their text, visibility and state from the
        // core.
        button->setEnabled(false);
        keepPlaceWhenHidden(button);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, i] { m_core->cpv_Click(i); });
        m_cpv[i] = button;
    }
    layout->addStretch();
    m_resetFrames << frame;
    return frame;
}

// Grid layout: the title on row 0, then the row titles, the eleven relay columns and the
// Start/Stop/run period controls side by side over rows 1 to 3, and the caution on row 4.
QFrame* frmMonitor::buildTestPanel()
{
    auto* panel = new QFrame(centralWidget());
    panel->setObjectName(QStringLiteral("frTest"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(2);
    layout->addWidget(boldLabel(QStringLiteral("REMOTE RELAY TEST"), panel), 0, 0, 1, 3);
    // The row titles stand in a column of their own, laid out as the relay columns are.
    auto* titles = new QWidget(panel);
    auto* titleLayout = new QVBoxLayout(titles);
    titleLayout->setContentsMargins(2, 0, 2, 0);
    for (const char* title : {"Relay Number  > ", "Energize           >", "De-Energize     >"}) {
        auto* label = new QLabel(QString::fromLatin1(title), titles);
        // Each title takes a radio button's height, so the three titles line up with each column's
        // number label and two options.
        label->setFixedHeight(QRadioButton().sizeHint().height());
        titleLayout->addWidget(label);
    }
    layout->addWidget(titles, 1, 0, 3, 1);
    auto* columns = new QHBoxLayout;
    for (int i = 0; i < MonitorCore::kTestColumns; ++i) {
        auto* column = new QWidget(panel);
        column->setObjectName(QStringLiteral("ry%1").arg(i));
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(2, 0, 2, 0);
        auto* number = new QLabel(QString::number(MonitorCore::testColumnRelay(i)), column);
        number->setAlignment(Qt::AlignCenter);
        number->setFixedHeight(QRadioButton().sizeHint().height());
        auto* energize = new QRadioButton(column);
        auto* deEnergize = new QRadioButton(column);
        energize->setObjectName(QStringLiteral("ery%1").arg(i));
        deEnergize->setObjectName(QStringLiteral("dry%1").arg(i));
        // The group makes a column's two options exclusive. De-energize starts checked, and both
        // options stay disabled until showCore enables them.
        auto* group = new QButtonGroup(column);
        group->addButton(energize);
        group->addButton(deEnergize);
        deEnergize->setChecked(true);
        energize->setEnabled(false);
        deEnergize->setEnabled(false);
        connect(energize, &QRadioButton::clicked, this, [this, i] { m_core->optionClick(i, true); });
        connect(deEnergize, &QRadioButton::clicked, this, [this, i] { m_core->optionClick(i, false); });
        columnLayout->addWidget(number);
        columnLayout->addWidget(energize);
        columnLayout->addWidget(deEnergize);
        // Columns stay hidden until showCore shows those the core reports through testColumnShown.
        keepPlaceWhenHidden(column);
        column->hide();
        columns->addWidget(column);
        m_ry << column;
        m_ery << energize;
        m_dry << deEnergize;
    }
    layout->addLayout(columns, 1, 1, 3, 1);
    auto* start = new QPushButton(QStringLiteral("Start"), panel);
    start->setObjectName(QStringLiteral("Command3"));
    auto* stop = new QPushButton(QStringLiteral("Stop"), panel);
    stop->setObjectName(QStringLiteral("Command4"));
    stop->setEnabled(false);
    m_command3 = start;
    m_command4 = stop;
    // m_combo2 is created below, and the lambda reads it only on a click. The core receives the
    // run period's text as typed or picked, not a count.
    connect(start, &QPushButton::clicked, this, [this] { m_core->Command3_Click(m_combo2->currentText()); });
    connect(stop, &QPushButton::clicked, this, [this] { m_core->Command4_Click(); });
    m_combo2 = new QComboBox(panel);
    m_combo2->setObjectName(QStringLiteral("Combo2"));
    // Editable, so a period not in the list may be typed.
    m_combo2->setEditable(true);
    m_combo2->addItems(m_core->runPeriods());
    m_combo2->setCurrentIndex(0);
    auto* controls = new QVBoxLayout;
    controls->addWidget(start);
    controls->addWidget(stop);
    controls->addWidget(new QLabel(QStringLiteral("RUN PERIOD (MINUTES)"), panel));
    controls->addWidget(m_combo2);
    layout->addLayout(controls, 1, 2, 3, 1);
    auto* caution = new QPlainTextEdit(panel);
    caution->setObjectName(QStringLiteral("Text3"));
    caution->setReadOnly(true);
    caution->setPlainText(QStringLiteral(
        "CAUTION: Running an unobserved relay test may put \npersonnel in danger if equipment starts unexpectedly. \n"
        "Check to be sure personnel are clear before running test.\n\n"
        "Relay number 8 (SFR) cannot be tested for safety reasons.\n"));
    // The whole caution stays in sight, in the grids' small font.
    QFont cautionFont = caution->font();
    cautionFont.setPointSizeF(7);
    caution->setFont(cautionFont);
    caution->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Five lines of the small font, plus the frame and the document margin on both sides, fit the
    // five-line caution with no scroll bar.
    caution->setFixedHeight(QFontMetrics(cautionFont).lineSpacing() * 5 + 2 * caution->frameWidth()
                            + int(caution->document()->documentMargin() * 2));
    layout->addWidget(caution, 4, 0, 1, 3);
    return panel;
}

// Loads the core from the arguments. On failure the window unloads itself and false makes
// runMonitorProgram return without an event loop. On success the terminal is attached, both
// directions of traffic are logged, and the window is drawn, centred and shown.
bool frmMonitor::Form_Load(const QStringList& arguments)
{
    MonitorCore& core = *m_core;
    if (!core.load(arguments)) {
        unloadFromProgram();
        return false;
    }
    Gen1Context& ctx = core.ctx();
    attachTerminal(ctx, this);
    // The traffic goes to a capture file only when the user ticks the box again.
    ctx.terminal->ensure().cbSaveLog->setChecked(false);
    ctx.commLink.logRx = true;
    ctx.commLink.logTx = true;
    // Drawn before showing, so the window first appears with the loaded state. growToContent does
    // nothing yet because the window is still hidden.
    showCore();
    // Centred at the size its content takes, where the screen holds it.
    openCentred(this, size());
    show();
    return true;
}

void frmMonitor::resizeEvent(QResizeEvent* event)
{
    ProgramWindow::resizeEvent(event);
    // A window that grew as the configuration arrived (the relay grids' rows) stays on the screen.
    const QSize grown = event->size() - event->oldSize();
    // Only growth of a visible window with a valid old size moves it back onto the screen.
    // Shrinking and the first sizing leave its place alone.
    if (isVisible() && event->oldSize().isValid() && (grown.width() > 0 || grown.height() > 0))
        keepOnScreen(this);
}

void frmMonitor::growToContent()
{
    // The page grows as the configuration arrives (the relay grids' rows): the window grows
    // with it where the screen has room, and scrolls the rest.
    if (!isVisible())
        return;
    // Capped at the screen room and never shrinking: a hint of 900 x 700, a room of 1024 x 650 and
    // a window of 850 x 600 give 900 x 650.
    const QSize wanted = sizeHint().boundedTo(screenRoomFor(this));
    if (wanted.width() > width() || wanted.height() > height())
        resize(size().expandedTo(wanted));
}

// Copies the core's display state onto the widgets. It runs on each displayChanged and once from
// Form_Load.
void frmMonitor::showCore()
{
    const MonitorCore& core = *m_core;
    // Set only when it differs, so a redraw does not reset an unchanged title.
    if (windowTitle() != core.caption())
        setWindowTitle(core.caption());
    // The comm text's CR LF pairs become plain newlines for the label.
    m_lblComm[1]->setText(QString(core.commLabel()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    for (QLabel* label : m_lblComm)
        label->setVisible(core.commLabelsShown());
    m_label9->setText(core.noticeText());
    m_label9->setVisible(core.noticeShown());
    m_image1->setVisible(core.noticeShown());
    m_cross->setVisible(core.crossShown());
    drawGrids();
    const QList<MonitorCore::ResetButton>& buttons = core.resetButtons();
    // m_cpv was sized from this same list in buildResetFrame, so the indexes match.
    for (int i = 0; i < buttons.size(); ++i) {
        m_cpv[i]->setText(buttons.at(i).caption);
        m_cpv[i]->setVisible(buttons.at(i).visible);
        m_cpv[i]->setEnabled(buttons.at(i).enabled);
    }
    m_frTest->setVisible(core.testPanelShown());
    m_hints->setVisible(!core.testPanelShown());
    // Runs after the grids and panel change, since they change sizeHint.
    growToContent();
    const RelayTest& test = core.relayTest();
    // Start and Stop take turns: the focus goes from the one that is disabled to the other (or,
    // while neither is enabled, to the run period), so that the keyboard can go on.
    QWidget* const focused = QApplication::focusWidget();
    m_command3->setEnabled(test.startEnabled());
    m_command4->setEnabled(test.stopEnabled());
    m_combo2->setEnabled(test.periodEnabled());
    // After Start, Start is disabled, so the focus goes to Stop if it is enabled, or else to the
    // run period box.
    if ((focused == m_command3 || focused == m_command4) && !focused->isEnabled())
        for (QWidget* next : {static_cast<QWidget*>(focused == m_command3 ? m_command4 : m_command3),
                              static_cast<QWidget*>(m_combo2)})
            if (next->isEnabled()) {
                next->setFocus(Qt::OtherFocusReason);
                break;
            }
    // Each column's checked option follows the core's choice, whether the user made it or it
    // mirrors the unit.
    for (int i = 0; i < MonitorCore::kTestColumns; ++i) {
        m_ry[i]->setVisible(core.testColumnShown(i));
        m_ry[i]->setEnabled(test.columnsEnabled());
        m_ery[i]->setEnabled(test.optionsEnabled());
        m_dry[i]->setEnabled(test.optionsEnabled());
        (core.energizeChosen(i) ? m_ery[i] : m_dry[i])->setChecked(true);
    }
}

void frmMonitor::drawGrids()
{
    const MonitorGrids& grids = m_core->grids();
    m_gridViews[0].draw(grids.values);
    m_gridViews[1].draw(grids.relays1);
    m_gridViews[2].draw(grids.relays2);
}

void frmMonitor::mnuExit_Click()
{
    close();
}

// Marks the close as the program's own, so Form_QueryUnload passes true to the core. The window is
// unloaded before close runs.
void frmMonitor::unloadFromProgram()
{
    m_closingFromProgram = true;
    unloadWindow();
    close();
}

void frmMonitor::toggleTerminal()
{
    Gen1Context& ctx = m_core->ctx();
    // Nothing is attached before a successful load, and the key then does nothing.
    if (!ctx.terminal)
        return;
    ctx.terminal->setTag(ctx.programTitle);
    ctx.terminal->toggleShown();
}

bool frmMonitor::Form_QueryUnload()
{
    return m_core->queryUnload(m_closingFromProgram);
}

bool frmMonitor::closeAtSystemEnd()
{
    // Checked in order: an unloaded window needs no close, otherwise the close is tried, and a
    // refused close still counts once the core reports that a quit was requested.
    return isUnloaded() || close() || m_core->quitRequested();
}

void frmMonitor::Form_Unload()
{
    m_core->unload();
    // The terminal's unload closes the link.
    if (m_core->ctx().terminal)
        m_core->ctx().terminal->unload();
    // Closed here as well, which covers the case where no terminal was attached.
    m_core->ctx().commLink.closeComm();
    m_core->ctx().progress.unload();
}

void frmMonitor::Form_Activate()
{
    Gen1Context& ctx = m_core->ctx();
    // Brings the progress window forward while it shows, so it is not left behind the monitor.
    if (ctx.progress.progressShown() && ctx.progress.window())
        ctx.progress.window()->activateWindow();
}

int runMonitorProgram(int argc, char** argv, const MonitorLineProfile& profile)
{
    QApplication app(argc, argv);
    // The program ends when its main window unloads, not when some window happens to be last.
    app.setQuitOnLastWindowClosed(false);
    installMsgBoxAsErrorPresenter();
    frmMonitor window(profile);
    // Queued, so the quit comes after the code that emitted programEnded returns.
    QObject::connect(&window, &frmMonitor::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // On a failed load the program returns 0 without entering the event loop.
    if (!window.Form_Load(app.arguments()))
        return 0;
    return app.exec();
}
