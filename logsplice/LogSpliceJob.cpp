#include "logsplice/LogSpliceJob.h"

#include "common/platform/NoFollowFiles.h"
#include "common/services/ErrorHandler.h"
#include "common/terminal/Rtf.h"
#include "common/terminal/TerminalCapture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace {
// A held lock older than this belongs to a splicer that hung or died; an append of a
// month's log takes well under a second.
constexpr int kStaleLockMs = 60000;
// A splicer writes its record into the lock file just after creating it: a lock file
// without a record that is younger than this may be one caught in between.
constexpr qint64 kLockRecordMs = 250;

// A lock file with no splicer's record (empty, or written by another program or an older
// splicer) says nothing about its holder; waiting for it to grow stale would cost a minute.
bool isLeftoverLock(const QLockFile& lock, const QString& path)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application))
        return false;   // a splicer's record: the lock judges its holder by it
    const QFileInfo file(path);
    return file.isFile() && file.lastModified().msecsTo(QDateTime::currentDateTime()) >= kLockRecordMs;
}

bool takeLock(QLockFile& lock, const QString& path)
{
    if (lock.tryLock(0))
        return true;
    if (lock.error() != QLockFile::LockFailedError || !isLeftoverLock(lock, path))
        return false;
    // The removal fails while any process holds the file open, so a live splicer keeps it.
    return lock.removeStaleLockFile() && lock.tryLock(0);
}
} // namespace

std::optional<SpliceTarget> spliceTargetFor(const QString& commandLine, const std::function<QString()>& logFolder)
{
    if (commandLine.isEmpty())
        return std::nullopt;
    const QString path = QDir::fromNativeSeparators(commandLine);
    const QFileInfo capture(path);
    if (!isCaptureFileName(capture.fileName()) || capture.isSymLink() || !capture.isFile())
        return std::nullopt;

    // The file itself is judged where it really lies: a year folder that is a link out of the
    // log folder must not make the splicer delete a file and write a log beside it there.
    const QString canonical = capture.canonicalFilePath();
    if (canonical.isEmpty() || yearFolderInLogFolder(QFileInfo(canonical).absolutePath(), logFolder()).isEmpty())
        return std::nullopt;
    return SpliceTarget{canonical, terminalLogPath(canonical), spliceLockPath(canonical)};
}

SpliceOutcome spliceOnce(const SpliceTarget& target, QString* why, const SaveLog& save)
{
    const auto failed = [why](const QString& reason) {
        if (why)
            *why = reason;
        return SpliceOutcome::Failed;
    };
    if (fileEntryKind(target.capturePath) == FileEntryKind::Missing) {
        // Gone (taken by another splicer, or its folder removed): nothing left to do.
        return failed(QStringLiteral("the capture is no longer there"));
    }
    // The log folder is shared by every program and user of the suite: a lock file or a log
    // that is a link (or no plain file) may lead anywhere, and is left alone.
    const FileEntryKind lockKind = fileEntryKind(target.lockPath);
    if (lockKind == FileEntryKind::Link || lockKind == FileEntryKind::Other)
        return failed(QStringLiteral("the lock file ") + QDir::toNativeSeparators(target.lockPath) + QStringLiteral(": ")
                      + fileEntryRefusal(lockKind));
    QLockFile lock(target.lockPath);
    lock.setStaleLockTime(kStaleLockMs);
    if (!takeLock(lock, target.lockPath)) {
        // Only a lock held by another splicer is worth waiting for.
        if (lock.error() == QLockFile::LockFailedError)
            return SpliceOutcome::LockBusy;
        return failed(QStringLiteral("the lock file cannot be created"));
    }

    QString problem;
    const auto capture = readRegularFile(target.capturePath, &problem);
    if (!capture)
        return failed(QStringLiteral("the capture cannot be read: ") + problem);
    const bool hadLog = fileEntryKind(target.logPath) != FileEntryKind::Missing;
    QByteArray log;
    if (hadLog) {
        const auto existing = readRegularFile(target.logPath, &problem);
        if (!existing)
            return failed(QStringLiteral("the log ") + QDir::toNativeSeparators(target.logPath) + QStringLiteral(": ")
                          + problem);
        log = *existing;
    }
    const auto spliced = appendRtf(log, *capture, &problem);
    if (!spliced)
        return failed(problem);
    if (!(save ? save : replaceFile)(target.logPath, *spliced, &problem))
        return failed(problem);
    // What the disk holds must be what was checked before the capture may go.
    const auto written = readRegularFile(target.logPath);
    if (!written || *written != *spliced) {
        const bool restored = hadLog ? replaceFile(target.logPath, log) : QFile::remove(target.logPath);
        return failed(restored ? QStringLiteral("the saved log did not read back as written; it was put back as it was")
                               : QStringLiteral("the saved log did not read back as written and could not be put back"));
    }
    lock.unlock();
    // The capture is in the saved log; losing the delete only leaves a copy behind.
    QFile::remove(target.capturePath);
    return SpliceOutcome::Appended;
}

LogSpliceRun::LogSpliceRun(SpliceTarget target, int intervalMs, int maxAttempts, QObject* parent)
    : QObject(parent)
    , m_target(std::move(target))
    , m_maxAttempts(maxAttempts)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LogSpliceRun::tick);
}

void LogSpliceRun::start()
{
    m_attempts = 0;
    m_timer.start();
}

void LogSpliceRun::endNow()
{
    if (!m_timer.isActive())
        return;
    m_ending = true;
    m_maxAttempts = m_attempts + 1;
    tick();
}

void LogSpliceRun::tick()
{
    ++m_attempts;
    QString why;
    const SpliceOutcome outcome = spliceOnce(m_target, &why);
    if (outcome == SpliceOutcome::LockBusy && m_attempts < m_maxAttempts)
        return;
    m_timer.stop();
    if (outcome == SpliceOutcome::Appended) {
        emit finished(Appended);
        return;
    }
    if (outcome == SpliceOutcome::LockBusy)
        why = m_ending ? QStringLiteral("the splicer was ended by the system while another splicer held the log")
                       : QStringLiteral("the log stayed locked by another splicer");
    // No window to show it in: the error log says why, and where the capture that stays is.
    const QString capture = QDir::toNativeSeparators(m_target.capturePath);
    const QString said = fileEntryKind(m_target.capturePath) == FileEntryKind::Missing
        ? capture + QStringLiteral(": ") + why
        : QStringLiteral("This run's terminal log is not added to the month's log ")
            + QDir::toNativeSeparators(m_target.logPath) + QStringLiteral(" (") + why
            + QStringLiteral("); it is kept in ") + capture + QLatin1Char('.');
    handleError(QStringLiteral("tmrSave_Timer"), {75, said, QStringLiteral("LogSplice")});
    emit finished(outcome == SpliceOutcome::Failed ? Failed : GaveUp);
}
