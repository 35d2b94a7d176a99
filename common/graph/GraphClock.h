#pragma once
// The graph control's sense of time: the press time of a zoom box (held over 0.2 s) and
// the read-out timer (500 ms at rest). Tests hand the control a ManualGraphClock.
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

class GraphTimer
{
public:
    virtual ~GraphTimer() = default;
    // Fires once, ms after the last start; a start while running restarts the count.
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class GraphClock
{
public:
    virtual ~GraphClock() = default;
    // Milliseconds on a monotonic clock.
    virtual qint64 nowMs() const = 0;
    virtual std::unique_ptr<GraphTimer> createTimer(std::function<void()> onFire) = 0;
};

// The program's clock: a monotonic elapsed timer and Qt single-shot timers.
class SystemGraphClock : public GraphClock
{
public:
    SystemGraphClock();
    qint64 nowMs() const override;
    std::unique_ptr<GraphTimer> createTimer(std::function<void()> onFire) override;

private:
    qint64 m_start;
};

// A clock that moves only when told; due timers fire inside advance().
class ManualGraphClock : public GraphClock
{
public:
    ManualGraphClock();
    ~ManualGraphClock() override;
    qint64 nowMs() const override { return m_now; }
    std::unique_ptr<GraphTimer> createTimer(std::function<void()> onFire) override;
    void advance(qint64 ms);

private:
    class Timer;
    friend class Timer;
    qint64 m_now = 0;
    std::shared_ptr<std::vector<Timer*>> m_timers;
};
