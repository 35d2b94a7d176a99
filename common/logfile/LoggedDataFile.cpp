#include "common/logfile/LoggedDataFile.h"

#include "common/graph/CLS_Series.h"
#include "common/logfile/LogProgress.h"
#include "common/record/CfgSources.h"
#include "common/record/NameLists.h"
#include "common/services/ErrorHandler.h"
#include "common/text/NumberText.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSource = QStringLiteral("frmLog");
// The largest RECORDS count the progress bar takes (the bar runs to one more).
constexpr int kMaxRecordsCount = 1000000000;

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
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

// ---- Opening ----

namespace {

// The lines of a file, read a piece at a time: each ends at CR LF, a lone CR or a lone LF;
// the text after the last line end is a line too.
class FileLines
{
public:
    explicit FileLines(QFile& file) : m_file(file) {}

    // The next line, valid until the next call; false at the end of the file or on a read error.
    bool next(QByteArrayView& line)
    {
        for (;;) {
            const char* d = m_buffer.constData();
            const qsizetype n = m_buffer.size();
            qsizetype i = m_scanned;
            while (i < n && d[i] != '\r' && d[i] != '\n')
                ++i;
            m_scanned = i;
            // A CR that ends the piece read so far may have its LF in the next one.
            if (i < n && !(d[i] == '\r' && i + 1 == n && !m_end)) {
                line = QByteArrayView(d + m_pos, i - m_pos);
                qsizetype after = i + 1;
                if (d[i] == '\r' && after < n && d[after] == '\n')
                    ++after;
                m_pos = m_scanned = after;
                return true;
            }
            if (!m_end) {
                fill();
                continue;
            }
            if (m_pos < n) {
                line = QByteArrayView(d + m_pos, n - m_pos);
                m_pos = m_scanned = n;
                return true;
            }
            return false;
        }
    }

    // The first bytes of the file, read ahead without taking a line.
    QByteArrayView head(qsizetype size)
    {
        while (m_buffer.size() - m_pos < size && !m_end)
            fill();
        return QByteArrayView(m_buffer.constData() + m_pos, std::min(size, m_buffer.size() - m_pos));
    }

    bool failed() const { return m_failed; }

private:
    static constexpr qint64 kPiece = qint64(1) << 20;

    void fill()
    {
        m_buffer.remove(0, m_pos);
        m_scanned -= m_pos;
        m_pos = 0;
        const qsizetype had = m_buffer.size();
        m_buffer.resize(had + kPiece);
        const qint64 got = m_file.read(m_buffer.data() + had, kPiece);
        m_buffer.resize(had + std::max<qint64>(got, 0));
        if (got <= 0) {
            m_end = true;
            m_failed = got < 0;
        }
    }

    QFile& m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;       // where the next line begins
    qsizetype m_scanned = 0;   // how far the search for its end has come
    bool m_end = false;
    bool m_failed = false;
};

// What an open log holds for each byte of its file, measured on P&V logs of 20 and 200 MB
// (about 6.6 bytes at its peak), with room to spare: the record list, the points, the series,
// the tab's text.
constexpr qint64 kOpenBytesPerFileByte = 8;
constexpr qint64 kOpenBaseBytes = qint64(64) << 20;

QString megabytes(qint64 bytes)
{
    return QString::number((bytes + (qint64(1) << 19)) >> 20);
}

} // namespace

qint64 logOpenMemoryBytes(qint64 fileBytes)
{
    return kOpenBaseBytes + std::max<qint64>(fileBytes, 0) * kOpenBytesPerFileByte;
}

QString logTooLargeMessage(const QString& path, const LogOpen& open)
{
    return QStringLiteral("The file is too large to open: ") + QFileInfo(path).fileName() + QStringLiteral(" (")
           + megabytes(open.fileBytes) + QStringLiteral(" MB) would take about ") + megabytes(open.neededBytes)
           + QStringLiteral(" MB of memory, and about ") + megabytes(open.roomBytes)
           + QStringLiteral(" MB are free for this program.");
}

QString logOutOfMemoryMessage(const QString& path, qint64 fileBytes)
{
    return QStringLiteral("The file is too large to open: ") + QFileInfo(path).fileName() + QStringLiteral(" (")
           + megabytes(fileBytes)
           + QStringLiteral(" MB) took more memory than this program can have while it was read. Nothing was loaded.");
}

namespace {

LogOpen readFailure(const QString& path, LogOpen open)
{
    handleError(QStringLiteral("mnuFile_Click"), ErrorInfo{53, QStringLiteral("The file could not be read: ") + path, kSource});
    open.result = LogOpenResult::ReadError;
    return open;
}

// The checks a file passes before anything of it is taken: it begins as a log (three lines
// beginning "DATE:", "RECORDS:" and "TYPE:") and fits the room. Loaded when it passes, with
// its first three lines in header.
LogOpen checkedHead(const QString& path, QFile& file, FileLines& reader, qint64 roomBytes, QStringList& header)
{
    LogOpen open;
    const auto readError = [&] { return readFailure(path, open); };
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return readError();
    open.fileBytes = file.size();

    // A file that does not begin as a log is not read on; one too large to hold is refused
    // before its records are read.
    static const QByteArray kDate = QByteArrayLiteral("DATE:");
    const QByteArrayView head = reader.head(kDate.size());
    if (reader.failed())
        return readError();
    if (head != kDate) {
        open.result = LogOpenResult::FormatError;
        return open;
    }
    open.neededBytes = logOpenMemoryBytes(open.fileBytes);
    open.roomBytes = roomBytes;
    if (roomBytes >= 0 && open.neededBytes > roomBytes) {
        open.result = LogOpenResult::TooLarge;
        return open;
    }

    QByteArrayView line;
    while (header.size() < 3 && reader.next(line))
        header << QString::fromLatin1(line);
    if (reader.failed())
        return readError();
    if (header.size() < 3 || !header.at(0).startsWith(QLatin1String("DATE:"))
        || !header.at(1).startsWith(QLatin1String("RECORDS:")) || !header.at(2).startsWith(QLatin1String("TYPE:"))) {
        open.result = LogOpenResult::FormatError;
        return open;
    }
    open.result = LogOpenResult::Loaded;
    return open;
}

} // namespace

LogOpen checkLoggedDataFile(const QString& path, qint64 roomBytes)
{
    QFile file(path);
    FileLines reader(file);
    QStringList header;
    return checkedHead(path, file, reader, roomBytes, header);
}

LogOpen openLoggedDataFile(const QString& path, LoggedData& data, CfgRecord& record, LogProgress* progress,
                           qint64 roomBytes)
{
    QFile file(path);
    FileLines reader(file);
    QStringList header;
    LogOpen open = checkedHead(path, file, reader, roomBytes, header);
    if (open.result != LogOpenResult::Loaded)
        return open;

    data.headerLine = header.at(0);
    open.headerText = path + kCrLf + header.at(0) + kCrLf + header.at(1) + kCrLf + header.at(2) + kCrLf;
    data.pvMode = header.at(2).mid(6, 3) == QLatin1String("P&V");

    // Until TITLE lines name them, the channels take the name of input function 0.
    for (int input = 0; input < 3; ++input)
        record.inputFunction[size_t(input)] = 0;
    updateChannelNames(data.sourceNames, record);

    // The count only sizes the bar: any number the line holds (negative, beyond any file)
    // is brought within the bar's range.
    open.recordsCount = int(qBound(0.0, leadingNumberValue(header.at(1).mid(9)), double(kMaxRecordsCount)));
    if (progress)
        progress->start(QStringLiteral("Loading Log File records..."), open.recordsCount + 1);

    int loaded = 0;
    QByteArrayView line;
    while (reader.next(line)) {
        if (line.startsWith("TITLE")) {
            const QString text = QString::fromLatin1(line);
            open.headerText += text + kCrLf;
            const int channel = int(leadingNumberValue(text.mid(6, 2))) - 1;
            const int source = getChannelSource(channel);
            if (source < data.sourceNames.size())
                data.sourceNames[source] = text.mid(10);
        } else if (line.startsWith("RECCODE")) {
            const QString text = QString::fromLatin1(line);
            open.headerText += text + kCrLf;
            const double code = leadingNumberValue(text.mid(8, 3));
            if (code >= 0 && code < data.sourceNames.size())
                data.sourceNames[int(code)] = text.mid(13);
            else
                ++open.skippedRecCodes;
        } else {
            data.rawList.AddItemLatin1(line);
            if (progress)
                progress->position(++loaded);
        }
    }
    if (reader.failed()) {
        data.rawList.Clear();
        return readFailure(path, open);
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

namespace {

void writeHead(LogOutput& out, const QString& headerLine, int records, bool pvMode, const QStringList& sourceNames)
{
    QString head = headerLine + kCrLf;
    head += QStringLiteral("RECORDS: ") + QString::number(records) + kCrLf;
    head += (pvMode ? QStringLiteral("TYPE: P&V") : QStringLiteral("TYPE: MON")) + kCrLf;
    appendTitleLines(head, sourceNames);
    out.appendText(head);
}

} // namespace

void writeLoggedDataFile(LogOutput& out, const LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    const clsList& raw = data.rawList;
    if (progress)
        progress->start(QStringLiteral("Removing duplicates and saving Log records..."), std::max(raw.ListCount() - 1, 0));

    // The count stands before the lines: they are walked twice rather than held.
    int records = 0;
    QString previous;
    bool first = true;
    raw.forEachText([&](const QString& line) {
        if (first || line != previous)
            ++records;
        first = false;
        previous = line;
    });

    writeHead(out, headerLineOrNow(data, now), records, data.pvMode, data.sourceNames);
    int i = 0;
    first = true;
    raw.forEachText([&](const QString& line) {
        if ((first || line != previous) && !out.failed()) {
            out.appendText(line);
            out.endLine();
        }
        first = false;
        previous = line;
        if (progress)
            progress->position(i);
        ++i;
    });
}

QByteArray loggedDataFileBytes(const LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    return logOutputBytes([&](LogOutput& out) { writeLoggedDataFile(out, data, now, progress); });
}

bool saveLog(const QString& path, LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    if (!writeLogFile(path, QStringLiteral("saveLog"),
                      [&](LogOutput& out) { writeLoggedDataFile(out, data, now, progress); }, progress))
        return false;
    data.unsavedData = false;
    return true;
}

// ---- The monitor's recorded values ----

void writeMonitorLog(LogOutput& out, const QDateTime& when, const QStringList& sourceNames,
                     const std::vector<const CLS_Series*>& mainSeries, const std::array<MonAuxInput, 8>& auxInputs)
{
    const auto hasPoints = [](const CLS_Series* series) { return series && series->dataCount() > 0; };
    // The header's time is the moment of writing to the nearest second, as the points' times
    // are kept, and never before the last point taken (a point taken in the second's later
    // half reads as the next second). The last point is each series' last: after the clock
    // went back (the autumn change) points of the first pass read later than the save.
    const QTime clock = when.time();
    qint64 latest = secondsFromFields(when.date().year(), when.date().month(), when.date().day(), clock.hour(),
                                      clock.minute(), clock.second())
                        .value_or(0)
                    + (clock.msec() >= 500 ? 1 : 0);
    int points = 0;
    const auto count = [&](const CLS_Series* series) {
        points += series->dataCount();
        latest = std::max(latest, secondsFromSerial(series->timeStamp(series->dataCount() - 1)));
    };
    for (const CLS_Series* series : mainSeries)
        if (hasPoints(series))
            count(series);
    for (const MonAuxInput& aux : auxInputs)
        if (aux.recorded && hasPoints(aux.series))
            count(aux.series);
    const QString at = exportTimeText(latest);
    writeHead(out, QStringLiteral("DATE: ") + at.left(10) + QStringLiteral("   TIME: ") + at.mid(11), points, false,
              sourceNames);

    for (size_t source = 0; source < mainSeries.size(); ++source) {
        const CLS_Series* series = mainSeries[source];
        if (!hasPoints(series))
            continue;
        const bool current = isCurrentSource(int(source));
        for (int i = 0; i < series->dataCount(); ++i) {
            const double value = current ? double(series->data(i)) : double(series->data(i)) * 10.0;
            out.appendText(loggedRecordLine(int(source), secondsFromSerial(series->timeStamp(i)),
                                            QString::number(roundHalfEven(value))));
            out.endLine();
        }
    }
    for (int input = 0; input < int(auxInputs.size()); ++input) {
        const MonAuxInput& aux = auxInputs[size_t(input)];
        if (!aux.recorded || !hasPoints(aux.series))
            continue;
        const int code = reccode::kFirstAuxInput + input;
        out.appendText(QString::number(code).rightJustified(3, QLatin1Char('0')) + QStringLiteral(", YTITLE:")
                       + aux.unitText);
        out.endLine();
        for (int i = 0; i < aux.series->dataCount(); ++i) {
            out.appendText(loggedRecordLine(code, secondsFromSerial(aux.series->timeStamp(i)),
                                            fixedText(double(aux.series->data(i)), 3)));
            out.endLine();
        }
    }
}

QByteArray monitorLogFileBytes(const QDateTime& when, const QStringList& sourceNames,
                               const std::vector<const CLS_Series*>& mainSeries,
                               const std::array<MonAuxInput, 8>& auxInputs)
{
    return logOutputBytes([&](LogOutput& out) { writeMonitorLog(out, when, sourceNames, mainSeries, auxInputs); });
}

bool saveMonitorLog(const QString& path, const QDateTime& when, const QStringList& sourceNames,
                    const std::vector<const CLS_Series*>& mainSeries, const std::array<MonAuxInput, 8>& auxInputs,
                    ErrorInfo* error)
{
    return writeLogFile(
        path, [&](LogOutput& out) { writeMonitorLog(out, when, sourceNames, mainSeries, auxInputs); }, nullptr, error);
}
