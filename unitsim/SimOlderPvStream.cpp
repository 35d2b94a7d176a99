/*
 * Builds the protocol 0.9 peak/valley download as bare lines taken from the live slots, and
 * handles its delete. Before answering, the handler checks the unit's protocol. It then either
 * streams the history's bare lines or clears the slots and bare lines.
 */
#include "unitsim/SimOlderPvStream.h"

#include "unitsim/SimLiveStatus.h"
#include "unitsim/SimProtocol09Status.h"
#include "unitsim/SimPvHistory.h"

namespace {

constexpr int kValleyBase = 128;
constexpr int kDeviationValley = 139;

// The code a slot's line carries on the wire.
int wireCode(int code)
{
    // Swaps codes 9/10 and 137/138 and passes every other code through unchanged.
    switch (code) {
    case 9: return 10;
    case 10: return 9;
    case 137: return 138;
    case 138: return 137;
    default: return code;
    }
}

QString slotLine(int code, const SimExtreme& extreme)
{
    QString fields = simExtremeText(extreme);
    // The wire line is "code," followed by the extreme's fields, with no trailing comma.
    fields.chop(1);   // the trailing ","
    return QString::number(wireCode(code)) + QLatin1Char(',') + fields;
}

} // namespace

QStringList simProtocol09PvLines(const SimLiveStatus& live)
{
    QStringList lines;
    for (int slot = 0; slot < SimLiveStatus::kSlots; ++slot)
        lines << slotLine(slot, live.peak(slot));
    for (int slot = 0; slot < SimLiveStatus::kSlots; ++slot)
        lines << slotLine(slot == SimLiveStatus::kSlots - 1 ? kDeviationValley : kValleyBase + slot, live.valley(slot));
    return lines;
}

bool SimProtocol09PvHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    if (!simIsProtocol09(unit.identity))
        return false;
    if (request.body == QLatin1String("P&V,")) {
        // Lines set on the history take the place of the live slots. Only when none are set are
        // the 24 slot lines sent.
        reply = m_history->bareStreamReply(m_history->bareLines().value_or(simProtocol09PvLines(*m_live)));
        return true;
    }
    if (request.body == QLatin1String("CR,11111,")) {
        // The acknowledge waits for the history's delete delay. The slots and bare lines are
        // cleared at once, before that reply leaves.
        reply.add(unit.ackReply(QStringLiteral("ACK=OK")), m_history->deleteDelay());
        m_live->clearPeaksAndValleys();
        m_history->emptyBareLines();
        return true;
    }
    return false;
}
