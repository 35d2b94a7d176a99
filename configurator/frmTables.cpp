/*
 * Shows the calibration tables held in the configuration and lets them be edited on a working
 * copy, m_work, taken from the main window's globalCfg. updateControls builds one tab per
 * CalibrationTab, and showTable draws the selected tab's CalibrationGrid into grdTable. At the
 * engineering level, clicking an editable cell lays txtEdit over it, and commitEdit stores the
 * typed value through applyCellEdit. Apply merges the copy into globalCfg and takes a fresh copy,
 * while Restore discards the copy. Each action that reads or replaces m_work calls commitEdit
 * first, so a value still being typed is not lost.
 */
#include "configurator/frmTables.h"

#include "common/calibration/CalibrationFile.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/visibility/KeepPlace.h"
#include "common/platform/Twips.h"
#include "common/record/CfgSources.h"
#include "common/record/NameLists.h"
#include "common/report/ConfigDocument.h"
#include "common/report/ConfigFileOpen.h"
#include "configurator/frmSDI.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Sizes are in twips and become pixels through twipsToPixels at the point of use.
constexpr int kGridMarginTwips = 100;
// The grid's size is capped at this width and the height below; a larger table scrolls inside that
// area.
constexpr int kGridMaxWidthTwips = 7250;
constexpr int kGridMaxHeightTwips = 4815;
constexpr int kRowHeightTwips = 255;
} // namespace

// The buttons start in the view state, and the Copy Table menu is shown only at the engineering
// level.
frmTables::frmTables(frmSDI& sdi)
    : QDialog(&sdi)
    , m_sdi(sdi)
{
    setObjectName(QStringLiteral("frmTables"));
    setWindowTitle(QStringLiteral("Calibration Tables"));
    setModal(true);
    // A dialog does not take its parent's font by itself: the grid's column widths are
    // measured for the main window's.
    setFont(sdi.font());
    buildWindow();

    setViewButtons(m_buttons, kExitIcon);
    // Edits, copies and loads all change this copy; globalCfg changes only through Apply.
    m_work = m_sdi.context().globalCfg;
    mnuCopy->menuAction()->setVisible(engineering());
    updateControls();
}

frmTables::~frmTables() = default;

bool frmTables::engineering() const { return m_sdi.context().program.engineeringAccess; }

QString frmTables::title() const { return m_sdi.context().program.oem.programTitle; }

void frmTables::buildWindow()
{
    menu = new QMenuBar(this);
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    mnuLoad = file->addAction(QStringLiteral("Load"));
    mnuSave = file->addAction(QStringLiteral("Save"));
    connect(mnuLoad, &QAction::triggered, this, &frmTables::mnuLoad_Click);
    connect(mnuSave, &QAction::triggered, this, &frmTables::mnuSave_Click);
    mnuCopy = menu->addMenu(QStringLiteral("Copy Table"));
    const QStringList copyCaptions{QStringLiteral("RTD"), QStringLiteral("PYRX AC"), QStringLiteral("PYRX DC")};
    // The action index goes to mnuCopy_Click as the CopyTableKind, so the caption order must
    // follow that enum.
    for (int i = 0; i < 3; ++i) {
        mnuCopyTable[i] = mnuCopy->addAction(copyCaptions.at(i));
        connect(mnuCopyTable[i], &QAction::triggered, this, [this, i] { mnuCopy_Click(i); });
    }

    tabTables = new QTabBar(this);
    tabTables->setObjectName(QStringLiteral("tabTables"));
    tabTables->setExpanding(false);
    // removeTab, addTab and setCurrentIndex in updateControls also emit currentChanged; m_updating
    // keeps those signals out, and updateControls shows the first tab itself.
    connect(tabTables, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_updating)
            tabTables_Click(index);
    });

    txtChannel = new QLabel(this);
    txtChannel->setObjectName(QStringLiteral("txtChannel"));

    grdTable = new QTableWidget(this);
    grdTable->setObjectName(QStringLiteral("grdTable"));
    grdTable->horizontalHeader()->hide();
    grdTable->verticalHeader()->hide();
    // Cells never edit in place: every edit goes through the txtEdit overlay and applyCellEdit.
    grdTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTable->setSelectionMode(QAbstractItemView::NoSelection);
    // A heading wider than its column is cut at the edge, not shortened to "...".
    grdTable->setTextElideMode(Qt::ElideNone);
    grdTable->verticalHeader()->setMinimumSectionSize(twipsToPixels(kRowHeightTwips));
    grdTable->verticalHeader()->setDefaultSectionSize(twipsToPixels(kRowHeightTwips));
    connect(grdTable, &QTableWidget::cellClicked, this, &frmTables::grdTable_Click);

    // As a child of the viewport, the box can take visualRect's coordinates directly; the event
    // filter gives it Enter, Escape and focus-out.
    txtEdit = new QLineEdit(grdTable->viewport());
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->hide();
    txtEdit->installEventFilter(this);

    butOk = new QPushButton(QStringLiteral("OK"), this);
    butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    butApply = new QPushButton(QStringLiteral("Apply"), this);
    butRestore = new QPushButton(QStringLiteral("Restore"), this);
    butOk->setObjectName(QStringLiteral("butOk"));
    butCancel->setObjectName(QStringLiteral("butCancel"));
    butApply->setObjectName(QStringLiteral("butApply"));
    butRestore->setObjectName(QStringLiteral("butRestore"));
    // No button becomes the default, so Return is left to the edit box's filter and does not press
    // OK.
    for (QPushButton* b : {butOk, butCancel, butApply, butRestore})
        b->setAutoDefault(false);
    m_buttons = {butOk, butCancel, butApply, butRestore};
    connect(butOk, &QPushButton::clicked, this, &frmTables::butOk_Click);
    // Cancel closes without merging anything; done still runs and clears the main window's flag.
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(butApply, &QPushButton::clicked, this, &frmTables::butApply_Click);
    connect(butRestore, &QPushButton::clicked, this, &frmTables::butRestore_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {butOk, butCancel, butApply, butRestore})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(tabTables);
    layout->addWidget(txtChannel);
    layout->addWidget(grdTable, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch();
    layout->addLayout(buttons);
    // Without a table the heading says so where it always stands.
    keepPlaceWhenHidden({tabTables, grdTable});
    setMinimumWidth(twipsToPixels(kGridMaxWidthTwips + 2 * kGridMarginTwips));
}

// cancelEdit drops a pending edit rather than storing it, so callers that want to keep it call
// commitEdit before this. Source names are read again from the context on every rebuild.
void frmTables::updateControls()
{
    m_updating = true;
    cancelEdit();
    while (tabTables->count() > 0)
        tabTables->removeTab(0);
    m_sourceNames = m_sdi.context().sourceNames;
    updateChannelNames(m_sourceNames, m_work);
    m_tabs = calibrationTabs(m_work, m_sourceNames);
    for (const CalibrationTab& tab : m_tabs)
        tabTables->addTab(tab.caption);
    // With no tabs, the heading shows the no-data text and the hidden tab bar and grid keep their
    // place.
    if (m_tabs.isEmpty()) {
        tabTables->hide();
        grdTable->hide();
        txtChannel->setText(noCalibrationDataText());
    } else {
        tabTables->show();
        grdTable->show();
        tabTables->setCurrentIndex(0);
        // setCurrentIndex(0) is ignored while m_updating is set, so the first table is drawn by
        // calling the handler directly.
        tabTables_Click(0);
    }
    m_updating = false;
    // The rebuild leaves the buttons in the view state; callers that changed m_work switch to the
    // edit state afterwards.
    setViewButtons(m_buttons, kExitIcon);
}

void frmTables::tabTables_Click(int index)
{
    // An index of -1, as the bar reports while its last tab is removed, is ignored.
    if (index < 0 || index >= m_tabs.size())
        return;
    // The edit box only opens at the engineering level, so this is the only level that can have a
    // value to commit.
    if (engineering())
        commitEdit();
    m_curTag = m_tabs.at(index).tag;
    showTable();
}

void frmTables::showTable()
{
    // When no tab has m_curTag, m_grid keeps the last table built.
    for (const CalibrationTab& tab : m_tabs) {
        if (tab.tag == m_curTag)
            m_grid = calibrationGrid(m_work, tab, m_sourceNames, m_sdi.context().program.edition);
    }
    const CalibrationGrid& g = m_grid;
    txtChannel->setText(g.heading);
    grdTable->clearSpans();
    grdTable->clear();
    grdTable->setRowCount(g.rows());
    grdTable->setColumnCount(g.columns());
    const QColor fixedColour = palette().color(QPalette::Button);
    for (int r = 0; r < g.rows(); ++r) {
        for (int c = 0; c < g.columns(); ++c) {
            const CalibrationGridCell& cell = g.cell(r, c);
            auto* item = new QTableWidgetItem(cell.text);
            // Flags of enabled only: a cell can be clicked but not selected or edited in place.
            item->setFlags(Qt::ItemIsEnabled);
            if (cell.fixed)
                item->setBackground(fixedColour);
            item->setTextAlignment(Qt::AlignVCenter | (cell.centred ? Qt::AlignHCenter : Qt::AlignLeft));
            grdTable->setItem(r, c, item);
        }
    }
    for (const CalibrationGridSpan& s : g.spans)
        grdTable->setSpan(s.row, s.column, s.rowSpan, s.columnSpan);
    // columnWidthsTwips needs one entry for each column.
    for (int c = 0; c < g.columns(); ++c)
        grdTable->setColumnWidth(c, twipsToPixels(g.columnWidthsTwips.at(c)));
    // The whole table and a margin, within the room the window gives it.
    const int frame = 2 * grdTable->frameWidth() + twipsToPixels(kGridMarginTwips);
    const int width = grdTable->horizontalHeader()->length() + frame;
    const int height = grdTable->verticalHeader()->length() + frame;
    grdTable->setFixedSize(std::min(width, twipsToPixels(kGridMaxWidthTwips)),
                           std::min(height, twipsToPixels(kGridMaxHeightTwips)));
}

void frmTables::grdTable_Click(int row, int column)
{
    // Cells can be edited only at the engineering level and only where the grid marks them
    // editable.
    if (!engineering() || m_tabs.isEmpty())
        return;
    const CalibrationGrid& g = m_grid;
    if (row < 0 || row >= g.rows() || column < 0 || column >= g.columns() || !g.cell(row, column).editable)
        return;
    // The tag is kept so that the commit goes to the table the edit was opened on, even after
    // m_curTag has moved to another tab.
    m_editTag = m_curTag;
    m_editRow = row;
    m_editCol = column;
    txtEdit->setGeometry(grdTable->visualRect(grdTable->model()->index(row, column)));
    txtEdit->setText(grdTable->item(row, column)->text());
    txtEdit->show();
    txtEdit->setFocus(Qt::MouseFocusReason);
    txtEdit->selectAll();
}

void frmTables::commitEdit()
{
    // A hidden box means no edit is pending, so this can be called from any action and from
    // focus-out alike.
    if (!txtEdit->isVisible())
        return;
    // Hidden first: redisplaying the table takes the focus away again.
    hideEditBox();
    const QTableWidgetItem* item = grdTable->item(m_editRow, m_editCol);
    const QString shown = item ? item->text() : QString();
    // Both the typed text and the text shown are passed in. Only a Stored result redraws the table
    // and turns the buttons to the edit state; any other result leaves m_work and the screen as
    // they were.
    const CellEditResult result = applyCellEdit(m_work, m_editTag, m_editRow, m_editCol, txtEdit->text(), shown);
    if (result != CellEditResult::Stored)
        return;
    // A tab change commits before it shows the new tab: the table on screen is the edited one.
    showTable();
    // butOk_Click reads pending changes from Apply's enabled state.
    setEditState();
}

void frmTables::cancelEdit()
{
    // Cancelling only hides the box: m_work is not touched.
    hideEditBox();
}

void frmTables::hideEditBox()
{
    // The focus goes back to the grid: a hidden box that kept it would take the keys meant
    // for the window (Escape, Cancel's key).
    const bool focused = txtEdit->hasFocus();
    txtEdit->hide();
    if (focused)
        grdTable->setFocus(Qt::OtherFocusReason);
}

bool frmTables::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtEdit) {
        if (event->type() == QEvent::FocusOut) {
            commitEdit();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return and Escape are consumed here, so they do not reach the dialog's own handling,
            // which would close it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                commitEdit();
                return true;
            }
            if (key == Qt::Key_Escape) {
                cancelEdit();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmTables::setEditState()
{
    setEditButtons(m_buttons, m_updating, kCancelIcon);
}

// kind is the menu position from buildWindow. The input box's answer goes to copyCalibrationTable.
// A refusal text is shown as an error, and a result of not copied with no refusal changes nothing.
void frmTables::mnuCopy_Click(int kind)
{
    commitEdit();
    const QString answer = m_sdi.inputBox(copyTablePrompt(), title(), QString());
    bool copied = false;
    const QString refusal = copyCalibrationTable(m_work, static_cast<CopyTableKind>(kind), answer, &copied);
    if (!refusal.isEmpty()) {
        myMsgBox(refusal, MsgBoxFlags::Critical, title());
        return;
    }
    if (!copied)
        return;
    // A copy can change the set of tables, so the tabs are rebuilt.
    updateControls();
    setEditState();
}

void frmTables::butApply_Click()
{
    commitEdit();
    // DefaultButton2 makes No the answer to a plain Return.
    const int answer = myMsgBox(mergeQuestionText(), MsgBoxFlags::YesNo | MsgBoxFlags::Question | MsgBoxFlags::DefaultButton2,
                                title());
    if (answer != MsgBoxResult::Yes)
        return;
    CfgRecord& global = m_sdi.context().globalCfg;
    // The merge goes into the live configuration. The main window then refreshes, and the copy is
    // taken again from the merged record so that it matches.
    mergeCalibrationData(global, m_work);
    m_sdi.updateText(true);
    m_work = global;
    updateControls();
    butCancel->setFocus();
}

void frmTables::butOk_Click()
{
    // If the user answers No to the merge question, Apply stays enabled and the dialog stays open.
    if (butApply->isEnabled())
        butApply_Click();
    if (!butApply->isEnabled())
        accept();
}

void frmTables::butRestore_Click()
{
    // Committed but unapplied edits are dropped with the copy; updateControls also hides any open
    // edit box.
    m_work = m_sdi.context().globalCfg;
    updateControls();
}

void frmTables::mnuLoad_Click()
{
    commitEdit();
    const FileDialogFn dialog = m_sdi.fileDialog();
    // Without a file dialog function nothing is loaded.
    const QString chosen = dialog ? dialog(QString(), true) : QString();
    if (chosen.isEmpty())
        return;
    CfgRecord loaded = calibrationLoadTarget(m_work);
    QString path = chosen;
    // The reader has told the user why it refused the file; the window's data stays.
    if (!openCfgFile(path, m_sdi.context().globalCfg, loaded, m_sdi.fileContext()).isEmpty())
        return;
    settleLoadedCalibration(loaded);
    m_work = loaded;
    updateControls();
    // Loaded data is unapplied, so the buttons go to the edit state and Apply merges it.
    setEditState();
}

void frmTables::mnuSave_Click()
{
    commitEdit();
    const ConfiguratorContext& ctx = m_sdi.context();
    // The applied data: an edit not yet applied is not the configuration's.
    const QString text = calibrationFileText(ctx.globalCfg, m_work.date,
                                             getModelName(m_work, ctx.program.editionText), m_sdi.reportOptions());
    // The save dialog is offered the untitled name to begin with.
    QString path = untitledName();
    saveStrFileAs(m_sdi.fileDialog(), true, path, text, title());
}

// Every way of closing passes through done, so the main window's frmTablesActive flag is always
// cleared here.
void frmTables::done(int result)
{
    cancelEdit();
    m_sdi.frmTablesActive = false;
    QDialog::done(result);
}
