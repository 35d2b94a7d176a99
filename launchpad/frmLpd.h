#pragma once
// The launch pad's main window: the three ways to choose a unit (a communications ID that
// starts a search, a model with a firmware version for work on files only, a saved
// connection), the four action buttons that start the matching program of the suite with
// the settings string, and the list of the programs it started.
#include "common/controls/visibility/Blinker.h"
#include "common/link/CommLink.h"
#include "common/record/CfgRecord.h"
#include "common/record/OemOptions.h"
#include "launchpad/AppList.h"
#include "launchpad/LaunchRules.h"
#include "launchpad/ProgramStart.h"
#include "launchpad/UnitSearch.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class ProcessLauncher;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
#include "common/terminal/LazyTerminal.h"
#include "common/terminal/frmTerminal.h"

// What the launch pad takes from outside; everything has a default for the real program.
struct LaunchPadOptions
{
    QString commandLine;                       // its own command line: "FACTORY", "ENG" or anything
    QString folder;                            // its own folder; empty: the program's folder
    ProcessLauncher* launcher = nullptr;       // not owned; null: the system's process start
    std::function<bool()> askMasterPassword;   // null: the login window
    std::function<bool()> shiftHeld;           // null: the keyboard's Shift key
    // How long a close waits for the started programs it finds running to end, before it
    // names them: a program's process outlives its window by its toolkit's leave-taking.
    int endingGraceMs = 2000;
};

class frmLpd : public QWidget
{
    Q_OBJECT
public:
    explicit frmLpd(const LaunchPadOptions& options = {}, QWidget* parent = nullptr);
    ~frmLpd() override;

    // False when the application list is missing: the program ends after its message.
    bool loaded() const { return m_loaded; }

    // --- Gestures, public so that a test (or a demonstration) can make them ---
    void lstUnitID_Click(int row);
    void lstModel_Click(int row);
    void lstVersion_Click(int row);
    void lstSavedCfg_Click(int row);
    void butAction_Click(int action);
    void butExit_Click();
    void butSaveCfg_Click();
    void butSystem_Click();
    void cbExtended_Click();
    void toggleSettingsView();

    // --- What the window holds ---
    const AppList& appList() const { return m_apps; }
    const QList<ModelListItem>& modelItems() const { return m_models; }
    const CfgRecord& record() const { return m_record; }
    const LaunchLevel& level() const { return m_level; }
    int selectedEntry() const { return m_selectedEntry; }
    const LaunchedPrograms& launchedPrograms() const { return m_launched; }
    // The started programs still running; graceMs as in LaunchedPrograms::stillRunningAfterEnding.
    QStringList runningPrograms(int graceMs = 0);
    CommLink& link() { return m_link; }
    UnitSearch& search() { return *m_search; }
    const QList<CommSettings>& savedList() const { return m_savedList; }
    void loadSavedList();
    QString currentModelText() const;
    QString folder() const { return m_folder; }
    QString programTitle() const { return m_oem.programTitle; }
    // The terminal window, or null while it has not been needed.
    frmTerminal* terminal() const;

    // The settings string of the current choice, and the status line.
    QString settingsString() const;
    QString statusText() const;
    bool statusBlinking() const { return tmrFlash.isActive(); }

    // Controls, named as the window's handlers know them.
    QListWidget* lstUnitID = nullptr;
    QListWidget* lstModel = nullptr;
    QListWidget* lstVersion = nullptr;
    QListWidget* lstSavedCfg = nullptr;
    QToolButton* butSaveCfg = nullptr;
    QCheckBox* cbExtended = nullptr;
    std::array<QToolButton*, kActionCount> butAction{};
    std::array<QLabel*, kActionCount> lblAction{};
    QLabel* lblInstructions = nullptr;
    QLabel* lblFlash = nullptr;
    QToolButton* butExit = nullptr;
    QLabel* picLogo = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblVersionNr = nullptr;
    QToolButton* butSystem = nullptr;
    QLineEdit* txtSet = nullptr;
    Blinker tmrFlash;   // the status line's blink
    QTimer tmrUpl;

signals:
    // A search ended (found, not found, interrupted).
    void searchEnded(UnitSearch::Outcome outcome);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void formLoad();
    void updateActionButtons(bool enable);
    void updateLstVersion();
    void setStatus(const QString& text);
    void setBlinking(bool on);
    void setExitStop(bool stop);
    void enableChoices(bool enable);
    void searchFinished(UnitSearch::Outcome outcome);
    void tmrUpl_Timer();
    void unloadForm();
    bool shiftHeld() const;
    int modelRowOfType(int modelType, bool module) const;

    LaunchPadOptions m_options;
    std::unique_ptr<ProcessLauncher> m_ownLauncher;
    ProcessLauncher* m_launcher = nullptr;
    QString m_folder;
    CommLink m_link;
    AppList m_apps;
    QList<ModelListItem> m_models;
    CfgRecord m_record;
    LaunchLevel m_level;
    OemTexts m_oem;
    int m_selectedEntry = 0;
    LaunchedPrograms m_launched;
    QList<CommSettings> m_savedList;
    std::unique_ptr<UnitSearch> m_search;
    std::unique_ptr<LazyTerminal> m_terminal;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_closeChecking = false;   // a close waits for ending programs
};
