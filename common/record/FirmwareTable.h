#pragma once
// The firmware table: which model, firmware name, product and protocol version a
// firmware code and revision stand for.
#include "common/record/CfgRecord.h"

#include <QString>

struct EditionProfile;

// Looks the record's firmwareCode up. Sets the record's model fields where the firmware
// fixes the model, and firmwareGeneration (2 for 8211, 10200 and 20200..20202, else 1).
// productText and firmwareText receive the names (both are left as they are for an
// unknown code); with showRevision ", Rev " and the revision follow the firmware name
// where the table says so. Returns the protocol version, 0 when the firmware is not
// supported.
float checkValidFirmware(CfgRecord& record, QString& productText, QString& firmwareText, bool showRevision);
// The lookup in the edition's table. Edition 2.01 knows every code by ranges and shows the
// revision as " Rev " + revision for every code; 20200 and above are protocol 1.0 there.
float checkValidFirmware(CfgRecord& record, QString& productText, QString& firmwareText, bool showRevision,
                         const EditionProfile& edition);

// The unit wants a "K" acknowledge after every good reply: firmware above 20202, or
// 20202 from revision 3.
bool wantsUnitAck(qint64 firmwareCode, qint64 revision);
inline bool wantsUnitAck(const CfgRecord& record) { return wantsUnitAck(record.firmwareCode, record.revision); }

// The n-th field (1-based) of a comma-separated line; the last field may lack its comma;
// "" when there are fewer fields.
QString getTextFromCsv(const QString& text, int n);
