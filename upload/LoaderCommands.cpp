/*
 * Builds what the upload sends besides the file's records, the hexadecimal date-time record and
 * the set-model command, and works out the pause after each record.
 */
#include "upload/LoaderCommands.h"

#include "common/text/NumberText.h"

#include <limits>

QString formatHex(qint64 value, int bytes)
{
    // A bytes value below 1 still gives two digits.
    const int digits = 2 * qMax(1, bytes);
    // The cast to quint64 turns a negative value into its two's complement, so formatHex(-1, 1)
    // keeps "FF" once right() drops the leading digits.
    const QString text = QString::number(quint64(value), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
    return text.right(digits);
}

QString getX5Command(const QDateTime& when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    const int values[] = {date.year() % 100, date.month(), date.day(), time.hour(), time.minute(), time.second()};
    QString record = QStringLiteral("X5") + formatHex(9, 1) + formatHex(0, 2);
    // The sum starts with the count byte 9; the two zero address bytes add nothing to it.
    int sum = 9;
    for (int value : values) {
        record += formatHex(value, 1);
        sum += value;
    }
    return record + formatHex(~sum & 0xFF, 1);
}

QString setModelCommand(qint16 modelType, float protocolVersion)
{
    const QString model = QString::number(modelType);
    if (protocolVersion < 1.0f)
        return QStringLiteral("T,") + model + QStringLiteral(",5,");
    return QStringLiteral("T,5,") + model + QStringLiteral(",0,");
}

int recordPacingMs(qsizetype length, qint64 baud)
{
    // A zero or negative speed, such as an unreadable serial setting, is paced like a TCP link.
    if (baud <= 0)
        baud = kTcpPacingBaud;
    // A line of any length at any speed gives a wait that an int holds.
    const qint64 ms = roundHalfEven(double(qMax<qsizetype>(0, length) + 1) * 10000.0 / double(baud) + 2.0);
    return static_cast<int>(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}
