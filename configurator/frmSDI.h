#pragma once
// The configurator's main window: the configuration report over the logo strip, the menus,
// the link and the command sequencer. It owns the program's context and decides whether
// the program may close.
#include "common/controls/dialogs/FindText.h"
#include "common/controls/progress/frmBgraph.h"
#include "common/controls/window/ProgramWindow.h"
#include "configurator/CommandSequencer.h"
#include "configurator/ConfiguratorContext.h"
#include "configurator/MenuRules.h"
#include "configurator/frmWtaSimulation.h"
#include "configurator/editors/ItemEditorHost.h"
#include "configurator/sections/SectionWindowHost.h"
#include "common/controls/dialogs/LoginCheck.h"
#include "common/report/ConfigFileOpen.h"
#include "common/report/FileDialogs.h"
#include "common/report/RecentFiles.h"

#include <QDateTime>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class ConfigDocument;
class clsAlarms;
class clsPyrxAlarms;
class clsRelay;
class clsRtx;
class clsRtdCal;
class clsPyrxCal;
class clsTableCal;
class frmTransformer;
class frmSetup;
class frmSystem;
struct ReportOptions;
struct ReportPrintJob;
class QScreen;
class QAction;
class QLabel;
class QMenu;
class QTextEdit;
class frmFind;
class frmRtxCalib;
class LazyTerminal;
class frmTerminal;

// How a window is built; tests replace the clock, the input box, the file dialogs and the
// progress ticks.
struct SdiOptions
{
    frmBgraph::Ticks progressTicks = frmBgraph::Ticks::Timers;
    // A modal input box (prompt, title, default text); "" when cancelled. Empty: QInputDialog.
    std::function<QString(const QString&, const QString&, const QString&)> inputBox;
    // The open (forOpen) and save dialogs for configuration files: the chosen path, "" when
    // cancelled. Empty: the file dialogs.
    std::function<QString(const QString& defaultName, bool forOpen)> fileDialog;
    std::function<QDateTime()> clock;
    // The program's edition: KRVCFG0202 or KRVCFG0201.
    ConfiguratorEdition edition = ConfiguratorEdition::edition202();
};

class frmSDI : public ProgramWindow, private SequencerHost, private ItemEditorHost, private SectionWindowHost
{
    Q_OBJECT
public:
    explicit frmSDI(const SdiOptions& options = {}, QWidget* parent = nullptr);
    ~frmSDI() override;

    // Start-up with the program's command line (the settings string). False when the window
    // unloaded itself (no settings string).
    bool Form_Load(const QString& commandLine);

    // ---- What other windows use ----
    // Posting a command: serialCommand, serialPar1, serialPar2 and enabling tmrCommand.
    void post(qint16 command, qint16 par1 = 0, qint16 par2 = 0) { m_sequencer->post(command, par1, par2); }
    void updateMenu() override;
    // Rebuilds the report from the record.
    void updateText(bool displayWarnings);

    bool frmSetupActive = false;
    bool frmSystemActive = false;
    bool frmTablesActive = false;
    bool frmTransformerActive = false;
    bool frmRtxCalibActive = false;
    bool frmWtaActive = false;

    // The WTA simulation window while it is open (null: none).
    frmWtaSimulation* wtaSimulation() const { return m_wta.data(); }
    // ---- Item editors (one wrapper per kind; n = 0 opens the list of all items) ----
    void showAlarmEditor(int n);
    void showPyrxAlarmEditor(int n);
    void showRelayEditor(int n);
    void showRtxEditor(int n);
    bool alarmEditorOpen = false;
    bool pyrxEditorOpen = false;
    bool relayEditorOpen = false;
    bool rtxEditorOpen = false;
    clsAlarms* ctlAlarms() const;
    clsPyrxAlarms* ctlPyrx() const;
    clsRelay* ctlRelays() const;
    clsRtx* ctlRtx() const;
    // The editors' edition switches (alarm count, trigger form); 2.02 unless set.
    void setEditorEdition(const ItemEditorEdition& edition) { m_editorEdition = edition; }
    // The editors' update events: the main window writes what the editor shows.
    void ctlAlarms_EvUpdate(bool rlyCfg);
    void ctlPyrx_EvUpdate(bool rlyCfg);
    void ctlRelays_EvUpdate();
    void ctlRtx_EvUpdate();

    // ---- Section windows (one instance each, modeless) ----
    // The transformer window: shown, or brought to the front when it is open already.
    void showTransformerWindow();
    frmTransformer* transformerWindow() const;
    // "&Alarm/Retransmit Option" and "&System", likewise.
    void showSetupWindow();
    void showSystemWindow();
    frmSetup* setupWindow() const;
    frmSystem* systemWindow() const;

    // The open calibration windows register here while they are open (null: none).
    void setCalibrationPointClient(qint16 command, CalibrationPointClient* client);
    void setRtxCalibrationClient(RtxCalibrationClient* client) { m_rtxCalib = client; }

    // ---- The program's state ----
    ConfiguratorContext& context() { return m_ctx; }
    CommandSequencer& sequencer() { return *m_sequencer; }
    frmBgraph& progress() { return *m_progress; }
    // The terminal window: built at the first traffic of the link or the first Ctrl+T; null
    // until then.
    frmTerminal* terminal() const;
    const MenuState& menuState() const { return m_menu; }
    QString txtFileName() const { return m_ctx.txtFileName; }
    QString reportText() const;
    QString missingParameters() const override { return m_missingParameters; }
    bool reportChanged = false;

    // ---- Closing ----
    // The close rules: false when the close is refused or cancelled.
    bool Form_QueryUnload() override;

    // ---- Menus (the captions and order of the menu tree) ----
    std::array<QAction*, 7> mnuMain{};
    std::array<QAction*, 7> mnuFile{};
    std::array<QAction*, 5> mnuFileRecent{};
    std::array<QAction*, 5> mnuEdit{};
    std::array<QAction*, 2> mnuSearch{};
    std::array<QAction*, 5> mnuComm{};
    std::array<QAction*, 10> mnuSetModel{};   // 3..9 = model type
    std::array<QAction*, 2> mnuRelayMap{};
    QAction* mnuILA = nullptr;
    std::array<QAction*, 3> mnuILAOpt{};
    QAction* mnuProtocolOpt = nullptr;
    std::array<QAction*, 4> mnuProtocol{};
    QAction* mnuQuovOpt = nullptr;
    std::array<QAction*, 4> mnuQuov{};
    QAction* mnuResetReq = nullptr;
    std::array<QAction*, 3> mnuCalTables{};
    std::array<QAction*, 10> mnuAdv{};
    std::array<QAction*, 5> mnuOpt{};
    QAction* menuAction(MenuId id) const;

    QTextEdit* txtUser = nullptr;
    QWidget* picLogo = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblCompany = nullptr;

    // ---- Menu handlers ----
    void mnuFile_Click(int index);
    void mnuFileRecent_Click(int index);
    void mnuEdit_Click(int index);
    void mnuSearch_Click(int index);
    void mnuComm_Click(int index);
    void mnuSetModel_Click(int index);
    void mnuRelayMap_Click(int index);
    void mnuILAOpt_Click(int index);
    void mnuProtocol_Click(int index);
    void mnuQuov_Click(int index);
    void mnuResetReq_Click();
    void mnuCalTables_Click(int index);
    void mnuAdv_Click(int index);
    void mnuOpt_Click(int index);
    void mnuAbout_Click();

    // ---- The document (the configuration report as the configuration file) ----
    // Save (askAlways false) and Save As (true); true when the report was written.
    bool fileSave(bool askAlways);
    // File > Open; true when a file was opened.
    bool fileOpen();
    // Opens a configuration file as the current document; true when it was taken.
    bool openFile(const QString& path);
    void printText();
    void chooseFonts();
    // Fills the recent-file entries from the settings file.
    void getRecentFiles();
    const RecentFiles& recentFiles() const { return m_recentFiles; }
    // The recent-file entry n (1..4) stands for this path ("" when it is hidden).
    QString recentFilePath(int n) const;
    // What the report is built with: the product text and the calibration-table option.
    ReportOptions reportOptions() const;
    // The main window's open and save dialogs for configuration files, and what opening a
    // file needs to know of the program; the calibration tables window uses them too.
    FileDialogFn fileDialog();
    ConfigFileContext fileContext() const;
    // A modal input box (prompt, title, default text); "" when cancelled.
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;

    // ---- Calibration windows ----
    // "Calibration Tables": the window, modal, while frmTablesActive is set.
    void showCalibrationTables();
    // "Analog Retransmit Calibration": the login that also takes the unit's own password,
    // then the window, modeless, while frmRtxCalibActive is set.
    void showRtxCalibration();
    frmRtxCalib* rtxCalibrationWindow() const;
    // "RTD Table Calibration" and "PYRX Table Calibration": the master-password login, then
    // the window (channel 0: the channels chosen in it) while the main window is disabled.
    void showRtdCalibration(int channel);
    void showPyrxCalibration(int channel);
    bool rtdCalibrationOpen = false;
    bool pyrxCalibrationOpen = false;
    clsRtdCal* tblRtdCal() const;
    clsPyrxCal* tblPyrxCal() const;
    // The wrappers' events: the window left (with new data: a retrieve follows), and a
    // command to send (sequencer command 9 or 10).
    void tblCal_Done(qint16 command, bool newData);
    void tblCal_Send(qint16 command);
    // What File > Print prints: the caption, the record's date, the report's font, and the
    // file "Print to File" offers (in the user folder, named after the document).
    ReportPrintJob printJob() const;

    // The window's size and place when it is not maximised: most of the screen, centred.
    static QRect restoredGeometry(const QFont& reportFont, const QScreen* screen);

private:
    // SequencerHost
    void setCommunicationMenuEnabled(bool enabled) override;
    void retrieveFailed() override;
    void commandClosed() override;
    void unloadAfterStartupFailure() override;
    void sendFailed() override;
    bool requireCoolingEquipment() const override;
    CalibrationPointClient* calibrationPointClient(qint16 command) override;
    RtxCalibrationClient* rtxCalibrationClient() override;

    // ItemEditorHost
    const CfgRecord& editedRecord() const override { return m_ctx.globalCfg; }
    QStringList editorSourceNames() const override { return m_ctx.sourceNames; }
    const ItemEditorEdition& editorEdition() const override { return m_editorEdition; }
    QString editorBoxTitle() const override { return programTitle(); }

    // SectionWindowHost
    CfgRecord& sectionRecord() override { return m_ctx.globalCfg; }
    bool sectionUnitConnected() const override { return m_ctx.commLink.connected; }
    const ItemEditorEdition& sectionEdition() const override { return m_editorEdition; }
    QString sectionBoxTitle() const override { return programTitle(); }
    QDateTime sectionNow() const override { return m_ctx.now(); }
    void sectionApplied(bool displayWarnings) override { updateText(displayWarnings); }
    QStringList& sectionSourceNames() override { return m_ctx.sourceNames; }
    bool& sectionPyrxChangesPending() override { return m_ctx.pyrxChangesPending; }
    bool& sectionRtxChangesPending() override { return m_ctx.rtxChangesPending; }
    void sectionMenusChanged() override { updateMenu(); }
    void postSectionCommand(qint16 command, qint16 par1, qint16 par2) override { post(command, par1, par2); }

    void releaseAlarmEditor();
    void releasePyrxEditor();
    void releaseRelayEditor();
    void releaseRtxEditor();
    // Unloads the open section windows, as closing the main window does.
    void unloadSectionWindows();
    // Closes the open item editors as their close boxes would (the loss messages included).
    void closeItemEditors();
    // The child window the main window hands its focus to (null: none).
    QWidget* activationTarget() const;

    void buildMenus();
    void buildClientArea();
    void applyMenuState();
    // The menus and the source names from the record and the link, without the report.
    void refreshMenus();
    void setCaptionFromFile();
    // The reminder of the values still to be set, unless the user switched it off.
    void showRequiredReminder();
    void Form_Unload() override;
    void Form_Activate() override;
    void editUserNotes();
    // The document works on the context's record and file name and on reportChanged; it is
    // made again once the program's title and edition are known.
    void makeDocument();
    void showRecentFileEntries();
    // The login of the calibration menus. allowUserPassword: the password the connected unit
    // reported opens it too (LoginResult::User).
    LoginResult showLogin(bool allowUserPassword);
    void showTableCalibration(qint16 command, int channel);
    // Releases a table calibration wrapper and its window; the main window comes back.
    void releaseTableCalibration(qint16 command);
    void showWtaSimulation();
    QString programTitle() const;

    SdiOptions m_options;
    ConfiguratorContext m_ctx;
    frmBgraph* m_progress = nullptr;
    CommandSequencer* m_sequencer = nullptr;
    std::unique_ptr<LazyTerminal> m_terminal;
    QPointer<frmFind> m_find;
    QPointer<frmWtaSimulation> m_wta;
    FindState m_findState;
    MenuState m_menu;
    QString txtSet;
    QString m_missingParameters;
    // A report rebuilt during a command owes its reminder until the command has closed.
    bool m_reminderHeld = false;
    RecentFiles m_recentFiles;
    std::unique_ptr<ConfigDocument> m_doc;
    CalibrationPointClient* m_rtdCal = nullptr;
    CalibrationPointClient* m_pyrxCal = nullptr;
    RtxCalibrationClient* m_rtxCalib = nullptr;
    QPointer<frmRtxCalib> m_rtxCalibWindow;
    QPointer<clsRtdCal> m_tblRtdCal;
    QPointer<clsPyrxCal> m_tblPyrxCal;
    QPointer<clsAlarms> m_ctlAlarms;
    QPointer<clsPyrxAlarms> m_ctlPyrx;
    QPointer<clsRelay> m_ctlRelays;
    QPointer<clsRtx> m_ctlRtx;
    QPointer<frmTransformer> m_transformer;
    QPointer<frmSetup> m_setup;
    QPointer<frmSystem> m_system;
    ItemEditorEdition m_editorEdition;
    QMenu* m_commMenu = nullptr;
};
