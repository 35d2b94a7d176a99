#include "logdata/PvDownload.h"

#include "common/codec/CfgFields.h"
#include "common/link/CommFrame.h"
#include "common/logfile/LogProgress.h"
#include "common/logfile/LoggedRecord.h"
#include "common/logfile/clsList.h"
#include "common/text/NumberText.h"

#include <QDate>
#include <QTime>

#include <array>
#include <cmath>
#include <limits>

namespace {
constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2255;
constexpr int kCurrentLimit = 400000;
constexpr int kValueLimit = 8888;
constexpr int kRecordFields = 8;   // code, year, month, day, hour, minute, second, value
const QString kLineEnd = QStringLiteral("\r\n");

bool validRecordTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < kFirstYear || year > kLastYear)
        return false;
    // Read as the text month/day/year hour:minute:second would be: each part a whole number in
    // its range, the day one the month has.
    return QDate(year, month, day).isValid() && QTime(hour, minute, second).isValid();
}

// Calls take(line) for every line ended by CR LF (what follows the last one is not looked at).
template <typename Take>
void forEachLine(const QString& text, Take take)
{
    qsizetype from = 0;
    for (qsizetype end = text.indexOf(kLineEnd); end >= 0; end = text.indexOf(kLineEnd, from)) {
        take(text.mid(from, end - from));
        from = end + kLineEnd.size();
    }
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// An older unit has channels 2 and 3 (codes 9 and 10, valleys 137 and 138) the other way round.
int putRight(int code)
{
    switch (code) {
    case 9: return 10;
    case 10: return 9;
    case 137: return 138;
    case 138: return 137;
    default: return code;
    }
}

// The number a field begins with, when a Long holds it as written; the field reader would
// wrap a larger one round into the Long's range (4294967396 reading as 100).
std::optional<qint32> longAsWritten(QStringView field)
{
    const double number = leadingNumberValue(field.toString());
    if (!std::isfinite(number) || number < double(std::numeric_limits<qint32>::min())
        || number > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return parameterValue(field);
}
} // namespace

QString pvtext::ignoredMessage(int ignored)
{
    return QStringLiteral("Peaks & Valleys received and processed.") + QStringLiteral("\r\n")
        + QStringLiteral("Although, ") + signedText(ignored)
        + QStringLiteral(" records were ignored due to invalid or corrupted data.");
}

QString pvtext::refused(const QString& answer)
{
    return QStringLiteral("The unit refused the request for its peaks and valleys (") + answer + QStringLiteral(").");
}

QString pvtext::outOfMemory(qint64 arrived)
{
    return QStringLiteral("The unit's peaks and valleys took more memory than this program can have: the download "
                          "was ended after %1 records, and none of them was kept.")
        .arg(arrived);
}

QString pvtext::shortDownload(qint64 announced, qint64 arrived)
{
    return QStringLiteral("The unit announced %1 records, but only %2 arrived.").arg(announced).arg(arrived)
        + QStringLiteral("\r\n")
        + QStringLiteral("The other records were lost in communication. Repeat request to receive them all.");
}

QString pvtext::deleteQuestion(const QString& productName)
{
    return QStringLiteral("CAUTION!!!") + QStringLiteral("\r\n\r\n")
        + QStringLiteral("This action will delete all peak and valley data that is stored in ") + productName
        + QStringLiteral(" memory. Do you want to continue?");
}

std::optional<QString> pvRefusal(const QString& received)
{
    const qsizetype end = received.indexOf(kLineEnd);
    const qsizetype at = end < 0 ? -1 : QStringView(received).left(end).indexOf(u"ACK=ERR");
    if (at < 0)
        return std::nullopt;
    return received.mid(at + 4, end - at - 4);
}

bool pvLineAccepted(const QString& line, bool binaryCs)
{
    // The checksum field ends the line: with a CR or more text behind its comma the checksum
    // may be right up to that CR, but the conversion could neither cut it off nor read the value.
    if (!line.endsWith(QLatin1Char(',')) || !verifyCommCs(line + QLatin1Char('\r'), binaryCs))
        return false;
    // What the conversion keeps once it has cut the checksum field off must be the record's
    // eight fields: a CR inside the line (two lines run together) or a field more would leave
    // it a value it cannot read, shown nowhere though counted as kept.
    const QString record = withoutChecksumField(line);
    if (record.count(QLatin1Char(',')) != kRecordFields - 1 || record.contains(QLatin1Char('\r')))
        return false;
    // The conversion reads the date and time at their positions: a line with them elsewhere
    // could never be shown.
    const CfgFields fields(line);
    return validRecordTime(fields.value(1), fields.value(2), fields.value(3), fields.value(4), fields.value(5),
                           fields.value(6))
        && readRecordTime(line).has_value();
}

PvCheckResult checkPvLines(const QString& rxText, bool binaryCs, clsList& rawList, LogProgress* progress)
{
    PvCheckResult result;
    int step = 0;
    forEachLine(rxText, [&](const QString& line) {
        if (pvLineAccepted(line, binaryCs)) {
            rawList.AddItem(line);
            ++result.accepted;
        } else if (!line.contains(QLatin1String("ACK"))) {
            ++result.ignored;
        }
        if (progress)
            progress->position(++step);
    });
    return result;
}

int olderPvCode(const QString& line)
{
    return putRight(parameterValue(QStringView(line).left(line.indexOf(QLatin1Char(',')))));
}

std::optional<QString> olderPvRecord(const QString& line)
{
    const QString text = line + QLatin1Char(',');
    const CfgFields fields(text);
    // code, value, month, day, year, hour, minute, second, each as the unit wrote it
    std::array<qint32, 8> field{};
    for (int n = 0; n < int(field.size()); ++n) {
        const std::optional<qint32> number = longAsWritten(fields.text(n));
        if (!number)
            return std::nullopt;
        field[size_t(n)] = *number;
    }
    const int code = putRight(field[0]);
    if (code < 0 || code >= reccode::kCodeCount)
        return std::nullopt;
    const qint32 value = field[1];
    const int month = field[2];
    const int day = field[3];
    const int year = field[4];
    const int hour = field[5];
    const int minute = field[6];
    const int second = field[7];
    if (!validRecordTime(year, month, day, hour, minute, second))
        return std::nullopt;
    const bool current = code >= 5 && code <= 8;
    if (current ? value > kCurrentLimit : (value > kValueLimit || value < -kValueLimit))
        return std::nullopt;
    return QStringLiteral("%1,%2,").arg(code, 3, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0')) + twoDigits(month)
        + QLatin1Char(',') + twoDigits(day) + QLatin1Char(',') + twoDigits(hour) + QLatin1Char(',') + twoDigits(minute)
        + QLatin1Char(',') + twoDigits(second) + QLatin1Char(',') + QString::number(value);
}

PvCheckResult checkOlderPvLines(const QString& rxText, clsList& rawList, LogProgress* progress)
{
    PvCheckResult result;
    int step = 0;
    int lastCode = 0;
    forEachLine(rxText, [&](const QString& line) {
        const int code = olderPvCode(line);
        if (code != lastCode) {
            lastCode = code;
            if (progress)
                progress->position(++step);
        }
        if (const std::optional<QString> record = olderPvRecord(line)) {
            rawList.AddItem(*record);
            ++result.accepted;
        } else if (!line.contains(QLatin1String("ACK"))) {
            ++result.ignored;
        }
    });
    return result;
}
