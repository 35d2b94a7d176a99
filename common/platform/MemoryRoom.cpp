#include "common/platform/MemoryRoom.h"

#include <algorithm>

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

#elif defined(Q_OS_LINUX)
#include <QFile>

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
    return room;
}

#else

qint64 availableMemoryBytes()
{
    return -1;
}

#endif
