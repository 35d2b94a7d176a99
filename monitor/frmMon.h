#pragma once
// The monitor's main window: the controls frame (data rate, WTA speed, Pause, Update, Exit,
// elapsed time), the lost-connection notice, the tabs MAIN, AUX INPUTS, ALARM CONFIG,
// RELAY TEST and INSULATION LIFE, the menus. It owns the program's context and the poll
// engine and shows what the engine reads; the rules live in the engine and the grid model.
#include "common/controls/dialogs/GraphColors.h"
#include "common/controls/progress/frmBgraph.h"
#include "common/graph/GraphLayout.h"
#include "common/report/FileDialogs.h"
#include "common/report/PagedTextPrinting.h"
#include "monitor/AuxGrids.h"
#include "monitor/InsulationLife.h"
#include "monitor/MainGridModel.h"
#include "monitor/MonitorContext.h"
#include "monitor/MonitorPoll.h"

#include <QDateTime>
#include <QMainWindow>
#include <array>
#include <functional>

class Blinker;
class HbkGraphic;
class QAction;
class QComboBox;
class QPrinter;
class RelayTestHeading;
class Test_Rly;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QToolButton;
class ReadoutBox;
class ctrVar;
class frmTerminal;

// How a window is built; tests replace the clock, the input box and the progress ticks.
struct MonOptions
{
    frmBgraph::Ticks progressTicks = frmBgraph::Ticks::Timers;
    // A modal input box (prompt, title, default text); "" when cancelled. Empty: QInputDialog.
    std::function<QString(const QString&, const QString&, const QString&)> inputBox;
    std::function<QDateTime()> clock;
    MonitorProfile profile = MonitorProfile::standard();
    // The open and save dialogs (default name, open?, filter); "" when cancelled. Empty:
    // the standard dialogs.
    std::function<QString(const QString&, bool, const FileFilter&)> fileDialog;
    // The printer set-up dialog; false when cancelled. Empty: the standard dialog.
    TextPrinterDialog printerDialog;
};

class frmMon : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMon(const MonOptions& options = {}, QWidget* parent = nullptr);
    ~frmMon() override;

    // Start-up with the program's command line (the settings string). False when the window
    // unloaded itself (no settings string).
    bool Form_Load(const QString& commandLine);

    MonitorContext& context() { return m_ctx; }
    MonitorPoll& poll() { return *m_poll; }
    frmBgraph& progress() { return *m_progress; }
    frmTerminal* terminal() const { return m_terminal; }
    const MainGridModel& grid() const { return m_grid; }
    bool isUnloaded() const { return m_unloaded; }
    QString programTitle() const;

    // ---- Controls, named as the program knows them ----
    std::array<QAction*, 3> mnuMain{};
    std::array<QAction*, 5> mnuFile{};
    std::array<QAction*, 2> mnuOpt{};
    QLabel* imgLogo = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* txtLost = nullptr;
    QLabel* imgLost = nullptr;
    QWidget* lineX = nullptr;   // the red cross over imgLost (lineX(0) and lineX(1)), in demo mode only
    QWidget* frControls = nullptr;
    QGroupBox* frRefresh = nullptr;
    std::array<QLabel*, 2> lblRefresh{};
    std::array<ctrVar*, 2> vcRefresh{};
    QPushButton* butWta = nullptr;
    QToolButton* butPause = nullptr;
    QToolButton* butUpdate = nullptr;
    QToolButton* butExit = nullptr;
    ReadoutBox* txtTime = nullptr;
    QTabWidget* tabMon = nullptr;
    QWidget* frMain = nullptr;
    QTableWidget* grdDsp = nullptr;
    HbkGraphic* graphDsp = nullptr;
    std::array<QToolButton*, 2> butClear{};
    QWidget* frPyrx = nullptr;
    QTableWidget* grdPyrx = nullptr;
    HbkGraphic* graphPyrx = nullptr;
    std::array<QComboBox*, 2> lstAlarm{};
    std::array<QTableWidget*, 2> grdAlarm{};
    std::array<QLabel*, 2> lblTrigger{};
    RelayTestHeading* Lbl_Relay = nullptr;
    QTableWidget* grdRelay = nullptr;
    std::array<Test_Rly*, 12> ctrTestRelay{};
    QFrame* frPV = nullptr;
    QLabel* lblPV = nullptr;
    QPushButton* butReset = nullptr;
    ctrVar* vcTemp = nullptr;
    ctrVar* vcTime = nullptr;
    std::array<QLineEdit*, 2> txtHourlyLoss{};
    std::array<QLineEdit*, 2> txtTotalLoss{};

    // ---- What the user does ----
    void butPause_Click();
    void butUpdate_Click();
    void butExit_Click();
    void butWta_Click();
    void mnuFile_Click(int index);
    void mnuAbout_Click();
    void tabMon_Click(int index);
    // The mouse over a cell of the main grid (row, column; -1 off the cells).
    void grdDsp_MouseMove(int row, int column);
    void grdDsp_Click(int row, int column);
    void hidePvPopup();
    void butReset_Click();
    void mnuOpt_Click(int index);
    // k = 0, 1: the Clear buttons of MAIN and AUX INPUTS; 2, 3: the full resets of the main
    // and the auxiliary graph after a configuration read.
    void butClear_Click(int k);
    void grdPyrx_Click(int row, int column);
    void lstAlarm_Click(int k);
    // Graph n (0 main, 1 auxiliary) laid out again; toggle: maximised <-> below its grid.
    void resizeGraphic(int n, bool toggle);
    void saveLoggedData();
    // Prints tab 0 or 1 on a printer already set up.
    void printMonitor(QPrinter& printer, int tab);
    // The four events of relay-test row i.
    enum class RelayEvent { Start, Stop, Energize, DeEnergize };
    void relayTestEvent(int index, RelayEvent event);
    const RelayGridModel& relayGrid() const { return m_relayGrid; }
    const PyrxGridModel& pyrxGrid() const { return m_pyrxGrid; }
    MainGridModel& mainGrid() { return m_grid; }
    // The popup as it is: which cell it stands for.
    const PvPopup& pvPopup() const { return m_popup; }

signals:
    // The window has unloaded: the program ends.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildClientArea();
    QWidget* buildControlsFrame();
    QWidget* buildMainTab();
    QWidget* buildInsulationLifeTab();
    QWidget* buildAuxTab();
    QWidget* buildAlarmTab();
    QWidget* buildRelayTab();
    void rebuildAuxGrids();
    void showPyrxCells();
    void showRelayCells();
    void setTestRowsEnabled(bool enabled);
    void showDemoNotice();
    void openDemoConfiguration();
    bool askClosingRetry(MonitorPoll::ClosingCommand what);
    QString fileDialog(const QString& defaultName, bool forOpen, const FileFilter& filter);
    void connectEngine();

    void configurationRead();
    void showStatus(bool full);
    void showWtaRows();
    void showWtaButton();
    void rebuildMainGrid();
    void refreshMainGridCells();
    void fitGridToCells();
    // At the first configuration read: the window grows toward the room its pages ask for, as
    // far as the screen allows.
    void growToPages();
    void placeWtaButton();
    // Graph n's Clear button in its lower right corner, which the graph keeps for it.
    void placeClearButton(int n);
    GraphFeatures graphFeatures() const;
    void togglePyrxSeries(const PyrxGraphToggle& toggle);
    void showPaused(bool paused);
    void vcIla_Change();
    void Form_Unload();
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText);

    MonOptions m_options;
    MonitorContext m_ctx;
    frmBgraph* m_progress = nullptr;
    MonitorPoll* m_poll = nullptr;
    frmTerminal* m_terminal = nullptr;
    Blinker* m_lostBlinker = nullptr;
    MainGridModel m_grid;
    QList<MainGridRow> m_gridShown;   // the texts the main grid's cells were last given
    RelayGridModel m_relayGrid;
    PyrxGridModel m_pyrxGrid;
    GraphColors m_colors{};
    PvPopup m_popup;
    InsulationLifeTexts m_ilaTexts;
    QString txtSet;
    bool m_unloaded = false;
    bool m_sizedToPages = false;
};
