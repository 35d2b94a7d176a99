#pragma once
// LogSplice appends a terminal capture to the month's terminal log of the same program
// under an exclusive lock file, then deletes the capture. Several may run at once; the
// lock file serialises them per log.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

struct SpliceTarget
{
    QString capturePath;
    QString logPath;
    QString lockPath;
};

// The capture a command line names, when the splicer may act on it. The whole command
// line (commandLineText) is the path, unquoted, so a path with blanks may come split into
// several arguments. It must be an existing regular file with the capture's name pattern
// whose real path (links of its folders followed) lies in a year folder ("yyyy") of the
// suite's log folder (logFolder gives the current year's, as getPathLog does; it is asked
// only for an existing file of the pattern).
// Anything else gives nullopt: the splicer then touches no file.
std::optional<SpliceTarget> spliceTargetFor(const QString& commandLine, const std::function<QString()>& logFolder);

enum class SpliceOutcome
{
    Appended,   // the log was saved and the capture deleted
    LockBusy,   // another splicer holds the log; try again later
    Failed,     // unreadable capture or log, or the log could not be saved: log as it
                // was, capture kept
};

// How the log is written: replaceFile, or a stand-in for tests.
using SaveLog = std::function<bool(const QString& path, const QByteArray& bytes, QString* why)>;

// One attempt: take the lock, append, save the log safely and read it back, release the
// lock and only then delete the capture. A lock file that names no holder (empty, or
// written by something else) and that no process holds open is a leftover: it is taken
// at once. A saved log that does not read back as written is put back as it was. A lock
// file or a log that is a link, or no plain file, is refused without being followed: the
// log folder is shared, and such an entry may lead to any file.
SpliceOutcome spliceOnce(const SpliceTarget& target, QString* why = nullptr, const SaveLog& save = {});

// The splicer's run: an attempt every intervalMs (the first one intervalMs after start)
// until it appends or fails, or until maxAttempts attempts found the lock busy, which
// leaves the capture in place. A run that keeps the capture says in the error log why, and
// that the capture is kept, with its path.
class LogSpliceRun : public QObject
{
    Q_OBJECT
public:
    enum Result { Appended = 0, Failed = 2, GaveUp = 3 };

    static constexpr int kIntervalMs = 500;
    static constexpr int kMaxAttempts = 240;   // two minutes

    explicit LogSpliceRun(SpliceTarget target, int intervalMs = kIntervalMs, int maxAttempts = kMaxAttempts,
                          QObject* parent = nullptr);
    void start();
    int attempts() const { return m_attempts; }
    // The system ends the splicer (a logout): one last attempt now, then the run ends as it
    // would after its last attempt (a capture it could not append stays, and is reported).
    void endNow();

signals:
    void finished(int result);

private:
    void tick();

    SpliceTarget m_target;
    QTimer m_timer;
    int m_maxAttempts;
    int m_attempts = 0;
    bool m_ending = false;
};
