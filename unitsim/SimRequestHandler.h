#pragma once
// Request handlers: the unit tries its handlers in order and the first that takes a request
// answers it. Each personality of the unit (configuration records, live status, logged
// data, boot loader, older generation) is a set of handlers added to a SimUnit.
#include "unitsim/SimIdentity.h"
#include "unitsim/SimLoaderState.h"
#include "unitsim/SimRecordStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// One good frame addressed to this unit.
struct SimRequest
{
    QByteArray raw;   // the frame as it arrived, CR included
    QString body;     // between the unit ID and the checksum, e.g. "QDDV," or "CT,5,4,0,"
    QString channel;
    // A planted fault answers for the unit as if it never took the request (silence, a
    // refusal, a dropped connection): a handler that would change the unit's state leaves it.
    bool refusedByFault = false;
};

// What the unit sends back: pieces of bytes, each after a pause counted from the piece
// before it (the first from the request).
struct SimReplyPart
{
    int delayMs = 0;
    QByteArray bytes;
    bool lost = false;   // logged as sent, but never written to the line
};

// How the line ends once a reply is out.
enum class SimLineEnd
{
    Open,    // stays as it is
    Close,   // the unit closes its TCP connection
    Reset,   // the unit resets its TCP connection
};

struct SimReply
{
    QList<SimReplyPart> parts;
    bool reboot = false; // the unit goes away for its reboot time once the reply is out
    SimLineEnd lineEnd = SimLineEnd::Open;
    int streamMs = 0;    // > 0: after the parts, bytes without a CR at this interval
    // The parts that follow, made a batch at a time once the parts before them are out (empty:
    // none left), so that a long stream is not built before its first byte goes.
    std::function<QList<SimReplyPart>()> more;

    void add(const QByteArray& bytes, int delayMs = 0) { parts.append({delayMs, bytes}); }
    bool isEmpty() const { return parts.isEmpty() && !more && lineEnd == SimLineEnd::Open && streamMs <= 0; }
};

// The unit's state as handlers see it. Handlers run with the unit locked, so they read and
// change it freely but must not block.
class SimUnitState
{
public:
    SimIdentity identity;
    SimRecordStore records;
    int calibrationDelayMs = 500;  // from "ACK=WAIT" to the final answer of a calibration point
    bool factoryTables = true;     // the unit holds factory calibration tables to restore
    QString clockText;             // the last "S," command's date and time fields
    QList<QString> serviceLog;     // service commands taken, as sent ("T,5,4,0,")
    SimLoaderState loader;         // the boot loader's options and what it is doing
    int lineBaud = 0;              // pseudo-terminal: the only speed the unit hears (0 any)

    bool binaryChecksum() const { return identity.binaryChecksum(); }

    // ":" + id + "A" + record + checksum + "," + CR
    QByteArray recordReply(const QString& record) const;
    // ":" + id + text + CR, no checksum ("ACK=OK", "ACK=ERR, Command Unknown", ...)
    QByteArray ackReply(const QString& text) const;
};

class SimRequestHandler
{
public:
    virtual ~SimRequestHandler() = default;
    // Takes the request and fills the reply (which may stay empty: taken, not answered),
    // or returns false to let the next handler try.
    virtual bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) = 0;

    // Every line the unit receives is offered here first, as it arrived (CR included),
    // whatever its shape: a bare CR, a line without a checksum such as ":00TMR", a boot-loader
    // command or record. Taking it (true) ends its handling; false lets the frame handling go on.
    virtual bool handleLine(const QByteArray& line, const QString& channel, SimUnitState& unit, SimReply& reply)
    {
        return false;
    }
};
