#include "common/platform/EndRequests.h"

#include <QCoreApplication>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QEventLoop>
#include <QTimer>
#include <windows.h>
#else
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
// Windows ends the process soon after the end of the session has been announced; the program
// gets this long to end its work first.
constexpr int kEndSessionGraceMs = 4000;

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        // Another thread: the request goes through the event loop.
        QMetaObject::invokeMethod(&EndRequests::instance(), "endRequested", Qt::QueuedConnection);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The process ends when this returns: the program's close runs meanwhile, and its
        // end ends this thread too.
        QMetaObject::invokeMethod(&EndRequests::instance(), "endRequested", Qt::QueuedConnection);
        Sleep(kEndSessionGraceMs);
        return TRUE;
    default:
        return FALSE;
    }
}

class EndSessionFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override
    {
        Q_UNUSED(result);
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_QUERYENDSESSION && !m_requested) {
            m_requested = true;
            QMetaObject::invokeMethod(&EndRequests::instance(), "endRequested", Qt::QueuedConnection);
        } else if (msg->message == WM_ENDSESSION && msg->wParam) {
            // The process ends once this message is answered: the program's close runs
            // first, until it quits (which ends this loop too) or the grace time is over.
            QEventLoop loop;
            QTimer::singleShot(kEndSessionGraceMs, &loop, &QEventLoop::quit);
            loop.exec();
        } else if (msg->message == WM_ENDSESSION) {
            m_requested = false;   // the session goes on after all
        }
        return false;
    }

private:
    bool m_requested = false;
};
#endif

bool g_requested = false;

#ifndef Q_OS_WIN
int g_endPipe[2] = {-1, -1};

void onEndSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_endPipe[1], &byte, 1);
    errno = saved;
}

// The handlers write to a pipe that the event loop reads: made once, the first time either
// the program's start or the listener asks for it.
bool catchEndSignals()
{
    if (g_endPipe[0] < 0) {
        int ends[2];
        if (::pipe(ends) != 0)
            return false;
        for (int fd : ends) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
        g_endPipe[0] = ends[0];
        g_endPipe[1] = ends[1];
    }
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(number, &action, nullptr);
    return true;
}
#endif

// Made with the application object: a request kept since the start reaches the event loop.
void makeListener()
{
    EndRequests::instance();
}

#ifndef Q_OS_WIN
// A write past the process's file-size limit (ulimit -f) would end the program by SIGXFSZ at
// once, leaving a half-written file and no word of it. Ignored, the write fails with "File too
// large" like a write to a full disk: the writer takes its temporary file back and says so.
// Every program of the suite starts this way, before its first write.
void ignoreFileSizeSignal()
{
    ::signal(SIGXFSZ, SIG_IGN);
}
Q_COREAPP_STARTUP_FUNCTION(ignoreFileSizeSignal)
#endif

} // namespace

EndRequests& EndRequests::instance()
{
    static EndRequests* requests = [] {
        auto* r = new EndRequests;
        r->install();
        return r;
    }();
    return *requests;
}

EndRequests::EndRequests() = default;
EndRequests::~EndRequests() = default;

bool EndRequests::requested()
{
    return g_requested;
}

void EndRequests::forgetRequest()
{
    g_requested = false;
}

void EndRequests::install()
{
    // Connected before any listener, so each of them already reads the request as made.
    connect(this, &EndRequests::endRequested, this, [] { g_requested = true; });
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    QCoreApplication::instance()->installNativeEventFilter(new EndSessionFilter);
#else
    // A signal handler may do almost nothing: it writes a byte, the event loop reads it (bytes
    // written before this listener was made as well).
    if (!catchEndSignals())
        return;
    auto* notifier = new QSocketNotifier(g_endPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &EndRequests::deliver);
#endif
}

void EndRequests::catchFromStart()
{
#ifndef Q_OS_WIN
    catchEndSignals();
#endif
    // Called at once when the application object already exists.
    qAddPreRoutine(makeListener);
}

void EndRequests::deliver()
{
#ifndef Q_OS_WIN
    char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(g_endPipe[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            emit endRequested();
#endif
}
