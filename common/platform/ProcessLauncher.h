#pragma once
#include <QHash>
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

// The platform's process start: a detached process that outlives its starter. Once a
// process has ended the system may give its number to another one, so the number alone
// says nothing: the launcher keeps what tells the process it started from any later one
// (on Windows the process handle from the start, on Linux the process's start time beside
// its number) and takes a number now held by another process as an ended program. A task id
// it did not start is no running program of its.
class SystemProcessLauncher : public ProcessLauncher
{
public:
    SystemProcessLauncher() = default;
    ~SystemProcessLauncher() override;
    SystemProcessLauncher(const SystemProcessLauncher&) = delete;
    SystemProcessLauncher& operator=(const SystemProcessLauncher&) = delete;

    qint64 start(const QString& program, const QStringList& arguments) override;
    bool isRunning(qint64 taskId) const override;

private:
    struct Started
    {
        quintptr handle = 0;      // Windows: the process handle, closed once it has ended
        quint64 startTime = 0;    // Linux: clock ticks after boot
        bool timeKnown = false;   // without it (no process file system) the number is asked
    };
    // Forgotten once found ended, so the number may be given out again.
    mutable QHash<qint64, Started> m_started;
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
