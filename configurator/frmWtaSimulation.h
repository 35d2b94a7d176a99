#pragma once
// "WTA Simulation": the winding temperature of the configuration being edited, simulated
// on the PC from a start state and an optional script, drawn as top oil, winding
// temperature and current over time. The window reads the record and never changes it; it
// never talks to the unit. The model lives in common/simulation; the entries hold its state
// between steps.
#include "common/graph/GraphLayout.h"
#include "common/record/EditionProfile.h"
#include "common/report/FileDialogs.h"
#include "common/simulation/WtaModel.h"

#include <QMainWindow>
#include <array>
#include <functional>

class HbkGraphic;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class ctrVar;

// What differs between the editions that run this window: data, not a second window.
struct WtaSimulationProfile
{
    int alarmCount = cfg::kAlarmCount;   // the alarms of the record's edition
    GraphFeatures graph;                 // the program's graph control

    // Edition 2.02: 24 alarms, the graph control with all its features.
    static WtaSimulationProfile standard() { return {}; }
    // Edition 2.01: 12 alarms, the older graph control (no X title, zero lines, ValuesOff
    // or stick-to-series read-out).
    static WtaSimulationProfile edition201() { return {12, GraphFeatures::edition201()}; }
    // The program's: the alarms of its record and the graph control it carries.
    static WtaSimulationProfile forEdition(const EditionProfile& record, const GraphFeatures& graph)
    {
        return {record.alarmCount, graph};
    }
};

class frmWtaSimulation : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kRunIntervalMs = 10;
    static constexpr int kElapsedLimit = 43200;   // s
    static constexpr int kCollapsedGridTwips = 1005;

    // record: the configuration being edited; it must outlive the window.
    frmWtaSimulation(const CfgRecord& record, const QString& programTitle,
                     const WtaSimulationProfile& profile = {}, QWidget* parent = nullptr);
    ~frmWtaSimulation() override;

    // ---- Hooks for tests ----
    // The open (forOpen) and save dialogs: the chosen path, "" when cancelled. Empty: the
    // suite's file dialogs.
    FileDialogFn fileDialog;
    // Readies the printer (the printer dialog when empty); false cancels the print.
    std::function<bool(QPrinter&)> printerSetup;
    void setRandomSource(wta::WtaModel::RandomSource random);

    // ---- Controls ----
    ctrVar* vcWind = nullptr;
    ctrVar* vcTTOP = nullptr;
    ctrVar* vcIM = nullptr;
    ctrVar* vcWT = nullptr;
    ctrVar* vcTC = nullptr;
    ctrVar* vcElapsed = nullptr;
    ctrVar* vcPGRAD = nullptr;
    ctrVar* vcDEVGRAD = nullptr;
    ctrVar* vcSingle = nullptr;
    QCheckBox* cbCooling = nullptr;
    QPushButton* butRun = nullptr;
    QPushButton* butSingle = nullptr;
    QPushButton* butClearAll = nullptr;
    QPushButton* butClear = nullptr;
    QPushButton* butExit = nullptr;
    QPushButton* butExpand = nullptr;   // "..."
    HbkGraphic* graph = nullptr;
    QTableWidget* grdInput = nullptr;
    QLineEdit* txtEdit = nullptr;       // the script cell's edit box
    QTimer* tmrRun = nullptr;
    std::array<QAction*, 5> mnuFile{};  // Load, Save, Print, separator, Exit

    // ---- Events ----
    void butRun_Click();
    void butSingle_Click();
    void butClearAll_Click();
    void butClear_Click();
    void butExpand_Click();
    void mnuFile_Click(int index);
    void tmrRun_Timer();

    // A click on a script cell (row 0 is the first script row; column 0 the row marker).
    void grdInput_Click(int row, int column);

    // ---- State ----
    bool running() const;
    bool gridExpanded() const { return m_expanded; }
    int selectedRow() const { return m_selectedRow; }   // -1: none
    bool editOpen() const { return m_editColumn != 0; }
    const wta::WtaScript& scriptRows() const;
    void setScriptRows(const wta::WtaScript& rows);
    wta::WtaModel& model() { return m_model; }
    // The state as the entries hold it.
    wta::WtaState entryState() const;

signals:
    // The window has closed (the main window clears its flag).
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    QWidget* buildEntries(QWidget* parent);
    void buildGrid(QWidget* panel);
    void placeGrid();
    void setUpEntry(ctrVar* entry, int mult, float min, float max, const QString& caption, const QString& unit);

    // Why the winding cannot be simulated, shown; false when it cannot.
    bool checkWinding();
    void step();
    void writeEntries(const wta::WtaState& state);
    void startRun();
    void pauseRun();
    void setRunControlsEnabled(bool enabled);
    void collapseGrid();

    void vcWind_Change();
    void onElapsedOffLimits(const QString& msg, bool* cancel);
    void onStateOffLimits(const QString& msg, bool* cancel);

    void openEdit(int row, int column);
    void commitEdit();
    void txtEdit_Edited(const QString& text);
    void selectRow(int row);
    void paintRow(int row, bool selected);
    void deleteSelectedRow();
    void insertAtSelectedRow();
    void ensureItems(int row);
    static QTableWidgetItem* makeItem(int column, const QString& text);

    bool loadInputValues();
    bool saveInputValues();
    bool printWindow();
    QString askPath(bool forOpen);
    int message(const QString& text, int flags);

    const CfgRecord& m_record;
    QString m_title;
    WtaSimulationProfile m_profile;
    wta::WtaModel m_model;

    QWidget* m_panel = nullptr;
    QWidget* m_entries = nullptr;
    bool m_expanded = false;
    int m_selectedRow = -1;
    int m_editRow = -1;
    int m_editColumn = 0;          // 0: no edit open
    QString m_acceptedEditText;    // the edit box's text before a refused character
    bool m_writingBack = false;
    bool m_refusedInWriteBack = false;
    mutable bool m_scriptDirty = true;
    mutable wta::WtaScript m_script;
};
