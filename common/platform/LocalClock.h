#pragma once
#include <QDateTime>
#include <QString>
#include <QTime>

// The local time of day, for texts read at every exchange (the terminal's "hh:mm:ss"). Reading
// local time through the C library looks at the system's time zone each time (a file check on
// Linux); this reads it once a minute. Time zone changes happen on whole minutes, so the
// offset kept for the rest of a minute is always the right one; a zone the user changes is
// followed from the next minute on.
QTime localTimeNow();

// The same for a moment given in milliseconds since the epoch (UTC); what localTimeNow uses.
QTime localTimeAt(qint64 utcMs);

// The local date and time of a moment (milliseconds since the epoch, UTC), and of now: a
// date-time at the local zone's offset of that minute, so its date() and time() are the local
// ones, read without the system's time zone being looked at each time.
QDateTime localDateTimeAt(qint64 utcMs);
QDateTime localDateTimeNow();

// "hh:mm:ss", 24-hour, two digits each.
QString timeOfDayText(const QTime& time);
