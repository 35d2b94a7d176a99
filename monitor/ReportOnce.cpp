/*
 * Runs work under an ErrorCapture and then forwards each captured error to handleError. An error
 * is skipped when the same procedure name and error number were already forwarded since the last
 * reset.
 */
#include "monitor/ReportOnce.h"

#include "common/services/ErrorHandler.h"

#include <QList>

void ReportOnce::run(const std::function<void()>& work)
{
    QList<ErrorCapture::Entry> raised;
    {
        ErrorCapture capture;
        work();
        raised = capture.entries();
    }
    for (const ErrorCapture::Entry& e : raised) {
        const QString key = e.procedureName + QLatin1Char('#') + QString::number(e.error.number);
        if (m_reported.contains(key))
            continue;
        m_reported.insert(key);
        handleError(e.procedureName, e.error);
    }
}
