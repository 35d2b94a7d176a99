// LogSplice: started by a program's terminal window with the path of the capture file it
// has just written; appends it to the month's terminal log and deletes it. No window.
#include "common/platform/AppIdentity.h"
#include "common/platform/EndRequests.h"
#include "common/services/AppFolders.h"
#include "logsplice/LogSpliceJob.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto target = spliceTargetFor(commandLineText(app.arguments()), [] { return getPathLog(); });
    if (!target)
        return 1;

    LogSpliceRun run(*target);
    QObject::connect(&run, &LogSpliceRun::finished, &app, [](int result) { QCoreApplication::exit(result); });
    QObject::connect(&EndRequests::instance(), &EndRequests::endRequested, &run, &LogSpliceRun::endNow);
    run.start();
    return app.exec();
}
