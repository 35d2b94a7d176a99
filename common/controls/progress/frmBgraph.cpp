/*
 * A progress window showing a picture, a message and a bar, all placed in twips, which loads
 * itself on first use: most setters call ensureLoaded, and formLoad then restores the design
 * state, starts the picture timer and emits progressShownChanged(true). The window only goes away
 * through a countdown held in m_delay100ms. startCountdown or a close request arms it, each
 * tickUnload takes one tick off unless a message box is open, and formUnload hides the window at
 * zero. With Ticks::Timers, the QTimers drive tickUnload every 100 ms and tickPicture every
 * second; otherwise those run only when called. A static QPointer names the program's own window.
 */
#include "common/controls/progress/frmBgraph.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/msgbox/ResourceIcons.h"
#include "common/platform/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

// Design places and sizes, in twips.
constexpr int kWindowWidth = 8445;
constexpr int kWindowHeight = 1335;
constexpr int kPicLeft = 180;
constexpr int kPicTop = 360;
constexpr int kPicSize = 480;
constexpr int kLabelLeft = 1260;
constexpr int kLabelTop = 360;
constexpr int kBarLeft = 1200;
constexpr int kBarTop = 900;
constexpr int kBarWidth = 6375;
constexpr int kBarHeight = 300;
// The label sits centred in the window above this much room at the bottom when the bar is hidden.
constexpr int kBottomRoomWithoutBar = 500;
// The bar above the message: level with the picture's top, the message this far under it.
constexpr int kBarTopAbove = kPicTop;
constexpr int kMessageUnderBar = 150;

// Holds are counted in unload ticks of 100 ms, so 15 keeps a message on screen for 1.5 s and 10
// keeps it for 1 s.
constexpr int kActivateHold = 15;
constexpr int kMessageHold = 10;
constexpr int kMsgBoxHold = 10;

// The leading blanks belong to the caption; formLoad restores it on each load.
const QString kDesignCaption = QStringLiteral("  Stelmarin Configuration");

QPointer<frmBgraph>& programWindow()
{
    // A QPointer clears itself when the window is destroyed, so programProgressWindow then returns
    // null instead of a dangling pointer.
    static QPointer<frmBgraph> w;
    return w;
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

frmBgraph::frmBgraph(QWidget* owner, Ticks ticks)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ticks(ticks)
    , m_msgBoxOpen(&msgBoxOpen)
{
    setObjectName(QStringLiteral("frmBgraph"));
    setFixedSize(twipsToPixels(kWindowWidth), twipsToPixels(kWindowHeight));
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPointSizeF(8.25);
    setFont(windowFont);
    setWindowTitle(kDesignCaption);

    m_picIcon = new QLabel(this);
    m_picIcon->setObjectName(QStringLiteral("picIcon"));
    m_picIcon->setGeometry(twipsRect(kPicLeft, kPicTop, kPicSize, kPicSize));

    m_lblMsg = new QLabel(this);
    m_lblMsg->setObjectName(QStringLiteral("Lbl_Msg"));
    m_lblMsg->setTextFormat(Qt::PlainText);
    m_lblMsg->setWordWrap(false);
    m_lblMsg->setMargin(0);
    m_lblMsg->setIndent(0);
    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPointSizeF(9.75);
    m_lblMsg->setFont(labelFont);

    m_bgComm = new QProgressBar(this);
    m_bgComm->setObjectName(QStringLiteral("Bg_Comm"));
    m_bgComm->setGeometry(twipsRect(kBarLeft, kBarTop, kBarWidth, kBarHeight));
    m_bgComm->setTextVisible(false);

    m_tmrPic = new QTimer(this);
    m_tmrPic->setObjectName(QStringLiteral("tmrPic"));
    m_tmrPic->setInterval(1000);
    connect(m_tmrPic, &QTimer::timeout, this, [this] { tickPicture(); });

    m_tmrUnload = new QTimer(this);
    m_tmrUnload->setObjectName(QStringLiteral("Tmr_Unload"));
    m_tmrUnload->setInterval(100);
    connect(m_tmrUnload, &QTimer::timeout, this, [this] { tickUnload(); });

    // Design state of the controls; the window itself is not loaded until first used.
    m_lblMsg->clear();
    m_lblMsg->move(twipsToPixels(kLabelLeft), twipsToPixels(kLabelTop));
    m_bgComm->setRange(0, 100);
    m_bgComm->setValue(0);
    m_bgComm->hide();
    // This calls showPicture rather than changePic, because changePic calls ensureLoaded and would
    // load the window during construction.
    showPicture(kIdlePicture);
}

frmBgraph::~frmBgraph() = default;

void frmBgraph::setMsgBoxOpenQuery(std::function<bool()> query)
{
    // An empty query puts the default back rather than leaving no query at all.
    m_msgBoxOpen = query ? std::move(query) : std::function<bool()>(&msgBoxOpen);
}

// ---- Load and unload ----

void frmBgraph::ensureLoaded()
{
    // While formUnload runs, a call that reaches a setter does not reload the window halfway
    // through unloading.
    if (!m_loaded && !m_unloading)
        formLoad();
}

void frmBgraph::formLoad()
{
    // A reloaded window starts from its design state; delay100ms is the window's variable
    // and keeps its value (Activate sets it anyway).
    setWindowTitle(kDesignCaption);
    m_lblMsg->clear();
    // Shrinks the cleared label so the previous message's size does not linger.
    m_lblMsg->adjustSize();
    m_lblMsg->move(twipsToPixels(kLabelLeft), twipsToPixels(kLabelTop));
    m_bgComm->setRange(0, 100);
    m_bgComm->setValue(0);
    m_bgComm->hide();

    m_loaded = true;
    m_disableCancel = false;
    m_picEnabled = true;
    // The isActive check keeps a running timer's phase, since start() would restart it.
    if (m_ticks == Ticks::Timers && !m_tmrPic->isActive())
        m_tmrPic->start();
    changePic(kIdlePicture);
    emit progressShownChanged(true);
}

void frmBgraph::formUnload()
{
    if (m_unloading || !m_loaded)
        return;
    // Set first so that a re-entrant close during hide() returns at once.
    m_unloading = true;
    hide();
    m_loaded = false;
    m_picEnabled = false;
    m_unloadEnabled = false;
    m_tmrPic->stop();
    m_tmrUnload->stop();
    m_currentPic = kIdlePicture;
    m_animation = 0;
    showPicture(kIdlePicture);
    m_unloading = false;
    emit progressShownChanged(false);
}

// ---- Caller's interface ----

void frmBgraph::showProgress()
{
    ensureLoaded();
    if (isVisible()) {
        // Already up, perhaps behind another window: bring it to the front.
        raise();
        activateWindow();
        return;
    }
    {
        QRect area;
        // Centres over the owner's window when it is visible, otherwise over the screen's
        // available area; a 400-pixel-wide area at x 0 puts a 200-pixel window at x 100.
        if (QWidget* owner = parentWidget(); owner && owner->window()->isVisible())
            area = owner->window()->frameGeometry();
        else if (QScreen* s = screen())
            area = s->availableGeometry();
        if (area.isValid())
            move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    activateWindow();
}

void frmBgraph::setCaption(const QString& caption)
{
    ensureLoaded();
    setWindowTitle(caption);
}

QString frmBgraph::caption() const
{
    return windowTitle();
}

void frmBgraph::setMessage(const QString& message)
{
    ensureLoaded();
    // Equal text skips re-centring, the hold reset and the signal.
    if (message == m_lblMsg->text())
        return;   // no change, no change event
    m_lblMsg->setText(message);
    centreLabel();
    // Each new message sets the remaining hold to 10 ticks, so it stays at least 1 s once a
    // countdown runs.
    m_delay100ms = kMessageHold;
    emit messageChanged(message);
}

QString frmBgraph::message() const
{
    return m_lblMsg->text();
}

void frmBgraph::setBarPlace(BarPlace place)
{
    m_barPlace = place;
    // Above the message, the bar sits at 360 twips, level with the picture's top.
    const int top = place == BarPlace::AboveMessage ? kBarTopAbove : kBarTop;
    m_bgComm->setGeometry(twipsRect(kBarLeft, top, kBarWidth, kBarHeight));
    if (!m_lblMsg->text().isEmpty())
        centreLabel();
}

void frmBgraph::setBarVisible(bool visible)
{
    ensureLoaded();
    m_bgComm->setVisible(visible);
    if (m_barPlace == BarPlace::AboveMessage && !m_lblMsg->text().isEmpty())
        centreLabel();
}

bool frmBgraph::barVisible() const
{
    return !m_bgComm->isHidden();
}

void frmBgraph::setBarMaximum(int maximum)
{
    ensureLoaded();
    // The maximum never falls below the minimum of 0, so setBarMaximum(-5) gives 0.
    m_bgComm->setMaximum(std::max(maximum, m_bgComm->minimum()));
}

int frmBgraph::barMaximum() const
{
    return m_bgComm->maximum();
}

void frmBgraph::setBarValue(int value)
{
    ensureLoaded();
    // Clamped because QProgressBar ignores out-of-range values; 150 with a maximum of 100 shows a
    // full bar.
    m_bgComm->setValue(std::clamp(value, m_bgComm->minimum(), m_bgComm->maximum()));
}

int frmBgraph::barValue() const
{
    return m_bgComm->value();
}

void frmBgraph::changePic(int newPic)
{
    ensureLoaded();
    m_currentPic = newPic;
    m_animation = 0;
    showPicture(newPic);
}

void frmBgraph::setDelay100ms(int ticks)
{
    ensureLoaded();
    // The hold is a 16-bit count, so 40000 is stored as 32767.
    m_delay100ms = qint16(std::clamp<int>(ticks, std::numeric_limits<qint16>::min(),
                                          std::numeric_limits<qint16>::max()));
}

void frmBgraph::setDisableCancel(bool disable)
{
    ensureLoaded();
    m_disableCancel = disable;
}

void frmBgraph::startCountdown()
{
    ensureLoaded();
    m_countdownHolds << m_delay100ms;
    m_unloadEnabled = true;
    if (m_ticks == Ticks::Timers && !m_tmrUnload->isActive())
        m_tmrUnload->start();
    emit countdownStarted(m_delay100ms);
}

void frmBgraph::keepFocus()
{
    if (!m_loaded || !isVisible())
        return;
    // The activation is queued, and by the time it runs the window may be gone or hidden, hence
    // the QPointer and the visibility check.
    QPointer<frmBgraph> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible())
            self->activateWindow();
    });
}

// Returns true when the window is unloaded or was never loaded. A disabled cancel refuses the
// close, an armed countdown unloads at once, and otherwise a one-tick countdown is armed so the
// next tick unloads.
bool frmBgraph::requestClose()
{
    if (!m_loaded)
        return true;
    if (m_disableCancel)
        return false;
    if (m_unloadEnabled) {
        formUnload();
        return true;
    }
    // A busy window is not closed under its operation: it goes through the countdown.
    m_delay100ms = 1;
    m_unloadEnabled = true;
    if (m_ticks == Ticks::Timers && !m_tmrUnload->isActive())
        m_tmrUnload->start();
    return false;
}

// ---- Event handlers ----

void frmBgraph::Form_Activate()
{
    if (!m_loaded)
        return;
    // Activation guarantees the last message a moment on screen; it never cuts short a
    // longer hold that a running countdown was given (the wait for a rebooting unit).
    if (!m_unloadEnabled || m_delay100ms < kActivateHold)
        m_delay100ms = kActivateHold;
    m_picEnabled = true;
    if (m_ticks == Ticks::Timers && !m_tmrPic->isActive())
        m_tmrPic->start();
}

bool frmBgraph::tickUnload()
{
    if (!m_unloadEnabled || !m_loaded)
        return false;
    // A hold of 3 while a box is open becomes 10, so after the box closes ten more ticks pass
    // before the unload.
    if (m_msgBoxOpen && m_msgBoxOpen()) {
        // Held while a box is open, and at least one second more after it closes.
        if (m_delay100ms < kMsgBoxHold)
            m_delay100ms = kMsgBoxHold;
        return true;
    }
    --m_delay100ms;
    if (m_delay100ms <= 0) {
        m_disableCancel = false;
        formUnload();
    }
    return true;
}

bool frmBgraph::tickPicture()
{
    if (!m_picEnabled || !m_loaded)
        return false;
    // m_animation cycles from 0 to 3. The busy picture steps through four numbers from
    // kBusyPicture, the idle picture alternates between two, and any other picture stays still.
    ++m_animation;
    if (m_animation > 3)
        m_animation = 0;
    if (m_currentPic == kBusyPicture)
        showPicture(kBusyPicture + m_animation);
    else if (m_currentPic == kIdlePicture)
        showPicture(kIdlePicture + m_animation % 2);
    m_picIcon->update();
    return true;
}

bool frmBgraph::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void frmBgraph::closeEvent(QCloseEvent* e)
{
    // Our own unload hides the window; every other close is a request.
    e->ignore();
    requestClose();
}

// ---- Drawing ----

void frmBgraph::showPicture(int number)
{
    m_shownPic = number;
    // A number without a picture leaves the box empty rather than stopping the operation.
    m_picIcon->setPixmap(resourceIcon(number, twipsToPixels(kPicSize)));
}

void frmBgraph::centreLabel()
{
    m_lblMsg->adjustSize();
    const int w = pixelsToTwips(m_lblMsg->width());
    const int h = pixelsToTwips(m_lblMsg->height());
    // For a label 240 twips high, the top is (1335-500-240)/2 = 297 with no bar, (900-240)/2 = 330
    // with the bar below, and 360+300+150 = 810 with the bar above.
    int top = (kWindowHeight - kBottomRoomWithoutBar - h) / 2;
    if (barVisible())
        top = m_barPlace == BarPlace::AboveMessage ? kBarTopAbove + kBarHeight + kMessageUnderBar : (kBarTop - h) / 2;
    // The label is centred over the bar, so a 3000-twip label goes to 1200+(6375-3000)/2 = 2887.
    const int left = kBarLeft + (kBarWidth - w) / 2;
    m_lblMsg->move(twipsToPixels(left), twipsToPixels(top));
}

QRect frmBgraph::labelRectTwips() const
{
    const QRect g = m_lblMsg->geometry();
    return QRect(pixelsToTwips(g.x()), pixelsToTwips(g.y()), pixelsToTwips(g.width()),
                 pixelsToTwips(g.height()));
}

// ---- The program's window ----

void setProgramProgressWindow(frmBgraph* window)
{
    programWindow() = window;
}

frmBgraph* programProgressWindow()
{
    return programWindow().data();
}

bool programProgressShown()
{
    // Returns false when no window was set or the window has been destroyed.
    const frmBgraph* w = programWindow().data();
    return w && w->progressShown();
}
