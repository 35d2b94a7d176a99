// KRVUPL0202: the firmware upload utility, started by the launch pad with the settings string.
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/ProgramSettings.h"
#include "upload/frmUpload.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program ends when its main window unloads, not when some window happens to be last.
    app.setQuitOnLastWindowClosed(false);
    installMsgBoxAsErrorPresenter();

    frmUpload window;
    QObject::connect(&window, &frmUpload::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!window.Form_Load(settingsFromArguments(app.arguments())))
        return 0;
    return app.exec();
}
