#pragma once
// The least time the link's rules let an exchange take, for the floors the benchmarks print.
// The receive timer ticks every 50 ms from the send (the monitors, the launch pad and the older
// generation's programs).
//
// The standard link (the current generation's programs) looks at what has come only on its
// ticks, and takes a reply on the tick after the tick that saw its CR: about 100 ms on TCP.
// The revised link (the launch pad and the older generation's programs) also takes data in
// the moment the socket reports it, and completes the reply on the next tick: about 50 ms.
// A TCP open waits 200 ms before it looks at the connection, then 20 ms, sends a CR and waits
// 20 ms more.
#include "unitsim/SimLog.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

constexpr double kReceiveTickMs = 50;
constexpr double kTcpOpenBeforeCrMs = 200 + 20;   // the open before its CR
constexpr double kTcpOpenMs = kTcpOpenBeforeCrMs + 20;

enum class ReplyTaking { Standard, Revised };

// From the send to the reply taken, for a unit that answers after latencyMs.
inline double replyFloorMs(double latencyMs, ReplyTaking taking)
{
    // The first tick at or after the reply's CR sees it.
    const double seenOnTick = std::max(1.0, std::ceil(latencyMs / kReceiveTickMs));
    return (taking == ReplyTaking::Standard ? seenOnTick + 1 : seenOnTick) * kReceiveTickMs;
}

// What the unit's log shows of a stretch of work: the requests (good frames, acknowledges not
// counted) and how many of them went unanswered, the unit's reply latency summed over them,
// the floor of their replies, and the TCP connections (opens) that carried them.
struct LoggedExchanges
{
    int requests = 0;
    int unanswered = 0;   // requests the unit left without a reply before the next one came
    int pending = 0;      // requests still waiting for their reply at the log's end
    int opens = 0;
    double latencyMs = 0;
    double replyFloorMs = 0;
};

inline LoggedExchanges loggedExchanges(const QList<SimLogEntry>& log, ReplyTaking taking)
{
    LoggedExchanges out;
    QMap<QString, qint64> asked;   // channel -> time of the request waiting for its reply
    QSet<QString> channels;
    for (const SimLogEntry& e : log) {
        if (e.received)
            channels.insert(e.channel);
        if (e.received && e.kind == SimLogEntry::Kind::Request) {
            ++out.requests;
            if (asked.contains(e.channel))
                ++out.unanswered;
            asked.insert(e.channel, e.elapsedMs);
        } else if (!e.received && e.kind == SimLogEntry::Kind::Reply && asked.contains(e.channel)) {
            const double latency = double(e.elapsedMs - asked.take(e.channel));
            out.latencyMs += latency;
            out.replyFloorMs += replyFloorMs(latency, taking);
        }
    }
    out.opens = int(channels.size());
    out.pending = int(asked.size());
    return out;
}
