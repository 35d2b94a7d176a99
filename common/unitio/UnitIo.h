#pragma once
// What an exchange with a unit needs of its program: the link, the program's settings
// (frame flags, edition, titles) and, when the program has one, its progress window. The
// program's main window owns all of them and lends them for the exchange, so two programs'
// contexts never share state.
#include <QDateTime>
#include <QString>
#include <functional>

class CommLink;
class frmBgraph;
struct LinkChoice;
struct ProgramSettings;

struct UnitIo
{
    CommLink& link;
    ProgramSettings& program;
    frmBgraph* progress = nullptr;          // no window: the work runs without one
    std::function<QDateTime()> clock;       // empty: the current date and time

    QDateTime now() const;
    QString programTitle() const;
};

// One record query with the program's frame flags and its edition's query time-out: the record
// text, an "ACK=" reply, "ERR_TIMEOUT", "ERR_CS" or "" (a reply with a foreign head). In an
// edition without reply classification (2.01) the plain frame answers: the record text or "",
// and the link's timedOut flag tells a time-out.
QString queryUnitRecord(UnitIo& io, const QString& letter);

// One command "C" + text with the program's frame flags: the whole "ACK=" reply,
// "ERR_TIMEOUT" or "" (a reply that does not begin as the unit's command reply). In an edition
// without reply classification the plain frame is used, and its raw reply is judged the same
// way: the link's timedOut flag gives "ERR_TIMEOUT", a reply without the "ACK=" head gives "".
// ack: a good reply is acknowledged where the edition and the unit use acknowledges.
QString sendUnitCommand(UnitIo& io, const QString& text, int timeoutMs, bool ack = true);

// Whether an exchange's reply was a time-out: the "ERR_TIMEOUT" token, or in an edition
// without reply classification the link's timedOut flag.
bool unitTimedOut(const UnitIo& io, const QString& reply);

// Hands the settings string's link choice to the link.
void applyLinkChoice(CommLink& link, const LinkChoice& choice);
