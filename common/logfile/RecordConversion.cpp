#include "common/logfile/RecordConversion.h"

#include "common/graph/GraphScale.h"
#include "common/logfile/LogProgress.h"
#include "common/services/ErrorHandler.h"

#include <algorithm>
#include <optional>
#include <vector>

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

constexpr qint64 kHour = 3600;
// Steps back this close to one another are one change of the clock, met by each series at
// its own records.
constexpr qint64 kSameChange = 2 * kHour;

// A change of the clock back as the records show it: the last time read before it (on the
// clock), and how far it went back in whole hours (the next record comes a little after the
// hour back).
struct StepBack
{
    qint64 before;
    qint64 shift;
};

// The record a line holds, as the conversion takes it: the code and, but for a unit-title
// line, the record; nothing for a line it leaves out.
struct LineRecord
{
    int code;
    std::optional<LoggedRecord> record;
};

std::optional<LineRecord> lineRecord(const QString& line)
{
    const std::optional<int> code = readRecordCode(line);
    if (!code)
        return std::nullopt;
    if (isUnitTitleLine(line))
        return LineRecord{*code, std::nullopt};
    std::optional<LoggedRecord> record = readLoggedRecord(line);
    if (!record)
        return std::nullopt;
    return LineRecord{*code, std::move(record)};
}

// The clock's changes back in the lines: within a run of one code, kept as recorded and so in
// time order, a time before the one before it.
std::vector<StepBack> stepsBack(const clsList& raw)
{
    std::vector<StepBack> steps;
    int previousCode = -1;
    std::optional<qint64> previous;
    raw.forEachText([&](const QString& text) {
        const std::optional<LineRecord> line = lineRecord(withoutChecksumField(text));
        if (!line)
            return;
        if (line->code != previousCode) {
            previousCode = line->code;
            previous.reset();
        }
        if (!line->record)
            return;
        const qint64 seconds = line->record->seconds;
        if (previous && seconds < *previous)
            steps.push_back({*previous, (*previous - seconds + kHour - 1) / kHour * kHour});
        previous = seconds;
    });
    std::sort(steps.begin(), steps.end(), [](const StepBack& a, const StepBack& b) { return a.before < b.before; });
    std::vector<StepBack> changes;
    for (const StepBack& step : steps) {
        if (!changes.empty() && step.before - changes.back().before <= kSameChange) {
            changes.back().before = step.before;
            changes.back().shift = std::max(changes.back().shift, step.shift);
        } else {
            changes.push_back(step);
        }
    }
    return changes;
}

// The times of one run of a code on the time line without the clock's repeats: past a change
// it stepped back over, or past the last time before a change, a time is that change's shift
// later than the clock read.
class RunTimeLine
{
public:
    explicit RunTimeLine(const std::vector<StepBack>& changes) : m_changes(changes), m_stepped(changes.size(), false) {}

    qint64 lineSeconds(qint64 seconds)
    {
        if (m_changes.empty())
            return seconds;
        if (m_previous && seconds < *m_previous) {
            size_t nearest = 0;
            for (size_t c = 1; c < m_changes.size(); ++c)
                if (std::abs(m_changes[c].before - *m_previous) < std::abs(m_changes[nearest].before - *m_previous))
                    nearest = c;
            m_stepped[nearest] = true;
        }
        m_previous = seconds;
        qint64 line = seconds;
        for (size_t c = 0; c < m_changes.size(); ++c)
            if (m_stepped[c] || seconds > m_changes[c].before)
                line += m_changes[c].shift;
        return line;
    }

private:
    const std::vector<StepBack>& m_changes;
    std::vector<bool> m_stepped;
    std::optional<qint64> m_previous;
};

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
    // Where the clock went back (the autumn change), the repeated hour's two passes stand one
    // after the other on the points' time line, as they were recorded.
    const std::vector<StepBack> changes = stepsBack(raw);
    data.clockChanges.clear();
    qint64 shifted = 0;
    for (const StepBack& change : changes) {
        data.clockChanges.push_back({change.before + shifted, change.shift});
        shifted += change.shift;
    }
    std::optional<RunTimeLine> runLine;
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

        const std::optional<LineRecord> read = lineRecord(line);
        if (!read) {
            ++result.unreadableLines;
            continue;
        }
        const std::optional<int> code = read->code;
        const bool unitTitle = !read->record;
        const std::optional<LoggedRecord>& record = read->record;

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
            runLine.emplace(changes);
        }
        if (unitTitle) {
            current->yTitle = unitTitleText(line);
            continue;
        }
        const double value = isTenthsSource(source) ? record->value / 10.0 : record->value;
        // The line's number from 1: of two values of a series at one instant, the later line's
        // stands in the data export.
        data.pointList.AddItem(pointText(runLine->lineSeconds(record->seconds), *code, value), i + 1);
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
                addPoint(*data.series[size_t(s)], data.clockSeconds(before), step);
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
                    addPoint(other, data.clockSeconds(before), last);
                    data.stepList.AddItem(pointText(before, code, last));
                }
                addPoint(other, data.clockSeconds(point->seconds), 0);
                data.stepList.AddItem(pointText(point->seconds, code, 0));
            }
        }
        // The graph shows the clock's times, as the monitor drew them.
        addPoint(*data.series[size_t(s)], data.clockSeconds(point->seconds), point->value);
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
