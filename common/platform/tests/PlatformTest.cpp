#include "common/platform/AppIdentity.h"
#include "common/platform/ComPortMap.h"
#include "common/platform/CpuTime.h"
#include "common/platform/EndRequests.h"
#include "common/platform/FileKind.h"
#include "common/platform/KnownFolders.h"
#include "common/platform/LocalClock.h"
#include "common/platform/MemoryRoom.h"
#include "common/platform/NoFollowFiles.h"
#include "common/platform/SerialDeviceAccess.h"
#include "common/platform/SocketReady.h"
#include "common/platform/SystemSound.h"
#include "common/platform/Twips.h"
#include "common/testsupport/TestFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <ctime>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

TEST(KnownFolders, RedirectedBelowOneRoot)
{
    TestFolders folders;
    EXPECT_EQ(knownFolderPath(KnownFolder::Documents), folders.root() + "/Documents");
    EXPECT_EQ(knownFolderPath(KnownFolder::LocalAppData), folders.root() + "/LocalAppData");
    EXPECT_EQ(knownFolderPath(KnownFolder::CommonAppData), folders.root() + "/CommonAppData");
    EXPECT_TRUE(QDir(folders.root() + "/CommonAppData").exists());
    setKnownFoldersUnavailable(true);
    EXPECT_EQ(knownFolderPath(KnownFolder::Documents), "");
    setKnownFoldersUnavailable(false);
}

// Qt's file dialog keeps its history in Qt's own settings as it closes: with the folders
// redirected (the test program redirects them before its application object is made), that
// file lands below the root, never in the user's configuration folder.
TEST(KnownFolders, QtOwnSettingsStayBelowTheRoot)
{
    const QString root = QDir::fromNativeSeparators(qEnvironmentVariable("KRV_FOLDER_ROOT"));
    ASSERT_FALSE(root.isEmpty());
    const QString qtSettings = QSettings(QSettings::UserScope, "QtProject").fileName();
    ASSERT_TRUE(qtSettings.startsWith(root + "/LocalAppData/")) << qPrintable(qtSettings);
    QFile::remove(qtSettings);
    {
        QFileDialog dialog(nullptr, "Open", root);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    }
    EXPECT_TRUE(QFile::exists(qtSettings));
}

// The benchmarks' cost figures: this process's and this thread's CPU time grow with work.
TEST(CpuTime, OwnProcessAndThread)
{
    const double processBefore = processCpuSeconds(QCoreApplication::applicationPid());
    const double threadBefore = threadCpuSeconds();
    ASSERT_GE(processBefore, 0);
    ASSERT_GE(threadBefore, 0);
    volatile double sum = 0;
    for (int i = 0; i < 50000000; ++i)
        sum = sum + i * 0.5;
    EXPECT_GT(processCpuSeconds(QCoreApplication::applicationPid()), processBefore);
    EXPECT_GT(threadCpuSeconds(), threadBefore);
    EXPECT_EQ(processCpuSeconds(-1), -1);
}

#ifdef Q_OS_UNIX
// The kept offset gives what the C library's local time gives, minute after minute and across
// both of a year's clock changes (a zone with summer time, named through TZ for the test).
TEST(MemoryRoom, TheSystemTellsTheFreeMemory)
{
#if defined(Q_OS_LINUX) || defined(Q_OS_WIN)
    const qint64 room = availableMemoryBytes();
    EXPECT_GT(room, qint64(16) << 20);
    // A number of bytes, not of kilobytes or pages: 16 TB is beyond any machine's memory.
    EXPECT_LT(room, qint64(1) << 44);
#endif
}

#ifdef Q_OS_LINUX
// Under an address-space limit ("ulimit -v") the room is what the limit leaves: the limit here
// is set a gigabyte above what the process holds, so the room is about that gigabyte.
TEST(MemoryRoom, AnAddressSpaceLimitLeavesWhatItLeaves)
{
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
    if (before.rlim_cur != RLIM_INFINITY)
        GTEST_SKIP() << "the tests run under an address-space limit already";
    EXPECT_EQ(addressSpaceRoomBytes(), -1);
    QFile statm(QStringLiteral("/proc/self/statm"));
    ASSERT_TRUE(statm.open(QIODevice::ReadOnly));
    const qint64 held = statm.readLine().split(' ').value(0).toLongLong() * qint64(::sysconf(_SC_PAGESIZE));
    constexpr qint64 kGigabyte = qint64(1) << 30;
    rlimit limited = before;
    limited.rlim_cur = rlim_t(held + kGigabyte);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
    const qint64 room = addressSpaceRoomBytes();
    const qint64 available = availableMemoryBytes();
    ::setrlimit(RLIMIT_AS, &before);
    EXPECT_GT(room, kGigabyte - (qint64(64) << 20));
    EXPECT_LE(room, kGigabyte);
    EXPECT_LE(available, room);
    EXPECT_GE(available, 0);
}
#endif

TEST(LocalClock, DateAndTimeAreTheSystemsLocalOnesAcrossClockChanges)
{
    const QByteArray oldTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    const qint64 springUtc = QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 autumnUtc = QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
    // In time order, as a running program asks: each answer must follow the change at once.
    const qint64 moments[] = {springUtc - 61000, springUtc - 1, springUtc, springUtc + 30000, springUtc + 3600000,
                              autumnUtc - 1, autumnUtc, autumnUtc + 59999, autumnUtc + 86400000 + 12345};
    for (const qint64 ms : moments) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
        EXPECT_EQ(localTimeAt(ms), local.time()) << ms;
        const QDateTime at = localDateTimeAt(ms);
        EXPECT_EQ(at.date(), local.date()) << ms;
        EXPECT_EQ(at.time(), local.time()) << ms;
        EXPECT_EQ(at.toMSecsSinceEpoch(), ms);
    }
    // New Year's Eve to New Year's Day at midnight, local time, an hour before it is in UTC.
    const qint64 newYearUtc = QDateTime(QDate(2026, 12, 31), QTime(23, 0), Qt::UTC).toMSecsSinceEpoch();
    EXPECT_EQ(localDateTimeAt(newYearUtc - 1).date(), QDate(2026, 12, 31));
    EXPECT_EQ(localDateTimeAt(newYearUtc).date(), QDate(2027, 1, 1));
    EXPECT_EQ(localDateTimeAt(newYearUtc).time(), QTime(0, 0));
    EXPECT_EQ(timeOfDayText(localTimeAt(springUtc - 1)), QStringLiteral("01:59:59"));
    EXPECT_EQ(timeOfDayText(localTimeAt(springUtc)), QStringLiteral("03:00:00"));
    EXPECT_EQ(timeOfDayText(localTimeAt(autumnUtc - 1)), QStringLiteral("02:59:59"));
    EXPECT_EQ(timeOfDayText(localTimeAt(autumnUtc)), QStringLiteral("02:00:00"));
    EXPECT_EQ(timeOfDayText(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
    if (hadTz)
        qputenv("TZ", oldTz);
    else
        qunsetenv("TZ");
    tzset();
}
#endif

#ifdef Q_OS_UNIX
// Bytes waiting and the other end's closing both count as something to read; a quiet open
// socket has nothing.
TEST(SocketReady, InputIsBytesOrTheClosing)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    EXPECT_FALSE(socketHasInput(ends[0]));
    ASSERT_EQ(::write(ends[1], "x", 1), 1);
    EXPECT_TRUE(socketHasInput(ends[0]));
    char byte = 0;
    ASSERT_EQ(::read(ends[0], &byte, 1), 1);
    EXPECT_FALSE(socketHasInput(ends[0]));
    ::close(ends[1]);
    EXPECT_TRUE(socketHasInput(ends[0]));
    ::close(ends[0]);
    EXPECT_TRUE(socketHasInput(-1)) << "a socket it cannot ask about";
}
#endif

// What a path names, links followed: only a regular file reads to its end at once.
TEST(FileKind, RegularFilesApartFromFoldersPipesAndDevices)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(fileKindOf(file), FileKind::Regular);
    EXPECT_EQ(fileKindOf(dir.path()), FileKind::Folder);
    EXPECT_EQ(fileKindOf(dir.filePath(QStringLiteral("none"))), FileKind::Missing);
    EXPECT_EQ(fileKindOf(QString()), FileKind::Missing);
    EXPECT_EQ(fileKindText(FileKind::Folder), QStringLiteral("a folder"));
    EXPECT_EQ(fileKindText(FileKind::Regular), QString());
#ifndef Q_OS_WIN
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(fileKindOf(fifo), FileKind::Pipe);
    EXPECT_EQ(fileKindOf(QStringLiteral("/dev/null")), FileKind::Device);
    ASSERT_TRUE(QFile::link(file, dir.filePath(QStringLiteral("to-file"))));
    EXPECT_EQ(fileKindOf(dir.filePath(QStringLiteral("to-file"))), FileKind::Regular);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("none")), dir.filePath(QStringLiteral("to-none"))));
    EXPECT_EQ(fileKindOf(dir.filePath(QStringLiteral("to-none"))), FileKind::Missing);
#endif
}

TEST(ComPortMap, DefaultsFileAndEnvironment)
{
    TestFolders folders;
#ifndef Q_OS_WIN
    EXPECT_EQ(comPortDevice(1), "/dev/ttyS0");
    EXPECT_EQ(comPortDevice(5), "/dev/ttyUSB0");
    EXPECT_EQ(comPortDevice(16), "/dev/ttyACM3");
#endif
    EXPECT_EQ(comPortDevice(0), "");
    EXPECT_EQ(comPortDevice(17), "");

    const QString dir = knownFolderPath(KnownFolder::LocalAppData) + "/" + companyName();
    QDir().mkpath(dir);
    QFile f(dir + "/comports.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("COM3 = /dev/ttyUSB9\r\nCOM4=/tmp/four\r\nbad line\r\nCOM99 = /x\r\n");
    f.close();
    EXPECT_EQ(comPortDevice(3), "/dev/ttyUSB9");
    EXPECT_EQ(comPortDevice(4), "/tmp/four");

    qputenv("KRV_COM_MAP", "COM3=/tmp/pty1;com7=/tmp/pty7");
    EXPECT_EQ(comPortDevice(3), "/tmp/pty1");
    EXPECT_EQ(comPortDevice(7), "/tmp/pty7");
    EXPECT_EQ(comPortNumber("/tmp/pty7"), 7);
    EXPECT_EQ(comPortNumber("/nowhere"), 0);
    qunsetenv("KRV_COM_MAP");
    EXPECT_EQ(comPortName(5), "COM5");
}

TEST(SystemSound, RecorderSeesAliases)
{
    QStringList heard;
    setSystemSoundRecorder([&](const QString& a) { heard << a; });
    playSystemSound("SystemHand");
    playSystemSound("DeviceConnect");
    setSystemSoundRecorder({});
    EXPECT_EQ(heard, (QStringList{"SystemHand", "DeviceConnect"}));
}

TEST(Twips, ToPixels)
{
    EXPECT_EQ(twipsToPixels(1440), 96);
    EXPECT_EQ(twipsToPixels(15), 1);
    EXPECT_EQ(twipsToPixels(1440, 120), 120);
    EXPECT_EQ(pixelsToTwips(96), 1440);
}

TEST(SerialDeviceAccess, ExistencePermissionAndOwningGroup)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ttyFake");
    EXPECT_FALSE(serialDeviceAccess(path).exists);
    EXPECT_FALSE(serialDeviceAccess("").exists);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SerialDeviceAccess access = serialDeviceAccess(path);
    EXPECT_TRUE(access.exists);
    EXPECT_TRUE(access.permitted);
#ifdef Q_OS_UNIX
    EXPECT_FALSE(access.group.isEmpty());
    EXPECT_FALSE(access.user.isEmpty());
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::WriteGroup));
    EXPECT_TRUE(serialDeviceAccess(path).groupMayOpen);
    // No rights for anyone: only the super-user may still open it.
    ASSERT_TRUE(f.setPermissions({}));
    access = serialDeviceAccess(path);
    EXPECT_TRUE(access.exists);
    EXPECT_EQ(access.permitted, access.user == "root");
    EXPECT_FALSE(access.groupMayOpen);
#endif
}

#ifdef Q_OS_UNIX
TEST(EndRequests, EachSignalToEndIsOneRequestThroughTheEventLoop)
{
    int requests = 0;
    QObject receiver;
    QObject::connect(&EndRequests::instance(), &EndRequests::endRequested, &receiver, [&] { ++requests; });
    for (int number : {SIGTERM, SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(number);
        const int before = requests;
        std::raise(number);
        EXPECT_EQ(requests, before) << "nothing runs inside the signal handler";
        QElapsedTimer waited;
        waited.start();
        while (requests == before && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(requests, before + 1);
    }
}
#endif

#ifdef Q_OS_UNIX
namespace {
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
} // namespace

// A shared folder where others may have placed links: what each entry is, read and written
// without following a link at its name.
TEST(NoFollowFiles, EntriesAreTakenForWhatTheyAreNotWhatTheyPointAt)
{
    QTemporaryDir shared;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("outside.rtf"));
    writeFile(outside, "{\\rtf1 outside}");
    const auto at = [&shared](const char* name) { return shared.filePath(QString::fromLatin1(name)); };
    writeFile(at("plain"), "plain");
    ASSERT_TRUE(QFile::link(outside, at("link")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("none")), at("dangling")));
    ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(at("hard")).constData()), 0);
    ASSERT_TRUE(QDir().mkpath(at("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe")).constData(), 0600), 0);

    const struct
    {
        const char* name;
        FileEntryKind kind;
    } cases[] = {{"plain", FileEntryKind::Regular}, {"link", FileEntryKind::Link},    {"dangling", FileEntryKind::Link},
                 {"hard", FileEntryKind::Link},     {"folder", FileEntryKind::Other}, {"pipe", FileEntryKind::Other},
                 {"missing", FileEntryKind::Missing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileEntryKind(at(c.name)), c.kind);
        QString why;
        const auto read = readRegularFile(at(c.name), &why);
        EXPECT_EQ(read.has_value(), c.kind == FileEntryKind::Regular);
        if (!read)
            EXPECT_FALSE(why.isEmpty());
    }
    EXPECT_EQ(readRegularFile(at("plain")).value_or(QByteArray()), QByteArray("plain"));
    EXPECT_TRUE(readRegularFile(at("link"), nullptr) == std::nullopt);

    // A new file takes only a free name; a link at the name keeps pointing where it did, at
    // nothing, and nothing is written where it points.
    for (const char* taken : {"plain", "link", "dangling", "folder"}) {
        SCOPED_TRACE(taken);
        QString why;
        EXPECT_FALSE(createNewFile(at(taken), "new", &why));
        EXPECT_FALSE(why.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("none"))));
    EXPECT_EQ(contentOf(outside), QByteArray("{\\rtf1 outside}"));
    EXPECT_EQ(contentOf(at("plain")), QByteArray("plain"));
    ASSERT_TRUE(createNewFile(at("new"), "new"));
    EXPECT_EQ(contentOf(at("new")), QByteArray("new"));
    EXPECT_EQ(fileEntryKind(at("new")), FileEntryKind::Regular);

    // Replacing puts a file in the place of the entry; what a link pointed at stays as it was.
    ASSERT_TRUE(QFile::setPermissions(at("plain"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ASSERT_TRUE(replaceFile(at("plain"), "replaced"));
    EXPECT_EQ(contentOf(at("plain")), QByteArray("replaced"));
    EXPECT_EQ(QFileInfo(at("plain")).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    ASSERT_TRUE(replaceFile(at("link"), "replaced"));
    EXPECT_EQ(fileEntryKind(at("link")), FileEntryKind::Regular);
    EXPECT_EQ(contentOf(outside), QByteArray("{\\rtf1 outside}"));

    QStringList names = QDir(shared.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    EXPECT_EQ(names, (QStringList{"dangling", "folder", "hard", "link", "new", "pipe", "plain"})) << "no temporary file left";
}

// The process's file-size limit (ulimit -f) is a write error like a full disk: the program
// lives on (SIGXFSZ is ignored from its start), a new file is written whole or not at all with
// nothing left behind, and an append past the limit takes back the part it wrote.
TEST(NoFollowFiles, AFileSizeLimitIsAWriteErrorThatLeavesNothingHalfWritten)
{
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_IGN) << "ignored as the application starts";

    QTemporaryDir shared;
    const QString log = shared.filePath(QStringLiteral("appErr.log"));
    writeFile(log, QByteArray(200, 'a'));
    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = 300;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString appendWhy;
    const bool appendedPast = appendToRegularFile(log, QByteArray(150, 'b'), &appendWhy);
    const bool appendedWithin = appendToRegularFile(log, QByteArray(50, 'c'));
    QString createWhy;
    const bool createdPast = createNewFile(shared.filePath(QStringLiteral("capture.trm")), QByteArray(400, 'd'), &createWhy);
    QString freeNameWhy;
    const QString freeName = createNewFileAtFreeName(
        [&](int index) { return shared.filePath(QStringLiteral("kept %1.txt").arg(index)); }, QByteArray(301, 'e'),
        &freeNameWhy);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);

    EXPECT_FALSE(appendedPast);
    EXPECT_TRUE(appendWhy.contains(QStringLiteral("too large"), Qt::CaseInsensitive)) << qPrintable(appendWhy);
    EXPECT_TRUE(appendedWithin);
    EXPECT_EQ(contentOf(log), QByteArray(200, 'a') + QByteArray(50, 'c')) << "the cut entry is taken back whole";
    EXPECT_FALSE(createdPast);
    EXPECT_TRUE(createWhy.contains(QStringLiteral("too large"), Qt::CaseInsensitive)) << qPrintable(createWhy);
    EXPECT_TRUE(freeName.isEmpty());
    EXPECT_FALSE(freeNameWhy.isEmpty());
    const QStringList names = QDir(shared.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(names, QStringList{QStringLiteral("appErr.log")}) << "no temporary file left";
}

// An entry appended to a log that is not there yet, under a file-size limit (ulimit -f 0, or a
// limit the entry goes past): the log stays absent, with no empty or cut file and no temporary
// one; an entry within the limit makes the log whole.
TEST(NoFollowFiles, AnAppendThatCannotBeWrittenLeavesNoNewFile)
{
    struct Case
    {
        rlim_t limit;
        qsizetype entry;
        bool appended;
    };
    for (const Case& c : {Case{0, 150, false}, Case{100, 150, false}, Case{300, 150, true}}) {
        SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.entry));
        QTemporaryDir shared;
        const QString log = shared.filePath(QStringLiteral("appErr.log"));
        rlimit before {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit limited = before;
        limited.rlim_cur = c.limit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        QString why;
        const bool appended = appendToRegularFile(log, QByteArray(c.entry, 'b'), &why);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);

        EXPECT_EQ(appended, c.appended) << qPrintable(why);
        const QStringList names =
            QDir(shared.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        if (c.appended) {
            EXPECT_EQ(names, QStringList{QStringLiteral("appErr.log")});
            EXPECT_EQ(contentOf(log), QByteArray(c.entry, 'b'));
        } else {
            EXPECT_TRUE(why.contains(QStringLiteral("too large"), Qt::CaseInsensitive)) << qPrintable(why);
            EXPECT_TRUE(names.isEmpty()) << qPrintable(names.join(QLatin1Char(' ')));
        }
    }
}
#endif
