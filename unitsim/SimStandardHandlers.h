#pragma once
// The configuration personality of a current-generation unit: record queries and record
// commands, service and clock commands, calibration points.
#include "unitsim/SimRequestHandler.h"

#include <memory>
#include <vector>

// "QDD" + letter + ",": the stored record, or "ACK=ERR, Command Unknown".
class SimQueryHandler : public SimRequestHandler
{
public:
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;
};

// "C" + "T," + code + "," + p1 + "," + p2 + ",": "ACK=OK". The codes that reboot a real unit
// (5 set model, 7 DNP3, 10 ModBus, 15 QUOV) make it go away for its reboot time; the
// option codes change the V record so that the retrieve after them sees the new state.
class SimServiceHandler : public SimRequestHandler
{
public:
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;
};

// "C" + "S," + year, month, day, hour, minute, second: "ACK=OK".
class SimClockHandler : public SimRequestHandler
{
public:
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;
};

// "C" + "Z," + table, point, value: "ACK=WAIT" at once, "ACK=OK" after the calibration delay.
class SimCalibrationHandler : public SimRequestHandler
{
public:
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;
};

// "C" + "M," + count + count x (output, factory coefficient, user coefficient): the unit
// takes retransmit coefficients only within their ranges (factory 0.8 to 1.2, user 0.95 to
// 1.05). Outside them, or malformed, "ACK=ERR" and nothing is stored; inside them the record
// handler after this one stores it.
class SimRtxCalibrationHandler : public SimRequestHandler
{
public:
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;
};

// "C" + record: stored under its letter, "ACK=OK".
class SimRecordCommandHandler : public SimRequestHandler
{
public:
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;
};

// The handlers above in the order they are tried.
std::vector<std::unique_ptr<SimRequestHandler>> simConfigurationHandlers();
