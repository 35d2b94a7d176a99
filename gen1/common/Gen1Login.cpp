/*
 * Sets up the suite's login dialog for the older programs and runs it: prepareGen1Login fixes the
 * wording and the refusal box, then gen1Login applies the caption and the unit password.
 */
#include "gen1/common/Gen1Login.h"

#include "common/controls/dialogs/frmLogin.h"
#include "common/controls/msgbox/MyMsgBox.h"

void prepareGen1Login(frmLogin& dialog)
{
    dialog.allowUserPassword = false;
    dialog.setPrompt(QStringLiteral("&Password:"));
    dialog.refusalText = QStringLiteral("Invalid Password, try again!");
    dialog.refusalFlags = MsgBoxFlags::OkOnly;
}

bool gen1Login(QWidget* parent, const QString& caption, bool allowUnitPassword, qint64 unitPassword)
{
    frmLogin dialog(parent);
    prepareGen1Login(dialog);
    dialog.setWindowTitle(caption);
    // This is set after prepareGen1Login has turned it off, so the caller's choice wins.
    dialog.allowUserPassword = allowUnitPassword;
    dialog.testPassword = unitPassword;
    dialog.exec();
    return dialog.loginSucceeded;
}
