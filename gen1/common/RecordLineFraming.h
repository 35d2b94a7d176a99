#pragma once
// The record-line framing of the older units (format level 4 and up): a query asks for one
// record by its letter, a set sends one whole record line and is proved by reading it back.
//   query  ":" + ID + "QDD" + X + "," + S1 S2 + "," + CR
//   set    ":" + address + "C" + X + "," + fields + "," + S1 S2 + "," + CR
//   reply  ":" + ID + "A" + X + "," + payload + S1 S2 + "," + CR
// S1 S2: the two-byte checksum of the link's frame layer. No acknowledgement, no "ACK=".
// S1 or S2 may be a CR: a reply is read until its checksum holds before its "," CR
// (binaryCsFrameWhole), over a serial line and TCP alike, however its bytes come in pieces.
#include <QString>
#include <QStringList>
#include <functional>

struct Gen1Context;
struct RecordLayouts;
class NoteBox;

// The answer (X + "," + payload) of a query, or "ERR_TIMEOUT", "ERR_CS", or "" (a reply with
// another head). At least one and at most tries attempts. An answer that fits does not pass
// (when given) is a bad reply, as a wrong checksum is: the next try asks again.
QString getCfgQ(Gen1Context& ctx, const QString& letter, int timeoutMs, int tries,
                const std::function<bool(const QString& answer)>& fits = {});

// The message for an answer of getCfgQ that is no reply: "No response…" after the time-out,
// "Communication Error…" for bad checksums or only replies of another head; "" for a reply.
QString replyFailureText(const QString& answer);

// Trims the reply back to its last "," + CR and checks the two bytes before the final ","
// against the sum of everything before them.
bool verifyCsQ(QString& reply);

// Sends X + "," + fields + "," and reads it back (3 tries a read-back): the read-back when it
// matches (or differs only as the unit may round it), "ERROR" + the last read-back when no
// attempt matched; with 0 tries one set and "" (nothing read back).
QString setCfgQ(Gen1Context& ctx, const QString& letter, const QString& fields, int timeoutMs, int tries);

// Reads one record (a one-letter key) or key (longer keys, the key framing) from the unit
// and stores it in the data string; "" on success, else the message to show. With layouts, a
// record answer they refuse (recordRefusal: its letter, count or a field that is no whole
// number) is a bad reply; so is a key's value that is not hexadecimal digits.
QString retrieveCfg(Gen1Context& ctx, const QString& key, const QString& index, NoteBox& note,
                    const RecordLayouts* layouts = nullptr);

// Reads the records the program reads (ctx.records), in order, into the data string under the
// retrieve mark, the progress window's bar going from 0 to their number; an answer whose
// field count its layouts do not allow is a bad reply. "" when all came (the link still open,
// the mark still set). Otherwise the message to show: the link is closed, the progress window
// unloaded, the mark cleared, and the data string, its saved copy and its changed mark are as
// they were before, so that no mix of two configurations is left behind.
QString retrieveRecords(Gen1Context& ctx);

// The end of a retrieve whose records all came: the link closed, the controls updated from
// the records behind "Updating controls. Please wait..." and "Done!", each with its pause,
// the progress window unloaded and the retrieve mark cleared.
void finishRetrieve(Gen1Context& ctx, const std::function<void()>& updateControls);

// A Send planned whole before its first frame: the lines as they go out, as the note holds them
// (a field no one changed as it came, " 700" or "700.0" too); refusal says why none may go out: a line the retrieve does
// not read (noteSendable), a value outside its field's range, or a record whose frame cannot
// be built (its byte sum beyond what the frame's two checksum bytes carry).
struct SendPlan
{
    QStringList lines;
    QString refusal;   // "" when the plan can be sent
};
SendPlan planSend(const Gen1Context& ctx, const QString& note);
// The box of a refused plan: "The configuration cannot be sent.", why, "Nothing was sent.".
QString sendRefusalText(const QString& refusal);

// Sends every line of the note with the progress window; shows its own failure message.
// A note whose plan is refused sends nothing and shows why.
void sendPars(Gen1Context& ctx, NoteBox& note);

// After an open or a retrieve: the values of a data string outside their ranges named in one
// box (intro first, then those no window changes, which do not hold the Send, then the fields
// kept in another text than a plain number's and those after a layout: asCameFields), "" when
// there are none; the document keeps them.
QString outOfRangeMessage(const Gen1Context& ctx, const QString& dataString, const QString& intro);

// Whether every line of the note can be sent as it stands (refusal gets why the first that
// cannot): at level 4 and up a record the layouts read (recordLinesRefusal), so that nothing
// the retrieve does not read ever goes out; at level 3 and below a key line, its key and
// hexadecimal digits.
bool noteSendable(const QString& note, int cfgLevel, const RecordLayouts& layouts, QString* refusal = nullptr);
