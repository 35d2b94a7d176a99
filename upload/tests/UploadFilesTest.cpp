// The upload window's file rules without a window: the waits of a command file and the
// firmware file a settings string may name.
#include "upload/CommandFile.h"
#include "upload/LoaderCommands.h"
#include "upload/PresetFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

TEST(CommandFile, WaitsGrowByTheCommandsTimeOnTheLine)
{
    struct Case
    {
        const char* line;
        int previous;
        qint64 baud;
        const char* command;
        int wait;
    };
    const Case cases[] = {
        {"T500,:01KV,", 20, 9600, ":01KV,", 509},
        {":01KV,", 500, 9600, ":01KV,", 29},
        // A "T" whose number does not read keeps the wait of the line before.
        {"Tabc,:01KV,", 500, 9600, ":01KV,", 509},
        {"T,:01KV,", 20, 9600, ":01KV,", 29},
        {"T-5,:01KV,", 20, 9600, ":01KV,", 29},
        {"T99999999999,:01KV,", 20, 9600, ":01KV,", 29},
        // A "T" line without a comma is a command like any other.
        {"T500", 40, 9600, "T500", 27},
        {"T0,:01QDDV,", 20, 115200, ":01QDDV,", 3},
        {"", 20, 9600, "", 23},
        {":01KV,", 20, kTcpPacingBaud, ":01KV,", 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandStep step = commandFileStep(QString::fromLatin1(c.line), c.previous);
        EXPECT_EQ(step.command, QString::fromLatin1(c.command));
        EXPECT_EQ(step.baseWaitMs + recordPacingMs(step.command.size(), c.baud), c.wait);
    }
}

TEST(CommandFile, WaitsAreBoundedWhateverTheFileSays)
{
    // The largest wait a line can name, with its own time on the line added, and a line of
    // any length at any speed: a wait, never a negative or wrapped number.
    struct Case { const char* line; qint64 baud; int wait; };
    const Case cases[] = {
        {"T2147483647,R,", 9600, std::numeric_limits<int>::max()},
        {"T2147483643,R,", 9600, std::numeric_limits<int>::max()},
        {"T2147483642,R,", 9600, std::numeric_limits<int>::max()},
        {"T2147483641,R,", 9600, 2147483641 + 5},
        {"T2147483648,R,", 9600, 20 + 5},   // past a wait's range: does not read, keeps the one before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QList<CommandStep> steps = commandFileSteps({QString::fromLatin1(c.line)}, c.baud);
        ASSERT_EQ(steps.size(), 1);
        EXPECT_EQ(steps.first().waitMs, c.wait);
    }
    EXPECT_EQ(commandWaitMs(0, qsizetype(1) << 40, 1), std::numeric_limits<int>::max());
    EXPECT_EQ(recordPacingMs(qsizetype(1) << 40, 1), std::numeric_limits<int>::max());
}

TEST(CommandFile, StepsOfAFileCarryTheWaitFromLineToLine)
{
    const QList<CommandStep> steps = commandFileSteps(
        {QStringLiteral("T500,:01KV,"), QStringLiteral("Tabc,:01KV,"), QStringLiteral(":01KV,"), QStringLiteral("Tx,:01KV,")},
        9600);
    ASSERT_EQ(steps.size(), 4);
    QList<int> waits;
    for (const CommandStep& s : steps)
        waits << s.waitMs;
    EXPECT_EQ(waits, (QList<int>{509, 509, 29, 29}));
}

TEST(CommandFile, ReadsLinesAndRefusesAMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cmd.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("T500,:01KV,\r\n:01QDDV,\n\xe9\r\n");
    f.close();
    const CommandFileRead read = readCommandFile(path);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.lines, (QStringList{QStringLiteral("T500,:01KV,"), QStringLiteral(":01QDDV,"), QString(QChar(0xE9))}));

    const CommandFileRead missing = readCommandFile(dir.filePath(QStringLiteral("none.txt")));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, QStringLiteral("File <") + dir.filePath(QStringLiteral("none.txt")) + QStringLiteral("> does not exist."));
    EXPECT_FALSE(readCommandFile(dir.path()).ok);
}

TEST(PresetFile, OnlyAPlainNameOfAFileInTheProgramsFolder)
{
    QTemporaryDir dir;
    const QString good = QStringLiteral("KRVSYS0202_rev2B_20111107_1630_NewFlash.txt");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    for (const QString& name : {good, QStringLiteral("sub/KRVSYS0202.txt"), QStringLiteral("KRVSYS0202.txt")}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(name);
    }
    // A file one folder up that the name would reach.
    QTemporaryDir outer;
    struct Case
    {
        QString name;
        bool accepted;
    };
    const Case cases[] = {
        {good, true},
        {QStringLiteral("../KRVSYS0202.txt"), false},
        {QStringLiteral("sub/KRVSYS0202.txt"), false},
        {QStringLiteral("sub\\KRVSYS0202.txt"), false},
        {QStringLiteral("KRVSYS0202_missing_NewFlash.txt"), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("C:KRVSYS0202.txt"), false},
        {dir.filePath(good), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        const PresetFileChoice choice = presetFilePath(dir.path(), c.name);
        EXPECT_EQ(choice.accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(choice.path, dir.filePath(c.name));
            EXPECT_TRUE(choice.message.isEmpty());
        } else {
            EXPECT_TRUE(choice.path.isEmpty());
            EXPECT_EQ(choice.message, QStringLiteral("File <") + c.name + QStringLiteral("> does not exist."));
        }
    }
    // A folder of the name is said to be one.
    const PresetFileChoice folder = presetFilePath(dir.path(), QStringLiteral("sub"));
    EXPECT_FALSE(folder.accepted);
    EXPECT_EQ(folder.message, QStringLiteral("File <sub> is a folder, not a file. Select a valid file."));
}
