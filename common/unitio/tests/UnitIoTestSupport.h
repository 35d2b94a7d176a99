#pragma once
// Shared pieces of the tests that talk to the simulated unit: what the unit heard and what
// the message boxes said.
#include "common/controls/msgbox/MsgBoxScript.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace unitiotest {

// "QDDV", "KV", ... for every frame the unit received.
inline QStringList frameHeads(const QList<QByteArray>& frames)
{
    QStringList heads;
    for (const QByteArray& f : frames) {
        const QString text = QString::fromLatin1(f);
        if (text.size() < 4 || text.at(0) != QLatin1Char(':'))
            continue;
        heads << text.mid(3).section(QLatin1Char(','), 0, 0);
    }
    return heads;
}

// "QDD" + letter for each letter.
inline QStringList queries(const QString& letters)
{
    QStringList out;
    for (const QChar c : letters)
        out << QStringLiteral("QDD") + c;
    return out;
}

// The texts of every message box shown so far.
inline QStringList messages()
{
    QStringList out;
    for (const MsgBoxRecord& r : MsgBoxScript::records())
        out << r.message;
    return out;
}

} // namespace unitiotest
