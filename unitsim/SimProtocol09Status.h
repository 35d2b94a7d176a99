#pragma once
// The live status of a unit of firmware 8211 (protocol 0.9, two-byte checksums) on the same
// SimLiveStatus as the newer units, in that protocol's own forms:
// - "QDDB,": 20 present values in the source order 0..8, 10, 9, 12..20 (source 11 is not
//   sent); 12 peaks and 12 valleys of (value, month, day, year, hour, minute, second) in the
//   slot order 0..8, 10, 9, 11; the relay state word and the relay alarmed word, relay k at bit
//   16 - k. 190 fields.
// - "CT," + mask + "," + code + ",": code 10..21 puts relay code - 9 under test with the coil of
//   its mask bit (16 - relay); 29 ends every test; 30..41 end relay code - 29's test. The state
//   changes before the reply "ACK=OK".
// - "CPVA," + mask + ",": bit 2b + 1 restarts the peak and bit 2b the valley of slot b, where
//   slots 9 and 10 stand for each other's sources; bit 22 the deviation extreme (valley slot
//   11), bit 23 the peak of slot 11.
// - ":" + ID + "TMR" + CR: "ACK=OK", and the running tests live on.
// - "QDDb,", "QDDw,", "QDDR,": the unit has no such records ("ACK=ERR, Command Unknown").
// Which sources move their extremes follows the enabled word (the third) of the W record.
#include "unitsim/SimLiveStatus.h"
#include "unitsim/SimRequestHandler.h"

#include <memory>

// The unit of protocol 0.9 (firmware 8211).
bool simIsProtocol09(const SimIdentity& identity);

// The resource path of its default configuration, the KRVSYS0111 defaults (C, D, E, F, G, H, J,
// W, P and Y in that protocol's layouts; the V record follows the identity).
QString simProtocol09FixturePath();

// The "B" record of protocol 0.9 (after one step of the unit's values).
QString simProtocol09Status(SimLiveStatus& live, const SimRecordStore& records);

class SimProtocol09Handler : public SimRequestHandler
{
public:
    explicit SimProtocol09Handler(std::shared_ptr<SimLiveStatus> live);
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;
    bool handleLine(const QByteArray& line, const QString& channel, SimUnitState& unit, SimReply& reply) override;

private:
    std::shared_ptr<SimLiveStatus> m_live;
};
