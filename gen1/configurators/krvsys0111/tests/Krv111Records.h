#pragma once
// Record lines of a data string for the tests, and the default records as the two older
// layouts wrote them.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/Krv111File.h"

#include <QString>
#include <QStringList>

namespace krv111test {

// The texts of the boxes shown since the records were last cleared.
inline QStringList boxMessages()
{
    QStringList messages;
    for (const MsgBoxRecord& r : MsgBoxScript::records())
        messages << r.message;
    return messages;
}

inline QString recordLine(const QString& data, QChar letter)
{
    for (const QString& l : data.split(QStringLiteral("\r\n")))
        if (l.startsWith(QString(letter) + QLatin1Char(',')))
            return l;
    return {};
}

inline QString withLine(QString data, QChar letter, const QString& line)
{
    return data.replace(recordLine(data, letter), line);
}

// Two W masks and five module inputs.
inline QString twoMaskData()
{
    QString d = withLine(krv111DefaultDataString(), QLatin1Char('W'), QStringLiteral("W,-1,8159231,"));
    return d.replace(QStringLiteral("H,") + kThreePyrxBlocks, QStringLiteral("H,"));
}

// ... and the oldest layout: W first, G of 14 fields, F of 19.
inline QString oldestData()
{
    QString d = twoMaskData();
    const QString w = recordLine(d, QLatin1Char('W')) + QStringLiteral("\r\n");
    d.remove(d.indexOf(w), w.size());
    d.prepend(w);
    QString g = recordLine(d, QLatin1Char('G'));
    g.chop(2);
    d = withLine(d, QLatin1Char('G'), g);
    QString f = recordLine(d, QLatin1Char('F'));
    f.chop(kNewFFields.size());
    return withLine(d, QLatin1Char('F'), f);
}

} // namespace krv111test
