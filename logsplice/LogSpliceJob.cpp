#include "logsplice/LogSpliceJob.h"

#include "common/services/TextFiles.h"
#include "common/terminal/Rtf.h"
#include "common/terminal/TerminalCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

namespace {
// A held lock older than this belongs to a splicer that hung or died; an append of a
// month's log takes well under a second.
constexpr int kStaleLockMs = 60000;

QString canonicalFolder(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}
} // namespace

std::optional<SpliceTarget> spliceTargetFor(const QStringList& arguments, const std::function<QString()>& logFolder)
{
    if (arguments.size() != 1 || arguments.first().isEmpty())
        return std::nullopt;
    const QString path = QDir::fromNativeSeparators(arguments.first());
    const QFileInfo capture(path);
    if (!isCaptureFileName(capture.fileName()) || capture.isSymLink() || !capture.isFile())
        return std::nullopt;

    static const QRegularExpression year(QStringLiteral("^\\d{4}$"));
    const QDir yearFolder = capture.absoluteDir();
    if (!year.match(yearFolder.dirName()).hasMatch())
        return std::nullopt;
    QDir logRoot(logFolder());
    if (!logRoot.cdUp())
        return std::nullopt;
    const QString root = canonicalFolder(logRoot.absolutePath());
    QDir parent = yearFolder;
    if (root.isEmpty() || !parent.cdUp() || canonicalFolder(parent.absolutePath()) != root)
        return std::nullopt;

    const QString canonical = capture.canonicalFilePath();
    return SpliceTarget{canonical, terminalLogPath(canonical), spliceLockPath(canonical)};
}

SpliceOutcome spliceOnce(const SpliceTarget& target, QString* why)
{
    if (!QFileInfo::exists(target.capturePath)) {
        // Gone (taken by another splicer, or its folder removed): nothing left to do.
        if (why)
            *why = QStringLiteral("the capture is no longer there");
        return SpliceOutcome::Failed;
    }
    QLockFile lock(target.lockPath);
    lock.setStaleLockTime(kStaleLockMs);
    if (!lock.tryLock(0)) {
        // Only a lock held by another splicer is worth waiting for.
        if (lock.error() == QLockFile::LockFailedError)
            return SpliceOutcome::LockBusy;
        if (why)
            *why = QStringLiteral("the lock file cannot be created");
        return SpliceOutcome::Failed;
    }

    const auto capture = readAll(target.capturePath);
    if (!capture) {
        if (why)
            *why = QStringLiteral("the capture cannot be read");
        return SpliceOutcome::Failed;
    }
    QByteArray log;
    if (QFileInfo::exists(target.logPath)) {
        const auto existing = readAll(target.logPath);
        if (!existing) {
            if (why)
                *why = QStringLiteral("the log cannot be read");
            return SpliceOutcome::Failed;
        }
        log = *existing;
    }
    QString problem;
    const auto spliced = appendRtf(log, *capture, &problem);
    if (!spliced) {
        if (why)
            *why = problem;
        return SpliceOutcome::Failed;
    }
    if (!saveBytesFile(target.logPath, *spliced, &problem)) {
        if (why)
            *why = problem;
        return SpliceOutcome::Failed;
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

void LogSpliceRun::tick()
{
    ++m_attempts;
    const SpliceOutcome outcome = spliceOnce(m_target);
    if (outcome == SpliceOutcome::LockBusy && m_attempts < m_maxAttempts)
        return;
    m_timer.stop();
    switch (outcome) {
    case SpliceOutcome::Appended: emit finished(Appended); break;
    case SpliceOutcome::Failed: emit finished(Failed); break;
    case SpliceOutcome::LockBusy: emit finished(GaveUp); break;
    }
}
