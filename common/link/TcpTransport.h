#pragma once
#include "common/link/CommTransport.h"

#include <QTcpSocket>
#include <memory>

// A TCP client connection to a unit's network interface.
class TcpTransport : public CommTransport
{
public:
    // Socket states as the link reads them while it polls a connect.
    enum LinkState
    {
        StateClosed = 0,
        StateOpen = 1,
        StateListening = 2,
        StatePending = 3,
        StateResolving = 4,
        StateResolved = 5,
        StateConnecting = 6,
        StateConnected = 7,
        StateClosing = 8,
        StateError = 9,
    };

    TcpTransport();
    ~TcpTransport() override;

    QString host() const { return m_host; }
    void setHost(const QString& host) { m_host = host; }
    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }

    // Starts connecting to host and port; the result shows in linkState() as events run.
    void startConnect();
    LinkState linkState() const;
    // Drops the connection at once, whatever its state.
    void abort();

    // Bytes that have arrived and not been taken (for tests and diagnostics).
    qint64 bytesWaiting() const;
    // The far end closed or reset a connection that was established, and every byte it
    // sent before has been taken. A connection this side closes never counts.
    bool peerClosed() const;
    // The socket's last error as the number the error log uses for it.
    long errorNumber() const;
    QTcpSocket& socket() { return *m_socket; }

    bool isOpen() const override;
    QByteArray takeReceived() override;
    QByteArray peekReceived() const override;
    void fetchArrived() override;
    QByteArray discardPending() override;
    bool send(const QByteArray& bytes) override;
    void close() override;
    QString errorText() const override;

private:
    std::unique_ptr<QTcpSocket> m_socket;
    QString m_host;
    quint16 m_port = 0;
    bool m_failed = false;
    bool m_established = false;   // connected since the last connect, and not closed here
};
