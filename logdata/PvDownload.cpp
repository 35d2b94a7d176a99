#include "logdata/PvDownload.h"

#include "common/codec/CfgFields.h"
#include "common/link/CommFrame.h"
#include "common/logfile/LogProgress.h"
#include "common/logfile/clsList.h"
#include "common/text/NumberText.h"

#include <QDate>
#include <QTime>

namespace {
constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2255;
} // namespace

QString pvtext::ignoredMessage(int ignored)
{
    return QStringLiteral("Peaks & Valleys received and processed.") + QStringLiteral("\r\n")
        + QStringLiteral("Although, ") + signedText(ignored)
        + QStringLiteral(" records were ignored due to invalid or corrupted data.");
}

QString pvtext::deleteQuestion(const QString& productName)
{
    return QStringLiteral("CAUTION!!!") + QStringLiteral("\r\n\r\n")
        + QStringLiteral("This action will delete all peak and valley data that is stored in ") + productName
        + QStringLiteral(" memory. Do you want to continue?");
}

bool pvLineAccepted(const QString& line, bool binaryCs)
{
    if (!verifyCommCs(line + QLatin1Char('\r'), binaryCs))
        return false;
    const CfgFields fields(line);
    const int year = fields.value(1);
    if (year < kFirstYear || year > kLastYear)
        return false;
    // Read as the text month/day/year hour:minute:second would be: each part a whole number in
    // its range, the day one the month has.
    const QDate date(year, fields.value(2), fields.value(3));
    const QTime time(fields.value(4), fields.value(5), fields.value(6));
    return date.isValid() && time.isValid();
}

PvCheckResult checkPvLines(const QString& rxText, bool binaryCs, clsList& rawList, LogProgress* progress)
{
    static const QString kLineEnd = QStringLiteral("\r\n");
    PvCheckResult result;
    qsizetype from = 0;
    int step = 0;
    for (qsizetype end = rxText.indexOf(kLineEnd); end >= 0; end = rxText.indexOf(kLineEnd, from)) {
        const QString line = rxText.mid(from, end - from);
        from = end + kLineEnd.size();
        if (pvLineAccepted(line, binaryCs)) {
            rawList.AddItem(line);
            ++result.accepted;
        } else if (!line.contains(QLatin1String("ACK"))) {
            ++result.ignored;
        }
        if (progress)
            progress->position(++step);
    }
    return result;
}
