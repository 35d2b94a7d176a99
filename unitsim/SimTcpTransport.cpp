#include "unitsim/SimTcpTransport.h"

#include "unitsim/SimSession.h"
#include "unitsim/SimUnit.h"

#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace {

// The largest segment on an Ethernet link: Nagle's algorithm holds back only less.
constexpr qsizetype kSegmentBytes = 1460;

// The sending side of one connection, as the unit's network stack has it. By default every
// write goes out at once (the system's own stack is told not to wait either). With hold-back
// on, a write while an earlier segment waits for its acknowledgement is collected and goes
// out when the acknowledgement comes: with whatever the PC sends next, or on the PC's
// delayed-acknowledgement timer.
class SimTcpLine : public QObject
{
public:
    SimTcpLine(SimUnit& unit, QTcpSocket* socket) : QObject(socket), m_unit(unit), m_socket(socket)
    {
        m_ackTimer.setSingleShot(true);
        connect(&m_ackTimer, &QTimer::timeout, this, &SimTcpLine::acknowledged);
    }

    void write(const QByteArray& bytes)
    {
        if (m_unit.holdBack() < 0 && m_held.isEmpty()) {
            send(bytes);
            return;
        }
        m_held += bytes;
        while (m_unacknowledged && m_held.size() >= kSegmentBytes) {
            send(m_held.left(kSegmentBytes));
            m_held.remove(0, kSegmentBytes);
        }
        if (!m_unacknowledged)
            sendHeld();
    }

    // The PC has sent something; its segment carries the acknowledgement of ours.
    void acknowledged()
    {
        m_unacknowledged = false;
        m_ackTimer.stop();
        if (!m_held.isEmpty())
            sendHeld();
    }

    qint64 backlog() const { return m_held.size() + m_socket->bytesToWrite(); }

private:
    void sendHeld()
    {
        const QByteArray bytes = m_held;
        m_held.clear();
        send(bytes);
        const int ackDelayMs = m_unit.holdBack();
        if (ackDelayMs < 0)
            return;
        m_unacknowledged = true;
        if (ackDelayMs > 0)
            m_ackTimer.start(ackDelayMs);
    }

    void send(const QByteArray& bytes)
    {
        if (m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->write(bytes);
    }

    SimUnit& m_unit;
    QTcpSocket* m_socket;   // the parent
    QByteArray m_held;
    bool m_unacknowledged = false;
    QTimer m_ackTimer;
};

void dropLine(QTcpSocket* socket, bool reset)
{
    if (reset) {
#ifdef Q_OS_UNIX
        // Closing with a zero linger time sends a reset instead of the orderly end.
        const linger abrupt{1, 0};
        ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
#endif
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->disconnectFromHost();
}

} // namespace

SimTcpTransport::SimTcpTransport(SimUnit& unit, QObject* parent) : QObject(parent), m_unit(unit)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SimTcpTransport::acceptConnections);
}

SimTcpTransport::~SimTcpTransport()
{
    m_server.close();
}

bool SimTcpTransport::listen(quint16 port, QString* error)
{
    if (!m_server.listen(QHostAddress::LocalHost, port)) {
        if (error)
            *error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(m_server.errorString());
        return false;
    }
    m_port = m_server.serverPort();
    return true;
}

void SimTcpTransport::acceptConnections()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        if (m_unit.isRebooting()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        // Whatever holding back there is, is the unit's own (see SimTcpLine).
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto* line = new SimTcpLine(m_unit, socket);
        auto* session = new SimSession(m_unit, QStringLiteral("tcp:%1").arg(m_connections),
                                       [line](const QByteArray& bytes) { line->write(bytes); }, socket);
        session->setBacklog([line] { return line->backlog(); });
        connect(socket, &QTcpSocket::readyRead, session, [socket, session, line]() {
            line->acknowledged();
            session->receive(socket->readAll());
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Taking the line down from inside the session's own call would delete it under its feet.
        connect(session, &SimSession::rebootStarted, this, &SimTcpTransport::goDownForReboot, Qt::QueuedConnection);
        connect(session, &SimSession::lineEndRequested, socket, [socket](bool reset) { dropLine(socket, reset); },
                Qt::QueuedConnection);
        if (socket->bytesAvailable() > 0)
            session->receive(socket->readAll());
    }
}

void SimTcpTransport::goDownForReboot()
{
    const auto sockets = findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly);
    for (QTcpSocket* socket : sockets)
        socket->disconnectFromHost(); // sends what is queued first
    m_server.close();
    if (!m_relistenPending) {
        m_relistenPending = true;
        QTimer::singleShot(qMax<qint64>(1, m_unit.rebootRemainingMs()), this, &SimTcpTransport::relisten);
    }
}

void SimTcpTransport::relisten()
{
    m_relistenPending = false;
    if (m_unit.isRebooting()) { // another reboot began meanwhile
        m_relistenPending = true;
        QTimer::singleShot(qMax<qint64>(1, m_unit.rebootRemainingMs()), this, &SimTcpTransport::relisten);
        return;
    }
    if (!m_server.listen(QHostAddress::LocalHost, m_port)) {
        m_relistenPending = true;
        QTimer::singleShot(50, this, &SimTcpTransport::relisten);
    }
}
