#include "common/services/PumpWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

bool pumpWait(int milliseconds, const std::function<bool()>& until)
{
    QElapsedTimer clock;   // monotonic
    clock.start();
    if (until && until())
        return true;
    // A short heartbeat makes sure the blocking event wait returns to check the time.
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.start(2);
    const bool haveApp = QCoreApplication::instance() != nullptr;
    while (true) {
        if (haveApp)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        else
            QThread::msleep(1);
        if (until && until())
            return true;
        if (clock.elapsed() >= milliseconds)
            return false;
    }
}
