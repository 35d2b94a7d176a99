#include "unitsim/SimTcpTransport.h"

#include "unitsim/SimSession.h"
#include "unitsim/SimUnit.h"

#include <QTcpSocket>
#include <QTimer>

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
        QPointer<QTcpSocket> guard(socket);
        auto* session = new SimSession(m_unit, QStringLiteral("tcp:%1").arg(m_connections),
                                       [guard](const QByteArray& bytes) {
                                           if (guard && guard->state() == QAbstractSocket::ConnectedState)
                                               guard->write(bytes);
                                       },
                                       socket);
        connect(socket, &QTcpSocket::readyRead, session, [socket, session]() { session->receive(socket->readAll()); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Taking the line down from inside the session's own call would delete it under its feet.
        connect(session, &SimSession::rebootStarted, this, &SimTcpTransport::goDownForReboot, Qt::QueuedConnection);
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
