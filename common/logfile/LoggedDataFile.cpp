#include "common/logfile/LoggedDataFile.h"

#include "common/graph/CLS_Series.h"
#include "common/logfile/LogProgress.h"
#include "common/record/CfgSources.h"
#include "common/record/NameLists.h"
#include "common/services/ErrorHandler.h"
#include "common/services/TextFiles.h"
#include "common/text/Latin1.h"
#include "common/text/NumberText.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSource = QStringLiteral("frmLog");
// The largest RECORDS count the progress bar takes (the bar runs to one more).
constexpr int kMaxRecordsCount = 1000000000;

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

QStringList fileLines(const QString& text)
{
    QStringList lines = text.split(kCrLf);
    // Every line, the last one too, ends with CR LF: the split leaves one empty text after it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void appendTitleLines(QString& out, const QStringList& sourceNames)
{
    for (int n = 1; n <= 3; ++n)
        out += QStringLiteral("TITLE ") + twoDigits(n) + QStringLiteral(": ")
               + listName(sourceNames, getChannelSource(n - 1)) + kCrLf;
}

} // namespace

QString logHeaderLine(const QDateTime& when)
{
    return QStringLiteral("DATE: ") + when.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral("   TIME: ")
           + when.toString(QStringLiteral("HH:mm:ss"));
}

QString headerLineOrNow(const LoggedData& data, const QDateTime& now)
{
    return data.headerLine.isEmpty() ? logHeaderLine(now) : data.headerLine;
}

bool writeLogOutput(const QString& path, const QByteArray& bytes, const QString& procedure, LogProgress* progress)
{
    QString why;
    if (!saveBytesFile(path, bytes, &why)) {
        handleError(procedure, ErrorInfo{75, why + QStringLiteral(": ") + path, kSource});
        return false;
    }
    if (progress)
        progress->finish(QString());
    return true;
}

// ---- Opening ----

LogOpen openLoggedDataFile(const QString& path, LoggedData& data, CfgRecord& record, LogProgress* progress)
{
    LogOpen open;
    bool readOk = false;
    const QString text = readTextFile(path, &readOk);
    if (!readOk) {
        handleError(QStringLiteral("mnuFile_Click"), ErrorInfo{53, QStringLiteral("The file could not be read: ") + path, kSource});
        open.result = LogOpenResult::ReadError;
        return open;
    }
    const QStringList lines = fileLines(text);
    if (lines.size() < 3 || !lines.at(0).startsWith(QLatin1String("DATE:"))
        || !lines.at(1).startsWith(QLatin1String("RECORDS:")) || !lines.at(2).startsWith(QLatin1String("TYPE:"))) {
        open.result = LogOpenResult::FormatError;
        return open;
    }

    data.headerLine = lines.at(0);
    open.headerText = path + kCrLf + lines.at(0) + kCrLf + lines.at(1) + kCrLf + lines.at(2) + kCrLf;
    data.pvMode = lines.at(2).mid(6, 3) == QLatin1String("P&V");

    // Until TITLE lines name them, the channels take the name of input function 0.
    for (int input = 0; input < 3; ++input)
        record.inputFunction[size_t(input)] = 0;
    updateChannelNames(data.sourceNames, record);

    // The count only sizes the bar: any number the line holds (negative, beyond any file)
    // is brought within the bar's range.
    open.recordsCount = int(qBound(0.0, leadingNumberValue(lines.at(1).mid(9)), double(kMaxRecordsCount)));
    if (progress)
        progress->start(QStringLiteral("Loading Log File records..."), open.recordsCount + 1);

    int loaded = 0;
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.startsWith(QLatin1String("TITLE"))) {
            open.headerText += line + kCrLf;
            const int channel = int(leadingNumberValue(line.mid(6, 2))) - 1;
            const int source = getChannelSource(channel);
            if (source < data.sourceNames.size())
                data.sourceNames[source] = line.mid(10);
        } else if (line.startsWith(QLatin1String("RECCODE"))) {
            open.headerText += line + kCrLf;
            const double code = leadingNumberValue(line.mid(8, 3));
            if (code >= 0 && code < data.sourceNames.size())
                data.sourceNames[int(code)] = line.mid(13);
            else
                ++open.skippedRecCodes;
        } else {
            data.rawList.AddItem(line);
            if (progress)
                progress->position(++loaded);
        }
    }
    data.rawList.setSorted(true);
    if (open.skippedRecCodes > 0)
        handleError(QStringLiteral("mnuFile_Click"),
                    ErrorInfo{9,
                              QString::number(open.skippedRecCodes)
                                  + QStringLiteral(" RECCODE line(s) name a code beyond the source names and were skipped."),
                              kSource});
    open.result = LogOpenResult::Loaded;
    return open;
}

// ---- Saving ----

QByteArray loggedDataFileBytes(const LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    const clsList& raw = data.rawList;
    const int count = raw.ListCount();
    if (progress)
        progress->start(QStringLiteral("Removing duplicates and saving Log records..."), std::max(count - 1, 0));

    const QStringList lines = raw.texts();
    int records = 0;
    for (int i = 0; i < count; ++i)
        if (i == 0 || lines.at(i) != lines.at(i - 1))
            ++records;

    QString out;
    out.reserve(qsizetype(count) * 34 + 256);
    out += headerLineOrNow(data, now) + kCrLf;
    out += QStringLiteral("RECORDS: ") + QString::number(records) + kCrLf;
    out += (data.pvMode ? QStringLiteral("TYPE: P&V") : QStringLiteral("TYPE: MON")) + kCrLf;
    appendTitleLines(out, data.sourceNames);
    for (int i = 0; i < count; ++i) {
        if (i == 0 || lines.at(i) != lines.at(i - 1)) {
            out += lines.at(i);
            out += kCrLf;
        }
        if (progress)
            progress->position(i);
    }
    return latin1Bytes(out);
}

bool saveLog(const QString& path, LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    if (!writeLogOutput(path, loggedDataFileBytes(data, now, progress), QStringLiteral("saveLog"), progress))
        return false;
    data.unsavedData = false;
    return true;
}

// ---- The monitor's recorded values ----

QByteArray monitorLogFileBytes(const QDateTime& when, const QStringList& sourceNames,
                               const std::vector<const CLS_Series*>& mainSeries,
                               const std::array<MonAuxInput, 8>& auxInputs)
{
    QString body;
    int points = 0;
    for (size_t source = 0; source < mainSeries.size(); ++source) {
        const CLS_Series* series = mainSeries[source];
        if (!series || series->dataCount() <= 0)
            continue;
        const bool current = isCurrentSource(int(source));
        for (int i = 0; i < series->dataCount(); ++i) {
            const double value = current ? double(series->data(i)) : double(series->data(i)) * 10.0;
            body += loggedRecordLine(int(source), secondsFromSerial(series->timeStamp(i)),
                                     QString::number(roundHalfEven(value)))
                    + kCrLf;
            ++points;
        }
    }
    for (int input = 0; input < int(auxInputs.size()); ++input) {
        const MonAuxInput& aux = auxInputs[size_t(input)];
        if (!aux.recorded || !aux.series || aux.series->dataCount() <= 0)
            continue;
        const int code = reccode::kFirstAuxInput + input;
        body += QString::number(code).rightJustified(3, QLatin1Char('0')) + QStringLiteral(", YTITLE:") + aux.unitText
                + kCrLf;
        for (int i = 0; i < aux.series->dataCount(); ++i) {
            body += loggedRecordLine(code, secondsFromSerial(aux.series->timeStamp(i)),
                                     fixedText(double(aux.series->data(i)), 3))
                    + kCrLf;
            ++points;
        }
    }

    QString out = logHeaderLine(when) + kCrLf;
    out += QStringLiteral("RECORDS: ") + QString::number(points) + kCrLf;
    out += QStringLiteral("TYPE: MON") + kCrLf;
    appendTitleLines(out, sourceNames);
    out += body;
    return latin1Bytes(out);
}
