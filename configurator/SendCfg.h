#pragma once
// Sending the configuration record to the unit, letter by letter (Communication, Send).
// The sequencer calls this one function with the link open.
#include "common/unitio/UnitIo.h"

#include <QString>

struct CfgRecord;

// Before anything is written: the record is checked against the limits of the editor windows
// (a value no window can change holds nothing: it goes back as it came) and every record
// string is built (a value outside them, or a string that cannot be built,
// sends nothing, not even the identity query, and the message names each); the unit is checked to be there and to be the one the record
// is for, by its V, which changes nothing in the record (the configuration sent is the one
// the user has, whatever module or options the unit's V names); then its upload password is read from the unit itself (its P record; the record
// may come from a file, which carries none) and asked for when it is not 0; the user
// confirms the values still to be set, a configuration without cooling stages
// (requireCooling) and the overwrite. Then each letter is encoded and sent, with up to three
// repeats.
//
// letters: the send letters for the record's firmware; missingParameters: the report's
// lines still to be set; requireCooling: the "Require Cooling Equipment" option;
// unitCfgRead: the unit's own configuration has been read (or written) by this program, and
// when it has not the overwrite question says so. True when every letter was taken by the
// unit; false when the user stopped it or a letter failed (the letters sent before it stay
// written in the unit, and the failure message names those and the ones it still holds
// unchanged).
// heldLetters: records the unit was never read for, left out of letters; the overwrite
// question names them, and with nothing else to send nothing is sent.
bool sendCfg(UnitIo& io, const QString& letters, CfgRecord& record, const QString& missingParameters,
             bool requireCooling, float minProtocol, bool unitCfgRead, const QString& heldLetters = QString());

