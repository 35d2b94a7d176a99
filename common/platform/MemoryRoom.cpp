#include "common/platform/MemoryRoom.h"

#include <algorithm>
#include <limits>

#if defined(Q_OS_WIN)
#include <windows.h>

qint64 availableMemoryBytes()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return -1;
    // A 32-bit program may run out of addresses before the machine runs out of memory.
    return qint64(std::min(status.ullAvailPhys, status.ullAvailVirtual));
}

qint64 addressSpaceRoomBytes()
{
    // The available virtual memory above is the address space that is left.
    return -1;
}

#elif defined(Q_OS_LINUX)
#include <QFile>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// A number from the first line of a file, -1 when there is none ("max" included).
qint64 fileNumber(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 n = f.readLine().trimmed().toLongLong(&ok);
    return ok ? n : -1;
}
} // namespace

qint64 addressSpaceRoomBytes()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    // The first figure of statm: the pages of address space the process holds.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 pages = statm.readLine().split(' ').value(0).toLongLong(&ok);
    if (!ok)
        return -1;
    const qint64 held = pages * qint64(::sysconf(_SC_PAGESIZE));
    const qint64 cap = limit.rlim_cur > rlim_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                   : qint64(limit.rlim_cur);
    return std::max<qint64>(0, cap - held);
}

qint64 availableMemoryBytes()
{
    qint64 room = -1;
    QFile info(QStringLiteral("/proc/meminfo"));
    if (info.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (line.startsWith("MemAvailable:")) {
                room = line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
                break;
            }
        }
    }
    // A control group's limit, as a container or a service manager sets it: cgroup v2 names
    // its folder on the line "0::", v1 the memory controller's on its own line.
    QFile group(QStringLiteral("/proc/self/cgroup"));
    if (group.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : group.readAll().split('\n')) {
            qint64 limit = -1;
            qint64 used = -1;
            if (line.startsWith("0::")) {
                const QString folder = QStringLiteral("/sys/fs/cgroup") + QString::fromLocal8Bit(line.mid(3));
                limit = fileNumber(folder + QStringLiteral("/memory.max"));
                used = fileNumber(folder + QStringLiteral("/memory.current"));
            } else if (line.contains(":memory:")) {
                const QString folder = QStringLiteral("/sys/fs/cgroup/memory");
                limit = fileNumber(folder + QStringLiteral("/memory.limit_in_bytes"));
                used = fileNumber(folder + QStringLiteral("/memory.usage_in_bytes"));
            }
            if (limit > 0 && used >= 0) {
                const qint64 left = std::max<qint64>(0, limit - used);
                room = room < 0 ? left : std::min(room, left);
            }
        }
    }
    // Address space runs out before memory does when the process is limited ("ulimit -v").
    if (const qint64 left = addressSpaceRoomBytes(); left >= 0)
        room = room < 0 ? left : std::min(room, left);
    return room;
}

#else

qint64 availableMemoryBytes()
{
    return -1;
}

qint64 addressSpaceRoomBytes()
{
    return -1;
}

#endif
