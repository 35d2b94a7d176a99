#pragma once
// The firmware upload utility's window: "Send Firmware" and "Send Command" with their file
// dialogs, the unit's text in "Received Data", progress and typed commands in "Sent Data",
// the RS 422/485 turnaround delay, printing of the received text, and the two modes the
// settings' model field selects: the reboot repair ("REBOOT"), which detects the patch file
// the unit needs and sends it, and a firmware file named by the settings, sent at once.
// The boot-loader dialogue and the file rules live in the widget-free core; the window shows
// them and answers the dialogue's host calls.
#include "common/controls/progress/frmBgraph.h"
#include "common/controls/window/ProgramWindow.h"
#include "common/report/FileDialogs.h"
#include "common/report/PagedTextPrinting.h"
#include "upload/LoaderDialogue.h"
#include "upload/ReceivedDataText.h"
#include "upload/UploadContext.h"

#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTextEdit;
class QToolButton;
class ctrVar;
class frmTerminal;

// How a window is built; tests replace the dialogs and shorten the detection's waits.
struct UploadOptions
{
    frmBgraph::Ticks progressTicks = frmBgraph::Ticks::Timers;
    // The open dialog of both send buttons: the chosen path, "" when cancelled. Empty: the
    // suite's file dialog.
    std::function<QString(const FileFilter& filter)> fileDialog;
    // The printer dialog. Empty: the standard one.
    TextPrinterDialog printerDialog;
    // The reboot-repair detection: how long the unit's answer is read, how long the patch
    // name (or the settings' patch) stands before it is sent, and the progress window's
    // closing pause.
    int detectionReadMs = 15000;
    int detectionShowMs = 3000;
    int detectionClosingMs = 2000;
};

class frmUpload : public ProgramWindow, public LoaderHost
{
    Q_OBJECT
public:
    enum SendButton { SendFirmware = 0, SendCommand = 1 };

    explicit frmUpload(const UploadOptions& options = {}, QWidget* parent = nullptr);
    ~frmUpload() override;

    // Start-up with the program's command line (the settings string). False when the window
    // unloaded itself (no settings string).
    bool Form_Load(const QString& commandLine);

    // ---- Controls ----
    std::array<QToolButton*, 2> butSend{};   // "Send Firmware", "Send Command"
    QToolButton* butClear = nullptr;          // "Clear All"
    QToolButton* butExit = nullptr;           // "Exit", "Cancel" while a file is sent
    QGroupBox* fr485 = nullptr;
    QCheckBox* chk485 = nullptr;              // "RS 422/485 Connection"
    ctrVar* vcDelay = nullptr;                // the turnaround delay, 5 to 50 ms
    QLabel* lblDelay = nullptr;
    QLabel* lblRec = nullptr;
    QLabel* lblSend = nullptr;
    QTextEdit* txtRec = nullptr;              // "Received Data"
    QPlainTextEdit* txtSend = nullptr;        // "Sent Data"
    QLabel* imgLogo = nullptr;
    QLabel* lblCompany = nullptr;
    std::array<QAction*, 3> mnuFile{};        // "&Print", "-", "E&xit"
    QAction* mnuAbout = nullptr;
    QTimer tmrLoad;
    QTimer tmrDelay;
    QTimer tmrReboot;

    // ---- Handlers ----
    void tmrLoad_Timer();
    void tmrReboot_Timer();
    void tmrDelay_Timer();
    void butSend_Click(int index);
    void butExit_Click();
    void butClear_Click();
    void chk485_Click();
    void mnuFile_Click(int index);
    void mnuAbout_Click();
    void printTerminal();
    // A key typed into "Sent Data" (only while it is unlocked).
    void typeKey(int key, const QString& text);

    // ---- State ----
    UploadContext& context() { return m_ctx; }
    LoaderDialogue& dialogue() { return *m_dialogue; }
    frmBgraph& progress() { return *m_progress; }
    frmTerminal* terminal() const { return m_terminal; }
    QString programTitle() const;
    bool rebootMode() const { return m_rebootMode; }
    QString presetFile() const { return m_presetFile; }
    QString typedLine() const { return m_typedLine; }
    // A firmware upload or a command file is being sent ("Exit" reads "Cancel").
    bool sending() const { return m_sending; }
    // The commands of the last command file, as sent, with their waits.
    QStringList playedCommands() const { return m_playedCommands; }
    QList<int> playedWaits() const { return m_playedWaits; }

    // ---- Closing ----
    bool Form_QueryUnload() override;
    bool closeAtSystemEnd() override;

    // ---- LoaderHost ----
    int showMessage(const QString& text, int flags) override;
    bool turnaroundEnabled() const override;
    void turnaroundDelay() override;
    void focusTurnaround(bool delayEntry) override;
    void pressSendFirmware() override;
    void receivedDataChanged() override;
    void sentDataChanged() override;
    void uploadEnded() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_Unload() override;
    void Form_Activate() override;

private:
    void buildControls();
    void buildMenus();
    void setConnectedControls(bool connected);
    void setSendingState(bool sending);
    QString chooseFile(int index);
    bool playCommandFile(const QStringList& lines);
    void endOfSend();
    void refuse(const QString& message);

    UploadOptions m_options;
    UploadContext m_ctx;
    std::unique_ptr<LoaderDialogue> m_dialogue;
    frmBgraph* m_progress = nullptr;
    frmTerminal* m_terminal = nullptr;
    QString txtSet;
    bool m_rebootMode = false;
    QString m_presetFile;
    QString m_typedLine;
    bool m_sending = false;
    bool m_commandsCancelled = false;
    bool m_closeAfterSend = false;
    bool m_detecting = false;
    std::unique_ptr<ReceivedDataText> m_receivedText;
    qsizetype m_shownLength = 0;        // of the dialogue's received text, in the box
    quint64 m_shownRewrites = ~quint64(0);
    QStringList m_playedCommands;
    QList<int> m_playedWaits;
};
