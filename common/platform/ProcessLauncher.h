#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Starting another program of the suite and telling later whether it still runs. The
// program is started directly (no shell), so every argument reaches it exactly as given,
// blanks and all. A started program gets a task id; 0 means nothing was started.
class ProcessLauncher
{
public:
    virtual ~ProcessLauncher() = default;

    // Starts the program file with its arguments and a normal window; returns its task id,
    // or 0 when it could not be started.
    virtual qint64 start(const QString& program, const QStringList& arguments) = 0;

    // True while the program with this task id still runs.
    virtual bool isRunning(qint64 taskId) const = 0;
};

// The platform's process start: a detached process that outlives its starter.
class SystemProcessLauncher : public ProcessLauncher
{
public:
    qint64 start(const QString& program, const QStringList& arguments) override;
    bool isRunning(qint64 taskId) const override;
};

// A launcher for tests: records every start and runs nothing. Started programs count as
// running until finish() is called for them; failNext() makes the next start fail.
class RecordingProcessLauncher : public ProcessLauncher
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
        qint64 taskId = 0;
    };

    qint64 start(const QString& program, const QStringList& arguments) override;
    bool isRunning(qint64 taskId) const override;

    const QList<Start>& starts() const { return m_starts; }
    void finish(qint64 taskId) { m_running.remove(taskId); }
    void failNext() { m_failNext = true; }

private:
    QList<Start> m_starts;
    QSet<qint64> m_running;
    qint64 m_nextId = 1001;
    bool m_failNext = false;
};
