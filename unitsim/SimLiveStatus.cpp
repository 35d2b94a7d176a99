/*
 * Simulates the live status of one unit and formats it as the "B", "b", "w" and "R" records.
 * Present values per source drift from a seeded generator, each peak and valley slot follows its
 * source, and relay coils come from the alarms and normal coils read out of the unit's own C and D
 * records. A relay test or setRelay can override those coils. Relay time is charged to energised
 * coils whenever the clock is read. Every public member except the constructor takes m_mutex, and
 * the private helpers expect it to be held already. The handler maps the exact query bodies to the
 * record builders and notes configuration commands on their way past.
 */
#include "unitsim/SimLiveStatus.h"

#include "unitsim/SimOlderFirmware.h"

#include <QMutexLocker>
#include <QStringList>
#include <algorithm>

namespace {

// Where each source starts and how far it wanders, in the unit's scale.
struct SourceModel
{
    qint32 start;
    qint32 reach;   // the value stays within start +/- reach
    int step;       // one drift step moves it by -step..+step
};

// Indexed by source code. A step of 0 keeps the drift loop from moving a source: 4 and 8 are
// recomputed from other sources afterwards, 21 and 22 stay fixed, and 23..25 take their own path
// in drift().
constexpr SourceModel kModels[SimLiveStatus::kSources] = {
    {550, 120, 2},  {650, 150, 2},  {660, 150, 2},  {640, 150, 2},  {660, 150, 0},   // 0..4
    {300, 80, 3},   {310, 80, 3},   {290, 80, 3},   {310, 80, 0},                    // 5..8
    {420, 100, 2},  {300, 100, 2},  {50, 30, 1},    {20, 30, 1},                     // 9..12
    {1000, 200, 4}, {1100, 200, 4}, {1200, 200, 4}, {1300, 200, 4},                  // 13..16
    {1400, 200, 4}, {1500, 200, 4}, {1600, 200, 4}, {1700, 200, 4},                  // 17..20
    {0, 0, 0},      {0, 0, 0},                                                       // 21, 22
    {1000, 0, 0},   {1100, 0, 0},   {1200, 0, 0},                                    // 23..25: hours
};

// After each drift step, source 4 becomes the largest of sources 1..3 and source 8 the largest of
// sources 5..7.
constexpr int kHottestWinding = 4;
constexpr int kHighestCurrent = 8;
// Valley slot 11 follows the deviation source rather than source 11.
constexpr int kDeviation = 12;
// Alarms on source 21 or 22 are ignored, and source 21 never goes out in "B".
constexpr int kNone = 21;
constexpr int kSensorFailure = 22;
constexpr int kFirstLossOfLife = 23;

// The fields of a record string after its letter, as numbers (0 for one that does not read).
QList<qint64> recordNumbers(const QString& record)
{
    // Expects the record to end in ",": for "W,3,0,1,1," the split gives "W", "3", "0", "1", "1"
    // and "", and dropping the first and last leaves 3, 0, 1, 1. A string with no comma yields an
    // empty list.
    QList<qint64> numbers;
    QStringList fields = record.split(QLatin1Char(','));
    if (fields.size() < 2)
        return numbers;
    fields.removeFirst();   // the letter
    fields.removeLast();    // after the final ","
    for (const QString& f : fields)
        numbers << f.trimmed().toLongLong();
    return numbers;
}

QString extremeFields(int slot, const SimExtreme& e)
{
    // The slot number, then the seven fields of simExtremeText.
    return QString::number(slot) + QLatin1Char(',') + simExtremeText(e);
}

// Sources and slots are counted from 0; relays are counted from 1.
bool validSource(int source) { return source >= 0 && source < SimLiveStatus::kSources; }
bool validSlot(int slot) { return slot >= 0 && slot < SimLiveStatus::kSlots; }
bool validRelay(int relay) { return relay >= 1 && relay <= SimLiveStatus::kRelays; }

} // namespace

QString simExtremeText(const SimExtreme& e)
{
    // An extreme with no valid time goes out as seven zero fields, which is the day 0 a reader
    // sees as an empty slot.
    if (e.isEmpty())
        return QStringLiteral("0,0,0,0,0,0,0,");
    const QDate d = e.when.date();
    const QTime t = e.when.time();
    // Order is value, month, day, year, hour, minute, second, with no zero padding.
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,")
        .arg(e.value)
        .arg(d.month())
        .arg(d.day())
        .arg(d.year())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

SimLiveStatus::SimLiveStatus(const SimLiveOptions& options)
{
    m_frozen = options.frozen;
    m_leaseMs = options.relayTestLeaseMs;
    // -1 in every slot means no relay is under test.
    m_underTest.fill(-1);
    // Started here so the relay-test lease counts from construction.
    m_sinceKeepAlive.start();
    restart(options.seed);
    // Example: winding 0 gets 2500, 300, 420, 0, 150, and winding 2 gets 2600, 350, 420, 0, 170.
    for (int n = 0; n < kWindings; ++n)
        m_windings[n] = {2500 + 50 * n, 300 + 25 * n, 420, 0, 150 + 10 * n};
}

// Caller holds the lock. Only the generator and the present values restart; extremes, relay times
// and text overrides stay as they are.
void SimLiveStatus::restart(quint32 seed)
{
    m_random.seed(seed);
    for (int s = 0; s < kSources; ++s)
        m_present[s] = kModels[s].start;
}

void SimLiveStatus::setFrozen(bool frozen)
{
    QMutexLocker lock(&m_mutex);
    m_frozen = frozen;
    // Starting the drift again hands the relays back to the alarms.
    if (!frozen)
        m_relaysPinned = false;
}

bool SimLiveStatus::frozen() const
{
    QMutexLocker lock(&m_mutex);
    return m_frozen;
}

void SimLiveStatus::setSeed(quint32 seed)
{
    QMutexLocker lock(&m_mutex);
    restart(seed);
}

void SimLiveStatus::setPresent(int source, qint32 value)
{
    QMutexLocker lock(&m_mutex);
    if (validSource(source))
        m_present[source] = value;
}

void SimLiveStatus::setPresentText(int source, const std::optional<QString>& text)
{
    QMutexLocker lock(&m_mutex);
    if (validSource(source))
        m_presentText[source] = text;
}

qint32 SimLiveStatus::present(int source) const
{
    QMutexLocker lock(&m_mutex);
    return validSource(source) ? m_present[source] : 0;
}

void SimLiveStatus::clearRelayTimes()
{
    QMutexLocker lock(&m_mutex);
    m_relayMs.fill(0);
}

void SimLiveStatus::clearPeaksAndValleys()
{
    QMutexLocker lock(&m_mutex);
    m_peaks.fill(SimExtreme{});
    m_valleys.fill(SimExtreme{});
}

void SimLiveStatus::setPeak(int slot, const SimExtreme& extreme)
{
    QMutexLocker lock(&m_mutex);
    if (validSlot(slot))
        m_peaks[slot] = extreme;
}

void SimLiveStatus::setValley(int slot, const SimExtreme& extreme)
{
    QMutexLocker lock(&m_mutex);
    if (validSlot(slot))
        m_valleys[slot] = extreme;
}

SimExtreme SimLiveStatus::peak(int slot) const
{
    QMutexLocker lock(&m_mutex);
    return validSlot(slot) ? m_peaks[slot] : SimExtreme();
}

SimExtreme SimLiveStatus::valley(int slot) const
{
    QMutexLocker lock(&m_mutex);
    return validSlot(slot) ? m_valleys[slot] : SimExtreme();
}

void SimLiveStatus::setRelay(int relay, bool energized, bool alarmed)
{
    QMutexLocker lock(&m_mutex);
    if (!validRelay(relay))
        return;
    // Charges the time up to now to the relay's old state before it changes.
    countRelayTime();
    m_energized[relay - 1] = energized;
    m_alarmed[relay - 1] = alarmed;
    m_relaysPinned = true;
}

bool SimLiveStatus::relayEnergized(int relay) const
{
    QMutexLocker lock(&m_mutex);
    if (!validRelay(relay))
        return false;
    return energizedNow(relay - 1);
}

bool SimLiveStatus::relayAlarmed(int relay) const
{
    QMutexLocker lock(&m_mutex);
    return validRelay(relay) && m_alarmed[relay - 1];
}

qint64 SimLiveStatus::relaySeconds(int relay) const
{
    QMutexLocker lock(&m_mutex);
    // Whole seconds; the milliseconds are truncated.
    return validRelay(relay) ? m_relayMs[relay - 1] / 1000 : 0;
}

void SimLiveStatus::setWinding(int winding, const SimWindingValues& values)
{
    QMutexLocker lock(&m_mutex);
    if (winding >= 1 && winding <= kWindings)
        m_windings[winding - 1] = values;
}

void SimLiveStatus::raiseStatusFlag()
{
    QMutexLocker lock(&m_mutex);
    m_statusFlag = true;
}

bool SimLiveStatus::statusFlag() const
{
    QMutexLocker lock(&m_mutex);
    return m_statusFlag;
}

void SimLiveStatus::setClock(std::function<QDateTime()> clock)
{
    QMutexLocker lock(&m_mutex);
    m_clock = std::move(clock);
}

QDateTime SimLiveStatus::clockNow() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QDateTime SimLiveStatus::now() const
{
    // Whole seconds: the unit's records carry no fraction.
    const QDateTime t = clockNow();
    // Drops the milliseconds, so 12:00:05.730 becomes 12:00:05.
    return t.addMSecs(-t.time().msec());
}

QStringList SimLiveStatus::describe() const
{
    QMutexLocker lock(&m_mutex);
    QStringList lines;
    lines << QStringLiteral("%1, status flag %2").arg(m_frozen ? QStringLiteral("frozen") : QStringLiteral("drifting")).arg(m_statusFlag ? 1 : 0);
    QStringList values;
    for (int s = 0; s < kSources; ++s)
        values << QStringLiteral("%1=%2").arg(s).arg(m_present[s]);
    lines << QStringLiteral("present ") + values.join(QLatin1Char(' '));
    QStringList relays;
    for (int r = 1; r <= kRelays; ++r)
        relays << QStringLiteral("%1:%2%3").arg(r).arg(energizedNow(r - 1) ? 1 : 0).arg((m_alarmed[r - 1] ? QStringLiteral("a") : QString()) + (m_underTest[r - 1] >= 0 ? QStringLiteral("t") : QString()));
    lines << QStringLiteral("relays ") + relays.join(QLatin1Char(' '));
    return lines;
}

std::array<bool, SimLiveStatus::kSources> SimLiveStatus::enabledSources(const SimRecordStore& records)
{
    std::array<bool, kSources> enabled{};
    const QList<qint64> w = recordNumbers(records.record(QLatin1Char('W')));
    if (w.isEmpty())
        return enabled;
    // W layout: a count, one skipped field, then one flag per source. Example: numbers 3, x, 1, 0,
    // 1 give count min(3, 5-2) = 3, which enables sources 0 and 2.
    const qint64 count = std::min<qint64>(w.at(0), w.size() - 2);
    for (qint64 s = 0; s < count && s < kSources; ++s)
        enabled[s] = w.at(2 + s) != 0;
    return enabled;
}

QList<SimLiveStatus::Alarm> SimLiveStatus::alarms(const SimRecordStore& records)
{
    QList<Alarm> list;
    const QList<qint64> c = recordNumbers(records.record(QLatin1Char('C')));
    if (c.isEmpty())
        return list;
    const qint64 n = c.at(0);
    // C layout: a count, then seven numbers per alarm, of which the first four are read. The loop
    // stops early when the record is shorter than its count claims.
    for (qint64 i = 0; i < n && 1 + 7 * (i + 1) <= c.size(); ++i) {
        const qint64 base = 1 + 7 * i;
        // Bit 0 is enabled, bits 1..6 are the relay and bits 11..16 the source. Example: 0x1805
        // gives enabled, relay 2, source 3.
        const quint32 word = quint32(c.at(base + 1));
        Alarm a;
        a.number = int(c.at(base));
        a.enabled = word & 1u;
        a.relay = int((word >> 1) & 0x3F);
        a.source = int((word >> 11) & 0x3F);
        a.setpoint = qint32(c.at(base + 2));
        a.hysteresis = qint32(c.at(base + 3));
        list << a;
    }
    return list;
}

std::array<bool, SimLiveStatus::kRelays> SimLiveStatus::normalCoils(const SimRecordStore& records)
{
    std::array<bool, kRelays> coils{};
    const QList<qint64> d = recordNumbers(records.record(QLatin1Char('D')));
    if (d.isEmpty())
        return coils;
    const qint64 n = d.at(0);
    // D layout: a count, then three numbers per relay. Bit 3 of the second number is the relay's
    // normal coil, and entries with a relay outside 1..12 are skipped.
    for (qint64 i = 0; i < n && 1 + 3 * (i + 1) <= d.size(); ++i) {
        const qint64 base = 1 + 3 * i;
        const qint64 relay = d.at(base);
        if (validRelay(int(relay)))
            coils[relay - 1] = (quint32(d.at(base + 1)) >> 3) & 1u;
    }
    return coils;
}

void SimLiveStatus::drift()
{
    for (int s = 0; s < kSources; ++s) {
        const SourceModel& m = kModels[s];
        if (s >= kFirstLossOfLife) {
            // Insulation ages: now and then another hour is spent.
            if (m_random() % 8 == 0)
                ++m_present[s];
            continue;
        }
        if (m.step == 0)
            continue;
        // Example with step 2: m_random() % 5 gives 0..4, and minus 2 that is -2..2.
        const int delta = int(m_random() % quint32(2 * m.step + 1)) - m.step;
        // A value set outside the band is pulled back by the next drift step. For source 0, 900
        // becomes 670.
        m_present[s] = std::clamp(m_present[s] + delta, m.start - m.reach, m.start + m.reach);
    }
    m_present[kHottestWinding] = std::max({m_present[1], m_present[2], m_present[3]});
    m_present[kHighestCurrent] = std::max({m_present[5], m_present[6], m_present[7]});
}

void SimLiveStatus::evaluateAlarms(const SimRecordStore& records)
{
    std::array<bool, kRelays> alarmed{};
    for (const Alarm& a : alarms(records)) {
        if (!a.enabled || !validSource(a.source) || a.source == kNone || a.source == kSensorFailure)
            continue;
        // A latch per alarm number; QMap's operator[] starts an unseen alarm as inactive. With
        // setpoint 800 and hysteresis 50, 800 sets it, 760 leaves it set and 749 clears it.
        bool& active = m_alarmActive[a.number];
        const qint32 value = m_present[a.source];
        if (value >= a.setpoint)
            active = true;
        else if (value < a.setpoint - a.hysteresis)
            active = false;
        if (active && validRelay(a.relay))
            alarmed[a.relay - 1] = true;
    }
    const std::array<bool, kRelays> coils = normalCoils(records);
    for (int r = 0; r < kRelays; ++r) {
        m_alarmed[r] = alarmed[r];
        // An alarm that operates a relay changes it from its normal coil state.
        m_energized[r] = coils[r] != alarmed[r];
    }
}

void SimLiveStatus::followExtremes(const std::array<bool, kSources>& enabled)
{
    const QDateTime stamp = now();
    auto follow = [&stamp](SimExtreme& e, qint32 value, bool higher) {
        // An empty slot takes the first value it sees. Ties keep the older stamp.
        if (e.isEmpty() || (higher ? value > e.value : value < e.value))
            e = {value, stamp};
    };
    for (int s = 0; s <= 11; ++s)
        if (enabled[s])
            follow(m_peaks[s], m_present[s], true);
    for (int s = 0; s <= 10; ++s)
        if (enabled[s])
            follow(m_valleys[s], m_present[s], false);
    if (enabled[kDeviation])
        follow(m_valleys[11], m_present[kDeviation], false);
}

void SimLiveStatus::countRelayTime()
{
    const QDateTime t = clockNow();
    // Assumes every coil kept its state since the last count, which is why callers count before
    // changing a coil. The first call only sets the start, and a clock that moves backwards adds
    // 0.
    const qint64 elapsed = m_relayCounted.isValid() ? std::max<qint64>(0, m_relayCounted.msecsTo(t)) : 0;
    m_relayCounted = t;
    for (int r = 0; r < kRelays; ++r)
        if (energizedNow(r))
            m_relayMs[r] += elapsed;
}

QString SimLiveStatus::relayPart() const
{
    // Gives "12," then "relay,energised,alarmed," for each relay.
    QString text = QString::number(kRelays) + QLatin1Char(',');
    for (int r = 1; r <= kRelays; ++r)
        text += QStringLiteral("%1,%2,%3,").arg(r).arg(energizedNow(r - 1) ? 1 : 0).arg(m_alarmed[r - 1] ? 1 : 0);
    return text;
}

bool SimLiveStatus::energizedNow(int index) const
{
    // A test's coil overrides both setRelay and the alarms.
    return m_underTest[index] >= 0 ? m_underTest[index] == 1 : m_energized[index];
}

void SimLiveStatus::expireRelayTests()
{
    // Ends every test together once neither a relay command nor a keep-alive has come within the
    // lease. The timer is not restarted here.
    if (m_sinceKeepAlive.elapsed() <= m_leaseMs)
        return;
    if (std::any_of(m_underTest.begin(), m_underTest.end(), [](int c) { return c >= 0; })) {
        // Charges the time the test held each coil before releasing it.
        countRelayTime();
        m_underTest.fill(-1);
    }
}

void SimLiveStatus::startRelayTest(int relay, bool energized)
{
    QMutexLocker lock(&m_mutex);
    if (!validRelay(relay))
        return;
    countRelayTime();
    m_underTest[relay - 1] = energized ? 1 : 0;
    m_sinceKeepAlive.restart();
}

void SimLiveStatus::endRelayTest(int relay)
{
    QMutexLocker lock(&m_mutex);
    countRelayTime();
    if (relay == 0)
        m_underTest.fill(-1);
    else if (validRelay(relay))
        m_underTest[relay - 1] = -1;
    // Ending a test also renews the lease for any tests still running.
    m_sinceKeepAlive.restart();
}

int SimLiveStatus::relayUnderTest(int relay)
{
    QMutexLocker lock(&m_mutex);
    // Checks the lease first, so an expired test reads as -1.
    expireRelayTests();
    return validRelay(relay) ? m_underTest[relay - 1] : -1;
}

void SimLiveStatus::keepRelayTestsAlive()
{
    QMutexLocker lock(&m_mutex);
    expireRelayTests();
    m_sinceKeepAlive.restart();
}

void SimLiveStatus::setRelayTestLeaseMs(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_leaseMs = std::max(0, ms);
}

int SimLiveStatus::relayTestLeaseMs() const
{
    QMutexLocker lock(&m_mutex);
    return m_leaseMs;
}

void SimLiveStatus::restartPeak(int slot)
{
    QMutexLocker lock(&m_mutex);
    if (validSlot(slot))
        m_peaks[slot] = {m_present[slot], now()};
}

void SimLiveStatus::restartValley(int slot)
{
    QMutexLocker lock(&m_mutex);
    // Valley slot 11 restarts from the deviation source, 12.
    if (validSlot(slot))
        m_valleys[slot] = {m_present[slot == 11 ? kDeviation : slot], now()};
}

void SimLiveStatus::advance(const std::array<bool, kSources>& enabled, const SimRecordStore* records)
{
    // Order: expire tests, charge relay time under the coils that held until now, change values,
    // then coils, then extremes. Extremes are followed even when frozen, so values set by a test
    // still reach the slots.
    expireRelayTests();
    countRelayTime();
    if (!m_frozen) {
        drift();
        for (int r = 0; r < kWindings; ++r)
            ++m_windings[r].telapsed;
    }
    // With no records, as from step(), the coils stay as the last evaluation left them.
    if (!m_relaysPinned && records)
        evaluateAlarms(*records);
    followExtremes(enabled);
}

void SimLiveStatus::step(const std::array<bool, kSources>& enabled)
{
    QMutexLocker lock(&m_mutex);
    advance(enabled, nullptr);
}

QString SimLiveStatus::statusRecord(const SimRecordStore& records, int lastPresent)
{
    QMutexLocker lock(&m_mutex);
    const std::array<bool, kSources> enabled = enabledSources(records);
    advance(enabled, &records);

    QString values;
    int n = 0;
    // lastPresent cuts the list short, for example at 20 for the older firmware. Disabled sources
    // are skipped, and n counts only those that are sent.
    for (int s = 0; s < kSources && s <= lastPresent; ++s) {
        if (!enabled[s] || s == kNone)
            continue;
        values += QString::number(s) + QLatin1Char(',')
            + m_presentText[s].value_or(QString::number(m_present[s])) + QLatin1Char(',');
        ++n;
    }
    QString text = QStringLiteral("B,%1,%2,").arg(m_statusFlag ? 1 : 0).arg(n) + values;
    // The flag is reported once and then cleared.
    m_statusFlag = false;
    text += QString::number(kSlots) + QLatin1Char(',');
    for (int slot = 0; slot < kSlots; ++slot)
        text += extremeFields(slot, m_peaks[slot]);
    for (int slot = 0; slot < kSlots; ++slot)
        text += extremeFields(slot, m_valleys[slot]);
    return text + relayPart();
}

QString SimLiveStatus::relayRecord(const SimRecordStore& records)
{
    QMutexLocker lock(&m_mutex);
    // No drift here: the alarms are re-read against the current values only.
    expireRelayTests();
    countRelayTime();
    if (!m_relaysPinned)
        evaluateAlarms(records);
    return QStringLiteral("b,") + relayPart();
}

QString SimLiveStatus::windingRecord() const
{
    QMutexLocker lock(&m_mutex);
    QString text = QStringLiteral("w,%1,").arg(kWindings);
    for (int n = 0; n < kWindings; ++n) {
        const SimWindingValues& w = m_windings[n];
        text += QStringLiteral("%1,%2,%3,%4,%5,%6,").arg(n + 1).arg(w.pgrad100).arg(w.devgrad100).arg(w.tc).arg(w.telapsed).arg(w.oldIm);
    }
    return text;
}

QString SimLiveStatus::relayTimeRecord(const SimRecordStore& records)
{
    Q_UNUSED(records);
    QMutexLocker lock(&m_mutex);
    countRelayTime();
    QString text = QStringLiteral("R,%1,").arg(kRelays);
    for (int r = 1; r <= kRelays; ++r)
        text += QStringLiteral("%1,%2,").arg(r).arg(m_relayMs[r - 1] / 1000);
    return text;
}

void SimLiveStatus::configurationStored()
{
    QMutexLocker lock(&m_mutex);
    m_statusFlag = true;
}

// ---- the handler ----------------------------------------------------------------------

SimLiveStatusHandler::SimLiveStatusHandler(std::shared_ptr<SimLiveStatus> live) : m_live(std::move(live)) {}

bool SimLiveStatusHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    // Below protocol 1.0 nothing is answered or noted, so configuration commands also leave the
    // flag alone.
    if (unit.identity.protocolTenths() < 10)
        return false;
    const QString& body = request.body;
    // Bodies must match exactly, including the trailing comma.
    if (body == QLatin1String("QDDB,")) {
        // The older firmware's list of present values ends at source 20.
        const int lastPresent = simIsOlderFirmware(unit.identity) ? 20 : SimLiveStatus::kSources - 1;
        reply.add(unit.recordReply(m_live->statusRecord(unit.records, lastPresent)));
        return true;
    }
    if (body == QLatin1String("QDDb,")) {
        reply.add(unit.recordReply(m_live->relayRecord(unit.records)));
        return true;
    }
    if (body == QLatin1String("QDDw,")) {
        reply.add(unit.recordReply(m_live->windingRecord()));
        return true;
    }
    if (body == QLatin1String("QDDR,")) {
        reply.add(unit.recordReply(m_live->relayTimeRecord(unit.records)));
        return true;
    }
    // A record command ("C" + letter + ","; not the service, clock and calibration commands)
    // changes the configuration: the front panel's flag says so. The configuration handlers
    // store it.
    if (body.size() > 3 && body.at(0) == QLatin1Char('C') && body.at(1).isLetter() && body.at(2) == QLatin1Char(',')
        && !QStringLiteral("TSZ").contains(body.at(1)))
        m_live->configurationStored();
    return false;
}

bool SimLiveStatusHandler::handleLine(const QByteArray& line, const QString& channel, SimUnitState& unit,
                                      SimReply& reply)
{
    Q_UNUSED(channel);
    // The line must be exactly ":" + unit ID + "TMR" + CR. A unit in its boot loader does not
    // answer it.
    if (unit.identity.protocolTenths() < 10 || unit.identity.bootLoader || line != ":" + unit.identity.unitId.toLatin1() + "TMR\r")
        return false;
    m_live->keepRelayTestsAlive();
    reply.add(unit.ackReply(QStringLiteral("ACK=OK")));
    return true;
}
