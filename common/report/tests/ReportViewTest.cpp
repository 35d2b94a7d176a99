// The report box as a user moves through it: every line reachable by keyboard and scroll
// bars after each rebuild, red "Change" marks and all.
#include "common/report/ConfigReport.h"
#include "common/report/ReportView.h"
#include "common/report/tests/ReportTestSupport.h"
#include "common/report/tests/ReportViewChecks.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {
using namespace reporttest;
using namespace reportview;

CfgRecord model4() { return filesOnlyRecord(4, false, QStringLiteral("KP")); }

class ReportViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        box.setLineWrapMode(QTextEdit::NoWrap);
        box.resize(420, 260);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }

    QTextEdit box;
};

TEST_F(ReportViewTest, ScrollRangeCoversTheWholeReportAfterEveryRebuild)
{
    CfgRecord record = model4();
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        SCOPED_TRACE(rebuild);
        const ConfigReport report = buildConfigReport(record);
        ASSERT_FALSE(findChangeMarks(report.text).isEmpty());
        showReport(box, report.text);
        expectWholeDocumentReachable(box);
        expectEndAndHomeKeys(box);
        // A rebuild is not an edit the user could take back.
        EXPECT_FALSE(box.document()->isUndoAvailable());
        box.textCursor().insertText(QStringLiteral("typed "));
        record.notes += QStringLiteral("longer notes ");
        record.relays[0].enabled = rebuild % 2 == 0 ? cfg::kFalse : cfg::kTrue;
    }
}

} // namespace
