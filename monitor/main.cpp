// KRVMON0202 and KRVMON0201: the monitor and relay test, started by the launch pad with the
// settings string. Both are built from these sources; the older edition's build picks its
// profile here.
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/ProgramSettings.h"
#include "monitor/frmMon.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program ends when its main window unloads, not when some window happens to be last.
    app.setQuitOnLastWindowClosed(false);
    installMsgBoxAsErrorPresenter();

    MonOptions options;
#ifdef KRV_MONITOR_EDITION_201
    options.profile = MonitorProfile::edition201();
#endif
    frmMon window(options);
    QObject::connect(&window, &frmMon::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!window.Form_Load(settingsFromArguments(app.arguments())))
        return 0;
    return app.exec();
}
