// Starting programs from the Applications folder, and the list of those still running.
#include "launchpad/ProgramStart.h"

#include "common/platform/ProcessLauncher.h"
#include "common/services/PumpWait.h"
#include "launchpad/AppList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The settings string handed to every started program; its commas and spaces must survive as one
// argument.
const QString kSettings = QStringLiteral("USTD, 4,0,KP with PYRX, 20202, 3,1.1,00, 3,115200,N,8,1,,0,");

// Creates an empty file. A failed open stops only this helper, so the calling test goes on.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

// A temporary folder holds an Applications folder with one program file, plus a file outside it.
TEST(ProgramStart, OnlyProgramsOfTheApplicationsFolderAreStarted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Applications")));
    // programFilePath builds the path under the folder's Applications folder, so the launcher
    // below must be handed exactly this path.
    touch(programFilePath(dir.path(), QStringLiteral("KRVCFG0202")));
    touch(dir.path() + QStringLiteral("/outside"));
    RecordingProcessLauncher launcher;
    qint64 id = -1;

    // A program that does not exist gives NotFound, resets the id to 0 and never reaches the
    // launcher.
    EXPECT_EQ(startApplication(launcher, dir.path(), QStringLiteral("KRVMON0202"), kSettings, &id), StartOutcome::NotFound);
    EXPECT_EQ(id, 0);
    // A name that climbs out of Applications is refused even though the file it names exists.
    EXPECT_EQ(startApplication(launcher, dir.path(), QStringLiteral("../outside"), kSettings, &id), StartOutcome::NotFound);
    EXPECT_TRUE(launcher.starts().isEmpty());

    // On success the launcher gets the full path, the settings as its only argument, and the id it
    // returns as taskId.
    EXPECT_EQ(startApplication(launcher, dir.path(), QStringLiteral("KRVCFG0202"), kSettings, &id), StartOutcome::Started);
    ASSERT_EQ(launcher.starts().size(), 1);
    EXPECT_EQ(launcher.starts().at(0).program, programFilePath(dir.path(), QStringLiteral("KRVCFG0202")));
    EXPECT_EQ(launcher.starts().at(0).arguments, QStringList{kSettings});
    EXPECT_EQ(id, launcher.starts().at(0).taskId);

    // failNext makes the next start fail, which gives NotStarted and again resets the id to 0.
    launcher.failNext();
    EXPECT_EQ(startApplication(launcher, dir.path(), QStringLiteral("KRVCFG0202"), kSettings, &id), StartOutcome::NotStarted);
    EXPECT_EQ(id, 0);
}

TEST(ProgramStart, ARealProgramGetsTheSettingsAsOneArgument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Applications")));
    // The probe program, whose path is fixed at build time, is copied in under the configurator's
    // name so that the real launcher starts it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KRV_ARGPROBE), programFilePath(dir.path(), QStringLiteral("KRVCFG0202"))));
    const QString out = dir.path() + QStringLiteral("/args.txt");
    // The variables are set before the start so that the child inherits them, and unset right
    // after so that later processes do not.
    qputenv("KRV_ARGPROBE_OUT", out.toLocal8Bit());
    qputenv("KRV_ARGPROBE_MS", "1500");

    SystemProcessLauncher launcher;
    qint64 id = 0;
    ASSERT_EQ(startApplication(launcher, dir.path(), QStringLiteral("KRVCFG0202"), kSettings, &id), StartOutcome::Started);
    qunsetenv("KRV_ARGPROBE_OUT");
    qunsetenv("KRV_ARGPROBE_MS");
    EXPECT_GT(id, 0);
    EXPECT_TRUE(launcher.isRunning(id));
    // pumpWait runs the event loop until the condition holds or 30 s pass. First the output file
    // must appear, then the process must end.
    ASSERT_TRUE(pumpWait(30000, [&] { return QFile::exists(out); }));
    ASSERT_TRUE(pumpWait(30000, [&] { return !launcher.isRunning(id); }));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // "argc=1" shows the settings string arrived as a single argument despite its commas and
    // spaces.
    EXPECT_EQ(QString::fromLatin1(file.readAll()), QStringLiteral("argc=1\n") + kSettings + QStringLiteral("\n"));
    // Id 0 never counts as running.
    EXPECT_FALSE(launcher.isRunning(0));
    // A process it did not start is no program of its, running as it may be.
    EXPECT_FALSE(launcher.isRunning(QCoreApplication::applicationPid()));
}

TEST(ProgramStart, ProgramsStillRunningAndTheCloseMessage)
{
    RecordingProcessLauncher launcher;
    // LaunchedPrograms pairs each task id with a description, and stillRunning asks the launcher
    // about each pair in turn.
    LaunchedPrograms launched;
    // Two starts of the same program get separate ids and are tracked separately.
    const qint64 a = launcher.start(QStringLiteral("/x/KRVCFG0202"), {kSettings});
    const qint64 b = launcher.start(QStringLiteral("/x/KRVCFG0202"), {kSettings});
    const qint64 c = launcher.start(QStringLiteral("/x/KRVMON0202"), {kSettings});
    launched.add(a, QStringLiteral("Configuration and Calibration -> KRVCFG0202"));
    launched.add(b, QStringLiteral("Configuration and Calibration -> KRVCFG0202"));
    launched.add(c, QStringLiteral("Monitor and Relay Test -> KRVMON0202"));
    EXPECT_EQ(launched.stillRunning(launcher).size(), 3);

    // After a finishes, only its description drops out of the running list. Its entry stays in
    // programs() with taskId set to 0.
    launcher.finish(a);
    const QStringList running = launched.stillRunning(launcher);
    EXPECT_EQ(running, (QStringList{QStringLiteral("Configuration and Calibration -> KRVCFG0202"),
                                    QStringLiteral("Monitor and Relay Test -> KRVMON0202")}));
    EXPECT_EQ(launched.programs().at(0).taskId, 0);
    // The message puts the title in angle brackets, uses CRLF line ends and ends every program
    // line with CRLF, including the last one.
    EXPECT_EQ(stillRunningMessage(QStringLiteral("Stelmarin Communication and Application Launch Pad"), running),
              QStringLiteral("The following application(s) launched by <Stelmarin Communication and Application Launch Pad> "
                             "are still running.\r\nPlease terminate them before proceeding:\r\n\r\n"
                             "Configuration and Calibration -> KRVCFG0202\r\nMonitor and Relay Test -> KRVMON0202\r\n"));
    launcher.finish(b);
    launcher.finish(c);
    EXPECT_TRUE(launched.stillRunning(launcher).isEmpty());

    // A new program given the number of an earlier one: the earlier one has ended.
    const qint64 d = launcher.start(QStringLiteral("/x/KRVLOG0202"), {kSettings});
    launched.add(d, QStringLiteral("Logged Data Utility -> KRVLOG0202"));
    // Adding an id that is already listed zeroes the older entry (index 3), so only the later
    // description counts as running.
    launched.add(d, QStringLiteral("Logged Data Utility -> KRVLOG0202 again"));
    EXPECT_EQ(launched.programs().at(3).taskId, 0);
    EXPECT_EQ(launched.stillRunning(launcher), QStringList{QStringLiteral("Logged Data Utility -> KRVLOG0202 again")});
}
