#pragma once
// The older programs' password window: the suite's frmLogin on the suite-wide master
// password alone, with their own wording of a wrong password.
class frmLogin;
class QWidget;

void prepareGen1Login(frmLogin& dialog);
// Runs the window modally; true when the master password was given (LoginSucceeded).
bool gen1Login(QWidget* parent);
