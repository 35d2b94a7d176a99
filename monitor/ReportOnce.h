#pragma once
// Faults that a unit's values raise at every poll (a status string the decoder complains
// about, an aging factor that cannot be computed) go to the error handler once, not once a
// second, until the next configuration read starts the count again.
#include <QSet>
#include <QString>
#include <functional>

class ReportOnce
{
public:
    // Runs work; of the errors it raises, those not reported since the last reset are
    // passed on to the error handler (one per procedure and error number).
    void run(const std::function<void()>& work);
    void reset() { m_reported.clear(); }

private:
    QSet<QString> m_reported;
};
