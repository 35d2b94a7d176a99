/*
 * Answers the relay test ("CT,") and peak/valley restart ("CPVA,") commands for units outside the
 * older firmware lines, driving the shared live status. Out-of-range values get ACK=ERR. A request
 * refused by a fault still gets ACK=OK but changes nothing. A false return leaves the request to
 * other handlers.
 */
#include "unitsim/SimRelayTestHandlers.h"

#include "unitsim/SimGen1Status.h"

#include <QStringList>

// numbers is appended to, not cleared, and may keep partial values on failure. For example,
// "CT,0,3,1," gives 0, 3, 1.
bool simCommandNumbers(const QString& body, const QString& head, int count, QList<qint64>* numbers)
{
    // The head alone ("CT,") has no field and nothing to chop.
    if (!body.startsWith(head) || body.size() <= head.size() || !body.endsWith(QLatin1Char(',')))
        return false;
    const QStringList fields = body.mid(head.size()).chopped(1).split(QLatin1Char(','));
    if (fields.size() != count)
        return false;
    for (const QString& f : fields) {
        bool ok = false;
        numbers->append(f.toLongLong(&ok));
        if (!ok)
            return false;
    }
    return true;
}

SimRelayTestHandler::SimRelayTestHandler(std::shared_ptr<SimLiveStatus> live) : m_live(std::move(live)) {}

bool SimRelayTestHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    // The older lines have their own relay test (SimGen1StatusHandler).
    if (simGen1Kind(unit.identity.firmware) != SimGen1Kind::None)
        return false;
    QList<qint64> n;
    // Codes other than 0 and 1 are not handled here.
    if (!simCommandNumbers(request.body, QStringLiteral("CT,"), 3, &n) || (n.at(0) != 0 && n.at(0) != 1))
        return false;
    const int code = int(n.at(0));
    const qint64 relay = n.at(1);
    // Code 0 (start) needs relay 1..kRelays and a third number of 0 or 1. Code 1 (end) also
    // accepts relay 0.
    const bool valid = code == 0 ? relay >= 1 && relay <= SimLiveStatus::kRelays && (n.at(2) == 0 || n.at(2) == 1)
                                 : relay >= 0 && relay <= SimLiveStatus::kRelays;
    if (!valid) {
        reply.add(unit.ackReply(QStringLiteral("ACK=ERR")));
        return true;
    }
    if (!request.refusedByFault) {
        // The body is logged without its first character.
        unit.serviceLog.append(request.body.mid(1));
        if (code == 0)
            m_live->startRelayTest(int(relay), n.at(2) == 1);
        else
            m_live->endRelayTest(int(relay));
    }
    reply.add(unit.ackReply(QStringLiteral("ACK=OK")));
    return true;
}

SimPvResetHandler::SimPvResetHandler(std::shared_ptr<SimLiveStatus> live) : m_live(std::move(live)) {}

bool SimPvResetHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    // A malformed "CPVA," body still counts as handled and gets ACK=ERR.
    if (!request.body.startsWith(QLatin1String("CPVA,")) || simGen1Kind(unit.identity.firmware) != SimGen1Kind::None)
        return false;
    QList<qint64> n;
    const bool read = simCommandNumbers(request.body, QStringLiteral("CPVA,"), 1, &n);
    // Codes 0 to 11 are peaks and 128 to 139 are valleys; 130 restarts valley 2.
    const int code = read && n.at(0) >= 0 && n.at(0) <= 139 ? int(n.at(0)) : -1;
    const bool peak = code >= 0 && code <= 11;
    const bool valley = code >= 128 && code <= 139;
    if (!peak && !valley) {
        reply.add(unit.ackReply(QStringLiteral("ACK=ERR")));
        return true;
    }
    if (!request.refusedByFault) {
        if (peak)
            m_live->restartPeak(code);
        else
            m_live->restartValley(code - 128);
    }
    reply.add(unit.ackReply(QStringLiteral("ACK=OK")));
    return true;
}
