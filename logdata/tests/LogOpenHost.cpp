// The logged data window as a program of its own, so that a test can run it under limits set
// for the process alone (an address-space limit as "ulimit -v" sets it). Boxes are answered
// by their default buttons and logged through the message box's environment hooks.
//
//   krv_logdata_open_host open LOG [unestimated|estimated] [MARGIN_MB]
//     File > Open of LOG (unestimated: with the memory the open would take left unestimated,
//     so that a large log runs out of memory on the way), with the process's address space
//     limited, once the window is up, to what it holds then and MARGIN_MB more. Prints "alive <lines loaded> <window
//     visible>" once the open is over. Then File > Save Log File answered by Return (the name
//     the dialog offers), and Export Data, Export Log and Save Log File to new names in LOG's
//     folder ("new-data.csv", "new-log.csv", "new.log"); prints "dialogs <save dialogs shown>".
//
//   krv_logdata_open_host download PORT MARGIN_MB SAVE [LOG]
//     With a unit on TCP at 127.0.0.1:PORT: once the window is up (holding LOG when given), the
//     process's address space is limited to what it holds then and MARGIN_MB more; then a click
//     on "Request P&V".
//     Prints "alive <lines held> <window visible> <unsaved>" once the download is over, then
//     File > Save Log File to SAVE.
//
//   krv_logdata_open_host paint MARGIN_MB
//     The process's address space limited to what it holds before the window is made and MARGIN_MB
//     more (room for the window, but not for the threads a paint may start), the window is
//     loaded, shown and painted whole. Prints "painted" once it has been.
//
// Exits 0 when the window lived through it all; a run that ends the process prints nothing.
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramUnderTest.h"
#include "logdata/frmLog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <cstdio>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

bool limitAddressSpace(qint64 marginBytes)
{
#ifdef Q_OS_LINUX
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return false;
    const qint64 held = statm.readLine().split(' ').value(0).toLongLong() * qint64(::sysconf(_SC_PAGESIZE));
    const rlimit limit{rlim_t(held + marginBytes), rlim_t(held + marginBytes)};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
#else
    Q_UNUSED(marginBytes);
    return false;
#endif
}

int openAndSave(const QStringList& args)
{
    const QString path = args.at(2);
    const QDir folder = QFileInfo(path).dir();
    LogOptions options;
    if (args.value(3) == QLatin1String("unestimated"))
        options.memoryRoom = [] { return qint64(-1); };
    QStringList saveAnswers{QStringLiteral("<Return>"), folder.filePath(QStringLiteral("new-data.csv")),
                            folder.filePath(QStringLiteral("new-log.csv")), folder.filePath(QStringLiteral("new.log"))};
    int saveDialogs = 0;
    options.fileDialog = [&](const QString& name, bool forOpen, const FileFilter&) {
        if (forOpen)
            return path;
        ++saveDialogs;
        const QString answer = saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
        return answer == QLatin1String("<Return>") ? name : answer;
    };
    frmLog window(options);
    if (!window.Form_Load(QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,,0,")))
        return 3;
    window.show();
    if (const qint64 margin = args.value(4).toLongLong() << 20; margin > 0 && !limitAddressSpace(margin))
        return 5;
    window.mnuFile[0]->trigger();
    // The open's progress window counts down and goes.
    const auto idle = [&] { return pumpWait(120000, [&] { return !window.progress().progressShown(); }); };
    if (!idle())
        return 4;
    std::printf("alive %d %d\n", window.data().rawList.ListCount(), window.isVisible() ? 1 : 0);
    std::fflush(stdout);
    for (const int entry : {1, 3, 2, 1}) {
        window.mnuFile[size_t(entry)]->trigger();
        if (!idle())
            return 4;
    }
    std::printf("dialogs %d\n", saveDialogs);
    window.data().unsavedData = false;
    return 0;
}

int downloadAndSave(const QStringList& args)
{
    bool ok = false;
    const int port = args.at(2).toInt(&ok);
    const qint64 margin = args.value(3).toLongLong() << 20;
    if (!ok || margin <= 0 || args.size() < 5)
        return 2;
    const QString save = args.at(4);
    const QString log = args.value(5);
    LogOptions options;
    options.fileDialog = [save, log](const QString&, bool forOpen, const FileFilter&) { return forOpen ? log : save; };
    frmLog window(options);
    if (!window.Form_Load(QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,127.0.0.1,%1,").arg(port)))
        return 3;
    window.show();
    if (!log.isEmpty() && !window.fileOpen())
        return 6;
    if (!pumpWait(60000, [&] { return !window.progress().progressShown(); }))
        return 4;
    if (!limitAddressSpace(margin))
        return 5;
    QTest::mouseClick(window.butReceive, Qt::LeftButton);
    const auto idle = [&] {
        return !window.tmrReceive->isActive() && window.downloadState() == frmLog::Idle && !window.linkBusy()
            && !window.progress().progressShown();
    };
    if (!pumpWait(600000, idle))
        return 4;
    std::printf("alive %d %d %d\n", window.data().rawList.ListCount(), window.isVisible() ? 1 : 0,
                window.data().unsavedData ? 1 : 0);
    std::fflush(stdout);
    window.mnuFile[1]->trigger();
    if (!pumpWait(600000, idle))
        return 4;
    window.data().unsavedData = false;
    return 0;
}

int paintUnderALimit(const QStringList& args)
{
    const qint64 margin = args.value(2).toLongLong() << 20;
    if (margin <= 0)
        return 2;
    if (!limitAddressSpace(margin))
        return 5;
    frmLog window{LogOptions()};
    if (!window.Form_Load(QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,,0,")))
        return 3;
    window.show();
    const QImage painted = window.grab().toImage();
    if (painted.isNull())
        return 4;
    std::printf("painted\n");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installMsgBoxAsErrorPresenter();
    ProgramUnderTest program(QStringLiteral("KRVLOG0202"));
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("open") && args.size() >= 3)
        return openAndSave(args);
    if (args.value(1) == QLatin1String("download") && args.size() >= 3)
        return downloadAndSave(args);
    if (args.value(1) == QLatin1String("paint") && args.size() >= 3)
        return paintUnderALimit(args);
    return 2;
}
