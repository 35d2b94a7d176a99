/*
 * Reports CPU seconds for a process or for the calling thread. Windows reads the kernel and user
 * FILETIME counters. Linux parses /proc/<pid>/stat for a process and uses getrusage for the
 * thread. Other platforms return -1, and every failure also returns -1.
 */
#include "common/platform/CpuTime.h"

#if defined(Q_OS_WIN)
#include <windows.h>

namespace {
double seconds(const FILETIME& kernel, const FILETIME& user)
{
    const auto ticks = [](const FILETIME& t) { return (quint64(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    // Each FILETIME holds a 64-bit count in two 32-bit halves; for example, 15,000,000 ticks in
    // total give 1.5 s.
    return double(ticks(kernel) + ticks(user)) / 1e7;   // 100-nanosecond units
}
} // namespace

double processCpuSeconds(qint64 pid)
{
    // The handle is closed before returning, whether GetProcessTimes succeeded or not.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return -1;
    FILETIME created, exited, kernel, user;
    const bool ok = GetProcessTimes(process, &created, &exited, &kernel, &user);
    CloseHandle(process);
    return ok ? seconds(kernel, user) : -1;
}

double threadCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return -1;
    return seconds(kernel, user);
}

#elif defined(Q_OS_LINUX)
#include <QFile>
#include <QList>
#include <sys/resource.h>
#include <unistd.h>

double processCpuSeconds(qint64 pid)
{
    // /proc/<pid>/stat: after the command in parentheses, utime and stime are fields 14 and 15.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The search is from the last ')' because the command name may hold spaces or parentheses. The
    // +2 skips ") ", so index 0 is the state field and utime and stime land at indexes 11 and 12.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // This guarantees that index 12 exists before it is read.
    if (fields.size() < 13)
        return -1;
    const double ticks = double(fields.at(11).toLongLong() + fields.at(12).toLongLong());
    // The ticks are converted by the system's clock rate: at 100 ticks per second, 250 ticks give
    // 2.5 s.
    return ticks / double(sysconf(_SC_CLK_TCK));
}

double threadCpuSeconds()
{
    rusage usage {};
    if (getrusage(RUSAGE_THREAD, &usage) != 0)
        return -1;
    // Seconds and microseconds are summed separately, so a microsecond total above one million
    // still works out: 600000 + 700000 µs adds 1.3 s.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

#else

double processCpuSeconds(qint64)
{
    return -1;
}

double threadCpuSeconds()
{
    return -1;
}

#endif
