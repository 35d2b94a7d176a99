#include "common/platform/ProcessLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#endif

namespace {

#ifdef Q_OS_WIN
// One argument of a command line as the C runtime of the started program splits it again:
// quoted when it holds blanks or quotes (or is empty), with the backslashes before a quote
// doubled.
QString quotedArgument(const QString& argument)
{
    if (!argument.isEmpty() && !argument.contains(QLatin1Char(' ')) && !argument.contains(QLatin1Char('\t'))
        && !argument.contains(QLatin1Char('"')))
        return argument;
    QString quoted = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        quoted += QString(c == QLatin1Char('"') ? backslashes * 2 + 1 : backslashes, QLatin1Char('\\'));
        quoted += c;
        backslashes = 0;
    }
    return quoted + QString(backslashes * 2, QLatin1Char('\\')) + QLatin1Char('"');
}
#endif

#ifdef Q_OS_LINUX
// When the process of this number started, in clock ticks after boot (field 22 of its stat
// file); nullopt when none runs (one that has ended and waits to be reaped counts as ended).
std::optional<quint64> processStartTime(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.readAll();
    // The program's name, in parentheses, may hold blanks and parentheses itself.
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = text.mid(nameEnd + 2).split(' ');   // from field 3, the state
    if (fields.size() < 20 || fields.at(0) == "Z" || fields.at(0) == "X")
        return std::nullopt;
    bool ok = false;
    const quint64 ticks = fields.at(19).toULongLong(&ok);
    return ok ? std::optional<quint64>(ticks) : std::nullopt;
}
#endif

} // namespace

SystemProcessLauncher::~SystemProcessLauncher()
{
#ifdef Q_OS_WIN
    for (const Started& s : std::as_const(m_started))
        CloseHandle(reinterpret_cast<HANDLE>(s.handle));
#endif
}

qint64 SystemProcessLauncher::start(const QString& program, const QStringList& arguments)
{
    // The program's own folder as its working folder, as a double-click would start it.
    const QString folder = QFileInfo(program).absolutePath();
#ifdef Q_OS_WIN
    // Started here rather than through QProcess, which keeps no handle of a detached process.
    QString commandLine = quotedArgument(QDir::toNativeSeparators(program));
    for (const QString& argument : arguments)
        commandLine += QLatin1Char(' ') + quotedArgument(argument);
    std::wstring line = commandLine.toStdWString();   // CreateProcessW may write into it
    const std::wstring application = QDir::toNativeSeparators(program).toStdWString();
    const std::wstring workingFolder = QDir::toNativeSeparators(folder).toStdWString();
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, nullptr,
                        workingFolder.c_str(), &startup, &info))
        return 0;
    CloseHandle(info.hThread);
    const qint64 pid = info.dwProcessId;
    Started started;
    started.handle = reinterpret_cast<quintptr>(info.hProcess);
    m_started.insert(pid, started);
    return pid;
#else
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, folder, &pid) || pid <= 0)
        return 0;
    Started started;
#ifdef Q_OS_LINUX
    // Read at once: a program needs far longer to end, and its number to be given out
    // again, than this takes.
    if (QFileInfo::exists(QStringLiteral("/proc/self/stat"))) {
        const std::optional<quint64> time = processStartTime(pid);
        started.timeKnown = true;
        // Already ended: a time no process of that number can have.
        started.startTime = time.value_or(~quint64(0));
    }
#endif
    m_started.insert(pid, started);
    return pid;
#endif
}

bool SystemProcessLauncher::isRunning(qint64 taskId) const
{
    const auto it = m_started.constFind(taskId);
    if (taskId <= 0 || it == m_started.cend())
        return false;
    bool running = false;
#ifdef Q_OS_WIN
    // The handle holds the process: its number is not given out again before the handle closes.
    const HANDLE process = reinterpret_cast<HANDLE>(it->handle);
    running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    if (!running)
        CloseHandle(process);
#else
    if (it->timeKnown) {
#ifdef Q_OS_LINUX
        running = processStartTime(taskId) == it->startTime;
#endif
    } else {
        // No process file system to tell one process of a number from another: whether any
        // process has it.
        running = ::kill(static_cast<pid_t>(taskId), 0) == 0 || errno == EPERM;
    }
#endif
    if (!running)
        m_started.remove(taskId);
    return running;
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
