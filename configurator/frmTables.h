#pragma once
// "Calibration Tables": the RTD, Pyrx and retransmit calibration data the configuration
// holds, shown per table. It works on a private copy of the configuration: at the
// engineering level single values can be edited and tables copied; Apply merges the copy's
// calibration data into the configuration. The File menu saves the applied calibration data
// as a calibration file and loads one into the copy.
#include "common/calibration/CalibrationTables.h"
#include "common/controls/dialogs/EditButtons.h"
#include "common/record/CfgRecord.h"

#include <QDialog>
#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabBar;
class QTableWidget;
class frmSDI;

class frmTables : public QDialog
{
    Q_OBJECT
public:
    explicit frmTables(frmSDI& sdi);
    ~frmTables() override;

    // The window's copy of the configuration.
    const CfgRecord& workCfg() const { return m_work; }
    const QList<CalibrationTab>& tabs() const { return m_tabs; }

    // ---- Controls ----
    QMenuBar* menu = nullptr;
    QAction* mnuLoad = nullptr;
    QAction* mnuSave = nullptr;
    QMenu* mnuCopy = nullptr;                 // "Copy Table": engineering level only
    std::array<QAction*, 3> mnuCopyTable{};   // "RTD", "PYRX AC", "PYRX DC"
    QTabBar* tabTables = nullptr;
    QLabel* txtChannel = nullptr;
    QTableWidget* grdTable = nullptr;
    QLineEdit* txtEdit = nullptr;             // laid over the cell being edited
    QPushButton* butOk = nullptr;
    QPushButton* butCancel = nullptr;
    QPushButton* butApply = nullptr;
    QPushButton* butRestore = nullptr;

    // ---- Handlers (what a click does) ----
    void butOk_Click();
    void butApply_Click();
    void butRestore_Click();
    void tabTables_Click(int index);
    void grdTable_Click(int row, int column);
    // Commits a pending cell edit (the edit box lost the focus, or a tab or menu needs it).
    void commitEdit();
    void mnuCopy_Click(int kind);
    void mnuLoad_Click();
    void mnuSave_Click();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    // Rebuilds the tabs from the copy and shows the first; buttons in the view state.
    void updateControls();
    // Shows the table of the selected tab (m_curTag) from the copy.
    void showTable();
    void cancelEdit();
    void hideEditBox();
    void setEditState();
    bool engineering() const;
    QString title() const;

    frmSDI& m_sdi;
    CfgRecord m_work;
    QStringList m_sourceNames;
    QList<CalibrationTab> m_tabs;
    CalibrationGrid m_grid;   // the table on screen
    EditButtons m_buttons{};
    bool m_updating = false;
    int m_curTag = kRtxTableTag;
    // The cell being edited and the tab it belongs to.
    int m_editTag = kRtxTableTag;
    int m_editRow = 0;
    int m_editCol = 0;
};
