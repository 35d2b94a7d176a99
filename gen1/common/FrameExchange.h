#pragma once
// The exchange pattern both framings of the older units share.
#include <QString>
#include <functional>

class CommLink;

// One question asked up to tries times (at least once): each try sends the frame and waits for
// the reply; a try that times out gives "ERR_TIMEOUT", any other what judge makes of the reply,
// and a judge that sets done ends the tries. Returns the last try's result. A closed link (the
// program is ending) is asked nothing: "ERR_TIMEOUT" at once.
// replyWhole (when given) tells when a reply is whole (CommLink::replyWhole).
QString askUnit(CommLink& link, const QString& frame, int timeoutMs, int tries,
                const std::function<QString(QString reply, bool& done)>& judge,
                const std::function<bool(const QString&)>& replyWhole = {});

// A set proved by reading back: with 0 tries one send and "" (the answer not examined);
// otherwise each send is followed by readBack(), the first read-back that accepted() passes is
// returned, and after the last attempt "ERROR" + the last read-back. Nothing is sent on a
// closed link.
QString confirmedSet(CommLink& link, const QString& frame, int timeoutMs, int tries,
                     const std::function<QString()>& readBack, const std::function<bool(const QString&)>& accepted);
