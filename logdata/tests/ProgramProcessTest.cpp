// KRVLOG0202 and KRVLOG0201 run as programs.
#include "common/testsupport/ProgramRun.h"

TEST(LogDataProgram, RefusesToRunWithoutTheSettingsString)
{
    for (const char* path : {KRV_LOGDATA_PROGRAM, KRV_LOGDATA201_PROGRAM}) {
        SCOPED_TRACE(path);
        expectRefusalWithoutSettings(QString::fromLocal8Bit(path), QStringLiteral("Stelmarin Logged Data Utility"));
    }
}

#ifdef Q_OS_LINUX
#include "common/logfile/LoggedRecord.h"
#include "logdata/tests/LogTestHelpers.h"

#include <QCryptographicHash>
#include <sys/resource.h>

namespace {

// A monitor log of that many record lines, a second apart in runs of 50,000 per code.
bool writeMonitorLog(const QString& path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("DATE: 10/27/2024   TIME: 03:00:00\r\nRECORDS: " + QByteArray::number(lines)
               + "\r\nTYPE: MON\r\nTITLE 01: Top Oil Temp\r\nTITLE 02: Off\r\nTITLE 03: Off\r\n");
    const qint64 start = *secondsFromFields(2024, 10, 1, 0, 0, 0);
    QByteArray chunk;
    for (int i = 0; i < lines; ++i) {
        const int code = i / 50000;
        chunk += loggedRecordLine(code, start + i % 50000, QString::number(200 + i % 500)).toLatin1() + "\r\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return file.flush() && file.error() == QFile::NoError;
}

// The file's SHA-256, read a piece at a time.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

} // namespace

// Under an address-space limit ("ulimit -v" of what the program holds at rest and 120 MB more,
// set once its window is up), a log whose open takes more than the limit leaves is refused as too large, before it is read or when the memory runs out on the
// way, with the window still there to open another. Then File > Save Log File answered by
// Return twice (the name offered, "File already exists. Overwrite?" answered Ok), and the
// exports and the save to new names: nothing is written, least of all over the log. (A monitor
// log of two million lines, 58 MB, takes more than that room whatever the build; a limit of so
// many bytes in all would depend on what the program holds at rest, as its threads do.)
TEST(LogDataProgram, ALargeLogUnderAnAddressSpaceLimitIsAMessageAndTheWindowLives)
{
    KRV_SKIP_UNDER_ADDRESS_SANITIZER();
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("monitor.log"));
    ASSERT_TRUE(writeMonitorLog(log, 2000000));
    EXPECT_EQ(QFileInfo(log).size() / 1000000, 58);
    const QByteArray logHash = fileHash(log);

    struct Case
    {
        const char* name;
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {"refused before it is read, or when the memory runs out on the way",
         {QStringLiteral("open"), log, QStringLiteral("estimated"), QStringLiteral("120")},
         QStringLiteral("The file is too large to open: monitor.log (55 MB) ")},
        {"the memory running out on the way",
         {QStringLiteral("open"), log, QStringLiteral("unestimated"), QStringLiteral("120")},
         QStringLiteral("The file is too large to open: monitor.log (55 MB) took more memory than this program can have")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.filePath(QStringLiteral("boxes.log")));
        QProcess host;
        host.setProcessEnvironment(programEnvironment(dir));
        host.start(QStringLiteral(KRV_LOGDATA_OPEN_HOST), c.args);
        ASSERT_TRUE(host.waitForStarted(30000));
        ASSERT_TRUE(host.waitForFinished(600000));
        const QString errors = QString::fromLocal8Bit(host.readAllStandardError());
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << qPrintable(errors);
        EXPECT_EQ(host.exitCode(), 0) << qPrintable(errors);
        EXPECT_EQ(host.readAllStandardOutput().trimmed(), QByteArray("alive 0 1\ndialogs 0"));
        // The missing logo of a program run from its build folder is not this test's.
        QList<MsgBoxRecord> boxes = readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log")));
        boxes.removeIf([](const MsgBoxRecord& box) { return box.message.contains(QStringLiteral("Procedure: loadOemOptions")); });
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().message.startsWith(c.message)) << qPrintable(boxes.first().message);
        EXPECT_EQ(boxes.first().flags, MsgBoxFlags::Critical);
        EXPECT_EQ(fileHash(log), logHash);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"boxes.log", "monitor.log"}));
    }
}
#endif
