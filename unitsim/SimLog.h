#pragma once
// The unit's frame log: everything that arrived and everything it sent, in order, stamped
// with a monotonic clock that starts with the unit.
#include "unitsim/SimFrameSplitter.h"

#include <QByteArray>
#include <QString>

struct SimLogEntry
{
    enum class Kind
    {
        Request,      // a good frame for this unit
        Acknowledge,  // a "K" acknowledge for this unit
        BareReturn,   // a CR alone
        BadChecksum,  // a frame for this unit with a wrong checksum (not answered)
        OtherUnit,    // a frame for another unit ID (not answered)
        Malformed,    // anything else that ended with a CR (not answered)
        Ignored,      // bytes that arrived while the unit was rebooting or at the wrong line speed
        Reply,        // bytes the unit sent in answer
        Echo,         // bytes the unit echoed
    };

    qint64 elapsedMs = 0;
    bool received = true; // false for what the unit sent
    Kind kind = Kind::Request;
    QByteArray bytes;
    QString channel;      // "tcp:<n>" for the n-th TCP connection, "pty"

    static QString kindName(Kind kind);
    // One line: elapsed ms, "in" or "out", kind, the bytes with CR, LF and other control or
    // non-ASCII bytes written as <CR>, <LF>, <nnn>.
    QString text() const;
};

QString simVisibleBytes(const QByteArray& bytes);
