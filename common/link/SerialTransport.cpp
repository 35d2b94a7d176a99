#include "common/link/SerialTransport.h"

#include "common/platform/ComPortMap.h"
#include "common/platform/SerialFifo.h"

#include <QSignalBlocker>
#include <QStringList>

SerialTransport::SerialTransport()
    : m_port(std::make_unique<QSerialPort>())
{
    // A device that streams faster than the link takes its bytes loses the excess in the
    // driver rather than filling memory; a reply is far smaller.
    m_port->setReadBufferSize(256 * 1024);
}

SerialTransport::~SerialTransport()
{
    if (m_port->isOpen())
        m_port->close();
}

QString SerialTransport::deviceName() const
{
    return comPortDevice(m_portNumber);
}

bool SerialTransport::parseSettingsText(const QString& text, SerialFrame* frame)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const qint32 baud = parts[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        return false;
    const QString parity = parts[1].trimmed().toUpper();
    if (parity.size() != 1 || !QStringLiteral("NEOMS").contains(parity))
        return false;
    const int dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8)
        return false;
    const QString stop = parts[3].trimmed();
    if (stop != QLatin1String("1") && stop != QLatin1String("1.5") && stop != QLatin1String("2"))
        return false;
    if (frame) {
        frame->baud = baud;
        frame->parity = parity.at(0);
        frame->dataBits = dataBits;
        frame->stopBits = stop;
    }
    return true;
}

bool SerialTransport::setSettingsText(const QString& text)
{
    SerialFrame frame;
    if (!parseSettingsText(text, &frame))
        return false;
    m_settingsText = text;
    if (m_port->isOpen())
        return applyFrame(frame);
    return true;
}

bool SerialTransport::applyFrame(const SerialFrame& frame)
{
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (frame.parity.unicode()) {
    case 'E': parity = QSerialPort::EvenParity; break;
    case 'O': parity = QSerialPort::OddParity; break;
    case 'M': parity = QSerialPort::MarkParity; break;
    case 'S': parity = QSerialPort::SpaceParity; break;
    default: break;
    }
    QSerialPort::StopBits stop = QSerialPort::OneStop;
    if (frame.stopBits == QLatin1String("1.5"))
        stop = QSerialPort::OneAndHalfStop;
    else if (frame.stopBits == QLatin1String("2"))
        stop = QSerialPort::TwoStop;
    bool ok = m_port->setBaudRate(frame.baud);
    ok = m_port->setParity(parity) && ok;
    ok = m_port->setDataBits(static_cast<QSerialPort::DataBits>(frame.dataBits)) && ok;
    ok = m_port->setStopBits(stop) && ok;
    ok = m_port->setFlowControl(QSerialPort::NoFlowControl) && ok;
    return ok;
}

SerialOpenResult SerialTransport::classifyOpenError(QSerialPort::SerialPortError error, const SerialDeviceAccess& access)
{
    switch (error) {
    case QSerialPort::PermissionError:
        // A refusal of a device this user may not read and write is no other program's doing.
        if (access.exists && !access.permitted)
            return SerialOpenResult::Denied;
        // Another holder shows as a permission failure (the port's lock file or its
        // exclusive mode).
        return SerialOpenResult::Busy;
    case QSerialPort::OpenError:   // this very object has the port open already
        return SerialOpenResult::Busy;
    default:
        return SerialOpenResult::Unavailable;
    }
}

QString SerialTransport::permissionHint(const QString& device, const SerialDeviceAccess& access)
{
    const QString who = access.user.isEmpty() ? QStringLiteral("<user>") : access.user;
    QString hint = device + QStringLiteral(" exists, but this user has no permission to open it. ");
    if (access.group.isEmpty() || !access.groupMayOpen)
        return hint + QStringLiteral("An administrator can give read and write permission for it (on Debian, serial "
                                     "devices are opened through membership of the group that owns them).");
    return hint + QStringLiteral("On Debian, membership of the group \"") + access.group
        + QStringLiteral("\", which owns the device, gives it: an administrator adds it with \"adduser ") + who
        + QLatin1Char(' ') + access.group + QStringLiteral("\", and it takes effect at the next login.");
}

SerialOpenResult SerialTransport::open()
{
    m_openError.clear();
    m_openHint.clear();
    m_openErrorCode = QSerialPort::NoError;
    if (m_port->isOpen()) {
        m_openErrorCode = QSerialPort::OpenError;
        m_openError = QStringLiteral("Port already open");
        return SerialOpenResult::Busy;
    }
    const QString device = deviceName();
    if (device.isEmpty()) {
        m_openErrorCode = QSerialPort::DeviceNotFoundError;
        m_openError = QStringLiteral("No device for COM%1").arg(m_portNumber);
        return SerialOpenResult::Unavailable;
    }
    SerialFrame frame;
    parseSettingsText(m_settingsText, &frame);
    m_port->setPortName(device);
    applyFrame(frame);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_openErrorCode = m_port->error();
        m_openError = m_port->errorString();
        m_port->clearError();
        const SerialDeviceAccess access = serialDeviceAccess(device);
        const SerialOpenResult result = classifyOpenError(m_openErrorCode, access);
        if (result == SerialOpenResult::Denied)
            m_openHint = permissionHint(device, access);
        return result;
    }
    return SerialOpenResult::Open;
}

qintptr SerialTransport::handle() const
{
    return m_port->isOpen() ? static_cast<qintptr>(m_port->handle()) : -1;
}

bool SerialTransport::isOpen() const
{
    return m_port->isOpen();
}

QByteArray SerialTransport::peekReceived() const
{
    if (!m_port->isOpen() || m_port->bytesAvailable() <= 0)
        return {};
    return m_port->peek(m_port->bytesAvailable());
}

QByteArray SerialTransport::takeReceived()
{
    if (!m_port->isOpen())
        return {};
    return m_port->readAll();
}

void SerialTransport::fetchArrived()
{
    if (!m_port->isOpen())
        return;
    // A zero wait that finds nothing reports a time-out error; nobody needs to hear of it.
    const QSignalBlocker quiet(m_port.get());
    if (!m_port->waitForReadyRead(0))
        m_port->clearError();
}

QByteArray SerialTransport::discardPending()
{
    if (!m_port->isOpen())
        return {};
    // Output the driver still holds (a line held up by flow control) goes; what it has already
    // passed on is on its way, and flushing it would cut it short, where the line hands bytes
    // on at its reader's pace (a pseudo-terminal, a virtual port): a carriage return written to
    // wake the unit must not be taken back by the frame that follows it.
    if (m_port->bytesToWrite() > 0 || serialOutputQueued(m_port->handle()) != 0)
        m_port->clear(QSerialPort::Output);
    // The input is read out rather than flushed, so that what it held can still be shown:
    // first what the port has taken in, then what the system holds for it.
    QByteArray dropped = m_port->readAll();
    fetchArrived();
    dropped += m_port->readAll();
    return dropped;
}

bool SerialTransport::send(const QByteArray& bytes)
{
    if (!m_port->isOpen())
        return false;
    if (bytes.isEmpty())
        return true;
    const qint64 written = m_port->write(bytes);
    m_port->flush();
    return written == bytes.size();
}

void SerialTransport::close()
{
    if (m_port->isOpen())
        m_port->close();
}

QString SerialTransport::errorText() const
{
    return m_port->isOpen() ? m_port->errorString() : QStringLiteral("Operation valid only when the port is open");
}
