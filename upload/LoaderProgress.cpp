/*
 * Builds the "Sent Data" progress text from records sent against the total and the time elapsed,
 * and picks the spinner character for a turn count.
 */
#include "upload/LoaderProgress.h"

#include "common/text/NumberText.h"

QString formatUploadTime(qint64 ms)
{
    // Negative times count as zero, and hours do not wrap: 3725000 ms gives 3725 s, shown as
    // 1:02:05.
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    const QString mmss = QStringLiteral("%1:%2")
                             .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 3600)
        return mmss;
    return QString::number(seconds / 3600) + QLatin1Char(':') + mmss;
}

QString uploadProgressText(qint64 sent, qint64 total, qint64 elapsedMs)
{
    const double progress = total > 0 ? double(sent) / double(total) : 1.0;
    // With no total the progress counts as complete, and at zero progress the estimate is 0; 50 of
    // 200 records after 30000 ms gives 25% and an estimate of 2:00.
    const qint64 estimatedMs = progress > 0 ? qint64(double(elapsedMs) / progress) : 0;
    return QStringLiteral("Uploading firmware... ") + QString::number(roundHalfEven(progress * 100.0))
        + QStringLiteral("%\r\nElapsed   time: ") + formatUploadTime(elapsedMs) + QStringLiteral("\r\nEstimated time: ")
        + formatUploadTime(estimatedMs) + QStringLiteral("   \r\n");
}

QChar uploadSpinner(int turn)
{
    static const char spinner[] = {'-', '\\', '|', '/'};
    // The double modulo keeps negative turns in range: turn -1 gives '/'.
    return QLatin1Char(spinner[((turn % 4) + 4) % 4]);
}
