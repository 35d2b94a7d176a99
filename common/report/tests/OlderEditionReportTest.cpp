// The report and configuration file of edition 2.01: compared byte for byte (the DATE line
// aside) with files written out by hand from the file layout, and the pieces that differ from
// edition 2.02 (12 alarms, the trigger names, the Daily and Calendar rows, the letters).
#include "common/codec/CfgEncoder.h"
#include "common/record/EditionProfile.h"
#include "common/report/CfgFunctions.h"
#include "common/report/ConfigReport.h"
#include "common/report/tests/ReportTestSupport.h"

#include <gtest/gtest.h>

namespace {
using namespace reporttest;

// Every helper below takes the edition's version and layout from this one profile. That way the
// report, decodeSettings and setModel all work on edition 2.01.
const EditionProfile kOlder = EditionProfile::edition201();

// The version and layout numbers are copied from the profile as well as the edition, because the
// report writes them into its TXT and VER lines. The letters test expects "TXT = 1.0" followed by
// "VER = 02.01".
ReportOptions olderOptions()
{
    ReportOptions o;
    o.edition = kOlder;
    o.versionMajor = kOlder.versionMajor;
    o.versionMinor = kOlder.versionMinor;
    o.layoutTenths = kOlder.layoutTenths;
    return o;
}

// The record of an edition 2.01 configurator started without a unit.
CfgRecord olderRecord(int model, bool module, const QString& modelName, int firmware = 20201, int revision = 5)
{
    ProgramSettings program;
    program.edition = kOlder;
    CfgRecord r;
    // The settings line carries the model, the module flag (1 or 0), the model name, the firmware
    // and the revision. decodeSettings fills r from it, and its result is kept as the record's
    // model name.
    r.modelName = decodeSettings(QStringLiteral("USTD, %1,%2,%3, %4, %5,1.0,00, 0,115200,N,8,1,,0,")
                                     .arg(model)
                                     .arg(module ? 1 : 0)
                                     .arg(modelName)
                                     .arg(firmware)
                                     .arg(revision),
                                 program, r);
    // Each Pyrx channel is installed exactly when the record has the Pyrx option, with its WTA
    // flag set and its onboard CT cleared, before setModel runs for the model.
    for (PyrxChannelCfg& p : r.pyrx) {
        p.installed = r.pyrxOption;
        p.wta = cfg::kTrue;
        p.onboardCt = cfg::kFalse;
    }
    setModel(r.modelType, r, kOlder);
    return r;
}

// The whole 2.01 report, one entry per line, split at CR LF.
QStringList lines(const CfgRecord& r) { return buildConfigReport(r, olderOptions()).text.split(kCrLf); }

// Returns the first line that begins with start, or an empty string when no line does, so a
// missing row fails the comparison that uses it.
QString lineStarting(const QStringList& all, const QString& start)
{
    for (const QString& l : all)
        if (l.startsWith(start))
            return l;
    return QString();
}

// The record letter sits at index 6, right after the six-character "CFG = " prefix. The letters
// are gathered in file order, giving for example "CDEFGHJTVWIU".
QString cfgLetters(const QStringList& all)
{
    QString out;
    for (const QString& l : all)
        if (l.startsWith(QLatin1String("CFG = ")))
            out += l.at(6);
    return out;
}

// One hand-written file in KRV_REPORT_GOLDEN_DIR, with the model settings whose files-only
// defaults it shows.
struct GoldenCase
{
    const char* file;
    int model;
    bool module;
    const char* modelName;
};

// Failing cases are named by their file.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.file; }

class OlderReportGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(OlderReportGolden, FilesOnlyDefaultsMatchTheHandWrittenFile)
{
    const GoldenCase c = GetParam();
    const CfgRecord r = olderRecord(c.model, c.module, QLatin1String(c.modelName));
    const ConfigReport report = buildConfigReport(r, olderOptions());
    // The report text has no final line end but a saved file does, so CR LF is appended before
    // both are made comparable.
    const QByteArray written = latin1Bytes(report.text + kCrLf);
    const QByteArray golden = readBytes(QStringLiteral(KRV_REPORT_GOLDEN_DIR "/") + QLatin1String(c.file));
    // An empty golden means a missing or empty file; without this check the loop below would
    // compare nothing.
    ASSERT_FALSE(golden.isEmpty()) << c.file;
    const QStringList want = comparableReportLines(golden);
    const QStringList got = comparableReportLines(written);
    // Lines are compared up to the shorter length, so the first differing line is reported with
    // its 1-based number. The size check afterwards catches lines missing or added at the end.
    for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
        ASSERT_EQ(got[i], want[i]) << c.file << " line " << (i + 1);
    EXPECT_EQ(got.size(), want.size()) << c.file;
}

const GoldenCase kGolden[] = {
    {"older_model4.txt", 4, false, "KP"},
    {"older_model8_pyrx.txt", 8, true, "KP/NVB with PYRX"},
};

// Each instance is named after its file without the extension, for example older_model4.
INSTANTIATE_TEST_SUITE_P(Models, OlderReportGolden, ::testing::ValuesIn(kGolden),
                         [](const auto& info) { return QString::fromLatin1(info.param.file).section('.', 0, 0).toStdString(); });

// The Daily row's stop time is the start plus the length, within the day.
struct DailyCase
{
    // Start hour, start minute, length in hours and length in minutes, as the rows below show.
    DailyWindow window;
    const char* row;
};

class OlderDailyRow : public ::testing::TestWithParam<DailyCase> {};

TEST_P(OlderDailyRow, StopIsStartPlusLength)
{
    CfgRecord r = olderRecord(4, false, QStringLiteral("KP"));
    setDailyWindow(r, GetParam().window);
    EXPECT_EQ(lineStarting(lines(r), QStringLiteral("| Daily ")), QString::fromLatin1(GetParam().row));
}

// 22:30 plus 3 h 15 min is 25:45, which wraps to 01:45. 23:59 plus one minute wraps to 00:00. A
// zero length stops at the start time.
const DailyCase kDaily[] = {
    {{22, 30, 3, 15}, "| Daily                 N/A             22:30             N/A             01:45    |"},
    {{6, 5, 2, 0}, "| Daily                 N/A             06:05             N/A             08:05    |"},
    {{0, 0, 0, 0}, "| Daily                 N/A             00:00             N/A             00:00    |"},
    {{23, 59, 0, 1}, "| Daily                 N/A             23:59             N/A             00:00    |"},
};

INSTANTIATE_TEST_SUITE_P(Windows, OlderDailyRow, ::testing::ValuesIn(kDaily));

TEST(OlderReport, TriggerNamesInBothAlarmTablesAndNoLegend)
{
    CfgRecord r = olderRecord(4, true, QStringLiteral("KP with PYRX"));
    const char* const names[] = {"None", "Daily", "Calendar", "Both"};
    for (int value = 0; value < 4; ++value) {
        AlarmCfg& a = r.alarms[size_t(value)];
        a.enabled = cfg::kTrue;
        a.Source = SrcWinding1Temp;
        setTriggerValue(a.trigger, value);
        const QString row = assyAlarmList(value + 1, r, kOlder);
        // Columns 69 to 77 hold the trigger name padded to nine. Trigger values 0 to 3 give None,
        // Daily, Calendar and Both in turn.
        EXPECT_EQ(row.mid(69, 9), padText(QString::fromLatin1(names[value]), 9)) << qPrintable(row);
    }
    // A sensor-failure alarm has no trigger.
    r.alarms[4].enabled = cfg::kTrue;
    r.alarms[4].Source = SrcSensorFailure;
    setTriggerValue(r.alarms[4].trigger, 3);
    // Even with trigger value 3 set, the sensor-failure row shows " NA" in that column.
    EXPECT_EQ(assyAlarmList(5, r, kOlder).mid(69, 9), padText(QStringLiteral(" NA"), 9));
    // Alarm 13 does not exist in this edition.
    EXPECT_TRUE(assyAlarmList(13, r, kOlder).isEmpty());

    // Pyrx channel 4 with trigger value 2 ends its row with "Calendar" padded to nine.
    PyrxChannelCfg& p = r.pyrx[3];
    p.enabled = cfg::kTrue;
    setTriggerValue(p.trigger, 2);
    EXPECT_TRUE(assyPyrxList(4, r, kOlder).endsWith(padText(QStringLiteral("Calendar"), 9)));

    const QStringList all = lines(r);
    EXPECT_FALSE(all.join(kCrLf).contains(QStringLiteral("For multiple ALARM TRIGGER")));
    // The alarm table closes with two empty lines, the Pyrx table right before page 4's mark.
    const qsizetype pyrxHead = all.indexOf(QStringLiteral("PYRX ALARM PARAMETERS:"));
    ASSERT_GT(pyrxHead, 2);
    // Of the three lines above the Pyrx heading, the first is the alarm table's closing border and
    // the other two are empty.
    EXPECT_EQ(all.mid(pyrxHead - 3, 3).mid(1), (QStringList{QString(), QString()}));
    EXPECT_TRUE(all.at(pyrxHead - 3).startsWith(QLatin1String("+---")));
    const qsizetype relayMark = all.indexOf(QStringLiteral("RELAY PARAMETERS:"));
    ASSERT_GT(relayMark, 3);
    // The lone "." two lines above the relay heading is the page mark, with the Pyrx table's
    // border on the line before it.
    EXPECT_EQ(all.at(relayMark - 2), QStringLiteral("."));
    EXPECT_TRUE(all.at(relayMark - 3).startsWith(QLatin1String("+---")));
}

TEST(OlderReport, DisplayOptionsListCodesUpTo20ByTheEditionsNames)
{
    CfgRecord r = olderRecord(4, false, QStringLiteral("KP"));
    r.sourceDisplayed[SrcWinding1Current] = cfg::kTrue;
    // Code 20 is the last one the edition names (PYRX Aux 8). Top Oil Temp is not set here, so it
    // comes from the record olderRecord builds.
    r.sourceDisplayed[20] = cfg::kTrue;
    r.sourceDisplayed[21] = cfg::kTrue;   // beyond the edition's list: never written
    const QStringList all = lines(r);
    const qsizetype head = all.indexOf(lineStarting(all, QStringLiteral("| DISPLAY OPTIONS")));
    ASSERT_GE(head, 0);
    QStringList shown;
    // The rows run from just below the heading to the Display Conserver line. Columns 3 to 29 hold
    // the source name.
    for (qsizetype i = head + 1; i < all.size() && !all.at(i).startsWith(QLatin1String("|  Display Conserver")); ++i)
        shown << all.at(i).mid(3, 27).trimmed();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Top Oil Temp"), QStringLiteral("Current 1"), QStringLiteral("PYRX Aux 8")}));
}

struct LettersCase
{
    const char* name;
    int firmware;
    int revision;
    const char* letters;
};

class OlderReportLetters : public ::testing::TestWithParam<LettersCase> {};

TEST_P(OlderReportLetters, MachinePartCarriesTheEditionsLetters)
{
    const LettersCase& c = GetParam();
    const CfgRecord r = olderRecord(4, false, QStringLiteral("KP"), c.firmware, c.revision);
    const QStringList all = lines(r);
    EXPECT_EQ(cfgLetters(all), QString::fromLatin1(c.letters));
    const qsizetype txt = all.indexOf(QStringLiteral("TXT = 1.0"));
    ASSERT_GE(txt, 0);
    EXPECT_EQ(all.value(txt + 1), QStringLiteral("VER = 02.01"));
    // After the prefix, each record line must be exactly what the encoder writes for its letter
    // under the 2.01 profile.
    for (const QString& l : all) {
        if (l.startsWith(QLatin1String("CFG = ")))
            EXPECT_EQ(l.mid(6), encodeCfgString(l.at(6), r, true, 0, kOlder));
    }
}

const LettersCase kLetters[] = {
    {"Firmware20201", 20201, 5, "CDEFGHJTVWIU"},
    {"Firmware20200Revision5", 20200, 5, "CDEFGHJTVWI"},
    {"Firmware20200Revision4", 20200, 4, "CDEFGHJTVW"},
};

INSTANTIATE_TEST_SUITE_P(Firmware, OlderReportLetters, ::testing::ValuesIn(kLetters),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
