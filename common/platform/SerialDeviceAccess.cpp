#include "common/platform/SerialDeviceAccess.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {
QString groupName(gid_t gid)
{
    long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 4096);
    group entry {};
    group* found = nullptr;
    while (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found ? QString::fromLocal8Bit(found->gr_name) : QString();
}

QString userName(uid_t uid)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 4096);
    passwd entry {};
    passwd* found = nullptr;
    while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found ? QString::fromLocal8Bit(found->pw_name) : QString();
}
} // namespace

SerialDeviceAccess serialDeviceAccess(const QString& device)
{
    SerialDeviceAccess access;
    const QByteArray path = QFile::encodeName(device);
    struct stat info {};
    if (path.isEmpty() || ::stat(path.constData(), &info) != 0)
        return access;
    access.exists = true;
    // The effective user and groups decide an open, as they will for the port itself.
    access.permitted = ::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) == 0;
    access.group = groupName(info.st_gid);
    access.groupMayOpen = (info.st_mode & S_IRGRP) && (info.st_mode & S_IWGRP);
    access.user = userName(::geteuid());
    return access;
}

#else

SerialDeviceAccess serialDeviceAccess(const QString& device)
{
    SerialDeviceAccess access;
    access.exists = !device.isEmpty();
    return access;
}

#endif
