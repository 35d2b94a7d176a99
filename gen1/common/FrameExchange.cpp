#include "gen1/common/FrameExchange.h"

#include "common/link/CommFrame.h"
#include "common/link/CommLink.h"

#include <QScopeGuard>

namespace {
// A link that is closed (the window went, the program is ending) takes no frame: nothing is
// sent, and the exchange ends at once as one that found no answer.
bool linkClosed(const CommLink& link)
{
    return link.state != CommOpen;
}
} // namespace

QString askUnit(CommLink& link, const QString& frame, int timeoutMs, int tries,
                const std::function<QString(QString reply, bool& done)>& judge,
                const std::function<bool(const QString&)>& replyWhole)
{
    link.replyWhole = replyWhole;
    const auto forget = qScopeGuard([&link] { link.replyWhole = nullptr; });
    QString result;
    for (int attempt = 0; attempt < qMax(tries, 1); ++attempt) {
        if (linkClosed(link))
            return kReplyTimeout;
        link.sendComm(frame, timeoutMs);
        link.waitCommReply();
        if (link.timedOut) {
            result = kReplyTimeout;
            // Closed during the wait (the window went): no further try can be answered.
            if (linkClosed(link))
                break;
            continue;
        }
        bool done = false;
        result = judge(link.rxBuffer, done);
        if (done)
            break;
    }
    return result;
}

QString confirmedSet(CommLink& link, const QString& frame, int timeoutMs, int tries,
                     const std::function<QString()>& readBack, const std::function<bool(const QString&)>& accepted)
{
    QString back;
    for (int attempt = 0; attempt < qMax(tries, 1); ++attempt) {
        if (linkClosed(link))
            return tries == 0 ? QString() : QStringLiteral("ERROR") + back;
        link.sendComm(frame, timeoutMs);
        link.waitCommReply();
        if (tries == 0)
            return QString();
        // Closed during the wait (the window went): no read-back can be answered.
        if (link.timedOut && linkClosed(link))
            break;
        back = readBack();
        if (accepted(back))
            return back;
    }
    return QStringLiteral("ERROR") + back;
}
