/*
 * Runs the simulated unit behind a pseudo-terminal whose slave is reached through a symbolic link
 * at a chosen path, the way a program would reach a serial port. openLine, readUntilCr and
 * writeAll act as the far-end program: they open the link raw at a given speed, write a frame, and
 * read until a carriage return or a deadline. Each test starts a SimUnitThread with ptyPath set,
 * then checks repeated opens, a frame split in pieces, a speed mismatch, removal of the link,
 * refusal to replace a plain file, and access through QSerialPort. Everything here is built only
 * on Unix.
 */
#include "unitsim/SimChecksum.h"
#include "unitsim/SimUnitThread.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The far end as a program opens it: plain POSIX, raw, at a given speed.
int openLine(const QString& path, speed_t speed)
{
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return fd;
    // cfmakeraw turns off line editing and character translation, so the CR that ends a frame
    // passes through unchanged.
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    ::tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

// Returns whatever has arrived by the deadline, which may be a partial reply or nothing.
QByteArray readUntilCr(int fd, int timeoutMs)
{
    QByteArray got;
    QDeadlineTimer deadline(timeoutMs);
    while (!got.contains('\r') && !deadline.hasExpired()) {
        pollfd p{fd, POLLIN, 0};
        // The timeout is at least 1 ms, so poll always waits a little instead of spinning, even
        // when the remaining time reaches zero.
        if (::poll(&p, 1, static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
    }
    return got;
}

void writeAll(int fd, const QByteArray& bytes)
{
    // A short write fails the test.
    ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
}

} // namespace

TEST(SimPty, QueryAndCommandOverTheLinkedSlave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("ttyCOM3"));
    QString error;
    {
        SimUnitThread sim;
        SimOptions options;
        options.ptyPath = link;
        ASSERT_TRUE(sim.start(options, &error)) << error.toStdString();
        // The link must point at the slave the thread reports.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), sim.ptySlaveName());

        // Opened and closed around every exchange, as the programs do.
        for (int round = 0; round < 3; ++round) {
            // The line is reopened for each round, and the unit still answers every time.
            const int fd = openLine(link, B9600);
            ASSERT_GE(fd, 0);
            writeAll(fd, ":01QDDV,502,\r");
            EXPECT_EQ(readUntilCr(fd, 5000), QByteArray(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r"));
            ::close(fd);
        }
        // These options set no baud, and the exchange at 115200 still gets its answer.
        const int fd = openLine(link, B115200);
        ASSERT_GE(fd, 0);
        // A frame in pieces is one frame.
        const QByteArray frame = simFrame(QStringLiteral("01"), QStringLiteral("CU,pty notes,"), false);
        // Four bytes and then the rest arrive as two writes, which the unit still joins into a
        // single frame.
        writeAll(fd, frame.left(4));
        writeAll(fd, frame.mid(4));
        EXPECT_EQ(readUntilCr(fd, 5000), QByteArray(":01ACK=OK\r"));
        EXPECT_EQ(sim.unit().record(QLatin1Char('U')), QStringLiteral("U,pty notes,"));
        ::close(fd);
    }
    // The unit thread has gone out of scope at the closing brace, and its link must be gone with
    // it.
    EXPECT_FALSE(QFileInfo::exists(link) || QFileInfo(link).isSymLink()) << "link left behind";
}

TEST(SimPty, AnswersOnlyAtItsLineSpeed)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyUnit"));
    SimUnitThread sim;
    SimOptions options;
    options.ptyPath = link;
    options.baud = 9600;
    ASSERT_TRUE(sim.start(options));

    // The unit runs at 9600, so the line is opened at 19200 to cause a mismatch.
    int fd = openLine(link, B19200);
    ASSERT_GE(fd, 0);
    writeAll(fd, ":01QDDV,502,\r");
    // Waiting for the first log entry keeps the check from racing the unit's reader thread.
    ASSERT_TRUE(sim.unit().waitForLog([](const QList<SimLogEntry>& log) { return !log.isEmpty(); }, 5000));
    EXPECT_EQ(sim.unit().log().constFirst().kind, SimLogEntry::Kind::Ignored);
    // A frame heard at the wrong speed is logged as Ignored and gets no answer.
    EXPECT_EQ(readUntilCr(fd, 200), QByteArray());
    ::close(fd);

    // The same link at the matching speed answers normally.
    fd = openLine(link, B9600);
    ASSERT_GE(fd, 0);
    writeAll(fd, ":01QDDV,502,\r");
    EXPECT_EQ(readUntilCr(fd, 5000), QByteArray(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r"));
    ::close(fd);
}

TEST(SimPty, RefusesToReplaceAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SimUnitThread sim;
    SimOptions options;
    options.ptyPath = path;
    QString error;
    // A path that already holds a plain file is not replaced; start fails and names the reason.
    EXPECT_FALSE(sim.start(options, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a link"))) << error.toStdString();
    // The file is left in place.
    EXPECT_TRUE(QFileInfo::exists(path));
}
#endif

#ifdef Q_OS_UNIX
#include <QSerialPort>

TEST(SimPty, SerialPortOpensTheLinkAgainAndAgain)
{
    // The programs reach the unit through QSerialPort and open it around every command.
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyCOM5"));
    SimUnitThread sim;
    SimOptions options;
    options.ptyPath = link;
    // The port below uses the same speed, so the unit answers.
    options.baud = 115200;
    ASSERT_TRUE(sim.start(options));
    for (int round = 0; round < 3; ++round) {
        QSerialPort port(link);
        port.setBaudRate(115200);
        ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
        // Drops anything left on the line before the query is sent.
        port.clear();
        port.write(":01QDDV,502,\r");
        QByteArray reply;
        QDeadlineTimer deadline(5000);
        // Reads in 50 ms waits until the CR arrives or five seconds pass.
        while (!reply.contains('\r') && !deadline.hasExpired()) {
            port.waitForReadyRead(50);
            reply += port.readAll();
        }
        EXPECT_EQ(reply, QByteArray(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r")) << round;
        port.close();
    }
}
#endif
