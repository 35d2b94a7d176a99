#pragma once
// The logged data utility's window: four buttons, the File and About menus, and two tabs,
// "Logged Data" with the records as text and "Graphics" with the series list beside the
// graph. It owns the program's context and the logged data; reading, converting, saving,
// exporting and printing are done by the widget-free log module, the window shows them.
#include "common/controls/progress/frmBgraph.h"
#include "common/controls/window/ProgramWindow.h"
#include "common/logfile/LoggedData.h"
#include "common/report/FileDialogs.h"
#include "common/report/PagedTextPrinting.h"
#include "common/text/LineText.h"
#include "logdata/LogDataContext.h"

#include <QColor>
#include <QDateTime>
#include <array>
#include <functional>
#include <memory>

class HbkGraphic;
struct PvCheckResult;
class LogProgress;
class QAction;
class QFrame;
class QLabel;
class QListWidget;
class LineTextView;
class QToolButton;
class QTabWidget;
class QTimer;
class frmTerminal;

// A stored caption or message as it reads on screen ("&&" shows one ampersand).
QString shownText(const QString& text);

// How a window is built; tests replace the dialogs, the clock and the progress ticks.
struct LogOptions
{
    frmBgraph::Ticks progressTicks = frmBgraph::Ticks::Timers;
    // The open (forOpen) and save dialogs: the chosen path, "" when cancelled. Empty: the
    // suite's file dialogs.
    std::function<QString(const QString& defaultName, bool forOpen, const FileFilter& filter)> fileDialog;
    // The printer dialog of both prints. Empty: the standard one.
    TextPrinterDialog printerDialog;
    std::function<QDateTime()> clock;
    // The memory free for opening a log, in bytes (-1: unknown). Empty: what the system says.
    std::function<qint64()> memoryRoom;
    // Long work lets the window's events through at most this often (0: at every step).
    int eventsEveryMs = 40;
    // The edition the program is (its main picks it).
    LogDataProfile profile = LogDataProfile::edition202();
};

class frmLog : public ProgramWindow
{
    Q_OBJECT
public:
    enum Tab { TabLoggedData = 0, TabGraphics = 1 };

    explicit frmLog(const LogOptions& options = {}, QWidget* parent = nullptr);
    ~frmLog() override;

    // Start-up with the program's command line (the settings string). False when the window
    // unloaded itself (no settings string).
    bool Form_Load(const QString& commandLine);

    // ---- Controls (captions and order as the user sees them) ----
    QFrame* frControls = nullptr;
    QToolButton* butReceive = nullptr;   // "Request P&&V"
    QToolButton* butClear = nullptr;     // "Clear Window"
    QToolButton* butPV = nullptr;        // "Delete P&&V History"
    QToolButton* butExit = nullptr;      // "Exit"
    QTabWidget* tabCtl = nullptr;
    LineTextView* txtData = nullptr;
    QListWidget* lstPv = nullptr;
    HbkGraphic* graph = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblCompany = nullptr;
    // "&Open Log File", "&Save Log File", "Export &Log (.csv)", "&Export Data (.csv)", "&Print",
    // a separator, "E&xit".
    std::array<QAction*, 7> mnuFile{};
    QAction* mnuAbout = nullptr;

    // ---- Handlers ----
    void mnuFile_Click(int index);
    void mnuAbout_Click();
    void butClear_Click();
    // "Request P&&V": the merge question when records are held, then the download.
    void butReceive_Click();
    // "Delete P&&V History": the caution question, then the delete.
    void butPV_Click();

    // ---- The unit's side (frmLogUnit.cpp) ----
    // The download's states.
    enum DownloadState : qint16
    {
        Idle = 0, WaitAnnouncement = 1, WaitCount = 2, Receiving = 3, Processing = 4, TimedOut = 5, Finishing = 6
    };
    QTimer* tmrReceive = nullptr;   // connects and starts the download
    QTimer* tmrStates = nullptr;    // the download's state machine
    QTimer* tmrPV = nullptr;        // connects and runs the delete
    void tmrReceive_Timer();
    void tmrStates_Timer();
    // Runs after the link's own receive step on every tick of its timer.
    void tmrCommOn_Timer();
    void tmrPV_Timer();
    qint16 downloadState() const { return m_downloadState; }
    // What the download has received and not yet processed.
    QString receivedText() const { return m_rxText; }
    bool linkBusy() const { return m_linkBusy; }
    // The first reply time-out of the download has passed.
    bool timeoutSeen() const { return m_timeoutSeen; }

    // File > Open: asks about unsaved data, then reads the file; true when a log was loaded.
    bool fileOpen();
    // File > Save Log File (1), Export Log (2), Export Data (3): the dialog, the overwrite
    // question and the writing; true when the file was written.
    bool fileSave(int index);
    void printGraphics();
    void printTerminal();

    // The list beside the graph from the graph's series.
    void reloadList();
    // The list's ticks applied to the graph (a tick by the user runs it once events are let
    // through).
    void lstPv_ItemCheck();
    // The graph beside the list (toggle: switch to over the list and back).
    void resizeGraphic(bool toggle);
    bool graphFullWidth() const { return m_graphFullWidth; }

    // Converts rawList and shows the result: the tab's text, the graph, the list.
    void convertAndShow(const QString& headerText, const QString& closingText);
    // The tab control and the buttons while nothing runs: Exit and "Clear Window", and the
    // two unit buttons when the settings name a unit.
    void setControlsIdle();
    // ... and while the link or a long operation holds the window.
    void setControlsBusy();
    // Save Log File, Export Log, Export Data and Print.
    void setFileEntriesEnabled(bool enabled);

    // ---- State ----
    LogDataContext& context() { return m_ctx; }
    LoggedData& data() { return m_data; }
    frmBgraph& progress() { return *m_progress; }
    LogProgress& progressSink() { return *m_sink; }
    frmTerminal* terminal() const { return m_terminal; }
    bool unitConnected() const { return m_ctx.unitConnected(); }
    QString programTitle() const;
    // The "Logged Data" tab's text, lines ended by CR LF.
    QString tabText() const;
    void setTabText(const QString& text);
    void setTabText(LineText text);
    void appendTabText(const QString& text);
    QString logPath;

    // ---- Closing ----
    bool Form_QueryUnload() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void Form_Unload() override;
    void Form_Activate() override;

private:
    void buildControls();
    void buildMenus();
    void Form_Resize();
    void tabCtl_Click(int previousTab);
    void layoutTabPages();
    void installSeries();
    // The source names as the window starts with them.
    void restoreSourceNames();
    void buildUnitTimers();
    void downloadStart();
    // The download's steps: what the link received taken into the received text, and the
    // state machine's step (each timer's tick runs one).
    void takeReceived();
    void stepDownload();
    // Runs a timer's step of the download, inStep set meanwhile; memory that runs out ends the
    // download with a message.
    void runDownloadStep(bool& inStep, void (frmLog::*step)());
    void downloadProcess();
    // Adds a piece the link received to the received text (each CR made CR LF, LFs dropped);
    // the number of CRs it held.
    int appendReceived(const QString& piece);
    // The received text's record lines checked into rawList (unsaved data when any was kept),
    // headerLine the time of the download; the received text is emptied.
    PvCheckResult keepReceivedRecords(LogProgress* progress);
    // The system ends the program: a download ends where it stands, its link closed and the
    // records that came kept as unsaved data. A step of it under way is let finish first
    // (its waits cut short); the close is then asked again.
    void endDownloadAtSystemEnd();
    void downloadTimedOut();
    void downloadNoResponse();
    void downloadRefused(const QString& answer);
    // The memory ran out on the way: the download ends with a message, and the window holds
    // what it held before it.
    void downloadOutOfMemory();
    // The download's link closed and its timer stopped.
    void stopLink();
    void downloadFinish();
    bool olderStream() const;
    // The lines the received text ended since the last look, counted as record lines that
    // arrived (and for bare lines, moving the bar).
    void countArrivedLines();
    void advanceReceived();
    void finishDelete();
    void showDeleteFailure(const QString& text);
    void showDeleteResult(const QString& reply);
    void setReceivedEcho(bool on);
    void echoUntilCount(const QString& piece);
    void waitProgressClosed();
    void showProgressStep(int picture, const QString& message);
    QString fileDialog(const QString& defaultName, bool forOpen, const FileFilter& filter);
    QString selectedTabText() const;

    LogOptions m_options;
    LogDataContext m_ctx;
    LoggedData m_data;
    frmBgraph* m_progress = nullptr;
    std::unique_ptr<LogProgress> m_sink;
    frmTerminal* m_terminal = nullptr;
    QString txtSet;
    int m_currentTab = TabLoggedData;
    int m_frameWidth = 0;
    bool m_graphFullWidth = false;
    bool m_reloading = false;
    bool m_checkPending = false;

    // The download (see frmLogUnit.cpp).
    qint16 m_downloadState = Idle;
    QString m_rxText;            // received text, each CR made CR LF, LFs dropped
    qint32 m_lineCount = 0;
    qint32 m_ignoredCount = 0;
    qint64 m_announcedCount = -1;    // the count line's records; -1 when the unit gave none
    bool m_overflowSeen = false;
    bool m_timeoutSeen = false;      // the first time-out of a download has passed
    bool m_endedByTimeout = false;   // ... and closed it
    int m_lastRecordCode = 0;        // bare lines: the code the bar last moved for
    qsizetype m_scannedTo = 0;       // where the next line to count begins
    qint64 m_recordsArrived = 0;     // record lines received after the count line
    bool m_echoToCount = false;      // the window shows received text until the count line
    QString m_echoTail;              // ... and the last characters shown, for a split mark
    // What the window held when the processing of a download began, to go back to when the
    // memory runs out on the way.
    struct DownloadMark
    {
        bool taken = false;
        bool converting = false;
        int arrivals = 0;          // rawList's arrivals
        bool unsaved = false;
        QString headerLine;
        bool fileEntries = false;
    };
    DownloadMark m_mark;
    bool m_linkBusy = false;     // a configuration read or the delete holds the link
    bool m_inCommTick = false;
    bool m_inStates = false;
};
