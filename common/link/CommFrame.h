#pragma once
#include <QString>

class CommLink;

// The instrument frame: ":" + unit ID + body + checksum + "," + carriage return, and the
// exchanges built on it. A record query "QDD" + letter + "," is answered by
// ":" + ID + "A" + record + checksum + "," + CR; a command "C" + record by
// ":" + ID + "ACK=" + result + CR. Newer units expect an acknowledge "K" + letter + ","
// (no checksum) after every good reply.

// Reply tokens besides a record or an "ACK=" reply.
inline const QString kReplyTimeout = QStringLiteral("ERR_TIMEOUT");  // no complete reply in time
inline const QString kReplyBadChecksum = QStringLiteral("ERR_CS");   // a record reply with a wrong checksum
// (the empty text: the reply did not begin with the expected head)

// The frame flags of a program, set from the unit's firmware and protocol version:
// unitAckFlag - send "K" acknowledges; binaryCsFlag - two-byte checksums (protocol below 1.0).
struct CommFrameFlags
{
    bool unitAckFlag = false;
    bool binaryCsFlag = false;
};

// The checksum of a frame's text: the sum of its byte codes, as decimal digits or, in
// binary form, as two characters (sum div 256, sum mod 256).
QString commChecksum(const QString& text, bool binary);

// ":" + unitId + body + checksum + "," + CR.
QString addCommIdCs(const QString& unitId, const QString& body, bool binary);
// The same with the link's unit ID.
QString addCommIdCs(const CommLink& link, const QString& body, bool binary);

// True when a reply's checksum matches: the field before the final "," + CR against the
// sum of every byte up to and including the comma before that field. The decimal field is
// digits only; the two-byte form is always the two bytes just before the final "," + CR
// (they may be "," or CR).
bool verifyCommCs(const QString& reply, bool binary);

// Whether text received holds a whole frame with the two-byte checksum: a "," + CR whose two
// bytes before the "," are the sum of every byte before them. Those two bytes may be "," or
// CR themselves, so the first CR that comes need not end the frame (CommLink::replyWhole).
bool binaryCsFrameWhole(const QString& received);

// Whether a reply extractRecordReply gave is the record of the letter asked ("C,..."); an
// "ACK=" reply is not, whatever follows its token.
bool isRecordOf(const QString& reply, const QString& letter);

// Whether a reply extractRecordReply gave is the record of the letter asked ("C,...") or the
// unit's refusal (":01ACK=ERR", the token before any ","). Any other "ACK=" reply is no
// record, even when a garbled one holds one after its token (":01ACK=V,20203,...").
bool isRecordOrRefusal(const QString& reply, const QString& letter);

// What a record query's reply gives its caller, as getCommCfg returns it: the record text
// (letter + "," + fields + checksum + ","), the whole reply when it is an "ACK=" reply,
// kReplyBadChecksum, or "" when the reply does not begin with the expected head. ackLetter
// (when given) receives the letter a good reply is acknowledged with, "" for none.
QString extractRecordReply(const QString& reply, const QString& unitId, const QString& letter, bool binaryCs,
                           QString* ackLetter = nullptr);
// What a command's reply gives its caller: the whole "ACK=" reply, or "".
QString extractCommandReply(const QString& reply, const QString& unitId);

// The acknowledge ":" + unitId + "K" + letter + "," + CR.
QString commAcknowledge(const QString& unitId, const QString& letter);
// Sends the acknowledge of a reply and waits out whatever comes back (timeoutMs 0: the
// link's minimum). The unit answers nothing to it, so its time-out is no lost reply.
void acknowledgeReply(CommLink& link, const QString& letter, int timeoutMs = 0);

// Queries one record letter: returns the record text (letter + "," + fields + checksum
// + ","), the whole "ACK=" reply, kReplyTimeout, kReplyBadChecksum or "". With ack a good
// reply is acknowledged (the acknowledge exchange waits out its own time-out unless the
// unit answers it). timeoutMs 0 means the link's minimum.
QString getCommCfg(CommLink& link, const QString& letter, bool ack, int timeoutMs, bool binaryCs);

// Sends one command "C" + record and returns the whole "ACK=" reply, kReplyTimeout or "".
// An empty record sends nothing and only waits for the next reply.
QString setCommCfg(CommLink& link, const QString& record, bool ack, int timeoutMs, bool binaryCs);

// ---- The plain frame of the older edition (2.01) ----
// The same frames and checksum, but no acknowledge is ever sent, no "ACK=" reply is told
// apart and no token is returned: a caller tells a time-out by the link's timedOut flag.
// Sending is split from waiting, so a caller may send and collect the reply itself with
// link.waitCommReply(); the split exchange keeps the link's guarantees (stale bytes are
// dropped when it starts, its time-out runs on the link's monotonic clock).

// The reply time-out of getCommCfgPlain, whatever the link's minimum.
constexpr int kPlainQueryTimeoutMs = 300;

// Puts the query "QDD" + letter + "," on its way; does not wait.
void sendCommQuery(CommLink& link, const QString& letter, int timeoutMs, bool binaryCs);
// Puts the command "C" + record on its way; does not wait. An empty record still sends
// ":" + ID + "C" + checksum + "," + CR.
void sendCommCommand(CommLink& link, const QString& record, int timeoutMs, bool binaryCs);
// sendCommQuery, then the wait: the receive buffer as it stands (head, checksum and CR
// included, echo removed), or "" after a time-out. Nothing of the reply is checked.
QString waitQueryAnswer(CommLink& link, const QString& letter, int timeoutMs, bool binaryCs);
// Queries one record letter with the fixed 300 ms: the record text (letter + "," + fields
// + checksum + ","), or "" for a time-out, a wrong head or letter, an "ACK=" reply and a bad
// checksum alike.
QString getCommCfgPlain(CommLink& link, const QString& letter, bool binaryCs);
// sendCommCommand, then the wait: the receive buffer as it stands, also after a time-out
// (then it may hold part of a reply). The unit's answer follows ":" + ID + "ACK=".
QString setCommCfgPlain(CommLink& link, const QString& record, int timeoutMs, bool binaryCs);
