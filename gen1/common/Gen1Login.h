#pragma once
// The older programs' password window: the suite's frmLogin on the suite-wide master
// password alone, with their own wording of a wrong password.
#include <QString>

class frmLogin;
class QWidget;

void prepareGen1Login(frmLogin& dialog);
// Runs the window modally under its caption; true when the master password was given
// (LoginSucceeded), or, when allowed, a text whose leading number is the unit's own password.
// The unit's password is compared where it is held and goes nowhere else.
bool gen1Login(QWidget* parent, const QString& caption = QStringLiteral("Login"), bool allowUnitPassword = false,
               qint64 unitPassword = 0);
