#pragma once
// Small helpers for the simulated unit's own tests.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QTcpSocket>
#include <initializer_list>

// A W record ("W,26,26," and the flags) with the listed sources enabled and none displayed.
inline QString simSourceRecord(std::initializer_list<int> sources)
{
    QStringList flags(52, QStringLiteral("0"));
    for (int s : sources)
        flags[s] = QStringLiteral("1");
    return QStringLiteral("W,26,26,") + flags.join(QLatin1Char(',')) + QLatin1Char(',');
}

// Reads until the given number of CRs has arrived or the time is up (blocking: the unit
// runs in another thread).
inline QByteArray readReplies(QTcpSocket& socket, int crCount = 1, int timeoutMs = 5000)
{
    QByteArray got = socket.readAll();
    QDeadlineTimer deadline(timeoutMs);
    while (got.count('\r') < crCount && !deadline.hasExpired()) {
        socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        got += socket.readAll();
    }
    return got;
}

inline bool connectTo(QTcpSocket& socket, quint16 port)
{
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(5000);
}

// One exchange on a fresh connection, as the programs make it.
inline QByteArray exchangeOnce(quint16 port, const QByteArray& frame, int crCount = 1)
{
    QTcpSocket socket;
    if (!connectTo(socket, port))
        return "NOT CONNECTED";
    socket.write(frame);
    socket.flush();
    const QByteArray reply = readReplies(socket, crCount);
    socket.disconnectFromHost();
    return reply;
}
