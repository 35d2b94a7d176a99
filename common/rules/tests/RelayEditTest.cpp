/*
 * Tests applyRelayEdit and the relay rules it drives. These cover sequencing within a cooling
 * group and the all-or-nothing rule, forced-oil and directed-oil relays set to Change, the values
 * and date written, the warning about a cooling relay no alarm operates, and the question asked
 * when no cooling stage is left. Edits go through edit(), with the cooling check off, unless a
 * test calls applyRelayEdit itself. Each box is recorded by MsgBoxScript, and its title comes from
 * the OemTexts passed in.
 */
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/rules/RequiredParameters.h"
#include "common/rules/tests/RulesTestSupport.h"

#include <vector>

namespace {

using RelayEdit = ScriptedBoxes;

OemTexts configuratorTexts()
{
    OemTexts t;
    // This title is the one every box in these tests is expected to carry.
    t.programTitle = QStringLiteral("Stelmarin Configuration");
    return t;
}

// The editor shows the relay as the record holds it, with the changes the test makes.
RelayEditValues shown(const CfgRecord& r, int n)
{
    // n is one-based; each field of the relay is copied into the editor's values.
    const RelayCfg& relay = r.relays[n - 1];
    return RelayEditValues{relay.cneqp, relay.check, relay.sneff, relay.coil, relay.seqnc};
}

// Applies an edit with "Require Cooling Equipment" unchecked.
void edit(CfgRecord& r, int n, const RelayEditValues& values)
{
    // The returned cooling flag is not needed by the tests that use this helper.
    applyRelayEdit(n, values, r, configuratorTexts(), false);
}

struct SequencingCase
{
    const char* name;
    std::vector<std::pair<int, int>> relays; // relay number, equipment; all sequenced as seqBefore says
    std::vector<int> sequencedBefore;
    int editedRelay;
    int newCneqp;
    bool newSeqnc;
    std::vector<int> expectSequenced;
};

class Sequencing : public RelayEdit, public ::testing::WithParamInterface<SequencingCase>
{};

TEST_P(Sequencing, AllOrNothingPerCoolingGroup)
{
    const SequencingCase& c = GetParam();
    CfgRecord r = kpRecord();
    for (const auto& [n, cneqp] : c.relays)
        setRelay(r, n, cneqp);
    for (int n : c.sequencedBefore)
        r.relays[n - 1].seqnc = cfg::kTrue;
    RelayEditValues v = shown(r, c.editedRelay);
    v.cneqp = qint16(c.newCneqp);
    v.seqnc = cfgFlag(c.newSeqnc);
    edit(r, c.editedRelay, v);
    EXPECT_EQ(sequencedRelays(r), c.expectSequenced);
}

// Case fields: relays with equipment, sequenced before, edited relay, its new equipment and
// sequencing, and sequenced after. A one-relay group keeps sequencing only when it is newly
// switched on. Switching one relay of three off leaves the other two on, while switching one of
// two off clears both.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sequencing,
    ::testing::Values(
        SequencingCase{"twoOnafOneSwitchedOff", {{1, RelayONAF}, {2, RelayONAF}}, {1, 2}, 2, RelayONAF, false, {}},
        SequencingCase{"threeOfanOneSwitchedOn", {{3, RelayOFAN}, {5, RelayOFAN}, {8, RelayOFAN}}, {}, 5, RelayOFAN, true, {3, 5, 8}},
        SequencingCase{"singleRelaySwitchedOnStaysOn", {{6, RelayOFAF}}, {}, 6, RelayOFAF, true, {6}},
        SequencingCase{"singleRelayAlreadyOnIsCleared", {{6, RelayOFAF}}, {6}, 6, RelayOFAF, true, {}},
        SequencingCase{"threeOnafOneSwitchedOffKeepsTwo", {{1, RelayONAF}, {2, RelayONAF}, {3, RelayONAF}}, {1, 2, 3}, 3, RelayONAF, false, {1, 2}},
        // A relay leaving the group leaves one stage: its partner loses sequencing.
        SequencingCase{"relayLeavesGroup", {{1, RelayONAF}, {2, RelayONAF}}, {1, 2}, 2, RelayAlarm, false, {}},
        // Other groups are untouched.
        SequencingCase{"otherGroupUntouched", {{1, RelayONAF}, {2, RelayONAF}, {3, RelayOFAF}, {4, RelayOFAF}}, {3, 4}, 2, RelayONAF, true, {1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// Relay 4 is disabled (last argument), yet switching sequencing on for relay 5 sequences it along
// with the rest of the group.
TEST_F(RelayEdit, SequencingTouchesDisabledRelaysOfTheGroup)
{
    CfgRecord r = kpRecord();
    setRelay(r, 3, RelayOFAN);
    setRelay(r, 4, RelayOFAN, false, false);
    setRelay(r, 5, RelayOFAN);
    RelayEditValues v = shown(r, 5);
    v.seqnc = cfg::kTrue;
    edit(r, 5, v);
    EXPECT_EQ(sequencedRelays(r), (std::vector<int>{3, 4, 5}));
}

TEST_F(RelayEdit, OfanAndOdanAreOneGroup)
{
    // Both kinds together only come from a file; the sequencing rule still sees one group.
    CfgRecord r = kpRecord();
    setRelay(r, 3, RelayOFAN);
    setRelay(r, 4, RelayODAN);
    setRelay(r, 5, RelayOFAF);
    SequencingCounts counts;
    // updateRelaySequencing is called before the edit with false and after it with true. counts[1]
    // is the OFAN/ODAN group: two stages, none sequenced before, one after. counts[2], the OFAF
    // group, has one stage.
    updateRelaySequencing(counts, r, false);
    r.relays[2].seqnc = cfg::kTrue;
    updateRelaySequencing(counts, r, true);
    EXPECT_EQ(sequencedRelays(r), (std::vector<int>{3, 4}));
    EXPECT_EQ(counts[1].stages, 2);
    EXPECT_EQ(counts[1].seqBefore, 0);
    EXPECT_EQ(counts[1].seqAfter, 1);
    EXPECT_EQ(counts[2].stages, 1);
}

TEST_F(RelayEdit, DirectedOilSetsForcedOilRelaysToChange)
{
    CfgRecord r = kpRecord();
    setRelay(r, 2, RelayOFAN);
    setRelay(r, 7, RelayOFAN);
    setRelay(r, 9, RelayONAF);
    // Relay 4 becomes ODAN, so the OFAN relays 2 and 7 are set to Change and the ONAF relay 9 is
    // left as it is.
    RelayEditValues v = shown(r, 4);
    v.cneqp = RelayODAN;
    edit(r, 4, v);
    EXPECT_EQ(r.relays[1].cneqp, RelayChange);
    EXPECT_EQ(r.relays[6].cneqp, RelayChange);
    EXPECT_EQ(r.relays[8].cneqp, RelayONAF);
    EXPECT_EQ(r.relays[3].cneqp, RelayODAN);
    const QList<MsgBoxRecord> boxes = MsgBoxScript::records();
    ASSERT_GE(boxes.size(), 1);
    // Each relay number has two blanks before it and a comma after it; the test also pins the box
    // flags.
    EXPECT_EQ(boxes[0].message, "Connected Equipment of Relay(s)  2,  7,  set to CHANGE. Reconfigure them to the correct option");
    EXPECT_EQ(boxes[0].flags, 48);
    EXPECT_EQ(boxes[0].title, "Stelmarin Configuration");
}

struct PumpCase
{
    int code;
    std::vector<int> expectChanged; // of relays 1 ONAF, 2 OFAN, 3 OFAF, 4 ODAN, 5 ODAF, 6 Alarm
};

// OFAN or OFAF clears the ODAN and ODAF relays (4 and 5), and ODAN or ODAF clears the OFAN and
// OFAF relays (2 and 3). Other codes change nothing. There is one box exactly when some relay
// changed.
TEST_F(RelayEdit, PumpExclusivityTable)
{
    const std::vector<PumpCase> cases = {
        {RelayNone, {}}, {RelayAlarm, {}}, {RelayONAF, {}}, {RelayOFAN, {4, 5}}, {RelayOFAF, {4, 5}},
        {RelayODAN, {2, 3}}, {RelayODAF, {2, 3}}, {RelaySpray, {}}, {RelayChange, {}},
    };
    for (const PumpCase& c : cases) {
        MsgBoxScript::clearRecords();
        CfgRecord r = kpRecord();
        const int equipment[] = {RelayONAF, RelayOFAN, RelayOFAF, RelayODAN, RelayODAF, RelayAlarm};
        for (int i = 0; i < 6; ++i)
            setRelay(r, i + 1, equipment[i], false, i != 3); // relay 4 disabled: changed all the same
        const QList<int> changed = updateCneqp(c.code, r, QStringLiteral("T"));
        EXPECT_EQ(std::vector<int>(changed.begin(), changed.end()), c.expectChanged) << c.code;
        for (int i = 0; i < 6; ++i) {
            const bool expect = std::find(c.expectChanged.begin(), c.expectChanged.end(), i + 1) != c.expectChanged.end();
            EXPECT_EQ(r.relays[i].cneqp, expect ? RelayChange : equipment[i]) << c.code << " relay " << i + 1;
        }
        EXPECT_EQ(MsgBoxScript::records().size(), c.expectChanged.empty() ? 0 : 1) << c.code;
    }
}

TEST_F(RelayEdit, WritesTheValuesTheDateAndTheRequiredParameters)
{
    CfgRecord r = kpRecord();
    r.alarms[0].Source = SrcWinding1Temp;
    r.alarms[0].oprat = 5;
    const QDateTime when(QDate(2024, 3, 7), QTime(14, 5, 9));
    int rebuilds = 0;
    const RelayEditValues v{RelayOFAF, cfg::kFalse, cfg::kTrue, 1, cfg::kFalse};
    // The rebuild callback runs exactly once. It runs after the rules have set the OFAF rating to
    // change and before any box could be shown.
    const bool require = applyRelayEdit(5, v, r, configuratorTexts(), true, [&] {
        ++rebuilds;
        // The report is rebuilt once the record holds the rules' results.
        EXPECT_EQ(r.windings[0].rating[StageOFAF], cfg::kChange);
        EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    }, when);
    EXPECT_TRUE(require);
    EXPECT_EQ(rebuilds, 1);
    const RelayCfg& relay = r.relays[4];
    EXPECT_EQ(relay.cneqp, RelayOFAF);
    EXPECT_EQ(relay.check, 0);
    EXPECT_EQ(relay.sneff, cfg::kTrue);
    EXPECT_EQ(relay.coil, cfg::kTrue); // any non-zero is a set flag
    EXPECT_EQ(r.date, cfgDateText(when));
    // Winding 1 now has an OFAF stage, so its OFAF gradient needs defining, while ONAF, which no
    // relay drives, is NA.
    EXPECT_EQ(r.windings[0].gradient[StageOFAF], cfg::kChange);
    EXPECT_EQ(r.windings[0].rating[StageONAF], cfg::kNotApplicable);
    // An alarm operates the cooling relay and a cooling stage exists: no box.
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
}

struct NoAlarmCase
{
    const char* name;
    int modelType;
    int oldCneqp;
    int newCneqp;
    bool alarmOnRelay;
    bool expectBox;
};

class NoAlarmWarning : public RelayEdit, public ::testing::WithParamInterface<NoAlarmCase>
{};

// The warning appears only when the relay moves from non-cooling equipment to cooling equipment,
// no alarm operates the relay, and the model has current inputs; the RM case gets none.
TEST_P(NoAlarmWarning, OnlyForANewCoolingRelayOnACurrentModel)
{
    const NoAlarmCase& c = GetParam();
    CfgRecord r;
    // The record starts empty, and setModel gives it the model under test.
    setModel(c.modelType, r);
    setRelay(r, 4, c.oldCneqp);
    if (c.alarmOnRelay) {
        r.alarms[3].Source = SrcWinding1Temp;
        r.alarms[3].oprat = 4;
    }
    RelayEditValues v = shown(r, 4);
    v.cneqp = qint16(c.newCneqp);
    edit(r, 4, v);
    const QList<MsgBoxRecord> boxes = MsgBoxScript::records();
    ASSERT_EQ(boxes.size(), c.expectBox ? 1 : 0);
    if (c.expectBox) {
        EXPECT_EQ(boxes[0].message,
                  "Relay  4 was set to control a cooling apparatus, however, there is NO alarm set to operate this relay.\r\n"
                  "This may cause the Winding Temperature indication to be inaccurate, if the relay is not being controlled remotely.\r\n");
        EXPECT_EQ(boxes[0].flags, 64);
        EXPECT_EQ(boxes[0].title, "Stelmarin Configuration");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoAlarmWarning,
    ::testing::Values(NoAlarmCase{"kpNewCooling", ModelKP, RelayChange, RelayONAF, false, true},
                      NoAlarmCase{"kpWithAlarm", ModelKP, RelayNone, RelayOFAF, true, false},
                      NoAlarmCase{"kpWasCooling", ModelKP, RelayONAF, RelayOFAF, false, false},
                      NoAlarmCase{"kpNotCooling", ModelKP, RelayNone, RelaySpray, false, false},
                      NoAlarmCase{"noCurrentInputs", ModelRM, RelayNone, RelayOFAF, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The question is asked only with the check on and no enabled cooling relay left. Yes returns
// true, and No returns false.
TEST_F(RelayEdit, CoolingQuestionAndItsAnswers)
{
    const QString question =
        "No cooling stages have been defined.\r\n"
        "If the Stelmarin will NOT be controlling cooling apparatus, you may disable this verification by choosing the <NO Cooling> button.\r\n\r\n"
        "Note: You may enable this verification any time at the <Options> menu.";
    CfgRecord r = kpRecord();
    setRelay(r, 1, RelayONAF);
    RelayEditValues v = shown(r, 1);
    v.cneqp = RelayAlarm;

    MsgBoxScript::push(MsgBoxResult::Yes); // "Check for Cooling"
    EXPECT_TRUE(applyRelayEdit(1, v, r, configuratorTexts(), true));
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    const MsgBoxRecord box = MsgBoxScript::lastRecord();
    EXPECT_EQ(box.message, question);
    EXPECT_EQ(box.flags, 36);
    EXPECT_EQ(box.title, "Stelmarin Configuration");
    EXPECT_EQ(box.buttons, (QStringList{"Check for Cooling", "NO Cooling"}));

    MsgBoxScript::push(MsgBoxResult::No);  // "NO Cooling"
    EXPECT_FALSE(applyRelayEdit(1, v, r, configuratorTexts(), true));
    EXPECT_EQ(MsgBoxScript::records().size(), 2);

    // Unchecked: no question.
    EXPECT_FALSE(applyRelayEdit(1, v, r, configuratorTexts(), false));
    EXPECT_EQ(MsgBoxScript::records().size(), 2);

    // A disabled cooling relay is no cooling stage.
    setRelay(r, 2, RelayOFAN, false, false);
    MsgBoxScript::push(MsgBoxResult::Yes);
    EXPECT_TRUE(applyRelayEdit(1, v, r, configuratorTexts(), true));
    EXPECT_EQ(MsgBoxScript::records().size(), 3);
}

// Setting relay 1 to ONAF leaves relays 2..12 exactly as before, whatever each one drives.
TEST_F(RelayEdit, OnafNeverChangesOtherRelays)
{
    CfgRecord r = kpRecord();
    const int equipment[] = {RelayOFAN, RelayOFAF, RelayODAN, RelayODAF, RelayChange, RelaySpray};
    for (int i = 0; i < 6; ++i)
        setRelay(r, i + 2, equipment[i]);
    const CfgRecord before = r;
    RelayEditValues v = shown(r, 1);
    v.cneqp = RelayONAF;
    edit(r, 1, v);
    for (int i = 1; i < cfg::kRelayCount; ++i)
        EXPECT_EQ(r.relays[i], before.relays[i]) << i + 1;
}

} // namespace
