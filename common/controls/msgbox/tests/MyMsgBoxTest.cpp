#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/msgbox/ResourceIcons.h"
#include "common/controls/msgbox/frmMyMsgBox.h"
#include "common/platform/EndRequests.h"
#include "common/platform/SystemSound.h"
#include "common/platform/Twips.h"
#include "common/services/ErrorHandler.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace MsgBoxFlags;

namespace {

frmMyMsgBox* openBox()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* b = qobject_cast<frmMyMsgBox*>(w); b && b->isVisible())
            return b;
    }
    return nullptr;
}

// Runs a real box; whileOpen gets the box once it is on screen. A watchdog closes a box
// that nothing answers, so a broken box fails the test instead of hanging it.
int runBox(const std::function<int()>& call, const std::function<void(frmMyMsgBox*)>& whileOpen)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (seen)
            return;
        if (frmMyMsgBox* b = openBox()) {
            seen = true;
            whileOpen(b);
        }
    });
    bool watchdogFired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    watchdog.setInterval(60000);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        watchdogFired = true;
        if (frmMyMsgBox* b = openBox())
            b->close();
    });
    poll.start();
    watchdog.start();
    const int result = call();
    EXPECT_TRUE(seen) << "the box was never shown";
    EXPECT_FALSE(watchdogFired) << "the box did not close by itself";
    return result;
}

class MyMsgBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MsgBoxScript::reset();
        setSystemSoundRecorder([this](const QString& alias) { sounds << alias; });
    }
    void TearDown() override
    {
        setSystemSoundRecorder({});
        MsgBoxScript::reset();
    }
    QStringList sounds;
};

} // namespace

TEST(MsgBoxRules, ButtonsCodesAndDefaults)
{
    struct Case
    {
        int flags;
        int timeOut;
        QStringList captions;
        QList<int> codes;
        int defaultIndex;
    };
    const Case cases[] = {
        {OkOnly, 0, {"Ok"}, {1}, 0},
        {OkOnly, 5, {}, {}, -1},                        // a note that closes by itself
        {OkCancel, 0, {"Ok", "Cancel"}, {1, 2}, 0},
        {AbortRetryIgnore, 0, {"Ok"}, {1}, 0},          // not offered: "Ok" alone
        {AbortRetryIgnore, 3, {}, {}, -1},
        {YesNoCancel | DefaultButton3, 0, {"Yes", "No", "Cancel"}, {6, 7, 2}, 2},
        {YesNo | DefaultButton2, 10, {"Yes", "No"}, {6, 7}, 1},
        {RetryCancel | DefaultButton2, 0, {"Retry", "Cancel"}, {4, 2}, 1},
        {YesNo | DefaultButton3, 0, {"Yes", "No"}, {6, 7}, 0},      // default names no shown button
        {YesNoCancel | 768, 0, {"Yes", "No", "Cancel"}, {6, 7, 2}, 0}, // other default bits: the first
        {6, 0, {"Ok"}, {1}, 0},
        {15 | Critical, 0, {"Ok"}, {1}, 0},
    };
    for (const Case& c : cases) {
        const QList<MsgBoxButton> b = msgBoxButtons(c.flags, c.timeOut);
        QStringList captions;
        QList<int> codes;
        for (const MsgBoxButton& x : b) {
            captions << x.caption;
            codes << x.code;
        }
        EXPECT_EQ(captions, c.captions) << c.flags;
        EXPECT_EQ(codes, c.codes) << c.flags;
        EXPECT_EQ(msgBoxDefaultIndex(c.flags, int(b.size())), c.defaultIndex) << c.flags;
    }
    EXPECT_EQ(msgBoxDefaultAnswer(YesNo | DefaultButton2, 10), MsgBoxResult::No);
    EXPECT_EQ(msgBoxDefaultAnswer(Information, 1), MsgBoxResult::Cancel);
    EXPECT_EQ(msgBoxDefaultAnswer(OkOnly, 0), MsgBoxResult::Ok);

    // Custom captions replace their own button's caption only; the codes stay.
    const QList<MsgBoxButton> custom = msgBoxButtons(YesNoCancel, 0, "Change", "", "Abandon");
    ASSERT_EQ(custom.size(), 3);
    EXPECT_EQ(custom[0].caption, "Change");
    EXPECT_EQ(custom[1].caption, "No");
    EXPECT_EQ(custom[2].caption, "Abandon");
    EXPECT_EQ(custom[2].code, 2);
    // A caption for a button that is not shown adds nothing.
    EXPECT_EQ(msgBoxButtons(YesNo, 0, "", "", "Extra").size(), 2);
}

TEST(MsgBoxRules, IconsAndSounds)
{
    const struct
    {
        int flags;
        int picture;
        const char* sound;
    } cases[] = {
        {Critical, 110, "SystemHand"},
        {Exclamation, 111, "SystemExclamation"},
        {Question, 113, "SystemQuestion"},
        {Information, MsgBoxPictureInformation, "SystemExclamation"},
        {0, MsgBoxPictureNone, ""},
        {128, MsgBoxPictureNone, ""},
        {YesNo | Question | DefaultButton2, 113, "SystemQuestion"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(msgBoxPictureNumber(c.flags), c.picture) << c.flags;
        EXPECT_EQ(msgBoxSoundAlias(c.flags), QString::fromLatin1(c.sound)) << c.flags;
    }
    for (int n : {110, 111, 113, 114, 115, 116, 117, 118, 119, 200, 204, 300, 301, 302, 303, 304, 400, 401, 402})
        EXPECT_FALSE(resourceIcon(n, 32).isNull()) << n;
    for (int n : {112, 305, 399, 403, 999})
        EXPECT_TRUE(resourceIcon(n, 32).isNull()) << n;
    // Run and pause share a button: they must look different.
    EXPECT_NE(resourceIcon(401).toImage(), resourceIcon(402).toImage());
    EXPECT_FALSE(informationIcon(32).isNull());
    // Animation frames are different pictures.
    EXPECT_NE(resourceIcon(116).toImage(), resourceIcon(117).toImage());
    EXPECT_NE(resourceIcon(114).toImage(), resourceIcon(115).toImage());
}

TEST_F(MyMsgBoxTest, InformationNoteTimesOutWithoutButtons)
{
    int buttons = -1;
    int picture = -2;
    QString title;
    const int r = runBox([] { return myMsgBox("Framing error on COM1", Information, "KRVMON0202", 1); },
                         [&](frmMyMsgBox* b) {
                             buttons = b->shownButtonCount();
                             picture = b->pictureNumber();
                             title = b->windowTitle();
                             EXPECT_TRUE(b->timeOutRunning());
                             EXPECT_TRUE(msgBoxOpen());
                         });
    EXPECT_EQ(r, MsgBoxResult::Cancel);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(picture, MsgBoxPictureInformation);
    EXPECT_EQ(title, " KRVMON0202");
    EXPECT_EQ(sounds, QStringList{"SystemExclamation"});
    EXPECT_FALSE(msgBoxOpen());
    const MsgBoxRecord rec = MsgBoxScript::lastRecord();
    EXPECT_EQ(rec.message, "Framing error on COM1");
    EXPECT_EQ(rec.answer, 2);
    EXPECT_FALSE(rec.scripted);
}

TEST_F(MyMsgBoxTest, TimeOutPressesTheDefaultButton)
{
    // Flags 260: Yes and No, the second the default. The real timer runs out after 1 s.
    QStringList captions;
    QWidget* focused = nullptr;
    QPushButton* no = nullptr;
    int r = runBox([] { return myMsgBox("Keep the new settings?", YesNo | DefaultButton2, "T", 1); },
                   [&](frmMyMsgBox* b) {
                       for (int i = 0; i < b->shownButtonCount(); ++i)
                           captions << b->butMsg(i)->text();
                       focused = b->focusWidget();
                       no = b->butMsg(1);
                       EXPECT_TRUE(no->isDefault());
                   });
    EXPECT_EQ(r, MsgBoxResult::No);
    EXPECT_EQ(captions, (QStringList{"Yes", "No"}));
    EXPECT_EQ(focused, no);
    EXPECT_TRUE(sounds.isEmpty());

    // With ten seconds, the time-out's tick is run rather than waited for.
    r = runBox([] { return myMsgBox("Keep?", 260, "T", 10); },
               [](frmMyMsgBox* b) {
                   EXPECT_EQ(b->tmrOut()->interval(), 10000);
                   b->tmrOut_Timer();
               });
    EXPECT_EQ(r, MsgBoxResult::No);
}

TEST_F(MyMsgBoxTest, CustomCaptionsFontAndEachButtonsCode)
{
    // Flags 563: Yes, No and Cancel, exclamation, the third the default.
    for (int press = 0; press < 3; ++press) {
        sounds.clear();
        QStringList captions;
        int defaultIndex = -1;
        QString family;
        const int r = runBox(
            [] { return myMsgBox("Firmware of file and unit differ.", 563, "KRVCFG0202", 0, "Arial", "Change", "Keep", "Cancel"); },
            [&](frmMyMsgBox* b) {
                for (int i = 0; i < b->shownButtonCount(); ++i)
                    captions << b->butMsg(i)->text();
                defaultIndex = b->defaultButtonIndex();
                family = b->lblMsg()->font().family();
                EXPECT_EQ(b->focusWidget(), b->butMsg(2));
                EXPECT_FALSE(b->timeOutRunning());
                b->butMsg(press)->click();
            });
        EXPECT_EQ(captions, (QStringList{"Change", "Keep", "Cancel"}));
        EXPECT_EQ(defaultIndex, 2);
        EXPECT_EQ(family, "Arial");
        EXPECT_EQ(r, (QList<int>{6, 7, 2}[press]));
        EXPECT_EQ(sounds, QStringList{"SystemExclamation"});
    }

    // Flags 36 with two long custom captions; flags 2 without a time-out shows "Ok" alone.
    int r = runBox([] { return myMsgBox("Cooling?", 36, "T", 0, "", "Check for Cooling", "NO Cooling"); },
                   [](frmMyMsgBox* b) {
                       ASSERT_EQ(b->shownButtonCount(), 2);
                       EXPECT_EQ(b->butMsg(0)->text(), "Check for Cooling");
                       EXPECT_EQ(b->butMsg(1)->text(), "NO Cooling");
                       // The design font stays when no font is given.
                       EXPECT_NE(b->lblMsg()->font().family(), "Arial");
                       b->butMsg(1)->click();
                   });
    EXPECT_EQ(r, MsgBoxResult::No);
    r = runBox([] { return myMsgBox("Abort, retry, ignore?", AbortRetryIgnore, "T"); },
               [](frmMyMsgBox* b) {
                   ASSERT_EQ(b->shownButtonCount(), 1);
                   EXPECT_EQ(b->butMsg(0)->text(), "Ok");
                   EXPECT_EQ(b->pictureNumber(), MsgBoxPictureNone);
                   EXPECT_TRUE(b->picMsg()->isHidden());
                   b->butMsg(0)->click();
               });
    EXPECT_EQ(r, MsgBoxResult::Ok);
}

TEST_F(MyMsgBoxTest, SecondRequestWhileOpenGetsZeroAndLeavesTheBox)
{
    int second = -1;
    const int r = runBox([] { return myMsgBox("First", YesNo | Question | DefaultButton2, "T", 30); },
                         [&](frmMyMsgBox* b) {
                             second = myMsgBox("Second", OkCancel, "Other");
                             EXPECT_EQ(openBox(), b);
                             EXPECT_EQ(b->message(), "First");
                             EXPECT_EQ(b->shownButtonCount(), 2);
                             EXPECT_EQ(b->butMsg(0)->text(), "Yes");
                             EXPECT_TRUE(b->timeOutRunning());
                             // Also while a script is active: the open box is what counts.
                             MsgBoxScript::push(1);
                             EXPECT_EQ(myMsgBox("Third"), 0);
                             EXPECT_EQ(MsgBoxScript::pending(), 1);
                             MsgBoxScript::reset();
                             b->butMsg(0)->click();
                         });
    EXPECT_EQ(second, MsgBoxResult::Refused);
    EXPECT_EQ(r, MsgBoxResult::Yes);
    const MsgBoxRecord rec = MsgBoxScript::lastRecord();
    EXPECT_EQ(rec.message, "First");
    EXPECT_EQ(rec.answer, 6);
}

// The boxes' log (KRV_MSGBOX_LOG) holds a shown box from the moment it is shown, with the close
// box's answer, so that a process ended while the box is open leaves it logged; its line then
// takes the real answer, whoever else appended to the log meanwhile.
TEST_F(MyMsgBoxTest, AShownBoxIsLoggedWhileItIsOpenAndThenGetsItsAnswer)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("boxes.log"));
    qputenv("KRV_MSGBOX_LOG", QFile::encodeName(log));
    for (const int press : {0, 1}) {
        SCOPED_TRACE(press);
        QFile::remove(log);
        QList<MsgBoxRecord> whileOpen;
        const int r = runBox([] { return myMsgBox("Send the file?", YesNo | Question, "T"); },
                             [&](frmMyMsgBox* b) {
                                 whileOpen = readMsgBoxLog(log);
                                 // Another program appends to the same log meanwhile.
                                 MsgBoxRecord other;
                                 other.message = QStringLiteral("Other");
                                 other.answer = MsgBoxResult::Ok;
                                 appendMsgBoxLog(log, other);
                                 b->butMsg(press)->click();
                             });
        ASSERT_EQ(whileOpen.size(), 1);
        EXPECT_EQ(whileOpen[0].message, QStringLiteral("Send the file?"));
        EXPECT_EQ(whileOpen[0].answer, MsgBoxResult::Cancel);
        const QList<MsgBoxRecord> after = readMsgBoxLog(log);
        ASSERT_EQ(after.size(), 2);
        EXPECT_EQ(after[0].message, QStringLiteral("Send the file?"));
        EXPECT_EQ(after[0].answer, r);
        EXPECT_EQ(r, press == 0 ? MsgBoxResult::Yes : MsgBoxResult::No);
        EXPECT_EQ(after[1].message, QStringLiteral("Other"));
        EXPECT_EQ(after[1].answer, MsgBoxResult::Ok);
    }
    qunsetenv("KRV_MSGBOX_LOG");
}

TEST_F(MyMsgBoxTest, ClosingWithoutAButton)
{
    // The close box answers 2, whatever the buttons.
    int r = runBox([] { return myMsgBox("Send?", YesNo, "T"); }, [](frmMyMsgBox* b) { b->close(); });
    EXPECT_EQ(r, MsgBoxResult::Cancel);

    // Escape is the Cancel button's key, and that of an "Ok" alone; a Yes/No box ignores it.
    for (const int flags : {int(OkOnly), int(OkOnly | Critical), 2}) {
        r = runBox([flags] { return myMsgBox("Done.", flags, "T"); },
                   [](frmMyMsgBox* b) {
                       EXPECT_EQ(b->shownButtonCount(), 1);
                       // Where the key goes: the focused button, which passes it to the box.
                       QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : b;
                       QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                       QApplication::sendEvent(focused, &esc);
                   });
        EXPECT_EQ(r, MsgBoxResult::Ok) << flags;
    }
    r = runBox([] { return myMsgBox("Save?", YesNoCancel, "T", 2); },
               [](frmMyMsgBox* b) {
                   QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                   QApplication::sendEvent(b, &esc);
               });
    EXPECT_EQ(r, MsgBoxResult::Cancel);
    r = runBox([] { return myMsgBox("Send?", YesNo | DefaultButton2, "T", 1); },
               [](frmMyMsgBox* b) {
                   QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                   QApplication::sendEvent(b, &esc);
                   EXPECT_TRUE(b->isVisible());
               });
    EXPECT_EQ(r, MsgBoxResult::No);   // the time-out answered, not Escape
}

TEST_F(MyMsgBoxTest, LayoutInTwips)
{
    frmMyMsgBox shortBox;
    shortBox.ctr = YesNoCancel;
    shortBox.setMessage("Short.");
    EXPECT_EQ(shortBox.windowWidthTwips(), 5000);
    // The row is centred and its buttons stand 90 apart, each at least 900 wide.
    int rowWidth = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(shortBox.buttonWidthTwips(i), 900);
        rowWidth += shortBox.buttonWidthTwips(i);
    }
    rowWidth += 2 * 90;
    EXPECT_EQ(shortBox.buttonLeftTwips(1), shortBox.buttonLeftTwips(0) + shortBox.buttonWidthTwips(0) + 90);
    EXPECT_NEAR(shortBox.buttonLeftTwips(0) + rowWidth / 2.0, 2500, 1);
    EXPECT_EQ(shortBox.windowHeightTwips(), shortBox.buttonTopTwips() + 375 + 600);

    frmMyMsgBox longBox;
    longBox.ctr = OkOnly;
    longBox.butCaption1 = "A rather long caption for the only button";
    longBox.setMessage("Line 1\r\n" + QString(60, 'x') + "\r\nLine 3");
    EXPECT_GT(longBox.windowWidthTwips(), 5000);
    EXPECT_EQ(longBox.lblMsg()->text().count('\n'), 2);
    EXPECT_GT(longBox.buttonWidthTwips(0), 900);
    EXPECT_GT(longBox.buttonTopTwips(), shortBox.buttonTopTwips());   // three lines push the row down

    // Without buttons the window ends 800 below the row's top.
    frmMyMsgBox note;
    note.ctr = Information;
    note.timeOut = 1;
    note.setMessage("Short.");
    EXPECT_EQ(note.shownButtonCount(), 0);
    EXPECT_EQ(note.windowHeightTwips(), note.buttonTopTwips() + 800);
    EXPECT_EQ(note.buttonTopTwips(), shortBox.buttonTopTwips());
}

// A box fits the screen of its owner: a line wider than the screen is broken at its blanks
// (a word wider than the screen alone is cut), lines that fit keep their breaks and blanks.
TEST_F(MyMsgBoxTest, LongLinesWrapToFitTheOwnersScreen)
{
    QWidget owner;
    owner.show();
    const int screenWidth = owner.screen()->availableGeometry().width();
    const QString warning = QStringLiteral(
        "Retransmit 1 is set to a source that is disabled on this unit: channel 2 is switched off in the System "
        "window, so the unit would send a fixed value on this output. Please check Alarm/Retransmit Option, System "
        "and Retransmit settings before sending the configuration to the unit.");
    frmMyMsgBox box(&owner);
    box.ctr = OkOnly | Exclamation;
    const QString longWord = QString(400, 'w');
    box.setMessage(warning + "\r\nColumn  A   B\r\n" + longWord);
    const QFontMetrics metrics(box.lblMsg()->font());
    ASSERT_GT(metrics.horizontalAdvance(warning), screenWidth) << "the line must not fit as it is";

    EXPECT_LE(box.width(), screenWidth);
    EXPECT_EQ(box.message(), warning + "\nColumn  A   B\n" + longWord);
    const QStringList lines = box.lblMsg()->text().split('\n');
    const qsizetype column = lines.indexOf("Column  A   B");
    ASSERT_GT(column, 1) << qPrintable(box.lblMsg()->text());
    EXPECT_EQ(lines.mid(0, column).join(' '), warning) << "every word kept, in order";
    EXPECT_EQ(lines.mid(column + 1).join(QString()), longWord);
    EXPECT_GT(lines.size() - column - 1, 1) << "the word wider than the screen is cut";
    for (const QString& line : lines)
        EXPECT_LE(twipsToPixels(960) + metrics.horizontalAdvance(line) + twipsToPixels(300), screenWidth) << qPrintable(line);
    // Short messages are laid out as before.
    box.setMessage("Short.\r\n  indented");
    EXPECT_EQ(box.lblMsg()->text(), "Short.\n  indented");
    EXPECT_EQ(box.windowWidthTwips(), 5000);
}

TEST_F(MyMsgBoxTest, PresentsTheErrorHandlersBox)
{
    installMsgBoxAsErrorPresenter();
    MsgBoxScript::push(MsgBoxResult::Ok);
    setErrorBoxTitle("KRVCFG0202");
    handleError("decodeCfgString", ErrorInfo{13, "Type mismatch", "KRVCFG0202"});
    setErrorBoxPresenter({});
    setErrorBoxTitle("");
    const MsgBoxRecord rec = MsgBoxScript::lastRecord();
    EXPECT_EQ(rec.title, "KRVCFG0202");
    EXPECT_EQ(rec.flags, Critical);
    EXPECT_TRUE(rec.message.contains("Procedure: decodeCfgString\r\n"));
    EXPECT_TRUE(rec.message.endsWith("This message was added to the error log.\r\nPlease contact support if error persists."));
    EXPECT_EQ(sounds, QStringList{"SystemHand"});
}

// Once the system has asked the program to end, no box is shown, whatever answers boxes in a
// test: each answers as its close box would, at once, and is recorded with that answer, so no
// question can hold the end.
TEST_F(MyMsgBoxTest, OnceTheSystemEndsNoBoxIsShownAndEachAnswersAsItsCloseBox)
{
    struct Forget
    {
        ~Forget() { EndRequests::forgetRequest(); }
    } forget;
    emit EndRequests::instance().endRequested();
    ASSERT_TRUE(EndRequests::requested());
    for (const bool scripted : {false, true}) {
        MsgBoxScript::reset();
        if (scripted)
            MsgBoxScript::push({MsgBoxResult::Yes, MsgBoxResult::Ok, MsgBoxResult::Yes, MsgBoxResult::Ok});
        for (const int flags : {int(YesNo | Exclamation | DefaultButton2), int(OkCancel), int(YesNoCancel), int(OkOnly)}) {
            QTimer shown;
            bool seen = false;
            // A box that is shown is closed at once, and the test fails.
            QObject::connect(&shown, &QTimer::timeout, [&] {
                if (frmMyMsgBox* b = openBox()) {
                    seen = true;
                    b->close();
                }
            });
            shown.start(1);
            EXPECT_EQ(myMsgBox(QStringLiteral("Do You Want to Disable this Alarm?"), flags, QStringLiteral("WARNING")),
                      MsgBoxResult::Cancel)
                << flags;
            QCoreApplication::processEvents();
            EXPECT_FALSE(seen) << flags;
            EXPECT_FALSE(msgBoxOpen());
            ASSERT_FALSE(MsgBoxScript::records().isEmpty());
            EXPECT_EQ(MsgBoxScript::lastRecord().answer, MsgBoxResult::Cancel) << flags;
            EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("WARNING"));
        }
    }
}
