/*
 * Names capture files, writes them, derives the log and lock names from them, and finds and
 * launches LogSplice. The name from captureFileName ends in a fixed-length stamp, which
 * terminalLogPath and spliceLockPath cut off. Both writers pass writeRtf's bytes to the
 * create-new-file helpers.
 */
#include "common/terminal/TerminalCapture.h"

#include "common/platform/NoFollowFiles.h"
#include "common/terminal/Rtf.h"
#include "common/text/NumberText.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// Five digits, a dot and two digits are 8 characters, and ".trm" adds 4; this holds only for names
// matching the capture pattern.
constexpr int kStampLength = 12;   // "sssss.ss" + ".trm"
}

QString captureFileName(const QString& tag, const QDateTime& when)
{
    // Rounds half to even. For example, 45296785 ms gives 4529678.5, which rounds to 4529678 and
    // so to stamp 45296.78; 86399995 ms rounds up to the stamp 86400.00.
    const qint64 centiseconds = roundHalfEven(when.time().msecsSinceStartOfDay() / 10.0);
    return QStringLiteral("%1 - %2.%3.%4.trm")
        .arg(when.date().month(), 2, 10, QLatin1Char('0'))
        .arg(tag)
        .arg(centiseconds / 100, 5, 10, QLatin1Char('0'))
        .arg(centiseconds % 100, 2, 10, QLatin1Char('0'));
}

bool isCaptureFileName(const QString& fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(0[1-9]|1[0-2]) - [^/\\\\]+\\.\\d{5}\\.\\d{2}\\.trm$"));
    return pattern.match(fileName).hasMatch();
}

QString terminalLogPath(const QString& capturePath)
{
    // For example, ".../03 - T.45296.78.trm" becomes ".../03 - T.log"; a path not ending in a
    // capture name loses the wrong characters.
    return capturePath.left(capturePath.size() - kStampLength) + QStringLiteral("log");
}

QString spliceLockPath(const QString& capturePath)
{
    return capturePath.left(capturePath.size() - kStampLength) + QStringLiteral("use");
}

bool writeCaptureFile(const QString& path, const RichRuns& runs, QString* errorText)
{
    return createNewFile(path, writeRtf(runs), errorText);
}

QString writeCaptureAtFreeName(const QString& folder, const QString& tag, const QDateTime& when, const RichRuns& runs,
                               QString* errorText)
{
    // Try n moves the stamp n hundredths of a second later.
    return createNewFileAtFreeName(
        [&](int index) { return folder + captureFileName(tag, when.addMSecs(qint64(index) * 10)); }, writeRtf(runs),
        errorText);
}

QString yearFolderInLogFolder(const QString& folder, const QString& logFolder)
{
    static const QRegularExpression year(QStringLiteral("^\\d{4}$"));
    const QString real = QFileInfo(folder).canonicalFilePath();
    QDir parent(real);
    // canonicalFilePath is empty for a missing folder; cdUp leaves parent at the folder holding
    // the year folder.
    if (real.isEmpty() || !year.match(parent.dirName()).hasMatch() || !parent.cdUp())
        return QString();
    QDir logRoot(logFolder);
    // The folder that holds logFolder is the one the year folder must lie in.
    if (!logRoot.cdUp())
        return QString();
    const QString root = QFileInfo(logRoot.absolutePath()).canonicalFilePath();
    return !root.isEmpty() && QFileInfo(parent.absolutePath()).canonicalFilePath() == root ? real : QString();
}

QString logSplicePath(const QString& programFolder)
{
    QString folder = QDir::fromNativeSeparators(programFolder);
    // The size check keeps a lone "/".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // This matches "Applications" anywhere in the path, in any case.
    if (!folder.contains(QLatin1String("Applications"), Qt::CaseInsensitive))
        folder += QStringLiteral("/Applications");
    // findExecutable adds the platform's program suffix.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("LogSplice"), {folder});
    return found.isEmpty() ? folder + QStringLiteral("/LogSplice") : found;
}

bool startLogSplice(const QString& splicerPath, const QString& capturePath)
{
    if (!QFileInfo(splicerPath).isExecutable())
        return false;
    // The splicer outlives us and must not hold on to our standard output and error.
    QProcess splicer;
    splicer.setProgram(splicerPath);
    splicer.setArguments({QDir::toNativeSeparators(capturePath)});
    splicer.setWorkingDirectory(QFileInfo(splicerPath).absolutePath());
    splicer.setStandardInputFile(QProcess::nullDevice());
    splicer.setStandardOutputFile(QProcess::nullDevice());
    splicer.setStandardErrorFile(QProcess::nullDevice());
    return splicer.startDetached();
}
