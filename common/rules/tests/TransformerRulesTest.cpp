// The transformer data without a window: display units both ways in single precision, the
// windings a unit has, the ONAN rating's floor and the lines of missing values.
#include "common/record/CfgSources.h"
#include "common/rules/TransformerRules.h"
#include "common/rules/tests/RulesTestSupport.h"

namespace {

// Three parts run in order: each unit's label and exact entry range, then the conversion of shown
// values to stored integers, then round trips through single precision that can lose a unit.
TEST(TransformerRules, UnitTablesAndConversions)
{
    struct Unit { DisplayUnit unit; const char* text; float min; float max; };
    const Unit units[] = {
        {weightUnit(WeightUsTons), "US Tons", 0.01f, 999.99f},
        {weightUnit(WeightUkTons), "UK Tons", 0.01f, 892.85f},
        {weightUnit(WeightTonnes), "Tonnes", 0.01f, 907.19f},
        {capacityUnit(CapacityUsGallons), "US Gallons", 500, 50000},
        {capacityUnit(CapacityUkGallons), "UK Gallons", 416, 41635},
        {capacityUnit(CapacityLitres), "Litres", 1891, 189277},
    };
    for (const Unit& u : units) {
        SCOPED_TRACE(u.text);
        EXPECT_EQ(u.unit.unitText, QLatin1String(u.text));
        // The range is compared with == against float literals, so it must match them to the last
        // bit.
        EXPECT_EQ(u.unit.minimum, u.min);
        EXPECT_EQ(u.unit.maximum, u.max);
    }

    // Weights are stored as hundredths of a US ton and capacities as US gallons: 33.3 US tons
    // stores 3330, 100 UK tons stores 11200 (112.00 US tons), and 2000 litres stores 528.
    struct Stored { const char* name; float shown; DisplayUnit unit; qint32 stored; };
    const Stored stored[] = {
        {"100.00 UK tons", 100.0f, weightUnit(WeightUkTons), 11200},
        {"100.00 tonnes", 100.0f, weightUnit(WeightTonnes), 11023},
        {"33.30 US tons", 33.3f, weightUnit(WeightUsTons), 3330},
        {"2000 litres", 2000, capacityUnit(CapacityLitres), 528},
        {"41635 UK gallons", 41635, capacityUnit(CapacityUkGallons), 50000},
        {"5365 US gallons", 5365, capacityUnit(CapacityUsGallons), 5365},
    };
    for (const Stored& s : stored) {
        SCOPED_TRACE(s.name);
        // The row's unit text picks the conversion: "US Tons" and "UK Tons" end with "Tons", and
        // "Tonnes" does not, so it is matched whole.
        if (s.unit.unitText.endsWith(QLatin1String("Tons")) || s.unit.unitText == QLatin1String("Tonnes"))
            EXPECT_EQ(storedWeight(s.shown, s.unit), s.stored);
        else
            EXPECT_EQ(storedCapacity(s.shown, s.unit), s.stored);
    }

    // Each way through a Single: 5365 US gallons show 4467 UK gallons, which are 5364 US.
    const DisplayUnit uk = capacityUnit(CapacityUkGallons);
    EXPECT_FLOAT_EQ(fromUsUnit(5365, uk), 4467.4355f);
    // The shown 4467 has lost the .4355, so it converts back to 5364 rather than 5365.
    EXPECT_EQ(storedCapacity(4467, uk), 5364);
    // The UK-ton maximum 892.85 in the table is this value, 892.84821, rounded to two places.
    EXPECT_FLOAT_EQ(fromUsUnit(999.99f, weightUnit(WeightUkTons)), 892.84821f);
    // EXPECT_FLOAT_EQ allows a few units in the last place, unlike the exact == checks above.
    EXPECT_FLOAT_EQ(toUsUnit(29.73f, weightUnit(WeightUkTons)), 33.2976f);
}

TEST(TransformerRules, WindingsPresent)
{
    // currentChannel -1 means no channel measures winding current. In the cases, channel index 1
    // goes with winding 2 and index 2 with winding 3.
    struct Case { const char* name; bool module; int currentChannel; bool installed; bool w2; bool w3; };
    const Case cases[] = {
        {"KP", false, -1, false, false, false},
        {"module, no current channel", true, -1, true, false, false},
        {"module, channel 2 on a winding current", true, 1, true, true, false},
        {"module, channel 3 on a winding current", true, 2, true, false, true},
        {"channel 3 measuring, not installed", true, 2, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CfgRecord r;
        r.pyrxOption = cfgFlag(c.module);
        setModel(ModelKP, r);
        // Every channel's installed flag follows the module option first, so the last case clears
        // only its chosen channel and tests the installed check alone.
        for (PyrxChannelCfg& channel : r.pyrx)
            channel.installed = cfgFlag(c.module);
        if (c.currentChannel >= 0) {
            measureWindingCurrent(r, c.currentChannel);
            // Set after measureWindingCurrent, so it overrides whatever that call leaves in
            // installed.
            r.pyrx[size_t(c.currentChannel)].installed = cfgFlag(c.installed);
        }
        // Winding 1 is expected present in every case, including a unit without the module.
        EXPECT_TRUE(windingPresent(0, r));
        EXPECT_EQ(windingPresent(1, r), c.w2);
        EXPECT_EQ(windingPresent(2, r), c.w3);
    }
}

TEST(TransformerRules, OnanFloorAndDefaultGradient)
{
    struct Floor { qint32 onan; qint32 floor; };
    // A positive rating is its own floor. Each of the three cfg markers gives a floor of 1.
    for (const Floor& f : {Floor{2500, 2500}, Floor{1, 1}, Floor{cfg::kChange, 1}, Floor{cfg::kNotApplicable, 1},
                           Floor{cfg::kDefault, 1}}) {
        SCOPED_TRACE(f.onan);
        EXPECT_EQ(onanRatingFloor(f.onan), f.floor);
    }

    WindingCfg w;
    w.gradient.fill(cfg::kNotApplicable);
    w.gradient[StageONAF] = cfg::kChange;
    // Within these checks, the result turns true once a stage other than ONAN holds 0 or kDefault.
    // kChange and kNotApplicable on such stages keep it false.
    EXPECT_FALSE(onanGradientMayDefault(w));
    w.gradient[StageODAF] = 0;
    EXPECT_TRUE(onanGradientMayDefault(w));
    w.gradient[StageODAF] = cfg::kDefault;
    EXPECT_TRUE(onanGradientMayDefault(w));
    // The ONAN gradient itself does not count.
    w.gradient.fill(cfg::kNotApplicable);
    w.gradient[StageONAN] = 300;
    EXPECT_FALSE(onanGradientMayDefault(w));
}

TEST(TransformerRules, MissingValueLines)
{
    CfgRecord r;
    setModel(ModelKP, r);
    // A KP's defaults: winding 1's maximum current, ONAN gradient and rating; windings 2 and
    // 3 of a unit without them are not applicable.
    for (int w = 1; w < cfg::kWindingCount; ++w) {
        // Windings 2 and 3 are made not applicable throughout, so only winding 1's values can be
        // reported.
        r.windings[size_t(w)].maxCurrent = cfg::kNotApplicable;
        r.windings[size_t(w)].gradient.fill(cfg::kNotApplicable);
        r.windings[size_t(w)].rating.fill(cfg::kNotApplicable);
    }
    // Every line ends with CR LF, the last one too. The gradient line has two spaces because the
    // gradient's name ends with one.
    EXPECT_EQ(missingTransformerLines(r), QStringLiteral("Winding 1 maximum current MUST be defined.\r\n"
                                                         "Winding 1 ONAN Gradient  MUST be defined.\r\n"
                                                         "Winding 1 ONAN Power Rating MUST be defined.\r\n"));
    WindingCfg& w1 = r.windings[0];
    w1.maxCurrent = 600;
    w1.gradient[StageONAN] = 250;
    w1.rating[StageONAN] = 2500;
    w1.gradient[StageONAF] = 300;
    w1.rating[StageONAF] = cfg::kChange;
    // kChange counts as missing for a rating. Lines come in winding order, so winding 1's ONAF
    // line precedes winding 3's ODAF line.
    r.windings[2].rating[StageODAF] = cfg::kChange;
    // CT values are never missing: they always hold a value.
    r.windings[1].ctPrimary = cfg::kChange;
    EXPECT_EQ(missingTransformerLines(r), QStringLiteral("Winding 1 ONAF Power Rating MUST be defined.\r\n"
                                                         "Winding 3 ODAF Power Rating MUST be defined.\r\n"));
    w1.rating[StageONAF] = 3000;
    r.windings[2].rating[StageODAF] = cfg::kDefault;
    // kDefault is not missing, and with nothing missing the result is an empty string.
    EXPECT_EQ(missingTransformerLines(r), QString());
}

TEST(TransformerRules, ValueNames)
{
    struct Case { WindingValue value; int w; int stage; const char* name; };
    const Case cases[] = {
        {WindingValue::MaxCurrent, 0, 0, "Winding 1 maximum current"},
        {WindingValue::CtPrimary, 1, 0, "Winding 2 CT primary current"},
        {WindingValue::CtSecondary, 2, 0, "Winding 3 CT secondary current"},
        {WindingValue::Gradient, 0, StageONAN, "Winding 1 ONAN Gradient "},
        {WindingValue::Gradient, 2, StageODAN, "Winding 3 ODAN Gradient "},
        {WindingValue::Rating, 1, StageOFAF, "Winding 2 OFAF Power Rating"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windingValueName(c.value, c.w, c.stage), QLatin1String(c.name));
}

} // namespace
