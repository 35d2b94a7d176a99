/*
 * Paces outgoing bytes to a serial line's speed, handing each byte to the sink only once its
 * ten-bit character time has passed. write queues byte pieces and then queues actions that must
 * wait until the bytes before them have gone out. pump delivers whatever is due, driven by a
 * single-shot timer or, with an injected clock, by the caller. At baud 0 nothing is paced and
 * everything queued is flushed at once, in order.
 */
#include "unitsim/SimLinePacer.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace {
// Start bit, eight data bits, stop bit.
constexpr double kBitsPerChar = 10.0;
} // namespace

SimLinePacer::SimLinePacer(Sink sink, QObject* parent) : QObject(parent), m_sink(std::move(sink))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { pump(); });
}

void SimLinePacer::setBaud(int baud)
{
    m_baud = std::max(0, baud);
    if (m_baud == 0)
        flushAll();
}

double SimLinePacer::charTimeUs() const
{
    // At 9600 baud, a character takes 10 × 1e6 / 9600 ≈ 1041.7 µs.
    return m_baud > 0 ? kBitsPerChar * 1e6 / m_baud : 0.0;
}

void SimLinePacer::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 SimLinePacer::now() const
{
    if (m_clock)
        return m_clock();
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.nsecsElapsed() / 1000;
}

void SimLinePacer::write(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_baud == 0 && m_queue.empty()) {
        m_sink(bytes);
        return;
    }
    // m_headDoneUs is when the head byte finishes. It is set here only when nothing is pending,
    // because a busy line already holds that time.
    if (m_backlog == 0) {
        // An idle line starts on this byte now; a busy one after the byte before it.
        m_headDoneUs = std::max(double(now()), m_lineFreeUs) + charTimeUs();
    }
    m_queue.emplace_back(bytes);
    m_backlog += bytes.size();
    pump();
}

void SimLinePacer::then(std::function<void()> action)
{
    if (m_queue.empty()) {
        action();
        return;
    }
    m_queue.emplace_back(std::move(action));
}

qsizetype SimLinePacer::pump()
{
    if (m_baud == 0) {
        const qint64 before = m_backlog;
        flushAll();
        return qsizetype(before);
    }
    const double t = double(now());
    const double charUs = charTimeUs();
    qsizetype through = 0;
    QByteArray out;
    while (!m_queue.empty()) {
        if (auto* action = std::get_if<std::function<void()>>(&m_queue.front())) {
            // What went through before the action goes out first.
            if (!out.isEmpty()) {
                m_sink(out);
                out.clear();
            }
            // Moved out before popping, because popping destroys the stored function.
            const auto run = std::move(*action);
            m_queue.pop_front();
            run();
            continue;
        }
        const QByteArray& piece = std::get<QByteArray>(m_queue.front());
        // Every byte whose finishing time has passed goes out in one sink call. At 9600 baud, a
        // pump 2 ms after an idle write releases one byte, since the second finishes at about 2083
        // µs.
        while (m_headSent < piece.size() && m_headDoneUs <= t) {
            out += piece.at(m_headSent++);
            m_lineFreeUs = m_headDoneUs;
            m_headDoneUs += charUs;
            --m_backlog;
            ++through;
        }
        if (m_headSent < piece.size())
            break;
        m_queue.pop_front();
        m_headSent = 0;
    }
    if (!out.isEmpty())
        m_sink(out);
    schedule();
    return through;
}

void SimLinePacer::flushAll()
{
    m_timer.stop();
    while (!m_queue.empty()) {
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        if (auto* action = std::get_if<std::function<void()>>(&item)) {
            (*action)();
        } else {
            const QByteArray piece = std::get<QByteArray>(item).mid(m_headSent);
            m_headSent = 0;
            m_backlog -= piece.size();
            m_sink(piece);
        }
    }
    m_backlog = 0;
    m_headSent = 0;
}

void SimLinePacer::schedule()
{
    // An injected clock does not advance by itself, so the caller must call pump. Otherwise the
    // timer waits until the head byte is due, rounded up to whole milliseconds.
    if (m_clock || m_backlog == 0) {
        m_timer.stop();
        return;
    }
    const double waitUs = m_headDoneUs - double(now());
    m_timer.start(std::max(0, int(std::ceil(waitUs / 1000.0))));
}
