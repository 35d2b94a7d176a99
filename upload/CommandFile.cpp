/*
 * Turns a command file's lines into timed steps. readCommandFile gives the lines, and
 * commandFileSteps walks them in order: commandFileStep splits each line into a command and a base
 * wait, and commandWaitMs adds the command's transmission time. The base wait carries from one
 * line to the next, starting at the 20 ms default.
 */
#include "upload/CommandFile.h"

#include "common/text/Latin1.h"
#include "upload/FirmwareFile.h"
#include "upload/LoaderCommands.h"

#include <QFile>
#include <algorithm>
#include <limits>

CommandStep commandFileStep(const QString& line, int previousWaitMs)
{
    CommandStep step;
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    // A line that is not a T line, and a T line with no comma, is sent whole with the default
    // wait, not with the carried one.
    if (!line.startsWith(QLatin1Char('T')) || comma < 0) {
        step.command = line;
        step.baseWaitMs = kCommandDefaultWaitMs;
        return step;
    }
    step.command = line.mid(comma + 1);
    const QString number = line.mid(1, comma - 1).trimmed();
    bool ok = false;
    const int ms = number.toInt(&ok);
    // Only a plain count of milliseconds is a wait; anything else keeps the one before.
    const bool plainDigits = !number.isEmpty() && std::all_of(number.cbegin(), number.cend(), [](QChar c) {
        return c.unicode() >= '0' && c.unicode() <= '9';
    });
    // "T500,X" gives command "X" and wait 500, while "T+5,X", "T5s,X" or "T,X" keep the previous
    // wait, because toInt alone would accept the sign.
    step.baseWaitMs = ok && plainDigits ? ms : previousWaitMs;
    return step;
}

int commandWaitMs(int baseWaitMs, qsizetype commandLength, qint64 baud)
{
    // A file may name any number of milliseconds: the sum stays a wait, however long.
    const qint64 wait = qint64(qMax(0, baseWaitMs)) + recordPacingMs(commandLength, baud);
    return int(qMin<qint64>(wait, std::numeric_limits<int>::max()));
}

QList<CommandStep> commandFileSteps(const QStringList& lines, qint64 baud)
{
    QList<CommandStep> steps;
    // Threading the base wait, not the full wait, keeps one line's transmission time out of the
    // next line's wait.
    int previous = kCommandDefaultWaitMs;
    for (const QString& line : lines) {
        CommandStep step = commandFileStep(line, previous);
        previous = step.baseWaitMs;
        step.waitMs = commandWaitMs(step.baseWaitMs, step.command.size(), baud);
        steps << step;
    }
    return steps;
}

CommandFileRead readCommandFile(const QString& path)
{
    CommandFileRead read;
    // Missing or non-regular paths are refused before any open, so a pipe is never read.
    read.message = chosenFileRefusal(path);
    if (!read.message.isEmpty())
        return read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.message = firmwareFileUnreadableMessage(path);
        return read;
    }
    read.lines = firmwareFileLines(latin1Text(file.readAll()));
    if (file.error() != QFileDevice::NoError) {
        read.lines.clear();
        read.message = firmwareFileUnreadableMessage(path);
        return read;
    }
    read.ok = true;
    return read;
}
