// KRVLOG0202 and KRVLOG0201: the logged data utility, started by the launch pad with the
// settings string. Both are built from these sources; the older edition's build picks its
// profile here.
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/ProgramSettings.h"
#include "logdata/frmLog.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program ends when its main window unloads, not when some window happens to be last.
    app.setQuitOnLastWindowClosed(false);
    installMsgBoxAsErrorPresenter();

    LogOptions options;
#ifdef KRV_LOGDATA_EDITION_201
    options.profile = LogDataProfile::edition201();
#endif
    frmLog window(options);
    QObject::connect(&window, &frmLog::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!window.Form_Load(settingsFromArguments(app.arguments())))
        return 0;
    return app.exec();
}
