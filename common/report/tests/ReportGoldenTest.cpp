// The report of a files-only configurator, compared byte for byte (the DATE line aside)
// with configuration files written out by hand from the file layout.
#include "common/report/ConfigReport.h"
#include "common/report/tests/ReportTestSupport.h"

#include <gtest/gtest.h>

namespace {
using namespace reporttest;

struct GoldenCase
{
    const char* file;
    int model;
    bool module;
    const char* modelName;
};

const GoldenCase kGolden[] = {
    {"model4.txt", 4, false, "KP"},
    {"model4_pyrx.txt", 4, true, "KP with PYRX"},
    {"model6.txt", 6, false, "NVB"},
    {"model8.txt", 8, false, "KP/NVB"},
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.file; }

class ReportGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ReportGolden, FilesOnlyDefaultsMatchTheHandWrittenFile)
{
    const GoldenCase c = GetParam();
    const CfgRecord r = filesOnlyRecord(c.model, c.module, QLatin1String(c.modelName));
    const ConfigReport report = buildConfigReport(r);

    const QByteArray golden = readBytes(QStringLiteral(KRV_REPORT_GOLDEN_DIR "/") + QLatin1String(c.file));
    ASSERT_FALSE(golden.isEmpty()) << c.file;
    // The file is the report text followed by one line break.
    const QByteArray written = latin1Bytes(report.text + kCrLf);

    const QStringList want = comparableReportLines(golden);
    const QStringList got = comparableReportLines(written);
    for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
        ASSERT_EQ(got[i], want[i]) << c.file << " line " << (i + 1);
    EXPECT_EQ(got.size(), want.size()) << c.file;

    // Only the DATE line may differ, and the date is the record's.
    EXPECT_TRUE(report.text.contains(QStringLiteral("\r\nDATE: ") + r.date + kCrLf));
    EXPECT_TRUE(written.endsWith("\r\n"));
    EXPECT_FALSE(written.endsWith("\r\n\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Models, ReportGolden, ::testing::ValuesIn(kGolden),
                         [](const auto& info) { return QString::fromLatin1(info.param.file).section('.', 0, 0).toStdString(); });

} // namespace
