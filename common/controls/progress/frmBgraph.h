#pragma once
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

// The progress and busy window of a program. A long operation shows it (not modal),
// writes its message, optionally shows the bar, switches the picture (116 busy, 302 done,
// 110 failure) and at the end starts the countdown after which the window unloads itself.
//
// "Loaded" follows the window's life as the rest of the program sees it: the first use
// (any setter, or showProgress) loads it, the countdown or a close unloads it, and
// progressShown() is true in between.
//
// The two timers (picture animation, 1 s; countdown, 100 ms) can be replaced by manual
// ticks, so a test drives the countdown without waiting.
class frmBgraph : public QWidget
{
    Q_OBJECT
public:
    enum class Ticks { Timers, Manual };
    // Where the bar stands: under the message (this suite's design) or above it (the older
    // programs' progress window).
    enum class BarPlace { BelowMessage, AboveMessage };

    explicit frmBgraph(QWidget* owner = nullptr, Ticks ticks = Ticks::Timers);
    ~frmBgraph() override;

    static constexpr int kIdlePicture = 114;
    static constexpr int kBusyPicture = 116;
    static constexpr int kDonePicture = 302;
    static constexpr int kFailurePicture = 110;

    // ---- What callers do ----
    void showProgress();                    // show without making it modal
    void setCaption(const QString& caption);   // callers give the program title and a blank
    QString caption() const;
    void setMessage(const QString& message);
    QString message() const;
    void setBarPlace(BarPlace place);
    void setBarVisible(bool visible);
    bool barVisible() const;
    void setBarMaximum(int maximum);
    int barMaximum() const;
    void setBarValue(int value);
    int barValue() const;
    void changePic(int newPic);
    int currentPic() const { return m_currentPic; }   // the last picture given to changePic
    int shownPic() const { return m_shownPic; }       // the picture on screen (animated)
    void setDelay100ms(int ticks);          // the remaining countdown, in 100 ms ticks
    int delay100ms() const { return m_delay100ms; }
    void setDisableCancel(bool disable);
    bool disableCancel() const { return m_disableCancel; }
    void startCountdown();                  // enables the countdown timer
    bool countdownRunning() const { return m_unloadEnabled; }
    bool progressShown() const { return m_loaded; }

    // The owner window was activated: while this window is on screen it takes the focus back
    // (once the activation is over).
    void keepFocus();

    // A close request from the user or from code. Returns true when the window unloaded.
    bool requestClose();

    // The hold the countdown was started with (delay100ms at startCountdown); -1 before the
    // first start. countdownHolds() keeps every start since construction or the last clear.
    int countdownHold() const { return m_countdownHolds.isEmpty() ? -1 : m_countdownHolds.last(); }
    QList<int> countdownHolds() const { return m_countdownHolds; }
    void clearCountdownHolds() { m_countdownHolds.clear(); }

    // ---- Event handlers, public so a manual tick source or a test can run them ----
    void Form_Activate();
    bool tickUnload();    // one countdown tick; false (nothing done) while the countdown is off
    bool tickPicture();   // one animation tick; false while the animation is off

    // Whether a message box is open (the countdown holds while one is); myMsgBox's flag by default.
    void setMsgBoxOpenQuery(std::function<bool()> query);

    // Where the message label stands, in twips inside the window.
    QRect labelRectTwips() const;
    QLabel* lblMsg() const { return m_lblMsg; }
    QProgressBar* bgComm() const { return m_bgComm; }
    QLabel* picIcon() const { return m_picIcon; }

signals:
    void progressShownChanged(bool shown);
    void countdownStarted(int hold);
    // Each new message, as it is set (a message replaced before the window is next painted too).
    void messageChanged(const QString& message);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ensureLoaded();
    void formLoad();
    void formUnload();
    void showPicture(int number);
    void centreLabel();

    Ticks m_ticks;
    BarPlace m_barPlace = BarPlace::BelowMessage;
    QLabel* m_picIcon = nullptr;
    QLabel* m_lblMsg = nullptr;
    QProgressBar* m_bgComm = nullptr;
    QTimer* m_tmrPic = nullptr;
    QTimer* m_tmrUnload = nullptr;
    std::function<bool()> m_msgBoxOpen;

    bool m_loaded = false;
    bool m_unloading = false;
    bool m_picEnabled = false;
    bool m_unloadEnabled = false;
    bool m_disableCancel = false;
    qint16 m_delay100ms = 0;
    int m_currentPic = kIdlePicture;
    int m_shownPic = kIdlePicture;
    int m_animation = 0;
    QList<int> m_countdownHolds;
};

// The program's own progress window: its main window creates and owns it and registers it
// here, so that code without a reference to the main window can reach it. nullptr clears.
void setProgramProgressWindow(frmBgraph* window);
frmBgraph* programProgressWindow();
// True while the program's progress window is loaded (false when none is registered).
bool programProgressShown();
