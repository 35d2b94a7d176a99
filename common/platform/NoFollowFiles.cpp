#include "common/platform/NoFollowFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

void setWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

#ifdef Q_OS_WIN
std::wstring nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString lastErrorText()
{
    wchar_t* text = nullptr;
    const DWORD error = GetLastError();
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString message = text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(error);
    LocalFree(text);
    return message;
}

// The entry itself, a reparse point not followed; INVALID_HANDLE_VALUE when it cannot be opened.
HANDLE openEntry(const QString& path, DWORD access)
{
    return CreateFileW(nativePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

FileEntryKind kindOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info) || GetFileType(handle) != FILE_TYPE_DISK)
        return FileEntryKind::Other;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return FileEntryKind::Link;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileEntryKind::Other;
    return info.nNumberOfLinks > 1 ? FileEntryKind::Link : FileEntryKind::Regular;
}
#else
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

FileEntryKind kindOfStat(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return FileEntryKind::Link;
    if (!S_ISREG(st.st_mode))
        return FileEntryKind::Other;
    return st.st_nlink > 1 ? FileEntryKind::Link : FileEntryKind::Regular;
}
#endif

// A new temporary file beside path, open for writing: created by this call, never an entry
// that was there before.
bool openTemporaryBeside(const QString& path, QFile& file, QString* why)
{
    const QFileInfo target(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        file.setFileName(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.')
                         + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp"));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        if (fileEntryKind(file.fileName()) == FileEntryKind::Missing)
            break;   // not a clash of names: the folder takes no file
    }
    setWhy(why, file.errorString());
    return false;
}

// Every byte written, however many writes it takes; count (when given) gets how many were.
bool writeAll(QFile& file, const QByteArray& bytes, QString* why, qint64* count = nullptr)
{
    qint64 written = 0;
    const auto done = [&](bool ok) {
        if (count)
            *count = written;
        return ok;
    };
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            setWhy(why, file.errorString());
            return done(false);
        }
        written += n;
    }
    return done(true);
}

bool writeWhole(QFile& file, const QByteArray& bytes, QString* why)
{
    if (!writeAll(file, bytes, why))
        return false;
    // On the disk before a name shows it.
#ifdef Q_OS_WIN
    const bool synced = FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
    const QString syncError = synced ? QString() : lastErrorText();
#else
    const bool synced = ::fsync(file.handle()) == 0;
    const QString syncError = synced ? QString() : systemText(errno);
#endif
    if (!synced) {
        setWhy(why, syncError);
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        setWhy(why, file.errorString());
        return false;
    }
    return true;
}

// Writes bytes into a temporary file beside path and has publish give it its name; the
// temporary file goes again unless publish took it.
template <typename Publish>
bool writeBeside(const QString& path, const QByteArray& bytes, QString* why, Publish publish)
{
    QFile temp;
    if (!openTemporaryBeside(path, temp, why))
        return false;
    const bool done = writeWhole(temp, bytes, why) && publish(temp);
    if (!done) {
        temp.close();
        QFile::remove(temp.fileName());
    }
    return done;
}

} // namespace

FileEntryKind fileEntryKind(const QString& path)
{
#ifdef Q_OS_WIN
    const DWORD attributes = GetFileAttributesW(nativePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileEntryKind::Missing
                                                                              : FileEntryKind::Other;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return FileEntryKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileEntryKind::Other;
    // The count of names needs the file opened.
    const HANDLE handle = openEntry(path, FILE_READ_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE)
        return FileEntryKind::Other;
    const FileEntryKind kind = kindOfHandle(handle);
    CloseHandle(handle);
    return kind;
#else
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileEntryKind::Missing : FileEntryKind::Other;
    return kindOfStat(st);
#endif
}

QString fileEntryRefusal(FileEntryKind kind)
{
    switch (kind) {
    case FileEntryKind::Link: return QStringLiteral("it is a link, which is not followed");
    case FileEntryKind::Other: return QStringLiteral("it is not a plain file");
    case FileEntryKind::Missing:
    case FileEntryKind::Regular: break;
    }
    return QString();
}

std::optional<QByteArray> readRegularFile(const QString& path, QString* why)
{
    QFile file;
#ifdef Q_OS_WIN
    const HANDLE handle = openEntry(path, GENERIC_READ);
    if (handle == INVALID_HANDLE_VALUE) {
        setWhy(why, lastErrorText());
        return std::nullopt;
    }
    const FileEntryKind kind = kindOfHandle(handle);
    const int fd = kind == FileEntryKind::Regular ? _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY) : -1;
    if (fd < 0)
        CloseHandle(handle);
#else
    // Not followed, and a pipe does not hold the open up.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setWhy(why, errno == ELOOP ? fileEntryRefusal(FileEntryKind::Link) : systemText(errno));
        return std::nullopt;
    }
    struct stat st;
    const FileEntryKind kind = ::fstat(fd, &st) == 0 ? kindOfStat(st) : FileEntryKind::Other;
    if (kind != FileEntryKind::Regular)
        ::close(fd);
#endif
    if (kind != FileEntryKind::Regular) {
        setWhy(why, fileEntryRefusal(kind));
        return std::nullopt;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        setWhy(why, file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setWhy(why, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

namespace {
// Gives the written temporary file the name path while nothing (not even a dangling link) has
// it; taken says whether the name was found taken.
bool publishNew(QFile& temp, const QString& path, QString* why, bool* taken)
{
    *taken = false;
#ifdef Q_OS_WIN
    // Without leave to replace, the move fails at any entry of that name.
    if (MoveFileExW(nativePath(temp.fileName()).c_str(), nativePath(path).c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD error = GetLastError();
    *taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    SetLastError(error);
    setWhy(why, lastErrorText());
    return false;
#else
    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(path);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) {
        *taken = errno == EEXIST;
        setWhy(why, systemText(errno));
        return false;
    }
#endif
    // A second name is given only while the name is free; a link there is not followed.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    *taken = errno == EEXIST;
    setWhy(why, systemText(errno));
    return false;
#endif
}
} // namespace

bool createNewFile(const QString& path, const QByteArray& bytes, QString* why)
{
    return writeBeside(path, bytes, why, [&path, why](QFile& temp) {
        bool taken = false;
        return publishNew(temp, path, why, &taken);
    });
}

QString createNewFileAtFreeName(const std::function<QString(int index)>& nameAt, const QByteArray& bytes,
                                QString* why, int maxNames)
{
    QString taken;
    writeBeside(nameAt(0), bytes, why, [&](QFile& temp) {
        for (int index = 0; index < maxNames; ++index) {
            const QString path = nameAt(index);
            bool nameTaken = false;
            if (publishNew(temp, path, why, &nameTaken)) {
                taken = path;
                return true;
            }
            if (!nameTaken)
                return false;
        }
        setWhy(why, QStringLiteral("every name from %1 to %2 is taken").arg(nameAt(0), nameAt(maxNames - 1)));
        return false;
    });
    return taken;
}

namespace {
enum class AppendOpen { Opened, Missing, Failed };

// Opens the plain file at path for appending, never creating it: never through a link at the
// name (nor to a file with a second name), and a pipe or device there neither blocks nor is
// written.
AppendOpen openForAppend(const QString& path, QFile& file, QString* why)
{
#ifdef Q_OS_WIN
    const HANDLE handle = CreateFileW(nativePath(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return AppendOpen::Missing;
        SetLastError(error);
        setWhy(why, lastErrorText());
        return AppendOpen::Failed;
    }
    const FileEntryKind kind = kindOfHandle(handle);
    const int fd = kind == FileEntryKind::Regular ? _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_APPEND) : -1;
    if (fd < 0)
        CloseHandle(handle);
#else
    // Not followed, and a pipe with no reader refuses at once instead of holding the open up.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return AppendOpen::Missing;
        setWhy(why, errno == ELOOP ? fileEntryRefusal(FileEntryKind::Link)
                    : errno == ENXIO ? fileEntryRefusal(FileEntryKind::Other)
                                     : systemText(errno));
        return AppendOpen::Failed;
    }
    struct stat st;
    const FileEntryKind kind = ::fstat(fd, &st) == 0 ? kindOfStat(st) : FileEntryKind::Other;
    if (kind != FileEntryKind::Regular)
        ::close(fd);
#endif
    if (kind != FileEntryKind::Regular) {
        setWhy(why, fileEntryRefusal(kind));
        return AppendOpen::Failed;
    }
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        setWhy(why, file.errorString());
        return AppendOpen::Failed;
    }
    return AppendOpen::Opened;
}
} // namespace

bool appendToRegularFile(const QString& path, const QByteArray& bytes, QString* why)
{
    // A file that is not there yet is made whole beside its name and given the name only while
    // it is free, so a write that fails (a full disk, a file-size limit) leaves no empty or cut
    // file where there was none. A name another writer took meanwhile is appended to.
    for (int attempt = 0; attempt < 8; ++attempt) {
        QFile file;
        const AppendOpen open = openForAppend(path, file, why);
        if (open == AppendOpen::Failed)
            return false;
        if (open == AppendOpen::Missing) {
            bool taken = false;
            if (writeBeside(path, bytes, why, [&](QFile& temp) { return publishNew(temp, path, why, &taken); }))
                return true;
            if (!taken)
                return false;
            continue;
        }
        // What is appended is all or nothing: a write cut short (a full disk, a file-size
        // limit) is taken back, unless another writer has appended after it meanwhile.
        const qint64 before = file.size();
        qint64 written = 0;
        if (!writeAll(file, bytes, why, &written)) {
            if (written > 0 && file.size() == before + written)
                file.resize(before);
            return false;
        }
        file.close();
        return true;
    }
    setWhy(why, QStringLiteral("the file kept coming and going"));
    return false;
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString* why)
{
    return writeBeside(path, bytes, why, [&path, why](QFile& temp) {
        if (fileEntryKind(path) == FileEntryKind::Regular)
            temp.setPermissions(QFileInfo(path).permissions());
#ifdef Q_OS_WIN
        if (MoveFileExW(nativePath(temp.fileName()).c_str(), nativePath(path).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        setWhy(why, lastErrorText());
        return false;
#else
        // The entry at the name is replaced, whatever it is; nothing it points at is touched.
        if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) == 0)
            return true;
        setWhy(why, systemText(errno));
        return false;
#endif
    });
}
