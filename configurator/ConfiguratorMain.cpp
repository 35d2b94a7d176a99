#include "configurator/ConfiguratorMain.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/ProgramSettings.h"
#include "configurator/frmSDI.h"

#include <QApplication>

int runConfigurator(int argc, char** argv, const ConfiguratorEdition& edition)
{
    QApplication app(argc, argv);
    // The program ends when its main window unloads, not when some window happens to be last.
    app.setQuitOnLastWindowClosed(false);
    installMsgBoxAsErrorPresenter();

    SdiOptions options;
    options.edition = edition;
    frmSDI window(options);
    QObject::connect(&window, &frmSDI::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!window.Form_Load(settingsFromArguments(app.arguments())))
        return 0;
    return app.exec();
}
