/*
 * Builds the older-generation units' status record and runs their remote relay test and peak and
 * valley reset. SimGen1StatusHandler picks the line from the firmware number. It answers "QDDB,"
 * with SimGen1Status::nextRecord, and turns the "CT," and "CPVA," commands and the "TMR"
 * keep-alive into calls on the shared SimGen1Status. That object holds, behind one mutex, the
 * drifting present values, the peaks and valleys with their clock stamps, the fields that control
 * commands override, and the relay test's mask and lease; its private helpers run only with that
 * mutex held. Each nextRecord call steps the drift once, updates the extremes, expires a stale
 * test and lays the values out by the line's SimGen1StatusLayout.
 */
#include "unitsim/SimGen1Status.h"

#include "unitsim/SimGen1Line.h"
#include "unitsim/SimRelayTestHandlers.h"

#include <QMutexLocker>

namespace {
// Start values of the deviation and of channels 1 to 6 (tenths of a degree; channel 3 is the
// load current in amperes on the lines that measure it, 30.0 degrees on the JVW line).
constexpr std::array<qint32, 7> kStart = {-20, 650, 550, 300, 400, 30, 500};
// Slot of m_present, m_peaks and m_valleys that holds the deviation; slots 1 to 6 are channels 1
// to 6.
constexpr int kDeviationSlot = 0;

// Reads the numbers of a record line after its letter, for 1-based use by fieldAt. "C,3,,x," gives
// 3, 0, 0, 0, because a text that is not a whole number and the empty part after the final comma
// both read as 0.
QList<qint32> fieldsOf(const QString& line)
{
    QStringList parts = line.split(QLatin1Char(','));
    QList<qint32> fields;
    for (qsizetype i = 1; i < parts.size(); ++i)
        fields << parts.at(i).trimmed().toInt();
    return fields;
}

// Field n counted from 1; a field below 1 or beyond the record reads as 0, so a short or empty
// record leaves its relays' bits clear.
qint32 fieldAt(const QList<qint32>& fields, int n)
{
    return n >= 1 && n <= fields.size() ? fields.at(n - 1) : 0;
}
} // namespace

SimGen1Kind simGen1Kind(int firmware)
{
    if (firmware >= 8201 && firmware <= 8205)
        return SimGen1Kind::J8W;
    if (firmware >= 5201 && firmware <= 5205)
        return SimGen1Kind::J5W;
    if (firmware == 4201 || firmware == 4202)
        return SimGen1Kind::J4W;
    if (firmware == 10201)
        return SimGen1Kind::JVW;
    return SimGen1Kind::None;
}

// The braces fill channels, fields, peakOffset, valleyOffset and deviationChannel. On J5W, channel
// 1's peak starts at field 7·1−2 = 5, right after the four present values, and its valley at
// 7·1+26 = 33; channel 4's valley ends at field 60, and the state words take fields 61 and 62. JVW
// shares the J4W layout; None gives all zeros, so nextRecord would then send "B," alone.
SimGen1StatusLayout simGen1StatusLayout(SimGen1Kind kind)
{
    switch (kind) {
    case SimGen1Kind::J8W: return {6, 92, 0, 42, 5};
    case SimGen1Kind::J5W: return {4, 62, -2, 26, 0};
    case SimGen1Kind::J4W: return {3, 47, -3, 18, 0};
    case SimGen1Kind::JVW: return {3, 47, -3, 18, 0};
    case SimGen1Kind::None: break;
    }
    return {};
}

// Relays 1 to 6 take bit 0 of record C fields 1, 5, 9, 13, 17 and 21. Relay 7 takes bit 0 of D
// field 2, relay 8 is on for any non-zero D field 1, and relays 9 to 12 take bit 0 of D fields 6,
// 10, 14 and 18. Example: C field 1 = 1 and D field 1 = 3 set word 1 bits 3 and 5, giving 40.
std::array<qint32, 2> simGen1StateWords(const QString& recordC, const QString& recordD)
{
    const QList<qint32> c = fieldsOf(recordC);
    const QList<qint32> d = fieldsOf(recordD);
    std::array<bool, 13> on{};   // relays 1 to 12
    for (int k = 0; k < 6; ++k)
        on[k + 1] = fieldAt(c, 4 * k + 1) & 1;
    on[7] = fieldAt(d, 2) & 1;
    on[8] = fieldAt(d, 1) != 0;
    for (int g = 1; g <= 4; ++g)
        on[8 + g] = fieldAt(d, 4 * g + 2) & 1;
    // Word 1: relays 1 to 4 bits 3 to 0, relays 5 and 6 bits 7 and 6, relay 7 bit 4, relay 8
    // bit 5; word 2: relays 9 to 12 bits 3 to 0.
    static const int bits[13] = {0, 3, 2, 1, 0, 7, 6, 4, 5, 3, 2, 1, 0};
    std::array<qint32, 2> words{};
    for (int relay = 1; relay <= 12; ++relay)
        if (on[relay])
            words[relay <= 8 ? 0 : 1] |= 1 << bits[relay];
    return words;
}

SimGen1Status::SimGen1Status(quint32 seed)
{
    restart(seed);
}

// Called from the constructor and, under the lock, from setSeed. Clearing leaves the extremes with
// invalid stamps, so track takes the next value as both peak and valley.
void SimGen1Status::restart(quint32 seed)
{
    m_random.seed(seed);
    m_present = kStart;
    m_peaks = {};
    m_valleys = {};
}

void SimGen1Status::setFrozen(bool frozen)
{
    QMutexLocker lock(&m_mutex);
    m_frozen = frozen;
}

bool SimGen1Status::frozen() const
{
    QMutexLocker lock(&m_mutex);
    return m_frozen;
}

// Unlike setFrozen(false), this also rewinds the present values and clears the peaks and valleys,
// so the same seed and the same questions give the same records; field overrides stay.
void SimGen1Status::setSeed(quint32 seed)
{
    QMutexLocker lock(&m_mutex);
    restart(seed);
    m_frozen = false;
}

void SimGen1Status::setField(int field, qint32 value)
{
    setFieldText(field, QString::number(value));
}

// An override stays until clearFields, which does not unfreeze the drift; a field beyond the
// line's field count is kept but never sent.
void SimGen1Status::setFieldText(int field, const QString& text)
{
    QMutexLocker lock(&m_mutex);
    m_fields.insert(field, text);
    m_frozen = true;
}

void SimGen1Status::clearFields()
{
    QMutexLocker lock(&m_mutex);
    m_fields.clear();
}

// A slot outside 0 to 6 changes nothing, yet it still freezes the drift.
void SimGen1Status::setPresent(int slot, qint32 value)
{
    QMutexLocker lock(&m_mutex);
    if (slot >= 0 && slot < int(m_present.size()))
        m_present[slot] = value;
    m_frozen = true;
}

void SimGen1Status::setClock(std::function<QDateTime()> clock)
{
    QMutexLocker lock(&m_mutex);
    m_clock = std::move(clock);
}

QDateTime SimGen1Status::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// A test ends only when strictly more than the lease has passed since the last "T" or keep-alive.
// With the default 90000 ms, a keep-alive at exactly 90 s is in time and one at 90.001 s finds the
// test over; a lease of 0 ends it as soon as any time passes.
void SimGen1Status::expireRelayTest()
{
    if (m_testRunning && m_lastKeepAlive.msecsTo(now()) > m_leaseMs) {
        m_testRunning = false;
        m_testMask = 0;
    }
}

void SimGen1Status::setRelayTest(qint32 mask)
{
    QMutexLocker lock(&m_mutex);
    m_testRunning = true;
    // Keeps the 16 bits a command field carries and drops bit 13, so relay 8 is never under test:
    // mask 0x2800 becomes 0x0800, relay 1 alone.
    m_testMask = mask & 0xFFFF & ~kSfrBit;
    m_lastKeepAlive = now();
}

void SimGen1Status::endRelayTest()
{
    QMutexLocker lock(&m_mutex);
    m_testRunning = false;
    m_testMask = 0;
    // Stamped even though the test stops, so the "test" control report shows when the last "T"
    // came.
    m_lastKeepAlive = now();
}

void SimGen1Status::keepRelayTestAlive()
{
    QMutexLocker lock(&m_mutex);
    // A keep-alive that comes after the lease ran out finds the test already ended.
    expireRelayTest();
    // The stamp moves even when no test runs, but a stamp alone never starts a test; only
    // setRelayTest does.
    m_lastKeepAlive = now();
}

void SimGen1Status::setRelayTestLeaseMs(qint64 ms)
{
    QMutexLocker lock(&m_mutex);
    // A negative lease is taken as 0.
    m_leaseMs = qMax<qint64>(0, ms);
}

qint64 SimGen1Status::relayTestLeaseMs() const
{
    QMutexLocker lock(&m_mutex);
    return m_leaseMs;
}

// Not const because asking may first end an expired test; relayTestMask does the same, so both
// report a lapsed test as off with mask 0.
bool SimGen1Status::relayTestRunning()
{
    QMutexLocker lock(&m_mutex);
    expireRelayTest();
    return m_testRunning;
}

qint32 SimGen1Status::relayTestMask()
{
    QMutexLocker lock(&m_mutex);
    expireRelayTest();
    return m_testMask;
}

QDateTime SimGen1Status::lastKeepAlive() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastKeepAlive;
}

// Bit 2(c−1)+1 restarts channel c's peak and bit 2(c−1) its valley; on the deviation channel, the
// valley restarts the deviation's slot 0 instead. Bits past 2 × channels are ignored: on J4W, mask
// 0x5 restarts the valleys of channels 1 and 2, and bit 6 does nothing.
void SimGen1Status::resetPeakValley(SimGen1Kind kind, qint32 mask)
{
    QMutexLocker lock(&m_mutex);
    const SimGen1StatusLayout layout = simGen1StatusLayout(kind);
    const QDateTime stamp = now();
    for (int bit = 0; bit < 2 * layout.channels; ++bit) {
        if (!(mask & (1 << bit)))
            continue;
        const int c = bit / 2 + 1;
        if (bit % 2 == 1) {
            m_peaks[c] = {m_present[c], stamp};
        } else {
            const int slot = c == layout.deviationChannel ? kDeviationSlot : c;
            m_valleys[slot] = {m_present[slot], stamp};
        }
    }
}

// One draw from −2 to 2 per slot, slot 0 first, so the values depend only on the seed and on how
// many records were asked for; the drift has no bounds.
void SimGen1Status::step(const SimGen1StatusLayout& layout)
{
    std::uniform_int_distribution<int> change(-2, 2);
    for (int slot = 0; slot <= layout.channels; ++slot)
        m_present[slot] += change(m_random);
}

// An unstamped extreme takes the value outright. After that, only a strictly higher peak or a
// strictly lower valley replaces it, so a tie keeps the older stamp.
void SimGen1Status::track(int slot, qint32 value, bool peak, const QDateTime& now)
{
    Extreme& e = peak ? m_peaks[slot] : m_valleys[slot];
    if (!e.when.isValid() || (peak ? value > e.value : value < e.value))
        e = {value, now};
}

// The drift step comes before the extremes are updated, so a reported peak or valley never lags
// the present value beside it. The test is expired before its mask is read.
QString SimGen1Status::nextRecord(SimGen1Kind kind, const QString& recordC, const QString& recordD)
{
    QMutexLocker lock(&m_mutex);
    const SimGen1StatusLayout layout = simGen1StatusLayout(kind);
    if (!m_frozen)
        step(layout);
    const QDateTime stamp = now();
    for (int slot = 0; slot <= layout.channels; ++slot) {
        track(slot, m_present[slot], true, stamp);
        track(slot, m_present[slot], false, stamp);
    }
    expireRelayTest();

    // Fields start at 0, and put drops any position outside 1 to layout.fields.
    QList<qint32> fields(layout.fields, 0);
    const auto put = [&](int n, qint32 value) {
        if (n >= 1 && n <= fields.size())
            fields[n - 1] = value;
    };
    // Writes seven consecutive fields: value, month, day, four-digit year, hour, minute and
    // second.
    const auto putExtreme = [&](int n, const Extreme& e) {
        const QDate date = e.when.date();
        const QTime time = e.when.time();
        const qint32 values[7] = {e.value, date.month(), date.day(), date.year(), time.hour(), time.minute(), time.second()};
        for (int i = 0; i < 7; ++i)
            put(n + i, values[i]);
    };
    for (int c = 1; c <= layout.channels; ++c) {
        put(c, m_present[c]);
        putExtreme(7 * c + layout.peakOffset, m_peaks[c]);
        // The deviation channel's valley comes from slot 0: on J8W, channel 5's valley fields 77
        // to 83 carry the lowest deviation, not channel 5's own.
        putExtreme(7 * c + layout.valleyOffset, m_valleys[c == layout.deviationChannel ? kDeviationSlot : c]);
    }
    std::array<qint32, 2> words = simGen1StateWords(recordC, recordD);
    // Under a test, the mask replaces both words. Mask 0x0F08 gives word 1 = 0x0F and word 2 =
    // 0x08, which is relays 1 to 4 and relay 9, plus relay 8 if its own state is on.
    if (m_testRunning) {
        // Relay 8 (word 1 bit 5) keeps its own state.
        const qint32 sfr = words[0] & (kSfrBit >> 8);
        words = {(m_testMask >> 8) | sfr, m_testMask & 0xFF};
    }
    put(layout.stateWord1(), words[0]);
    put(layout.stateWord1() + 1, words[1]);
    QStringList texts;
    for (qint32 v : fields)
        texts << QString::number(v);
    // Overrides go last and replace whole fields, the state words included, with their text as
    // given; keys outside 1 to layout.fields are skipped.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        if (it.key() >= 1 && it.key() <= texts.size())
            texts[it.key() - 1] = it.value();

    QString line = QStringLiteral("B,");
    for (const QString& text : std::as_const(texts))
        line += text + QLatin1Char(',');
    return line;
}

// Each command checks its word count first, so a known word with the wrong count falls through to
// "unknown command". Any freeze argument other than "on" unfreezes.
QString simGen1StatusControl(SimGen1Status& status, const QStringList& words, QStringList* answer)
{
    const QString what = words.value(0).toLower();
    bool ok = true, ok2 = true;
    if (what == QLatin1String("freeze") && words.size() == 2) {
        status.setFrozen(words.at(1).compare(QLatin1String("on"), Qt::CaseInsensitive) == 0);
    } else if (what == QLatin1String("seed") && words.size() == 2) {
        const quint32 seed = words.at(1).toUInt(&ok);
        if (!ok)
            return QStringLiteral("the seed is a number");
        status.setSeed(seed);
    } else if (what == QLatin1String("set") && words.size() == 3) {
        const int field = words.at(1).toInt(&ok);
        const qint32 value = words.at(2).toInt(&ok2);
        if (!ok || !ok2 || field < 1)
            return QStringLiteral("set takes a field from 1 and a whole number");
        status.setField(field, value);
    } else if (what == QLatin1String("text") && words.size() == 3) {
        const int field = words.at(1).toInt(&ok);
        if (!ok || field < 1)
            return QStringLiteral("text takes a field from 1 and the text to send in it");
        status.setFieldText(field, words.at(2));
    } else if (what == QLatin1String("present") && words.size() == 3) {
        const int slot = words.at(1).toInt(&ok);
        const qint32 value = words.at(2).toInt(&ok2);
        if (!ok || !ok2 || slot < 0 || slot > 6)
            return QStringLiteral("present takes a channel from 0 (the deviation) to 6 and a whole number");
        status.setPresent(slot, value);
    } else if (what == QLatin1String("clear") && words.size() == 1) {
        status.clearFields();
    } else if (what == QLatin1String("lease") && words.size() == 2) {
        // Fractional seconds truncate to whole milliseconds: "0.0015" gives 1 ms.
        const double seconds = words.at(1).toDouble(&ok);
        if (!ok || seconds < 0)
            return QStringLiteral("the lease is a number of seconds");
        status.setRelayTestLeaseMs(qint64(seconds * 1000));
    } else if (what == QLatin1String("test") && words.size() == 1) {
        if (answer) {
            // Read first because asking whether the test runs expires a stale one, so the mask
            // read after it then shows 0 too. Each read takes the lock on its own.
            const bool running = status.relayTestRunning();
            *answer << QStringLiteral("relay test %1, mask %2, last keep-alive %3")
                           .arg(running ? QStringLiteral("running") : QStringLiteral("off"))
                           .arg(status.relayTestMask())
                           .arg(status.lastKeepAlive().isValid() ? status.lastKeepAlive().toString(Qt::ISODate)
                                                                 : QStringLiteral("never"));
        }
    } else {
        return QStringLiteral("unknown command (try help)");
    }
    return {};
}

// Returns false to leave a request to other handlers: units outside these lines, key-format units,
// and bodies other than "QDDB,", "CT," and "CPVA,". A request refused by a fault is still claimed.
// "QDDB," then gets no reply and does not step the drift, while a valid command still answers
// "ACK=OK" without taking effect.
bool SimGen1StatusHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    const SimGen1Kind kind = simGen1Kind(unit.identity.firmware);
    if (kind == SimGen1Kind::None || unit.identity.keyFormat)
        return false;
    const QString& body = request.body;
    if (body == QLatin1String("QDDB,")) {
        if (!request.refusedByFault)
            reply.add(unit.recordReply(m_status->nextRecord(kind, unit.records.record(QLatin1Char('C')),
                                                            unit.records.record(QLatin1Char('D')))));
        return true;
    }
    // The relay test and the reset are commands, not records: they are never stored.
    const bool test = body.startsWith(QLatin1String("CT,"));
    const bool reset = body.startsWith(QLatin1String("CPVA,"));
    if (!test && !reset)
        return false;
    // Fields: whole numbers from 0 to 65535, each followed by ",".
    QList<qint64> n;
    // While valid is false, the && short-circuits below skip the range checks and the n.at(1) and
    // n.at(0) reads.
    bool valid = test ? simCommandNumbers(body, QStringLiteral("CT,"), 2, &n)
                      : simCommandNumbers(body, QStringLiteral("CPVA,"), 1, &n);
    for (qint64 value : n)
        valid = valid && value >= 0 && value <= 0xFFFF;
    // Only "T,mask,1," and "T,0,0," pass: "T,5,0," answers ACK=ERR and stops nothing, as does any
    // field above 65535.
    valid = valid && (!test || n.at(1) == 1 || (n.at(1) == 0 && n.at(0) == 0));
    if (!valid) {
        reply.add(unit.ackReply(QStringLiteral("ACK=ERR")));
        return true;
    }
    if (!request.refusedByFault) {
        // The log keeps the body without its leading "C", as in "T,2048,1," or "PVA,3,".
        unit.serviceLog.append(body.mid(1));
        if (reset)
            m_status->resetPeakValley(kind, int(n.at(0)));
        else if (n.at(1) == 1)
            m_status->setRelayTest(int(n.at(0)));
        else
            m_status->endRelayTest();
    }
    // Only a valid command waits kSimGen1SetReplyMs before its ACK=OK; the ACK=ERR above and the
    // keep-alive's ACK=OK are added without that delay.
    reply.add(unit.ackReply(QStringLiteral("ACK=OK")), kSimGen1SetReplyMs);
    return true;
}

// Only the exact line with the unit's own ID and a final CR counts; anything else, a line ending
// in LF among them, passes to other handlers. The keep-alive is acknowledged whether or not a test
// runs.
bool SimGen1StatusHandler::handleLine(const QByteArray& line, const QString&, SimUnitState& unit, SimReply& reply)
{
    if (simGen1Kind(unit.identity.firmware) == SimGen1Kind::None || unit.identity.keyFormat
        || line != ":" + unit.identity.unitId.toLatin1() + "TMR\r")
        return false;
    m_status->keepRelayTestAlive();
    reply.add(unit.ackReply(QStringLiteral("ACK=OK")));
    return true;
}
