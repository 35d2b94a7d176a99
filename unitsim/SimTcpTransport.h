#pragma once
// The unit's network interface: a listener on 127.0.0.1 that takes many short connections
// in a row (the programs open and close the link around every command). While the unit
// reboots it stops listening, so connects are refused.
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class SimUnit;
class QTcpSocket;

class SimTcpTransport : public QObject
{
    Q_OBJECT
public:
    explicit SimTcpTransport(SimUnit& unit, QObject* parent = nullptr);
    ~SimTcpTransport() override;

    // Port 0 picks a free port.
    bool listen(quint16 port, QString* error = nullptr);
    quint16 port() const { return m_port; }
    bool isListening() const { return m_server.isListening(); }
    int connectionCount() const { return m_connections; }

    // Closes every connection and the listener for the unit's remaining reboot time.
    void goDownForReboot();

private:
    void acceptConnections();
    void relisten();

    SimUnit& m_unit;
    QTcpServer m_server;
    quint16 m_port = 0;
    int m_connections = 0;
    bool m_relistenPending = false;
};
