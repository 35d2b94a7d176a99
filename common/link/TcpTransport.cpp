#include "common/link/TcpTransport.h"

#include <QSignalBlocker>

TcpTransport::TcpTransport()
    : m_socket(std::make_unique<QTcpSocket>())
{
    QObject::connect(m_socket.get(), &QAbstractSocket::errorOccurred, m_socket.get(),
        [this](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::SocketTimeoutError)
                m_failed = true;
        });
}

TcpTransport::~TcpTransport()
{
    m_socket->abort();
}

void TcpTransport::startConnect()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_failed = false;
    m_socket->connectToHost(m_host, m_port);
}

TcpTransport::LinkState TcpTransport::linkState() const
{
    switch (m_socket->state()) {
    case QAbstractSocket::UnconnectedState: return m_failed ? StateError : StateClosed;
    case QAbstractSocket::HostLookupState: return StateResolving;
    case QAbstractSocket::ConnectingState: return StateConnecting;
    case QAbstractSocket::ConnectedState: return StateConnected;
    case QAbstractSocket::BoundState: return StateOpen;
    case QAbstractSocket::ListeningState: return StateListening;
    case QAbstractSocket::ClosingState: return StateClosing;
    }
    return StateClosed;
}

void TcpTransport::abort()
{
    m_socket->abort();
}

qint64 TcpTransport::bytesWaiting() const
{
    return m_socket->bytesAvailable();
}

bool TcpTransport::isOpen() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

QByteArray TcpTransport::takeReceived()
{
    if (m_socket->bytesAvailable() <= 0)
        return {};
    return m_socket->readAll();
}

void TcpTransport::discardPending()
{
    m_socket->readAll();
    // Bytes the system has received but the socket has not yet fetched (events have not
    // run since they came) belong to the old exchange as well. A zero wait reports its
    // time-out as a socket error; nobody needs to hear of it.
    const QSignalBlocker quiet(m_socket.get());
    for (int i = 0; i < 16 && m_socket->state() == QAbstractSocket::ConnectedState; ++i) {
        if (!m_socket->waitForReadyRead(0))
            break;
        m_socket->readAll();
    }
}

bool TcpTransport::send(const QByteArray& bytes)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    if (bytes.isEmpty())
        return true;
    const qint64 written = m_socket->write(bytes);
    m_socket->flush();
    return written == bytes.size();
}

void TcpTransport::close()
{
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        return;
    m_socket->disconnectFromHost();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
}

QString TcpTransport::errorText() const
{
    return m_socket->errorString();
}
