/*
 * Shows the saved connections in two grids, serial in grid 0 and Ethernet in grid 1, and lets the
 * user edit, add, delete and save them. Only one cell is edited at a time. A line edit or
 * drop-down is placed over that cell, and m_grid, m_row and m_column say where it sits. updateCell
 * copies its value into the cell, and closeEditor takes it away. m_busy keeps changes made by the
 * code itself from counting as user edits. Saving checks every row, writes the file named by the
 * saved-configurations key, asks the owner to reload its list and refills both grids from that
 * list.
 */
#include "launchpad/frmSavedCfg.h"

#include "common/controls/entry/Latin1Input.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/msgbox/ResourceIcons.h"
#include "common/platform/Twips.h"
#include "common/services/ConfigKeys.h"
#include "common/services/ErrorHandler.h"
#include "common/services/TextFiles.h"
#include "launchpad/frmLpd.h"

#include <QComboBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Both grids use the same ten columns. The width tables are in twips, and a width of zero hides
// the column in that grid: the serial grid hides IP Address and Port, and the Ethernet grid hides
// Comm Port, Baud Rate, Parity, Data Bits and Stop Bits.
constexpr int kColumns = 10;
const char* const kHeadings[kColumns] = {"Connection Name", " Model", " Unit ID", " Comm Port", " Baud Rate",
                                         " Parity", " Data Bits", " Stop Bits", " IP Address", " Port"};
const int kWidthsSerial[kColumns] = {3380, 1850, 800, 1200, 1100, 850, 1000, 980, 0, 0};
const int kWidthsEthernet[kColumns] = {3380, 1850, 800, 0, 0, 0, 0, 0, 4160, 980};

// Text columns are edited with a line edit; every other column gets a drop-down of fixed choices
// from columnChoices.
bool isTextColumn(int column)
{
    return column == ColName || column == ColIp || column == ColTcpPort;
}

// Grid 0 reads the serial widths and any other value reads the Ethernet widths. The column must
// lie in 0..kColumns-1 because the tables are indexed directly.
int columnWidth(int grid, int column)
{
    return grid == 0 ? kWidthsSerial[column] : kWidthsEthernet[column];
}

// The title alone while no file is set.
QString savedListCaption(const QString& path)
{
    const QString title = QStringLiteral("Saved Communications List");
    return path.isEmpty() ? title : title + QStringLiteral(" - ") + path;
}
} // namespace

// The parent defaults to the launch pad window. With addCurrentRow set, updateControls appends a
// row built from the link's live settings. File choice goes through chooseFile, which is set here
// to the file dialogs.
frmSavedCfg::frmSavedCfg(frmLpd& owner, bool addCurrentRow, QWidget* parent)
    : QDialog(parent ? parent : &owner), addCurrent(addCurrentRow), m_owner(owner)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(twipsToPixels(11640), twipsToPixels(6975));
    chooseFile = [this](bool forOpen) { return defaultFileDialog(forOpen); };

    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    mnuOpen = file->addAction(QStringLiteral("&Open"));
    mnuSave = file->addAction(QStringLiteral("&Save"));
    mnuSaveAs = file->addAction(QStringLiteral("Save &As ..."));
    connect(mnuOpen, &QAction::triggered, this, &frmSavedCfg::openFile);
    connect(mnuSave, &QAction::triggered, this, [this] { save(false); });
    connect(mnuSaveAs, &QAction::triggered, this, [this] { save(true); });

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    const QStringList titles{QStringLiteral("Comm Port Connections"), QStringLiteral("Ethernet Connections")};
    // Cells are never edited in place (NoEditTriggers): a click goes to cellClicked, which places
    // a separate editor widget over the cell.
    for (int g = 0; g < 2; ++g) {
        layout->addWidget(new QLabel(titles.at(g), this));
        auto* grid = new QTableWidget(0, kColumns, this);
        grid->setObjectName(g == 0 ? QStringLiteral("grdTable0") : QStringLiteral("grdTable1"));
        QStringList headings;
        for (const char* h : kHeadings)
            headings << QString::fromLatin1(h);
        grid->setHorizontalHeaderLabels(headings);
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        for (int c = 0; c < kColumns; ++c) {
            const int w = columnWidth(g, c);
            if (w == 0)
                grid->setColumnHidden(c, true);
            else
                grid->setColumnWidth(c, twipsToPixels(w));
        }
        connect(grid, &QTableWidget::cellClicked, this, [this, g](int row, int column) { cellClicked(g, row, column); });
        // Any scroll of either bar commits an open edit and closes its editor. Delete is disabled
        // afterwards because it acts only on the row being edited.
        auto endOnScroll = [this] {
            if (m_editing) {
                updateCell();
                closeEditor();
                butDelete->setEnabled(false);
            }
        };
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, endOnScroll);
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, endOnScroll);
        grdTable[g] = grid;
        layout->addWidget(grid);
    }

    auto makeButton = [this](const QString& text, const QString& tip, int icon) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setIcon(resourceIcon(icon, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        return b;
    };
    butNewComm = makeButton(QStringLiteral("New Comm"), QStringLiteral("Add new item to the list"), 114);
    butNewEthernet = makeButton(QStringLiteral("New Ethernet"), QStringLiteral("Add new item to the list"), 114);
    butDelete = makeButton(QStringLiteral("Delete"), QStringLiteral("Delete item from the list"), 204);
    butExit = makeButton(QStringLiteral("Exit"), QStringLiteral("Exit"), 200);
    butApply = makeButton(QStringLiteral("Apply"), QStringLiteral("Apply changes"), 300);
    butRestore = makeButton(QStringLiteral("Restore"), QStringLiteral("Restore settings prior last Apply"), 303);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {butNewComm, butNewEthernet, butDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QToolButton* b : {butRestore, butApply, butExit})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    // Both new-row buttons add a row with a placeholder name and open its name cell, so typing
    // replaces the placeholder.
    connect(butNewComm, &QToolButton::clicked, this, [this] { addNewItem(0, QStringLiteral("ENTER NEW CONNECTION NAME...")); });
    connect(butNewEthernet, &QToolButton::clicked, this,
            [this] { addNewItem(1, QStringLiteral("ENTER NEW CONNECTION NAME...")); });
    connect(butDelete, &QToolButton::clicked, this, &frmSavedCfg::deleteRow);
    connect(butExit, &QToolButton::clicked, this, &QDialog::reject);
    // Apply saves to the current file and asks for a path only when none is set. On success the
    // focus moves to Exit.
    connect(butApply, &QToolButton::clicked, this, [this] {
        if (save(false))
            butExit->setFocus();
    });
    connect(butRestore, &QToolButton::clicked, this, &frmSavedCfg::restore);

    updateControls();
}

// Returns an empty string when the user cancels, and callers take that as "do nothing". The save
// dialog adds the suffix cfg to a name typed without one.
QString frmSavedCfg::defaultFileDialog(bool forOpen)
{
    const QString filter = QStringLiteral("Saved Connections (*.cfg)");
    if (forOpen)
        return QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(), filter);
    QFileDialog dialog(this, QStringLiteral("Save As"), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("cfg"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// Apply and Restore are enabled only while there are unsaved changes, and during that time Exit
// reads Cancel with a different icon.
void frmSavedCfg::setChanged(bool changed)
{
    m_changed = changed;
    butApply->setEnabled(changed);
    butRestore->setEnabled(changed);
    butExit->setText(changed ? QStringLiteral("Cancel") : QStringLiteral("Exit"));
    butExit->setIcon(resourceIcon(changed ? 301 : 200, 24));
}

// Creates new items for all ten cells, replacing whatever the row held. The row must already
// exist.
void frmSavedCfg::setRow(int grid, int row, const SavedRow& cells)
{
    for (int c = 0; c < kColumns; ++c)
        grdTable[grid]->setItem(row, c, new QTableWidgetItem(cells[c]));
}

int frmSavedCfg::rowCount(int grid) const
{
    return grdTable[grid]->rowCount();
}

// A cell without an item reads as an empty string.
SavedRow frmSavedCfg::rowCells(int grid, int row) const
{
    SavedRow cells;
    for (int c = 0; c < kColumns; ++c) {
        const QTableWidgetItem* item = grdTable[grid]->item(row, c);
        cells[c] = item ? item->text() : QString();
    }
    return cells;
}

// The row is marked as Ethernet when it comes from grid 1.
QString frmSavedCfg::getTextToSave(int grid, int row) const
{
    return ::getTextToSave(rowCells(grid, row), grid == 1);
}

// Rebuilds both grids from the owner's saved list, dropping any unsaved edits and any open editor.
// The title shows the file path from the configuration key. m_busy stays set while the grids are
// filled.
void frmSavedCfg::updateControls()
{
    setWindowTitle(savedListCaption(getConfigKey(kSavedConfigurationsKey)));
    m_busy = true;
    closeEditor();
    for (QTableWidget* grid : grdTable)
        grid->setRowCount(0);
    for (const CommSettings& c : m_owner.savedList()) {
        // Each entry goes to the grid that matches isEthernet, so the file's order is kept within
        // each grid.
        QTableWidget* grid = grdTable[isEthernet(c) ? 1 : 0];
        const int row = grid->rowCount();
        grid->insertRow(row);
        setRow(isEthernet(c) ? 1 : 0, row, savedRowFor(c));
    }
    // The live row goes to the Ethernet grid only when its IP address is not empty. It counts as a
    // change, so Apply is enabled and Exit reads Cancel, but Restore stays off. Its name cell then
    // opens for typing.
    if (addCurrent) {
        CommSettings live;
        m_owner.link().splitCommSettings(live);
        live.name = QStringLiteral("ENTER CONNECTION NAME...");
        live.model = m_owner.currentModelText();
        live.searchAllPorts = false;
        const int g = live.ipAddress.isEmpty() ? 0 : 1;
        const int row = grdTable[g]->rowCount();
        grdTable[g]->insertRow(row);
        SavedRow cells = savedRowFor(live);
        setRow(g, row, cells);
        m_changed = true;
        butApply->setEnabled(true);
        butRestore->setEnabled(false);
        butExit->setText(QStringLiteral("Cancel"));
        butExit->setIcon(resourceIcon(301, 24));
        butDelete->setEnabled(false);
        m_busy = false;
        openEditor(g, row, ColName);
        return;
    }
    butDelete->setEnabled(false);
    setChanged(false);
    m_busy = false;
}

// Commits any open edit first. The new row gets serial-style defaults, with IP Address and Port
// left empty, and is appended at the end, scrolled into view and marked as a change.
void frmSavedCfg::addNewItem(int grid, const QString& name)
{
    if (m_editing) {
        updateCell();
        closeEditor();
    }
    SavedRow cells;
    cells[ColName] = name;
    cells[ColModel] = QStringLiteral("RM");
    cells[ColUnitId] = QStringLiteral("00");
    cells[ColPort] = QStringLiteral("Search");
    cells[ColBaud] = QStringLiteral("19200");
    cells[ColParity] = QStringLiteral("None");
    cells[ColDataBits] = QStringLiteral("8");
    cells[ColStopBits] = QStringLiteral("1");
    const int row = grdTable[grid]->rowCount();
    grdTable[grid]->insertRow(row);
    setRow(grid, row, cells);
    grdTable[grid]->scrollToItem(grdTable[grid]->item(row, 0));
    setChanged(true);
    openEditor(grid, row, ColName);
}

// Unit IDs are written with two digits, so 7 becomes "07" and the range is "00" to "99". Ports are
// "Search" followed by 1 to 16. Baud rates come in the reverse of savedBaudTexts' order. Text
// columns get an empty list.
QStringList frmSavedCfg::columnChoices(int column) const
{
    QStringList choices;
    switch (column) {
    case ColModel:
        for (const ModelListItem& m : m_owner.modelItems())
            choices << m.text;
        break;
    case ColUnitId:
        for (int i = 0; i <= 99; ++i)
            choices << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        break;
    case ColPort:
        choices << QStringLiteral("Search");
        for (int i = 1; i <= 16; ++i)
            choices << QString::number(i);
        break;
    case ColBaud: {
        const QStringList bauds = savedBaudTexts();
        for (auto it = bauds.crbegin(); it != bauds.crend(); ++it)
            choices << *it;
        break;
    }
    case ColParity: choices = savedParityNames(); break;
    case ColDataBits: choices << QStringLiteral("7") << QStringLiteral("8"); break;
    case ColStopBits: choices << QStringLiteral("1") << QStringLiteral("2"); break;
    default: break;
    }
    return choices;
}

// While an edit is open, a click in the other grid only commits and closes it; a second click is
// needed to open the new cell. A click in the same grid commits first and then moves the editor.
void frmSavedCfg::cellClicked(int grid, int row, int column)
{
    if (row < 0 || column < 0 || column >= kColumns)
        return;
    if (m_editing && grid != m_grid) {
        updateCell();
        closeEditor();
        return;
    }
    if (m_editing)
        updateCell();
    openEditor(grid, row, column);
}

// Any previous editor is closed without being committed, so callers must call updateCell first.
// Delete is enabled because a row is now chosen.
void frmSavedCfg::openEditor(int grid, int row, int column)
{
    closeEditor();
    m_grid = grid;
    m_row = row;
    m_column = column;
    m_editing = true;
    butDelete->setEnabled(true);
    QTableWidget* table = grdTable[grid];
    table->selectRow(row);
    const QString text = table->item(row, column) ? table->item(row, column)->text() : QString();
    if (isTextColumn(column)) {
        m_text = new QLineEdit(text);
        // A "," would split the field in the file.
        m_text->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,]*")), m_text));
        guardLatin1Input(m_text);
        m_text->installEventFilter(this);
        connect(m_text, &QLineEdit::textEdited, this, [this] {
            if (!m_busy)
                setChanged(true);
        });
        table->setCellWidget(row, column, m_text);
        m_text->selectAll();
        m_text->setFocus();
    } else {
        m_list = new QComboBox;
        m_busy = true;
        const QStringList choices = columnChoices(column);
        m_list->addItems(choices);
        int index = choices.indexOf(text);
        // A value not found among the choices falls back to "9600" for Baud Rate, "8" for Data
        // Bits, or else the first choice, and to index 0 if the fallback is also missing. For
        // example, an empty baud cell shows 9600 if that rate is in the list.
        if (index < 0) {
            const QString fallback = column == ColBaud ? QStringLiteral("9600")
                                   : column == ColDataBits ? QStringLiteral("8")
                                                           : choices.value(0);
            index = qMax(0, choices.indexOf(fallback));
        }
        m_list->setCurrentIndex(index);
        m_busy = false;
        m_list->installEventFilter(this);
        connect(m_list, &QComboBox::activated, this, [this] {
            if (!m_busy)
                setChanged(true);
        });
        table->setCellWidget(row, column, m_list);
        m_list->setFocus();
    }
}

// Writes the editor's value into the cell with every comma removed ("A,B" becomes "AB"), creating
// the item if it is missing. The editor stays open. Nothing is written when the stored row no
// longer exists.
void frmSavedCfg::updateCell()
{
    if (!m_editing)
        return;
    QTableWidget* table = grdTable[m_grid];
    if (m_row < 0 || m_row >= table->rowCount())
        return;
    QString value;
    if (m_text)
        value = m_text->text();
    else if (m_list)
        value = m_list->currentText();
    else
        return;
    value.remove(QLatin1Char(','));
    if (QTableWidgetItem* item = table->item(m_row, m_column))
        item->setText(value);
    else
        table->setItem(m_row, m_column, new QTableWidgetItem(value));
    table->clearSelection();
}

// The event filter is removed and the pointers are cleared before the widget goes, so a focus-out
// during removal cannot reach updateCell. removeCellWidget deletes the widget; when the row is
// gone, deleteLater does so instead.
void frmSavedCfg::closeEditor()
{
    if (m_text || m_list) {
        QTableWidget* table = grdTable[m_grid];
        QWidget* editor = m_text ? static_cast<QWidget*>(m_text) : static_cast<QWidget*>(m_list);
        editor->removeEventFilter(this);
        m_text = nullptr;
        m_list = nullptr;
        if (table && m_row >= 0 && m_row < table->rowCount())
            table->removeCellWidget(m_row, m_column);
        else
            editor->deleteLater();
    }
    m_editing = false;
}

// Commits the edit and moves to the next column of the same row that is shown in this grid,
// wrapping to the name column. For example, from Stop Bits in the serial grid it skips the hidden
// IP Address and Port columns and lands on the name; in the Ethernet grid, Unit ID is followed by
// IP Address.
void frmSavedCfg::tabToNext()
{
    if (!m_editing)
        return;
    const int grid = m_grid;
    const int row = m_row;
    int column = m_column;
    updateCell();
    do {
        column = column + 1 >= kColumns ? 0 : column + 1;
    } while (column != 0 && columnWidth(grid, column) == 0);
    openEditor(grid, row, column);
}

// Deletes only the row whose cell is being edited and does nothing when no editor is open. The
// editor is closed before the row is removed so its widget leaves a row that still exists.
void frmSavedCfg::deleteRow()
{
    if (!m_editing)
        return;
    const int grid = m_grid;
    const int row = m_row;
    closeEditor();
    grdTable[grid]->removeRow(row);
    setChanged(true);
    butDelete->setEnabled(false);
}

bool frmSavedCfg::save(bool saveAs)
{
    // A row the file could not give back as it is shown is named before anything is asked
    // or written, and its cell opens for the mend.
    if (m_editing)
        updateCell();
    // Rows are checked serial first, then Ethernet. The first refusal is shown, the editor opens
    // on that row's Port column, and nothing is written.
    for (int g = 0; g < 2; ++g) {
        for (int r = 0; r < rowCount(g); ++r) {
            const QString refusal = savedRowRefusal(rowCells(g, r), g == 1);
            if (refusal.isEmpty())
                continue;
            myMsgBox(refusal, MsgBoxFlags::Exclamation, programBoxTitle());
            openEditor(g, r, ColTcpPort);
            return false;
        }
    }
    QString path = getConfigKey(kSavedConfigurationsKey);
    // The chosen path is stored in the configuration key before writing, so it stays changed even
    // if the write then fails.
    if (saveAs || path.isEmpty()) {
        path = chooseFile(false);
        if (path.isEmpty())
            return false;
        setConfigKey(kSavedConfigurationsKey, path);
    }
    if (m_editing) {
        updateCell();
        closeEditor();
    }
    QStringList lines;
    for (int g = 0; g < 2; ++g)
        for (int r = 0; r < rowCount(g); ++r)
            lines << getTextToSave(g, r);
    // Serial rows come before Ethernet rows, joined with CRLF. An empty list writes a zero-byte
    // file.
    const bool written = lines.isEmpty() ? saveBytesFile(path, QByteArray()) : saveStrFile(path, lines.join(QStringLiteral("\r\n")));
    if (!written)
        return false;
    // addCurrent is cleared so the refill does not append the live row again. The grids are then
    // rebuilt from the list the owner reads back from the file.
    addCurrent = false;
    m_owner.loadSavedList();
    updateControls();
    return true;
}

// A cancelled choice loads nothing and enables both grids. A chosen file becomes the
// saved-configurations file, and the refill drops unsaved edits and the live row.
void frmSavedCfg::openFile()
{
    const QString path = chooseFile(true);
    if (path.isEmpty()) {
        grdTable[0]->setEnabled(true);
        grdTable[1]->setEnabled(true);
        return;
    }
    setConfigKey(kSavedConfigurationsKey, path);
    addCurrent = false;
    m_owner.loadSavedList();
    updateControls();
}

// Refills from the owner's list as last loaded. While addCurrent is still set, the live row is
// appended again.
void frmSavedCfg::restore()
{
    updateControls();
    butExit->setFocus();
}

// Tab is consumed so the focus stays in the grid and the editor moves to the next column instead.
// Losing the focus commits the value but leaves the editor open.
bool frmSavedCfg::eventFilter(QObject* watched, QEvent* event)
{
    const bool isEditor = (m_text && watched == m_text) || (m_list && watched == m_list);
    if (isEditor) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
            tabToNext();
            return true;
        }
        if (event->type() == QEvent::FocusOut && m_editing && !m_busy) {
            // A drop-down's own popup takes the focus without ending the edit.
            if (m_list && m_list->view() && m_list->view()->isVisible())
                return QDialog::eventFilter(watched, event);
            updateCell();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Clearing addCurrent keeps any later refill of this dialog from appending the live connection
// again.
void frmSavedCfg::closeEvent(QCloseEvent* event)
{
    addCurrent = false;
    QDialog::closeEvent(event);
}
