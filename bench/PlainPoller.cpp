// The yardstick of the monitors' cost at rest: a plain Qt program that polls a unit over TCP
// with the frames it is given, at the period it is given, and shows each reply's fields in a
// table. Each poll connects, sends the frames in order (a frame marked for a reply waits for
// the reply's CR before the next goes out), and closes. It waits on nothing but its sockets'
// signals and one timer.
//
// Paced, each frame goes out a given time after the step before it (the connection for the
// first frame, the previous frame's reply, or its sending when it has none), and the
// connection closes a given time after the last reply: the exchange as the unit sees it, at
// the moments the link's own pacing gives, with no more work than that takes.
//
//   krv_bench_plain_poller --port P --period MS --frame r:<hex>[@MS] --frame n:<hex>[@MS] ...
//                          [--hold MS]
//     r: a frame the unit answers; n: one it does not (a bare CR, an acknowledge);
//     @MS: the wait before the frame; --hold: the wait after the last reply before closing
#include <QApplication>
#include <QCommandLineParser>
#include <QHeaderView>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kColumns = 8;
constexpr int kRows = 16;
constexpr int kReplyTimeoutMs = 1000;

struct Frame
{
    QByteArray bytes;
    bool answered = false;
    int gapMs = 0;   // the wait before sending it
};

class PlainPoller : public QObject
{
public:
    PlainPoller(QString host, quint16 port, QList<Frame> frames, int holdMs, QTableWidget& table)
        : m_host(std::move(host)), m_port(port), m_frames(std::move(frames)), m_holdMs(holdMs), m_table(table)
    {
        m_replyTimer.setSingleShot(true);
        m_paceTimer.setSingleShot(true);
        m_paceTimer.setTimerType(Qt::PreciseTimer);
        connect(&m_replyTimer, &QTimer::timeout, this, [this] { m_socket.abort(); });
        connect(&m_paceTimer, &QTimer::timeout, this, [this] { sendFrom(m_next); });
        connect(&m_socket, &QTcpSocket::connected, this, [this] { paceTo(0); });
        connect(&m_socket, &QTcpSocket::readyRead, this, &PlainPoller::received);
    }

    void poll()
    {
        m_paceTimer.stop();
        m_socket.abort();
        m_reply.clear();
        m_socket.connectToHost(m_host, m_port);
    }

private:
    // The next step, frame `index` (or the close past the last frame), after its wait.
    void paceTo(int index)
    {
        m_next = index;
        const int wait = index < m_frames.size() ? m_frames.at(index).gapMs : (index > 0 ? m_holdMs : 0);
        if (wait > 0)
            m_paceTimer.start(wait);
        else
            sendFrom(index);
    }

    void sendFrom(int index)
    {
        for (m_next = index; m_next < m_frames.size(); ++m_next) {
            if (m_next > index && m_frames.at(m_next).gapMs > 0) {
                paceTo(m_next);
                return;
            }
            m_socket.write(m_frames.at(m_next).bytes);
            if (m_frames.at(m_next).answered) {
                m_replyTimer.start(kReplyTimeoutMs);
                return;
            }
        }
        m_socket.disconnectFromHost();
    }

    void received()
    {
        m_reply += m_socket.readAll();
        const qsizetype cr = m_reply.indexOf('\r');
        if (cr < 0)
            return;
        m_replyTimer.stop();
        show(m_reply.left(cr));
        m_reply.clear();
        paceTo(m_next + 1);   // the next frame after its gap, or the close after the hold
    }

    void show(const QByteArray& reply)
    {
        const QList<QByteArray> fields = reply.split(',');
        for (int i = 0; i < kRows * kColumns; ++i)
            m_table.item(i / kColumns, i % kColumns)->setText(i < fields.size() ? QString::fromLatin1(fields.at(i)) : QString());
    }

    QString m_host;
    quint16 m_port;
    QList<Frame> m_frames;
    int m_holdMs = 0;
    QTableWidget& m_table;
    QTcpSocket m_socket;
    QTimer m_replyTimer;
    QTimer m_paceTimer;
    QByteArray m_reply;
    int m_next = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("host"), QStringLiteral("The unit's host."), QStringLiteral("host"),
                      QStringLiteral("127.0.0.1")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("The unit's TCP port."), QStringLiteral("port")});
    parser.addOption({QStringLiteral("period"), QStringLiteral("Milliseconds from one poll to the next."),
                      QStringLiteral("ms"), QStringLiteral("1000")});
    parser.addOption({QStringLiteral("frame"),
                      QStringLiteral("r:<hex> (answered) or n:<hex> (not answered), @<ms> for the wait before it."),
                      QStringLiteral("frame")});
    parser.addOption({QStringLiteral("hold"), QStringLiteral("Milliseconds from the last reply to the close."),
                      QStringLiteral("ms"), QStringLiteral("0")});
    parser.process(app);

    QList<Frame> frames;
    for (const QString& option : parser.values(QStringLiteral("frame"))) {
        const qsizetype at = option.indexOf(QLatin1Char('@'));
        const QString value = at < 0 ? option : option.left(at);
        bool gapOk = true;
        const int gap = at < 0 ? 0 : option.mid(at + 1).toInt(&gapOk);
        if (value.size() < 2 || value.at(1) != QLatin1Char(':') || (value.at(0) != QLatin1Char('r') && value.at(0) != QLatin1Char('n'))
            || !gapOk || gap < 0) {
            std::fprintf(stderr, "krv_bench_plain_poller: bad frame %s\n", qPrintable(option));
            return 2;
        }
        frames.append({QByteArray::fromHex(value.mid(2).toLatin1()), value.at(0) == QLatin1Char('r'), gap});
    }

    QTableWidget table(kRows, kColumns);
    table.setWindowTitle(QStringLiteral("Plain poller"));
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            table.setItem(row, column, new QTableWidgetItem);
    table.resize(900, 560);
    table.show();

    PlainPoller poller(parser.value(QStringLiteral("host")), quint16(parser.value(QStringLiteral("port")).toUInt()),
                       frames, qMax(0, parser.value(QStringLiteral("hold")).toInt()), table);
    QTimer period;
    period.setTimerType(Qt::PreciseTimer);   // the monitor's rate, not up to 5 % slower
    QObject::connect(&period, &QTimer::timeout, &poller, &PlainPoller::poll);
    period.start(qMax(10, parser.value(QStringLiteral("period")).toInt()));
    poller.poll();
    return app.exec();
}
