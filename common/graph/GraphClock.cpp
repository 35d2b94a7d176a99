/*
 * Gives the graph two clocks behind one timer interface. SystemGraphClock measures milliseconds
 * from its construction on a process-wide monotonic timer and makes single-shot QTimers.
 * ManualGraphClock keeps its own time, which only advance moves, and fires its timers from there.
 */
#include "common/graph/GraphClock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace {

QElapsedTimer& monotonic()
{
    // Started on first use and shared by every SystemGraphClock; each one's nowMs is an offset
    // from its own start.
    static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
    return t;
}

class QtGraphTimer : public GraphTimer
{
public:
    explicit QtGraphTimer(std::function<void()> onFire)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [fire = std::move(onFire)] { fire(); });
    }
    void start(int ms) override { m_timer.start(ms); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

}   // namespace

SystemGraphClock::SystemGraphClock() : m_start(monotonic().elapsed()) {}

qint64 SystemGraphClock::nowMs() const
{
    return monotonic().elapsed() - m_start;
}

std::unique_ptr<GraphTimer> SystemGraphClock::createTimer(std::function<void()> onFire)
{
    return std::make_unique<QtGraphTimer>(std::move(onFire));
}

class ManualGraphClock::Timer : public GraphTimer
{
public:
    Timer(ManualGraphClock* clock, std::function<void()> onFire)
        : m_clock(clock), m_list(clock->m_timers), m_fire(std::move(onFire))
    {
        m_list->push_back(this);
    }
    ~Timer() override
    {
        auto& l = *m_list;
        // Each timer removes itself from the shared list when destroyed, so advance never reaches
        // a destroyed one.
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
    void start(int ms) override
    {
        m_active = true;
        m_due = m_clock->m_now + ms;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    qint64 due() const { return m_due; }
    void fire()
    {
        // Cleared before the callback, so the callback may start the timer again.
        m_active = false;
        m_fire();
    }

private:
    ManualGraphClock* m_clock;
    std::shared_ptr<std::vector<Timer*>> m_list;   // outlives the clock if a timer does
    std::function<void()> m_fire;
    bool m_active = false;
    qint64 m_due = 0;
};

ManualGraphClock::ManualGraphClock() : m_timers(std::make_shared<std::vector<Timer*>>()) {}

ManualGraphClock::~ManualGraphClock() = default;

std::unique_ptr<GraphTimer> ManualGraphClock::createTimer(std::function<void()> onFire)
{
    return std::make_unique<Timer>(this, std::move(onFire));
}

void ManualGraphClock::advance(qint64 ms)
{
    const qint64 end = m_now + ms;
    // Fire in due order, each with the clock at its due time; a fired timer may restart
    // itself or another one.
    for (;;) {
        Timer* next = nullptr;
        // Timers are in creation order, so among equal due times the earliest created fires first.
        for (Timer* t : *m_timers)
            if (t->isActive() && t->due() <= end && (!next || t->due() < next->due()))
                next = t;
        if (!next)
            break;
        // For example, at 0 with timers due 30 and 50, advance(100) fires one at 30, then the
        // other at 50, then leaves the clock at 100. max keeps time from running back for a due
        // time before now.
        m_now = std::max(m_now, next->due());
        next->fire();
    }
    m_now = end;
}
