#include "gen1/configurators/j5w/LineProgram.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/j5w/frmSDI.h"

#include <QApplication>

int runLineConfigurator(int argc, char** argv, LineProfile profile)
{
    QApplication app(argc, argv);
    // The program ends when its main window unloads, not when some window happens to be last.
    app.setQuitOnLastWindowClosed(false);
    installMsgBoxAsErrorPresenter();

    Gen1Context ctx;
    j5w::frmSDI window(ctx, std::move(profile));
    QObject::connect(&window, &j5w::frmSDI::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!window.Form_Load(app.arguments()))
        return 0;
    return app.exec();
}
