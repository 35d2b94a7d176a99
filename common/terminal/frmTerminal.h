#pragma once
// The terminal window every program carries: all link traffic in a coloured log, the last
// piece in a one-line buffer view, listen and control mode (the user takes the link over
// and types raw frames), and at unload the capture file and the start of LogSplice.
#include "common/link/CommTerminal.h"
#include "common/terminal/PasswordReplyMask.h"
#include "common/terminal/TerminalLog.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class CommLink;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

// QColor of a colour number (red in the low byte).
QColor commColourToQColor(CommColour colour);

class frmTerminal : public QWidget, public CommTerminal
{
    Q_OBJECT
public:
    // Attaches itself to the link as its terminal.
    explicit frmTerminal(CommLink& link, QWidget* parent = nullptr);
    ~frmTerminal() override;

    // --- What the link calls ---
    void addTerminalData(const QString& text, CommColour colour) override;
    void addTerminalImediate(const QString& text, CommColour colour) override;
    void addTerminalControl(const QString& text, CommColour colour) override;

    // The program's tag names the window and the capture file ("Configuration Utility",
    // "Monitor Utility", "Launch Pad", ...).
    void setTag(const QString& tag);
    QString tag() const { return m_tag; }

    // Ctrl+T of a main window: shows the terminal modeless when hidden, hides it when shown.
    void toggleShown();
    // Shows the terminal modeless (with its tag set again) and brings it to the front.
    void showShown();

    // Listen (false) or control (true) mode, as the option buttons set it.
    void setControlMode(bool control);
    bool controlMode() const;

    // Unloading, when the program closes: closes the link, writes the capture and starts
    // LogSplice (not for a year folder that is a link out of the log folder, whose captures
    // LogSplice refuses: the error log says so once). A log folder that cannot be made, or a
    // capture that cannot be written there (a folder the user may not write to, a full disk,
    // a file-size limit), is reported once, the capture kept in the temporary folder (or said
    // to be lost). Runs once; later calls do nothing.
    void unload();
    // The capture written by unload ("" when none) and whether LogSplice was started.
    QString capturePath() const { return m_capturePath; }
    bool splicerStarted() const { return m_splicerStarted; }

    // The log behind txtTerm.
    const TerminalLog& log() const { return m_log; }
    // The typed line not yet sent.
    QString typedLine() const { return m_typedLine; }

    // For tests: the clock of the log's stamps and of the capture's name.
    void setClock(std::function<QDateTime()> clock);

    // The controls, named as the program's other windows know them.
    QTextEdit* txtTerm = nullptr;
    QLineEdit* txtImediate = nullptr;
    QPlainTextEdit* txtSend = nullptr;
    QRadioButton* optListen = nullptr;    // optControl(0)
    QRadioButton* optControl = nullptr;   // optControl(1)
    QCheckBox* chkCR = nullptr;
    QCheckBox* chkHex = nullptr;
    QCheckBox* chkBuffer = nullptr;
    QCheckBox* cbSaveLog = nullptr;
    QLineEdit* txtMax = nullptr;
    QComboBox* lstCommPort = nullptr;
    QLineEdit* txtSettings = nullptr;
    QPushButton* butApply = nullptr;
    QPushButton* butClear = nullptr;
    QPushButton* butExit = nullptr;
    QLabel* lblTypeCommands = nullptr;
    QTimer tmrLoad;
    QTimer tmrMon;
    QTimer tmrConnect;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void noteUnsplicedFolder(const QString& folder);
    void keepCaptureOutsideLogFolder(const QDateTime& when, const QString& failure);
    void buildControls();
    void showEdits();
    void showWholeLog();
    void scrollToEnd();
    void addData(const QString& text, const QColor& colour);
    void setTyping(bool unlocked);
    void setCaption(const QString& mode);
    void optionChanged();
    void portOrSettingsChanged();
    void butApply_Click();
    void butClear_Click();
    // Listen mode, shown: the controls show the link's settings now and follow them.
    void startMirror();
    void tmrMon_Timer();
    void tmrConnect_Timer();
    void txtMax_Change();
    void typedKey(QKeyEvent* key);
    QString receivedMasked(const QString& text, CommColour colour);

    QPointer<CommLink> m_link;
    TerminalLog m_log;
    PasswordReplyMask m_mask;
    QString m_tag;
    QString m_typedLine;
    int m_savedPort = 0;
    QString m_savedSettings;
    QString m_capturePath;
    bool m_splicerStarted = false;
    bool m_unloaded = false;
    bool m_updatingPort = false;
};
