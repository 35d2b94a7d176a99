#pragma once
// Faults a test plants in the unit: each one spoils the replies to the requests it targets,
// a given number of times.
//
// Targets name a request by its head: a record letter ("G") or "QDDG" for the query of that
// letter, "Q" for any query; "CG" for the command that writes record G, "CT" for any service
// command and "CT5" for service code 5, "CS" for the clock, "CZ" for calibration points,
// "CPVA" for a command named by a word, "C" for any command; "REC" for the download of the
// logged data; "*" for anything answered.
#include <QList>
#include <QString>
#include <QStringList>

enum class SimFaultKind
{
    NoReply,      // "noreply": silence
    BadChecksum,  // "badcs": a record reply with a wrong checksum
    OtherUnit,    // "otherid": the reply names another unit ID
    OtherLetter,  // "otherletter": a record reply for another letter
    AckErr,       // "err": ":" + id + "ACK=ERR" instead of the reply
    Unknown,      // "unknown": ":" + id + "ACK=ERR, Command Unknown" instead of the reply, as a unit
                  // that does not know the request answers
    AckRecord,    // "ackrecord": a garbled acknowledge holding a record of another firmware and
                  // model after its token, ":" + id + "ACK=V,20203,5,0,7,0,", instead of the reply
    WaitOnly,     // "wait": ":" + id + "ACK=WAIT" and then nothing
    Chunks,       // "chunks": the reply in three pieces, param ms apart (default 50)
    Echo,         // "echo": the request echoed ahead of the reply
    Late,         // "late": the reply param ms late (default 1000)
    Close,        // "close": no reply; the unit closes its TCP connection (silence on the pseudo-terminal)
    Reset,        // "reset": no reply; the unit resets its TCP connection (silence on the pseudo-terminal)
    Stream,       // "stream": instead of the reply, 100 bytes without a CR every param ms (default 5),
                  // until the PC sends again or the line closes
    ShortRecord,  // "short": a record reply without its last param fields (default 2), its checksum
                  // made right for what is left
    LongRecord,   // "long": a record reply with param fields "0" more (default 1) after its last,
                  // its checksum made right
    Lost,         // "lost": the reply made and logged as sent, then lost on the way (never written
                  // to the line), as a link that drops a write does
};

struct SimFault
{
    QString target;
    SimFaultKind kind = SimFaultKind::NoReply;
    int times = 1;   // replies to spoil; negative: every one
    int param = 0;   // milliseconds for "chunks", "late" and "stream", fields for "short" and
                     // "long"; 0 takes the default
};

// A fault on a target, spoiling that many replies (negative: every one).
SimFault simFault(const QString& target, SimFaultKind kind, int times = 1, int param = 0);

QString simFaultKindName(SimFaultKind kind);
// Every kind's name, separated by blanks, for help texts.
QString simFaultKindNames();

// Words: target, kind, [times or "always"], [param]; e.g. "G noreply 3", "CZ late 1 2500".
bool simParseFault(const QStringList& words, SimFault* fault, QString* error = nullptr);
QString simFaultText(const SimFault& fault);

// The targets that a request body ("QDDG,", "CT,5,4,0,", ...) answers to.
QStringList simFaultKeys(const QString& body);
