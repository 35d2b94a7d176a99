/*
 * Exercises the splicer that takes a terminal capture lying in a log folder, appends its rich-text
 * runs to that month's log and deletes it; for example "07 - Monitor Utility.45678.90.trm" goes
 * into "07 - Monitor Utility.log", guarded by the lock file "07 - Monitor Utility.use" beside it.
 * The LogSpliceTest fixture points the program folder at the installation under KRV_SUITE_DIR and
 * empties the log folder before each test. It offers helpers to write captures, build a
 * SpliceTarget from a command line, age lock files and drive LogSpliceRun's timer loop in this
 * process. Its tests call spliceTargetFor and spliceOnce directly. LogSpliceProgramTest instead
 * starts the built LogSplice executable as a child and checks exit codes, concurrent splicers,
 * termination by signal, links in the folder and the wording written to appErr.log.
 */
#include "logsplice/LogSpliceJob.h"

#include "common/platform/AppIdentity.h"
#include "common/services/AppFolders.h"
#include "common/services/PumpWait.h"
#include "common/services/TextFiles.h"
#include "common/testsupport/RecordedErrors.h"
#include "common/terminal/Rtf.h"
#include "common/terminal/TerminalCapture.h"
#include "common/terminal/TerminalColours.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

#ifdef Q_OS_UNIX
#include <csignal>
#endif
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// A file that cannot be opened reads as an empty array, the same as an empty file, so tests that
// must tell the two apart also check QFileInfo::exists.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only the label in the received run differs between captures, so each capture's plain text is
// unique and can be found exactly once in a log that holds several. Every run's colour comes from
// the terminal colour functions, so a log read back can be compared run for run.
RichRuns captureRuns(const QString& label)
{
    return {{QStringLiteral("LOG DATE: 07-04-2013 12:41:18\n"), headerTextColour()},
            {QStringLiteral(":01QDDV,502,"), sentTextColour()},
            {QStringLiteral("\n") + label + QStringLiteral(" {reply} \\ \xb0\n"), receivedTextColour()},
            {QStringLiteral("12:41:20, Port Closed.\n"), connectionTextColour()}};
}

class LogSpliceTest : public ::testing::Test
{
protected:
    // The override must come before getPathLog, so that this process and the LogSplice child,
    // started from the same Applications folder, compute the same log folder.
    void SetUp() override
    {
        // The same installation as the LogSplice program, so both see one log folder.
        overrideProgramFolder(qEnvironmentVariable("KRV_SUITE_DIR") + QStringLiteral("/Applications"));
        // Every path below is built as m_logFolder + name, which relies on this value ending in a
        // separator.
        m_logFolder = getPathLog();
        clearLogFolder();
    }
    // An empty string resets the override, so a later test in the same process does not inherit
    // this folder.
    void TearDown() override { overrideProgramFolder(QString()); }

    // Files and links (dangling ones too) of the log folder.
    void clearLogFolder()
    {
        // QDir::System is what makes entryList report broken links. Without it a dangling link
        // planted by a link test would survive into the next test.
        for (const QString& name : QDir(m_logFolder).entryList(QDir::Files | QDir::System | QDir::Hidden))
            QFile::remove(m_logFolder + name);
    }

    // A capture is written only at a free name: one a test wrote before is replaced.
    QString writeCapture(const QString& name, const RichRuns& runs)
    {
        const QString path = m_logFolder + name;
        // Removing first keeps a capture left at this name by an earlier loop pass from making
        // writeCaptureFile refuse the name.
        QFile::remove(path);
        // EXPECT rather than ASSERT, so the path is still returned and the test goes on to fail at
        // its own checks.
        EXPECT_TRUE(writeCaptureFile(path, runs));
        return path;
    }

    // The target of LogSplice's command line with these arguments after its name.
    std::optional<SpliceTarget> target(const QStringList& arguments)
    {
        // The program name is put first because commandLineText is given the whole argument list
        // as QCoreApplication::arguments gives it in main. The lambda hands over the fixture's
        // folder as the folder a capture must lie in.
        return spliceTargetFor(commandLineText(QStringList{QStringLiteral("LogSplice")} + arguments),
                               [this] { return m_logFolder; });
    }

    // Writes raw bytes, unlike writeCapture, so tests can plant damaged rich text, foreign lock
    // records or empty files. An ASSERT failing here returns only from this helper.
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Makes a lock file look as if nothing had written it for ten seconds: long after a
    // splicer writes its record, well before the lock itself counts a file as stale.
    static void age(const QString& path)
    {
        QFile file(path);
        // setFileTime acts on an open file. ReadWrite opens without truncating, so the content
        // just planted stays.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Ten seconds before now: for example, a lock written at 12:00:30 shows 12:00:20.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
    }

    // Runs the splicer's timer loop in this process, at a quick pace; returns its result.
    static int runSplicer(const SpliceTarget& job, int* attempts = nullptr, int maxAttempts = 240)
    {
        // The run gets a 10 ms pace and the given attempt limit. The test with its default limit
        // of 240 expects a busy lock to be retried, never given up on.
        LogSpliceRun run(job, 10, maxAttempts);
        // result starts at -1, so pumpWait can tell a run still going from a finished one; the
        // finished results the tests see are all zero or above.
        int result = -1;
        QObject::connect(&run, &LogSpliceRun::finished, [&](int r) { result = r; });
        run.start();
        // pumpWait keeps the event loop running so the run's timer can fire, for up to 60 seconds.
        EXPECT_TRUE(pumpWait(60000, [&] { return result >= 0; }));
        // Read after the run finished, so the count includes the try that ended it.
        if (attempts)
            *attempts = run.attempts();
        return result;
    }

    RichRuns logRuns(const QString& logPath)
    {
        // The log is parsed back instead of compared byte for byte, since a splice rewrites the
        // whole file. On a parse failure the failure names the path and no runs are returned.
        const auto doc = readRtf(readBytes(logPath));
        EXPECT_TRUE(doc) << logPath.toStdString();
        return doc ? doc->runs : RichRuns{};
    }

    // The expected runs are normalized as one whole, the same form the program tests give a single
    // capture, so the comparison with logRuns lines up.
    static RichRuns joined(std::initializer_list<RichRuns> parts)
    {
        RichRuns all;
        for (const RichRuns& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return normalizedRuns(all);
    }

    // Set in SetUp from getPathLog and used as a path prefix throughout.
    QString m_logFolder;
};

// Only a file with a capture name lying directly in the log folder is accepted. Copies under other
// names, in other folders or one level deeper are refused, and so are a folder and a link bearing
// a capture name.
TEST_F(LogSpliceTest, ActsOnlyOnACaptureInALogFolder)
{
    const QString capture = writeCapture(QStringLiteral("07 - Monitor Utility.45678.90.trm"), captureRuns("a"));
    // The same rich text under a name that is not a capture's.
    QFile::copy(capture, m_logFolder + QStringLiteral("appErr.log"));
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("07 - Monitor Utility.45678.90.trm"));
    QFile::copy(capture, outside);
    QDir().mkpath(m_logFolder + QStringLiteral("sub"));
    const QString deeper = m_logFolder + QStringLiteral("sub/07 - Monitor Utility.45678.90.trm");
    QFile::copy(capture, deeper);
    // A folder named like a capture, to be refused as no file.
    QDir().mkpath(m_logFolder + QStringLiteral("08 - Folder.00001.00.trm"));
    // A link in the log folder with a capture name that leads to the copy outside it.
    QFile::link(outside, m_logFolder + QStringLiteral("09 - Link.00001.00.trm"));

    // Each entry is the argument list after the program name: none at all, one empty argument, the
    // whole path twice (which together name no file), then each planted case.
    const QStringList refused[] = {
        {},
        {QString()},
        {capture, capture},
        {m_logFolder + QStringLiteral("appErr.log")},
        {outside},
        {deeper},
        {m_logFolder + QStringLiteral("07 - Monitor Utility.11111.11.trm")},   // missing
        {m_logFolder + QStringLiteral("08 - Folder.00001.00.trm")},
        {m_logFolder + QStringLiteral("09 - Link.00001.00.trm")},
    };
    for (const QStringList& arguments : refused)
        EXPECT_FALSE(target(arguments)) << arguments.join(QLatin1Char('|')).toStdString();

    // A year folder that is a link: what counts is where the capture really lies.
    const QString logRoot = QFileInfo(QDir(m_logFolder).absolutePath()).absolutePath();
    const QString linkedOut = logRoot + QStringLiteral("/1999");
    const QString linkedIn = logRoot + QStringLiteral("/2999");
    // QFile::link does not overwrite, so links left by an interrupted earlier run are removed
    // first.
    QFile::remove(linkedOut);
    QFile::remove(linkedIn);
    ASSERT_TRUE(QFile::link(elsewhere.path(), linkedOut));
    ASSERT_TRUE(QFile::link(QDir(m_logFolder).absolutePath(), linkedIn));
    // Through linkedOut the capture really lies in the temporary folder, so it is refused; through
    // linkedIn it resolves into the log folder.
    EXPECT_FALSE(target({linkedOut + QStringLiteral("/07 - Monitor Utility.45678.90.trm")}));
    const auto throughLink = target({linkedIn + QStringLiteral("/07 - Monitor Utility.45678.90.trm")});
    // The links are removed before the ASSERT, so a failure does not leave them in the shared
    // folder root.
    QFile::remove(linkedOut);
    QFile::remove(linkedIn);
    ASSERT_TRUE(throughLink);
    // The target keeps the canonical path, not the linked one it was given, and derives the log
    // path from the real folder.
    EXPECT_EQ(throughLink->capturePath, QFileInfo(capture).canonicalFilePath());
    EXPECT_EQ(throughLink->logPath, QFileInfo(capture).canonicalPath() + QStringLiteral("/07 - Monitor Utility.log"));

    // Split into "…/07", "-", "Monitor", "Utility.45678.90.trm", the outside path is still
    // refused.
    EXPECT_FALSE(target(outside.split(QLatin1Char(' ')))) << "split or not, a path outside stays refused";

    // The whole command line is the path: whole, or split at its blanks.
    for (const QStringList& arguments : {QStringList{QDir::toNativeSeparators(capture)}, capture.split(QLatin1Char(' '))}) {
        const auto accepted = target(arguments);
        ASSERT_TRUE(accepted) << arguments.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(accepted->capturePath, QFileInfo(capture).canonicalFilePath());
        EXPECT_EQ(accepted->logPath, QFileInfo(capture).canonicalPath() + QStringLiteral("/07 - Monitor Utility.log"));
        // The lock file has the log's stem with ".use", in the same folder.
        EXPECT_EQ(accepted->lockPath, QFileInfo(capture).canonicalPath() + QStringLiteral("/07 - Monitor Utility.use"));
    }
}

TEST_F(LogSpliceTest, FirstCaptureCreatesTheLogAndTheSecondAppends)
{
    const QString first = writeCapture(QStringLiteral("07 - Monitor Utility.00010.00.trm"), captureRuns("first"));
    const QByteArray firstBytes = readBytes(first);
    const auto one = target({first});
    ASSERT_TRUE(one);
    // spliceOnce works synchronously and needs no event loop.
    ASSERT_EQ(spliceOnce(*one), SpliceOutcome::Appended);
    // With no log yet, the capture's bytes become the log byte for byte.
    EXPECT_EQ(readBytes(one->logPath), firstBytes) << "the first capture becomes the log unchanged";
    EXPECT_FALSE(QFileInfo::exists(first));
    // The lock file is removed once the splice succeeds.
    EXPECT_FALSE(QFileInfo::exists(one->lockPath));

    const QString second = writeCapture(QStringLiteral("07 - Monitor Utility.00020.00.trm"), captureRuns("second"));
    const auto two = target({second});
    ASSERT_TRUE(two);
    ASSERT_EQ(spliceOnce(*two), SpliceOutcome::Appended);
    // The second splice rewrites the log, so the runs are compared rather than the bytes.
    EXPECT_EQ(logRuns(two->logPath), joined({captureRuns("first"), captureRuns("second")}));
    EXPECT_FALSE(QFileInfo::exists(second));
    // Only the log is left: both captures and the lock file are gone.
    EXPECT_EQ(QDir(m_logFolder).entryList(QDir::Files), QStringList{QStringLiteral("07 - Monitor Utility.log")});
}

TEST_F(LogSpliceTest, LogBegunByAForeignCaptureTakesTheSuitesCaptures)
{
    // Captures whose colour tables hold a \u (its stand-in would take the first character
    // written after it) or end without their last ";": they begin the month's log, and every
    // later capture of the suite is appended to it.
    const QByteArray firsts[] = {"{\\rtf1{\\colortbl\\u5}l}", "{\\rtf1{\\colortbl;\\red9\\uc2\\u300}first\\par}",
                                 "{\\rtf1{\\colortbl\\red1\\green2\\blue3}\\cf0 first\\par}"};
    // Each foreign first capture begins a fresh log.
    for (const QByteArray& firstBytes : firsts) {
        SCOPED_TRACE(firstBytes.toStdString());
        // Cleared by hand, since SetUp runs once per test and not once per pass.
        for (const QString& name : QDir(m_logFolder).entryList(QDir::Files))
            QFile::remove(m_logFolder + name);
        const QString first = m_logFolder + QStringLiteral("07 - Monitor Utility.00010.00.trm");
        // Raw bytes, because writeCaptureFile would produce the suite's own well-formed rich text.
        writeBytes(first, firstBytes);
        const auto one = target({first});
        ASSERT_TRUE(one);
        ASSERT_EQ(spliceOnce(*one), SpliceOutcome::Appended);
        // Later expectations build on the log as read back, whatever the splice made of the
        // foreign capture, not on its bytes.
        const RichRuns begun = logRuns(one->logPath);

        for (const char* label : {"second", "third"}) {
            // label[0] picks 20 for "second" and 30 for "third", giving "07 - Monitor
            // Utility.00020.00.trm" and "…00030.00.trm", both with the first capture's stem.
            const QString next = writeCapture(QStringLiteral("07 - Monitor Utility.000%1.00.trm").arg(label[0] == 's' ? 20 : 30),
                                              captureRuns(QString::fromLatin1(label)));
            const auto job = target({next});
            ASSERT_TRUE(job);
            ASSERT_EQ(spliceOnce(*job), SpliceOutcome::Appended) << label;
            EXPECT_FALSE(QFileInfo::exists(next));
        }
        RichRuns expected = begun;
        // Foreign content that does not end in a line break is expected to be followed by a black
        // "\n" run, so the next capture starts on its own line.
        if (!plainTextOf(begun).endsWith(QLatin1Char('\n')))
            expected.push_back({QStringLiteral("\n"), QColor(0, 0, 0)});
        // Plain text is compared here; colour is then checked only on the last run, which must
        // still be the suite's connection colour after the foreign colour table.
        EXPECT_EQ(plainTextOf(logRuns(one->logPath)),
                  plainTextOf(joined({expected, captureRuns("second"), captureRuns("third")})));
        EXPECT_EQ(logRuns(one->logPath).back().colour, connectionTextColour());
    }
}

TEST_F(LogSpliceTest, BusyLockRetriesThenGivesUpKeepingTheCapture)
{
    const QString capture = writeCapture(QStringLiteral("07 - Launch Pad.00030.00.trm"), captureRuns("held"));
    const auto job = target({capture});
    ASSERT_TRUE(job);
    // Held by this process, so spliceOnce sees the lock as taken.
    QLockFile held(job->lockPath);
    ASSERT_TRUE(held.tryLock(0));
    EXPECT_EQ(spliceOnce(*job), SpliceOutcome::LockBusy);
    // A holder caught before it wrote its record, or whose record was overwritten: the
    // file is held open all the same.
    for (const QByteArray& content : {QByteArray(), QByteArray("locked\r\n")}) {
        writeBytes(job->lockPath, content);
        // Ten seconds old: past the time a splicer takes to write its record, well within the
        // stale time, so the splicer must still treat the lock as held.
        age(job->lockPath);
        EXPECT_EQ(spliceOnce(*job), SpliceOutcome::LockBusy) << content.toStdString();
    }

    // Collects the error boxes reported while it is in scope.
    RecordedErrors errors;
    int attempts = 0;
    // With a limit of 3 the run gives up after exactly 3 tries.
    EXPECT_EQ(runSplicer(*job, &attempts, 3), LogSpliceRun::GaveUp);
    EXPECT_EQ(attempts, 3);
    EXPECT_TRUE(QFileInfo::exists(capture));
    EXPECT_FALSE(QFileInfo::exists(job->logPath));
    // Giving up reports the kept capture in exactly one error box.
    EXPECT_EQ(errors.boxes.size(), 1) << "the capture that stays is reported";

    held.unlock();
    // Once the lock is free, a run with the default limit appends and deletes the capture.
    EXPECT_EQ(runSplicer(*job), LogSpliceRun::Appended);
    EXPECT_FALSE(QFileInfo::exists(capture));
}

TEST_F(LogSpliceTest, UnreadableLogOrCaptureLosesNothing)
{
    const QString capture = writeCapture(QStringLiteral("07 - Upload Utility.00040.00.trm"), captureRuns("kept"));
    const auto job = target({capture});
    ASSERT_TRUE(job);
    // Rich text that never closes its group, so the log cannot be parsed.
    const QByteArray damaged = "{\\rtf1\\ansi cut off in the mid";
    QFile log(job->logPath);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(damaged);
    log.close();

    QString why;
    // A damaged log fails with a reason and is not retried as if it were a busy lock.
    EXPECT_EQ(spliceOnce(*job, &why), SpliceOutcome::Failed);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(readBytes(job->logPath), damaged);
    EXPECT_TRUE(QFileInfo::exists(capture));
    // The lock is released on failure too.
    EXPECT_FALSE(QFileInfo::exists(job->lockPath));

    // A log that cannot be written over (a folder in its place): the capture stays.
    QFile::remove(job->logPath);
    // A folder at the log's path: the splicer can neither read nor replace it.
    ASSERT_TRUE(QDir().mkpath(job->logPath));
    EXPECT_EQ(spliceOnce(*job), SpliceOutcome::Failed);
    EXPECT_TRUE(QFileInfo::exists(capture));
    // Removed so the last part starts with no log.
    QDir(job->logPath).removeRecursively();

    // A capture that is not rich text is left where it is.
    QFile bad(capture);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not rich text");
    bad.close();
    EXPECT_EQ(spliceOnce(*job), SpliceOutcome::Failed);
    EXPECT_TRUE(QFileInfo::exists(capture));
    // No log is created, since the only log was removed before this part.
    EXPECT_FALSE(QFileInfo::exists(job->logPath));
}

TEST_F(LogSpliceTest, VanishedCaptureOrFolderEndsAtOnce)
{
    // Waiting is only for a lock another splicer holds; a folder removed under a running
    // splicer (its lock can never be made) or a capture already gone ends the run at once.
    const QString capture = writeCapture(QStringLiteral("07 - Launch Pad.00050.00.trm"), captureRuns("gone"));
    const auto job = target({capture});
    ASSERT_TRUE(job);
    // A copy whose lock lies in a folder that does not exist, so the lock can never be created.
    SpliceTarget elsewhere = *job;
    elsewhere.lockPath = m_logFolder + QStringLiteral("no such folder/07 - Launch Pad.use");
    QString why;
    // Failed, not LockBusy: a lock that cannot be made is no reason to wait.
    EXPECT_EQ(spliceOnce(elsewhere, &why), SpliceOutcome::Failed);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(capture));

    QFile::remove(capture);
    EXPECT_EQ(spliceOnce(*job), SpliceOutcome::Failed);
    int attempts = 0;
    // With the default 240 attempts the run still stops after one, since a vanished capture is not
    // retried.
    runSplicer(*job, &attempts);
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(QFileInfo::exists(job->logPath));
}

TEST_F(LogSpliceTest, LeftoverLockFileIsTakenAtTheFirstTry)
{
    // The record a splicer writes into its lock file, naming a process that has ended.
    const QString recordPath = m_logFolder + QStringLiteral("record.use");
    QByteArray deadRecord;
    {
        QLockFile own(recordPath);
        ASSERT_TRUE(own.tryLock(0));
        QFile file(recordPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        deadRecord = file.readAll();
    }
    // LogSplice started with no argument exits at once, which yields a process id that has ended.
    QProcess ended;
    ended.start(QStandardPaths::findExecutable(QStringLiteral("LogSplice"),
                                               {qEnvironmentVariable("KRV_SUITE_DIR") + QStringLiteral("/Applications")}));
    ASSERT_TRUE(ended.waitForStarted(30000));
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(30000));
    // The first line of the record is swapped for the ended id and the rest kept from the newline
    // on; for a record "1234\n…" with endedPid 5678 the result is "5678\n…".
    deadRecord = QByteArray::number(endedPid) + deadRecord.mid(deadRecord.indexOf('\n'));

    const struct
    {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"empty", QByteArray()},
        {"written by another program", "locked\r\n"},
        {"the record of a splicer that has ended", deadRecord},
    };
    // Each lock file is aged but held by no one, so the first try must take it.
    for (const auto& c : cases) {
        const QString capture = writeCapture(QStringLiteral("07 - Launch Pad.00060.00.trm"), captureRuns(c.name));
        const auto job = target({capture});
        ASSERT_TRUE(job);
        writeBytes(job->lockPath, c.content);
        age(job->lockPath);

        int attempts = 0;
        EXPECT_EQ(runSplicer(*job, &attempts), LogSpliceRun::Appended) << c.name;
        EXPECT_EQ(attempts, 1) << c.name;
        EXPECT_FALSE(QFileInfo::exists(capture)) << c.name;
        EXPECT_FALSE(QFileInfo::exists(job->lockPath)) << c.name;
        // The log may hold earlier passes, so only its end is checked against this pass's capture.
        EXPECT_TRUE(plainTextOf(logRuns(job->logPath)).endsWith(plainTextOf(captureRuns(c.name)))) << c.name;
    }
}

// Logs that other writers left: the splice mends what it can and otherwise leaves log and
// capture as they were and says so in the error log.
TEST_F(LogSpliceTest, LogsOfOtherWritersAreAppendedToOrLeftAsTheyWere)
{
    // appended tells whether the splicer is expected to append to this log or to leave log and
    // capture as they were.
    const struct
    {
        const char* name;
        QByteArray log;
        bool appended;
    } cases[] = {
        {"colour table without its last \";\"",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0}\\pard\\cf1 red line\\par}", true},
        {"written with \\uc0",
         "{\\rtf1\\ansi\\uc0{\\colortbl;\\red255\\green0\\blue0;}\\pard\\cf1 red \\u8364 line\\par}", true},
        {"an unknown header word",
         "{\\rtf1\\ansi\\deff0\\zzunknown3{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\cf1 red\\par}",
         true},
        {"a top-level \\* group",
         "{\\rtf1\\ansi{\\*\\zzunknown x}{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator W;}\\cf1 red\\par}", true},
        {"a \\* outside any group", "{\\rtf1\\ansi\\*\\zzunknown{\\colortbl;\\red255\\green0\\blue0;}\\cf1 red\\par}",
         false},
    };
    // Both runs hold characters outside ASCII, so the append must carry them through the log's
    // encoding.
    const RichRuns capture = {{QStringLiteral("sent \u20ac\n"), sentTextColour()},
                              {QString::fromLatin1("received \xb0\n"), receivedTextColour()}};
    for (const auto& c : cases) {
        const QString capturePath = writeCapture(QStringLiteral("07 - Launch Pad.00080.00.trm"), capture);
        const auto job = target({capturePath});
        ASSERT_TRUE(job);
        // The log and error log from the previous pass are removed, so the checks below see only
        // this pass.
        QFile::remove(job->logPath);
        QFile::remove(m_logFolder + QStringLiteral("appErr.log"));
        writeBytes(job->logPath, c.log);
        // Parsed by the test's own reader; an appended log must equal these runs followed by the
        // capture's.
        const auto before = readRtf(c.log);

        RecordedErrors errors;
        const int result = runSplicer(*job);
        if (c.appended) {
            ASSERT_TRUE(before) << c.name;
            EXPECT_EQ(result, LogSpliceRun::Appended) << c.name;
            EXPECT_EQ(logRuns(job->logPath), joined({before->runs, capture})) << c.name;
            EXPECT_FALSE(QFileInfo::exists(capturePath)) << c.name;
            // A successful splice reports nothing.
            EXPECT_TRUE(errors.boxes.isEmpty()) << c.name;
            continue;
        }
        EXPECT_EQ(result, LogSpliceRun::Failed) << c.name;
        EXPECT_EQ(readBytes(job->logPath), c.log) << c.name;
        EXPECT_TRUE(QFileInfo::exists(capturePath)) << c.name;
        // One box naming the capture's native path, and the error log names the procedure
        // tmrSave_Timer.
        ASSERT_EQ(errors.boxes.size(), 1) << c.name;
        EXPECT_TRUE(errors.boxes.front().contains(QDir::toNativeSeparators(job->capturePath))) << c.name;
        EXPECT_TRUE(readBytes(m_logFolder + QStringLiteral("appErr.log")).contains("tmrSave_Timer")) << c.name;
        // Cleared so the next pass starts with only its own capture.
        QFile::remove(capturePath);
    }
}

TEST_F(LogSpliceTest, LogThatDoesNotReadBackAsWrittenIsPutBack)
{
    // A save that reports success but leaves other bytes on the disk.
    const SaveLog garbled = [](const QString& path, const QByteArray& bytes, QString* why) {
        return saveBytesFile(path, bytes.left(bytes.size() / 2), why);
    };
    const QByteArray earlier = writeRtf(captureRuns("earlier"));
    // The earlier log must be restored when one existed, and none left behind when none did.
    for (const bool hadLog : {true, false}) {
        const QString capture = writeCapture(QStringLiteral("07 - Upload Utility.00090.00.trm"), captureRuns("kept"));
        const auto job = target({capture});
        ASSERT_TRUE(job);
        QFile::remove(job->logPath);
        if (hadLog)
            writeBytes(job->logPath, earlier);

        QString why;
        // The returned reason must mention that the log was put back, and the capture and no lock
        // file remain.
        EXPECT_EQ(spliceOnce(*job, &why, garbled), SpliceOutcome::Failed);
        EXPECT_TRUE(why.contains(QStringLiteral("put back"))) << why.toStdString();
        EXPECT_TRUE(QFileInfo::exists(capture));
        EXPECT_FALSE(QFileInfo::exists(job->lockPath));
        if (hadLog)
            EXPECT_EQ(readBytes(job->logPath), earlier);
        else
            EXPECT_FALSE(QFileInfo::exists(job->logPath));
    }
}

// LogSplice run as the terminal runs it: one argument, no shell.
class LogSpliceProgramTest : public LogSpliceTest
{
protected:
    // Empty when LogSplice is not built there, which every program test asserts first.
    static QString program()
    {
        return QStandardPaths::findExecutable(QStringLiteral("LogSplice"),
                                              {qEnvironmentVariable("KRV_SUITE_DIR") + QStringLiteral("/Applications")});
    }

    std::unique_ptr<QProcess> start(const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        // The child gets this process's environment with KRV_FOLDER_ROOT set to this process's
        // value, so it resolves the same log folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KRV_FOLDER_ROOT"), qEnvironmentVariable("KRV_FOLDER_ROOT"));
        process->setProcessEnvironment(env);
        // Arguments are passed without a shell, so blanks inside one argument stay inside it.
        process->start(program(), arguments);
        EXPECT_TRUE(process->waitForStarted(30000));
        return process;
    }

    // True only if the child stopped within 60 seconds and exited normally, not by a crash.
    static bool finish(QProcess& process)
    {
        if (process.state() != QProcess::NotRunning)
            process.waitForFinished(60000);
        return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit;
    }

    int run(const QStringList& arguments)
    {
        // The exit code is returned even when finish failed, so a hang shows up both as that
        // failure and as a wrong code.
        auto process = start(arguments);
        EXPECT_TRUE(finish(*process));
        return process->exitCode();
    }

    // Names and contents of the log folder's files.
    std::map<QString, QByteArray> snapshot()
    {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(m_logFolder).entryList(QDir::Files | QDir::Hidden))
            files[name] = readBytes(m_logFolder + name);
        return files;
    }
};

TEST_F(LogSpliceProgramTest, AppendsCapturesOfAMonthInTurn)
{
    ASSERT_FALSE(program().isEmpty());
    const QString first = writeCapture(QStringLiteral("07 - Configuration Utility.00100.00.trm"), captureRuns("one"));
    // Exit code 0 means the capture was appended.
    ASSERT_EQ(run({first}), 0);
    const QString logPath = m_logFolder + QStringLiteral("07 - Configuration Utility.log");
    // The first capture alone makes the log.
    EXPECT_EQ(logRuns(logPath), normalizedRuns(captureRuns("one")));

    const QString second = writeCapture(QStringLiteral("07 - Configuration Utility.00200.00.trm"), captureRuns("two"));
    // The second path is given with native separators and must be accepted all the same.
    ASSERT_EQ(run({QDir::toNativeSeparators(second)}), 0);
    EXPECT_EQ(logRuns(logPath), joined({captureRuns("one"), captureRuns("two")}));
    // Only the log remains: captures deleted, no lock file left.
    EXPECT_EQ(snapshot().size(), 1u) << "captures deleted, no lock file left";
}

TEST_F(LogSpliceProgramTest, SplicersForOneLogWaitForEachOther)
{
    ASSERT_FALSE(program().isEmpty());
    const QString logPath = m_logFolder + QStringLiteral("07 - Monitor Utility.log");
    // The log begins with "earlier", which must stay at its head.
    ASSERT_TRUE(writeCaptureFile(logPath, captureRuns("earlier")));

    // The lock is held while the splicers start, so they all have to wait and retry.
    QLockFile held(m_logFolder + QStringLiteral("07 - Monitor Utility.use"));
    ASSERT_TRUE(held.tryLock(0));
    const QStringList labels = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    std::vector<std::unique_ptr<QProcess>> splicers;
    for (int i = 0; i < labels.size(); ++i) {
        // "0%1" with (i+1)*1000 gives "07 - Monitor Utility.01000.00.trm" up to "…04000.00.trm",
        // all with the log's stem.
        const QString name = QStringLiteral("07 - Monitor Utility.0%1.00.trm").arg((i + 1) * 1000);
        splicers.push_back(start({writeCapture(name, captureRuns(labels[i]))}));
    }
    // 1.2 seconds for the splicers to start and find the lock taken.
    pumpWait(1200);
    for (auto& splicer : splicers)
        EXPECT_EQ(splicer->state(), QProcess::Running) << splicer->readAllStandardError().toStdString();
    EXPECT_EQ(logRuns(logPath), normalizedRuns(captureRuns("earlier"))) << "nobody writes while the lock is held";
    // Once released, the four race for the lock in any order.
    held.unlock();
    for (auto& splicer : splicers) {
        ASSERT_TRUE(finish(*splicer));
        EXPECT_EQ(splicer->exitCode(), 0);
    }

    // Every capture landed whole, after the earlier content, one after the other.
    const QString text = plainTextOf(logRuns(logPath));
    EXPECT_TRUE(text.startsWith(plainTextOf(captureRuns("earlier"))));
    QStringList order;
    for (const QString& label : labels) {
        const QString whole = plainTextOf(captureRuns(label));
        ASSERT_EQ(text.count(whole), 1) << label.toStdString();
        order << label;
    }
    std::sort(order.begin(), order.end(), [&](const QString& a, const QString& b) {
        return text.indexOf(plainTextOf(captureRuns(a))) < text.indexOf(plainTextOf(captureRuns(b)));
    });
    QString expected = plainTextOf(captureRuns("earlier"));
    for (const QString& label : order)
        expected += plainTextOf(captureRuns(label));
    // Rebuilding the text in that order and requiring equality proves no capture was interleaved
    // with another and nothing else was added.
    EXPECT_EQ(text, expected);
    // No lock file is left after the last splicer.
    EXPECT_EQ(snapshot().size(), 1u);
}

#ifdef Q_OS_UNIX
// Ended by the system while another splicer holds the log (a logout): the splicer tries once
// more at once, then ends normally, the capture kept whole and the reason in the error log.
TEST_F(LogSpliceProgramTest, EndedWhileTheLogIsHeldKeepsTheCaptureAndSaysWhy)
{
    ASSERT_FALSE(program().isEmpty());
    const QString capture = writeCapture(QStringLiteral("07 - Upload Utility.00300.00.trm"), captureRuns("late"));
    const QByteArray kept = readBytes(capture);
    QLockFile held(m_logFolder + QStringLiteral("07 - Upload Utility.use"));
    ASSERT_TRUE(held.tryLock(0));
    auto splicer = start({capture});
    pumpWait(1200);
    ASSERT_EQ(splicer->state(), QProcess::Running);
    // SIGTERM stands for the system ending the session while the lock is still held.
    ASSERT_EQ(::kill(pid_t(splicer->processId()), SIGTERM), 0);
    ASSERT_TRUE(finish(*splicer));
    // The splicer still exits normally, with GaveUp as its code.
    EXPECT_EQ(splicer->exitCode(), LogSpliceRun::GaveUp);
    EXPECT_EQ(readBytes(capture), kept);
    EXPECT_FALSE(QFileInfo::exists(m_logFolder + QStringLiteral("07 - Upload Utility.log")));
    // The error log must say why it ended and name the kept capture's canonical native path.
    const QString errors = QString::fromLatin1(readBytes(m_logFolder + QStringLiteral("appErr.log")));
    EXPECT_TRUE(errors.contains(QStringLiteral("the splicer was ended by the system while another splicer held the log")))
        << qPrintable(errors);
    EXPECT_TRUE(errors.contains(QStringLiteral("; it is kept in ") + QDir::toNativeSeparators(QFileInfo(capture).canonicalFilePath())
                                + QLatin1Char('.')))
        << qPrintable(errors);

    held.unlock();
    // After the holder lets go, a fresh run appends the kept capture.
    EXPECT_EQ(run({capture}), 0);
    EXPECT_EQ(logRuns(m_logFolder + QStringLiteral("07 - Upload Utility.log")), normalizedRuns(captureRuns("late")));
}
#endif

// A capture the splicer cannot add to the month's log (the log damaged, a folder in the log's
// place, the capture no rich text) stays as it is, and the error log says so and where it is.
TEST_F(LogSpliceProgramTest, CaptureItCannotAddIsKeptAndTheErrorLogSaysWhere)
{
    ASSERT_FALSE(program().isEmpty());
    const QString logPath = m_logFolder + QStringLiteral("07 - Upload Utility.log");
    // Each case damages a different thing after the capture has been written.
    const struct
    {
        const char* name;
        std::function<void(const QString& capture)> damage;
    } cases[] = {
        {"a damaged log", [&](const QString&) { writeBytes(logPath, "{\\rtf1\\ansi cut off in the mid"); }},
        {"a folder in the log's place", [&](const QString&) { QDir().mkpath(logPath); }},
        {"a capture that is no rich text", [](const QString& capture) { writeBytes(capture, "not rich text"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // clearLogFolder removes only files, so the folder planted by the second case is removed
        // separately.
        clearLogFolder();
        QDir(logPath).removeRecursively();
        const QString capture = writeCapture(QStringLiteral("07 - Upload Utility.00400.00.trm"), captureRuns("kept"));
        c.damage(capture);
        const QByteArray captureBytes = readBytes(capture);

        // Each damage gives the exit code Failed.
        EXPECT_EQ(run({capture}), int(LogSpliceRun::Failed));
        EXPECT_EQ(readBytes(capture), captureBytes) << "the capture stays whole";
        const QString errors = QString::fromLatin1(readBytes(m_logFolder + QStringLiteral("appErr.log")));
        // Exactly one error entry is written per failed run.
        EXPECT_EQ(errors.count(QStringLiteral("Procedure: tmrSave_Timer")), 1) << qPrintable(errors);
        EXPECT_TRUE(errors.contains(QStringLiteral("This run's terminal log is not added to the month's log ")
                                    + QDir::toNativeSeparators(logPath)))
            << qPrintable(errors);
        EXPECT_TRUE(errors.contains(QStringLiteral("; it is kept in ")
                                    + QDir::toNativeSeparators(QFileInfo(capture).canonicalFilePath()) + QLatin1Char('.')))
            << qPrintable(errors);
    }
    // Removes the folder the second case left in the log's place.
    QDir(logPath).removeRecursively();
}

TEST_F(LogSpliceProgramTest, IgnoresWhatIsNotACapture)
{
    ASSERT_FALSE(program().isEmpty());
    const QString other = m_logFolder + QStringLiteral("appErr.log");
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Content that parses as rich text, so only the file's name can get it refused.
    file.write("{\\rtf1 an error log that happens to look like rich text}");
    file.close();
    // A real capture lies in the folder too; it must stay because it was not named.
    writeCapture(QStringLiteral("07 - Launch Pad.00300.00.trm"), captureRuns("stays"));
    const auto before = snapshot();

    // No argument, a file that is no capture and a capture name that does not exist all exit with
    // 1 and change nothing in the folder.
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(run({other}), 1);
    EXPECT_EQ(run({m_logFolder + QStringLiteral("07 - Launch Pad.99999.00.trm")}), 1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(LogSpliceProgramTest, LeavesACaptureBehindALinkedYearFolderAlone)
{
    ASSERT_FALSE(program().isEmpty());
    // A year folder of the log folder that is a link to a folder outside it.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("07 - Monitor Utility.45678.90.trm"));
    ASSERT_TRUE(writeCaptureFile(outside, captureRuns("outside")));
    const QByteArray outsideBytes = readBytes(outside);
    // A year folder beside the log folder that is a link to a temporary folder outside.
    const QString yearLink = QFileInfo(QDir(m_logFolder).absolutePath()).absolutePath() + QStringLiteral("/1999");
    QFile::remove(yearLink);
    ASSERT_TRUE(QFile::link(elsewhere.path(), yearLink));

    const int result = run({yearLink + QStringLiteral("/07 - Monitor Utility.45678.90.trm")});
    // Removed before the checks, so a failure does not leave the link behind.
    QFile::remove(yearLink);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(readBytes(outside), outsideBytes);
    // Exit 1, and neither a log nor a lock file was written beside the outside capture.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{QFileInfo(outside).fileName()})
        << "no log and no lock file written beside it";
}

// The log folder is shared by every program and user of the suite: a month's log or a lock
// file that is a link may lead to any file, which is neither read nor written; the capture
// stays and the error log says why.
TEST_F(LogSpliceProgramTest, LeavesALogOrLockFileThatIsALinkAlone)
{
    ASSERT_FALSE(program().isEmpty());
    // A symbolic link to a file, a symbolic link to nothing, or a second name of an outside file.
    enum Planted { SymbolicLink, DanglingLink, HardLink };
    const struct
    {
        const char* name;
        bool lock;   // planted at the lock file's name, else at the log's
        Planted planted;
    } cases[] = {
        {"log linked to a file elsewhere", false, SymbolicLink},
        {"log linked to nothing", false, DanglingLink},
        {"log with a second name elsewhere", false, HardLink},
        {"lock file linked to a file elsewhere", true, SymbolicLink},
        {"lock file linked to nothing", true, DanglingLink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLogFolder();
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("report.rtf"));
        ASSERT_TRUE(writeCaptureFile(outside, captureRuns("someone else's")));
        const QByteArray outsideBytes = readBytes(outside);
        const QDateTime outsideTime = QFileInfo(outside).lastModified();

        const QString capture = writeCapture(QStringLiteral("07 - Monitor Utility.45678.90.trm"), captureRuns("kept"));
        const QByteArray captureBytes = readBytes(capture);
        const QString planted = m_logFolder + (c.lock ? QStringLiteral("07 - Monitor Utility.use")
                                                      : QStringLiteral("07 - Monitor Utility.log"));
        // A hard link gives the outside file a second name in the log folder.
        if (c.planted == HardLink) {
            if (::link(QFile::encodeName(outside).constData(), QFile::encodeName(planted).constData()) != 0)
                continue;   // another file system: no second name can be made here
        } else {
            // The link leads either to the outside file or to "none", which does not exist.
            ASSERT_TRUE(QFile::link(c.planted == SymbolicLink ? outside : elsewhere.filePath(QStringLiteral("none")),
                                    planted));
        }

        EXPECT_EQ(run({capture}), int(LogSpliceRun::Failed));
        EXPECT_EQ(readBytes(outside), outsideBytes);
        // The modification time is checked too, since a rewrite with the same bytes would still
        // change it.
        EXPECT_EQ(QFileInfo(outside).lastModified(), outsideTime);
        // Nothing was created beside the outside file, so even a dangling link did not lead to a
        // new file.
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                  QStringList{QStringLiteral("report.rtf")})
            << "nothing written where a link leads";
        EXPECT_EQ(readBytes(capture), captureBytes) << "the capture stays";
        // A hard link is no symbolic link, so only the others are checked to be left in place.
        if (c.planted != HardLink)
            EXPECT_TRUE(QFileInfo(planted).isSymLink()) << "the link is left as it was";
        // The other of log and lock file must not have been created either.
        EXPECT_FALSE(QFileInfo::exists(m_logFolder + (c.lock ? QStringLiteral("07 - Monitor Utility.log")
                                                             : QStringLiteral("07 - Monitor Utility.use"))));

        const QString errors = QString::fromLatin1(readBytes(m_logFolder + QStringLiteral("appErr.log")));
        EXPECT_TRUE(errors.contains(QStringLiteral("Procedure: tmrSave_Timer"))) << qPrintable(errors);
        EXPECT_TRUE(errors.contains(QDir::toNativeSeparators(QFileInfo(capture).canonicalFilePath())))
            << qPrintable(errors);
        // The error log names which file was a link and that links are not followed.
        EXPECT_TRUE(errors.contains(QStringLiteral("the ") + QString::fromLatin1(c.lock ? "lock file " : "log ")
                                    + QDir::toNativeSeparators(planted) + QStringLiteral(": it is a link, which is not followed")))
            << qPrintable(errors);
    }
}

TEST_F(LogSpliceProgramTest, TakesACapturePathSplitAtItsBlanks)
{
    ASSERT_FALSE(program().isEmpty());
    // Outside the log folders: refused however it comes, and nothing is touched.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("07 - Monitor Utility.45678.90.trm"));
    ASSERT_TRUE(writeCaptureFile(outside, captureRuns("outside")));
    const QByteArray outsideBytes = readBytes(outside);
    const auto before = snapshot();
    // The outside path split at its blanks exits with 1 and changes nothing, either outside or in
    // the log folder.
    EXPECT_EQ(run(outside.split(QLatin1Char(' '))), 1);
    EXPECT_EQ(readBytes(outside), outsideBytes);
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{QFileInfo(outside).fileName()});
    EXPECT_EQ(snapshot(), before);

    const QString capture = writeCapture(QStringLiteral("07 - Monitor Utility.45678.90.trm"), captureRuns("split"));
    // The same name in the log folder, native and split at its blanks, is joined back into one
    // path and accepted.
    EXPECT_EQ(run(QDir::toNativeSeparators(capture).split(QLatin1Char(' '))), 0);
    EXPECT_FALSE(QFileInfo::exists(capture));
    EXPECT_EQ(logRuns(m_logFolder + QStringLiteral("07 - Monitor Utility.log")), normalizedRuns(captureRuns("split")));
}

} // namespace
