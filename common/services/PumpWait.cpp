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
} // namespace

bool pumpWait(int milliseconds, const std::function<bool()>& until)
{
    QElapsedTimer clock;   // monotonic
    clock.start();
    if (until && until())
        return true;
    // A heartbeat makes sure the blocking event wait returns to check the condition and the
    // time. It starts short and grows, so a condition that changes without an event here (set
    // by another thread) is seen soon, while a long wait wakes the program rarely; it never
    // runs past the end of the wait.
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setSingleShot(true);
    int beatMs = kFirstBeatMs;
    const bool haveApp = QCoreApplication::instance() != nullptr;
    while (true) {
        if (haveApp) {
            if (!heartbeat.isActive()) {
                heartbeat.start(int(std::clamp<qint64>(milliseconds - clock.elapsed(), 1, beatMs)));
                beatMs = std::min(beatMs * 2, kLongestBeatMs);
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        } else {
            QThread::msleep(1);
        }
        if (until && until())
            return true;
        if (clock.elapsed() >= milliseconds)
            return false;
    }
}
