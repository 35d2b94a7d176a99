#pragma once
// The unit's answers to a monitor's relay tests and peak/valley resets, on its live status.
#include "unitsim/SimLiveStatus.h"
#include "unitsim/SimRequestHandler.h"

#include <QList>
#include <QString>
#include <memory>

// The numbers of a command body head + n1 + "," + ... + ",": false unless there are exactly
// count fields, each a whole number.
bool simCommandNumbers(const QString& body, const QString& head, int count, QList<qint64>* numbers);

// "C" + "T,0," + relay + "," + coil + ",": the relay goes under test with that coil (before
// the reply, so the next "b" shows it); "C" + "T,1," + relay + ",0,": its test ends (relay 0:
// every test) and it returns to its normal state. Both "ACK=OK"; a relay out of 1..12 gets
// "ACK=ERR". Every relay command also keeps the running tests alive.
class SimRelayTestHandler : public SimRequestHandler
{
public:
    explicit SimRelayTestHandler(std::shared_ptr<SimLiveStatus> live);
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;

private:
    std::shared_ptr<SimLiveStatus> m_live;
};

// "C" + "PVA," + code + ",": codes 0..11 restart that peak slot, 128..138 the valley slot of
// source code - 128, 139 valley slot 11 (the deviation temperature), at the present value
// stamped with the unit's clock: "ACK=OK". Any other code: "ACK=ERR".
class SimPvResetHandler : public SimRequestHandler
{
public:
    explicit SimPvResetHandler(std::shared_ptr<SimLiveStatus> live);
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;

private:
    std::shared_ptr<SimLiveStatus> m_live;
};
