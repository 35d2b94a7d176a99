/*
 * Converts between the saved-connections file, CommSettings and the editor's rows. Reading runs
 * through parseSavedConnections, which calls parseSavedConnection on each line using
 * getTextFromCsv fields numbered from 1. savedRowFor turns a connection into the ten display
 * cells. savedRowRefusal and getTextToSave turn an edited row back into a file line, and both rely
 * on savedTcpPort for an Ethernet row's port cell.
 */
#include "launchpad/SavedConnections.h"

#include "common/record/FirmwareTable.h"
#include "common/services/ConfigKeys.h"
#include "common/services/TextFiles.h"
#include "common/text/NumberText.h"
#include "common/text/QuotedText.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace {

qint64 numberOf(const QString& text)
{
    const double value = leadingNumberValue(text);
    // A non-finite value reads as 0.
    if (!std::isfinite(value))
        return 0;
    return roundHalfEven(value);
}

qint16 smallNumber(const QString& text)
{
    // Clamps instead of wrapping: "70000" gives 32767.
    return static_cast<qint16>(qBound<qint64>(qint64(-32768), numberOf(text), qint64(32767)));
}

} // namespace

QStringList savedBaudTexts()
{
    return {QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"), QStringLiteral("19200"),
            QStringLiteral("9600"),   QStringLiteral("4800"),  QStringLiteral("2400"),  QStringLiteral("1200")};
}

QStringList savedParityNames()
{
    return {QStringLiteral("None"), QStringLiteral("Even"), QStringLiteral("Odd")};
}

CommSettings parseSavedConnection(const QString& line)
{
    auto field = [&line](int n) { return getTextFromCsv(line, n); };
    CommSettings c;
    c.name = field(1);
    c.model = field(2);
    c.unitId = field(3);
    c.commPort = smallNumber(field(4));
    const double baud = leadingNumberValue(field(5));
    // Index 3 is "19200" in savedBaudTexts, so a rate not in the list, such as 14400, reads as
    // 19200.
    c.baudIndex = 3;
    const QStringList bauds = savedBaudTexts();
    for (int i = 0; i < bauds.size(); ++i) {
        // The rates are compared as numbers, not as text.
        if (leadingNumberValue(bauds.at(i)) == baud) {
            c.baudIndex = static_cast<qint16>(i);
            break;
        }
    }
    const QString parity = field(6);
    // Only the exact initials "E" and "O" count; anything else, "e" included, is None.
    c.parityIndex = parity == QLatin1String("E") ? 1 : parity == QLatin1String("O") ? 2 : 0;
    c.dataBits = smallNumber(field(7));
    c.stopBits = smallNumber(field(8));
    c.ipAddress = field(9);
    c.tcpPort = static_cast<qint32>(qBound<qint64>(qint64(0), numberOf(field(10)), qint64(65535)));
    // With port 0 and no IP address the result is port 1 with a search over all ports; with an IP
    // address it is port 1 without a search.
    if (c.commPort == 0) {
        c.commPort = 1;
        c.searchAllPorts = c.ipAddress.isEmpty();
    }
    return c;
}

QList<CommSettings> parseSavedConnections(const QString& text)
{
    QList<CommSettings> list;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& line : lines) {
        // Only blank lines are skipped; every other line becomes a connection.
        if (line.trimmed().isEmpty())
            continue;
        list.append(parseSavedConnection(line));
    }
    return list;
}

QList<CommSettings> loadSavedList()
{
    const QString path = getConfigKey(kSavedConfigurationsKey);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    bool ok = false;
    const QString text = readTextFile(path, &ok);
    if (!ok)
        return {};
    return parseSavedConnections(text);
}

SavedRow savedRowFor(const CommSettings& c)
{
    SavedRow row;
    row[ColName] = c.name;
    row[ColModel] = c.model;
    bool numeric = false;
    const int id = c.unitId.trimmed().toInt(&numeric);
    // A non-negative numeric ID is padded to two digits: "7" shows as "07", and "123" stays "123".
    // Other text is shown unchanged.
    row[ColUnitId] = numeric && id >= 0 ? QStringLiteral("%1").arg(id, 2, 10, QLatin1Char('0')) : c.unitId;
    row[ColPort] = c.searchAllPorts ? QStringLiteral("Search") : QString::number(c.commPort);
    // An index outside the lists falls back to "19200" and "None".
    row[ColBaud] = savedBaudTexts().value(c.baudIndex, QStringLiteral("19200"));
    row[ColParity] = savedParityNames().value(c.parityIndex, QStringLiteral("None"));
    row[ColDataBits] = QString::number(c.dataBits);
    row[ColStopBits] = QString::number(c.stopBits);
    row[ColIp] = c.ipAddress;
    // Port 0 shows as an empty cell.
    row[ColTcpPort] = c.tcpPort != 0 ? QString::number(c.tcpPort) : QString();
    return row;
}

std::optional<int> savedTcpPort(const QString& cell)
{
    // Leading zeros are dropped before the capture of up to five digits, so "+0080" gives 80. "0"
    // captures 0 and "99999" captures 99999, and both then fail the range check.
    static const QRegularExpression number(QStringLiteral("^\\+?0*([0-9]{1,5})$"));
    const QRegularExpressionMatch match = number.match(cell.trimmed());
    const int value = match.hasMatch() ? match.captured(1).toInt() : 0;
    if (value < 1 || value > 65535)
        return std::nullopt;
    return value;
}

QString savedRowRefusal(const SavedRow& row, bool ethernet)
{
    // A serial row is never refused.
    if (!ethernet || savedTcpPort(row[ColTcpPort]))
        return QString();
    return QStringLiteral("The Port ") + quotedForMessage(row[ColTcpPort]) + QStringLiteral(" of the connection ")
        + quotedForMessage(row[ColName]) + QStringLiteral(" is not a whole number from 1 to 65535.");
}

QString getTextToSave(const SavedRow& row, bool ethernet)
{
    QString line;
    for (int k = 0; k < int(row.size()); ++k) {
        // A "," inside a cell would shift every later field of the line.
        QString cell = row[k];
        cell.remove(QLatin1Char(','));
        // The parity name is cut to its initial, so "Even" is saved as "E", which
        // parseSavedConnection reads back.
        if (k == ColParity)
            cell = cell.left(1);
        else if (k == ColPort && ethernet)
            cell = QStringLiteral("0");
        else if (const auto port = k == ColTcpPort && ethernet ? savedTcpPort(cell) : std::nullopt)
            cell = QString::number(*port);
        // Every cell, the last one included, is followed by ",".
        line += cell + QLatin1Char(',');
    }
    return line;
}
