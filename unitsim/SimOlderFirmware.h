#pragma once
// Units of the older current-generation firmware (20200 and 20201, protocol 1.0): which record
// letters they answer and the configuration they start with. Such a unit holds twelve alarms
// with one trigger value each, a Daily and a Calendar alarm-time window, no insulation-life
// values and no N record; it wants no acknowledge.
#include <QChar>
#include <QString>

struct SimIdentity;

// Firmware 20200 or 20201.
bool simIsOlderFirmware(const SimIdentity& identity);

// The record letters the unit answers to a query: 20201 "CDEFGHJTWPIUKLMV"; 20200 from
// revision 5 "CDEFGHJTWPIV"; 20200 below it "CDEFGHJTWPV". Empty for every other firmware
// (no restriction). Any other letter, N included, gets "ACK=ERR, Command Unknown".
QString simOlderFirmwareLetters(const SimIdentity& identity);

// Whether the unit answers a query for the letter.
bool simAnswersQuery(const SimIdentity& identity, QChar letter);

// The resource path of the older firmware's default configuration (every model starts from
// the KP unit's; applyIdentity then sets the model).
QString simOlderFixturePath();
