// The scale of a retransmit output's references as its source changes, and the write of an
// edited output.
#include "common/codec/CfgEncoder.h"
#include "common/record/CfgSources.h"
#include "common/rules/RetransmitRules.h"
#include "common/rules/tests/RulesTestSupport.h"
#include "common/testsupport/RecordedErrors.h"

namespace {

using Step = RtxReferenceScale::Step;
const QString kDegrees = QString(QChar(0xB0)) + QLatin1Char('C');

// A KP with the module whose channel 2 measures winding 2's current: winding 1 reads up to
// 1200 A (2 x 600 A), winding 2 up to 1600 A (2 x 800 A); winding 3 is not measured.
CfgRecord twoWindings()
{
    // The module option is set and every Pyrx channel is installed before setModel.
    // measureWindingCurrent then makes channel 1 measure winding 2's current.
    CfgRecord r;
    r.pyrxOption = cfg::kTrue;
    for (PyrxChannelCfg& channel : r.pyrx)
        channel.installed = cfg::kTrue;
    setModel(ModelKP, r);
    measureWindingCurrent(r, 1);
    r.windings[0].maxCurrent = 600;
    r.windings[1].maxCurrent = 800;
    r.windings[2].maxCurrent = 900;
    return r;
}

TEST(RetransmitRules, ReferenceScaleBySourceKind)
{
    CfgRecord r = twoWindings();
    // Winding 2 reads up to 2 × 800 = 1600 A.
    ASSERT_EQ(getMaxCurrent(SrcWinding2Current, r), 1600);
    ASSERT_EQ(getMaxCurrent(SrcWinding3Current, r), 0);
    // Each case gives the new source and the previous one (-1 when there was none), the
    // extended-scale flag, and the expected step, unit, multiplier and range.
    struct Case { const char* name; int source; int last; bool scale250; Step step; const char* unit; int mult; float min; float max; };
    // A change of kind, or no previous source, gives Reset. Current to current gives NewMaximum.
    // Temperature to temperature or to None gives Keep. Current to None resets to the temperature
    // scale. The highest-current source takes the larger winding maximum, 1600.
    const Case cases[] = {
        {"first current", SrcWinding1Current, -1, false, Step::Reset, "A", 1, 0, 1200},
        {"temperature to current", SrcWinding1Current, SrcChannel1, false, Step::Reset, "A", 1, 0, 1200},
        {"None to current", SrcHighestCurrent, SrcNone, false, Step::Reset, "A", 1, 0, 1600},
        {"current to current", SrcWinding2Current, SrcWinding1Current, false, Step::NewMaximum, "A", 1, 0, 1600},
        {"current to a current not measured", SrcWinding3Current, SrcWinding2Current, false, Step::NewMaximum, "A", 1, 0, 0},
        {"first temperature", SrcWinding1Temp, -1, false, Step::Reset, "deg", 10, -40, 200},
        {"current to temperature", SrcWinding1Temp, SrcWinding1Current, false, Step::Reset, "deg", 10, -40, 200},
        {"current to temperature, extended scale", SrcWinding1Temp, SrcWinding1Current, true, Step::Reset, "deg", 10, -40, 250},
        {"temperature to temperature", SrcDifferentialTemp, SrcWinding1Temp, false, Step::Keep, "deg", 10, -40, 200},
        {"temperature to None", SrcNone, SrcChannel1, false, Step::Keep, "deg", 10, -40, 200},
        {"None to temperature", SrcChannel1, SrcNone, false, Step::Reset, "deg", 10, -40, 200},
        {"current to None", SrcNone, SrcWinding1Current, false, Step::Reset, "deg", 10, -40, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extended-scale flag only moves the temperature maximum from 200 to 250.
        r.scale250 = cfgFlag(c.scale250);
        const RtxReferenceScale s = rtxReferenceScale(c.source, c.last, r);
        EXPECT_EQ(s.step, c.step);
        EXPECT_EQ(s.unit, QLatin1String(c.unit) == QLatin1String("deg") ? kDegrees : QString::fromLatin1(c.unit));
        EXPECT_EQ(s.mult, c.mult);
        EXPECT_EQ(s.minimum, c.min);
        EXPECT_EQ(s.maximum, c.max);
    }
}

TEST(RetransmitRules, ApplyWritesTheOutputAndStampsTheDate)
{
    CfgRecord r = twoWindings();
    // The record string before the edit is kept so that only the edited group must differ
    // afterwards.
    const QString before = encodeCfgString(QLatin1Char('E'), r, false);
    RtxEditValues v;
    v.Source = SrcWinding1Current;
    v.Zero_uA = 4000;
    v.Full_uA = 20000;
    v.Zero_Read = 0;
    v.Full_Read = 1200;
    const QDateTime now(QDate(2014, 3, 7), QTime(9, 5, 3));
    applyRtxEdit(2, v, r, now);
    // Fields 0 and 1 lead the string and each output group has six fields, so output 2's group
    // starts at index 2 + 6 = 8. The second field of the group is the source as the record encodes
    // it.
    QStringList expected = before.split(QLatin1Char(','));
    const QStringList group{"2", "11", "4000", "20000", "0", "1200"};
    for (int i = 0; i < group.size(); ++i)
        expected[2 + 6 + i] = group.at(i);
    EXPECT_EQ(encodeCfgString(QLatin1Char('E'), r, false), expected.join(QLatin1Char(',')));
    // The record's date text is stamped from the time passed in.
    EXPECT_EQ(r.date, cfgDateText(now));

    // From here every message box is captured in errors.boxes.
    RecordedErrors errors;
    const CfgRecord kept = r;
    // Applying to output 4 is refused. The record, date included, stays as it was, even with a
    // later time, and exactly one box is raised naming ctlRtx_EvUpdate.
    applyRtxEdit(4, v, r, now.addDays(1));
    EXPECT_EQ(r, kept);
    ASSERT_EQ(errors.boxes.size(), 1);
    EXPECT_TRUE(errors.boxes.first().contains(QStringLiteral("ctlRtx_EvUpdate"))) << qPrintable(errors.boxes.first());
}

} // namespace
