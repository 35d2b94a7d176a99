#pragma once
// Shared pieces of the codec tests: an error-box recorder and records at a protocol.
#include "common/record/CfgRecord.h"
#include "common/services/ErrorHandler.h"

#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>

// Records every error box instead of showing it. Recorders nest: the innermost one
// gets the boxes, and the presenter is never left empty, so no test can block on a
// modal box.
class ErrorBoxes
{
public:
    ErrorBoxes()
        : m_previous(current())
    {
        current() = this;
        setErrorBoxPresenter([](const QString&, const QString& text) {
            if (current())
                current()->texts << text;
        });
    }
    ~ErrorBoxes() { current() = m_previous; }
    ErrorBoxes(const ErrorBoxes&) = delete;
    ErrorBoxes& operator=(const ErrorBoxes&) = delete;

    int count() const { return int(texts.size()); }
    int countFor(const QString& procedure) const
    {
        return int(texts.filter(QStringLiteral("Procedure: ") + procedure).size());
    }
    QStringList texts;

private:
    static ErrorBoxes*& current()
    {
        static ErrorBoxes* recorder = nullptr;
        return recorder;
    }
    ErrorBoxes* m_previous;
};

// A model's default record at a protocol version.
inline CfgRecord modelRecord(int type, float protocol = 1.1f, bool withModule = false)
{
    CfgRecord r;
    r.pyrxOption = cfgFlag(withModule);
    setModel(type, r, QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
    r.protocolVersion = protocol;
    return r;
}

// Fields joined with "," and ended by ",": fields({"C", "1"}) gives "C,1,".
inline QString fields(const QStringList& parts)
{
    return parts.join(QLatin1Char(',')) + QLatin1Char(',');
}
