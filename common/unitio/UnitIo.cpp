/*
 * Routes each exchange with a unit through either the classified or the plain frame calls, chosen
 * by the edition's replyClassification flag, so callers get one form of reply either way. On the
 * plain path the link's timedOut flag becomes kReplyTimeout, and the raw reply is judged by
 * extractCommandReply. now() and programTitle() read only the clock and settings that the main
 * window lends.
 */
#include "common/unitio/UnitIo.h"

#include "common/link/CommFrame.h"
#include "common/link/CommLink.h"
#include "common/record/ProgramSettings.h"

QDateTime UnitIo::now() const
{
    // An empty std::function means no test clock was given, so the system time is used.
    return clock ? clock() : QDateTime::currentDateTime();
}

QString UnitIo::programTitle() const
{
    return program.oem.programTitle;
}

QString queryUnitRecord(UnitIo& io, const QString& letter)
{
    if (!io.program.edition.replyClassification)
        return getCommCfgPlain(io.link, letter, io.program.binaryCsFlag);
    return getCommCfg(io.link, letter, io.program.unitAckFlag, io.program.edition.timeouts.recordQueryMs,
                      io.program.binaryCsFlag);
}

QString sendUnitCommand(UnitIo& io, const QString& text, int timeoutMs, bool ack)
{
    if (!io.program.edition.replyClassification) {
        const QString raw = setCommCfgPlain(io.link, text, timeoutMs, io.program.binaryCsFlag);
        // timedOut is checked first because a timed-out plain exchange can still return a partial
        // reply, which must not be judged as a command reply.
        return io.link.timedOut ? kReplyTimeout : extractCommandReply(raw, io.link.unitId);
    }
    // The frame is acknowledged only when the caller asks for it and the unit's ack flag is also
    // set.
    return setCommCfg(io.link, text, ack && io.program.unitAckFlag, timeoutMs, io.program.binaryCsFlag);
}

bool unitTimedOut(const UnitIo& io, const QString& reply)
{
    return io.program.edition.replyClassification ? reply == kReplyTimeout : io.link.timedOut;
}

void applyLinkChoice(CommLink& link, const LinkChoice& choice)
{
    link.setCommSettings(choice.settings);
    link.connected = choice.connected;
}
