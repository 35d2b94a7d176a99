/*
 * Answers the configuration commands of a current-generation unit. Each handler returns false for
 * a body it does not take; the service, clock, calibration and record handlers take any body with
 * their prefix and answer bad fields with an error acknowledgement. Acknowledgements go out
 * without a checksum through ackReply, records framed with one through recordReply.
 * SimRecordCommandHandler takes any body beginning with "C", so it comes last, and
 * SimRtxCalibrationHandler passes valid commands for current firmware on to it by declining them.
 */
#include "unitsim/SimStandardHandlers.h"

#include "unitsim/SimCalibrationTables.h"
#include "unitsim/SimChecksum.h"
#include "unitsim/SimOlderFirmware.h"

#include <QStringList>

namespace {

const QString kUnknown = QStringLiteral("ACK=ERR, Command Unknown");

// The numbers of a command text "X,n1,n2,...,"; ok is false unless every field is a
// whole number and the text ends with ",".
QList<int> commandNumbers(const QString& text, bool* ok)
{
    QList<int> numbers;
    *ok = text.endsWith(QLatin1Char(','));
    // E.g. "T,5,4,0," splits into "T", "5", "4", "0", "": the letter and the empty tail are
    // dropped, giving 5, 4, 0 with ok true. Without the final comma ok is false and the last
    // number is lost; a field that is not a whole number is still counted (as 0) but clears ok.
    QStringList fields = text.split(QLatin1Char(','));
    fields.removeFirst(); // the command letter
    if (!fields.isEmpty())
        fields.removeLast(); // after the final ","
    for (const QString& f : fields) {
        bool fieldOk = false;
        numbers << f.toInt(&fieldOk);
        *ok = *ok && fieldOk;
    }
    return numbers;
}

} // namespace

QByteArray SimUnitState::recordReply(const QString& record) const
{
    return simFrame(identity.unitId, QStringLiteral("A") + record, binaryChecksum());
}

QByteArray SimUnitState::ackReply(const QString& text) const
{
    return ":" + identity.unitId.toLatin1() + text.toLatin1() + "\r";
}

bool SimQueryHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    const QString& body = request.body;
    // Only the exact shape "QDD" + one letter + "," is taken, e.g. "QDDV,"; longer or shorter QDD
    // bodies are left to the other handlers.
    if (!body.startsWith(QLatin1String("QDD")) || body.size() != 5 || body.at(4) != QLatin1Char(','))
        return false;
    const QChar letter = body.at(3);
    // An older unit holds no N record of its own; one stored for it (a unit that carries its
    // firmware date) is answered like any other record.
    if (unit.records.contains(letter) && (simAnswersQuery(unit.identity, letter) || letter == QLatin1Char('N')))
        reply.add(unit.recordReply(unit.records.record(letter)));
    else
        reply.add(unit.ackReply(kUnknown));
    return true;
}

bool SimServiceHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    if (!request.body.startsWith(QLatin1String("CT,")))
        return false;
    // Without the leading "C": "T,5,4,0," is what commandNumbers parses and what serviceLog keeps.
    const QString command = request.body.mid(1);
    bool ok = false;
    const QList<int> n = commandNumbers(command, &ok);
    if (!ok || n.size() != 3) {
        reply.add(unit.ackReply(QStringLiteral("ACK=ERR")));
        return true;
    }
    const int code = n.at(0), p1 = n.at(1), p2 = n.at(2);
    switch (code) {
    case 5: // set model
        // A model out of 3..9 is refused and, returning here, is neither logged nor rebooted.
        if (p1 < 3 || p1 > 9) {
            reply.add(unit.ackReply(QStringLiteral("ACK=ERR")));
            return true;
        }
        unit.identity.model = p1;
        unit.records.loadDefaults(unit.identity);
        unit.records.applyIdentity(unit.identity);
        reply.reboot = true;
        break;
    case 6: unit.records.setOptionBit(128, p1 != 0); break;  // relay map
    case 7: unit.records.setOptionBit(64, p1 != 0); reply.reboot = true; break;  // DNP3
    case 10: unit.records.setOptionBit(256, p1 != 0); reply.reboot = true; break; // ModBus
    case 15: // QUOV module, single or multiple protocols
        unit.records.setOptionBit(512, p1 != 0);
        unit.records.setOptionBit(1024, p1 != 0 && p2 != 0);
        reply.reboot = true;
        break;
    case 16: unit.records.setOptionBit(2048, p1 != 0); break; // insulation life
    // Other codes change nothing but are still logged and acknowledged.
    default: break;
    }
    unit.serviceLog.append(command);
    reply.add(unit.ackReply(QStringLiteral("ACK=OK")));
    return true;
}

bool SimClockHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    if (!request.body.startsWith(QLatin1String("CS,")))
        return false;
    const QString command = request.body.mid(1);
    bool ok = false;
    const QList<int> n = commandNumbers(command, &ok);
    if (!ok || n.size() != 6) {
        reply.add(unit.ackReply(QStringLiteral("ACK=ERR")));
        return true;
    }
    // Drops "S," so clockText keeps the six fields with their commas, as sent.
    unit.clockText = command.mid(2);
    reply.add(unit.ackReply(QStringLiteral("ACK=OK")));
    return true;
}

bool SimCalibrationHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    if (!request.body.startsWith(QLatin1String("CZ,")))
        return false;
    bool ok = false;
    const QList<int> n = commandNumbers(request.body.mid(1), &ok);
    if (!ok || n.size() != 3) {
        reply.add(unit.ackReply(QStringLiteral("ACK=ERR")));
        return true;
    }
    reply.add(unit.ackReply(QStringLiteral("ACK=WAIT")));
    // Its pause counts from the "ACK=WAIT" part, not from the request.
    reply.add(unit.ackReply(QStringLiteral("ACK=OK")), unit.calibrationDelayMs);
    return true;
}

bool SimRtxCalibrationHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    if (!request.body.startsWith(QLatin1String("CM,")))
        return false;
    // E.g. "CM,1,2,1.0,1.01," gives "1", "2", "1.0", "1.01", "": the empty last field proves the
    // final comma and is dropped, leaving 1 + 3 × count fields; "CM,0," leaves just "0".
    QStringList fields = request.body.mid(3).split(QLatin1Char(','));
    bool ok = !fields.isEmpty() && fields.last().isEmpty();
    if (ok)
        fields.removeLast();
    bool countOk = false;
    const int count = fields.value(0).toInt(&countOk);
    ok = ok && countOk && count >= 0 && count <= 3 && fields.size() == 1 + 3 * count;
    for (int i = 0; ok && i < count; ++i) {
        bool outputOk = false, factoryOk = false, userOk = false;
        const int output = fields.at(1 + 3 * i).toInt(&outputOk);
        const double factory = fields.at(2 + 3 * i).toDouble(&factoryOk);
        const double user = fields.at(3 + 3 * i).toDouble(&userOk);
        ok = outputOk && factoryOk && userOk && output >= 1 && output <= 3 && factory >= 0.8 && factory <= 1.2
            && user >= 0.95 && user <= 1.05;
    }
    if (ok && simIsOlderFirmware(unit.identity)) {
        // The older firmware takes its time over the coefficients, as over a calibration point.
        if (!request.refusedByFault)
            unit.records.set(request.body.mid(1));
        reply.add(unit.ackReply(QStringLiteral("ACK=OK")), unit.calibrationDelayMs);
        return true;
    }
    // Valid on current firmware: declined so that SimRecordCommandHandler, later in the list,
    // stores it and acknowledges at once.
    if (ok)
        return false;
    reply.add(unit.ackReply(QStringLiteral("ACK=ERR")));
    return true;
}

bool SimRecordCommandHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    if (!request.body.startsWith(QLatin1Char('C')))
        return false;
    const QString record = request.body.mid(1);
    // The record must be a letter and a comma: e.g. "CV,..." stores "V,..."; "C" alone or "CQX" is
    // unknown.
    if (record.size() < 2 || record.at(1) != QLatin1Char(',') || !record.at(0).isLetter()) {
        reply.add(unit.ackReply(kUnknown));
        return true;
    }
    unit.records.set(record);
    reply.add(unit.ackReply(QStringLiteral("ACK=OK")));
    return true;
}

std::vector<std::unique_ptr<SimRequestHandler>> simConfigurationHandlers()
{
    std::vector<std::unique_ptr<SimRequestHandler>> handlers;
    // The calibration tables take their commands before the generic ones would.
    handlers.push_back(std::make_unique<SimCalibrationTablesHandler>());
    handlers.push_back(std::make_unique<SimQueryHandler>());
    handlers.push_back(std::make_unique<SimServiceHandler>());
    handlers.push_back(std::make_unique<SimClockHandler>());
    handlers.push_back(std::make_unique<SimCalibrationHandler>());
    handlers.push_back(std::make_unique<SimRtxCalibrationHandler>());
    // Last, since it takes every body that begins with "C" and would shadow the service, clock and
    // calibration handlers.
    handlers.push_back(std::make_unique<SimRecordCommandHandler>());
    return handlers;
}
