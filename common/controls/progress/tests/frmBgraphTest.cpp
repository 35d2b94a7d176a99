#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/msgbox/frmMyMsgBox.h"
#include "common/controls/progress/frmBgraph.h"
#include "common/services/PumpWait.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A progress window driven by hand, with a message box flag the test sets.
struct Window
{
    frmBgraph w{nullptr, frmBgraph::Ticks::Manual};
    bool boxOpen = false;
    Window()
    {
        w.setMsgBoxOpenQuery([this] { return boxOpen; });
    }
    // A caller's start: shown, busy picture, caption and message.
    void begin(const QString& message, bool bar = false)
    {
        w.setBarVisible(bar);
        w.showProgress();
        w.changePic(116);
        w.setCaption("KRVCFG0202 ");
        w.setMessage(message);
    }
    // Ticks until the window unloads; the count, or -1 when it is still there after limit.
    int ticksUntilUnloaded(int limit = 2000)
    {
        for (int n = 1; n <= limit; ++n) {
            w.tickUnload();
            if (!w.progressShown())
                return n;
        }
        return -1;
    }
};

} // namespace

TEST(frmBgraph, LoadShowAndUnload)
{
    Window t;
    QSignalSpy shown(&t.w, &frmBgraph::progressShownChanged);
    EXPECT_FALSE(t.w.progressShown());
    t.begin("Requesting Configuration Data. Please wait...", true);
    EXPECT_TRUE(t.w.progressShown());
    EXPECT_TRUE(t.w.isVisible());
    EXPECT_FALSE(t.w.disableCancel());
    EXPECT_EQ(t.w.caption(), "KRVCFG0202 ");
    EXPECT_EQ(t.w.currentPic(), 116);
    EXPECT_TRUE(t.w.barVisible());
    t.w.setBarValue(40);
    EXPECT_EQ(t.w.barValue(), 40);
    EXPECT_EQ(shown.count(), 1);

    // Busy: the countdown is off, so nothing closes it.
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(t.w.tickUnload());
    EXPECT_TRUE(t.w.progressShown());

    t.w.changePic(302);
    t.w.startCountdown();
    EXPECT_GT(t.ticksUntilUnloaded(), 0);
    EXPECT_FALSE(t.w.progressShown());
    EXPECT_FALSE(t.w.isVisible());
    EXPECT_FALSE(t.w.countdownRunning());
    EXPECT_EQ(t.w.currentPic(), 114);
    EXPECT_EQ(shown.count(), 2);
    EXPECT_FALSE(shown.last().at(0).toBool());

    // Shown again after it unloaded, it starts from its design state.
    t.w.showProgress();
    EXPECT_TRUE(t.w.progressShown());
    EXPECT_EQ(t.w.message(), "");
    EXPECT_FALSE(t.w.barVisible());
    EXPECT_EQ(t.w.barValue(), 0);
    EXPECT_EQ(t.w.caption(), "  Stelmarin Configuration");
    EXPECT_EQ(t.w.currentPic(), 114);
}

TEST(frmBgraph, CountdownHoldsInTicks)
{
    // The hold set after the last message is the count of 100 ms ticks before the unload.
    for (int hold : {1, 20, 90}) {
        Window t;
        t.begin("Command Sent. Please wait for execution...");
        t.w.Form_Activate();
        t.w.setMessage("Command executed.");
        t.w.changePic(302);
        t.w.setDelay100ms(hold);
        t.w.startCountdown();
        EXPECT_EQ(t.w.countdownHold(), hold);
        EXPECT_EQ(t.ticksUntilUnloaded(), hold);
    }
    // With the message set last, the hold is one second.
    Window t;
    t.begin("Sending Configuration Data. Please wait...");
    t.w.setDelay100ms(90);
    t.w.setMessage("Done.");
    t.w.startCountdown();
    EXPECT_EQ(t.w.countdownHold(), 10);
    EXPECT_EQ(t.ticksUntilUnloaded(), 10);
    // The same text again is no change and keeps the hold.
    t.begin("Same");
    t.w.setDelay100ms(30);
    t.w.setMessage("Same");
    t.w.startCountdown();
    EXPECT_EQ(t.ticksUntilUnloaded(), 30);
    EXPECT_EQ(t.w.countdownHolds(), (QList<int>{10, 30}));
}

TEST(frmBgraph, ActivationSetsOneAndAHalfSeconds)
{
    Window t;
    t.begin("Working");
    t.w.setDelay100ms(3);
    t.w.Form_Activate();   // before the countdown: 1.5 s
    EXPECT_EQ(t.w.delay100ms(), 15);
    t.w.startCountdown();
    for (int i = 0; i < 12; ++i)
        t.w.tickUnload();
    t.w.Form_Activate();   // a short remainder goes back up to 1.5 s
    EXPECT_EQ(t.w.delay100ms(), 15);

    // A long hold (the wait for a rebooting unit) is not cut short by an activation.
    Window r;
    r.begin("Command Sent. Please wait for execution...");
    r.w.setDelay100ms(90);
    r.w.startCountdown();
    for (int i = 0; i < 10; ++i)
        r.w.tickUnload();
    r.w.Form_Activate();
    EXPECT_EQ(r.w.delay100ms(), 80);
    EXPECT_EQ(r.ticksUntilUnloaded(), 80);
}

TEST(frmBgraph, MessageBoxHoldsTheCountdown)
{
    Window t;
    t.begin("Retrieve failed.");
    t.w.setDelay100ms(5);
    t.w.startCountdown();
    t.w.tickUnload();
    t.w.tickUnload();
    t.boxOpen = true;
    for (int i = 0; i < 500; ++i)
        t.w.tickUnload();
    EXPECT_TRUE(t.w.progressShown());
    EXPECT_EQ(t.w.delay100ms(), 10);
    t.boxOpen = false;
    EXPECT_EQ(t.ticksUntilUnloaded(), 10);   // one second after the box closed

    // A longer hold is held where it stands, not shortened.
    Window r;
    r.begin("Command Sent.");
    r.w.setDelay100ms(90);
    r.w.startCountdown();
    r.boxOpen = true;
    for (int i = 0; i < 200; ++i)
        r.w.tickUnload();
    r.boxOpen = false;
    EXPECT_EQ(r.ticksUntilUnloaded(), 90);
}

TEST(frmBgraph, RealMessageBoxHoldsTheCountdown)
{
    MsgBoxScript::reset();
    frmBgraph w(nullptr, frmBgraph::Ticks::Manual);   // asks myMsgBox's own flag
    w.showProgress();
    w.setMessage("Retrieve failed.");
    w.changePic(110);
    w.setDelay100ms(2);
    w.startCountdown();
    bool stillShown = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<frmMyMsgBox*>(top); box && box->isVisible()) {
                poll.stop();
                for (int i = 0; i < 100; ++i)
                    w.tickUnload();
                stillShown = w.progressShown();
                box->butMsg(0)->click();
                return;
            }
        }
    });
    poll.start();
    EXPECT_EQ(myMsgBox("No response from remote unit. Check connection and try again.", 16, "T"), 1);
    EXPECT_TRUE(stillShown);
    // One second after the box, or 1.5 s where closing the box gave the window back the focus.
    int n = 0;
    while (w.progressShown() && n < 100) {
        w.tickUnload();
        ++n;
    }
    EXPECT_TRUE(n == 10 || n == 15) << n;
}

TEST(frmBgraph, CloseRequests)
{
    // Busy window, countdown off: the close becomes a one-tick countdown.
    Window t;
    t.begin("Busy");
    EXPECT_FALSE(t.w.requestClose());
    EXPECT_TRUE(t.w.progressShown());
    EXPECT_TRUE(t.w.countdownRunning());
    EXPECT_EQ(t.ticksUntilUnloaded(), 1);

    // disableCancel: nothing happens, also through the window's close.
    Window d;
    d.begin("Writing firmware");
    d.w.setDisableCancel(true);
    EXPECT_FALSE(d.w.requestClose());
    d.w.close();
    EXPECT_TRUE(d.w.progressShown());
    EXPECT_TRUE(d.w.isVisible());
    EXPECT_FALSE(d.w.countdownRunning());
    // The countdown's end clears disableCancel.
    d.w.setDelay100ms(2);
    d.w.startCountdown();
    EXPECT_FALSE(d.w.requestClose());
    EXPECT_EQ(d.ticksUntilUnloaded(), 2);
    EXPECT_FALSE(d.w.disableCancel());

    // Counting down: the close goes ahead at once.
    Window c;
    c.begin("Done");
    c.w.setDelay100ms(50);
    c.w.startCountdown();
    c.w.close();
    EXPECT_FALSE(c.w.progressShown());
    EXPECT_FALSE(c.w.isVisible());
}

TEST(frmBgraph, PictureAnimation)
{
    Window t;
    t.begin("Busy");
    QList<int> seen;
    for (int i = 0; i < 5; ++i) {
        t.w.tickPicture();
        seen << t.w.shownPic();
    }
    EXPECT_EQ(seen, (QList<int>{117, 118, 119, 116, 117}));
    for (int still : {110, 302}) {
        t.w.changePic(still);
        for (int i = 0; i < 5; ++i) {
            t.w.tickPicture();
            EXPECT_EQ(t.w.shownPic(), still);
        }
    }
    t.w.changePic(114);
    seen.clear();
    for (int i = 0; i < 5; ++i) {
        t.w.tickPicture();
        seen << t.w.shownPic();
    }
    EXPECT_EQ(seen, (QList<int>{115, 114, 115, 114, 115}));
    EXPECT_FALSE(t.w.picIcon()->pixmap().isNull());

    // Unloaded, the animation stops.
    t.w.startCountdown();
    t.ticksUntilUnloaded();
    EXPECT_FALSE(t.w.tickPicture());
}

TEST(frmBgraph, LabelCentredOnTheBar)
{
    Window t;
    t.begin("Requesting Configuration Data. Please wait...", true);
    QRect r = t.w.labelRectTwips();
    EXPECT_NEAR(r.top(), (900 - r.height()) / 2, 15);
    EXPECT_NEAR(r.left() + r.width() / 2.0, 1200 + 6375 / 2.0, 15);

    t.w.setBarVisible(false);
    t.w.setMessage("Retrieve Configuration Data procedures successfully completed.");
    r = t.w.labelRectTwips();
    EXPECT_NEAR(r.top(), (1335 - 500 - r.height()) / 2, 15);
    EXPECT_NEAR(r.left() + r.width() / 2.0, 1200 + 6375 / 2.0, 15);
}

TEST(frmBgraph, TwoWindowsAndTheProgramsWindow)
{
    Window a;
    Window b;
    a.begin("A");
    b.begin("B");
    b.w.setDelay100ms(3);
    b.w.startCountdown();
    EXPECT_EQ(b.ticksUntilUnloaded(), 3);
    EXPECT_TRUE(a.w.progressShown());
    EXPECT_FALSE(b.w.progressShown());

    EXPECT_FALSE(programProgressShown());
    {
        auto* w = new frmBgraph(nullptr, frmBgraph::Ticks::Manual);
        setProgramProgressWindow(w);
        EXPECT_EQ(programProgressWindow(), w);
        EXPECT_FALSE(programProgressShown());
        w->showProgress();
        EXPECT_TRUE(programProgressShown());
        delete w;
    }
    EXPECT_EQ(programProgressWindow(), nullptr);
    EXPECT_FALSE(programProgressShown());
}

TEST(frmBgraph, RealTimersCloseTheWindow)
{
    // The waiting caller's way: pump events until progressShown clears.
    frmBgraph w;
    w.showProgress();
    w.changePic(116);
    w.setMessage("Working");
    ASSERT_TRUE(pumpWait(20000, [&] { return w.shownPic() != 116; }));   // the animation runs
    w.setMessage("Done.");
    w.changePic(302);
    w.setDelay100ms(3);
    w.startCountdown();
    EXPECT_TRUE(pumpWait(60000, [&] { return !w.progressShown(); }));
    EXPECT_FALSE(w.isVisible());
}
