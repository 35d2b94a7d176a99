/*
 * Reads and writes text files as Latin-1 with CR LF line ends. readTextFile turns every line
 * ending into CR LF. saveBytesFile writes through QSaveFile, so the target changes only when
 * commit succeeds. saveStrFile builds on it and reports failures through handleError.
 * keepUnsavedAtSystemEnd takes a name from createNewFileAtFreeName, lets the caller's writer fill
 * that file, and logs the outcome.
 */
#include "common/services/TextFiles.h"

#include "common/platform/NoFollowFiles.h"
#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "common/text/Latin1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString readTextFile(const QString& path, bool* ok)
{
    // ok is cleared first so every early return reads as a failure; it turns true before the line
    // conversion, which cannot fail.
    if (ok)
        *ok = false;
    if (path.isEmpty())
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return {};
    if (ok)
        *ok = true;

    QString out;
    // One sixteenth extra leaves room for the CR or LF each line gains.
    out.reserve(bytes.size() + bytes.size() / 16);
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            out += latin1Text(bytes.mid(start, i - start)) + QStringLiteral("\r\n");
            // A CR followed by an LF is one ending, so the LF is skipped: "a\rb\r\nc\nd" gives
            // "a\r\nb\r\nc\r\nd\r\n".
            if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
                ++i;
            start = i + 1;
        }
    }
    // A last line without an ending still gets CR LF; a file that ends in a line break gains no
    // empty line.
    if (start < n)
        out += latin1Text(bytes.mid(start)) + QStringLiteral("\r\n");
    return out;
}

bool saveBytesFile(const QString& path, const QByteArray& bytes, QString* errorText)
{
    QSaveFile f(path);
    // Unbuffered, each write reaches the system: a disk that fills up part-way through takes
    // a part, and the write of the rest is refused with the system's reason ("No space left
    // on device"). A buffered write loses that reason and reads "Unknown error".
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (errorText)
            *errorText = f.errorString();
        return false;
    }
    qint64 written = 0;
    // write may take only part of the bytes, so the loop goes on from where it stopped; a count of
    // zero or less ends with the system's reason.
    while (written < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            if (errorText)
                *errorText = f.errorString();
            // Drops the temporary file, leaving the target as it was.
            f.cancelWriting();
            return false;
        }
        written += n;
    }
    if (!f.commit()) {
        if (errorText)
            *errorText = f.errorString();
        return false;
    }
    return true;
}

QString writeFailureCause(const QString& why)
{
    // "File too large" becomes " (File too large)".
    return why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')');
}

bool saveStrFile(const QString& path, const QString& text)
{
    QString why;
    if (saveBytesFile(path, latin1Bytes(text + QStringLiteral("\r\n")), &why))
        return true;
    handleError(QStringLiteral("saveStrFile"), {75, why + QStringLiteral(": ") + path, QStringLiteral("TextFiles")});
    return false;
}

QString keepUnsavedAtSystemEnd(const QString& documentPath, const QString& procedure, const WriteUnsaved& write)
{
    const QFileInfo document(documentPath);
    const QString folder = getPathUser();
    const QString suffix = QLatin1Char('.') + (document.suffix().isEmpty() ? QStringLiteral("txt") : document.suffix());
    QString why;
    QString path = createNewFileAtFreeName(
        [&](int index) {
            // Index 0 gives "<name> (unsaved).txt", index 1 gives "<name> (unsaved 2).txt".
            return folder + document.completeBaseName() + QStringLiteral(" (unsaved")
                + (index ? QStringLiteral(" %1").arg(index + 1) : QString()) + QLatin1Char(')') + suffix;
        },
        QByteArray(), &why);
    // A file the writer could not fill is removed, so the log never names a partial copy; why then
    // holds the writer's reason.
    if (!path.isEmpty() && !write(path, &why)) {
        QFile::remove(path);
        path.clear();
    }
    const QString changes = QStringLiteral("The program was ended by the system with changes to ")
        + QDir::toNativeSeparators(documentPath) + QStringLiteral(" not saved");
    // Lost changes are logged as error 75, kept ones with number 0.
    if (path.isEmpty())
        logError(procedure, {75, changes + QStringLiteral("; they could not be kept (") + why + QStringLiteral(") and are lost."),
                             QStringLiteral("SystemEnd")});
    else
        logError(procedure, {0, changes + QStringLiteral("; they are kept in ") + QDir::toNativeSeparators(path) + QLatin1Char('.'),
                             QStringLiteral("SystemEnd")});
    return path;
}
