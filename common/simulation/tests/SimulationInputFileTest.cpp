// The simulation script file: written as typed, read back field by field, failures that
// leave rows and files as they were.
#include "common/simulation/SimulationInputFile.h"
#include "common/testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wta;

namespace {

// The cells are built from Latin-1 C strings, so a test's bytes and its expected cells match
// character for character.
WtaScriptRow row(const char* time, const char* oil, const char* amps)
{
    return {QString::fromLatin1(time), QString::fromLatin1(oil), QString::fromLatin1(amps)};
}

class SimulationInputFile : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(SimulationInputFile, SavedRowsReadBackTheSame)
{
    // An all-empty row and cells with leading or trailing spaces show that cells are saved and
    // read back exactly as typed.
    const WtaScript rows = {row("120", "a5", "r100"), row("300", "40", ""), row("", "", ""), row(" 7", "r2.5 ", "a-3")};
    QString error;
    ASSERT_TRUE(saveSimulationInputFile(path("run.sim"), rows, &error)) << qPrintable(error);
    EXPECT_EQ(fileBytes(path("run.sim")), QByteArray("120,a5,r100\r\n300,40,\r\n,,\r\n 7,r2.5 ,a-3\r\n"));
    WtaScript back;
    ASSERT_TRUE(readSimulationInputFile(path("run.sim"), back, &error)) << qPrintable(error);
    EXPECT_EQ(back, rows);
}

TEST_F(SimulationInputFile, TheReaderTakesTheFirstThreeFieldsOfEachLine)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        WtaScript rows;
    };
    const Case cases[] = {
        {"missing current", "300,40\r\n", {row("300", "40", "")}},
        {"time only, lone LF ends", "5\n6,1,2", {row("5", "", ""), row("6", "1", "2")}},
        {"a final comma and extra fields", "1,2,3,\r\n4,5,6,7,8\r\n", {row("1", "2", "3"), row("4", "5", "6")}},
        {"an empty line is an empty row", "1,2,3\r\n\r\n4,5,6\r\n", {row("1", "2", "3"), row("", "", ""), row("4", "5", "6")}},
        {"Latin-1 bytes", "9,\xBA,A\r\n", {{QStringLiteral("9"), QStringLiteral("\u00BA"), QStringLiteral("A")}}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) {
        writeBytes(path("in.sim"), c.bytes);
        // Rows start with a stale row, so each case checks that reading replaces the rows rather
        // than adding to them.
        WtaScript rows = {row("old", "old", "old")};
        QString error;
        ASSERT_TRUE(readSimulationInputFile(path("in.sim"), rows, &error)) << c.name;
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

TEST_F(SimulationInputFile, FailuresLeaveRowsAndFilesAsTheyWere)
{
    const WtaScript kept = {row("1", "2", "3")};
    QString error;

    // Unreadable: missing, a folder, too large.
    WtaScript rows = kept;
    EXPECT_FALSE(readSimulationInputFile(path("missing.sim"), rows, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(readSimulationInputFile(dir.path(), rows, &error));
    QFile big(path("big.sim"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte past the limit is enough to be refused as too large.
    ASSERT_TRUE(big.resize(kMaxSimulationInputBytes + 1));
    big.close();
    EXPECT_FALSE(readSimulationInputFile(path("big.sim"), rows, &error));
    // After all three failed reads, rows still hold what they held before.
    EXPECT_EQ(rows, kept);

    // A folder that is not there.
    error.clear();
    EXPECT_FALSE(saveSimulationInputFile(path("none/run.sim"), kept, &error));
    EXPECT_FALSE(error.isEmpty());

    // A folder that cannot be written keeps its earlier file (checked where permissions hold:
    // not for the superuser).
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    const QString earlier = path("locked/run.sim");
    writeBytes(earlier, "earlier\r\n");
    // Owner read and execute without write should block new files; the probe shows whether this
    // holds, as the superuser can still write.
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool folderWritable = QFile(dir.filePath(QStringLiteral("locked/probe"))).open(QIODevice::WriteOnly);
    if (!folderWritable) {
        error.clear();
        EXPECT_FALSE(saveSimulationInputFile(earlier, {row("120", "a5", "r100")}, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(fileBytes(earlier), QByteArray("earlier\r\n"));
    }
    // Write permission is restored so the temporary folder can be removed afterwards.
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Cells the file cannot hold as typed are never written.
    for (const WtaScriptRow& bad : {row("1,5", "2", "3"), WtaScriptRow{QStringLiteral("1"), QStringLiteral("\u20AC"), {}},
                                    row("1", "2\r\n3", "")}) {
        writeBytes(path("cells.sim"), "earlier\r\n");
        EXPECT_FALSE(saveSimulationInputFile(path("cells.sim"), {bad}, &error));
        EXPECT_EQ(fileBytes(path("cells.sim")), QByteArray("earlier\r\n"));
    }
    // A space and the Latin-1 º are allowed in a cell.
    EXPECT_TRUE(isScriptCellText(QStringLiteral("r12.5 \u00BA")));
    EXPECT_FALSE(isScriptCellText(QStringLiteral("1,2")));
}

} // namespace
