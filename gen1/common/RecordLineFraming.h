#pragma once
// The record-line framing of the older units (format level 4 and up): a query asks for one
// record by its letter, a set sends one whole record line and is proved by reading it back.
//   query  ":" + ID + "QDD" + X + "," + S1 S2 + "," + CR
//   set    ":" + address + "C" + X + "," + fields + "," + S1 S2 + "," + CR
//   reply  ":" + ID + "A" + X + "," + payload + S1 S2 + "," + CR
// S1 S2: the two-byte checksum of the link's frame layer. No acknowledgement, no "ACK=".
#include <QString>
#include <functional>

struct Gen1Context;
class NoteBox;

// The answer (X + "," + payload) of a query, or "ERR_TIMEOUT", "ERR_CS", or "" (a reply with
// another head). At least one and at most tries attempts.
QString getCfgQ(Gen1Context& ctx, const QString& letter, int timeoutMs, int tries);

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
// and stores it in the data string; "" on success, else the message to show.
QString retrieveCfg(Gen1Context& ctx, const QString& key, const QString& index, NoteBox& note);

// Reads the records of the letters, in order, into the data string under the retrieve mark,
// the progress window's bar going from 0 to the number of letters. "" when all came (the link
// still open, the mark still set). Otherwise the message to show: the link is closed, the
// progress window unloaded, the mark cleared, and the data string, its saved copy and its
// changed mark are as they were before, so that no mix of two configurations is left behind.
QString retrieveRecords(Gen1Context& ctx, const QString& letters);

// The end of a retrieve whose records all came: the link closed, the controls updated from
// the records behind "Updating controls. Please wait..." and "Done!", each with its pause,
// the progress window unloaded and the retrieve mark cleared.
void finishRetrieve(Gen1Context& ctx, const std::function<void()>& updateControls);

// Sends every line of the note with the progress window; shows its own failure message.
// A note with a line that cannot travel inside one frame sends nothing.
void sendPars(Gen1Context& ctx, NoteBox& note);

// Whether every line of the note can be sent as it stands (refusedLine gets the first that
// cannot): a record line (level 4 and up) is a letter, "," and fields, each ended by ",", free
// of ":" and control characters; a key line (level 3 and below) its key and hexadecimal digits.
bool noteSendable(const QString& note, int cfgLevel, QString* refusedLine = nullptr);
