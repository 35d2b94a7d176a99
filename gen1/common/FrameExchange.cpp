#include "gen1/common/FrameExchange.h"

#include "common/link/CommFrame.h"
#include "common/link/CommLink.h"

QString askUnit(CommLink& link, const QString& frame, int timeoutMs, int tries,
                const std::function<QString(QString reply, bool& done)>& judge)
{
    QString result;
    for (int attempt = 0; attempt < qMax(tries, 1); ++attempt) {
        link.sendComm(frame, timeoutMs);
        link.waitCommReply();
        if (link.timedOut) {
            result = kReplyTimeout;
            // Closed during the wait (the window went): no further try can be answered.
            if (link.state != CommOpen)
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
        link.sendComm(frame, timeoutMs);
        link.waitCommReply();
        if (tries == 0)
            return QString();
        // Closed during the wait (the window went): no read-back can be answered.
        if (link.timedOut && link.state != CommOpen)
            break;
        back = readBack();
        if (accepted(back))
            return back;
    }
    return QStringLiteral("ERROR") + back;
}
