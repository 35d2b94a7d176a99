/*
 * Turns a UTC millisecond count into local time by adding an offset that each thread caches per
 * minute. floorDiv keeps moments before the epoch in the correct minute and day, and the texts are
 * built digit by digit.
 */
#include "common/platform/LocalClock.h"

#include <QDateTime>
#include <limits>

namespace {
constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kDayMs = 24 * 60 * kMinuteMs;

qint64 floorDiv(qint64 a, qint64 b)
{
    // This rounds toward minus infinity: -1 ms divided by 60000 gives -1, not 0, so the moment
    // falls in the minute before the epoch.
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

void appendTwoDigits(QString& text, int value)
{
    // The value is written as two digits, with a leading zero for values under ten: 7 gives "07".
    text += QLatin1Char(char('0' + value / 10));
    text += QLatin1Char(char('0' + value % 10));
}
} // namespace

namespace {

// The local zone's offset from UTC at a moment, in milliseconds: that of the minute last asked
// for, kept for each thread.
qint64 localOffsetMsAt(qint64 utcMs)
{
    // No real minute equals this sentinel, so a thread's first call always computes the offset.
    thread_local qint64 cachedMinute = std::numeric_limits<qint64>::min();
    thread_local qint64 offsetMs = 0;
    const qint64 minute = floorDiv(utcMs, kMinuteMs);
    if (minute != cachedMinute) {
        // The offset is taken at the start of the minute and converted from seconds to
        // milliseconds.
        offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(minute * kMinuteMs, Qt::LocalTime).offsetFromUtc()) * 1000;
        cachedMinute = minute;
    }
    return offsetMs;
}

} // namespace

QTime localTimeAt(qint64 utcMs)
{
    const qint64 local = utcMs + localOffsetMsAt(utcMs);
    // With an offset of +2 h, 23:30 UTC gives 25:30 into the day; subtracting whole days leaves
    // 01:30. floorDiv also maps negative values into the day.
    return QTime::fromMSecsSinceStartOfDay(int(local - floorDiv(local, kDayMs) * kDayMs));
}

QDateTime localDateTimeAt(qint64 utcMs)
{
    // A fixed offset means date() and time() need no time zone lookup.
    return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::OffsetFromUTC, int(localOffsetMsAt(utcMs) / 1000));
}

QDateTime localDateTimeNow()
{
    return localDateTimeAt(QDateTime::currentMSecsSinceEpoch());
}

QTime localTimeNow()
{
    return localTimeAt(QDateTime::currentMSecsSinceEpoch());
}

QString timeOfDayText(const QTime& time)
{
    QString text;
    text.reserve(8);
    appendTwoDigits(text, time.hour());
    text += QLatin1Char(':');
    appendTwoDigits(text, time.minute());
    text += QLatin1Char(':');
    appendTwoDigits(text, time.second());
    return text;
}
