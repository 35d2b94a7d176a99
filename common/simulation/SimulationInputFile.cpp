/*
 * Converts script rows to and from the text of a simulation input file: three cells per line
 * joined by commas, each line ended by CR LF, stored as Latin-1. Saving checks every cell with
 * isScriptCellText and builds the whole text before any byte goes to saveBytesFile, so a refused
 * cell writes nothing. Reading checks that the path is a file and is not too large, reads it with
 * readTextFile, and only then splits the text with parseSimulationInput.
 */
#include "common/simulation/SimulationInputFile.h"

#include "common/services/TextFiles.h"
#include "common/text/Latin1.h"

#include <QFileInfo>
#include <QStringList>

namespace wta {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QChar kSeparator = QLatin1Char(',');
} // namespace

bool isScriptCellText(const QString& text)
{
    for (const QChar c : text)
        if (c == kSeparator || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() > 0xFF)
            return false;
    return true;
}

bool simulationInputBytes(const WtaScript& rows, QByteArray* bytes)
{
    QString text;
    for (const WtaScriptRow& r : rows) {
        if (!isScriptCellText(r.time) || !isScriptCellText(r.topOil) || !isScriptCellText(r.current))
            return false;
        text += r.time + kSeparator + r.topOil + kSeparator + r.current + kCrLf;
    }
    *bytes = latin1Bytes(text);
    return true;
}

WtaScript parseSimulationInput(const QString& text)
{
    QStringList lines = text.split(kCrLf);
    // Every line ends with CR LF, so the last piece is the empty rest after the last one.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    WtaScript rows;
    rows.reserve(size_t(lines.size()));
    for (const QString& line : lines) {
        const QStringList fields = line.split(kSeparator);
        WtaScriptRow r;
        // QStringList::value gives an empty string past the end, so "300,40" yields an empty
        // current, and any fields after the third are dropped.
        r.time = fields.value(0);
        r.topOil = fields.value(1);
        r.current = fields.value(2);
        rows.push_back(r);
    }
    return rows;
}

bool readSimulationInputFile(const QString& path, WtaScript& rows, QString* error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("The file does not exist or is not a file.");
        return false;
    }
    if (info.size() > kMaxSimulationInputBytes) {
        *error = QStringLiteral("The file is too large to be a simulation input file.");
        return false;
    }
    bool ok = false;
    const QString text = readTextFile(path, &ok);
    if (!ok) {
        *error = QStringLiteral("The file could not be opened or read.");
        return false;
    }
    // rows is assigned only after every check has passed, so each false return leaves the caller's
    // rows as they were.
    rows = parseSimulationInput(text);
    return true;
}

bool saveSimulationInputFile(const QString& path, const WtaScript& rows, QString* error)
{
    QByteArray bytes;
    if (!simulationInputBytes(rows, &bytes)) {
        *error = QStringLiteral("A cell holds a comma, a line end or a character the file cannot hold.");
        return false;
    }
    return saveBytesFile(path, bytes, error);
}

} // namespace wta
