/*
 * Formats the monitor's numbers, lists and times as text. generalNumberText gives a number's
 * shortest decimal form, and addText uses it to build lists that start with a blank and separate
 * items with "/". formatText then wraps such a list at its slashes. isTempInRange bounds a
 * temperature, and elapsedText turns a count of seconds into a day count and a clock time.
 */
#include "monitor/MonitorTexts.h"

#include "common/text/NumberText.h"

#include <QTime>
#include <cmath>

QString generalNumberText(double value)
{
    // NaN and both infinities print as "0".
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Fifteen significant digits, as a Double is shown: 85.1 stays "85.1", not its binary tail.
    QString text = QString::number(value, 'g', 15);
    // Exponent forms such as "1e+20" are replaced by fixed notation with no decimals.
    if (text.contains(QLatin1Char('e')))
        text = QString::number(value, 'f', 0);
    // -1e-20 becomes "-1e-20", then "-0" in fixed form, and is shown as "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

void addText(QString& text, const QString& item)
{
    // An empty text and 85 give " 85"; adding 90 then gives " 85/90".
    text += text.isEmpty() ? QStringLiteral(" ") + item : QStringLiteral("/") + item;
}

void addText(QString& text, double value)
{
    addText(text, generalNumberText(value));
}

int formatText(QString& text, int width, const QString& defaultText)
{
    if (text.isEmpty())
        text = defaultText;
    // taken: the characters counted as written (positions from 1: the line break's position
    // + 3); lastBreak: the index of the last line break made.
    int taken = 0;
    int lastBreak = -1;
    int count = 0;
    // " 1/2/3/4" at width 4: the search backwards from index 3 finds the "/" at 2, which becomes "
    // 1\r\n 2/3/4". Then taken is 6, and 4 < 10 - 6 fails, so one break is returned.
    while (width > 0 && width < text.size() - taken) {
        const int slash = int(text.lastIndexOf(QLatin1Char('/'), taken + width - 1));
        // No "/" after the previous break means the rest cannot be split.
        if (slash <= lastBreak)
            break;
        text.replace(slash, 1, QStringLiteral("\r\n "));
        lastBreak = slash;
        taken = slash + 1 + 3;
        ++count;
    }
    return count;
}

bool isTempInRange(double degrees, bool scale250)
{
    return degrees >= -90 && degrees <= (scale250 ? 250 : 200);
}

QString elapsedText(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    // 90061 seconds gives 1 day and a rest of 3661, so "1 day, 01:01:01".
    const qint64 days = seconds / 86400;
    const int rest = int(seconds % 86400);
    QString text;
    if (days == 1)
        text = QStringLiteral("1 day, ");
    else if (days > 1)
        text = signedText(days) + QStringLiteral(" days, ");
    return text + QTime(0, 0).addSecs(rest).toString(QStringLiteral("HH:mm:ss"));
}
