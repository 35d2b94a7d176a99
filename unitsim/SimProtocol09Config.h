#pragma once
// The configuration side of a unit of firmware 8211 (protocol 0.9, two-byte checksums), the
// KRVSYS0111 firmware. Its records (C, D, E, F, G, H, J, W, P and Y, from its defaults) are
// answered and stored by the configuration handlers as they are; this handler takes what
// the unit does differently. The configurator sends its service commands as a record line
// whose last field is empty ("T,13,2," goes out as the line "T,13,2,,"), and every one of
// them is answered ":" + ID + "ACK=OK" + CR at once:
// - "R,11111,,": the peaks, the valleys and the P&V log are emptied;
// - "T,13,2,,": the relays' accumulated times are cleared;
// - "T,m,5,,": the unit becomes model type m (3..9): the model flags of its V record change,
//   its other records stay, and it reboots (refusing connections for its reboot time);
// - "T,x,6,,": the relay map option (V field 9) becomes x; "T,x,8,,": the DNP3 option (V field
//   10) becomes x; "T,1,9,,": winding current 1 on the CPU board (no V field; logged only);
// - "Z,t,p,v,,": a calibration point of table t, logged (no ACK=WAIT before the ACK=OK).
// Each is kept in the service log as the line it came as ("T,6,5,,"). Other forms of "T" and
// "R" (the relay tests, the logged-data utility's "R,11111,") are left to the handlers after it.
#include "unitsim/SimRequestHandler.h"

#include <memory>

class SimLiveStatus;
class SimPvHistory;

class SimProtocol09ConfigHandler : public SimRequestHandler
{
public:
    explicit SimProtocol09ConfigHandler(std::shared_ptr<SimPvHistory> history) : m_history(std::move(history)) {}
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;
    // The live status, once the unit has one (peaks, valleys and relay times to clear).
    void setLiveStatus(std::shared_ptr<SimLiveStatus> live) { m_live = std::move(live); }

private:
    std::shared_ptr<SimPvHistory> m_history;
    std::shared_ptr<SimLiveStatus> m_live;
};
