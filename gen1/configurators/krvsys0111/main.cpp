// KRVCFG0111: the configurator of units running the KRVSYS0111 firmware, started by the
// launch pad with the settings string.
#include "common/controls/msgbox/MyMsgBox.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/krvsys0111/frmSDI.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program ends when its main window unloads, not when some window happens to be last.
    app.setQuitOnLastWindowClosed(false);
    installMsgBoxAsErrorPresenter();

    Gen1Context ctx;
    krv111::frmSDI window(ctx);
    QObject::connect(&window, &krv111::frmSDI::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!window.Form_Load(app.arguments()))
        return 0;
    return app.exec();
}
