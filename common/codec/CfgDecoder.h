#pragma once
// Decoding of record strings (the unit's replies and the record lines of configuration
// and calibration files) into a configuration record.
#include "common/record/CfgRecord.h"

#include <QString>
#include <functional>

// What decodeCfgString returns.
enum CfgDecodeResult : int {
    CfgRejected = 0,        // no record string, protocol version 0, or integrity sum wrong
    CfgDecoded = 1,
    CfgNotSupported = 2,    // an "ACK=ERR" reply or a letter outside the list
    CfgCommandUnknown = 3,  // an "ACK=ERR, Command Unknown" reply
};

// What the decoder tells its caller's other parts; may be left empty.
struct CfgDecodeHooks
{
    // Called once a V record (protocol 1.0 and above) has stored the firmware code and
    // revision: the owner of the link recomputes its unit-acknowledge flag from them
    // (wantsUnitAck of the firmware table).
    std::function<void(const CfgRecord&)> revisionDecoded;
};

// Decodes one record string into the record by the layout of its letter and of the
// record's protocolVersion (which must be set before). fileMode: a line of a
// configuration or calibration file, with the K and L table markers and the integrity
// field. Fields of other letters are left as they are; fields decoded before a rejection
// stay in the record.
//
// A count larger than the string holds stops decoding at the first missing field; an
// item whose number lies outside its table (or a table with more points than it holds)
// is skipped. Either is reported once per string through the error handler.
int decodeCfgString(const QString& text, CfgRecord& record, bool fileMode,
                    const CfgDecodeHooks& hooks = {});
