#pragma once
// The pace of a real serial line. A pseudo-terminal or a loopback connection passes bytes
// at once; a unit's serial line takes ten bit times (start bit, eight data bits, stop bit)
// for every character. Bytes written to the pacer come out of it in order, each once its
// last bit would have gone by on a line at the baud rate, so that whoever reads them meets
// a reply as a real line delivers it: piece by piece, the last byte after the whole length.
#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>
#include <variant>
#include <deque>

class SimLinePacer : public QObject
{
public:
    using Sink = std::function<void(const QByteArray&)>;
    // Monotonic time in microseconds.
    using Clock = std::function<qint64()>;

    explicit SimLinePacer(Sink sink, QObject* parent = nullptr);

    // 0 (the start): no pacing, every byte passes at once. A change applies to bytes not yet
    // through; turning pacing off lets them all through at once.
    void setBaud(int baud);
    int baud() const { return m_baud; }
    // The time of one character at the baud rate, in microseconds (0 without pacing).
    double charTimeUs() const;

    // Tests give their own clock, and then call pump() themselves.
    void setClock(Clock clock);

    void write(const QByteArray& bytes);
    // Runs the action once everything written before it is through (at once when nothing
    // waits), before anything written after it.
    void then(std::function<void()> action);

    // Bytes written and not yet through.
    qint64 backlog() const { return m_backlog; }

    // Lets through what is due by now and runs the actions it reaches; returns how many bytes
    // went through. The pacer's own timer calls it when the next byte is due.
    qsizetype pump();

private:
    using Item = std::variant<QByteArray, std::function<void()>>;

    qint64 now() const;
    void flushAll();
    void schedule();

    Sink m_sink;
    Clock m_clock;
    QTimer m_timer;
    int m_baud = 0;
    std::deque<Item> m_queue;
    qint64 m_backlog = 0;
    qsizetype m_headSent = 0;     // bytes of the first queued piece already through
    double m_headDoneUs = 0;      // when the next byte's last bit has gone by
    double m_lineFreeUs = 0;      // when the last byte through had gone by
};
