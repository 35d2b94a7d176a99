// The older programs' password window.
#include "common/controls/dialogs/frmLogin.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "gen1/common/Gen1Login.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Each pass presses OK once, and the same refusal box must follow both a plain wrong password and
// the value stored in testPassword.
TEST(Gen1Login, AWrongPasswordKeepsTheWindowOpenAndCancelGivesNoSuccess)
{
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);
    frmLogin dlg;
    prepareGen1Login(dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Login"));
    // This value is refused like any other in the loop below, so a window prepared by
    // prepareGen1Login accepts no typed password at all.
    dlg.testPassword = 42;
    dlg.show();
    for (const QString& typed : {QStringLiteral("1234"), QStringLiteral("42")}) {
        MsgBoxScript::clearRecords();
        dlg.txtPassword()->setText(typed);
        dlg.butOk()->click();
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("Invalid Password, try again!"));
        EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("Login"));
        EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::OkOnly);
        EXPECT_TRUE(dlg.isVisible());
        // After each refusal the whole typed text is selected, and the window stays open for
        // another try.
        EXPECT_EQ(dlg.txtPassword()->selectedText(), typed);
        EXPECT_FALSE(dlg.loginSucceeded) << "no user password in the older programs";
    }
    dlg.butCancel()->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.loginSucceeded);
    MsgBoxScript::reset();
}

TEST(Gen1Login, ThePasswordBoxIsCaptionedWithItsAccessKey)
{
    frmLogin dlg;
    prepareGen1Login(dlg);
    // The window must be shown first, because Qt's isVisible is true only for widgets whose window
    // has been shown.
    dlg.show();
    EXPECT_TRUE(dlg.lblPassword()->isVisible());
    EXPECT_EQ(dlg.lblPassword()->text(), QStringLiteral("&Password:"));
    EXPECT_EQ(dlg.lblPassword()->buddy(), dlg.txtPassword());
    // The caption ends left of the box, so the label sits beside it on the left.
    EXPECT_LT(dlg.lblPassword()->geometry().right(), dlg.txtPassword()->geometry().left());
    // The suite's own login shows the box alone.
    frmLogin plain;
    plain.show();
    EXPECT_FALSE(plain.lblPassword()->isVisible());
}
