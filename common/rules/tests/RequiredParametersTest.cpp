/*
 * Checks how updateRequiredParameters marks each winding's per-stage ratings and gradients and its
 * current-transformer fields. It uses cfg::kChange where a value must be entered and
 * cfg::kNotApplicable where none applies. The marks follow from which winding temperatures are
 * enabled and which cooling stages the enabled relays drive. Values already entered survive each
 * pass. getNrSourcesOnRelay is checked to count the distinct sources sent to one relay. Every test
 * runs under ScriptedBoxes, so any message box is answered by the script.
 */
#include "common/rules/RequiredParameters.h"
#include "common/rules/tests/RulesTestSupport.h"

#include <vector>

namespace {

using Required = ScriptedBoxes;

// Short names for the two markers the rules write, so each expected six-entry row reads at a
// glance.
constexpr qint32 C = cfg::kChange;
constexpr qint32 NA = cfg::kNotApplicable;

// Both helpers copy a whole six-stage array, so one EXPECT_EQ compares a full winding row.
std::array<qint32, 6> ratings(const WindingCfg& w) { return w.rating; }
std::array<qint32, 6> gradients(const WindingCfg& w) { return w.gradient; }

// Windings 1 and 2 measured, as on a KP unit whose module measures winding 2's current.
CfgRecord twoWindingRecord()
{
    // kpRecord measures winding 1. Enabling winding 2's temperature and clearing winding 3's makes
    // windings 1 and 2 present and winding 3 absent.
    CfgRecord r = kpRecord();
    r.sourceEnabled[SrcWinding2Temp] = cfg::kTrue;
    r.sourceEnabled[SrcWinding3Temp] = 0;
    return r;
}

TEST_F(Required, FanAndPumpStagesNeedTheCombinedStage)
{
    CfgRecord r = twoWindingRecord();
    // Relays 1 and 2 give a fan stage and a pump stage. Relay 3 is disabled, so its ODAF adds no
    // stage, and the two last stage entries come out NA.
    setRelay(r, 1, RelayONAF);
    setRelay(r, 2, RelayOFAN);
    setRelay(r, 3, RelayODAF, false, false); // a disabled relay drives nothing
    // Values already set stay; a value the user set for a stage that is gone becomes NA.
    r.windings[0].rating[StageONAF] = 2500;
    r.windings[0].gradient[StageODAN] = 150;
    r.windings[1].maxCurrent = 800;
    r.windings[1].ctPrimary = 600;
    r.windings[1].ctSecondary = 10;

    updateRequiredParameters(r);
    EXPECT_EQ(ratings(r.windings[0]), (std::array<qint32, 6>{C, 2500, C, C, NA, NA}));
    EXPECT_EQ(gradients(r.windings[0]), (std::array<qint32, 6>{C, C, C, C, NA, NA}));
    EXPECT_EQ(ratings(r.windings[1]), (std::array<qint32, 6>{C, C, C, C, NA, NA}));
    EXPECT_EQ(gradients(r.windings[1]), (std::array<qint32, 6>{C, C, C, C, NA, NA}));
    EXPECT_EQ(r.windings[1].maxCurrent, 800);
    EXPECT_EQ(r.windings[1].ctPrimary, 600);
    EXPECT_EQ(r.windings[1].ctSecondary, 10);
    // Winding 3 is absent, so every rating, every gradient and all three current fields are NA.
    const WindingCfg& w3 = r.windings[2];
    EXPECT_EQ(ratings(w3), (std::array<qint32, 6>{NA, NA, NA, NA, NA, NA}));
    EXPECT_EQ(gradients(w3), (std::array<qint32, 6>{NA, NA, NA, NA, NA, NA}));
    EXPECT_EQ(w3.maxCurrent, NA);
    EXPECT_EQ(w3.ctPrimary, NA);
    EXPECT_EQ(w3.ctSecondary, NA);

    // A fan stage with a directed-oil pump needs ODAF, not OFAF.
    setRelay(r, 2, RelayODAN);
    // A second pass on the same record: the OFAN and OFAF entries drop to NA, the ODAN and ODAF
    // entries become C, and the 2500 entered earlier still stands.
    updateRequiredParameters(r);
    EXPECT_EQ(ratings(r.windings[0]), (std::array<qint32, 6>{C, 2500, NA, NA, C, C}));
}

TEST_F(Required, NewlyPresentWindingGetsCtDefaultsAndChange)
{
    CfgRecord r = kpRecord();
    // A plain KP record does not measure winding 2, so its current fields start as NA.
    updateRequiredParameters(r);
    EXPECT_EQ(r.windings[1].maxCurrent, NA);
    EXPECT_EQ(r.windings[1].ctPrimary, NA);

    r.sourceEnabled[SrcWinding2Temp] = cfg::kTrue;
    // Once winding 2 is present, its transformer fields get the defaults 1000 and 50, and its
    // maximum current and ONAN entries become C.
    updateRequiredParameters(r);
    // w refers into r, so it shows the result of the later calls too.
    const WindingCfg& w = r.windings[1];
    EXPECT_EQ(w.ctPrimary, 1000);
    EXPECT_EQ(w.ctSecondary, 50);
    EXPECT_EQ(w.maxCurrent, C);
    EXPECT_EQ(w.rating[StageONAN], C);
    EXPECT_EQ(w.gradient[StageONAN], C);

    // Going away again and coming back loses the values the user gave.
    r.windings[1].ctPrimary = 2000;
    // Removing the winding turns the entered 2000 back to NA. Re-enabling it then gives the
    // default 1000 again, not 2000.
    r.sourceEnabled[SrcWinding2Temp] = 0;
    updateRequiredParameters(r);
    r.sourceEnabled[SrcWinding2Temp] = cfg::kTrue;
    updateRequiredParameters(r);
    EXPECT_EQ(w.ctPrimary, 1000);
}

// One parameterised case: the ONAN gradient before the call, whether a forced-cooling relay is
// set, and the gradient expected afterwards.
struct OnanGradientCase
{
    const char* name;
    qint32 gradient;
    bool coolingRelay;
    qint32 expect;
};

// Combines the scripted-box fixture with the gtest parameter interface, so every case runs under
// the same SetUp and TearDown.
class OnanGradient : public Required, public ::testing::WithParamInterface<OnanGradientCase>
{};

TEST_P(OnanGradient, DefaultStandsOnlyWithForcedCooling)
{
    const OnanGradientCase& c = GetParam();
    CfgRecord r = kpRecord();
    // Relay 9 driving OFAF gives the unit forced cooling.
    if (c.coolingRelay)
        setRelay(r, 9, RelayOFAF);
    r.windings[0].gradient[StageONAN] = c.gradient;
    updateRequiredParameters(r);
    EXPECT_EQ(r.windings[0].gradient[StageONAN], c.expect);
}

// A gradient of -1 stays only with forced cooling and otherwise becomes C. NA becomes C even with
// cooling, and C or an entered 230 stay. The lambda names each case after its name field.
INSTANTIATE_TEST_SUITE_P(Cases, OnanGradient,
                         ::testing::Values(OnanGradientCase{"defaultNoCooling", -1, false, C},
                                           OnanGradientCase{"defaultWithCooling", -1, true, -1},
                                           OnanGradientCase{"naBecomesChange", NA, true, C},
                                           OnanGradientCase{"changeStays", C, false, C},
                                           OnanGradientCase{"valueStays", 230, false, 230}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Required, NrSourcesOnRelay)
{
    CfgRecord r = kpRecord();
    // In a fresh KP record nothing sends anything to relay 3.
    EXPECT_EQ(getNrSourcesOnRelay(3, r), 0);
    r.alarms[0].oprat = 3;                 // source None does not count
    EXPECT_EQ(getNrSourcesOnRelay(3, r), 0);
    r.alarms[1].oprat = 3;
    r.alarms[1].Source = SrcWinding1Temp;
    r.alarms[2].oprat = 3;
    r.alarms[2].Source = SrcWinding1Temp;  // the same source once
    r.alarms[2].enabled = 0;
    r.alarms[3].oprat = 3;
    r.alarms[3].Source = SrcSensorFailure;
    r.pyrx[5].oprat = 3;                   // Pyrx channels count enabled or not
    r.pyrx[5].enabled = 0;
    r.alarms[4].oprat = 3;
    r.alarms[4].Source = 300;              // not a source
    // Three distinct sources are counted: winding 1 temperature (alarms 1 and 2, counted once,
    // with alarm 2 disabled), sensor failure, and Pyrx channel 5. Alarm 0 (None) and alarm 4 (300)
    // add nothing.
    EXPECT_EQ(getNrSourcesOnRelay(3, r), 3);
    // No alarm or channel operates relay 4.
    EXPECT_EQ(getNrSourcesOnRelay(4, r), 0);
}

} // namespace
