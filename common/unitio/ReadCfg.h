#pragma once
// Identifying a connected unit and reading its configuration, one record letter at a time.
// The link must be open. Every query goes through the frame layer with the program's
// acknowledge and checksum flags; what comes back is decoded into the record.
#include "common/unitio/UnitIo.h"

#include <QString>

struct CfgRecord;
struct EditionProfile;

// Asks the unit for its V record (three tries) and checks that its firmware speaks at least
// minProtocol and that it is still the model the record names (asking the user when it is
// not). On success the V record is decoded into the record. useDefaults: the caller goes on
// with the model's defaults when the unit does not answer (the link is then marked not
// connected and the message says so).
//
// A V reply with a bad checksum is no answer: it is asked again like a silent one. A V reply
// that does not read (a field that is no number within its range, fewer fields than its layout)
// is a bad reply: asked again too, and after the third the message is the communication error
// on "QDDV". When the result is false the record is as it was.
bool checkConnectedUnit(UnitIo& io, CfgRecord& record, float minProtocol, bool useDefaults);

// The same questions and messages as checkConnectedUnit with useDefaults false (the unit
// answers, its firmware is supported, it is the record's model or the user goes on with it),
// judged on a copy: the record is never changed, whatever the unit's V holds. The acknowledge
// flag follows the unit's firmware. For an exchange that writes the record to the unit, which
// must not change the configuration it sends.
bool judgeConnectedUnit(UnitIo& io, const CfgRecord& record, float minProtocol);

// checkConnectedUnit, then every letter of letters in order, five tries each, with the
// progress window. True only when every letter was read. The letters are read into a copy of
// the record that replaces it only then: a read that does not complete leaves the record
// exactly as it was, so a configuration that is half the unit's and half the previous one
// never looks complete. A reply with a bad checksum is a failed try, so a letter is never
// skipped; nor is a reply holding a field that is no number within its range (the decoder
// refuses it): it is asked again, and the fifth is the communication error on the letter.
// Everything follows the program's edition: its firmware table, its decoder and, in
// edition 2.01, the plain frame, where a failed try is a time-out or an empty reply (an "ACK="
// refusal included) and the fifth one's message follows the link's time-out flag.
// useDefaults: the caller goes on with the model's defaults when the read fails, and the
// failure message says so on its own line (for a quietly failed N record it is the message).
// A letter the unit refuses ("ACK=ERR", "ACK=ERR, Command Unknown") is passed over, its fields
// as they were, and the read goes on; refused, when given, gets those letters in order: a read
// that is true with refusals took no record of them.
bool readCfg(UnitIo& io, const QString& letters, CfgRecord& record, float minProtocol, bool useDefaults,
             QString* refused = nullptr);

// A read that keeps what it got: when a letter fails after the unit was identified, the
// letters read before it (and V) go into the record all the same, and the failure message
// names the letter that failed (N included) and the letters kept and not read.
struct CfgPartialRead
{
    QString read;      // the letters decoded into the record, in order
    QString notRead;   // the letter that failed and those after it
    QString refused;   // the letters the unit refused, passed over as readCfg passes them
};
bool readCfgKeepingRead(UnitIo& io, const QString& letters, CfgRecord& record, float minProtocol, bool useDefaults,
                        CfgPartialRead& partial);

// "Records read and kept: C D E. Not read: F G (the model's defaults stand in their place and
// are not sent)."
QString cfgPartialReadText(const CfgPartialRead& partial);

// What a read that fails with useDefaults set adds to its message: the configuration in use
// is the model's defaults, not the unit's.
QString defaultsInUseText();

// The retrieve's letters for the record's firmware: "CDEFGHJTWP" and the firmware's extra ones.
QString retrieveLetters(const CfgRecord& record);
QString retrieveLetters(const CfgRecord& record, const EditionProfile& edition);
