#include "common/platform/ProcessLauncher.h"

#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#endif

qint64 SystemProcessLauncher::start(const QString& program, const QStringList& arguments)
{
    qint64 pid = 0;
    // The program's own folder as its working folder, as a double-click would start it.
    const QString folder = QFileInfo(program).absolutePath();
    if (!QProcess::startDetached(program, arguments, folder, &pid))
        return 0;
    return pid > 0 ? pid : 0;
}

bool SystemProcessLauncher::isRunning(qint64 taskId) const
{
    if (taskId <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(taskId));
    if (!process)
        return false;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    // A detached program is the child of no one here, so it never lingers as a zombie of
    // this process; signal 0 only asks whether the process exists.
    if (::kill(static_cast<pid_t>(taskId), 0) == 0)
        return true;
    return errno == EPERM;
#endif
}

qint64 RecordingProcessLauncher::start(const QString& program, const QStringList& arguments)
{
    if (m_failNext) {
        m_failNext = false;
        m_starts.append({program, arguments, 0});
        return 0;
    }
    const qint64 id = m_nextId++;
    m_starts.append({program, arguments, id});
    m_running.insert(id);
    return id;
}

bool RecordingProcessLauncher::isRunning(qint64 taskId) const
{
    return m_running.contains(taskId);
}
