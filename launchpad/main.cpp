// KRVRZL0202, the launch pad: finds a unit on a serial port or over TCP, identifies it and
// starts the matching program of the suite with the settings string.
//
// Its command line: "FACTORY" or "ENG" for factory or engineering access (after the
// master password). For demonstrations without a person at the screen:
//   --find-id <ID>       clicks the communications ID at start
//   --start-action <n>   after a find, presses action button n (0 Configuration and
//                        Calibration, 1 Monitor, 2 Logged Data, 3 Firmware Update)
//   --screenshot <file>  after the search, saves a picture of the window
//   --exit               then leaves (programs it started keep running; each is named on
//                        the output with its process id, "started <action> -> <program>,
//                        process <id>", so that whoever runs the demonstration can end it)
#include "common/controls/msgbox/MyMsgBox.h"
#include "launchpad/frmLpd.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>
#include <cstdio>

namespace {
struct DemoOptions
{
    QString findId;
    int startAction = -1;
    QString screenshot;
    bool exitAfter = false;
    QStringList rest;   // the launch pad's own command line
    QString error;
};

DemoOptions parseArguments(const QStringList& arguments)
{
    DemoOptions o;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        auto value = [&]() -> QString {
            if (i + 1 >= arguments.size()) {
                o.error = a + QStringLiteral(" needs a value");
                return {};
            }
            return arguments.at(++i);
        };
        if (a == QLatin1String("--find-id")) {
            o.findId = value();
        } else if (a == QLatin1String("--start-action")) {
            bool ok = false;
            o.startAction = value().toInt(&ok);
            if (!ok || o.startAction < 0 || o.startAction >= kActionCount)
                o.error = QStringLiteral("--start-action takes 0 to 3");
        } else if (a == QLatin1String("--screenshot")) {
            // Absolute now: the window moves to the user folder at load.
            const QString path = value();
            o.screenshot = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
        } else if (a == QLatin1String("--exit")) {
            o.exitAfter = true;
        } else {
            o.rest << a;
        }
    }
    return o;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installMsgBoxAsErrorPresenter();

    const DemoOptions demo = parseArguments(app.arguments().mid(1));
    if (!demo.error.isEmpty()) {
        std::fprintf(stderr, "KRVRZL0202: %s\n", qPrintable(demo.error));
        return 2;
    }

    LaunchPadOptions options;
    options.commandLine = demo.rest.join(QLatin1Char(' '));
    frmLpd window(options);
    if (!window.loaded())
        return 1;
    window.show();

    if (!demo.findId.isEmpty()) {
        const QList<QListWidgetItem*> items = window.lstUnitID->findItems(demo.findId, Qt::MatchExactly);
        if (items.isEmpty()) {
            std::fprintf(stderr, "KRVRZL0202: no communications ID %s\n", qPrintable(demo.findId));
            return 2;
        }
        const int row = window.lstUnitID->row(items.first());
        QObject::connect(&window, &frmLpd::searchEnded, &window, [&window, demo](UnitSearch::Outcome outcome) {
            const bool found = outcome == UnitSearch::Outcome::Found;
            std::printf("KRVRZL0202: %s\n", qPrintable(window.statusText()));
            if (found)
                std::printf("KRVRZL0202: settings %s\n", qPrintable(window.settingsString()));
            std::fflush(stdout);
            // Painting settles before the picture is taken.
            QTimer::singleShot(300, &window, [&window, demo, found] {
                if (!demo.screenshot.isEmpty() && !window.grab().save(demo.screenshot))
                    std::fprintf(stderr, "KRVRZL0202: cannot write %s\n", qPrintable(demo.screenshot));
                if (found && demo.startAction >= 0) {
                    window.butAction_Click(demo.startAction);
                    for (const LaunchedProgram& program : window.launchedPrograms().programs())
                        std::printf("KRVRZL0202: started %s, process %lld\n", qPrintable(program.description),
                                    static_cast<long long>(program.taskId));
                    std::fflush(stdout);
                }
                if (demo.exitAfter)
                    QCoreApplication::exit(found ? 0 : 1);
            });
        });
        QTimer::singleShot(0, &window, [&window, row] { window.lstUnitID_Click(row); });
    }
    return app.exec();
}
