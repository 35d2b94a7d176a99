/*
 * Converts fault kinds to and from their command-line names, and converts fault text to planted
 * faults and back. kKinds is the one name table read by simFaultKindName, simFaultKindNames and
 * simParseFault, so a kind left out of it can be neither named nor parsed. simParseFault and
 * simFaultText use the same word order: target, kind, times, param. simFaultKeys lists every
 * target a fault may name to hit a given request body, always ending with "*".
 */
#include "unitsim/SimFault.h"

namespace {

struct KindName
{
    SimFaultKind kind;
    const char* name;
};

const KindName kKinds[] = {
    {SimFaultKind::NoReply, "noreply"},     {SimFaultKind::BadChecksum, "badcs"},
    {SimFaultKind::OtherUnit, "otherid"},   {SimFaultKind::OtherLetter, "otherletter"},
    {SimFaultKind::AckErr, "err"},          {SimFaultKind::WaitOnly, "wait"},
    {SimFaultKind::Chunks, "chunks"},       {SimFaultKind::Echo, "echo"},
    {SimFaultKind::Late, "late"},           {SimFaultKind::Close, "close"},
    {SimFaultKind::Reset, "reset"},         {SimFaultKind::Stream, "stream"},
    {SimFaultKind::AckRecord, "ackrecord"},  {SimFaultKind::ShortRecord, "short"},
    {SimFaultKind::LongRecord, "long"},     {SimFaultKind::Unknown, "unknown"},
    {SimFaultKind::Lost, "lost"},
};

} // namespace

QString simFaultKindName(SimFaultKind kind)
{
    for (const KindName& k : kKinds)
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    return QString();
}

QString simFaultKindNames()
{
    QStringList names;
    for (const KindName& k : kKinds)
        names << QString::fromLatin1(k.name);
    return names.join(QLatin1Char(' '));
}

bool simParseFault(const QStringList& words, SimFault* fault, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Times defaults to the SimFault default of 1, and param to 0, when left out.
    if (words.size() < 2 || words.size() > 4)
        return fail(QStringLiteral("expected: <target> <kind> [times|always] [ms]"));
    // The fault is built in a local copy and written out only after every word is checked, so a
    // failed parse leaves *fault as it was.
    SimFault parsed;
    parsed.target = words.at(0);
    bool known = false;
    for (const KindName& k : kKinds) {
        // Kind names match regardless of case, so "NoReply" and "noreply" pick the same kind.
        if (words.at(1).compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            parsed.kind = k.kind;
            known = true;
        }
    }
    if (!known)
        return fail(QStringLiteral("unknown fault kind \"%1\"").arg(words.at(1)));
    if (words.size() >= 3) {
        if (words.at(2).compare(QLatin1String("always"), Qt::CaseInsensitive) == 0) {
            // A negative count is never used up; "0" is refused, so a parsed fault spoils at least
            // one reply.
            parsed.times = -1;
        } else {
            bool ok = false;
            parsed.times = words.at(2).toInt(&ok);
            if (!ok || parsed.times < 1)
                return fail(QStringLiteral("times must be a number from 1 or \"always\""));
        }
    }
    if (words.size() == 4) {
        bool ok = false;
        parsed.param = words.at(3).toInt(&ok);
        if (!ok || parsed.param < 0)
            return fail(QStringLiteral("milliseconds must be a number from 0"));
    }
    *fault = parsed;
    return true;
}

QString simFaultText(const SimFault& fault)
{
    QString text = fault.target + QLatin1Char(' ') + simFaultKindName(fault.kind) + QLatin1Char(' ')
                   + (fault.times < 0 ? QStringLiteral("always") : QString::number(fault.times));
    // A param of 0 is left out, and simParseFault reads a missing param back as 0. For example,
    // target G, kind Late, times -1 and param 0 print as "G late always".
    if (fault.param > 0)
        text += QLatin1Char(' ') + QString::number(fault.param);
    return text;
}

SimFault simFault(const QString& target, SimFaultKind kind, int times, int param)
{
    SimFault f;
    f.target = target;
    f.kind = kind;
    f.times = times;
    f.param = param;
    return f;
}

QStringList simFaultKeys(const QString& body)
{
    QStringList keys;
    // "QDDG," gives G, QDDG, Q, *. A body shorter than four characters, such as "QDD", matches no
    // shape and gets only "*".
    if (body.startsWith(QLatin1String("QDD")) && body.size() >= 4) {
        const QString letter = body.mid(3, 1);
        keys << letter << QStringLiteral("QDD") + letter << QStringLiteral("Q");
    } else if (body.startsWith(QLatin1String("REC,"))) {
        keys << QStringLiteral("REC");
    } else if (body.startsWith(QLatin1Char('C')) && body.size() >= 2) {
        const QString head = body.left(2);
        keys << head;
        // A command named by a word ("CPVA,139,") also answers to its whole name.
        const QString word = body.mid(1).section(QLatin1Char(','), 0, 0);
        if (word.size() > 1)
            keys << QLatin1Char('C') + word;
        // "CT,5,4,0," gives CT (its word "T" is one letter, so no second key), then CT5 from the
        // first field after "CT,", then C and *. "CPVA,139," gives CP, CPVA, C, *.
        if (head == QLatin1String("CT")) {
            const QString code = body.mid(3).section(QLatin1Char(','), 0, 0);
            if (!code.isEmpty())
                keys << head + code;
        }
        keys << QStringLiteral("C");
    }
    keys << QStringLiteral("*");
    return keys;
}
