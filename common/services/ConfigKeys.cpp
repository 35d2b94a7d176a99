/*
 * Reads and writes single "key = value" settings in the program's ini file in the settings folder.
 * Both functions read the whole file as text, locate the key's line with findKeyLine, and end it
 * at the next CR LF or at the end of the text. setConfigKey then replaces that line or appends
 * one, strips trailing CR LF pairs and saves the whole text. A read failure is reported through
 * handleError.
 */
#include "common/services/ConfigKeys.h"

#include "common/platform/AppIdentity.h"
#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "common/services/TextFiles.h"

#include <QFileInfo>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Position of the key's line: the key at the start of a line followed by " = ", or -1.
qsizetype findKeyLine(const QString& text, const QString& key)
{
    const QString head = key + QStringLiteral(" = ");
    qsizetype from = 0;
    while (from <= text.size()) {
        const qsizetype at = text.indexOf(head, from);
        if (at < 0)
            return -1;
        // A match counts only at the start of the text or just after a line break, so key "Port"
        // does not match "MyPort = 5". Otherwise the search goes on one character later.
        if (at == 0 || text.at(at - 1) == QLatin1Char('\n') || text.at(at - 1) == QLatin1Char('\r'))
            return at;
        from = at + 1;
    }
    return -1;
}
} // namespace

QString configKeyFilePath()
{
    return getPathSettings() + programName() + QStringLiteral(".ini");
}

QString getConfigKey(const QString& key)
{
    const QString file = configKeyFilePath();
    // A missing file or an empty key gives "" without reading or reporting anything.
    if (!QFileInfo::exists(file) || key.isEmpty())
        return {};
    bool ok = false;
    const QString text = readTextFile(file, &ok);
    if (!ok) {
        handleError(QStringLiteral("getConfigKey"), {53, QStringLiteral("Cannot read ") + file, QStringLiteral("ConfigKeys")});
        return {};
    }
    const qsizetype at = findKeyLine(text, key);
    if (at < 0)
        return {};
    qsizetype end = text.indexOf(kCrLf, at);
    if (end < 0)
        end = text.size();
    // The 3 skips " = ": for "Port = 5" at 0, the value starts at 7.
    const qsizetype valueStart = at + key.size() + 3;
    return text.mid(valueStart, end - valueStart);
}

void setConfigKey(const QString& key, const QString& value)
{
    if (key.isEmpty())
        return;
    const QString file = configKeyFilePath();
    const QString line = key + QStringLiteral(" = ") + value;
    QString text;
    if (!QFileInfo::exists(file)) {
        text = line;
    } else {
        bool ok = false;
        text = readTextFile(file, &ok);
        if (!ok) {
            // Rewriting a file we could not read would lose every other setting in it.
            handleError(QStringLiteral("setConfigKey"), {75, QStringLiteral("Cannot read ") + file, QStringLiteral("ConfigKeys")});
            return;
        }
        const qsizetype at = findKeyLine(text, key);
        if (at >= 0) {
            qsizetype end = text.indexOf(kCrLf, at);
            if (end < 0)
                end = text.size();
            // Only the old line's text is replaced, so its CR LF and every later line stay.
            text.replace(at, end - at, line);
        } else {
            text += line;
        }
    }
    // Removes every trailing CR LF pair before saving.
    while (text.endsWith(kCrLf))
        text.chop(2);
    saveStrFile(file, text);
}
