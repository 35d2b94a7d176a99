#pragma once
// What every benchmark shares to fail loudly instead of timing a failure: faults planted in
// the simulated unit on request (a unit that answers nothing is "--unit-fault '* noreply
// always'"), message boxes that answer themselves and are counted, and the one way a failure
// is printed.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "unitsim/SimFault.h"
#include "unitsim/SimUnit.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <cstdio>

// "--unit-fault": faults the simulated unit plants before the bench runs, each as the
// unit's control connection takes them: "<target> <kind> [times|always] [ms]".
inline void addUnitFaultOption(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("unit-fault"),
                      QStringLiteral("Plant a fault in the simulated unit, \"<target> <kind> [times|always] [ms]\" "
                                     "(repeatable), e.g. \"* noreply always\" for a unit that answers nothing. "
                                     "Kinds: %1.")
                          .arg(simFaultKindNames()),
                      QStringLiteral("fault")});
}

// The faults of the option, read once (false, after saying why, on one that does not parse).
inline bool unitFaultsOf(const QCommandLineParser& parser, QList<SimFault>* faults)
{
    for (const QString& text : parser.values(QStringLiteral("unit-fault"))) {
        SimFault fault;
        QString error;
        if (!simParseFault(text.split(QLatin1Char(' '), Qt::SkipEmptyParts), &fault, &error)) {
            std::fprintf(stderr, "--unit-fault \"%s\": %s\n", qPrintable(text), qPrintable(error));
            return false;
        }
        faults->append(fault);
    }
    return true;
}

inline void plantUnitFaults(SimUnit& unit, const QList<SimFault>& faults)
{
    for (const SimFault& fault : faults)
        unit.addFault(fault);
}

// Boxes answer themselves from here on, each with the button that stops what asked: a box
// during a timed run is a failure to report, never a question to wait on or to retry.
inline void answerBoxesToStop()
{
    MsgBoxScript::setActive(true);
    MsgBoxScript::setHandler([](const MsgBoxRequest& request) {
        // Cancel, Abort, No, then OK; otherwise the box's default.
        for (const int code : {2, 3, 7, 1})
            if (request.buttonCodes.contains(code))
                return code;
        return request.defaultAnswer;
    });
}

// The boxes shown so far (or the last of them), one text per box, for a failure line.
inline QString boxTexts(qsizetype last = -1)
{
    const QList<MsgBoxRecord> records = MsgBoxScript::records();
    QStringList texts;
    for (const MsgBoxRecord& r : last < 0 ? records : records.mid(qMax<qsizetype>(0, records.size() - last)))
        texts << (r.title.isEmpty() ? r.message : r.title + QStringLiteral(": ") + r.message).simplified();
    return texts.join(QStringLiteral(" | "));
}

// The boxes shown so far after the label ("; boxes: <texts>"), for a failure line; empty when
// none was shown.
inline QString boxesNote(const QString& label = QStringLiteral("; boxes: "))
{
    return MsgBoxScript::records().isEmpty() ? QString() : label + boxTexts();
}

// Requests whose reply was lost, as the unit's log shows them: a request left without a reply
// when the program's next request came (on any connection: the programs ask one thing at a
// time), and a request the program sent again at once after its reply (the reply reached the
// program but was not taken). The last request, still waiting, is not counted.
struct LostReplies
{
    int unanswered = 0;
    int askedAgain = 0;
    int total() const { return unanswered + askedAgain; }
};

inline LostReplies lostReplies(const QList<SimLogEntry>& log)
{
    LostReplies lost;
    QMap<QString, QByteArray> waiting;    // channel -> request without a reply yet
    QMap<QString, QByteArray> answered;   // channel -> its last request, answered
    for (const SimLogEntry& e : log) {
        if (e.received && e.kind == SimLogEntry::Kind::Request) {
            lost.unanswered += int(waiting.size());
            waiting.clear();
            if (answered.value(e.channel) == e.bytes)
                ++lost.askedAgain;
            answered.remove(e.channel);
            waiting.insert(e.channel, e.bytes);
        } else if (e.received && e.kind != SimLogEntry::Kind::BareReturn) {
            answered.remove(e.channel);   // an acknowledge or another frame came between
        } else if (!e.received && e.kind == SimLogEntry::Kind::Reply && waiting.contains(e.channel)) {
            answered.insert(e.channel, waiting.take(e.channel));
        }
    }
    return lost;
}

// Requests sent more than once in a stretch of work, beyond their first, on any connection:
// in work that asks each thing once (a retrieve, a send), each is an exchange asked again,
// whether its reply was refused, lost on the way, or never came and the link opened anew.
inline int repeatedRequests(const QList<SimLogEntry>& log)
{
    QSet<QByteArray> seen;
    int repeated = 0;
    for (const SimLogEntry& e : log) {
        if (!e.received || e.kind != SimLogEntry::Kind::Request)
            continue;
        if (seen.contains(e.bytes))
            ++repeated;
        seen.insert(e.bytes);
    }
    return repeated;
}

// Empty while a stretch of work that asks each thing once had each answered at the first
// asking; else what the unit's log shows went wrong.
inline QString askedOnceFailure(const QList<SimLogEntry>& log)
{
    const int unanswered = lostReplies(log).unanswered;
    const int repeated = repeatedRequests(log);
    if (unanswered + repeated == 0)
        return {};
    return QStringLiteral("%1 requests the unit left unanswered, %2 asked again").arg(unanswered).arg(repeated);
}

// What a stretch of work asked of the unit: its requests in order, and the connections that
// carried them. A run that asks what a clean run of the same work asked (one with nothing
// planted in the unit), over as many connections, had nothing to recover from.
struct AskedOfUnit
{
    QList<QByteArray> requests;
    int connections = 0;
    bool operator==(const AskedOfUnit&) const = default;
};

inline AskedOfUnit askedOfUnit(const QList<SimLogEntry>& log)
{
    AskedOfUnit asked;
    QSet<QString> channels;
    for (const SimLogEntry& e : log) {
        if (e.received && e.kind == SimLogEntry::Kind::Request)
            asked.requests << e.bytes;
        if (e.received)
            channels.insert(e.channel);
    }
    asked.connections = int(channels.size());
    return asked;
}

// Empty when a run asked what its clean run asked; else how it differs, for a failure line.
inline QString unlikeCleanRun(const AskedOfUnit& run, const AskedOfUnit& clean)
{
    if (run == clean)
        return {};
    return QStringLiteral("%1 requests over %2 connections where its clean run made %3 over %4")
        .arg(run.requests.size())
        .arg(run.connections)
        .arg(clean.requests.size())
        .arg(clean.connections);
}

inline QString lostRepliesText(const LostReplies& lost)
{
    return QStringLiteral("%1 requests the unit left unanswered, %2 asked again after their reply")
        .arg(lost.unanswered)
        .arg(lost.askedAgain);
}

// "FAILED: <why>" on the figures' stream, at once (a bench's output may be cut short).
inline void printFailed(const QString& why)
{
    std::printf("FAILED: %s\n", qPrintable(why));
    std::fflush(stdout);
}
