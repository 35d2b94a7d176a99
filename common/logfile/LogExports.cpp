#include "common/logfile/LogExports.h"

#include "common/logfile/LogProgress.h"
#include "common/logfile/LoggedDataFile.h"
#include "common/text/Latin1.h"
#include "common/text/NumberText.h"

#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString exportHead(const LoggedData& data, const QDateTime& now)
{
    return headerLineOrNow(data, now) + kCrLf + QStringLiteral("TYPE: ") + data.modeName() + kCrLf;
}

// The time-aligned table of the data export: a row per distinct time, a cell per series.
struct CsvTable
{
    std::vector<qint64> times;
    std::vector<float> cells;     // row-major, kNoCsvValue where no value stands
    std::vector<char> hasValue;   // the cells that hold a value of their series
    size_t columns = 0;

    float& cell(size_t row, size_t column) { return cells[row * columns + column]; }
};

CsvTable buildCsvTable(const LoggedData& data, LogProgress* progress)
{
    CsvTable table;
    table.columns = data.series.size();
    const clsList& points = data.pointList;
    const int count = points.ListCount();
    qint64 previous = 0;
    for (int i = 0; i < count; ++i) {
        const std::optional<PointFields> point = readPointText(points.List(i));
        if (!point)
            continue;
        if (table.times.empty() || point->seconds != previous) {
            table.times.push_back(point->seconds);
            table.cells.resize(table.cells.size() + table.columns, kNoCsvValue);
            table.hasValue.resize(table.hasValue.size() + table.columns, 0);
            previous = point->seconds;
        }
        if (point->code >= 0 && point->code < reccode::kCodeCount) {
            const int s = data.seriesOfCode[size_t(point->code)];
            if (s >= 0 && size_t(s) < table.columns) {
                const size_t row = table.times.size() - 1;
                table.cell(row, size_t(s)) = float(point->value);
                table.hasValue[row * table.columns + size_t(s)] = 1;
            }
        }
        if (progress)
            progress->position(i);
    }

    // The gaps of each column on their own: nothing before its first value, a straight line
    // in time between two values (the slope in single precision), the last value held after.
    // Monitor records stay in file order, so two values of a column may share their time:
    // no line runs between them and the earlier value is held.
    const size_t rows = table.times.size();
    for (size_t c = 0; c < table.columns; ++c) {
        size_t lastRow = rows;
        for (size_t r = 0; r < rows; ++r) {
            if (!table.hasValue[r * table.columns + c])
                continue;
            if (lastRow < rows && r > lastRow + 1) {
                const float a = table.cell(lastRow, c);
                const float b = table.cell(r, c);
                const double ta = serialFromSeconds(table.times[lastRow]);
                const double tb = serialFromSeconds(table.times[r]);
                const float slope =
                    table.times[r] == table.times[lastRow] ? 0.0f : float((double(b) - double(a)) / (tb - ta));
                for (size_t k = lastRow + 1; k < r; ++k)
                    table.cell(k, c) = float(double(a) + double(slope) * (serialFromSeconds(table.times[k]) - ta));
            }
            lastRow = r;
        }
        if (lastRow < rows)
            for (size_t k = lastRow + 1; k < rows; ++k)
                table.cell(k, c) = table.cell(lastRow, c);
    }
    return table;
}

} // namespace

QByteArray csvLogBytes(const LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    const clsList& raw = data.rawList;
    const int count = raw.ListCount();
    if (progress)
        progress->start(QStringLiteral("Exporting Log records..."), count);

    QString out = exportHead(data, now);
    out.reserve(out.size() + qsizetype(count) * 36);
    QString previousCode;
    QString previousRow;
    bool first = true;
    bool tenths = false;
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress->position(i);
        const QString line = raw.List(i);
        if (isUnitTitleLine(line))
            continue;
        const std::optional<LoggedRecord> record = readLoggedRecord(line);
        if (!record)
            continue;
        const QString codeText = line.left(3);
        if (first || codeText != previousCode) {
            first = false;
            previousCode = codeText;
            out += QStringLiteral("Field ID, Date/Time, Value") + kCrLf;
            int source = record->code;
            if (source > 127 && source != reccode::kPowerFailure)
                source -= reccode::kValleyBase;
            tenths = isTenthsSource(source);
        }
        const double value = tenths ? record->value / 10.0 : record->value;
        const QString row = codeText + QLatin1Char(',') + line.mid(9, 2) + QLatin1Char('/') + line.mid(12, 2)
                            + QLatin1Char('/') + line.mid(4, 4) + QLatin1Char(' ') + line.mid(15, 2) + QLatin1Char(':')
                            + line.mid(18, 2) + QLatin1Char(':') + line.mid(21, 2) + QLatin1Char(',')
                            + fixedText(value, 2);
        if (row != previousRow) {
            out += row;
            out += kCrLf;
        }
        previousRow = row;
    }
    return latin1Bytes(out);
}

QByteArray csvDataBytes(const LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    if (progress)
        progress->start(QStringLiteral("Generating Csv data..."), std::max(data.pointList.ListCount() - 1, 0));
    CsvTable table = buildCsvTable(data, progress);
    const size_t rows = table.times.size();
    if (progress)
        progress->restart(QStringLiteral("Saving Csv data..."), 0, int(rows));

    QString out = exportHead(data, now);
    out += QStringLiteral("Date/Time");
    for (const auto& series : data.series)
        out += QLatin1Char(',') + series->legend;
    out += kCrLf;
    out.reserve(out.size() + qsizetype(rows) * qsizetype(20 + 10 * table.columns));
    for (size_t r = 0; r < rows; ++r) {
        out += exportTimeText(table.times[r]);
        for (size_t c = 0; c < table.columns; ++c) {
            out += QLatin1Char(',');
            out += fixedText(double(table.cell(r, c)), 2);
        }
        out += kCrLf;
        if (progress)
            progress->position(int(r));
    }
    return latin1Bytes(out);
}

bool saveCsvLog(const QString& path, const LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    return writeLogOutput(path, csvLogBytes(data, now, progress), QStringLiteral("saveCsvLog"), progress);
}

bool saveCsv(const QString& path, const LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    return writeLogOutput(path, csvDataBytes(data, now, progress), QStringLiteral("saveCsv"), progress);
}
