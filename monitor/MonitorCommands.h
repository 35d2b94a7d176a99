#pragma once
// What the monitor asks of a unit between two status reads, and the queue through which its
// windows post it: a temporary WTA speed, a relay test step, a peak/valley reset. The poll
// sends what is queued, in that order, at its next cycle.
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// The monitor's service codes ("T," + code + "," + p1 + "," + p2 + ",").
enum MonitorServiceCode : qint16
{
    svRelayTest = 0,       // relay 1..12, 1 energize / 0 de-energize
    svRelayTestStop = 1,   // relay 1..12, or 0 = every relay; 0
    svWtaSpeed = 9,        // speed 1..1000, time limit 1..10800 s
};

// "T," + code + "," + p1 + "," + p2 + ",", numbers in decimal without blanks.
QString serviceCommandText(int code, qint64 p1, qint64 p2);

struct RelayCommand
{
    qint16 code = svRelayTest;
    qint16 relay = 0;      // 1..12, 0 = all
    bool coil = false;     // energize
    bool operator==(const RelayCommand&) const = default;
};

// The relay command as a unit of the protocol speaks it. From protocol 1.0:
// "T," + (0 test, 1 stop) + "," + relay + "," + coil + ",". Below it (olderProtocol): the coil
// as a bit mask and the relay and the action as one code: "T," + coil x 2^(16 - relay) + ","
// + (stop x 20 + relay + 9) + ",", so a stop of every relay is "T,0,29,".
QString relayCommandText(const RelayCommand& command, bool olderProtocol);

// The code of the reset of slot 0..11 of the unit's peaks or valleys ("PVA," + code + ",").
// From protocol 1.0 the slot for a peak and 128 + slot for a valley; below it (olderProtocol)
// one bit of a mask: 2^(2b + 1) for a peak, 2^(2b) for a valley, where b is the slot except
// that slots 9 and 10 trade places.
qint32 pvResetCode(int slot, bool peak, bool olderProtocol);

// A temporary WTA speed: the acceleration factor and how long it holds, in seconds.
struct WtaRequest
{
    int speed = 1;
    int timeLimit = 10800;
    bool operator==(const WtaRequest&) const = default;
};

constexpr int kWtaSpeedMax = 1000;
constexpr int kWtaTimeLimitMax = 10800;

// The input box that asks for it.
QString wtaInputTitle();
QString wtaInputPrompt();
QString wtaInputDefault();
QString wtaOffLimitsMessage();

// The answer "speed , timeLimit": two whole numbers (blanks around them allowed) within
// 1..1000 and 1..10800; nothing else passes, so only the two numbers ever reach the unit.
std::optional<WtaRequest> parseWtaAnswer(const QString& answer);

// The command that sets it: "T,9," + speed + "," + time limit + ",".
QString wtaCommandText(const WtaRequest& request);
// The request that puts the normal speed back when the monitor closes.
WtaRequest normalWtaSpeed();

class MonitorCommandQueue
{
public:
    // A new WTA request replaces the one still waiting.
    void postWta(const WtaRequest& request) { m_wta = request; }
    // Refused (false) while another relay command waits.
    bool postRelayCommand(const RelayCommand& command);
    // Refused (false) while another reset waits.
    bool postPvReset(qint32 code);

    std::optional<WtaRequest> takeWta();
    std::optional<RelayCommand> takeRelayCommand();

    const std::optional<WtaRequest>& wta() const { return m_wta; }
    const std::optional<RelayCommand>& relayCommand() const { return m_relay; }
    bool relayCommandPending() const { return m_relay.has_value(); }
    qint32 pvResetCode() const { return m_pvResetCode; }
    void clearPvReset() { m_pvResetCode = -1; }
    bool anyQueued() const { return m_wta || m_relay || m_pvResetCode != -1 || !m_undeliveredStops.isEmpty(); }

    // Stops of relay tests the unit has not acknowledged yet: each goes out again at every
    // poll until it has, so no relay is left under test without a way to stop it. A new
    // start of the same relay supersedes its stop.
    void keepUndeliveredStop(qint16 relay);
    void stopDelivered(qint16 relay);
    void startSupersedesStop(qint16 relay) { stopDelivered(relay); }
    const QList<qint16>& undeliveredStops() const { return m_undeliveredStops; }
    void clearUndeliveredStops() { m_undeliveredStops.clear(); }

    // Relay tests started and not yet stopped, counted by whoever posts them.
    int relayTestsRunning = 0;

private:
    std::optional<WtaRequest> m_wta;
    std::optional<RelayCommand> m_relay;
    qint32 m_pvResetCode = -1;
    QList<qint16> m_undeliveredStops;
};
