// The application list: edition lines, entries, the rules for choosing an entry.
#include "common/testsupport/RecordedErrors.h"
#include "launchpad/AppList.h"

#include "common/services/ErrorHandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Two edition lines. The comment line and the blank line are not entries. Only the six lines after
// "*OEM" are expected to become entries.
const char* const kTwoEditions =
    "*STD\r\n"
    "// the list of an older installation\r\n"
    "20201,1,11,1.0,KRVSYS0201,KRVCFG0201,KRVMON0201,KRVLOG0201,KRVUPL0202\r\n"
    "\r\n"
    "*OEM\r\n"
    "20202,2,11,1.1,KRVSYS0202 Rev 2,KRVCFG0202,KRVMON0202,KRVLOG0202,KRVUPL0202\r\n"
    "20202,3,11,1.1,KRVSYS0202,KRVCFG0202,None,None,KRVUPL0202\r\n"
    "8211,2,10,0.9,KRVSYS0111,KRVCFG0111,None,None,None\r\n"
    "4202,1,4,0.7,J4WSYS0202,J4WCFG0204,J4WMON0204,None,None\r\n"
    "10201,3,9,0,None,JVWCFG0202,None,None,None\r\n"
    "5205,1,5,0,J5WSYS0205,None,J5WMON0204,None,None\r\n";
} // namespace

// Entries are numbered 1 to 6 after the last edition line. Firmware 20201 appears only under
// "*STD", so selectApplications finds nothing and returns 0. entry(0) and entry(7) are outside
// 1..6 and give nullptr.
TEST(AppList, OnlyEntriesAfterTheLastEditionLineCount)
{
    QStringList problems;
    const AppList list = parseAppList(QString::fromLatin1(kTwoEditions), &problems);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
    EXPECT_EQ(list.editionText, QStringLiteral("OEM"));
    ASSERT_EQ(list.count(), 6);
    EXPECT_EQ(selectApplications(list, 20201), 0);

    const AppListEntry& first = *list.entry(1);
    EXPECT_EQ(first.firmwareCode, 20202);
    EXPECT_EQ(first.revision, 2);
    EXPECT_EQ(first.modelCode, 11);
    EXPECT_FLOAT_EQ(first.protocolVersion, 1.1f);
    EXPECT_EQ(first.versionCaption, QStringLiteral("KRVSYS0202 Rev 2"));
    EXPECT_EQ(first.appNames[ActionMonitor], QStringLiteral("KRVMON0202"));
    EXPECT_EQ(first.productText, QStringLiteral("Enhanced Stelmarin"));
    EXPECT_EQ(list.entry(5)->productText, QStringLiteral("Stelmarin II"));
    // Entry 2 has "None" as its monitor, so hasProgram is false for that action.
    EXPECT_FALSE(list.entry(2)->hasProgram(ActionMonitor));
    EXPECT_TRUE(list.entry(2)->hasProgram(ActionFirmwareUpdate));
    EXPECT_EQ(list.entry(0), nullptr);
    EXPECT_EQ(list.entry(7), nullptr);
}

// Firmware 20202 is on entries 1 and 2, and the later one, 2, is chosen. 8211 is only on entry 3.
// Codes 0 and 99999 have no entry in this list, so both give 0.
TEST(AppList, LaterEntryOfAFirmwareWins)
{
    const AppList list = parseAppList(QString::fromLatin1(kTwoEditions));
    EXPECT_EQ(selectApplications(list, 20202), 2);
    EXPECT_EQ(selectApplications(list, 8211), 3);
    EXPECT_EQ(selectApplications(list, 0), 0);
    EXPECT_EQ(selectApplications(list, 99999), 0);
}

TEST(AppList, VersionListByModelAndModule)
{
    const AppList list = parseAppList(QString::fromLatin1(kTwoEditions));
    struct Case { int model; bool module; QList<int> entries; };
    const Case cases[] = {
        {4, true, {1, 2}},          // with the module only model code 11
        {4, false, {1, 2, 4}},      // the model's own entry too
        {9, false, {1, 2, 3, 5}},   // model code 10 serves RM, HW and QY
        {3, false, {1, 2, 3}},
        {7, false, {1, 2, 3}},
        {6, false, {1, 2}},
        {5, false, {1, 2}},         // entry 6 has no configurator: never listed
        {9, true, {1, 2}},
    };
    // Each case's model and module flag are printed on failure, to tell the cases apart.
    for (const Case& c : cases)
        EXPECT_EQ(versionListEntries(list, c.model, c.module), c.entries) << c.model << " " << c.module;
}

// Accepted names may carry an extension or a space. Rejected names are empty, contain "..", or
// contain a separator, a drive prefix or a share prefix.
TEST(AppList, ProgramNamesMustBePlainFileNames)
{
    for (const char* good : {"KRVCFG0202", "KRVCFG0202.exe", "J4W CFG"})
        EXPECT_TRUE(isPlainProgramName(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", "../KRVCFG0202", "..", "bin/sh", "C:KRVCFG0202", "\\\\server\\x", "a..b"})
        EXPECT_FALSE(isPlainProgramName(QString::fromLatin1(bad))) << bad;

    QStringList problems;
    const AppList list = parseAppList(QStringLiteral("*STD\n"
                                                     "20202,3,11,1.1,KRVSYS0202,../../bin/sh,KRVMON0202,/usr/bin/x,KRVUPL0202\n"
                                                     "20201,1,11,1.0,KRVSYS0201,KRVCFG0201\n"
                                                     "99999999999,1,11,1.0,Big,A,B,C,D,\n"),
                                      &problems);
    // A line with problems still yields an entry.
    ASSERT_EQ(list.count(), 3);   // one entry per entry line
    const AppListEntry& e = *list.entry(1);
    EXPECT_FALSE(e.hasProgram(ActionConfiguration));
    EXPECT_EQ(e.appNames[ActionMonitor], QStringLiteral("KRVMON0202"));
    EXPECT_FALSE(e.hasProgram(ActionLoggedData));
    EXPECT_EQ(e.appNames[ActionFirmwareUpdate], QStringLiteral("KRVUPL0202"));
    // The short line keeps what it has; the missing programs read "None".
    EXPECT_EQ(list.entry(2)->appNames[ActionConfiguration], QStringLiteral("KRVCFG0201"));
    EXPECT_FALSE(list.entry(2)->hasProgram(ActionMonitor));
    // The firmware code too large to read becomes 0.
    EXPECT_EQ(list.entry(3)->firmwareCode, 0);
    // Four problems, in line order: the two rejected names, then the short line, then the number
    // out of range.
    ASSERT_EQ(problems.size(), 4) << qPrintable(problems.join(QLatin1Char('\n')));
    EXPECT_TRUE(problems.at(0).contains(QLatin1String("../../bin/sh")));
    EXPECT_TRUE(problems.at(1).contains(QLatin1String("/usr/bin/x")));
    EXPECT_TRUE(problems.at(2).startsWith(QLatin1String("Line 3: fewer than nine fields")));
    EXPECT_TRUE(problems.at(3).startsWith(QLatin1String("Line 4: a number out of range")));
}

TEST(AppList, FileReadingReportsProblemsAndTellsAMissingFile)
{
    // RecordedErrors collects the error boxes into boxes in place of showing them.
    RecordedErrors errors;
    const QStringList& boxes = errors.boxes;
    QTemporaryDir dir;
    AppList list;
    // A missing file makes loadAppNames return false.
    EXPECT_FALSE(loadAppNames(dir.path() + QStringLiteral("/appLst.cfg"), list));

    QFile file(dir.path() + QStringLiteral("/appLst.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("*STD\r\n20202,3,11,1.1,KRVSYS0202,..\\KRVCFG0202,None,None,None\r\n");
    file.close();
    // A rejected backslash path does not fail the load. The entry is kept, and one box naming
    // loadAppNames reports the problem.
    EXPECT_TRUE(loadAppNames(file.fileName(), list));
    EXPECT_EQ(list.count(), 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.at(0).contains(QLatin1String("loadAppNames")));
}

TEST(AppList, TheSuitesOwnList)
{
    QStringList problems;
    // KRV_LAUNCHPAD_APPLIST is the path of the list shipped with the suite.
    QFile file(QStringLiteral(KRV_LAUNCHPAD_APPLIST));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const AppList list = parseAppList(QString::fromLatin1(file.readAll()), &problems);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
    EXPECT_EQ(list.editionText, QStringLiteral("STD"));
    // In the suite's list, firmware 0 does select an entry, captioned "None", whose firmware
    // update program is KRVUPL0202.
    const AppListEntry* loader = list.entry(selectApplications(list, 0));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->versionCaption, QStringLiteral("None"));
    EXPECT_EQ(loader->appNames[ActionFirmwareUpdate], QStringLiteral("KRVUPL0202"));
    const AppListEntry* current = list.entry(selectApplications(list, 20202));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->appNames[ActionConfiguration], QStringLiteral("KRVCFG0202"));
    EXPECT_EQ(current->modelCode, 11);
    // Firmware 8211 under every model, with or without the module: its own configurator and
    // the 2.01 monitor and logged data utility.
    file.seek(0);
    // Carriage returns are removed before splitting, so the check compares the bare line text.
    EXPECT_TRUE(QString::fromLatin1(file.readAll())
                    .remove(QLatin1Char('\r'))
                    .split(QLatin1Char('\n'))
                    .contains(QStringLiteral("8211,2,11,0.9,KRVSYS0111,KRVCFG0111,KRVMON0201,KRVLOG0201,None")));
    // Selecting 8211 must return that model-11 line, which appears after any other entry for 8211.
    const AppListEntry* older = list.entry(selectApplications(list, 8211));
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->modelCode, 11);
    EXPECT_EQ(older->appNames[ActionConfiguration], QStringLiteral("KRVCFG0111"));
    EXPECT_EQ(older->appNames[ActionMonitor], QStringLiteral("KRVMON0201"));
}

TEST(AppList, Paths)
{
    // appListPath appends Applications/appLst.cfg to the folder.
    EXPECT_EQ(appListPath(QStringLiteral("/opt/suite")), QStringLiteral("/opt/suite/Applications/appLst.cfg"));
#ifdef Q_OS_WIN
    // programFilePath adds ".exe" only on Windows.
    EXPECT_EQ(programFilePath(QStringLiteral("C:/suite"), QStringLiteral("KRVCFG0202")),
              QStringLiteral("C:/suite/Applications/KRVCFG0202.exe"));
#else
    EXPECT_EQ(programFilePath(QStringLiteral("/opt/suite"), QStringLiteral("KRVCFG0202")),
              QStringLiteral("/opt/suite/Applications/KRVCFG0202"));
#endif
}
