#include "common/logfile/LogExports.h"

#include "common/logfile/LogProgress.h"
#include "common/logfile/LoggedDataFile.h"
#include "common/text/NumberText.h"

#include <vector>

namespace {

void writeExportHead(LogOutput& out, const LoggedData& data, const QDateTime& now)
{
    out.appendText(headerLineOrNow(data, now));
    out.endLine();
    out.appendText(QStringLiteral("TYPE: ") + data.modeName());
    out.endLine();
}

// A value of one series in the data export: the row of its instant, and the value.
struct ColumnValue
{
    qint32 row;
    float value;
    qint32 line;   // the record line's number (0: a step the conversion added)
};

// The rows of the data export (the instants of the point list, in its order) and each series'
// values at them, in row order: what the table needs, a few bytes a point, while its cells are
// only made as each row is written.
struct CsvColumns
{
    std::vector<qint64> times;
    std::vector<std::vector<ColumnValue>> values;
};

CsvColumns collectColumns(const LoggedData& data, LogProgress* progress)
{
    CsvColumns columns;
    columns.values.resize(data.series.size());
    int i = 0;
    data.pointList.forEachItem([&](const QString& text, const QVariant& item) {
        if (progress)
            progress->position(i);
        ++i;
        const std::optional<PointFields> point = readPointText(text);
        if (!point)
            return;
        if (columns.times.empty() || point->seconds != columns.times.back())
            columns.times.push_back(point->seconds);
        if (point->code < 0 || point->code >= reccode::kCodeCount)
            return;
        const int s = data.seriesOfCode[size_t(point->code)];
        if (s < 0 || size_t(s) >= columns.values.size())
            return;
        const qint32 row = qint32(columns.times.size() - 1);
        const qint32 line = item.typeId() == QMetaType::Int ? qint32(item.toInt()) : 0;
        std::vector<ColumnValue>& column = columns.values[size_t(s)];
        // Two values of a series at one instant share its cell: the one of the later record
        // line stands (a measured value before a step the conversion added).
        if (!column.empty() && column.back().row == row) {
            if (line >= column.back().line)
                column.back() = {row, float(point->value), line};
        } else {
            column.push_back({row, float(point->value), line});
        }
    });
    return columns;
}

// The cell of a column at row r, its values before r taken (next is the first at or after r):
// the value at r, a straight line in time between the values around r (the slope in single
// precision), the last value after them all, nothing before the first.
float cellAt(const std::vector<ColumnValue>& column, size_t& next, size_t r, const std::vector<qint64>& times)
{
    if (next < column.size() && size_t(column[next].row) == r)
        return column[next++].value;
    if (next == 0)
        return kNoCsvValue;
    const ColumnValue& a = column[next - 1];
    if (next == column.size())
        return a.value;
    const ColumnValue& b = column[next];
    const double ta = serialFromSeconds(times[size_t(a.row)]);
    const double tb = serialFromSeconds(times[size_t(b.row)]);
    const float slope = tb == ta ? 0.0f : float((double(b.value) - double(a.value)) / (tb - ta));
    return float(double(a.value) + double(slope) * (serialFromSeconds(times[r]) - ta));
}

} // namespace

void writeCsvLog(LogOutput& out, const LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    const clsList& raw = data.rawList;
    if (progress)
        progress->start(QStringLiteral("Exporting Log records..."), raw.ListCount());

    writeExportHead(out, data, now);
    QString previousCode;
    QString previousRow;
    bool first = true;
    bool tenths = false;
    int i = 0;
    raw.forEachText([&](const QString& line) {
        if (progress)
            progress->position(i);
        ++i;
        if (out.failed() || isUnitTitleLine(line))
            return;
        const std::optional<LoggedRecord> record = readLoggedRecord(line);
        if (!record)
            return;
        const QString codeText = line.left(3);
        if (first || codeText != previousCode) {
            first = false;
            previousCode = codeText;
            out.appendText(QStringLiteral("Field ID, Date/Time, Value"));
            out.endLine();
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
            out.appendText(row);
            out.endLine();
        }
        previousRow = row;
    });
}

void writeCsvData(LogOutput& out, const LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    if (progress)
        progress->start(QStringLiteral("Generating Csv data..."), std::max(data.pointList.ListCount() - 1, 0));
    const CsvColumns columns = collectColumns(data, progress);
    const size_t rows = columns.times.size();
    if (progress)
        progress->restart(QStringLiteral("Saving Csv data..."), 0, int(rows));

    writeExportHead(out, data, now);
    out.appendText(QStringLiteral("Date/Time"));
    for (const auto& series : data.series) {
        out.append(',');
        out.appendText(series->legend);
    }
    out.endLine();
    std::vector<size_t> next(columns.values.size(), 0);
    for (size_t r = 0; r < rows && !out.failed(); ++r) {
        out.appendText(exportTimeText(data.clockSeconds(columns.times[r])));
        for (size_t c = 0; c < columns.values.size(); ++c) {
            out.append(',');
            out.appendFixed(double(cellAt(columns.values[c], next[c], r, columns.times)), 2);
        }
        out.endLine();
        if (progress)
            progress->position(int(r));
    }
}

QByteArray csvLogBytes(const LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    return logOutputBytes([&](LogOutput& out) { writeCsvLog(out, data, now, progress); });
}

QByteArray csvDataBytes(const LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    return logOutputBytes([&](LogOutput& out) { writeCsvData(out, data, now, progress); });
}

bool saveCsvLog(const QString& path, const LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    return writeLogFile(path, QStringLiteral("saveCsvLog"),
                        [&](LogOutput& out) { writeCsvLog(out, data, now, progress); }, progress);
}

bool saveCsv(const QString& path, const LoggedData& data, const QDateTime& now, LogProgress* progress)
{
    return writeLogFile(path, QStringLiteral("saveCsv"), [&](LogOutput& out) { writeCsvData(out, data, now, progress); },
                        progress);
}
