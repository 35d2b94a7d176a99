#pragma once
// Small helpers shared by the logged data window's tests.
#include "common/controls/msgbox/MsgBoxScript.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace logwin {

// The lines, each ended by CR LF.
inline QByteArray crlf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The texts of every message box so far.
inline QStringList boxMessages()
{
    QStringList out;
    for (const MsgBoxRecord& r : MsgBoxScript::records())
        out << r.message;
    return out;
}

} // namespace logwin
