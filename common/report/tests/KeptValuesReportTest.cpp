// A value the record keeps outside its range is shown in the configuration report (the main
// window's setting list and the saved file's text) as "kept: <value>", never as another value
// or choice, in both editions; the record lines that opening the file reads stay as they were.
#include "common/codec/CfgEncoder.h"
#include "common/record/EditionProfile.h"
#include "common/report/CfgFunctions.h"
#include "common/report/ConfigReport.h"
#include "common/report/tests/ReportTestSupport.h"

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

namespace {
using namespace reporttest;

struct KeptCase
{
    const char* what;
    bool older;                               // edition 2.01
    std::function<void(CfgRecord&)> plant;    // the value as it came
    QString line;                             // the start of the line that shows it
    QString shown;                            // what that line shows for it
};

void PrintTo(const KeptCase& c, std::ostream* os)
{
    *os << c.what << (c.older ? " (2.01)" : " (2.02)");
}

QStringList linesStarting(const QString& text, const QString& start)
{
    QStringList lines;
    for (const QString& line : text.split(kCrLf)) {
        if (line.startsWith(start))
            lines << line;
    }
    return lines;
}

void enableAlarm1(CfgRecord& r)
{
    r.alarms[0].enabled = cfg::kTrue;
    r.alarms[0].Source = SrcWinding1Temp;
}

class KeptValuesReport : public testing::TestWithParam<KeptCase>
{
};

TEST_P(KeptValuesReport, LineShowsTheValueAsKept)
{
    const KeptCase& c = GetParam();
    const EditionProfile edition = c.older ? EditionProfile::edition201() : EditionProfile::edition202();
    CfgRecord r = filesOnlyRecord(4, false, QStringLiteral("KP"));
    c.plant(r);
    ReportOptions options;
    options.edition = edition;
    const QString text = buildConfigReport(r, options).text;

    const QStringList lines = linesStarting(text, c.line);
    ASSERT_FALSE(lines.isEmpty()) << c.what;
    EXPECT_TRUE(lines.join(kCrLf).contains(c.shown)) << c.what << ":\n" << qPrintable(lines.join(QLatin1Char('\n')));

    // The machine part is the record as the encoder writes it, kept values and all.
    const qsizetype part = text.indexOf(QStringLiteral("CFG = "));
    ASSERT_GE(part, 0);
    for (const QString& record : text.mid(part).split(kCrLf)) {
        if (!record.startsWith(QLatin1String("CFG = ")))
            continue;
        const QChar letter = record.at(6);
        if (QStringView(u"KLM").contains(letter))
            continue;
        EXPECT_EQ(record.mid(6), encodeCfgString(letter, r, true, 0, edition)) << c.what;
    }
}

const auto kDisplayedFlag5 = [](CfgRecord& r) {
    r.sourceDisplayed[SrcWinding1Temp] = cfg::kTrue;
    r.asCame.sourceDisplayedKept[SrcWinding1Temp] = 5;
};
const auto kPickupMinus3 = [](CfgRecord& r) {
    enableAlarm1(r);
    r.alarms[0].Pickup = -3;
};
const auto kSourceWithoutName = [](CfgRecord& r) {
    enableAlarm1(r);
    r.alarms[0].Source = 30;
};
const auto kFebruary30 = [](CfgRecord& r) {
    AlarmTimeCfg& c = r.schedules[TriggerCalendar];
    c.enabled = cfg::kTrue;
    c.startMonth = 2;
    c.startDay = 30;
};

INSTANTIATE_TEST_SUITE_P(
    BothEditions, KeptValuesReport,
    testing::Values(
        KeptCase{"displayed flag 5", false, kDisplayedFlag5, QStringLiteral("|  Winding 1 Temp"), QStringLiteral("kept: 5")},
        KeptCase{"displayed flag 5", true, kDisplayedFlag5, QStringLiteral("|  Winding 1 Temp"), QStringLiteral("kept: 5")},
        KeptCase{"Daily enabled 2", false,
                 [](CfgRecord& r) {
                     r.schedules[TriggerDaily].enabled = cfg::kTrue;
                     r.asCame.scheduleEnabledKept[TriggerDaily] = 2;
                 },
                 QStringLiteral("| Daily"), QStringLiteral("kept: 2")},
        KeptCase{"pickup -3", false, kPickupMinus3, QStringLiteral("|  1 "), QStringLiteral("*-3 Sec 0  ")},
        KeptCase{"pickup -3", true, kPickupMinus3, QStringLiteral("|  1 "), QStringLiteral("*-3 Sec 0  ")},
        KeptCase{"source 30", false, kSourceWithoutName, QStringLiteral("|  1 "), QStringLiteral("|  1   kept: 30 ")},
        KeptCase{"source 30", true, kSourceWithoutName, QStringLiteral("|  1 "), QStringLiteral("|  1   kept: 30 ")},
        KeptCase{"February 30", false, kFebruary30, QStringLiteral("| Calendar"), QStringLiteral("kept: 02/30")},
        KeptCase{"February 30", true, kFebruary30, QStringLiteral("| Calendar"), QStringLiteral("kept: 02/30")}));

} // namespace

namespace {

// A kept value too wide for its column is shown in its short form, and the table says what
// that form is; the table's borders stay where they are.
TEST(KeptValuesReportLayout, ShortFormsKeepTheTableAndAreExplained)
{
    CfgRecord r = filesOnlyRecord(4, false, QStringLiteral("KP"));
    enableAlarm1(r);
    ReportOptions options;
    options.edition = EditionProfile::edition202();
    const QStringList plain = buildConfigReport(r, options).text.split(kCrLf);
    EXPECT_FALSE(plain.contains(keptShortFormLegend()));

    r.alarms[0].Pickup = -3;
    r.alarms[0].Dropoff = -2;
    const QStringList lines = buildConfigReport(r, options).text.split(kCrLf);
    const QStringList rows = linesStarting(lines.join(kCrLf), QStringLiteral("|  1   Winding 1 Temp"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().size(), 100);
    EXPECT_TRUE(rows.first().contains(QStringLiteral(" *-3 Sec *-2 Sec None    "))) << qPrintable(rows.first());
    // Under the table's closing line.
    qsizetype end = lines.indexOf(rows.first());
    while (end < lines.size() && !lines.at(end).startsWith(QStringLiteral("+---")))
        ++end;
    EXPECT_EQ(lines.value(end + 1), keptShortFormLegend());
    EXPECT_EQ(lines.size(), plain.size() + 1);
}

} // namespace
