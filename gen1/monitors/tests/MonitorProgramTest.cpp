// The four monitor programs run as programs: on their own without the settings string, and
// the J8W monitor started by the launch pad's "Monitor and Relay Test" against the simulated unit.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/PumpWait.h"
#include "unitsim/SimUnitThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {

QProcessEnvironment programEnvironment(const QTemporaryDir& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KRV_MSGBOX_SCRIPT"), QString());
    env.insert(QStringLiteral("KRV_MSGBOX_LOG"), dir.filePath(QStringLiteral("boxes.log")));
    env.insert(QStringLiteral("KRV_FOLDER_ROOT"), dir.filePath(QStringLiteral("root")));
    return env;
}

#ifdef Q_OS_UNIX
// The processes of a program whose environment names this folder root (the launch pad starts
// the monitor detached, so only the system knows its id).
QList<qint64> processesWithRoot(const QString& program, const QString& root)
{
    QList<qint64> ids;
    const QString exe = QFileInfo(program).canonicalFilePath();
    const QByteArray marker = "KRV_FOLDER_ROOT=" + root.toLocal8Bit();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 id = entry.toLongLong(&numeric);
        if (!numeric || QFileInfo(QStringLiteral("/proc/%1/exe").arg(id)).canonicalFilePath() != exe)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(id));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(marker))
            ids << id;
    }
    return ids;
}
#endif

} // namespace

TEST(MonitorPrograms, RefuseToRunWithoutTheSettingsString)
{
    const struct { const char* program; const char* title; } programs[] = {
        {KRV_J8WMON_PROGRAM, "Stelmarin KP-NVB Monitor"},
        {KRV_J4WMON_PROGRAM, "Stelmarin KP Monitor"},
        {KRV_J5WMON_PROGRAM, "Stelmarin KP-Z Monitor"},
        {KRV_JVWMON_PROGRAM, "Stelmarin FK Monitor"},
    };
    for (const auto& p : programs) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QProcess program;
        program.setProcessEnvironment(programEnvironment(dir));
        program.start(QString::fromLocal8Bit(p.program), QStringList());
        ASSERT_TRUE(program.waitForFinished(120000)) << qPrintable(program.errorString());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << p.program;
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
        const QList<MsgBoxRecord> boxes = readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log")));
        ASSERT_EQ(boxes.size(), 1) << p.program;
        EXPECT_EQ(boxes.first().message, QStringLiteral("Use Launch Pad to start the application."));
        EXPECT_EQ(boxes.first().flags, MsgBoxFlags::Critical);
        EXPECT_EQ(boxes.first().title, QString::fromLatin1(p.title));
    }
}

#ifdef Q_OS_UNIX
TEST(MonitorPrograms, TheLaunchPadStartsTheJ8wMonitorAndItPolls)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SimUnitThread sim;
    SimOptions options;
    options.identity.firmware = 8205;
    options.identity.revision = 1;
    options.identity.model = 8;
    options.identity.unitId = QStringLiteral("00");
    options.ptyPath = dir.filePath(QStringLiteral("com5"));
    options.baud = 57600;
    QString error;
    ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);

    QProcessEnvironment env = programEnvironment(dir);
    QStringList ports;
    for (int n = 1; n <= 16; ++n)
        ports << QStringLiteral("COM%1=%2").arg(n).arg(n == 5 ? sim.ptyLinkPath() : dir.filePath(QStringLiteral("none%1").arg(n)));
    env.insert(QStringLiteral("KRV_COM_MAP"), ports.join(QLatin1Char(';')));
    const QString root = dir.filePath(QStringLiteral("root"));

    QProcess launchPad;
    launchPad.setProcessEnvironment(env);
    launchPad.setStandardOutputFile(dir.filePath(QStringLiteral("launchpad.out")));
    launchPad.setStandardErrorFile(dir.filePath(QStringLiteral("launchpad.err")));
    launchPad.start(QStringLiteral(KRV_LAUNCHPAD_PROGRAM),
                    {QStringLiteral("--find-id"), QStringLiteral("00"), QStringLiteral("--start-action"), QStringLiteral("1"),
                     QStringLiteral("--exit")});
    ASSERT_TRUE(launchPad.waitForFinished(300000)) << qPrintable(launchPad.errorString());
    QFile out(dir.filePath(QStringLiteral("launchpad.out")));
    const QString said = out.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(out.readAll()) : QString();
    EXPECT_EQ(launchPad.exitCode(), 0) << qPrintable(said);

    // The monitor reads its records and polls, cycle after cycle.
    const QByteArray poll = QByteArray(":00QDDB,") + char(0x01) + char(0xE1) + ",\r";
    const bool polled = sim.unit().waitForLog(
        [&](const QList<SimLogEntry>& log) {
            int polls = 0;
            for (const SimLogEntry& e : log)
                if (e.received && e.bytes == poll)
                    ++polls;
            return polls >= 2;
        },
        120000);
    const QList<qint64> monitors = processesWithRoot(QStringLiteral(KRV_J8WMON_PROGRAM), root);
    EXPECT_TRUE(polled) << qPrintable(said);
    EXPECT_EQ(monitors.size(), 1);
    for (qint64 id : monitors) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(id));
        ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
        EXPECT_TRUE(cmdline.readAll().split('\0').contains("USTD, 8,0,KP/NVB, 8205, 1,0.0,00, 5,57600,N,8,1,,0,"));
        ::kill(pid_t(id), SIGTERM);
    }
    EXPECT_TRUE(pumpWait(60000, [&] { return processesWithRoot(QStringLiteral(KRV_J8WMON_PROGRAM), root).isEmpty(); }));
    for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log"))))
        ADD_FAILURE() << "box: " << qPrintable(box.message);
}
#endif
