#include "common/services/ProgramEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace {

constexpr ProgramEvent kEvents[] = {ProgramEvent::WindowShown,           ProgramEvent::StatusTaken,
                                    ProgramEvent::StatusRefused,         ProgramEvent::WindowPainted,
                                    ProgramEvent::ConfigurationRetrieved, ProgramEvent::ErrorBoxShown};

// Watches every event of the main thread's objects until the first paint; the note is posted
// then, so that it is written only when the event loop comes round after the paint.
class FirstPaintWatch : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    noteProgramEvent(ProgramEvent::WindowPainted);
                    QCoreApplication::instance()->removeEventFilter(this);
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};

void watchFirstPaint()
{
    static bool watching = false;
    QCoreApplication* app = QCoreApplication::instance();
    if (watching || !app || QThread::currentThread() != app->thread())
        return;
    watching = true;
    app->installEventFilter(new FirstPaintWatch(app));
}

} // namespace

QString programEventText(ProgramEvent event)
{
    switch (event) {
    case ProgramEvent::WindowShown: return QStringLiteral("window shown");
    case ProgramEvent::StatusTaken: return QStringLiteral("status taken");
    case ProgramEvent::StatusRefused: return QStringLiteral("status refused");
    case ProgramEvent::WindowPainted: return QStringLiteral("window painted");
    case ProgramEvent::ConfigurationRetrieved: return QStringLiteral("configuration retrieved");
    case ProgramEvent::ErrorBoxShown: return QStringLiteral("error box shown");
    }
    return {};
}

void noteProgramEvent(ProgramEvent event)
{
    // The file is kept open while the variable names it: a monitor notes a status every
    // second, and what a bench measures of it should not be the opening of a file.
    static QMutex mutex;
    static QFile file;
    {
        QMutexLocker lock(&mutex);
        const QString path = qEnvironmentVariable(kProgramEventsVariable);
        if (path != file.fileName()) {
            file.close();
            file.setFileName(path);
            if (!path.isEmpty())
                file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
        }
        if (!file.isOpen())
            return;
        file.write(programEventText(event).toLatin1() + '\n');
    }
    if (event == ProgramEvent::WindowShown)
        watchFirstPaint();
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
