// The logged data window opening one log through its File menu, as a program of its own, so
// that a test can run the open under limits set for the process alone (an address-space limit
// as "ulimit -v" sets it). Boxes are answered and logged through the message box's environment
// hooks. Prints "alive <lines loaded> <window visible>" once the open is over and exits 0;
// an open that ends the process prints nothing.
//
//   krv_logdata_open_host LOG
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramUnderTest.h"
#include "logdata/frmLog.h"

#include <QAction>
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    installMsgBoxAsErrorPresenter();
    ProgramUnderTest program(QStringLiteral("KRVLOG0202"));
    LogOptions options;
    const QString path = app.arguments().at(1);
    options.fileDialog = [path](const QString&, bool, const FileFilter&) { return path; };
    frmLog window(options);
    if (!window.Form_Load(QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,,0,")))
        return 3;
    window.show();
    window.mnuFile[0]->trigger();
    // The open's progress window counts down and goes.
    if (!pumpWait(120000, [&] { return !window.progress().progressShown(); }))
        return 4;
    std::printf("alive %d %d\n", window.data().rawList.ListCount(), window.isVisible() ? 1 : 0);
    std::fflush(stdout);
    window.data().unsavedData = false;
    return 0;
}
