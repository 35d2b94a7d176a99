/*
 * Simulates winding temperature one second at a time from a configuration record's windings,
 * alarms and relays. The constructor counts the cooling groups and calls chooseWinding, which
 * derives the largest rating, each stage's rated current and the correction k. Each second of step
 * applies the first script row whose time matches, counts alarm delays down, turns alarms into
 * relay and cooling-group counts, and recalculates gradients and the time constant only when the
 * current, the group 0 or 1 counts or the forced flag have changed. The winding then follows an
 * exponential from top oil, and step rounds the result back into WtaState's scaled integers.
 */
#include "common/simulation/WtaModel.h"

#include "common/graph/SeriesPointRule.h"
#include "common/record/CfgSources.h"
#include "common/text/NumberText.h"

#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace wta {

namespace {

constexpr int kNoRelayExcluded = 100;
constexpr double kDecayLengths = 4;   // beyond four time constants the rise is complete
// Script values far beyond any entry's range are held here, so the arithmetic stays finite
// and the entry that receives them refuses them with its own message.
constexpr double kScriptValueLimit = 1e9;

bool isSet(qint16 flag)
{
    return flag != 0;
}

// The whole-number part of a value, read at the precision a typed number has, so 100 x 5.1
// gives 510 and not the 509 its binary form would truncate to.
double wholePart(double v)
{
    // Truncation is toward zero, so -2.7 gives -2.
    return std::trunc(roundHalfEven(v, 6));
}

double limitScriptValue(double v)
{
    return std::clamp(v, -kScriptValueLimit, kScriptValueLimit);
}

// Top oil plus a rise in ºC, in hundredths, rounded as one sum: rounding the rise alone first
// moves a tie of the sum to the wrong side. A current far beyond its winding's rating gives a
// rise no entry takes; it is held where the sum stays a number.
qint64 aboveTopOil(qint64 topOil, double riseDegrees)
{
    constexpr double kRiseLimit = 1e15;   // hundredths of ºC
    // Example: top oil 2501 and a rise of 0.125 ºC give 2513.5, which rounds to 2514; rounding the
    // 12.5 first would give 12 and a sum of 2513.
    return roundHalfEven(double(topOil) + std::clamp(riseDegrees * 100, -kRiseLimit, kRiseLimit));
}

// A cell's kind ('a' adds, 'r' adds a random part, 0 sets) and its number.
struct Cell
{
    char kind = 0;
    double number = 0;
};

Cell readCell(const QString& text)
{
    const QString t = text.trimmed();
    // Trimming and lowering the first character let " A5 " add 5; any other cell is read whole as
    // the value to set.
    const QChar first = t.isEmpty() ? QChar() : t.at(0).toLower();
    if (first == QLatin1Char('a') || first == QLatin1Char('r'))
        return {char(first.unicode()), leadingNumberValue(t.mid(1))};
    return {0, leadingNumberValue(t)};
}

} // namespace

namespace {
// The class of a value: how many of the ascending bounds it reaches.
int classOf(qint32 value, const std::array<qint32, 3>& bounds)
{
    int c = 0;
    // Example: a maximum rating of 10000 reaches 3000 and 10000 but not 20000, giving class 2;
    // results run 0..3, one per entry of the four-entry factor arrays.
    while (c < int(bounds.size()) && value >= bounds[size_t(c)])
        ++c;
    return c;
}
} // namespace

int ratingClass(qint32 maxRating)
{
    return classOf(maxRating, {3000, 10000, 20000});
}

int weightClass(qint32 coreCoilWeight)
{
    return classOf(coreCoilWeight, {2000, 7000, 12000});
}

Correction computeCorrection(const CfgRecord& record, qint32 maxRating, bool directedFlow)
{
    Correction c;
    const double mva = maxRating / 100.0;
    // The term is positive when the rating per unit of fluid is below its class ratio and negative
    // above it, then held within the fluid limit.
    if (!directedFlow && record.fluidCapacity > 0) {
        const int rc = ratingClass(maxRating);
        const double a = fluidFactor[size_t(rc)] * (fluidRatio[size_t(rc)] - mva / record.fluidCapacity)
                         / fluidRatio[size_t(rc)];
        c.fluid = std::clamp(a, -kFluidTermLimit, kFluidTermLimit);
    }
    if (record.coreCoilWeight > 0) {
        const int wc = weightClass(record.coreCoilWeight);
        const double b = weightFactor[size_t(wc)]
                         * (weightRatio[size_t(wc)] - double(maxRating) / record.coreCoilWeight)
                         / weightRatio[size_t(wc)];
        c.weight = std::clamp(b, kWeightTermLow, kWeightTermHigh);
    }
    // A fluid or winding type outside the tables adds nothing to k.
    if (record.fluidType >= 0 && record.fluidType < int(fluidTerm.size()))
        c.types += fluidTerm[size_t(record.fluidType)];
    if (record.windingType >= 0 && record.windingType < int(windingTerm.size()))
        c.types += windingTerm[size_t(record.windingType)];
    return c;
}

qint64 windingTemperature(qint64 topOil, double ultimate, double deviation, double elapsed, double timeConstant)
{
    if (elapsed > kDecayLengths * timeConstant)
        return aboveTopOil(topOil, ultimate);
    // Example: after one time constant the decay is 0.1, so the rise is U - 0.1 D; a time constant
    // of 0 gives no decay and the full rise U at once.
    const double decay = timeConstant > 0 ? std::pow(10.0, -elapsed / timeConstant) : 0.0;
    // The rise is never allowed to take the winding below top oil.
    return std::max(aboveTopOil(topOil, ultimate - deviation * decay), topOil);
}

// ---- The model ------------------------------------------------------------------------

struct WtaModel::Second
{
    qint64 topOil = 0;          // hundredths of ºC
    qint64 current = 0;         // A
    qint64 windingTemp = 0;     // hundredths of ºC
    double timeConstant = 0;    // s
    qint64 elapsed = 0;         // s
    double ultimate = 0;        // ºC
    double deviation = 0;       // ºC
};

WtaModel::WtaModel(const CfgRecord& record, int alarmCount, RandomSource random)
    : m_record(record)
    , m_alarmCount(std::clamp(alarmCount, 0, cfg::kAlarmCount))
    , m_random(std::move(random))
    , m_alarms(size_t(m_alarmCount))
{
    for (int g = 0; g < kCoolingGroups; ++g)
        m_count[size_t(g)] = getNrStages(g, record, kNoRelayExcluded);
    chooseWinding(0);
}

void WtaModel::chooseWinding(int winding)
{
    m_winding = std::clamp(winding, 0, cfg::kWindingCount - 1);
    const WindingCfg& w = m_record.windings[size_t(m_winding)];
    // Starting at 1 keeps the division below away from zero when no rating is positive.
    m_maxRating = 1;
    for (qint32 r : w.rating)
        m_maxRating = std::max(m_maxRating, r);
    for (int s = 0; s < cfg::kCoolingStages; ++s) {
        const qint32 rating = w.rating[size_t(s)];
        // Example: a stage rating of 3000 against a largest rating of 5000 with a maximum current
        // of 800 A gives a rated current of 480 A.
        m_ratedCurrent[size_t(s)] = rating > 0 ? roundHalfEven(double(rating) / m_maxRating * w.maxCurrent) : 0;
    }
    // The -2 forces a recalculation at the next simulated second.
    m_direction = -2;
    m_directed = hasDirectedOilRelay(m_record);
    m_correction = computeCorrection(m_record, m_maxRating, m_directed);
}

QString WtaModel::unusableReason() const
{
    const WindingCfg& w = m_record.windings[size_t(m_winding)];
    const QString name = QStringLiteral("Winding %1").arg(m_winding + 1);
    QStringList missing;
    if (w.maxCurrent <= 0)
        missing << name + QStringLiteral(" Maximum Current");
    if (w.rating[StageONAN] <= 0)
        missing << name + QStringLiteral(" ONAN Power Rating");
    if (w.gradient[StageONAN] <= 0)
        missing << name + QStringLiteral(" ONAN Gradient");
    // Example: a rating of 1 against a largest of 100000 with a maximum current of 1 A gives a
    // rated current of 0.00001, which rounds to 0.
    if (missing.isEmpty() && m_ratedCurrent[StageONAN] <= 0)
        missing << name + QStringLiteral(" ONAN Power Rating (too small against its largest rating to give a rated current)");
    if (missing.isEmpty())
        return QString();
    return name + QStringLiteral(" cannot be simulated. The transformer parameters lack:\r\n") + missing.join(QStringLiteral("\r\n"));
}

void WtaModel::clearAll()
{
    m_direction = -2;
    m_lastCurrent = 0;
    m_prevGradient = 0;
    std::fill(m_alarms.begin(), m_alarms.end(), AlarmState());
    m_relayOn.fill(false);
    m_active.fill(0);
    m_prevActive.fill(0);
    clearTime();
}

void WtaModel::clearTime()
{
    m_simTime = 0;
    m_nextRow = 0;
}

double WtaModel::randomNumber()
{
    const double r = m_random ? m_random() : QRandomGenerator::global()->generateDouble();
    // A source value that is not finite becomes 0, and any other is held to 0..1, so an "r" cell
    // adds at most its own number.
    return std::isfinite(r) ? std::clamp(r, 0.0, 1.0) : 0.0;
}

int WtaModel::usableStage(int stage) const
{
    const WindingCfg& w = m_record.windings[size_t(m_winding)];
    // ONAN is returned without a check, since step runs only after unusableReason has confirmed
    // its rated current and gradient.
    for (int s = std::clamp(stage, 0, cfg::kCoolingStages - 1); s > StageONAN; --s)
        if (m_ratedCurrent[size_t(s)] > 0 && w.gradient[size_t(s)] > 0)
            return s;
    return StageONAN;
}

bool WtaModel::step(WtaState& state, int seconds, const WtaScript& script, const WtaSeries& series)
{
    if (!unusableReason().isEmpty())
        return false;
    Second s;
    s.topOil = state.topOil;
    s.current = state.windingCurrent;
    s.windingTemp = state.windingTemp;
    s.timeConstant = double(state.timeConstant);
    s.elapsed = state.elapsed;
    // The gradients arrive in hundredths of ºC; the model works in ºC and rounds back to
    // hundredths at the end.
    s.ultimate = state.ultimateGradient / 100.0;
    s.deviation = state.deviationGradient / 100.0;

    for (int i = 0; i < seconds; ++i) {
        ++m_simTime;
        // The script is applied before elapsed advances, and delays count down before
        // simulateCooling reads them. An alarm first found at its setpoint with Pickup p is given
        // delay p + 1 and turns on p + 1 seconds later.
        applyScript(s, script);
        ++s.elapsed;
        countDownAlarms();
        simulateCooling(s);
        updateWindingTemperature(s);
        const double x = double(m_simTime);
        // The order matches series: top oil, winding, current.
        const float values[3] = {float(s.topOil / 100.0), float(s.windingTemp / 100.0), float(s.current)};
        for (size_t k = 0; k < series.size(); ++k)
            if (series[k])
                addSeriesPoint(*series[k], values[k], x);
    }

    state.topOil = s.topOil;
    state.windingCurrent = s.current;
    state.windingTemp = s.windingTemp;
    state.timeConstant = roundHalfEven(s.timeConstant);
    state.elapsed = s.elapsed;
    state.ultimateGradient = roundHalfEven(s.ultimate * 100);
    state.deviationGradient = roundHalfEven(s.deviation * 100);
    return true;
}

void WtaModel::applyScript(Second& s, const WtaScript& script)
{
    // The search starts at m_nextRow, so rows before the last applied one are never searched
    // again. Only the first row whose time equals the second is applied in that second.
    for (int row = m_nextRow; row < int(script.size()); ++row) {
        const WtaScriptRow& r = script[size_t(row)];
        if (r.time.trimmed().isEmpty() || leadingNumberValue(r.time) != double(m_simTime))
            continue;
        const Cell oil = readCell(r.topOil);
        double topOil = 0;
        switch (oil.kind) {
        // Example: "a5" on a top oil of 2500 hundredths gives 3000; a plain "40" sets 4000.
        case 'a': topOil = s.topOil + wholePart(100 * oil.number); break;
        case 'r': topOil = s.topOil + wholePart(100 * randomNumber() * oil.number); break;
        default: topOil = wholePart(100 * oil.number); break;
        }
        const Cell amps = readCell(r.current);
        double current = 0;
        switch (amps.kind) {
        case 'a': current = s.current + amps.number; break;
        case 'r': current = s.current + wholePart(randomNumber() * amps.number); break;
        default: current = amps.number; break;
        }
        s.topOil = qint64(limitScriptValue(topOil));
        // Floor turns 12.7 A into 12 and -0.5 A into -1; updateWindingTemperature then raises a
        // negative current to 0.
        s.current = qint64(std::floor(limitScriptValue(current)));
        m_nextRow = row;
        return;
    }
}

void WtaModel::countDownAlarms()
{
    for (int n = 0; n < m_alarmCount; ++n) {
        AlarmState& a = m_alarms[size_t(n)];
        // A running delay that reaches 0 is marked -1 (expired); an idle 0 is left alone.
        if (a.delay > 0 && --a.delay <= 0)
            a.delay = -1;
    }
}

void WtaModel::simulateCooling(const Second& s)
{
    // Active counts are cleared even with cooling off, so no group counts as running. Relay and
    // alarm states are kept until cooling is enabled again.
    m_active.fill(0);
    if (!coolingEnabled)
        return;
    m_relayOn.fill(false);
    for (int n = 0; n < m_alarmCount; ++n) {
        const AlarmCfg& cfgAlarm = m_record.alarms[size_t(n)];
        AlarmState& a = m_alarms[size_t(n)];
        if (!isSet(cfgAlarm.enabled)) {
            a = AlarmState();
            continue;
        }
        const int source = cfgAlarm.Source;
        bool simulated = true;
        qint64 value = 0;
        // Only top oil, this winding's temperature or current, and the hottest or highest sources
        // are simulated. Others keep their alarm state, which can still drive a relay.
        if (source == SrcChannel1)
            value = s.topOil;
        else if (source == m_winding + SrcWinding1Temp || source == SrcHottestWinding)
            value = s.windingTemp;
        else if (source == m_winding + SrcWinding1Current || source == SrcHighestCurrent)
            value = s.current * 10;
        else
            simulated = false;
        if (simulated) {
            // Temperatures compare in hundredths of ºC, currents in tenths of A.
            const qint64 setpoint = qint64(cfgAlarm.Setpoint) * 10;
            const qint64 hysteresis = qint64(cfgAlarm.hyst) * 10;
            // Below the setpoint, the pickup delay restarts. An on alarm holds while the value
            // stays at or above the setpoint minus the hysteresis. Example: setpoint 800 and hyst
            // 50 hold it from 7500 hundredths up.
            if (!a.on) {
                if (value < setpoint)
                    a.delay = 0;
                else if (a.delay == -1)
                    a.on = true;
                else if (a.delay == 0)
                    a.delay = cfgAlarm.Pickup + 1;
            } else {
                if (value >= setpoint - hysteresis)
                    a.delay = 0;
                else if (a.delay == -1)
                    a.on = false;
                else if (a.delay == 0)
                    a.delay = cfgAlarm.Dropoff + 1;
            }
        }
        // oprat is a 1-based relay number; values outside 1..kRelayCount drive no relay.
        if (a.on && cfgAlarm.oprat >= 1 && cfgAlarm.oprat <= cfg::kRelayCount)
            m_relayOn[size_t(cfgAlarm.oprat - 1)] = true;
    }
    // Only enabled relays drive equipment, as only they are counted in the groups.
    for (int r = 0; r < cfg::kRelayCount; ++r) {
        const RelayCfg& relay = m_record.relays[size_t(r)];
        if (!m_relayOn[size_t(r)] || !isSet(relay.enabled))
            continue;
        const int group = getCoolingGroup(relay.cneqp);
        // A relay whose equipment maps to no group 0..2 runs no cooling.
        if (group >= 0 && group < kCoolingGroups)
            ++m_active[size_t(group)];
    }
}

void WtaModel::updateWindingTemperature(Second& s)
{
    if (s.current < 0)
        s.current = 0;
    if (s.current != m_lastCurrent || m_direction == -2 || m_active[0] != m_prevActive[0]
        || m_active[1] != m_prevActive[1])
        recalculate(s);

    s.windingTemp = windingTemperature(s.topOil, s.ultimate, s.deviation, double(s.elapsed), s.timeConstant);
}

void WtaModel::recalculate(Second& s)
{
    // Only groups 0 and 1 are remembered; these are the counts updateWindingTemperature compares.
    m_prevActive = {m_active[0], m_active[1]};
    m_lastCurrent = s.current;

    enum class Mix { None, Group0, Group1, Group2, Mixed };
    const bool directed = m_directed;
    const bool on0 = m_active[0] > 0;
    const bool on1 = m_active[1] > 0;
    const bool on2 = m_active[2] > 0;
    int stage = StageONAN;
    Mix mix = Mix::None;
    double g = 0, f = 0, e = 0;
    // Example: without directed flow, groups 0 and 1 running and group 2 off give the OFAF stage,
    // Mixed, g 0.4 and e 0.05. Directed flow moves to the stage two higher, with g 0.2 and e 0.1.
    if (m_count[1] > 0 || m_count[2] > 0) {
        if (on1 || on2) {
            int s0 = StageOFAN;
            mix = Mix::Group1;
            double g0 = 0, g1 = 0;
            if (on0 || on2) {
                s0 = StageOFAF;
                mix = on2 ? Mix::Group2 : Mix::Mixed;
                g0 = 0.4;
                g1 = 0.2;
            }
            stage = directed ? s0 + 2 : s0;
            g = directed ? g1 : g0;
            f = 0;
            e = directed ? 0.1 : 0.05;
        } else {
            f = directed ? -0.03 : 0;
        }
    }
    // Group 0 alone is chosen only when no group 1 or 2 case set a mix.
    if (mix == Mix::None && on0) {
        stage = StageONAF;
        mix = Mix::Group0;
        e = 0.04;
    }

    // The share of the group's relays running; a group without relays adds nothing.
    const auto share = [this](int group, double weight) {
        const int count = m_count[size_t(group)];
        // Example: 2 of 4 relays running with weight 0.6 give 0.3.
        return count > 0 ? m_active[size_t(group)] * weight / count : 0.0;
    };
    double h = 0;
    switch (mix) {
    case Mix::None: h = 0; break;
    // Example: group 0 fully running and group 1 half running, with g 0.4, give h = 0.4 + 0.6 ×
    // 0.5 = 0.7.
    case Mix::Mixed: h = share(0, g) + share(1, 1 - g); break;
    case Mix::Group0: h = share(0, 1); break;
    case Mix::Group1: h = share(1, 1); break;
    case Mix::Group2: h = share(2, 1); break;
    }

    const int used = usableStage(stage);
    const WindingCfg& w = m_record.windings[size_t(m_winding)];
    const double g0 = w.gradient[StageONAN];
    // Example: an ONAN gradient of 200, a used-stage gradient of 150 and h 0.5 give Ge = 20 - 0.5
    // × 50 / 10 = 17.5.
    const double ge = g0 / 10 - h * (g0 - w.gradient[size_t(used)]) / 10;
    const double rated = double(m_ratedCurrent[size_t(used)]);
    // Example: 400 A against a rated 800 A, exponent 1.6 and Ge 17.5 give U = 0.5^1.6 × 17.5,
    // about 5.77 ºC.
    const double u = std::pow(double(s.current) / rated, stageExponent[size_t(used)]) * ge;
    // An unchanged ultimate gradient counts as heating.
    m_direction = u - m_prevGradient >= 0 ? 1 : -1;
    // With elapsed at 0 the decay is 1, so windingTemperature starts at top oil + U - D, which is
    // the present winding temperature; the curve continues without a jump.
    const double d = (s.topOil - s.windingTemp) / 100.0 + u;
    double tc = ge / (0.25 + std::fabs(d)) * 500 * (1 + m_correction.k() + (f + e * h) * m_direction);
    tc = std::min(tc, kMaxTimeConstant);

    s.ultimate = u;
    s.deviation = d;
    s.timeConstant = tc;
    m_prevGradient = u;
    // Elapsed restarts only from kElapsedRestart seconds on; recalculations closer together keep
    // counting from the earlier start.
    const bool restart = s.elapsed >= kElapsedRestart;
    if (restart)
        s.elapsed = 0;

    m_last.second = m_simTime;
    m_last.stage = used;
    m_last.requestedStage = stage;
    m_last.ratedCurrent = m_ratedCurrent[size_t(used)];
    m_last.fraction = h;
    m_last.effectiveGradient = ge;
    m_last.ultimate = u;
    m_last.deviation = d;
    m_last.timeConstant = tc;
    m_last.direction = m_direction;
    m_last.elapsedRestarted = restart;
    ++m_recalculations;
}

} // namespace wta
