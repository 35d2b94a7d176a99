// The winding-temperature model, second by second, without a window.
#include "common/simulation/WtaModel.h"

#include "common/graph/CLS_Series.h"
#include "common/record/CfgSources.h"
#include "common/record/EditionProfile.h"
#include "common/simulation/tests/WtaTestTransformer.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>

using namespace wta;

namespace {

// A fresh record with the test transformer on it; each test copies it before changing anything, so
// no case sees another's changes.
CfgRecord transformer()
{
    CfgRecord r;
    setTestTransformer(r);
    return r;
}

// A model opened on a record as the window opens it: counts taken, winding 1, Clear All,
// series primed with 0 at time 0.
struct Sim
{
    // The model's random source draws from the seeded generator and logs every draw in draws, so a
    // test can recompute a value the model derived from one. The lambda holds this, so a Sim must
    // stay where it was built: a moved Sim would leave the model drawing into the old object.
    explicit Sim(const CfgRecord& r, int alarmCount = cfg::kAlarmCount) : record(r)
    {
        model = std::make_unique<WtaModel>(record, alarmCount, [this] {
            const double v = std::uniform_real_distribution<double>(0, 1)(generator);
            draws.push_back(v);
            return v;
        });
        // Same order as the window: winding index 0 (winding 1) is chosen first, then Clear All.
        model->chooseWinding(0);
        model->clearAll();
        // Each series starts with one point, 0 at time 0; SteadyValuesKeepTwoPointsPerSeries
        // relies on that primed 0 still setting minData.
        for (CLS_Series& s : series) {
            s.DataClear();
            s.setData(0, 0);
            s.setTimeStamp(0, 0);
        }
    }

    // False when the model refuses the winding; DataTheModelCannotUse checks that state, time and
    // series are then left as they were.
    bool step(int seconds) { return model->step(state, seconds, script, {&series[0], &series[1], &series[2]}); }

    // Seconds one at a time until the winding temperature reaches a value (0: never).
    qint64 secondWhenTempReaches(qint64 hundredths, int limit)
    {
        // One-second steps give the exact second of the crossing: the model's time after the first
        // step whose winding temperature (hundredths, so 3000 is 30.00 ºC) is at least the target.
        // After limit steps without it the result is 0, which the callers' ASSERT_GT rejects.
        for (int i = 0; i < limit; ++i) {
            step(1);
            if (state.windingTemp >= hundredths)
                return model->simTime();
        }
        return 0;
    }

    CfgRecord record;
    std::unique_ptr<WtaModel> model;
    WtaState state;
    WtaScript script;
    CLS_Series series[3];
    // A fixed seed makes the draws the same on every run.
    std::mt19937 generator{2024};
    std::vector<double> draws;
};

// Used where a case must give usable numbers whatever their exact values: every field is finite
// and the time constant positive.
bool finite(const Recalculation& r)
{
    return std::isfinite(r.fraction) && std::isfinite(r.effectiveGradient) && std::isfinite(r.ultimate)
           && std::isfinite(r.deviation) && std::isfinite(r.timeConstant) && r.timeConstant > 0;
}

TEST(WtaCorrection, TermsClassesAndLimits)
{
    const CfgRecord base = transformer();
    // 3000 is the test transformer's ONAN rating and false means no directed flow. The three terms
    // add to 0.009822 + 0.000577 + 0.03 = 0.040399, which k() matches within the tolerance.
    const Correction c = computeCorrection(base, 3000, false);
    EXPECT_NEAR(c.fluid, 0.009822, 5e-7);
    EXPECT_NEAR(c.weight, 0.000577, 5e-7);
    EXPECT_NEAR(c.types, 0.03, 1e-12);
    EXPECT_NEAR(c.k(), 0.0404, 5e-5);

    struct Case
    {
        const char* name;
        qint32 fluidCapacity, weight, maxRating;
        bool directed;
        double fluid, weightTerm;
    };
    const Case cases[] = {
        // a large rating against a small tank and core: both terms reach their lower limits,
        // and the weight term's is -0.1, not -0.05
        {"lower limits", 500, 100, 99999, false, -0.05, -0.1},
        // a small rating against a large tank: the fluid term's upper limit; the weight term
        // stays just under its factor
        {"upper limits", 50000, 99999, 100, false, 0.05, 0.05 * (2.188 - 100.0 / 99999) / 2.188},
        {"directed flow has no fluid term", 5000, 2500, 3000, true, 0, 0.000577},
        {"no fluid capacity: no fluid term", 0, 2500, 3000, false, 0, 0.000577},
        {"no weight: no weight term", 5000, 0, 3000, false, 0.009822, 0},
        {"sentinel values: no terms", -2, -3, 3000, false, 0, 0},
    };
    // Only the fluid capacity and the core-and-coil weight change from the base record; the fluid
    // type, and with it the 0.03 term, stays the same.
    for (const Case& t : cases) {
        CfgRecord r = base;
        r.fluidCapacity = t.fluidCapacity;
        r.coreCoilWeight = t.weight;
        const Correction k = computeCorrection(r, t.maxRating, t.directed);
        EXPECT_NEAR(k.fluid, t.fluid, 5e-7) << t.name;
        EXPECT_NEAR(k.weight, t.weightTerm, 5e-7) << t.name;
    }

    // Each class begins at its lower bound inclusive: 2999 is still class 0, 3000 is class 1; the
    // weight bounds are 2000, 7000 and 12000.
    const std::pair<qint32, int> ratings[] = {{1, 0}, {2999, 0}, {3000, 1}, {9999, 1}, {10000, 2}, {19999, 2}, {20000, 3}};
    for (const auto& [value, cls] : ratings)
        EXPECT_EQ(ratingClass(value), cls) << value;
    const std::pair<qint32, int> weights[] = {{0, 0}, {1999, 0}, {2000, 1}, {6999, 1}, {7000, 2}, {11999, 2}, {12000, 3}};
    for (const auto& [value, cls] : weights)
        EXPECT_EQ(weightClass(value), cls) << value;
}

TEST(WtaModel, WindingTemperatureIsTopOilPlusTheRiseRoundedAsOneSum)
{
    struct Case
    {
        const char* name;
        qint64 topOil;      // hundredths of ºC
        double u, d;        // ºC
        double elapsed, timeConstant;
        qint64 expected;    // hundredths of ºC
    };
    const Case cases[] = {
        // 45.07 + 5.88 - 2.595 = 48.355: the sum's tie goes to the even 48.36; the rise
        // alone (3.285) would round to 3.28 and give 48.35
        {"tie of the sum goes to even", 4507, 5.88, 2.595, 0, 100, 4836},
        {"tie of the sum stays even", 4506, 5.88, 2.595, 0, 100, 4834},
        {"one time constant: a tenth of D left", 2500, 20, 20, 100, 100, 2500 + 1800},
        {"a falling rise never goes below top oil", 3000, 5, 10, 0, 100, 3000},
        {"beyond four time constants: top oil plus U", 4507, 5.885, 50, 401, 100, 5096},
        {"no time constant: no decay", 2500, 10, 5, 0, 0, 3500},
    };
    // The case beyond four time constants shows U alone is left: 4507 + 588.5 = 5095.5, and the
    // tie goes to the even 5096. With no time constant D is not applied at all: 2500 + 1000 =
    // 3500.
    for (const Case& c : cases)
        EXPECT_EQ(windingTemperature(c.topOil, c.u, c.d, c.elapsed, c.timeConstant), c.expected) << c.name;
}

TEST(WtaModel, WindingRatingsGiveEachStageItsRatedCurrent)
{
    CfgRecord r = transformer();
    // The largest positive rating, 5000, scales the 1000 A maximum current: 3000 gives 600, 4000
    // gives 800, 5000 gives 1000, and the 0 and -2 stages give 0.
    r.windings[0].rating = {3000, 4000, 0, -2, 5000, 1};
    r.windings[1].maxCurrent = 600;
    // Every rating of winding 2 is the -3 sentinel, so it has no positive rating at all.
    r.windings[1].rating = {-3, -3, -3, -3, -3, -3};
    Sim sim(r);
    EXPECT_EQ(sim.model->maxRating(), 5000);
    const qint64 expected[] = {600, 800, 0, 0, 1000, 0};   // 1/5000 x 1000 rounds to 0
    for (int s = 0; s < cfg::kCoolingStages; ++s)
        EXPECT_EQ(sim.model->ratedCurrent(s), expected[s]) << s;

    // A winding without any positive rating keeps a largest rating of 1.
    sim.model->chooseWinding(1);
    EXPECT_EQ(sim.model->maxRating(), 1);
    EXPECT_EQ(sim.model->ratedCurrent(StageONAN), 0);
    EXPECT_EQ(sim.model->direction(), -2);
}

TEST(WtaModel, StepsFromClearAllApproachTopOilPlusTheGradient)
{
    // Clear All leaves top oil at 25.00 ºC. A current of 1000 A is the ONAN rated current, so the
    // full 20.00 ºC ONAN gradient is the target, and the 513.78 s time constant is kept rounded to
    // 514.
    Sim sim(transformer());
    EXPECT_NEAR(sim.model->correction(), 0.0404, 5e-5);
    sim.state.windingCurrent = 1000;
    ASSERT_TRUE(sim.step(100));
    EXPECT_EQ(sim.state.ultimateGradient, 2000);     // PGRAD 20.00
    EXPECT_EQ(sim.state.deviationGradient, 2000);    // DEVGRAD 20.00
    EXPECT_NEAR(sim.model->lastRecalculation().timeConstant, 513.78, 0.005);
    EXPECT_EQ(sim.state.timeConstant, 514);
    EXPECT_EQ(sim.state.elapsed, 100);
    EXPECT_EQ(sim.state.windingTemp, 3222);
    // The first step starts the first recalculation; after 100 s the winding is at 2500 + 722.
    EXPECT_EQ(sim.model->recalculations(), 1);

    ASSERT_TRUE(sim.step(100));
    EXPECT_EQ(sim.state.windingTemp, 3684);
    EXPECT_EQ(sim.model->recalculations(), 1);   // the same load: no new recalculation

    // Steps 2 to 30 of 100 s: 3100 s in all, more than six time constants, so the rise has reached
    // exactly U = 20.00 ºC.
    for (int i = 2; i < 31; ++i)
        ASSERT_TRUE(sim.step(100));
    EXPECT_EQ(sim.state.windingTemp, 4500);   // top oil + U exactly
    EXPECT_EQ(sim.state.elapsed, 3100);
    EXPECT_EQ(sim.model->simTime(), 3100);
}

TEST(WtaModel, LowerLoadCoolsFromThePresentTemperatureWithoutAJump)
{
    // The same 31 steps of 100 s as above bring the winding to 45.00 ºC before the load halves.
    Sim sim(transformer());
    sim.state.windingCurrent = 1000;
    for (int i = 0; i < 31; ++i)
        sim.step(100);
    ASSERT_EQ(sim.state.windingTemp, 4500);
    sim.state.windingCurrent = 500;
    sim.step(1);
    const Recalculation& r = sim.model->lastRecalculation();
    EXPECT_EQ(r.direction, -1);
    EXPECT_TRUE(r.elapsedRestarted);
    EXPECT_EQ(sim.state.elapsed, 0);
    EXPECT_EQ(sim.state.windingTemp, 4500);   // elapsed 0: no decay yet
    sim.step(1);
    EXPECT_LT(sim.state.windingTemp, 4500);
    // Half the rated current gives a target of 2500 + 0.5^1.6 × 2000, so one second into the
    // cooling the temperature lies between that and 45.00 ºC.
    EXPECT_GT(sim.state.windingTemp, 2500 + qint64(std::pow(0.5, 1.6) * 2000));
}

TEST(WtaModel, CoolingOffKeepsOnanAndEvaluatesNoAlarm)
{
    // coolingEnabled is not set here, unlike the fan tests. The winding passes the 26.0 ºC
    // setpoint within the first 100 s, yet the alarm neither operates nor counts a delay.
    CfgRecord r = transformer();
    r.windings[0].rating[StageONAF] = 4000;
    r.windings[0].gradient[StageONAF] = 250;
    addTestRelay(r, 1, RelayONAF);
    addTestAlarm(r, 1, SrcWinding1Temp, 260, 1, 0);
    Sim sim(r);
    sim.state.windingCurrent = 1000;
    for (int i = 0; i < 20; ++i)
        sim.step(100);
    EXPECT_EQ(sim.model->lastRecalculation().stage, StageONAN);
    EXPECT_EQ(sim.model->lastRecalculation().fraction, 0);
    EXPECT_FALSE(sim.model->alarmState(0).on);
    EXPECT_EQ(sim.model->alarmState(0).delay, 0);
    EXPECT_EQ(sim.model->coolingActive(0), 0);
}

TEST(WtaModel, FanAlarmOperatesAfterPickupPlusOneAndRecalculatesOnOnaf)
{
    CfgRecord r = transformer();
    r.windings[0].rating[StageONAF] = 4000;
    r.windings[0].gradient[StageONAF] = 250;
    addTestRelay(r, 3, RelayONAF);
    addTestAlarm(r, 2, SrcWinding1Temp, 300, 3, 5);   // 30.0 ºC, pick-up 5 s
    Sim sim(r);
    // One relay, relay 3, is set to ONAF.
    EXPECT_EQ(sim.model->coolingCount(0), 1);
    // ONAN 3000 against the ONAF 4000 largest rating: 1000 × 3000 / 4000 = 750 A.
    ASSERT_EQ(sim.model->ratedCurrent(StageONAN), 750);
    sim.model->coolingEnabled = true;
    sim.state.windingCurrent = 750;

    const qint64 reached = sim.secondWhenTempReaches(3000, 3000);
    ASSERT_GT(reached, 0);
    // The alarm sees the value in the next second, then counts its pick-up down.
    for (int i = 1; i <= 7; ++i) {
        EXPECT_FALSE(sim.model->alarmState(1).on) << i;
        EXPECT_EQ(sim.model->coolingActive(0), 0) << i;
        sim.step(1);
    }
    EXPECT_TRUE(sim.model->alarmState(1).on);
    EXPECT_TRUE(sim.model->relayOn(2));
    EXPECT_EQ(sim.model->coolingActive(0), 1);
    const Recalculation& rc = sim.model->lastRecalculation();
    EXPECT_EQ(rc.second, reached + 7);   // 6 s after the second that first saw the setpoint
    EXPECT_EQ(rc.stage, StageONAF);
    // On ONAF the rated current is the full 1000 A, so 750 A is a fraction of 0.75 of the 25.0 ºC
    // ONAF gradient, 0.75^1.6 × 25.0.
    EXPECT_EQ(rc.ratedCurrent, 1000);
    EXPECT_DOUBLE_EQ(rc.fraction, 1.0);
    EXPECT_DOUBLE_EQ(rc.effectiveGradient, 25.0);
    EXPECT_NEAR(rc.ultimate, std::pow(0.75, 1.6) * 25.0, 1e-9);
}

TEST(WtaModel, AlarmsBeyondTheEditionsCountAreNeverEvaluated)
{
    CfgRecord r = transformer();
    r.windings[0].rating[StageONAF] = 4000;
    r.windings[0].gradient[StageONAF] = 250;
    addTestRelay(r, 1, RelayONAF);
    // Alarm 13 exists only when the model is given more than 12 alarms; top oil starts at 25.00
    // ºC, above its setpoint.
    addTestAlarm(r, 13, SrcChannel1, 100, 1, 0);   // top oil 10.0 ºC: on at once
    // With 24 alarms, alarm 13 operates relay 1 within the 10 s; with 12 it is never evaluated and
    // no cooling starts.
    for (int alarms : {24, 12}) {
        Sim sim(r, alarms);
        sim.model->coolingEnabled = true;
        sim.step(10);
        ASSERT_EQ(sim.model->alarmStates().size(), size_t(alarms));
        if (alarms == 24)
            EXPECT_TRUE(sim.model->alarmState(12).on);
        EXPECT_EQ(sim.model->coolingActive(0), alarms == 24 ? 1 : 0) << alarms;
    }
}

// A configuration of edition 2.01 (12 alarms) in the simulation of that edition: its states
// end at alarm 12, alarm 12 operates a fan relay pick-up + 1 seconds after its value first
// reaches the setpoint, and a fan stage without a rating is handled as in edition 2.02 (the
// nearest lower stage that has one).
TEST(WtaModel, OlderEditionsTwelveAlarmsAndCooling)
{
    const EditionProfile older = EditionProfile::edition201();
    CfgRecord r;
    // setTestTransformer runs after setModel, so the test transformer's windings, fluid values,
    // relays and alarms replace whatever setModel left.
    setModel(ModelKPNVB, r, older, QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3)));
    setTestTransformer(r);
    addTestRelay(r, 4, RelayONAF);
    addTestAlarm(r, 12, SrcWinding1Temp, 300, 4, 5);   // 30.0 ºC, pick-up 5 s
    // Both cases give ONAF its gradient; only the first also gives it a rating.
    for (const bool rated : {true, false}) {
        SCOPED_TRACE(rated ? "ONAF rated" : "ONAF without a rating");
        CfgRecord record = r;
        record.windings[0].gradient[StageONAF] = 250;
        if (rated)
            record.windings[0].rating[StageONAF] = 4000;
        Sim sim(record, older.alarmCount);
        EXPECT_EQ(sim.model->alarmCount(), 12);
        EXPECT_EQ(sim.model->alarmStates().size(), 12u);
        // Index 12 is alarm 13, one past the end of a 12-alarm model.
        EXPECT_THROW(sim.model->alarmState(12), std::out_of_range);
        sim.model->coolingEnabled = true;
        sim.state.windingCurrent = 750;

        const qint64 reached = sim.secondWhenTempReaches(3000, 3000);
        ASSERT_GT(reached, 0);
        for (int i = 1; i <= 7; ++i) {
            EXPECT_FALSE(sim.model->relayOn(3)) << i;
            sim.step(1);
        }
        // Seen the second after it was reached, then 5 s of pick-up and the second it operates.
        EXPECT_TRUE(sim.model->alarmState(11).on);
        EXPECT_TRUE(sim.model->relayOn(3));
        EXPECT_EQ(sim.model->coolingActive(0), 1);
        const Recalculation& rc = sim.model->lastRecalculation();
        EXPECT_EQ(rc.second, reached + 7);
        EXPECT_EQ(rc.requestedStage, StageONAF);
        // Without an ONAF rating the requested ONAF stage is run as ONAN, the nearest lower stage
        // that has a rating.
        EXPECT_EQ(rc.stage, rated ? StageONAF : StageONAN);
        EXPECT_TRUE(finite(rc));
        EXPECT_GT(rc.ratedCurrent, 0);
        // 2000 s more on the chosen stage keep the winding between 25.00 ºC and 300.00 ºC.
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(sim.step(100));
        EXPECT_GT(sim.state.windingTemp, 2500);
        EXPECT_LT(sim.state.windingTemp, 30000);
    }
}

TEST(WtaModel, LoadChangesCloserThanSevenSecondsDoNotRestartElapsed)
{
    Sim sim(transformer());
    sim.state.windingCurrent = 1000;
    // The first step's recalculation; elapsed reaches 100 before the load changes.
    sim.step(100);
    sim.state.windingCurrent = 800;
    sim.step(1);
    EXPECT_TRUE(sim.model->lastRecalculation().elapsedRestarted);
    EXPECT_EQ(sim.state.elapsed, 0);
    sim.step(3);
    sim.state.windingCurrent = 600;   // elapsed 4 at this recalculation
    sim.step(1);
    // Recalculations at the first step, at 800 A and at 600 A; the three seconds at 800 A add
    // none. The restart threshold lies between the 4 and 14 elapsed seconds seen here.
    EXPECT_EQ(sim.model->recalculations(), 3);
    EXPECT_FALSE(sim.model->lastRecalculation().elapsedRestarted);
    EXPECT_EQ(sim.state.elapsed, 4);
    sim.step(10);
    sim.state.windingCurrent = 700;   // elapsed 14: restarts
    sim.step(1);
    EXPECT_TRUE(sim.model->lastRecalculation().elapsedRestarted);
    EXPECT_EQ(sim.state.elapsed, 0);
}

TEST(WtaModel, DataTheModelCannotUse)
{
    struct Case
    {
        const char* name;
        std::function<void(CfgRecord&)> change;
        bool coolingOn;
        const char* refusal;    // "" when the winding runs
        int stage;              // stage used with the fan relay operated
    };
    // Top oil starts at 25.00 ºC, above the 10.0 ºC setpoint, so with pick-up 0 relay 1 operates
    // at once.
    const auto withFan = [](CfgRecord& r) {
        addTestRelay(r, 1, RelayONAF);
        addTestAlarm(r, 1, SrcChannel1, 100, 1, 0);   // top oil 10.0 ºC: operates at once
    };
    const Case cases[] = {
        {"no ONAF rating, fan operated", [&](CfgRecord& r) { withFan(r); r.windings[0].gradient[StageONAF] = 250; },
         true, "", StageONAN},
        {"ONAF gradient a sentinel, fan operated", [&](CfgRecord& r) {
             withFan(r);
             r.windings[0].rating[StageONAF] = 4000;
             r.windings[0].gradient[StageONAF] = -1;
         }, true, "", StageONAN},
        {"directed flow without ODAF values falls to OFAF", [&](CfgRecord& r) {
             addTestRelay(r, 1, RelayODAF);
             addTestAlarm(r, 1, SrcChannel1, 100, 1, 0);
             r.windings[0].rating[StageOFAF] = 4000;
             r.windings[0].gradient[StageOFAF] = 300;
         }, true, "", StageOFAF},
        {"no fluid capacity or weight", [](CfgRecord& r) { r.fluidCapacity = 0; r.coreCoilWeight = 0; }, false, "", StageONAN},
        {"ONAN rating -2", [](CfgRecord& r) { r.windings[0].rating[StageONAN] = -2; }, false, "Winding 1 ONAN Power Rating", 0},
        {"ONAN gradient 0", [](CfgRecord& r) { r.windings[0].gradient[StageONAN] = 0; }, false, "Winding 1 ONAN Gradient", 0},
        {"no maximum current", [](CfgRecord& r) { r.windings[0].maxCurrent = -2; }, false, "Winding 1 Maximum Current", 0},
        {"ONAN too small for a rated current", [](CfgRecord& r) {
             r.windings[0].maxCurrent = 1;
             r.windings[0].rating[StageONAF] = 99999;
             r.windings[0].rating[StageONAN] = 1;
         }, false, "Winding 1 ONAN Power Rating", 0},
    };
    for (const Case& c : cases) {
        CfgRecord r = transformer();
        c.change(r);
        Sim sim(r);
        sim.model->coolingEnabled = c.coolingOn;
        sim.state.windingCurrent = 1000;
        // Kept so a refused step can be shown to leave every state value untouched.
        const WtaState before = sim.state;
        const QString reason = sim.model->unusableReason();
        if (*c.refusal) {
            EXPECT_TRUE(reason.startsWith(QStringLiteral("Winding 1 cannot be simulated."))) << c.name;
            EXPECT_TRUE(reason.contains(QLatin1String(c.refusal))) << c.name << " " << qPrintable(reason);
            // A refused step moves no time and adds not a single point to the series.
            EXPECT_FALSE(sim.step(100)) << c.name;
            EXPECT_EQ(sim.state, before) << c.name;
            EXPECT_EQ(sim.model->simTime(), 0) << c.name;
            EXPECT_EQ(sim.series[1].dataCount(), 0) << c.name;
            continue;
        }
        EXPECT_TRUE(reason.isEmpty()) << c.name << " " << qPrintable(reason);
        // 4000 s of steps let the fan relay, where there is one, operate before the load change.
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(sim.step(100)) << c.name;
        // Pumps of group 2 alone start no recalculation; a load change does.
        sim.state.windingCurrent = 990;
        ASSERT_TRUE(sim.step(1)) << c.name;
        const Recalculation& rc = sim.model->lastRecalculation();
        EXPECT_EQ(rc.stage, c.stage) << c.name;
        EXPECT_TRUE(finite(rc)) << c.name;
        EXPECT_GT(rc.ratedCurrent, 0) << c.name;
        // On ONAN the 1000 A current over the 1000 A rated current gives the full 200 tenths, 20.0
        // ºC.
        if (c.stage == StageONAN) {
            EXPECT_DOUBLE_EQ(rc.effectiveGradient, 20.0) << c.name;
        }
        // In each case with cooling on, the stage run differs from the one requested: ONAF falls
        // to ONAN, ODAF to OFAF.
        if (c.coolingOn) {
            EXPECT_NE(rc.requestedStage, rc.stage) << c.name;
        }
        EXPECT_GT(sim.state.windingTemp, 2500) << c.name;
    }
    // No fluid capacity or weight: only the Mineral term is left.
    CfgRecord r = transformer();
    r.fluidCapacity = 0;
    r.coreCoilWeight = 0;
    // With no fluid or weight term, 0.03 is the same types term computeCorrection gave above.
    EXPECT_DOUBLE_EQ(Sim(r).model->correction(), 0.03);
}

TEST(WtaModel, ALoadFarBeyondTheRatingGivesNumbersTheEntriesRefuse)
{
    // A 1 A winding with the largest gradient a record holds, driven by a script to the
    // largest current a cell gives: the rise is beyond any entry, yet every value is a number.
    CfgRecord r = transformer();
    r.windings[0].maxCurrent = 1;
    r.windings[0].gradient[StageONAN] = 32767;
    Sim sim(r);
    // A row at second 1 applies at the first step: top oil 300.00 ºC and a current far past what
    // the model takes.
    sim.script = {{QStringLiteral("1"), QStringLiteral("300"), QStringLiteral("999999999999")}};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(sim.step(1000));
    // The current is held at 1000000000 A, not the script's 999999999999.
    EXPECT_EQ(sim.state.windingCurrent, 1000000000);
    EXPECT_TRUE(finite(sim.model->lastRecalculation()));
    // Top oil in hundredths plus a rise of more than 10^12 hundredths.
    EXPECT_GT(sim.state.windingTemp, 30000 + 1000000000000LL);
    EXPECT_GT(sim.state.ultimateGradient, 0);
}

TEST(WtaModel, ScriptRowsChangeTopOilAndCurrentAtTheirSecond)
{
    Sim sim(transformer());
    sim.state.windingCurrent = 200;
    sim.script = {
        {QStringLiteral(""), QStringLiteral("90"), QStringLiteral("900")},      // never applies
        {QStringLiteral("120"), QStringLiteral("a5"), QStringLiteral("r100")},
        {QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("900")},     // second 0 never comes
        {QStringLiteral("130"), QStringLiteral("40.5"), QStringLiteral("a-50")},
        {QStringLiteral("140"), QStringLiteral("a5.1"), QStringLiteral("-7")},
    };
    // Time 119: the row of second 120 has not applied yet, and top oil is still the Clear All
    // 25.00 ºC.
    sim.step(119);
    ASSERT_EQ(sim.state.topOil, 2500);
    ASSERT_EQ(sim.state.windingCurrent, 200);
    sim.step(1);
    EXPECT_EQ(sim.state.topOil, 3000);   // exactly 5.00 ºC more
    ASSERT_EQ(sim.draws.size(), 1u);
    const qint64 added = sim.state.windingCurrent - 200;
    // The "r" prefix adds trunc(draw × 100) to the current, so 0 to 99 A from the only draw taken
    // so far.
    EXPECT_EQ(added, qint64(std::trunc(sim.draws[0] * 100)));
    EXPECT_GE(added, 0);
    EXPECT_LE(added, 99);
    EXPECT_EQ(sim.model->nextRow(), 1);

    // Second 130: "40.5" sets top oil, "a-50" takes 50 A off.
    sim.step(10);
    EXPECT_EQ(sim.state.topOil, 4050);
    EXPECT_EQ(sim.state.windingCurrent, 200 + added - 50);
    // Second 140: 4050 + 510 = 4560, and the plain "-7" sets the current, held at 0.
    sim.step(10);
    EXPECT_EQ(sim.state.topOil, 4560);          // 5.1 ºC more, not 5.09
    EXPECT_EQ(sim.state.windingCurrent, 0);     // a negative current counts as 0
    EXPECT_EQ(sim.model->nextRow(), 4);
    // No row is left, so 1000 s change nothing and draw nothing.
    sim.step(1000);
    EXPECT_EQ(sim.state.topOil, 4560);
    EXPECT_EQ(sim.draws.size(), 1u);

    // Clear starts the time and the script again.
    sim.model->clearTime();
    sim.step(120);
    EXPECT_EQ(sim.state.topOil, 5060);
}

TEST(WtaModel, SteadyValuesKeepTwoPointsPerSeries)
{
    Sim sim(transformer());
    // 150 s with no current: no value changes, so each series keeps only its first and last
    // points.
    sim.step(100);
    sim.step(50);
    for (const CLS_Series& s : sim.series) {
        ASSERT_EQ(s.dataCount(), 2);
        EXPECT_EQ(s.timeStamp(0), 1);
        EXPECT_EQ(s.timeStamp(1), 150);
        EXPECT_EQ(s.minData, 0);   // the primed 0 still counts for the axis range
    }
    // The first two series read 25.0, the 2500 hundredths of top oil the state starts with; the
    // third reads 0.
    EXPECT_EQ(sim.series[0].data(1), 25.0f);
    EXPECT_EQ(sim.series[1].data(1), 25.0f);
    EXPECT_EQ(sim.series[2].data(1), 0.0f);
}

} // namespace
