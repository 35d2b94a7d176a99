/*
 * Tests how terminal captures are named, written and located. captureFileName builds "month -
 * tag.seconds.hundredths.trm" from the closing time. terminalLogPath and spliceLockPath derive the
 * monthly log and its lock from a capture's path. writeCaptureFile and writeCaptureAtFreeName
 * write the RTF capture without leaving a temporary file behind. logSplicePath and startLogSplice
 * locate and start the splicer.
 */
#include "common/terminal/Rtf.h"
#include "common/terminal/TerminalCapture.h"
#include "common/terminal/TerminalColours.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TerminalCapture, NameCarriesMonthTagAndSecondsSinceMidnight)
{
    const struct
    {
        QDateTime when;
        const char* tag;
        const char* expected;
    } cases[] = {
        {QDateTime(QDate(2013, 7, 4), QTime(12, 41, 18, 900)), "Configuration Utility",
         "07 - Configuration Utility.45678.90.trm"},
        {QDateTime(QDate(2013, 12, 31), QTime(0, 0, 0, 0)), "Launch Pad", "12 - Launch Pad.00000.00.trm"},
        {QDateTime(QDate(2014, 1, 1), QTime(0, 0, 5, 504)), "Monitor Utility r201",
         "01 - Monitor Utility r201.00005.50.trm"},
        {QDateTime(QDate(2014, 1, 1), QTime(23, 59, 59, 999)), "Upload Utility", "01 - Upload Utility.86400.00.trm"},
    };
    for (const auto& c : cases) {
        const QString name = captureFileName(QString::fromLatin1(c.tag), c.when);
        EXPECT_EQ(name, QString::fromLatin1(c.expected));
        // "45678.90.trm" is 5 + 1 + 2 + 1 + 3 = 12 characters after the first dot. A tag
        // containing a dot would break this count.
        EXPECT_EQ(name.size() - name.indexOf(QLatin1Char('.')) - 1, 12) << "the tag's \".\" leaves 12 characters";
        EXPECT_TRUE(isCaptureFileName(name)) << c.expected;
    }
}

TEST(TerminalCapture, NamePattern)
{
    const struct
    {
        const char* name;
        bool capture;
    } cases[] = {
        {"07 - Monitor Utility.45678.90.trm", true},
        {"12 - Log Splice r201.00001.00.trm", true},
        {"07 - Monitor Utility.log", false},
        {"07 - Monitor Utility.use", false},
        {"appErr.log", false},
        {"13 - Monitor Utility.45678.90.trm", false},
        {"7 - Monitor Utility.45678.90.trm", false},
        {"07 - .45678.90.trm", false},
        {"07 - Monitor Utility.4567.90.trm", false},
        {"07 - Monitor Utility.45678.90.TRM", false},
        {"07 - Monitor Utility.45678.90.trm.txt", false},
        {"", false},
    };
    // A name is accepted only with a two-digit month from 01 to 12, a non-empty tag, five digits
    // of seconds, two of hundredths and a lowercase ".trm" ending the name.
    for (const auto& c : cases)
        EXPECT_EQ(isCaptureFileName(QString::fromLatin1(c.name)), c.capture) << c.name;
}

TEST(TerminalCapture, LogAndLockNamesOfACapture)
{
    const QString capture = QStringLiteral("/data/LogData/2013/07 - Monitor Utility.45678.90.trm");
    // Both paths drop the seconds, the hundredths and ".trm" from the capture name, keeping its
    // folder, month and tag.
    EXPECT_EQ(terminalLogPath(capture), QStringLiteral("/data/LogData/2013/07 - Monitor Utility.log"));
    EXPECT_EQ(spliceLockPath(capture), QStringLiteral("/data/LogData/2013/07 - Monitor Utility.use"));
}

TEST(TerminalCapture, WrittenCaptureReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("07 - Launch Pad.00001.00.trm"));
    const RichRuns runs = {{QStringLiteral("LOG DATE: 07-04-2013 12:41:18\n"), headerTextColour()},
                           {QStringLiteral(":01QDDV,502,"), sentTextColour()},
                           {QStringLiteral("\n:01AV,{x}\\\n"), receivedTextColour()}};
    ASSERT_TRUE(writeCaptureFile(path, runs));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto doc = readRtf(file.readAll());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->runs, runs);
    // Exactly one file must be left in the folder, so any temporary file used while writing must
    // be gone afterwards.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";

    QString why;
    // A folder that does not exist makes the write fail and fills in the reason.
    EXPECT_FALSE(writeCaptureFile(dir.filePath(QStringLiteral("missing/x.trm")), runs, &why));
    EXPECT_FALSE(why.isEmpty());
}

// Names taken when the capture is given its name (another program of the tag that closed in
// the same hundredth of a second, a link someone left) are passed by for the next ones.
TEST(TerminalCapture, CaptureTakesTheFirstNameFreeWhenItIsGiven)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QDateTime when(QDate(2013, 7, 4), QTime(12, 41, 18, 900));
    const RichRuns runs = {{QStringLiteral("LOG DATE: 07-04-2013 12:41:18\n"), headerTextColour()}};
    QStringList taken;
    for (int run = 0; run < 3; ++run) {
        QString why;
        const QString path = writeCaptureAtFreeName(folder, QStringLiteral("Upload Utility"), when, runs, &why);
        ASSERT_FALSE(path.isEmpty()) << qPrintable(why);
        taken << QFileInfo(path).fileName();
        // After the first capture, a link is placed at the next hundredth (.91) pointing at a path
        // that does not exist.
        if (run == 0)
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")),
                                    folder + QStringLiteral("07 - Upload Utility.45678.91.trm")));
    }
    // Each taken name moves the hundredths up by one. The dangling link counts as taken, so the
    // names go .90, then .92, then .93.
    EXPECT_EQ(taken, (QStringList{QStringLiteral("07 - Upload Utility.45678.90.trm"),
                                  QStringLiteral("07 - Upload Utility.45678.92.trm"),
                                  QStringLiteral("07 - Upload Utility.45678.93.trm")}));
    // The capture was not written through the link: its target was never created.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere"))));
    // QDir::System is needed for the entry list to include the broken link.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 4)
        << "three captures and the link; no temporary file left behind";

    QString why;
    EXPECT_TRUE(writeCaptureAtFreeName(dir.filePath(QStringLiteral("missing/")), QStringLiteral("Upload Utility"), when,
                                       runs, &why)
                    .isEmpty());
    EXPECT_FALSE(why.isEmpty());
}

TEST(TerminalCapture, SplicerLivesInTheApplicationsFolder)
{
    QTemporaryDir dir;
    const QString suite = dir.path() + QStringLiteral("/Suite");
    // The splicer sits in an Applications subfolder. When the given folder already ends in
    // Applications, with or without a trailing slash and in any case, nothing more is added.
    EXPECT_EQ(logSplicePath(suite), suite + QStringLiteral("/Applications/LogSplice"));
    EXPECT_EQ(logSplicePath(suite + QStringLiteral("/Applications/")), suite + QStringLiteral("/Applications/LogSplice"));
    EXPECT_EQ(logSplicePath(suite + QStringLiteral("/APPLICATIONS")), suite + QStringLiteral("/APPLICATIONS/LogSplice"));
    EXPECT_FALSE(startLogSplice(suite + QStringLiteral("/Applications/LogSplice"), QStringLiteral("x.trm")))
        << "a missing splicer is not started";
}

} // namespace
