#include "common/link/TcpTransport.h"

#include <QSignalBlocker>

namespace {
// What the link may hold of a reply at once; a unit that sends more without pause is held
// back by the connection's flow control instead of filling memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;
} // namespace

TcpTransport::TcpTransport()
    : m_socket(std::make_unique<QTcpSocket>())
{
    m_socket->setReadBufferSize(kReadBufferBytes);
    QObject::connect(m_socket.get(), &QAbstractSocket::errorOccurred, m_socket.get(),
        [this](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::SocketTimeoutError)
                m_failed = true;
        });
    QObject::connect(m_socket.get(), &QAbstractSocket::connected, m_socket.get(), [this] { m_established = true; });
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
    m_established = false;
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
    m_established = false;
    m_socket->abort();
}

qint64 TcpTransport::bytesWaiting() const
{
    return m_socket->bytesAvailable();
}

bool TcpTransport::peerClosed() const
{
    return m_established && m_socket->state() != QAbstractSocket::ConnectedState && m_socket->bytesAvailable() <= 0;
}

long TcpTransport::errorNumber() const
{
    // The numbers the system's socket layer gives these failures on Windows.
    switch (m_socket->error()) {
    case QAbstractSocket::RemoteHostClosedError: return 10054;
    case QAbstractSocket::ConnectionRefusedError: return 10061;
    case QAbstractSocket::SocketTimeoutError: return 10060;
    case QAbstractSocket::HostNotFoundError: return 11001;
    case QAbstractSocket::NetworkError: return 10050;
    default: return 40006;
    }
}

bool TcpTransport::isOpen() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

QByteArray TcpTransport::peekReceived() const
{
    if (m_socket->bytesAvailable() <= 0)
        return {};
    return m_socket->peek(m_socket->bytesAvailable());
}

QByteArray TcpTransport::takeReceived()
{
    if (m_socket->bytesAvailable() <= 0)
        return {};
    return m_socket->readAll();
}

void TcpTransport::fetchArrived()
{
    // A zero wait reports its time-out as a socket error; nobody needs to hear of it.
    const QSignalBlocker quiet(m_socket.get());
    for (int i = 0; i < 16 && m_socket->state() == QAbstractSocket::ConnectedState; ++i) {
        if (!m_socket->waitForReadyRead(0))
            break;
    }
}

QByteArray TcpTransport::discardPending()
{
    // Bytes the system has received but the socket has not yet fetched (events have not
    // run since they came) belong to the old exchange as well.
    fetchArrived();
    return m_socket->readAll();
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
    m_established = false;
    if (m_socket->state() == QAbstractSocket::UnconnectedState) {
        // A connection the far end ended: what is left of it goes too.
        if (m_socket->isOpen())
            m_socket->close();
        return;
    }
    m_socket->disconnectFromHost();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
}

QString TcpTransport::errorText() const
{
    return m_socket->errorString();
}
