// Built into every program of the suite (krv_add_program), and into a test's host that runs a
// program's window as a process of its own: how a program's process starts.
#include "common/platform/EndRequests.h"

#include <QCoreApplication>
#include <QThreadPool>

#ifndef Q_OS_WIN
#include <csignal>
#endif

namespace {
// Qt's painting shares a long fill among the threads of the global pool and waits until they
// are done. The pool starts a thread when it needs one; a thread that cannot be started (the
// address space taken by the program's data under a limit, as "ulimit -v" sets one) never does
// its share, and the window then waits for ever in its next paint (a download or a save that
// ran short of memory would never end). The pool's one thread is started with the application
// object, while there is room for it, and kept for the program's life: no paint ever needs a
// thread started later.
void keepPaintingThread()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(1);
    pool->start([] {});
}

const bool g_started = [] {
    // Before main runs, the system's end (SIGTERM, SIGHUP, SIGINT) is caught, so that a signal
    // in the first moments of a start (as the program's libraries load, its settings are read
    // or its window is made) ends the program through its own ending rather than by the
    // signal's default action.
    EndRequests::catchFromStart();
#ifndef Q_OS_WIN
    // A write past the file-size limit fails as on a full disk from the first one on, also
    // those made before the application object.
    ::signal(SIGXFSZ, SIG_IGN);
#endif
    qAddPreRoutine(keepPaintingThread);
    return true;
}();
} // namespace
