/*
 * Makes a one-line excerpt of user text for messages: at most 40 characters, with C0 and C1
 * control codes written as decimal codes in angle brackets.
 */
#include "common/text/QuotedText.h"

QString shownForMessage(const QString& text)
{
    constexpr int kShown = 40;
    QString shown;
    for (QChar c : text.left(kShown)) {
        const ushort code = c.unicode();
        if (code < 32 || (code >= 127 && code < 160))
            shown += QLatin1Char('<') + QString::number(code) + QLatin1Char('>');
        else
            shown += c;
    }
    if (text.size() > kShown)
        shown += QStringLiteral("...");
    return shown;
}

QString quotedForMessage(const QString& text)
{
    return QLatin1Char('"') + shownForMessage(text) + QLatin1Char('"');
}
