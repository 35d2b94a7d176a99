/*
 * Turns what the monitor asks of a unit into the command text it sends: relay test steps in either
 * protocol form, the temporary WTA speed read from an input box, and the peak/valley reset codes.
 * The queue holds one waiting WTA request, one relay command and one reset code. A take hands the
 * waiting item over and empties its slot, so the next post is accepted. Relay stops the unit has
 * not yet acknowledged are kept in a list without duplicates.
 */
#include "monitor/MonitorCommands.h"

#include <QRegularExpression>
#include <QStringList>

QString serviceCommandText(int code, qint64 p1, qint64 p2)
{
    return QStringLiteral("T,%1,%2,%3,").arg(code).arg(p1).arg(p2);
}

QString relayCommandText(const RelayCommand& command, bool olderProtocol)
{
    if (!olderProtocol)
        return serviceCommandText(command.code, command.relay, command.coil ? 1 : 0);
    // In the older form, energizing relay 3 gives mask 1 << 13 = 8192 and code 0 x 20 + 3 + 9 =
    // 12, so the text is "T,8192,12,". Relay 0 or a coil that is off gives mask 0.
    const qint64 mask = command.coil && command.relay >= 1 ? qint64(1) << (16 - command.relay) : 0;
    const int stop = command.code == svRelayTestStop ? 1 : 0;
    return QStringLiteral("T,%1,%2,").arg(mask).arg(stop * 20 + command.relay + 9);
}

QString wtaInputTitle()
{
    return QStringLiteral("WTA Temporary Speed");
}

QString wtaInputPrompt()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Enter temporary WTA speed and time limit as follows:") + crlf + crlf
        + QStringLiteral("   speed , timeLimit") + crlf + crlf + QStringLiteral("where: ") + crlf
        + QStringLiteral("  <speed>     = acceleration factor") + crlf
        + QStringLiteral("  <timeLimit> = time limit for the temporary speed") + crlf + crlf
        + QStringLiteral("Default values are 60 and 10800 seconds (3 hours).") + crlf;
}

QString wtaInputDefault()
{
    return QStringLiteral("60,10800");
}

QString wtaOffLimitsMessage()
{
    return QStringLiteral("WTA command parameters off limits.");
}

std::optional<WtaRequest> parseWtaAnswer(const QString& answer)
{
    const QStringList fields = answer.split(QLatin1Char(','));
    if (fields.size() != 2)
        return std::nullopt;
    // At most nine digits, so toInt cannot overflow an int. A sign, a decimal point or an empty
    // field fails the match.
    static const QRegularExpression whole(QStringLiteral("^\\s*([0-9]{1,9})\\s*$"));
    int numbers[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const QRegularExpressionMatch m = whole.match(fields.at(i));
        if (!m.hasMatch())
            return std::nullopt;
        numbers[i] = m.captured(1).toInt();
    }
    const WtaRequest request{numbers[0], numbers[1]};
    if (request.speed < 1 || request.speed > kWtaSpeedMax || request.timeLimit < 1
        || request.timeLimit > kWtaTimeLimitMax)
        return std::nullopt;
    return request;
}

QString wtaCommandText(const WtaRequest& request)
{
    return serviceCommandText(svWtaSpeed, request.speed, request.timeLimit);
}

WtaRequest normalWtaSpeed()
{
    return {1, kWtaTimeLimitMax};
}

bool MonitorCommandQueue::postRelayCommand(const RelayCommand& command)
{
    if (m_relay)
        return false;
    m_relay = command;
    return true;
}

qint32 pvResetCode(int slot, bool peak, bool olderProtocol)
{
    if (!olderProtocol)
        return qint32(peak ? slot : 128 + slot);
    // Example: a peak of slot 9 uses b = 10, giving 1 << 21. From protocol 1.0, a valley of slot 2
    // is 128 + 2 = 130.
    const int b = slot == 9 ? 10 : slot == 10 ? 9 : slot;
    return qint32(1) << (2 * b + (peak ? 1 : 0));
}

bool MonitorCommandQueue::postPvReset(qint32 code)
{
    // -1 marks an empty slot, and clearPvReset puts it back.
    if (m_pvResetCode != -1)
        return false;
    m_pvResetCode = code;
    return true;
}

std::optional<WtaRequest> MonitorCommandQueue::takeWta()
{
    std::optional<WtaRequest> r = m_wta;
    m_wta.reset();
    return r;
}

std::optional<RelayCommand> MonitorCommandQueue::takeRelayCommand()
{
    std::optional<RelayCommand> r = m_relay;
    m_relay.reset();
    return r;
}

void MonitorCommandQueue::keepUndeliveredStop(qint16 relay)
{
    if (!m_undeliveredStops.contains(relay))
        m_undeliveredStops.append(relay);
}

void MonitorCommandQueue::stopDelivered(qint16 relay)
{
    m_undeliveredStops.removeAll(relay);
}
