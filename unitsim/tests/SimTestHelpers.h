#pragma once
// Small helpers for the simulated unit's own tests.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpSocket>
#include <initializer_list>

#include "unitsim/SimUnit.h"

#include <gtest/gtest.h>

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

// Starts the simulated unit's program with the arguments and reads its output until it says
// on which TCP port it listens; 0 when it does not within the time (output holds what it said).
inline quint16 startSimProgram(QProcess& program, const QStringList& arguments, QString& output)
{
    program.start(QStringLiteral(KRV_UNITSIM_PROGRAM), arguments);
    if (!program.waitForStarted(10000))
        return 0;
    quint16 port = 0;
    QDeadlineTimer deadline(10000);
    while (port == 0 && !deadline.hasExpired()) {
        program.waitForReadyRead(100);
        output += QString::fromLatin1(program.readAllStandardOutput());
        const auto m = QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")).match(output);
        if (m.hasMatch())
            port = m.captured(1).toUShort();
    }
    return port;
}

// After a reply that reboots the unit: its connection drops and, while the reboot lasts, a new
// connection is refused; then waits until the unit is back.
inline void expectAwayForReboot(QTcpSocket& socket, SimUnit& unit, quint16 port)
{
    if (socket.state() == QAbstractSocket::ConnectedState)
        socket.waitForDisconnected(5000);
    EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(unit.isRebooting());
    QTcpSocket refused;
    refused.connectToHost(QStringLiteral("127.0.0.1"), port);
    const bool connected = refused.waitForConnected(5000);
    if (unit.isRebooting()) { // only meaningful while the reboot lasts
        EXPECT_FALSE(connected);
    }
    refused.abort();
    EXPECT_TRUE(unit.waitForLog([&unit](const QList<SimLogEntry>&) { return !unit.isRebooting(); }, 10000));
}
