/*
 * Simulates a transformer winding's temperature. Each step hands the values in the entries, the
 * single-step time and the script grid's rows to WtaModel::step. The results are written back into
 * the entries and plotted as three graph series. Single steps come from the Single button, and a
 * run repeats them on tmrRun's timeout. The script grid is edited through a txtEdit overlay and
 * cached in m_script until one of the grid model's signals marks it dirty. m_writingBack and
 * m_refusedInWriteBack turn the entries' limit refusals during write-back into a single message
 * and a paused run.
 */
#include "configurator/frmWtaSimulation.h"

#include "common/controls/dialogs/GraphColors.h"
#include "common/controls/entry/Latin1Input.h"
#include "common/controls/entry/TypedTextGuard.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/msgbox/ResourceIcons.h"
#include "common/graph/HbkGraphic.h"
#include "common/controls/window/ScrollingPage.h"
#include "common/platform/Twips.h"
#include "common/report/ReportPrinting.h"
#include "common/services/AppFolders.h"
#include "common/simulation/SimulationInputFile.h"
#include "common/text/NumberText.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace wta;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDegrees = QStringLiteral("\u00BAC");
// The pattern is in "description|pattern|" form; fileFilterFromPattern turns it into a dialog
// filter.
const QString kFilePattern = QStringLiteral("Simulation Input Values (*.sim)|*.sim|");
const QString kFileExtension = QStringLiteral("SIM");

// Design sizes in twips.
constexpr int kGridColumnTwips[4] = {250, 1400, 1650, 1570};
constexpr int kGridHeadingTwips = 550;
constexpr int kGridRowTwips = 285;
constexpr int kEditInsetTwips = 60;
constexpr int kEditShrinkTwips = 30;
constexpr int kPanelGapTwips = 120;
constexpr int kGraphWidthTwips = 9000;
constexpr int kGraphHeightTwips = 7000;
constexpr int kButtonWidthTwips = 1300;
constexpr int kButtonHeightTwips = 500;
constexpr int kIconPixels = 20;

// Script columns in the grid; column 0 carries no data.
constexpr int kColumnTime = 1;
constexpr int kColumnTopOil = 2;
constexpr int kColumnCurrent = 3;

constexpr int kDefaultSingleStep = 100;
// It is given to the entries of top oil and winding temperature, whose mult is 100.
constexpr qint64 kClearedTemperature = 2500;   // 25.00 ºC
// This equals the time constant entry's maximum of 10800 s.
constexpr qint64 kClearedTimeConstant = 10800;

int px(int twips)
{
    return twipsToPixels(twips);
}

// An entry takes an int; a model value beyond it is held at the end, which the entry
// refuses all the same.
int entryValue(qint64 v)
{
    // For example, 3,000,000,000 becomes 2147483647.
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// One more than a time cell, written as the user would type it.
QString nextTimeText(const QString& time)
{
    if (time.trimmed().isEmpty())
        return time;
    const double v = leadingNumberValue(time) + 1;
    // Whole values below 1e15 are written without a decimal point; others are written with up to
    // 15 significant digits.
    return v == std::trunc(v) && std::fabs(v) < 1e15 ? QString::number(qint64(v)) : QString::number(v, 'g', 15);
}

} // namespace

frmWtaSimulation::frmWtaSimulation(const CfgRecord& record, const QString& programTitle,
                                   const WtaSimulationProfile& profile, QWidget* parent)
    : QMainWindow(parent, Qt::Window)
    , m_record(record)
    , m_title(programTitle)
    , m_profile(profile)
    , m_model(record, profile.alarmCount)
{
    setObjectName(QStringLiteral("frmWtaSimulation"));
    setWindowTitle(QStringLiteral("WTA Simulation"));
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPointSizeF(8.25);
    setFont(windowFont);

    // The timer runs at kRunIntervalMs, and each timeout makes one step.
    tmrRun = new QTimer(this);
    tmrRun->setObjectName(QStringLiteral("tmrRun"));
    tmrRun->setInterval(kRunIntervalMs);
    connect(tmrRun, &QTimer::timeout, this, &frmWtaSimulation::tmrRun_Timer);

    buildWindow();

    // Opening: winding 1 (which loads its data), then Clear All.
    vcWind->setValue(1);
    vcWind_Change();
    butClearAll_Click();
}

frmWtaSimulation::~frmWtaSimulation()
{
    tmrRun->stop();
}

void frmWtaSimulation::setRandomSource(WtaModel::RandomSource random)
{
    m_model.setRandomSource(std::move(random));
}

// ---- Building the window ----------------------------------------------------------------

void frmWtaSimulation::buildWindow()
{
    // The caption index goes to mnuFile_Click. The separator takes index 3, so Exit is 4, as the
    // switch there expects.
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    const QStringList captions{QStringLiteral("Load Input Values"), QStringLiteral("Save Input Values"),
                               QStringLiteral("Print"), QStringLiteral("-"), QStringLiteral("Exit")};
    for (int i = 0; i < captions.size(); ++i) {
        if (captions.at(i) == QLatin1String("-")) {
            mnuFile[size_t(i)] = file->addSeparator();
            continue;
        }
        QAction* a = file->addAction(captions.at(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuFile_Click(i); });
        mnuFile[size_t(i)] = a;
    }

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    top->setSpacing(px(kPanelGapTwips));
    outer->addLayout(top, 1);

    graph = new HbkGraphic(central, {}, m_profile.graph);
    graph->setObjectName(QStringLiteral("graph"));
    graph->setMinimumSize(px(kGraphWidthTwips) / 2, px(kGraphHeightTwips) / 2);
    graph->resize(px(kGraphWidthTwips), px(kGraphHeightTwips));
    top->addWidget(graph, 1);

    // The panel beside the graph: the script grid on top, the entries below it. The grid
    // expands over the entries down to the bottom of the graph.
    m_panel = new QWidget(central);
    m_panel->setObjectName(QStringLiteral("panel"));
    // The grid and entries inside the panel are placed by hand, in placeGrid, whenever the panel
    // is resized; a layout would not let the expanded grid cover the entries.
    m_panel->installEventFilter(this);
    top->addWidget(m_panel);
    m_entries = buildEntries(m_panel);
    buildGrid(m_panel);
    int gridWidth = 0;
    for (int t : kGridColumnTwips)
        gridWidth += px(t);
    // The vertical scroll bar's width is reserved even while it is hidden, so an expanded grid
    // that needs the bar does not grow wider.
    gridWidth += grdInput->verticalScrollBar()->sizeHint().width() + 2 * grdInput->frameWidth();
    m_panel->setFixedWidth(std::max(gridWidth, m_entries->sizeHint().width()));
    // This fits the collapsed grid, the gap and the entries.
    m_panel->setMinimumHeight(px(kCollapsedGridTwips) + px(kPanelGapTwips) + m_entries->sizeHint().height());

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& caption, int picture, const char* name) {
        auto* b = new QPushButton(resourceIcon(picture, kIconPixels), caption, central);
        b->setObjectName(QLatin1String(name));
        b->setIconSize(QSize(kIconPixels, kIconPixels));
        b->setMinimumSize(px(kButtonWidthTwips), px(kButtonHeightTwips));
        buttons->addWidget(b);
        return b;
    };
    butRun = button(QStringLiteral("Run"), 402, "butRun");
    butSingle = button(QStringLiteral("Single"), 402, "butSingle");
    butClearAll = button(QStringLiteral("Clear All"), 204, "butClearAll");
    butClear = button(QStringLiteral("Clear"), 400, "butClear");
    buttons->addStretch();
    butExit = button(QStringLiteral("Exit"), 200, "butExit");
    outer->addLayout(buttons);
    connect(butRun, &QPushButton::clicked, this, &frmWtaSimulation::butRun_Click);
    connect(butSingle, &QPushButton::clicked, this, &frmWtaSimulation::butSingle_Click);
    connect(butClearAll, &QPushButton::clicked, this, &frmWtaSimulation::butClearAll_Click);
    connect(butClear, &QPushButton::clicked, this, &frmWtaSimulation::butClear_Click);
    // Exit goes through close, so closeEvent stops the timer and commits an edit.
    connect(butExit, &QPushButton::clicked, this, &QWidget::close);
    setDiscardsTypedText(butExit);

    setCentralWidget(central);
    // The design size where the screen holds it; on a smaller screen the graph gives way.
    const QSize design(px(kGraphWidthTwips) + m_panel->width() + px(3 * kPanelGapTwips),
                       px(kGraphHeightTwips) + px(kButtonHeightTwips) + menuBar()->sizeHint().height() + px(3 * kPanelGapTwips));
    // The design size is bounded by the screen but never goes below the minimum size hint.
    resize(design.boundedTo(screenRoomFor(this)).expandedTo(minimumSizeHint()));
}

void frmWtaSimulation::setUpEntry(ctrVar* entry, int mult, float min, float max, const QString& caption,
                                  const QString& unit)
{
    entry->setMult(mult);
    entry->setMin(min);
    entry->setMax(max);
    entry->setUnit(unit);
    entry->setCtrMsg(caption);
}

QWidget* frmWtaSimulation::buildEntries(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("entries"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(px(30));
    int row = 0;
    const auto entry = [&](const char* name, const QString& caption) {
        auto* e = new ctrVar(box);
        e->setObjectName(QLatin1String(name));
        auto* label = new QLabel(caption, box);
        label->setBuddy(e);
        grid->addWidget(label, row, 0);
        grid->addWidget(e, row, 1);
        ++row;
        return e;
    };
    vcWind = entry("vcWind", QStringLiteral("Winding n\u00BA"));
    // The entry shows windings as 1 to 3; vcWind_Change turns that into the model's zero-based
    // index.
    setUpEntry(vcWind, 1, 1, 3, QStringLiteral("Winding n\u00BA"), QString());
    vcWind->setFormatTxt(QStringLiteral("0"));
    vcTTOP = entry("vcTTOP", QStringLiteral("Top Oil"));
    setUpEntry(vcTTOP, 100, -100, 300, QStringLiteral("Top Oil"), kDegrees);
    vcIM = entry("vcIM", QStringLiteral("Winding Current"));
    setUpEntry(vcIM, 1, 0, 5000, QStringLiteral("Winding Current"), QStringLiteral("A"));
    vcWT = entry("vcWT", QStringLiteral("Winding Temperature"));
    setUpEntry(vcWT, 100, -100, 300, QStringLiteral("Winding Temperature"), kDegrees);
    vcTC = entry("vcTC", QStringLiteral("Time Constant"));
    setUpEntry(vcTC, 1, 0, 10800, QStringLiteral("Time Constant"), QStringLiteral("s"));
    vcElapsed = entry("vcElapsed", QStringLiteral("Elapsed Time"));
    setUpEntry(vcElapsed, 1, 0, kElapsedLimit, QStringLiteral("Elapsed Time"), QStringLiteral("s"));
    vcPGRAD = entry("vcPGRAD", QStringLiteral("Proportional Gradient"));
    setUpEntry(vcPGRAD, 100, -100, 300, QStringLiteral("Proportional Gradient"), kDegrees);
    vcPGRAD->setFormatTxt(QStringLiteral("0.00"));
    vcDEVGRAD = entry("vcDEVGRAD", QStringLiteral("Deviation Gradient"));
    setUpEntry(vcDEVGRAD, 100, -100, 300, QStringLiteral("Deviation Gradient"), kDegrees);
    vcDEVGRAD->setFormatTxt(QStringLiteral("0.00"));
    vcSingle = entry("vcSingle", QStringLiteral("Simulation Time for Single Step"));
    setUpEntry(vcSingle, 1, 1, 1000, QStringLiteral("Simulation Time for Single Step"), QStringLiteral("s"));
    vcSingle->setValue(kDefaultSingleStep);
    // These entries show values the model computes; the user sets only the winding, top oil,
    // current and single-step time.
    for (ctrVar* locked : {vcWT, vcTC, vcElapsed, vcPGRAD, vcDEVGRAD})
        locked->setLocked(true);

    cbCooling = new QCheckBox(QStringLiteral("Enable Cooling"), box);
    cbCooling->setObjectName(QStringLiteral("cbCooling"));
    grid->addWidget(cbCooling, row, 0, 1, 2);
    grid->setRowStretch(row + 1, 1);
    // The model reads the flag at its next step.
    connect(cbCooling, &QCheckBox::toggled, this, [this](bool on) {
        collapseGrid();
        m_model.coolingEnabled = on;
    });

    connect(vcWind, &ctrVar::Change, this, &frmWtaSimulation::vcWind_Change);
    connect(vcElapsed, &ctrVar::offLimits, this, &frmWtaSimulation::onElapsedOffLimits);
    // These entries are written back after each step, so their refusals go through
    // onStateOffLimits.
    for (ctrVar* state : {vcTTOP, vcIM, vcWT, vcTC, vcPGRAD, vcDEVGRAD})
        connect(state, &ctrVar::offLimits, this, &frmWtaSimulation::onStateOffLimits);
    return box;
}

void frmWtaSimulation::buildGrid(QWidget* panel)
{
    // The grid starts with a single row and ensureItems fills it, so item() is never null on a
    // fresh grid.
    grdInput = new QTableWidget(1, 4, panel);
    grdInput->setObjectName(QStringLiteral("grdInput"));
    grdInput->setHorizontalHeaderLabels({QString(), QStringLiteral("Simulation\nTime (secs)"),
                                         QStringLiteral(" Top Oil\nTemperature (\u00BAC)"),
                                         QStringLiteral(" Winding\nCurrent (Amps)")});
    grdInput->verticalHeader()->hide();
    grdInput->verticalHeader()->setDefaultSectionSize(px(kGridRowTwips));
    grdInput->horizontalHeader()->setFixedHeight(px(kGridHeadingTwips));
    grdInput->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdInput->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (int c = 0; c < 4; ++c)
        grdInput->setColumnWidth(c, px(kGridColumnTwips[c]));
    grdInput->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdInput->setSelectionMode(QAbstractItemView::NoSelection);
    grdInput->setFocusPolicy(Qt::StrongFocus);
    grdInput->setWordWrap(false);
    grdInput->installEventFilter(this);
    ensureItems(0);
    connect(grdInput, &QTableWidget::cellClicked, this, &frmWtaSimulation::grdInput_Click);
    // Each of the three model signals marks the cached script stale, so scriptRows rebuilds it
    // only after a change.
    connect(grdInput->model(), &QAbstractItemModel::dataChanged, this, [this] { m_scriptDirty = true; });
    connect(grdInput->model(), &QAbstractItemModel::rowsInserted, this, [this] { m_scriptDirty = true; });
    connect(grdInput->model(), &QAbstractItemModel::rowsRemoved, this, [this] { m_scriptDirty = true; });
    // Scrolling commits an open edit, as the box would no longer sit over its cell.
    connect(grdInput->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { commitEdit(); });
    connect(grdInput->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { commitEdit(); });

    txtEdit = new QLineEdit(grdInput->viewport());
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->hide();
    txtEdit->installEventFilter(this);
    guardLatin1Input(txtEdit);
    connect(txtEdit, &QLineEdit::textEdited, this, &frmWtaSimulation::txtEdit_Edited);

    butExpand = new QPushButton(QStringLiteral("..."), panel);
    butExpand->setObjectName(QStringLiteral("butExpand"));
    butExpand->setToolTip(QStringLiteral("Expand or collapse the simulation script"));
    // The button covers column 0's heading cell; placeGrid places it at (1, 1) and raises it.
    butExpand->setFixedSize(px(kGridColumnTwips[0]) + 2, px(kGridHeadingTwips) - 2);
    connect(butExpand, &QPushButton::clicked, this, &frmWtaSimulation::butExpand_Click);
}

void frmWtaSimulation::placeGrid()
{
    // The collapsed height is fixed. Expanded, the grid takes the panel's full height and covers
    // the entries, which keep their place below the collapsed position. For example, a panel 600
    // px tall gives a 600 px grid.
    const int width = m_panel->width();
    const int collapsed = px(kCollapsedGridTwips);
    const int height = m_expanded ? std::max(collapsed, m_panel->height()) : collapsed;
    grdInput->setGeometry(0, 0, width, height);
    butExpand->move(1, 1);
    const int entriesTop = collapsed + px(kPanelGapTwips);
    m_entries->setGeometry(0, entriesTop, width, std::max(0, m_panel->height() - entriesTop));
    // Raising keeps the expanded grid and its button above the entries they overlap.
    grdInput->raise();
    butExpand->raise();
}

bool frmWtaSimulation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel && event->type() == QEvent::Resize) {
        placeGrid();
    } else if (watched == txtEdit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return is consumed so that it is not passed on to other handlers.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                commitEdit();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // A box that refuses a typed character takes the focus for a moment: the edit
            // stays open under it.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                commitEdit();
        }
    } else if (watched == grdInput && event->type() == QEvent::KeyPress && m_selectedRow >= 0 && !editOpen()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            deleteSelectedRow();
            return true;
        }
        if (key == Qt::Key_Insert) {
            insertAtSelectedRow();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Entries and the model ----------------------------------------------------------------

void frmWtaSimulation::vcWind_Change()
{
    // Every change reloads the winding, so transformer data edited meanwhile is taken.
    const int winding = vcWind->Value() - 1;
    // A value outside 1 to kWindingCount leaves the model's winding as it was.
    if (winding >= 0 && winding < cfg::kWindingCount)
        m_model.chooseWinding(winding);
}

// The model starts each step from the entries, so a change the user makes between steps takes
// effect at the next one.
WtaState frmWtaSimulation::entryState() const
{
    WtaState s;
    s.topOil = vcTTOP->Value();
    s.windingCurrent = vcIM->Value();
    s.windingTemp = vcWT->Value();
    s.timeConstant = vcTC->Value();
    s.elapsed = vcElapsed->Value();
    s.ultimateGradient = vcPGRAD->Value();
    s.deviationGradient = vcDEVGRAD->Value();
    return s;
}

void frmWtaSimulation::writeEntries(const WtaState& s)
{
    // One refusal per step is reported; the time limit comes first.
    m_writingBack = true;
    m_refusedInWriteBack = false;
    vcElapsed->setValue(entryValue(s.elapsed));
    vcTTOP->setValue(entryValue(s.topOil));
    vcIM->setValue(entryValue(s.windingCurrent));
    vcWT->setValue(entryValue(s.windingTemp));
    vcPGRAD->setValue(entryValue(s.ultimateGradient));
    vcDEVGRAD->setValue(entryValue(s.deviationGradient));
    vcTC->setValue(entryValue(s.timeConstant));
    m_writingBack = false;
}

void frmWtaSimulation::onElapsedOffLimits(const QString&, bool* cancel)
{
    *cancel = true;
    if (m_refusedInWriteBack)
        return;
    m_refusedInWriteBack = true;
    if (running())
        pauseRun();
    message(QStringLiteral("Simulation time limit reached."), MsgBoxFlags::Information);
}

void frmWtaSimulation::onStateOffLimits(const QString&, bool* cancel)
{
    // A refusal outside write-back is left to the entry's own handling.
    if (!m_writingBack)
        return;
    // A run would meet the same refusal at every tick: it pauses, and the entry's message
    // shows once.
    if (m_refusedInWriteBack) {
        *cancel = true;
        return;
    }
    // The first refusal of a write-back keeps cancel unset, so the entry reports it; later ones in
    // the same write-back are cancelled.
    m_refusedInWriteBack = true;
    if (running())
        pauseRun();
}

bool frmWtaSimulation::checkWinding()
{
    // An empty reason means the chosen winding can be simulated.
    const QString reason = m_model.unusableReason();
    if (reason.isEmpty())
        return true;
    message(reason, MsgBoxFlags::Exclamation);
    return false;
}

void frmWtaSimulation::step()
{
    WtaState s = entryState();
    // The series are, in order, top oil, winding and current, matching the legends set in
    // butClear_Click.
    const WtaSeries series{&graph->Series(0), &graph->Series(1), &graph->Series(2)};
    // When the step fails, the run pauses and the winding's reason is shown if it has one; the
    // entries and graph keep their previous values.
    if (!m_model.step(s, vcSingle->Value(), scriptRows(), series)) {
        if (running())
            pauseRun();
        checkWinding();
        return;
    }
    writeEntries(s);
    graph->GraphRedraw();
}

// ---- Buttons ------------------------------------------------------------------------------

bool frmWtaSimulation::running() const
{
    return tmrRun->isActive();
}

void frmWtaSimulation::setRunControlsEnabled(bool enabled)
{
    // These controls are disabled while the run is active; butRun stays enabled to pause it.
    for (QWidget* w : std::initializer_list<QWidget*>{butSingle, butClearAll, butClear, vcIM, vcTTOP, vcWind})
        w->setEnabled(enabled);
}

void frmWtaSimulation::startRun()
{
    // An unusable winding is reported and the run does not start.
    if (!checkWinding())
        return;
    butRun->setIcon(resourceIcon(401, kIconPixels));
    butRun->setText(QStringLiteral("Pause"));
    setRunControlsEnabled(false);
    tmrRun->start();
}

void frmWtaSimulation::pauseRun()
{
    tmrRun->stop();
    butRun->setIcon(resourceIcon(402, kIconPixels));
    butRun->setText(QStringLiteral("Run"));
    setRunControlsEnabled(true);
    graph->GraphRedraw();
}

void frmWtaSimulation::butRun_Click()
{
    // The open edit is committed first, so its value is part of the script the run reads.
    commitEdit();
    collapseGrid();
    if (running())
        pauseRun();
    else
        startRun();
}

void frmWtaSimulation::tmrRun_Timer()
{
    step();
}

void frmWtaSimulation::butSingle_Click()
{
    commitEdit();
    collapseGrid();
    if (checkWinding())
        step();
}

void frmWtaSimulation::butClearAll_Click()
{
    // The model, the entries and then, through butClear_Click, the time and the graph are reset.
    m_model.clearAll();
    vcWT->setValue(int(kClearedTemperature));
    vcTTOP->setValue(int(kClearedTemperature));
    vcIM->setValue(0);
    vcPGRAD->setValue(0);
    vcDEVGRAD->setValue(0);
    vcElapsed->setValue(0);
    vcTC->setValue(int(kClearedTimeConstant));
    butClear_Click();
}

// Only the elapsed time and the graph are reset; the temperatures, current and time constant stay.
void frmWtaSimulation::butClear_Click()
{
    collapseGrid();
    m_model.clearTime();
    vcElapsed->setValue(0);

    static const QString titles[3] = {QStringLiteral("Time (seconds)"), QStringLiteral("Temperature \u00BAC"),
                                      QStringLiteral("Amps")};
    for (int a = 0; a < 3; ++a) {
        CLS_Axis& axis = graph->Axis(a);
        axis.Auto = true;
        axis.Title = titles[a];
    }
    // Axis 0 shows plain seconds, not time stamps.
    graph->Axis(0).timeStamp = false;

    static const QString legends[3] = {QStringLiteral("Top Oil"), QStringLiteral("Winding"), QStringLiteral("Current")};
    const GraphColors palette = loadGraphColors();
    graph->setSeriesCount(3);
    for (int i = 0; i < 3; ++i) {
        CLS_Series& s = graph->Series(i);
        // A colour of 0 counts as unset and takes the palette's colour; a colour already set is
        // kept.
        if (s.color == 0)
            s.setQColor(palette[size_t(i)]);
        s.DataClear();
        // The 0 widens the automatic range to include 0; the first second takes its place.
        s.setData(0, 0);
        s.setTimeStamp(0, 0.0);
        s.visible = true;
        s.legend = legends[i];
        // Series 2, the current in amps, is plotted against the second Y axis.
        s.onY2 = i == 2;
    }
    graph->GraphRedraw();
}

void frmWtaSimulation::mnuFile_Click(int index)
{
    switch (index) {
    case 0: loadInputValues(); break;
    case 1: saveInputValues(); break;
    case 2: printWindow(); break;
    // Index 3 is the separator and does nothing.
    case 4: close(); break;
    default: break;
    }
}

void frmWtaSimulation::closeEvent(QCloseEvent* event)
{
    // The timer is stopped before the commit, so no step runs while the window closes.
    tmrRun->stop();
    commitEdit();
    event->accept();
    emit unloaded();
}

int frmWtaSimulation::message(const QString& text, int flags)
{
    return myMsgBox(text, flags, m_title);
}

// ---- Script grid --------------------------------------------------------------------------

void frmWtaSimulation::butExpand_Click()
{
    m_expanded = !m_expanded;
    placeGrid();
}

void frmWtaSimulation::collapseGrid()
{
    if (!m_expanded)
        return;
    m_expanded = false;
    placeGrid();
}

QTableWidgetItem* frmWtaSimulation::makeItem(int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Column 0 is left-aligned and the script columns are centred. The flags make the cells
    // clickable but not editable in place.
    item->setTextAlignment(column == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter));
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

void frmWtaSimulation::ensureItems(int row)
{
    // Items are created for empty cells, so the code that reads or writes them can call item()
    // without a null check.
    for (int c = 0; c < 4; ++c)
        if (!grdInput->item(row, c))
            grdInput->setItem(row, c, makeItem(c, QString()));
}

void frmWtaSimulation::paintRow(int row, bool selected)
{
    for (int c = 0; c < 4; ++c) {
        if (QTableWidgetItem* item = grdInput->item(row, c)) {
            // The grid's selection mode is NoSelection, so the chosen row is shown by painting its
            // cells.
            item->setBackground(selected ? QBrush(Qt::blue) : QBrush(Qt::white));
            item->setForeground(selected ? QBrush(Qt::white) : QBrush(Qt::black));
        }
    }
}

void frmWtaSimulation::grdInput_Click(int row, int column)
{
    if (row < 0 || row >= grdInput->rowCount())
        return;
    // A click in column 0 selects the row and gives the grid the focus, so Delete and Insert reach
    // the event filter.
    if (column == 0) {
        commitEdit();
        selectRow(row);
        grdInput->setFocus();
        return;
    }
    commitEdit();
    openEdit(row, column);
}

void frmWtaSimulation::selectRow(int row)
{
    // The previous row is repainted only if it still exists.
    if (m_selectedRow >= 0 && m_selectedRow < grdInput->rowCount())
        paintRow(m_selectedRow, false);
    m_selectedRow = row;
    if (row >= 0)
        paintRow(row, true);
}

void frmWtaSimulation::openEdit(int row, int column)
{
    const QRect cell = grdInput->visualRect(grdInput->model()->index(row, column));
    // The box is placed half an inset to the right and a quarter inset down from the cell's
    // corner, and made smaller by the inset and half the shrink. It is never smaller than 8 px on
    // either side.
    const int inset = px(kEditInsetTwips) / 2;
    const int shrink = px(kEditShrinkTwips);
    txtEdit->setGeometry(cell.x() + inset, cell.y() + inset / 2, std::max(8, cell.width() - inset - shrink / 2),
                         std::max(8, cell.height() - inset / 2 - shrink / 2 + 2));
    m_editRow = row;
    m_editColumn = column;
    ensureItems(row);
    txtEdit->setText(grdInput->item(row, column)->text());
    // The text on opening is the first accepted value the comma check can fall back to.
    m_acceptedEditText = txtEdit->text();
    txtEdit->selectAll();
    txtEdit->show();
    txtEdit->setFocus();
}

void frmWtaSimulation::commitEdit()
{
    if (!editOpen())
        return;
    const int row = m_editRow;
    const int column = m_editColumn;
    // The position is cleared before the grid and the box change, so the edit already counts as
    // closed while they do.
    m_editColumn = 0;
    m_editRow = -1;
    // The row is checked against the current row count; if it is gone, the typed text is dropped.
    if (row >= 0 && row < grdInput->rowCount()) {
        ensureItems(row);
        grdInput->item(row, column)->setText(txtEdit->text());
    }
    txtEdit->hide();
}

void frmWtaSimulation::txtEdit_Edited(const QString& text)
{
    // A comma would split the cell in the saved file. (Characters the file's character set
    // lacks never get here: the box's guard refuses them.)
    if (!text.contains(QLatin1Char(','))) {
        m_acceptedEditText = text;
        return;
    }
    // For example, with "12" accepted, typing a comma between the digits gives "1,2" with the
    // cursor at 2. The cursor moves back by the one added character to position 1, and the text
    // returns to "12".
    const int cursor = std::max(0, txtEdit->cursorPosition() - int(text.size() - m_acceptedEditText.size()));
    txtEdit->setText(m_acceptedEditText);
    txtEdit->setCursorPosition(std::min(cursor, int(m_acceptedEditText.size())));
    message(QStringLiteral("A script cell cannot hold a comma: the saved file separates its values with commas."),
            MsgBoxFlags::Exclamation);
    // The message box takes the focus, so it is given back to the box while the box is still open.
    if (txtEdit->isVisible())
        txtEdit->setFocus();
}

void frmWtaSimulation::deleteSelectedRow()
{
    // The grid keeps at least one script row.
    if (grdInput->rowCount() <= 1)
        return;
    const int row = m_selectedRow;
    // After a delete no row is selected, and Delete needs a new choice in column 0.
    m_selectedRow = -1;
    grdInput->removeRow(row);
}

void frmWtaSimulation::insertAtSelectedRow()
{
    // The selected row is copied above itself. The copy keeps the values, and the original moves
    // down one place with the selection and its time raised by one. For example, selected row 2
    // with time "100" gives row 2 at "100" and row 3, selected, at "101".
    const int row = m_selectedRow;
    ensureItems(row);
    QStringList cells;
    for (int c = 0; c < 4; ++c)
        cells << grdInput->item(row, c)->text();
    grdInput->insertRow(row);
    m_selectedRow = row + 1;
    for (int c = 0; c < 4; ++c)
        grdInput->setItem(row, c, makeItem(c, cells.at(c)));
    paintRow(row, false);
    QTableWidgetItem* time = grdInput->item(row + 1, kColumnTime);
    time->setText(nextTimeText(time->text()));
    paintRow(row + 1, true);
}

const WtaScript& frmWtaSimulation::scriptRows() const
{
    // The rows are rebuilt from the grid only after a grid signal set m_scriptDirty; otherwise
    // each step reuses the cache.
    if (!m_scriptDirty)
        return m_script;
    m_script.clear();
    m_script.reserve(size_t(grdInput->rowCount()));
    const auto text = [this](int r, int c) {
        const QTableWidgetItem* item = grdInput->item(r, c);
        return item ? item->text() : QString();
    };
    for (int r = 0; r < grdInput->rowCount(); ++r)
        m_script.push_back({text(r, kColumnTime), text(r, kColumnTopOil), text(r, kColumnCurrent)});
    m_scriptDirty = false;
    return m_script;
}

void frmWtaSimulation::setScriptRows(const WtaScript& rows)
{
    commitEdit();
    // The old selection index would not fit the new rows, so it is cleared.
    m_selectedRow = -1;
    // The grid keeps one row to click even for an empty script.
    const int count = std::max(1, int(rows.size()));
    // Painting is held off while every row is refilled, and the cache is marked stale at the end.
    grdInput->setUpdatesEnabled(false);
    grdInput->setRowCount(0);
    grdInput->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        const WtaScriptRow row = r < int(rows.size()) ? rows[size_t(r)] : WtaScriptRow();
        grdInput->setItem(r, 0, makeItem(0, QString()));
        grdInput->setItem(r, kColumnTime, makeItem(kColumnTime, row.time));
        grdInput->setItem(r, kColumnTopOil, makeItem(kColumnTopOil, row.topOil));
        grdInput->setItem(r, kColumnCurrent, makeItem(kColumnCurrent, row.current));
    }
    grdInput->setUpdatesEnabled(true);
    m_scriptDirty = true;
}

// ---- Files and printing -------------------------------------------------------------------

QString frmWtaSimulation::askPath(bool forOpen)
{
    // The fileDialog hook is used when it is set; otherwise the standard dialog is shown with the
    // .sim filter.
    if (fileDialog)
        return fileDialog(QString(), forOpen);
    return showFileDialog(this, QString(), forOpen, fileFilterFromPattern(kFilePattern, kFileExtension));
}

bool frmWtaSimulation::loadInputValues()
{
    commitEdit();
    const QString path = askPath(true);
    if (path.isEmpty())
        return false;
    WtaScript rows;
    QString error;
    // A refused file leaves the grid as it was.
    if (!readSimulationInputFile(path, rows, &error)) {
        message(QStringLiteral("The simulation input values could not be loaded from ") + path + kCrLf + error,
                MsgBoxFlags::Critical);
        return false;
    }
    setScriptRows(rows);
    return true;
}

bool frmWtaSimulation::saveInputValues()
{
    commitEdit();
    const QString path = askPath(false);
    if (path.isEmpty())
        return false;
    // An existing file is overwritten only after OK.
    if (QFileInfo::exists(path)
        && message(QStringLiteral("File already exists. Overwrite?"), MsgBoxFlags::Question + MsgBoxFlags::OkCancel)
               != MsgBoxResult::Ok)
        return false;
    QString error;
    // scriptRows includes the edit committed just above.
    if (!saveSimulationInputFile(path, scriptRows(), &error)) {
        message(QStringLiteral("The simulation input values could not be saved to ") + path + kCrLf + error,
                MsgBoxFlags::Critical);
        return false;
    }
    return true;
}

bool frmWtaSimulation::printWindow()
{
    commitEdit();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(windowTitle());
    bool go = false;
    // The printerSetup hook stands in for the print dialog when it is set.
    if (printerSetup) {
        go = printerSetup(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        preparePrintDialog(dialog, getPathUser() + windowTitle() + QStringLiteral(".pdf"));
        go = dialog.exec() == QDialog::Accepted;
    }
    if (!go)
        return false;
    // The window is grabbed before painting starts, so the page shows it as it is on screen.
    const QPixmap image = grab();
    PrintFileSwap file(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        message(QStringLiteral("The printer could not be started."), MsgBoxFlags::Critical);
        return false;
    }
    // The window's image as large as the page allows, in its own proportions.
    const QRect page = painter.viewport();
    QSize size = image.size();
    // For example, a 1200 by 800 image on a 3000 by 1500 page is drawn at 2250 by 1500.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawPixmap(0, 0, image);
    if (!painter.end())
        return false;
    QString failure;
    // The printed output is published only after the painter has finished.
    if (!file.publish(&failure)) {
        message(failure, MsgBoxFlags::Critical);
        return false;
    }
    return true;
}
