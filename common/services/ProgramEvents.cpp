#include "common/services/ProgramEvents.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

constexpr ProgramEvent kEvents[] = {ProgramEvent::WindowShown, ProgramEvent::StatusTaken, ProgramEvent::StatusRefused};

} // namespace

QString programEventText(ProgramEvent event)
{
    switch (event) {
    case ProgramEvent::WindowShown: return QStringLiteral("window shown");
    case ProgramEvent::StatusTaken: return QStringLiteral("status taken");
    case ProgramEvent::StatusRefused: return QStringLiteral("status refused");
    }
    return {};
}

void noteProgramEvent(ProgramEvent event)
{
    // The file is kept open while the variable names it: a monitor notes a status every
    // second, and what a bench measures of it should not be the opening of a file.
    static QMutex mutex;
    static QFile file;
    QMutexLocker lock(&mutex);
    const QString path = qEnvironmentVariable(kProgramEventsVariable);
    if (path != file.fileName()) {
        file.close();
        file.setFileName(path);
        if (!path.isEmpty())
            file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    }
    if (file.isOpen())
        file.write(programEventText(event).toLatin1() + '\n');
}

QList<ProgramEvent> readProgramEvents(const QString& path)
{
    QList<ProgramEvent> events;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return events;
    for (const QByteArray& line : file.readAll().split('\n'))
        for (const ProgramEvent event : kEvents)
            if (line == programEventText(event).toLatin1())
                events << event;
    return events;
}
