#include "common/services/PumpWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {
constexpr int kFirstBeatMs = 2;
constexpr int kLongestBeatMs = 50;

// Without an application there are no events: the time and the condition are looked at
// every millisecond.
bool sleepWait(const QElapsedTimer& clock, int milliseconds, const std::function<bool()>& until)
{
    while (true) {
        QThread::msleep(1);
        if (until && until())
            return true;
        if (clock.elapsed() >= milliseconds)
            return false;
    }
}

void pumpOnce()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
} // namespace

bool pumpWait(int milliseconds, const std::function<bool()>& until)
{
    if (!until)
        return pumpWaitForEvents(milliseconds, {});
    QElapsedTimer clock;   // monotonic
    clock.start();
    if (until())
        return true;
    if (!QCoreApplication::instance())
        return sleepWait(clock, milliseconds, until);
    // A heartbeat makes sure the blocking event wait returns to check the condition and the
    // time. It starts short and grows, so a condition that changes without an event here (set
    // by another thread) is seen soon, while a long wait wakes the program rarely; it never
    // runs past the end of the wait.
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setSingleShot(true);
    int beatMs = kFirstBeatMs;
    while (true) {
        if (!heartbeat.isActive()) {
            heartbeat.start(int(std::clamp<qint64>(milliseconds - clock.elapsed(), 1, beatMs)));
            beatMs = std::min(beatMs * 2, kLongestBeatMs);
        }
        pumpOnce();
        if (until())
            return true;
        if (clock.elapsed() >= milliseconds)
            return false;
    }
}

bool pumpWaitForEvents(int milliseconds, const std::function<bool()>& until,
                       const std::function<long long()>& nextLookMs)
{
    QElapsedTimer clock;   // monotonic
    clock.start();
    if (until && until())
        return true;
    if (!QCoreApplication::instance())
        return sleepWait(clock, milliseconds, until);
    // One timer, set for the next moment the wait has to look without an event: its end, or
    // the condition's own time. A wait nested in a handler that runs meanwhile may take the
    // timer's tick; the timer is then set again.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    qint64 wakeAt = -1;   // on the wait's clock
    while (true) {
        const qint64 now = clock.elapsed();
        qint64 at = milliseconds;
        if (nextLookMs) {
            const qint64 look = nextLookMs();
            if (look >= 0)
                at = std::min(at, now + std::max<qint64>(look, 1));
        }
        if (!wake.isActive() || at != wakeAt) {
            wakeAt = at;
            wake.start(int(std::max<qint64>(at - now, 0)));
        }
        pumpOnce();
        if (until && until())
            return true;
        if (clock.elapsed() >= milliseconds)
            return false;
    }
}
