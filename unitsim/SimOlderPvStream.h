#pragma once
// The peak/valley download and delete of a unit of protocol 0.9 (firmware 8211).
//
// ":" + ID + "P&V," + two-byte checksum + "," + CR is answered by one bare line per slot,
// "code,value,month,day,year,hour,minute,second" + CR: the 12 peaks (codes 0 to 11), then the
// 12 valleys (128 to 138, and 139 for the deviation temperature's slot), with no count line,
// no checksum and no closing line; the lines are paced as the history's record lines are.
// On the wire the unit has channels 2 and 3 the other way round: source 9's slots go out as
// codes 10 and 138, source 10's as 9 and 137. An empty slot goes out with its date all 0.
// The command "C" + "R,11111," is answered by ":" + ID + "ACK=OK" + CR after the history's
// delete delay, and every slot is emptied.
#include "unitsim/SimRequestHandler.h"

#include <QStringList>
#include <memory>

class SimLiveStatus;
class SimPvHistory;

// The unit's 24 lines from its slots.
QStringList simProtocol09PvLines(const SimLiveStatus& live);

class SimProtocol09PvHandler : public SimRequestHandler
{
public:
    SimProtocol09PvHandler(std::shared_ptr<SimLiveStatus> live, std::shared_ptr<SimPvHistory> history)
        : m_live(std::move(live)), m_history(std::move(history))
    {
    }
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;

private:
    std::shared_ptr<SimLiveStatus> m_live;
    std::shared_ptr<SimPvHistory> m_history;
};
