#pragma once
// The table calibration window: RTD channel tables or Pyrx input tables, by one of four
// methods, one command at a time. The window never talks to the unit: it raises EvSend with
// a command text and takes the reply back through statusReceived. It is a top-level window
// of its own, so that it stays usable while the main window is disabled behind it.
#include "common/calibration/CalibrationPoint.h"
#include "common/record/CfgRecord.h"
#include "common/report/FileDialogs.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWindow;
class ctrVar;

// What the window reads of the program: the configuration record and the access level.
struct CalibrationWindowContext
{
    const CfgRecord* record = nullptr;
    bool factoryAccess = false;
    QString boxTitle;            // the program's title on the window's message boxes
    // The sequencer waits a second time after "ACK=WAIT" and reports the wait: a status
    // holding "wait" is then only shown. Without that wait every status is judged at once.
    bool waitStatusShownOnly = true;
};

class frmCalib : public QWidget
{
    Q_OBJECT
public:
    explicit frmCalib(const CalibrationWindowContext& context);
    ~frmCalib() override;

    // ---- Set by the wrapper before the window is shown ----
    qint16 channel = 0;          // 1-based; 0: the channels checked in "Multiple Tables"
    bool isPYRX = false;
    QString txtType = QStringLiteral("RTD ");
    // Edition switch: a status holding "wait" is only shown (the unit is still working).
    // Taken from the context when the window is made.
    bool waitStatusShownOnly = true;
    // The profile dialogs (path chosen, "" when cancelled); tests replace it.
    FileDialogFn profileDialog;

    // ---- State the window shows ----
    qint16 nrCalPts = 0;         // number of the last point
    qint16 calPt = 0;            // current point; nrCalPts + 1 is the finished position
    bool newCal = false;         // a reply "  OK" came while the window was open

    // ---- Controls ----
    QPlainTextEdit* txtInst = nullptr;
    std::array<QRadioButton*, 4> optMethod{};
    QGroupBox* frMethod = nullptr;
    QGroupBox* frChannels = nullptr;
    std::array<QCheckBox*, kCalibrationBoxes> cbChannel{};
    std::array<QString, kCalibrationBoxes> cbTag{};   // "True": the box may be enabled
    QProgressBar* bgChannels = nullptr;
    QGroupBox* frProgress = nullptr;
    QLabel* lblPoint = nullptr;
    QLabel* lblValue = nullptr;
    ctrVar* vcPoint = nullptr;
    QLabel* lblOhms = nullptr;
    QProgressBar* bgTotal = nullptr;
    QPlainTextEdit* txtStatus = nullptr;
    QPushButton* butSend = nullptr;
    QPushButton* butBack = nullptr;
    QPushButton* butNext = nullptr;
    QPushButton* butDone = nullptr;
    QAction* mnuProfileMenu = nullptr;
    std::array<QAction*, 2> mnuProfile{};

    // ---- What the wrapper and the main window call ----
    void initializeControls();
    void calibratePoint();
    void statusReceived(const QString& txt);

    // ---- Handlers ----
    void Form_Activate();
    void optMethod_Click(int m);
    void cbChannel_Click(int i);
    void butSend_Click();
    void butBack_Click();
    void butNext_Click();
    void butDone_Click();
    void mnuProfile_Click(int index);
    void vcPoint_Change();

    // The method chosen (None before a choice).
    CalibrationMethod method() const;
    const CalibrationKind& kind() const { return m_kind; }
    // The values of points 0..13 as the window holds them (kProfileNoValue: unset).
    const std::array<float, cfg::kRtdPoints>& pointValues() const { return m_pointValues; }
    // Whether a window coming forward after this focus window counts as an activation: the
    // user came from another window of the program, not from one of its message boxes or
    // dialogs (modal), nor from another program (none).
    static bool isActivationFrom(const QWindow* previousFocus, const QWindow* self);

signals:
    void EvDone(bool newData);
    void EvSend(const QString& outS);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void loadPointLimits(int i);
    void enablePoint(int i);
    void channelBoxPass();
    bool sendPoint();
    CalibrationCommand assembleCommand(int i);
    void setChannelBoxesEnabled(const ChannelBoxFlags& enabled);
    ChannelBoxFlags checkedBoxes() const;
    int boxCount() const;
    void setInstructions();
    void setStatusText(const QString& text);
    void setPointControlsShown(bool shown);
    void setPointControlsEnabled(bool enabled);
    bool pointCountRefused(int i);
    void loadProfile();
    void saveProfile();
    QString chooseProfile(bool forOpen);
    const CfgRecord& record() const { return *m_ctx.record; }

    CalibrationWindowContext m_ctx;
    CalibrationKind m_kind = CalibrationKind::rtd();
    int m_firstPoint = 1;
    ChannelRun m_run;
    std::array<float, cfg::kRtdPoints> m_pointValues{};
    bool m_isDC = false;
    QString m_profilePath;
    bool m_loadingControls = false;
    bool m_shownOnce = false;
    QString m_methodText;
    QString m_manualText;
    QPointer<QWindow> m_lastOtherFocus;
};
