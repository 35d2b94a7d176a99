/*
 * Serves the protocol 0.9 live status and relay and extreme commands from the shared
 * SimLiveStatus. Each QDDB request first steps the live values, using the source mask read from
 * the W record. It then lays out present values, extremes and relay words in this protocol's
 * order, with slots 9 and 10 exchanged. handle also applies relay tests and extreme restarts after
 * checking the refused-by-fault flag. handleLine takes the raw TMR keep-alive line, which carries
 * no checksum.
 */
#include "unitsim/SimProtocol09Status.h"

#include "unitsim/SimRelayTestHandlers.h"

#include <QStringList>

namespace {

constexpr int kFirstTestCode = 10;    // 10..21: relay code - 9 under test
constexpr int kStopAllCode = 29;
constexpr int kFirstStopCode = 30;    // 30..41: relay code - 29's test ends
constexpr int kSlots = 12;

// Slots 9 and 10 carry each other's sources in this protocol.
int exchanged(int slot)
{
    // Applied both to read a slot and to map a bit, so slot 9 reads source 10 and slot 10 reads
    // source 9.
    return slot == 9 ? 10 : slot == 10 ? 9 : slot;
}

// The sources whose extremes the unit follows: the third word of its W record (bits 0..8
// sources 0..8, bit 9 source 10, bit 10 source 9, then 11..22 in order).
std::array<bool, SimLiveStatus::kSources> enabledSources(const SimRecordStore& records)
{
    // A W record with fewer than four fields leaves every source disabled.
    std::array<bool, SimLiveStatus::kSources> enabled{};
    const QStringList fields = records.record(QLatin1Char('W')).split(QLatin1Char(','));
    if (fields.size() < 4)
        return enabled;
    const quint64 word = fields.at(3).trimmed().toULongLong();
    for (int bit = 0; bit <= 22; ++bit)
        enabled[exchanged(bit)] = (word >> bit) & 1u;
    return enabled;
}

} // namespace

bool simIsProtocol09(const SimIdentity& identity)
{
    return identity.protocolTenths() == 9 && !identity.bootLoader;
}

QString simProtocol09FixturePath()
{
    return QStringLiteral(":/unitsim/fixtures/krvsys0111.txt");
}

QString simProtocol09Status(SimLiveStatus& live, const SimRecordStore& records)
{
    // Stepping happens on every QDDB request, so each status reply shows values one step later
    // than the last.
    live.step(enabledSources(records));
    QString text = QStringLiteral("B,");
    // Sources 0 to 20 without 11 make 20 present values, each read through the slot exchange.
    for (int s = 0; s <= 20; ++s) {
        if (s == 11)
            continue;
        text += QString::number(live.present(exchanged(s))) + QLatin1Char(',');
    }
    for (int slot = 0; slot < kSlots; ++slot)
        text += simExtremeText(live.peak(exchanged(slot)));
    for (int slot = 0; slot < kSlots; ++slot)
        text += simExtremeText(live.valley(exchanged(slot)));
    quint32 state = 0;
    quint32 alarmed = 0;
    for (int relay = 1; relay <= SimLiveStatus::kRelays; ++relay) {
        // Relay k sits at bit 16 - k: relay 1 is bit 15 (32768) and relay 12 is bit 4 (16).
        if (live.relayEnergized(relay))
            state |= 1u << (16 - relay);
        if (live.relayAlarmed(relay))
            alarmed |= 1u << (16 - relay);
    }
    return text + QStringLiteral("%1,%2,").arg(state).arg(alarmed);
}

SimProtocol09Handler::SimProtocol09Handler(std::shared_ptr<SimLiveStatus> live) : m_live(std::move(live)) {}

bool SimProtocol09Handler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    if (!simIsProtocol09(unit.identity))
        return false;
    const QString& body = request.body;
    if (body == QLatin1String("QDDB,")) {
        reply.add(unit.recordReply(simProtocol09Status(*m_live, unit.records)));
        return true;
    }
    if (body == QLatin1String("QDDb,") || body == QLatin1String("QDDw,") || body == QLatin1String("QDDR,")) {
        reply.add(unit.ackReply(QStringLiteral("ACK=ERR, Command Unknown")));
        return true;
    }
    QList<qint64> n;
    if (simCommandNumbers(body, QStringLiteral("CT,"), 2, &n)) {
        const qint64 mask = n.at(0);
        const qint64 code = n.at(1);
        const bool test = code >= kFirstTestCode && code < kFirstTestCode + SimLiveStatus::kRelays;
        const bool stop = code >= kFirstStopCode && code < kFirstStopCode + SimLiveStatus::kRelays;
        // T codes outside the test and stop ranges are left for other handlers, such as the
        // configuration handler's model and option codes.
        if (!test && !stop && code != kStopAllCode)
            return false;   // another service command
        if (!request.refusedByFault) {
            unit.serviceLog.append(body.mid(1));
            if (test) {
                // Code 10 tests relay 1 and code 21 tests relay 12. The coil state comes from mask
                // bit 16 - relay, for example bit 15 for relay 1.
                const int relay = int(code - (kFirstTestCode - 1));
                m_live->startRelayTest(relay, (mask >> (16 - relay)) & 1);
            } else {
                // A stop code 30 to 41 ends relay code - 29's test. Code 29 passes 0, which ends
                // every test.
                m_live->endRelayTest(stop ? int(code - (kFirstStopCode - 1)) : 0);
            }
        }
        reply.add(unit.ackReply(QStringLiteral("ACK=OK")));
        return true;
    }
    n.clear();
    if (simCommandNumbers(body, QStringLiteral("CPVA,"), 1, &n)) {
        const quint64 mask = quint64(n.at(0));
        if (!request.refusedByFault) {
            for (int b = 0; b < kSlots; ++b) {
                const int slot = exchanged(b);
                // For slot b, bit 2b + 1 restarts the peak and bit 2b the valley. A mask of 3
                // restarts both extremes of slot 0, and bit 18 (b = 9) restarts the valley of
                // source 10.
                if ((mask >> (2 * b + 1)) & 1u)
                    m_live->restartPeak(slot);
                if ((mask >> (2 * b)) & 1u)
                    m_live->restartValley(slot);   // bit 22: valley slot 11, the deviation
            }
        }
        reply.add(unit.ackReply(QStringLiteral("ACK=OK")));
        return true;
    }
    return false;
}

bool SimProtocol09Handler::handleLine(const QByteArray& line, const QString& channel, SimUnitState& unit,
                                      SimReply& reply)
{
    Q_UNUSED(channel);
    // The whole raw line must match, ID and CR included. There is no checksum to check, so this
    // goes through handleLine rather than handle.
    if (!simIsProtocol09(unit.identity) || line != ":" + unit.identity.unitId.toLatin1() + "TMR\r")
        return false;
    m_live->keepRelayTestsAlive();
    reply.add(unit.ackReply(QStringLiteral("ACK=OK")));
    return true;
}
