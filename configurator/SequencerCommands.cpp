/*
 * Builds the texts the sequencer sends to the unit, checks a user's own clock text, and reads
 * command replies at fixed character offsets. sequencerCommandText maps a posted command to its
 * service text and reports whether a retrieve must follow it.
 */
#include "configurator/SequencerCommands.h"

#include <QRegularExpression>

QString serviceCommandText(int code, int p1, int p2)
{
    // For example, code 16 with p1 = 1 and p2 = 0 gives "T,16,1,0,".
    return QStringLiteral("T,%1,%2,%3,").arg(code).arg(p1).arg(p2);
}

QString setTimeCommandText(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return QStringLiteral("S,%1,%2,%3,%4,%5,%6,")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

QString setTimeTextFault(const QString& text)
{
    // The text is trimmed first, so only blanks around the whole text pass; each number is 1 to 9
    // digits, which keeps toInt from overflowing.
    static const QRegularExpression form(QStringLiteral("^S,(?:[0-9]{1,9},){6}$"));
    const QString clock = text.trimmed();
    if (!form.match(clock).hasMatch())
        return seqtext::setTimeRefused();
    // The clock command sends a day of the calendar with a four-digit year and a time of day,
    // as the computer's own clock gives them.
    const QStringList n = clock.mid(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int year = n.at(0).toInt();
    const QDate date(year, n.at(1).toInt(), n.at(2).toInt());
    const QTime time(n.at(3).toInt(), n.at(4).toInt(), n.at(5).toInt());
    // Year 999 fails here even though QDate accepts it; month 13 or hour 24 fails through isValid.
    if (year < 1000 || year > 9999 || !date.isValid() || !time.isValid())
        return seqtext::setTimeImpossible(n.join(QLatin1Char(',')));
    return QString();
}

bool isValidSetTimeText(const QString& text)
{
    return setTimeTextFault(text).isEmpty();
}

QString sequencerCommandText(const PostedCommand& c, bool* chained)
{
    bool chain = false;
    QString text;
    switch (c.command) {
    case scConfigTransfer:
        // Only clearing the relay time has a text; retrieve, send and set time return "".
        if (c.par1 == taClearRelayTime)
            text = serviceCommandText(svClearRelayTime, 0, 0);
        break;
    case scSetModel:
        text = serviceCommandText(svSetModel, c.par1, 0);
        chain = true;
        break;
    case scRelayMap:
        text = serviceCommandText(svRelayMap, c.par1, 0);
        break;
    case scDnp3:
        text = serviceCommandText(svDnp3, c.par1, 0);
        chain = true;
        break;
    case scResetRequired:
        text = serviceCommandText(svResetRequired, 1, 0);
        chain = true;
        break;
    case scModbus:
        text = serviceCommandText(svModbus, c.par1, 0);
        chain = true;
        break;
    case scQuovOptions:
        text = serviceCommandText(svQuovOptions, c.par1, c.par2);
        chain = true;
        break;
    case scIlaOptions:
        text = serviceCommandText(svIlaOptions, c.par1, c.par2);
        chain = true;
        break;
    default:
        break;
    }
    // chained may be null when the caller needs only the text.
    if (chained)
        *chained = chain;
    return text;
}

bool isShortHoldCommand(qint16 command)
{
    return command == scResetRequired || command == scIlaOptions;
}

QString commandReplyText(const QString& reply)
{
    // For ":01ACK=OK\r", skipping the seven characters ":01ACK=" and dropping the CR gives "OK".
    QString text = reply.mid(7);
    if (!text.isEmpty())
        text.chop(1);
    return text;
}

bool isAckOk(const QString& reply)
{
    // This is a prefix test after the colon and two-character ID, so ":01ACK=OK\r" matches
    // whatever follows "OK".
    return reply.mid(3, 6) == QLatin1String("ACK=OK");
}

bool isAckWait(const QString& reply)
{
    return reply.mid(3, 8) == QLatin1String("ACK=WAIT");
}
