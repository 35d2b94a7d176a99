/*
 * Puts a SimUnit on the wire as the command line asks. simApplyOptions checks the options and
 * copies them onto the unit, stopping at the first step that fails. SimServer::start then opens
 * the TCP listener, the pseudo-terminal and the control server in that order. Any failure calls
 * stop, which deletes every transport that did open, so start either opens all it was asked for or
 * leaves none.
 */
#include "unitsim/SimServer.h"

#include "unitsim/SimControlServer.h"
#include "unitsim/SimTcpTransport.h"
#include "unitsim/SimUnit.h"

#include <QRegularExpression>
#include <QStringList>

bool simSetPassword(SimUnit& unit, const QString& digits)
{
    // One to nine digits: e.g. "1234" stores "P,1234,"; anything else is refused before the unit
    // is touched.
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}$"));
    return number.match(digits).hasMatch() && unit.setRecord(QStringLiteral("P,") + digits + QLatin1Char(','));
}

bool simApplyOptions(SimUnit& unit, const SimOptions& options, QString* error)
{
    if (options.identity.unitId.size() != 2) {
        if (error)
            *error = QStringLiteral("the unit ID must be two characters");
        return false;
    }
    unit.setIdentity(options.identity);
    const bool loaded = options.fixturePath.isEmpty() ? unit.loadDefaultRecords(error)
                                                      : unit.loadFixture(options.fixturePath, error);
    if (!loaded)
        return false;
    if (!options.firmwareDate.isEmpty()) {
        // simplified collapses extra spaces, so the date and the time split into exactly two
        // parts; a date without its time gives one part and fails.
        const QStringList parts = options.firmwareDate.simplified().split(QLatin1Char(' '));
        if (parts.size() != 2 || !unit.setFirmwareDate(parts.at(0), parts.at(1))) {
            if (error)
                *error = QStringLiteral("the firmware date is \"MM/DD/YYYY HH:MM\"");
            return false;
        }
    }
    if (!options.password.isEmpty() && !simSetPassword(unit, options.password)) {
        if (error)
            *error = QStringLiteral("the password is 1 to 9 decimal digits");
        return false;
    }
    if (options.liveStatus)
        unit.enableLiveStatus(options.live);
    unit.setRebootDuration(options.rebootMs);
    unit.setCalibrationDelay(options.calibrationDelayMs);
    unit.setFactoryTables(options.factoryTables);
    unit.setHoldBack(options.holdBackMs);
    unit.setPaceBaud(options.paceBaud);
    unit.setLoaderOptions(options.loader);
    const std::shared_ptr<SimPvHistory> pv = unit.pvHistory();
    pv->setPacing(options.pvLineMs, options.pvBaud);
    // A history file wins over generation, and its load result becomes the function's result;
    // pvCount is then not used.
    if (!options.pvHistoryPath.isEmpty())
        return pv->loadFile(options.pvHistoryPath, error);
    if (options.pvCount > 0)
        pv->setRecords(SimPvHistory::generate(options.pvSeed, options.pvCount, unit.record(QLatin1Char('W'))));
    return true;
}

SimServer::SimServer(SimUnit& unit, QObject* parent) : QObject(parent), m_unit(unit)
{
}

SimServer::~SimServer()
{
    stop();
}

bool SimServer::start(const SimOptions& options, QString* error)
{
    // A second start replaces the transports of the first.
    stop();
    if (options.tcpPort >= 0) {
        m_tcp = new SimTcpTransport(m_unit, this);
        if (!m_tcp->listen(static_cast<quint16>(options.tcpPort), error)) {
            stop();
            return false;
        }
    }
    if (!options.ptyPath.isEmpty()) {
        m_pty = new SimPtyTransport(m_unit, this);
        // The speed is the unit's to change (a new boot loader talks at its own).
        SimUnit& unit = m_unit;
        unit.setLineBaud(options.baud);
        // The filter reads the unit's speed at each line change rather than options.baud, so a
        // speed the unit sets later is the one it answers at; 0 or less accepts any speed.
        m_pty->setLineFilter([&unit](const SimLineSettings& line) {
            const int baud = unit.lineBaud();
            return baud <= 0 || line.baud == baud;
        });
        if (!m_pty->open(options.ptyPath, error)) {
            stop();
            return false;
        }
    }
    if (options.controlPort >= 0) {
        m_control = new SimControlServer(m_unit, this);
        if (!m_control->listen(static_cast<quint16>(options.controlPort), error)) {
            stop();
            return false;
        }
    }
    return true;
}

void SimServer::stop()
{
    delete m_tcp;
    m_tcp = nullptr;
    delete m_pty;
    m_pty = nullptr;
    delete m_control;
    m_control = nullptr;
}

quint16 SimServer::tcpPort() const
{
    // 0 when no TCP transport is open.
    return m_tcp ? m_tcp->port() : 0;
}

quint16 SimServer::controlPort() const
{
    return m_control ? m_control->port() : 0;
}

QString SimServer::ptyLinkPath() const
{
    return m_pty ? m_pty->linkPath() : QString();
}

QString SimServer::ptySlaveName() const
{
    return m_pty ? m_pty->slaveName() : QString();
}
