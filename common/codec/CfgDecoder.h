#pragma once
// Decoding of record strings (the unit's replies and the record lines of configuration
// and calibration files) into a configuration record.
#include "common/record/CfgRecord.h"

#include <QString>
#include <functional>

struct EditionProfile;

// What decodeCfgString returns.
enum CfgDecodeResult : int {
    CfgRejected = 0,        // no record string, protocol version 0, or integrity sum wrong
    CfgDecoded = 1,
    CfgNotSupported = 2,    // an "ACK=ERR" reply or a letter outside the list
    CfgCommandUnknown = 3,  // an "ACK=ERR, Command Unknown" reply
};

// The field for which a record string was refused.
struct CfgFieldFault
{
    QChar letter;
    int field = 0;          // its number: 1 is the field after the letter
    QString text;           // the field as it stands
    bool missing = false;   // the string ends before this field of its layout
    bool extra = false;     // the string holds this field after the last of its layout
    // For a string with another field count than its layout: the fields it holds (after its
    // letter, before a file line's sum) and those its layout has by its counts (0: more than
    // it holds, by counts that reach past its end). -1 for a fault of one field.
    int fieldCount = -1;
    int layoutCount = 0;
};

// The fault as a message names it: record C, field 5 ("abc"), record J has 35 fields where
// its layout has 37, or the field the string lacks.
QString cfgFieldFaultText(const CfgFieldFault& fault);

// A text in quotes as a message shows it: cut after 40 characters, a quote or a control
// character inside written as its code in angle brackets ("<34>1").
QString cfgQuotedText(const QString& text);

// What the decoder tells its caller's other parts; may be left empty.
struct CfgDecodeHooks
{
    // Called once a V record (protocol 1.0 and above) has been decoded into the record: the
    // owner of the link recomputes its unit-acknowledge flag from the firmware code and
    // revision (wantsUnitAck of the firmware table).
    std::function<void(const CfgRecord&)> revisionDecoded;
    // Where the decoder says which field made it refuse a string (may be null).
    CfgFieldFault* fieldFault = nullptr;
};

// Decodes one record string into the record by the layout of its letter and of the
// record's protocolVersion (which must be set before). fileMode: a line of a
// configuration or calibration file, with the K and L table markers and the integrity
// field. Fields of other letters are left as they are.
//
// Every field the layout reads as a number must be one: a whole number (an optional sign
// and digits, nothing else) within the range of what it fills (a Long, an Integer, a bit
// word of 32 bits written signed or unsigned), or a decimal number where the layout has
// one (the M factors, the R seconds). A string with any other field is refused (result 0)
// and the record is left exactly as it was; so is a file line whose integrity sum is
// wrong. hooks.fieldFault then says which field. The status values of B (present values, peak and valley values) are the
// exception: one that is not a number a Single (a present value) or a Long (a peak or
// valley) holds is kept as unreadable (UnitStatus::presentUnreadable,
// PeakValleyRecord::unreadable) and the rest of the status is read.
//
// A string holds exactly the fields of its layout (a counted layout exactly what its
// counts say), a file line its integrity sum after them: one with fewer fields, or more
// (a text split at a comma), is refused like one with a field that is no number, and
// hooks.fieldFault says how many fields it holds and how many its layout has. A minute of
// day (the setback's, the schedules', the Daily window's start) is a whole number from 0 to
// 1439 like any field of its range: never split into an hour that wraps into another time.
//
// A flag field (W's source flags, J's schedule flags, V's installed flags) reads any number
// but 0 as true and keeps the number as it came (cfgFlagField), a bit word keeps the word as it
// came (CfgBitWords), so that the encoder writes back what it did not change as it came. A
// Daily window's length (edition 2.01's J) is 0 to 1440, a whole day.
//
// An item of C, D, E, F, G, H, K, L or M whose number lies outside its table (relay 13, alarm
// 13 of an edition with 12, RTD table 4) is kept in record.asCame.unplacedItems as it came, its fields
// whole numbers like any other (M's factors decimal numbers, kept as their text with a file's K
// or L marker); a string of the letter taken replaces the letter's unplaced items, but for a
// file's K, L or M line, one of a file's lines per table, which replaces only an item of the
// same number. In the other letters such an item, and a table with more points than it holds,
// is skipped and reported once per string through the error handler.
int decodeCfgString(const QString& text, CfgRecord& record, bool fileMode,
                    const CfgDecodeHooks& hooks = {});

// The same by an edition's layouts (the one above is edition 2.02's). Edition 2.01 returns
// only 1, 0 and 2: N and every letter outside its list give 2, and a text holding "ACK=ERR"
// is decoded by its letter like any other. It reads one trigger value from the C and H
// words, no insulation-life values or option bit, J with the 16 fields of the Daily and
// Calendar windows (also in a file of the 1.1 layouts), P from protocol 0.9, alarms 1..12,
// present values 0..20 and the 23 and 21 source flags of a W record, whose possible list
// it rebuilds only in file mode. Items and flags beyond its tables are skipped and reported.
int decodeCfgString(const QString& text, CfgRecord& record, bool fileMode, const EditionProfile& edition,
                    const CfgDecodeHooks& hooks = {});

// A unit's reply to a record query as the frame layer hands it over: the record string
// followed by the reply's checksum (decimal, or two bytes with binaryChecksum) and ",", or
// an "ACK=" refusal. The checksum is no field of the record: it is taken off, and the record
// string decoded by the rules above, so a reply short of its layout never has its checksum
// read as a value. Every reader of a unit's records goes through here.
int decodeCfgReply(const QString& reply, CfgRecord& record, const EditionProfile& edition, bool binaryChecksum,
                   const CfgDecodeHooks& hooks = {});

// The record string of a record reply, its checksum taken off ("" when it has none).
QString cfgReplyRecord(const QString& reply, bool binaryChecksum);

// Whether a text is the unit's refusal ("ACK=ERR" before any ","), in an edition that tells
// refusals from records.
bool isCfgRefusal(const QString& text, const EditionProfile& edition);
