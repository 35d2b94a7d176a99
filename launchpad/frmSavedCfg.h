#pragma once
// The editor of the saved-connections file: serial connections in one grid, Ethernet
// connections in the other, edited cell by cell, and the file menu.
#include "launchpad/SavedConnections.h"

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QToolButton;
class QAction;
class frmLpd;

class frmSavedCfg : public QDialog
{
    Q_OBJECT
public:
    // addCurrent: the connection just found is offered as a new row.
    frmSavedCfg(frmLpd& owner, bool addCurrent, QWidget* parent = nullptr);

    bool addCurrent = false;

    // Asks for a file path (forOpen: the open dialog, else the save dialog); "" when
    // cancelled. Tests replace it.
    std::function<QString(bool forOpen)> chooseFile;

    // --- Operations, public for the menu, the buttons and tests ---
    void updateControls();
    void addNewItem(int grid, const QString& name);
    void cellClicked(int grid, int row, int column);
    void updateCell();
    void tabToNext();
    void deleteRow();
    bool save(bool saveAs);
    void openFile();
    void restore();

    // The data rows of a grid and one row's cells.
    int rowCount(int grid) const;
    SavedRow rowCells(int grid, int row) const;
    QString getTextToSave(int grid, int row) const;
    bool editing() const { return m_editing; }
    // The open editor: a text box (columns 0, 8, 9) or a drop-down list.
    QLineEdit* textEditor() const { return m_text; }
    QComboBox* listEditor() const { return m_list; }
    bool changed() const { return m_changed; }

    std::array<QTableWidget*, 2> grdTable{};
    QToolButton* butNewComm = nullptr;
    QToolButton* butNewEthernet = nullptr;
    QToolButton* butDelete = nullptr;
    QToolButton* butExit = nullptr;
    QToolButton* butApply = nullptr;
    QToolButton* butRestore = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuSaveAs = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setChanged(bool changed);
    void setRow(int grid, int row, const SavedRow& cells);
    void openEditor(int grid, int row, int column);
    void closeEditor();
    QStringList columnChoices(int column) const;
    QString defaultFileDialog(bool forOpen);

    frmLpd& m_owner;
    bool m_busy = false;
    bool m_editing = false;
    bool m_changed = false;
    int m_grid = 0;
    int m_row = -1;
    int m_column = -1;
    QLineEdit* m_text = nullptr;
    QComboBox* m_list = nullptr;
};
