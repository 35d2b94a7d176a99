#include "common/platform/AppIdentity.h"
#include "common/platform/KnownFolders.h"
#include "common/services/AppFolders.h"
#include "common/services/ConfigKeys.h"
#include "common/services/ErrorHandler.h"
#include "common/services/ProgramEvents.h"
#include "common/services/PumpWait.h"
#include "common/services/TextFiles.h"
#include "common/testsupport/TestFolders.h"
#include "common/testsupport/TestFiles.h"

#include <QAbstractEventDispatcher>
#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Each test gets its own folder root and an installation at <tmp>/Stelmarin/Applications.
class Services : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(install.path() + "/Stelmarin/Applications");
        overrideProgramFolder(install.path() + "/Stelmarin/Applications");
        overrideProgramName("KRVCFG0202");
        setErrorBoxPresenter([this](const QString& title, const QString& text) { boxes << title + "|" + text; });
    }
    void TearDown() override
    {
        overrideProgramFolder({});
        overrideProgramName({});
        setErrorBoxPresenter({});
        setErrorClock({});
        setLogYearOverride(0);
        setKnownFoldersUnavailable(false);
    }

    TestFolders folders;
    QTemporaryDir install;
    QStringList boxes;
};

#ifdef Q_OS_UNIX
// Runs work with files limited to limit bytes: a write past it is refused as a full disk
// refuses it (with its own reason), and no signal ends the test.
void withFileSizeLimit(rlim_t limit, const std::function<void()>& work)
{
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = limit;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    work();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
}
#endif

} // namespace

TEST_F(Services, FoldersFollowCompanyAndProduct)
{
    const QString company = folders.root() + "/Documents/Halbrick Instruments";
    EXPECT_EQ(getPathUser(), company + "/Stelmarin/");
    EXPECT_EQ(getPathTmp(), company + "/Stelmarin/Tmp/");
    EXPECT_TRUE(QDir(company + "/Stelmarin/Tmp").exists());
    const QString year = QString::number(QDate::currentDate().year());
    EXPECT_EQ(getPathLog(), folders.root() + "/CommonAppData/Halbrick Instruments/Stelmarin/LogData/" + year + "/");
    EXPECT_EQ(configKeyFilePath(), folders.root() + "/LocalAppData/Halbrick Instruments/Stelmarin/KRVCFG0202.ini");

    setLogYearOverride(2031);
    EXPECT_TRUE(getPathLog().endsWith("/LogData/2031/"));
    EXPECT_TRUE(QDir(getPathLog()).exists());
}

TEST_F(Services, ProductNameRules)
{
    // "Applications" in any case cuts the path; a program outside one names its own folder.
    overrideProgramFolder(install.path() + "/Suite/applications");
    EXPECT_EQ(getProductName("/elsewhere"), "Suite");
    overrideProgramFolder(install.path() + "/Standalone");
    EXPECT_EQ(getProductName("/elsewhere"), "Standalone");
    EXPECT_EQ(getProductName(install.path() + "/Standalone"), "");
}

TEST_F(Services, UnavailableKnownFoldersFallBackToProgramFolder)
{
    setKnownFoldersUnavailable(true);
    const QString own = install.path() + "/Stelmarin/Applications";
    EXPECT_EQ(getPathUser(), own + "/");
    EXPECT_EQ(getPathLog(), own + "/LogData/" + QString::number(QDate::currentDate().year()) + "/");
    EXPECT_EQ(configKeyFilePath(), own + "/KRVCFG0202.ini");
    setConfigKey("RecentFile1", "a.txt");
    EXPECT_EQ(fileBytes(own + "/KRVCFG0202.ini"), "RecentFile1 = a.txt\r\n");
}

TEST_F(Services, SettingsFileCases)
{
    const QString ini = configKeyFilePath();
    EXPECT_EQ(getConfigKey("RecentFile1"), "");               // no file

    setConfigKey("RecentFile1", "C:\\a.txt");                  // new file
    EXPECT_EQ(fileBytes(ini), "RecentFile1 = C:\\a.txt\r\n");

    setConfigKey("RecentFile2", "b.txt");                      // append
    setConfigKey("RecentFile1", "c.txt");                      // replace in place
    EXPECT_EQ(fileBytes(ini), "RecentFile1 = c.txt\r\nRecentFile2 = b.txt\r\n");
    EXPECT_EQ(getConfigKey("RecentFile2"), "b.txt");
    EXPECT_EQ(getConfigKey("RecentFile3"), "");                // missing key

    // A value that holds another key's name is neither read nor replaced in its place.
    setConfigKey("Note", "see RecentFile3 = x");
    setConfigKey("RecentFile3", "d.txt");
    EXPECT_EQ(getConfigKey("RecentFile3"), "d.txt");
    EXPECT_EQ(getConfigKey("Note"), "see RecentFile3 = x");
    EXPECT_EQ(fileBytes(ini),
              "RecentFile1 = c.txt\r\nRecentFile2 = b.txt\r\nNote = see RecentFile3 = x\r\nRecentFile3 = d.txt\r\n");

    // A key that is the tail of another key.
    setConfigKey("File3", "e");
    EXPECT_EQ(getConfigKey("File3"), "e");
    EXPECT_EQ(getConfigKey("RecentFile3"), "d.txt");

    // A file without a final line break still ends with exactly one; Latin-1 survives.
    writeBytes(ini, "A = 1");
    setConfigKey("B", QString::fromLatin1("\xb0" "C"));
    EXPECT_EQ(fileBytes(ini), "A = 1\r\nB = \xb0" "C\r\n");
    EXPECT_EQ(getConfigKey("B"), QString::fromLatin1("\xb0" "C"));
}

TEST_F(Services, UnreadableSettingsFileIsNotOverwritten)
{
    const QString ini = configKeyFilePath();
    QDir().mkpath(QFileInfo(ini).path());
    // A folder in the file's place cannot be read as a file.
    QDir().mkpath(ini);
    setConfigKey("RecentFile1", "x");
    EXPECT_TRUE(QFileInfo(ini).isDir());
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.value(0).contains("Procedure: setConfigKey"));
}

TEST_F(Services, ErrorLogEntryByteForByte)
{
    setErrorClock([] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); });
    handleError("readCfg", {13, "Type mismatch", "KRVCFG0202"});
    const QByteArray entry =
        "3/7/2026 2:05:09 PM\r\nModule: KRVCFG0202\r\nProcedure: readCfg\r\nError #13\r\n"
        "Description: Type mismatch\r\nSource: KRVCFG0202\r\n\r\n";
    EXPECT_EQ(fileBytes(getPathLog() + "appErr.log"), entry + "\r\n");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "KRVCFG0202|" + QString::fromLatin1(entry)
                            + "\r\nThis message was added to the error log.\r\nPlease contact support if error persists.");

    handleError("sendCfg", {5, "x", "y"});
    EXPECT_TRUE(fileBytes(getPathLog() + "appErr.log").startsWith(entry + "\r\n3/7/2026"));

    // Logged without a box: the same entry, appended.
    const QByteArray before = fileBytes(getPathLog() + "appErr.log");
    logError("readCfg", {13, "Type mismatch", "KRVCFG0202"});
    EXPECT_EQ(fileBytes(getPathLog() + "appErr.log"), before + entry + "\r\n");
    EXPECT_EQ(boxes.size(), 2);
}

TEST_F(Services, CapturedErrorsAreNeitherShownNorLogged)
{
    const QString log = getPathLog() + "appErr.log";
    {
        ErrorCapture outer;
        {
            ErrorCapture inner;
            handleError("decodeCfgString", {9, "inner", "Config"});
            ASSERT_EQ(inner.entries().size(), 1);
            EXPECT_EQ(inner.entries().at(0).procedureName, "decodeCfgString");
            EXPECT_EQ(inner.entries().at(0).error.description, "inner");
        }
        handleError("getAgingFactor", {6, "Overflow", "ILA"});
        ASSERT_EQ(outer.entries().size(), 1) << "the inner capture took its own";
        EXPECT_EQ(outer.entries().at(0).error.number, 6);
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_FALSE(QFile::exists(log));
    }
    handleError("readCfg", {13, "Type mismatch", "KRVCFG0202"});
    EXPECT_EQ(boxes.size(), 1) << "without a capture the handler shows and logs again";
    EXPECT_TRUE(QFile::exists(log));
}

// This year's log folder cannot be made: a file holds its name, or a level above it is a file
// (which stops every user, as a LogData the user may not write to does). The failure is
// reported once, the report does not look the folder up again, and its box does not claim an
// entry it could not add.
TEST_F(Services, LogFolderThatCannotBeMadeIsReportedOnce)
{
    const QString year = QString::number(QDate::currentDate().year());
    for (const char* inTheWay : {"/LogData/<year>", "/LogData"}) {
        SCOPED_TRACE(inTheWay);
        TestFolders own;
        const QString blocked = QString(own.root() + "/CommonAppData/Halbrick Instruments/Stelmarin" + inTheWay)
                                    .replace("<year>", year);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(blocked).absolutePath()));
        writeBytes(blocked, "in the way");
        boxes.clear();

        const QString path = getPathLog();
        EXPECT_TRUE(path.endsWith("/LogData/" + year + "/")) << "the path is returned all the same";
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains("Procedure: getPathLog"));
        EXPECT_TRUE(boxes[0].contains(QDir::toNativeSeparators(blocked) + " is a file, not a folder")) << qPrintable(boxes[0]);
        EXPECT_FALSE(boxes[0].contains("This message was added to the error log."));
        EXPECT_TRUE(boxes[0].contains("This message could not be added to the error log (the log folder cannot be made"));

        // Looked up again (each capture, each error), it is not said again; other errors are
        // still shown, without the claim.
        getPathLog();
        EXPECT_EQ(boxes.size(), 1);
        handleError("readCfg", {13, "Type mismatch", "KRVCFG0202"});
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_TRUE(boxes[1].contains("This message could not be added to the error log"));
        EXPECT_EQ(fileBytes(blocked), "in the way");
    }
}

#ifdef Q_OS_UNIX
// The error log's name in the shared log folder may hold anything someone put there: a link
// to a file elsewhere (symbolic or hard), a link to nothing, a pipe, a folder. None is written
// through, none makes a file outside the folder, none holds the program up, and the box says
// the entry was not added.
TEST_F(Services, ErrorLogIsWrittenOnlyAsAPlainFileOfTheLogFolder)
{
    const QString log = getPathLog() + "appErr.log";
    const QString outside = install.path() + "/outside.txt";
    const struct
    {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"symbolic link", [&] { writeBytes(outside, "keep"); ASSERT_TRUE(QFile::link(outside, log)); }},
        {"dangling link", [&] { ASSERT_TRUE(QFile::link(outside, log)); }},
        {"hard link", [&] { writeBytes(outside, "keep"); ASSERT_EQ(::link(qPrintable(outside), qPrintable(log)), 0); }},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(qPrintable(log), 0600), 0); }},
        {"folder", [&] { ASSERT_TRUE(QDir().mkdir(log)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(outside);
        QFile::remove(log);
        QDir().rmdir(log);
        c.plant();
        const bool hadOutside = QFile::exists(outside);
        boxes.clear();
        handleError("readCfg", {13, "Type mismatch", "KRVCFG0202"});
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains("This message could not be added to the error log (" + log)) << qPrintable(boxes[0]);
        EXPECT_EQ(QFile::exists(outside), hadOutside);
        if (hadOutside)
            EXPECT_EQ(fileBytes(outside), "keep");
    }
    QFile::remove(log);
    QDir().rmdir(log);
    handleError("readCfg", {13, "Type mismatch", "KRVCFG0202"});
    EXPECT_TRUE(boxes.last().contains("This message was added to the error log."));
    EXPECT_TRUE(fileBytes(log).contains("Procedure: readCfg"));
}

// A full disk takes nothing more: the box does not claim the entry (a file size limit stands
// in for the full disk, and refuses the write in the same way).
TEST_F(Services, BoxClaimsTheEntryOnlyWhenItWasAdded)
{
    const QString log = getPathLog() + "appErr.log";
    writeBytes(log, QByteArray(8192, 'x'));
    withFileSizeLimit(4096, [] { handleError("readCfg", {13, "Type mismatch", "KRVCFG0202"}); });

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_FALSE(boxes[0].contains("This message was added to the error log.")) << qPrintable(boxes[0]);
    EXPECT_TRUE(boxes[0].contains("This message could not be added to the error log (" + log + ": "
                                  + QString::fromLocal8Bit(std::strerror(EFBIG)) + ")."))
        << qPrintable(boxes[0]);
    EXPECT_EQ(fileBytes(log), QByteArray(8192, 'x'));
}

// No error log yet, and a file-size limit that takes no byte (ulimit -f 0): the entry is not
// added, and no empty error log is left in the shared folder; an entry the limit cuts leaves
// none either.
TEST_F(Services, AnEntryThatCannotBeWrittenLeavesNoErrorLog)
{
    const QString log = getPathLog() + "appErr.log";
    for (const rlim_t limit : {rlim_t(0), rlim_t(64)}) {
        SCOPED_TRACE(limit);
        boxes.clear();
        withFileSizeLimit(limit, [] {
            handleError("readCfg", {13, "Type mismatch", "KRVCFG0202"});
            logError("readCfg", {13, "Type mismatch", "KRVCFG0202"});
        });
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains("This message could not be added to the error log (" + log + ": "
                                      + QString::fromLocal8Bit(std::strerror(EFBIG)) + ")."))
            << qPrintable(boxes[0]);
        EXPECT_EQ(QDir(getPathLog()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList());
    }
}
#endif

TEST_F(Services, TextFilesLineEndsAndSafeSave)
{
    const QString path = install.path() + "/t.txt";
    writeBytes(path, "a\rb\r\nc\nd");
    bool ok = false;
    EXPECT_EQ(readTextFile(path, &ok), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_TRUE(ok);
    EXPECT_EQ(readTextFile(""), "");
    readTextFile(install.path() + "/missing", &ok);
    EXPECT_FALSE(ok);

    EXPECT_TRUE(saveStrFile(path, "x"));
    EXPECT_EQ(fileBytes(path), "x\r\n");
    // A save that cannot be done leaves the old file as it was.
    EXPECT_FALSE(saveStrFile(install.path() + "/no/such/folder/t.txt", "y"));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(fileBytes(path), "x\r\n");
    EXPECT_TRUE(QDir(install.path()).entryList({"*.txt*"}, QDir::Files).size() == 1);
}

#ifdef Q_OS_UNIX
TEST_F(Services, ASaveTheSystemStopsPartWayNamesTheCause)
{
    // A disk that fills up during a save takes part of the bytes and refuses the rest with
    // its reason. A file size limit does the same with another reason, and needs no small
    // disk: the reason the system gives is the one reported, never "Unknown error".
    const QString path = install.path() + "/big.txt";
    writeBytes(path, "old");
    QString why;
    bool saved = true;
    withFileSizeLimit(4096, [&] { saved = saveBytesFile(path, QByteArray(65536, 'x'), &why); });

    EXPECT_FALSE(saved);
    EXPECT_EQ(why, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(fileBytes(path), "old");
    EXPECT_EQ(QDir(install.path()).entryList({"big.txt*"}, QDir::Files), QStringList{"big.txt"});
}
#endif

// The events a bench reads: written only while the variable names a file, appended in order,
// and read back with lines of no known event passed over.
TEST(ProgramEvents, NotedOnlyIntoTheNamedFile)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("first.log");
    const QString second = dir.filePath("second.log");
    qunsetenv(kProgramEventsVariable);
    noteProgramEvent(ProgramEvent::StatusTaken);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    qputenv(kProgramEventsVariable, first.toLocal8Bit());
    noteProgramEvent(ProgramEvent::WindowShown);
    noteProgramEvent(ProgramEvent::StatusTaken);
    qputenv(kProgramEventsVariable, second.toLocal8Bit());
    noteProgramEvent(ProgramEvent::StatusRefused);
    qunsetenv(kProgramEventsVariable);
    noteProgramEvent(ProgramEvent::StatusTaken);

    EXPECT_EQ(fileBytes(first), "window shown\nstatus taken\n");
    EXPECT_EQ(readProgramEvents(first), (QList<ProgramEvent>{ProgramEvent::WindowShown, ProgramEvent::StatusTaken}));
    EXPECT_EQ(readProgramEvents(second), QList<ProgramEvent>{ProgramEvent::StatusRefused});

    QFile mixed(dir.filePath("mixed.log"));
    ASSERT_TRUE(mixed.open(QIODevice::WriteOnly));
    mixed.write("status taken\nstatus\nwindow shown extra\n\nstatus refused");
    mixed.close();
    EXPECT_EQ(readProgramEvents(mixed.fileName()),
              (QList<ProgramEvent>{ProgramEvent::StatusTaken, ProgramEvent::StatusRefused}));
    EXPECT_TRUE(readProgramEvents(dir.filePath("none.log")).isEmpty());
}

// The second note of a start comes from the event loop after the first paint: a main thread
// that paints and then does not come back to its event loop (blocked on a port) never writes
// it; once the loop runs, it is written once.
TEST(ProgramEvents, WindowPaintedOnlyOnceTheEventLoopComesRoundAfterThePaint)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("events.log");
    qputenv(kProgramEventsVariable, path.toLocal8Bit());
    QWidget window;
    window.resize(200, 100);
    window.show();
    noteProgramEvent(ProgramEvent::WindowShown);
    window.repaint();   // painted at once, without the event loop
    EXPECT_EQ(readProgramEvents(path), QList<ProgramEvent>{ProgramEvent::WindowShown});

    EXPECT_TRUE(pumpWait(60000, [&] { return readProgramEvents(path).contains(ProgramEvent::WindowPainted); }));
    window.repaint();
    pumpWait(50, [] { return false; });
    qunsetenv(kProgramEventsVariable);
    EXPECT_EQ(readProgramEvents(path), (QList<ProgramEvent>{ProgramEvent::WindowShown, ProgramEvent::WindowPainted}));
}

TEST(PumpWait, ConditionEndsWaitAndEventsRun)
{
    bool fired = false;
    QTimer::singleShot(10, [&] { fired = true; });
    EXPECT_TRUE(pumpWait(60000, [&] { return fired; }));
    EXPECT_FALSE(pumpWait(5, [] { return false; }));

    // A condition that another thread sets, with no event here, still ends the wait.
    std::atomic<bool> set{false};
    std::thread other([&set] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        set = true;
    });
    EXPECT_TRUE(pumpWait(60000, [&] { return set.load(); }));
    other.join();
}

// Counts the times this thread's event loop woke from a blocking wait.
class WakeCounter
{
public:
    WakeCounter()
    {
        m_connection = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                        [this] { ++count; });
    }
    ~WakeCounter() { QObject::disconnect(m_connection); }
    int count = 0;

private:
    QMetaObject::Connection m_connection;
};

TEST(PumpWait, WaitsWakeForTheirEventsAndTheirTimeOnly)
{
    // A delay sleeps to its end.
    {
        WakeCounter wakes;
        EXPECT_FALSE(pumpWait(300));
        EXPECT_LE(wakes.count, 3);
    }
    // A condition set by this thread's events: its events end the wait, nothing else wakes it.
    {
        bool fired = false;
        QTimer::singleShot(200, [&] { fired = true; });
        WakeCounter wakes;
        EXPECT_TRUE(pumpWaitForEvents(60000, [&] { return fired; }));
        EXPECT_LE(wakes.count, 3);
        EXPECT_FALSE(pumpWaitForEvents(5, [] { return false; }));
    }
    // A condition of its own time: looked at when that time comes, without an event.
    {
        QElapsedTimer clock;
        clock.start();
        WakeCounter wakes;
        EXPECT_TRUE(pumpWaitForEvents(
            60000, [&] { return clock.elapsed() >= 250; }, [&] { return 250 - clock.elapsed(); }));
        EXPECT_LE(wakes.count, 3);
        EXPECT_FALSE(pumpWaitForEvents(
            100, [] { return false; }, [] { return -1; })) << "no time of its own: the wait's end stands";
    }
}

TEST(PumpWait, WaitNestedInAHandlerLeavesTheOuterWaitWhole)
{
    // The inner wait runs past the outer one's end and takes the tick meant for it: the outer
    // wait still ends, on its time.
    QTimer::singleShot(10, [] { pumpWait(150); });
    EXPECT_FALSE(pumpWaitForEvents(50, [] { return false; }));

    // The outer wait's look comes while the inner one runs, and its condition holds only at a
    // later look: the outer wait looks again without an event.
    bool innerDone = false;
    int looksAfterInner = 0;
    QTimer::singleShot(10, [&] {
        pumpWait(100);
        innerDone = true;
    });
    EXPECT_TRUE(pumpWaitForEvents(60000, [&] { return innerDone && ++looksAfterInner >= 2; }, [] { return 20; }));
}
