#pragma once
// Command files of the upload utility: a text file of raw commands (whole frames with unit ID
// and checksum), one a line, played to the unit line by line. A line "T" + milliseconds + ","
// + command sends the command and waits that long before the next line; any other line is
// sent as it stands and waits 20 ms. Every wait grows by the command's own time on the line.
#include <QList>
#include <QString>
#include <QStringList>

struct CommandStep
{
    QString command;   // sent with a CR after it
    int baseWaitMs = 0;   // the line's own wait
    int waitMs = 0;       // the base wait plus the command's transmission time
};

constexpr int kCommandDefaultWaitMs = 20;

// One line: its command and base wait. A "T" line whose number cannot be read (not a whole
// number of milliseconds) keeps previousWaitMs.
CommandStep commandFileStep(const QString& line, int previousWaitMs);

// The wait of a step: its base wait plus the command's transmission time, at most the
// largest int (a file may name any number of milliseconds).
int commandWaitMs(int baseWaitMs, qsizetype commandLength, qint64 baud);

// The steps of a file's lines at a line speed (kTcpPacingBaud on TCP).
QList<CommandStep> commandFileSteps(const QStringList& lines, qint64 baud);

struct CommandFileRead
{
    bool ok = false;
    QString message;     // why the file cannot be played ("" when ok)
    QStringList lines;
};

// Reads a command file (single-byte text; CR LF, LF or CR line ends). Lines are only counted,
// none is refused; a missing or unreadable file gives the file check's message.
CommandFileRead readCommandFile(const QString& path);
