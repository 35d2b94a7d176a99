/*
 * Reads on Unix what decides opening a serial device: a stat of the path, an access check for
 * reading and writing by the effective user and groups, and the names of the owning group and of
 * the effective user, looked up by number. Elsewhere it only records whether a device name was
 * given.
 */
#include "common/platform/SerialDeviceAccess.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {
// A reentrant name look-up (getgrgid_r, getpwuid_r) with a buffer that grows while it is
// too small for the entry.
template <typename Entry, typename LookUp>
QString lookUpName(int sizeQuery, LookUp lookUp, char* Entry::*name)
{
    const long size = ::sysconf(sizeQuery);
    // The size the system suggests for such an entry, or 4096 when sysconf gives none (it returns
    // -1 then).
    std::vector<char> buffer(size > 0 ? size_t(size) : 4096);
    Entry entry {};
    Entry* found = nullptr;
    // Doubling stops at 1 MiB (4096, 8192, ... 1048576); an entry still too large, or none for the
    // number, leaves the name empty.
    while (lookUp(&entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found ? QString::fromLocal8Bit(found->*name) : QString();
}

QString groupName(gid_t gid)
{
    return lookUpName<group>(_SC_GETGR_R_SIZE_MAX,
        [gid](group* entry, char* buffer, size_t size, group** found) {
            return ::getgrgid_r(gid, entry, buffer, size, found);
        },
        &group::gr_name);
}

QString userName(uid_t uid)
{
    return lookUpName<passwd>(_SC_GETPW_R_SIZE_MAX,
        [uid](passwd* entry, char* buffer, size_t size, passwd** found) {
            return ::getpwuid_r(uid, entry, buffer, size, found);
        },
        &passwd::pw_name);
}
} // namespace

SerialDeviceAccess serialDeviceAccess(const QString& device)
{
    SerialDeviceAccess access;
    const QByteArray path = QFile::encodeName(device);
    struct stat info {};
    // An empty path or a failed stat keeps the defaults: exists false, permitted true, both names
    // empty.
    if (path.isEmpty() || ::stat(path.constData(), &info) != 0)
        return access;
    access.exists = true;
    // The effective user and groups decide an open, as they will for the port itself.
    access.permitted = ::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) == 0;
    access.group = groupName(info.st_gid);
    // Both group bits are needed: a device the group may only read counts as not openable by its
    // members.
    access.groupMayOpen = (info.st_mode & S_IRGRP) && (info.st_mode & S_IWGRP);
    access.user = userName(::geteuid());
    return access;
}

#else

// Only whether a name was given; permitted keeps its default, true.
SerialDeviceAccess serialDeviceAccess(const QString& device)
{
    SerialDeviceAccess access;
    access.exists = !device.isEmpty();
    return access;
}

#endif
