/*
 * Starts suite programs from the Applications folder and tracks them so the window can refuse to
 * close while any still runs. startApplication checks the name and the file before starting. The
 * caller records the id it returns with LaunchedPrograms::add. stillRunning and
 * stillRunningAfterEnding later poll the launcher and zero the ids of ended programs, and
 * stillRunningMessage turns what is left into the refusal text.
 */
#include "launchpad/ProgramStart.h"

#include "common/platform/ProcessLauncher.h"
#include "common/services/PumpWait.h"
#include "launchpad/AppList.h"

#include <QFileInfo>

StartOutcome startApplication(ProcessLauncher& launcher, const QString& launchPadFolder, const QString& programName,
                              const QString& settings, qint64* taskId)
{
    if (taskId)
        *taskId = 0;
    // The name is checked here too, before it becomes part of a path.
    if (!isPlainProgramName(programName))
        return StartOutcome::NotFound;
    const QString path = programFilePath(launchPadFolder, programName);
    if (!QFileInfo(path).isFile())
        return StartOutcome::NotFound;
    const qint64 id = launcher.start(path, {settings});
    if (taskId)
        *taskId = id;
    // The launcher's id 0 means nothing was started.
    return id != 0 ? StartOutcome::Started : StartOutcome::NotStarted;
}

void LaunchedPrograms::add(qint64 taskId, const QString& description)
{
    // The system gives a number to a new process only once the one that had it has ended.
    for (LaunchedProgram& p : m_programs)
        if (p.taskId == taskId)
            p.taskId = 0;
    m_programs.append({taskId, description});
}

QStringList LaunchedPrograms::stillRunning(const ProcessLauncher& launcher)
{
    QStringList running;
    for (LaunchedProgram& p : m_programs) {
        if (p.taskId == 0)
            continue;
        if (!launcher.isRunning(p.taskId)) {
            p.taskId = 0;
            continue;
        }
        running.append(p.description);
    }
    return running;
}

QStringList LaunchedPrograms::stillRunningAfterEnding(const ProcessLauncher& launcher, int graceMs)
{
    // Waits only when something runs and graceMs is positive; the wait ends early once a poll
    // finds nothing running. The final poll answers either way.
    if (!stillRunning(launcher).isEmpty() && graceMs > 0)
        pumpWait(graceMs, [&] { return stillRunning(launcher).isEmpty(); });
    return stillRunning(launcher);
}

QString stillRunningMessage(const QString& windowCaption, const QStringList& running)
{
    QString text = QStringLiteral("The following application(s) launched by <") + windowCaption
                 + QStringLiteral("> are still running.\r\nPlease terminate them before proceeding:\r\n\r\n");
    for (const QString& d : running)
        text += d + QStringLiteral("\r\n");
    return text;
}
