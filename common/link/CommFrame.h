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
