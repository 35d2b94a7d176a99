/*
 * Presents the simulated unit as a serial port on a pseudo-terminal. open creates the master,
 * keeps the slave open itself, links the slave at the caller's path, and starts a session whose
 * output goes through write(). Incoming bytes are drained from the nonblocking master on the read
 * notifier, passed through the optional line filter, and handed to the session. Outgoing bytes are
 * queued in m_output and flushed as the master accepts them. close undoes all of this in reverse
 * and is safe to call repeatedly. On other systems every method is an empty stub and open fails.
 */
#include "unitsim/SimPtyTransport.h"

#include "unitsim/SimSession.h"
#include "unitsim/SimUnit.h"

#include <QFileInfo>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

SimPtyTransport::SimPtyTransport(SimUnit& unit, QObject* parent) : QObject(parent), m_unit(unit)
{
}

SimPtyTransport::~SimPtyTransport()
{
    close();
}

#ifdef Q_OS_UNIX

namespace {

int baudOf(speed_t speed)
{
    // Any rate not listed here, including nonstandard ones, reports 0.
    switch (speed) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
    }
}

} // namespace

bool SimPtyTransport::open(const QString& linkPath, QString* error)
{
    // Every failure tears down what was already built, through close(), so a half-opened transport
    // never remains.
    auto fail = [this, error](const QString& text) {
        if (error)
            *error = text;
        close();
        return false;
    };
    // Reopening first releases the previous terminal, link and session.
    close();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail(QStringLiteral("posix_openpt: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    // Both are needed before the slave can be opened.
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return fail(QStringLiteral("grantpt/unlockpt: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    const char* name = ::ptsname(m_master);
    if (!name)
        return fail(QStringLiteral("ptsname failed"));
    m_slaveName = QString::fromLocal8Bit(name);

    // The unit keeps its own end of the slave open: with no slave open the master reports a
    // hang-up, and a program that opens and closes the port around each command would see
    // the unit vanish in between.
    m_slaveHold = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_slaveHold < 0)
        return fail(QStringLiteral("open %1: %2").arg(m_slaveName, QString::fromLocal8Bit(std::strerror(errno))));
    // The slave starts raw at 9600. The program on the other side may then change the speed and
    // framing, and lineSettings reads that back.
    termios tio{};
    ::tcgetattr(m_slaveHold, &tio);
    ::cfmakeraw(&tio); // bytes pass unchanged: no CR to LF, no echo by the line itself
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    ::tcsetattr(m_slaveHold, TCSANOW, &tio);

    // Nonblocking, so that readMaster's and flushOutput's loops stop when there is nothing left to
    // read or no room to write, instead of waiting.
    const int flags = ::fcntl(m_master, F_GETFL);
    ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK);

    if (!linkPath.isEmpty()) {
        const QFileInfo existing(linkPath);
        // Only an old link is replaced. A regular file or directory at the path is never removed.
        if (existing.isSymLink())
            ::unlink(QFile::encodeName(linkPath).constData());
        else if (existing.exists())
            return fail(QStringLiteral("%1 exists and is not a link").arg(linkPath));
        if (::symlink(name, QFile::encodeName(linkPath).constData()) != 0)
            return fail(QStringLiteral("cannot link %1: %2").arg(linkPath, QString::fromLocal8Bit(std::strerror(errno))));
        m_linkPath = linkPath;
    }

    // The session writes back through write(), which queues the bytes. The backlog tells it how
    // many bytes are still unsent.
    m_session = new SimSession(m_unit, QStringLiteral("pty"), [this](const QByteArray& b) { write(b); }, this);
    m_session->setBacklog([this] { return qint64(m_output.size()); });
    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &SimPtyTransport::readMaster);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    // Enabled only while output is pending. A writable master would otherwise fire the notifier
    // continuously.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &SimPtyTransport::flushOutput);
    return true;
}

void SimPtyTransport::close()
{
    // The notifiers and the session go before the descriptors they use are closed.
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    delete m_session;
    m_session = nullptr;
    m_output.clear();
    if (!m_linkPath.isEmpty()) {
        // The link is removed only if the path is still a symlink, so a file put there since
        // stays.
        if (QFileInfo(m_linkPath).isSymLink())
            ::unlink(QFile::encodeName(m_linkPath).constData());
        m_linkPath.clear();
    }
    if (m_slaveHold >= 0)
        ::close(m_slaveHold);
    m_slaveHold = -1;
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

SimLineSettings SimPtyTransport::lineSettings() const
{
    SimLineSettings line;
    termios tio{};
    // The master reports the slave's settings, which the program on the other side set.
    if (m_master < 0 || ::tcgetattr(m_master, &tio) != 0)
        return line;
    line.baud = baudOf(::cfgetospeed(&tio));
    // 'E' or 'O' only when parity is enabled, with PARODD choosing between them.
    line.parity = (tio.c_cflag & PARENB) ? ((tio.c_cflag & PARODD) ? 'O' : 'E') : 'N';
    switch (tio.c_cflag & CSIZE) {
    case CS5: line.dataBits = 5; break;
    case CS6: line.dataBits = 6; break;
    case CS7: line.dataBits = 7; break;
    default: line.dataBits = 8; break;
    }
    line.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return line;
}

void SimPtyTransport::readMaster()
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        // Reads until the master is drained, so one notification collects every byte already
        // waiting, even beyond 4096.
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (bytes.isEmpty())
        return;
    // Bytes the filter rejects at the current settings are only logged as Ignored and never reach
    // the session.
    if (m_filter && !m_filter(lineSettings())) {
        m_unit.logBytes(true, SimLogEntry::Kind::Ignored, bytes, QStringLiteral("pty"));
        return;
    }
    m_session->receive(bytes);
}

void SimPtyTransport::write(const QByteArray& bytes)
{
    m_output.append(bytes);
    flushOutput();
}

void SimPtyTransport::flushOutput()
{
    while (!m_output.isEmpty() && m_master >= 0) {
        const ssize_t n = ::write(m_master, m_output.constData(), m_output.size());
        if (n > 0) {
            // A partial write removes just the bytes accepted, and the loop tries again with the
            // rest.
            m_output.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // full: the write notifier calls again when there is room
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_output.isEmpty());
}

#else

bool SimPtyTransport::open(const QString&, QString* error)
{
    if (error)
        *error = QStringLiteral("pseudo-terminals are not available on this system");
    return false;
}

void SimPtyTransport::close() {}

SimLineSettings SimPtyTransport::lineSettings() const
{
    return SimLineSettings();
}

void SimPtyTransport::readMaster() {}
void SimPtyTransport::write(const QByteArray&) {}
void SimPtyTransport::flushOutput() {}

#endif
