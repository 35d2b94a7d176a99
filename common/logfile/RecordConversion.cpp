#include "common/logfile/RecordConversion.h"

#include "common/graph/GraphScale.h"
#include "common/logfile/LogProgress.h"
#include "common/services/ErrorHandler.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Before the first line the previous code is one no line carries.
constexpr int kNoCode = 500;
constexpr qsizetype kStretchChars = 64 * 1024;

void addPoint(CLS_Series& series, qint64 seconds, double value)
{
    const int n = series.dataCount();
    series.setDataCount(n + 1);
    series.setData(n, float(value));
    series.setTimeStamp(n, serialFromSeconds(seconds));
}

int seriesCode(const CLS_Series& series)
{
    return series.tag.toInt();
}

} // namespace

bool conversionWanted(const LoggedData& data)
{
    return data.rawList.ListCount() >= 2;
}

ConversionResult convertRecs(LoggedData& data, std::span<const QColor> palette, const QString& headerText,
                             const QString& closingText, LogProgress* progress)
{
    ConversionResult result;
    clsList& raw = data.rawList;
    const int lineCount = raw.ListCount();
    data.seriesOfCode.fill(-1);
    if (progress)
        progress->start(QStringLiteral("Loading graphics with ") + data.modeName() + QStringLiteral(" records..."),
                        std::max(2 * (lineCount - 1), 0));

    data.series.clear();
    data.stepList.Clear();
    data.pointList.Clear();
    // Points go in by time whatever the log's kind: the monitor writes its values series by
    // series, and the data export makes a row of each instant with every series' value there.
    data.pointList.setSorted(true);

    // The tab's text goes to its lines a stretch at a time.
    LineText& tab = result.tabText;
    tab.reserve(qsizetype(raw.textBytes()) + 2 * qsizetype(lineCount) + 3 * (headerText.size() + closingText.size()) + 2,
                qsizetype(lineCount) + headerText.count(QLatin1Char('\n')) + closingText.count(QLatin1Char('\n')) + 2);
    QString stretch = headerText + kCrLf;
    const auto flush = [&] {
        tab.append(stretch);
        stretch.resize(0);
    };

    int previousCode = kNoCode;
    QString previousLine;
    bool powerFailures = false;
    CLS_Series* current = nullptr;
    for (int i = 0; i < lineCount; ++i) {
        QString line = raw.List(i);
        const QString cut = withoutChecksumField(line);
        if (cut.size() != line.size()) {
            raw.setList(i, cut);
            line = cut;
        }
        if (line != previousLine || i == 0) {
            stretch += line;
            stretch += kCrLf;
            if (stretch.size() >= kStretchChars)
                flush();
        }
        previousLine = line;
        if (progress)
            progress->position(i);

        const std::optional<int> code = readRecordCode(line);
        const bool unitTitle = isUnitTitleLine(line);
        const std::optional<LoggedRecord> record = unitTitle ? std::nullopt : readLoggedRecord(line);
        if (!code || (!unitTitle && !record)) {
            ++result.unreadableLines;
            continue;
        }

        const int source = mappedSource(*code, data.pvMode);
        if (*code != previousCode || !current) {
            previousCode = *code;
            auto series = std::make_shared<CLS_Series>();
            series->DataClear();
            const int index = int(data.series.size());
            if (!palette.empty())
                series->setQColor(palette[size_t(index) % palette.size()]);
            series->onY2 = false;
            series->tag = *code;
            series->legend = seriesLegend(*code, data.pvMode, data.sourceNames);
            series->yTitle = seriesYTitle(source);
            if (data.pvMode && *code == reccode::kPowerFailure)
                powerFailures = true;
            data.seriesOfCode[size_t(*code)] = index;
            current = series.get();
            data.series.push_back(std::move(series));
        }
        if (unitTitle) {
            current->yTitle = unitTitleText(line);
            continue;
        }
        const double value = isTenthsSource(source) ? record->value / 10.0 : record->value;
        data.pointList.AddItem(pointText(record->seconds, *code, value), true);
    }

    clsList& points = data.pointList;
    if (data.pvMode && powerFailures && points.ListCount() > 0) {
        const std::optional<PointFields> first = readPointText(points.List(0));
        if (first && first->code != reccode::kPowerFailure)
            points.AddItem(pointText(first->seconds - 1, reccode::kPowerFailure, reccode::kPowerOnValue), false);
    }

    const int pointCount = points.ListCount();
    if (progress)
        progress->restart(QString(), std::max(lineCount - 1, 0), std::max(lineCount - 1, 0) + pointCount);
    for (int i = 0; i < pointCount; ++i) {
        const std::optional<PointFields> point = readPointText(points.List(i));
        if (!point || point->code < 0 || point->code >= reccode::kCodeCount)
            continue;
        const int s = data.seriesOfCode[size_t(point->code)];
        if (s < 0)
            continue;
        if (point->code == reccode::kPowerFailure) {
            const qint64 before = point->seconds - 1;
            if (i > 0) {
                const double step = point->value != 0 ? 0 : reccode::kPowerOnValue;
                addPoint(*data.series[size_t(s)], before, step);
                data.stepList.AddItem(pointText(before, point->code, step));
            }
            for (size_t j = 0; j < data.series.size(); ++j) {
                CLS_Series& other = *data.series[j];
                const int code = seriesCode(other);
                if (int(j) == s || (code >= reccode::kPowerFailure && code <= reccode::kExpendedLife3))
                    continue;
                const int n = other.dataCount();
                if (n > 0 && other.data(n - 1) != 0.0f) {
                    const double last = other.data(n - 1);
                    addPoint(other, before, last);
                    data.stepList.AddItem(pointText(before, code, last));
                }
                addPoint(other, point->seconds, 0);
                data.stepList.AddItem(pointText(point->seconds, code, 0));
            }
        }
        addPoint(*data.series[size_t(s)], point->seconds, point->value);
        if (progress && i % 100 == 0)
            progress->position(std::max(lineCount - 1, 0) + i);
    }

    stretch += closingText;
    flush();
    const int steps = data.stepList.ListCount();
    for (int i = 0; i < steps; ++i) {
        points.AddItem(data.stepList.List(i), false);
        if (progress && i % 100 == 0)
            progress->position(std::max(lineCount - 1, 0) + pointCount);
    }

    if (result.unreadableLines > 0)
        handleError(QStringLiteral("convertRecs"),
                    ErrorInfo{13,
                              QString::number(result.unreadableLines)
                                  + QStringLiteral(" record line(s) could not be read at their positions and were left "
                                                   "out of the graphs and exports."),
                              QStringLiteral("frmLog")});
    if (progress)
        progress->finish(QStringLiteral("Loading ") + data.modeName() + QStringLiteral(" records done."));
    return result;
}
