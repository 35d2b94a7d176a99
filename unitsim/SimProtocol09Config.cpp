/*
 * Handles protocol 0.9 service commands, which the configurator sends with an extra empty last
 * field. handle parses the body three ways (clear, T service, Z calibration point) and declines
 * anything else so later handlers can take it. An invalid model is refused with ACK=ERR. Every
 * other match is acknowledged first, then logged and applied, unless the request was refused by a
 * fault. Clearing touches the optional live status and the shared P&V history. A model change
 * rewrites the records from the identity and asks for a reboot.
 */
#include "unitsim/SimProtocol09Config.h"

#include "unitsim/SimLiveStatus.h"
#include "unitsim/SimProtocol09Status.h"
#include "unitsim/SimPvHistory.h"
#include "unitsim/SimRelayTestHandlers.h"

#include <QStringList>

namespace {

constexpr int kSetModel = 5;
constexpr int kRelayMap = 6;
constexpr int kDnp3 = 8;
constexpr int kWindingCurrentOnCpu = 9;
constexpr int kRelayMapField = 9;
constexpr int kDnp3Field = 10;

// The numbers of a service command "C" + letter + "," + n1 + "," + ... + nk + ",," (the
// configurator's form: its last field is empty); false for any other shape.
bool serviceNumbers(const QString& body, const QString& head, int count, QList<qint64>* numbers)
{
    // Dropping one trailing comma turns "CT,13,2,," into "CT,13,2,", the form simCommandNumbers
    // parses. A body with only one trailing comma is rejected.
    return body.endsWith(QLatin1String(",,")) && simCommandNumbers(body.chopped(1), head, count, numbers);
}

void setVField(SimRecordStore& records, int field, qint64 value)
{
    QStringList fields = records.record(QLatin1Char('V')).split(QLatin1Char(','));
    // The split of "V,...," ends in an empty field after the last comma. Only fields before that
    // one can be replaced, and a field index beyond them leaves the record unchanged.
    if (field >= fields.size() - 1)
        return;
    fields[field] = QString::number(value);
    records.set(fields.join(QLatin1Char(',')));
}

} // namespace

bool SimProtocol09ConfigHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    if (!simIsProtocol09(unit.identity) || !request.body.startsWith(QLatin1Char('C')))
        return false;
    const QString& body = request.body;
    QList<qint64> n;
    // A delete counts only with the number 11111, so "CR,5,," is not taken here.
    const bool clear = serviceNumbers(body, QStringLiteral("CR,"), 1, &n) && n.value(0) == 11111;
    // n is emptied before each parse so that no numbers from one form reach the next.
    n.clear();
    const bool service = serviceNumbers(body, QStringLiteral("CT,"), 2, &n);
    const QList<qint64> t = n;
    n.clear();
    const bool point = serviceNumbers(body, QStringLiteral("CZ,"), 3, &n);
    if (!clear && !service && !point)
        return false;
    // An unknown model type gets ACK=ERR and changes nothing, not even the service log.
    if (service && t.at(1) == kSetModel && simModelBits(int(t.at(0))) < 0) {
        reply.add(unit.ackReply(QStringLiteral("ACK=ERR")));
        return true;
    }
    reply.add(unit.ackReply(QStringLiteral("ACK=OK")));
    // A refused request still gets its ACK=OK but leaves every state and the log untouched.
    if (request.refusedByFault)
        return true;
    // The log keeps the line without its leading 'C', for example "T,6,5,,".
    unit.serviceLog.append(body.mid(1));
    if (clear) {
        if (m_live)
            m_live->clearPeaksAndValleys();
        // Besides the live extremes, the logged P&V records and the bare lines are emptied.
        m_history->setRecords({});
        m_history->emptyBareLines();
    } else if (service) {
        const qint64 value = t.at(0);
        switch (int(t.at(1))) {
        case 2:
            if (value == 13 && m_live)
                m_live->clearRelayTimes();
            break;
        case kSetModel:
            unit.identity.model = int(value);
            unit.records.applyIdentity(unit.identity);
            // The reply carries the reboot so that the unit restarts after answering.
            reply.reboot = true;
            break;
        case kRelayMap: setVField(unit.records, kRelayMapField, value); break;
        case kDnp3: setVField(unit.records, kDnp3Field, value); break;
        case kWindingCurrentOnCpu: break;   // no record shows it
        default: break;
        }
    }
    return true;
}
