#pragma once
// Starting the programs of the suite from the Applications folder and keeping track of
// those still running.
#include <QList>
#include <QString>
#include <QStringList>

class ProcessLauncher;

enum class StartOutcome {
    Started,      // a task id came back
    NotFound,     // no such program file (or a name that is not a plain file name)
    NotStarted,   // the file is there but could not be started
};

// Starts <launch pad folder>/Applications/<programName> with the settings string as its
// one argument (no shell: the string arrives whole, blanks and all). taskId gets the
// started program's id (0 when none).
StartOutcome startApplication(ProcessLauncher& launcher, const QString& launchPadFolder, const QString& programName,
                              const QString& settings, qint64* taskId);

struct LaunchedProgram
{
    qint64 taskId = 0;      // 0 once the program has ended
    QString description;    // action caption + " -> " + program name
};

class LaunchedPrograms
{
public:
    // An earlier program of the same task id has ended: its number went to the new one.
    void add(qint64 taskId, const QString& description);
    void clear() { m_programs.clear(); }
    const QList<LaunchedProgram>& programs() const { return m_programs; }

    // The descriptions of the programs still running; an ended program's task id becomes 0.
    QStringList stillRunning(const ProcessLauncher& launcher);
    // The same, once the programs found running have had up to graceMs milliseconds to end
    // (the window's events go on meanwhile): a program whose window has just closed is still
    // taking its leave of the system for a moment, and is not one the user left open.
    QStringList stillRunningAfterEnding(const ProcessLauncher& launcher, int graceMs);

private:
    QList<LaunchedProgram> m_programs;
};

// The close refusal: "The following application(s) launched by <caption> are still
// running." and the list, one description a line.
QString stillRunningMessage(const QString& windowCaption, const QStringList& running);
