#pragma once
// The winding-temperature (WTA) model of the simulation window: one simulated second at a
// time, from the transformer data, cooling relays and alarms of a configuration record,
// driven by a start state and an optional script of top oil and current changes. It reads
// the record and never changes it. No widgets: the window fills a WtaState from its entries,
// runs a step and writes the state back.
#include "common/record/CfgRecord.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

class CLS_Series;

namespace wta {

constexpr int kRatingClasses = 4;
constexpr int kWeightClasses = 4;
constexpr int kCoolingGroups = 3;

constexpr std::array<double, kRatingClasses> fluidRatio{0.004734, 0.006687, 0.014395, 0.024341};  // MVA per US gallon
constexpr std::array<double, kRatingClasses> fluidFactor{0.088, 0.0956, 0.153, 0.1402};
constexpr std::array<double, kWeightClasses> weightRatio{0.673, 1.214, 1.842, 2.188};  // MVA per US ton
constexpr std::array<double, kWeightClasses> weightFactor{0.05, 0.05, 0.05, 0.05};
constexpr std::array<double, 3> fluidTerm{0, 0.03, 0.02};    // Silicon, Mineral, Organic
constexpr std::array<double, 3> windingTerm{0, 0.02, 0.01};  // Cylindrical, Rectangular, Shell
constexpr std::array<double, cfg::kCoolingStages> stageExponent{1.6, 1.6, 1.6, 1.6, 2.0, 2.0};

constexpr double kFluidTermLimit = 0.05;        // the fluid term stays within -0.05..+0.05
constexpr double kWeightTermLow = -0.1;         // the weight term within -0.1..+0.05
constexpr double kWeightTermHigh = 0.05;
constexpr double kMaxTimeConstant = 10800;      // s
constexpr int kElapsedRestart = 7;              // s: a recalculation restarts elapsed from here on

// Rating class of the largest power rating (hundredths of MVA), weight class of the core and
// coil weight (hundredths of US tons).
int ratingClass(qint32 maxRating);
int weightClass(qint32 coreCoilWeight);

// The correction k and its parts.
struct Correction
{
    double fluid = 0;    // a
    double weight = 0;   // b
    double types = 0;    // fluid type and winding type terms
    double k() const { return fluid + weight + types; }
};

// The fluid term is 0 with directed oil flow, and so is a term whose capacity or weight is
// not positive (it has nothing to divide by).
Correction computeCorrection(const CfgRecord& record, qint32 maxRating, bool directedFlow);

// The winding temperature in hundredths of ºC: top oil (hundredths) plus the rise
// U - D x 10^(-elapsed / timeConstant) in ºC, the sum rounded as one number (halves to even)
// and never below top oil; beyond four time constants top oil plus U.
qint64 windingTemperature(qint64 topOil, double ultimate, double deviation, double elapsed, double timeConstant);

// The state between steps, as the window's entries hold it (scaled integers; a value the
// model makes may lie outside an entry's range, which the entry then refuses).
struct WtaState
{
    qint64 topOil = 2500;            // hundredths of ºC
    qint64 windingCurrent = 0;       // A
    qint64 windingTemp = 2500;       // hundredths of ºC
    qint64 timeConstant = 10800;     // s
    qint64 elapsed = 0;              // s since the exponential last restarted
    qint64 ultimateGradient = 0;     // hundredths of ºC (U)
    qint64 deviationGradient = 0;    // hundredths of ºC (D)

    bool operator==(const WtaState&) const = default;
};

// The script: one row per change, the three cells as typed.
struct WtaScriptRow
{
    QString time;      // simulated second at which the row applies; empty never applies
    QString topOil;    // "a" + ºC adds, "r" + ºC adds a random part, else the new ºC
    QString current;   // the same in A
    bool operator==(const WtaScriptRow&) const = default;
};
using WtaScript = std::vector<WtaScriptRow>;

// The three graph series a step feeds (top oil and winding in ºC, current in A); null
// entries are skipped.
using WtaSeries = std::array<CLS_Series*, 3>;

struct AlarmState
{
    bool on = false;
    int delay = 0;   // 0 idle, n > 0 counting down, -1 expired
};

// What the last recalculation found.
struct Recalculation
{
    qint64 second = 0;      // simTime of the recalculation
    int stage = 0;          // cooling stage whose current, exponent and gradient were used
    int requestedStage = 0; // the stage the cooling asked for before the fall-back
    qint64 ratedCurrent = 0;
    double fraction = 0;    // running fraction h
    double effectiveGradient = 0;   // Ge, ºC
    double ultimate = 0;    // U, ºC
    double deviation = 0;   // D, ºC
    double timeConstant = 0;
    int direction = 0;
    bool elapsedRestarted = false;
};

class WtaModel
{
public:
    using RandomSource = std::function<double()>;   // a number in [0, 1)

    // alarmCount: the alarms of the record's edition (at most the record holds). The cooling
    // group counts are taken here, once. random: the source of the "r" cells (a global
    // generator when none is given).
    explicit WtaModel(const CfgRecord& record, int alarmCount = cfg::kAlarmCount, RandomSource random = {});

    void setRandomSource(RandomSource random) { m_random = std::move(random); }

    // Winding 0..2: its largest rating, the rated current of each stage and the correction;
    // the next second recalculates.
    void chooseWinding(int winding);
    int winding() const { return m_winding; }

    // Why the chosen winding cannot be simulated (its maximum current, ONAN rating or ONAN
    // gradient is not positive), one line per missing value; "" when it can.
    QString unusableReason() const;

    bool coolingEnabled = false;

    // The model's part of Clear All: forced recalculation, no previous load, time and script
    // from the start, alarms and relays released.
    void clearAll();
    // The model's part of Clear: time and script from the start.
    void clearTime();

    // One step: seconds simulated seconds from state, fed into the series. False (and nothing
    // done) when the winding cannot be simulated.
    bool step(WtaState& state, int seconds, const WtaScript& script, const WtaSeries& series);

    // ---- What the model holds (for the window and tests) ----
    double correction() const { return m_correction.k(); }
    const Correction& correctionTerms() const { return m_correction; }
    qint32 maxRating() const { return m_maxRating; }
    qint64 ratedCurrent(int stage) const { return m_ratedCurrent.at(size_t(stage)); }
    int coolingCount(int group) const { return m_count.at(size_t(group)); }
    int coolingActive(int group) const { return m_active.at(size_t(group)); }
    bool directedFlow() const { return m_directed; }
    int alarmCount() const { return m_alarmCount; }
    // The states of the edition's alarms (0-based); no state exists beyond them.
    const std::vector<AlarmState>& alarmStates() const { return m_alarms; }
    const AlarmState& alarmState(int alarm) const { return m_alarms.at(size_t(alarm)); }
    bool relayOn(int relay) const { return m_relayOn.at(size_t(relay)); }
    qint64 simTime() const { return m_simTime; }
    int nextRow() const { return m_nextRow; }
    int direction() const { return m_direction; }
    const Recalculation& lastRecalculation() const { return m_last; }
    int recalculations() const { return m_recalculations; }

private:
    struct Second;   // the state of one step, in the model's units

    void applyScript(Second& s, const WtaScript& script);
    void countDownAlarms();
    void simulateCooling(const Second& s);
    void updateWindingTemperature(Second& s);
    void recalculate(Second& s);
    // The stage the model uses for a stage the cooling asks for: itself when it has a rated
    // current and a positive gradient, else the nearest lower one that has both.
    int usableStage(int stage) const;
    double randomNumber();

    const CfgRecord& m_record;
    int m_alarmCount;
    RandomSource m_random;

    int m_winding = 0;
    qint32 m_maxRating = 1;
    std::array<qint64, cfg::kCoolingStages> m_ratedCurrent{};
    Correction m_correction;
    bool m_directed = false;

    std::array<int, kCoolingGroups> m_count{};
    std::array<int, kCoolingGroups> m_active{};
    std::array<int, 2> m_prevActive{};
    std::array<bool, cfg::kRelayCount> m_relayOn{};
    std::vector<AlarmState> m_alarms;   // one per alarm of the edition

    qint64 m_simTime = 0;
    int m_nextRow = 0;          // first script row still to be searched
    double m_prevGradient = 0;
    qint64 m_lastCurrent = 0;
    int m_direction = -2;       // +1 heating, -1 cooling, -2 recalculate at the next second

    Recalculation m_last;
    int m_recalculations = 0;
};

} // namespace wta
