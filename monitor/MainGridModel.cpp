/*
 * Turns the configuration and status read from the unit into the monitor's main grid. Each shown
 * source gets one row with its present value, set points, alarms, relays, unit and session peaks
 * and valleys, and a graph flag; a loss-of-life heading and WTA engineering rows may be added.
 * rebuild lays out the rows and records each source's row index in m_sourceRow and the relays its
 * alarms drive in m_alarmRelay. update fills the changing cells through those maps, moves the
 * session extremes and returns graph points. The session extremes stay in the model across
 * rebuilds unless clearSession restarts them.
 */
#include "monitor/MainGridModel.h"

#include "common/record/CfgSources.h"
#include "common/text/NumberText.h"
#include "monitor/InsulationLife.h"
#include "monitor/MonitorTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Line break inside multi-line heading cells and popup texts.
const QString kCrLf = QStringLiteral("\r\n");
const QString kNotApplicable = QStringLiteral(" N/A");
const QString kOverRange = QStringLiteral(" OV");
// Copied once when the program starts, then used for every cell whose value the unit sent as no
// number.
const QString kUnreadable = unreadableValueText();
const QString kDegrees = QStringLiteral(" \u00BAC");

// Column widths handed to formatText for the set point, alarm and relay lists.
constexpr int kSetPointWidth = 24;
constexpr int kAlarmWidth = 17;
constexpr int kRelayWidth = 17;
// The unit reports the deviation temperature's extreme in status.valleys[11], and the grid shows
// it under Peak.
constexpr int kDeviationValleySlot = 11;

// Sources that get no row: the Pyrx inputs, None, and codes the monitor has no name for.
bool hasNoRow(int source, const QStringList& sourceNames)
{
    // Codes beyond the names list or beyond kSourceCodeCount also get no row, so every row has a
    // title.
    return isPyrxSource(source) || source == SrcNone || source >= sourceNames.size() || source >= cfg::kSourceCodeCount;
}

bool isLossOfLife(int source)
{
    // Treats the three winding loss-of-life codes as one consecutive range.
    return source >= SrcWinding1Lol && source <= SrcWinding3Lol;
}

// A value rounded to a Long, as a session extreme keeps it.
qint32 toLong(double value)
{
    // A result outside the qint32 range is clamped to its nearest end instead of wrapping.
    const qint64 r = roundHalfEven(value);
    return qint32(std::clamp<qint64>(r, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

QString blankNumber(double value, int decimals)
{
    return QStringLiteral(" ") + fixedText(value, decimals);
}

// A temperature cell: " OV" outside the range the unit measures.
QString temperatureCell(double degrees, bool scale250)
{
    // scale250 picks which of the unit's measuring ranges the check uses.
    return isTempInRange(degrees, scale250) ? blankNumber(degrees, 1) : kOverRange;
}

// A unit's peak or valley cell: in amperes or as a temperature, or unreadable when the unit
// sent no number a Long holds.
QString extremeCell(const PeakValleyRecord& extreme, bool current, bool scale250)
{
    if (extreme.unreadable)
        return kUnreadable;
    // Currents are whole amperes; temperatures arrive in tenths, so 1234 becomes 123.4 before the
    // range check.
    return current ? blankNumber(extreme.value, 0) : temperatureCell(extreme.value / 10.0, scale250);
}

// The Aging Rate of a winding from the present value of its temperature source: unreadable
// or out of range as that temperature is, for a factor worked out from a value the grid shows
// as out of range would be no truer than that value.
QString agingRateCell(const UnitStatus& status, int temperatureSource, bool scale250)
{
    if (status.presentUnreadable[temperatureSource])
        return kUnreadable;
    // The present value is in tenths of a degree, as for the temperature rows.
    const float t = status.present[temperatureSource] / 10.0f;
    if (!isTempInRange(t, scale250))
        return kOverRange;
    return blankNumber(getAgingFactor(t), 4);
}

// The values the session extremes start from, which the first present value replaces.
constexpr qint32 kSessionHighStart = -1000000;
// A first readable value between the two starts replaces both a session peak and a session valley.
constexpr qint32 kSessionLowStart = 1000000;

// A session extreme's cell: unreadable while no readable value has moved it from its start
// (every value of the session so far was unreadable).
QString sessionCell(const PeakValleyRecord& extreme, bool current, bool scale250)
{
    // A value equal to either start means no readable value has moved it yet; a real reading of
    // exactly that number would show the same way.
    if (extreme.value == kSessionHighStart || extreme.value == kSessionLowStart)
        return kUnreadable;
    return current ? blankNumber(extreme.value, 0) : temperatureCell(extreme.value / 10.0, scale250);
}

QString twoDigits(int n)
{
    // Zero-padded to two digits: 7 becomes "07".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// Stores the local date and time fields. popupAt treats a record whose day is still 0 as never
// set.
void setPvRecordTime(PeakValleyRecord& record, const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    record.year = qint16(d.year());
    record.month = qint16(d.month());
    record.day = qint16(d.day());
    record.hour = qint16(t.hour());
    record.minute = qint16(t.minute());
    record.second = qint16(t.second());
}

MainGridModel::MainGridModel(const MainGridLayout& layout)
    : m_layout(layout)
{
    // Row 0 is the heading even before the first rebuild, so row indexes of 0 can mean "no row".
    MainGridRow heading;
    heading.heightTwips = kHeaderTwips;
    heading.header = true;
    m_rows << heading;
}

QString MainGridModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= kMainGridColumns)
        return {};
    return m_rows.at(row).cells[column];
}

int MainGridModel::sourceRow(int source) const
{
    // 0 means the source has no row, since row 0 is always the heading.
    return source >= 0 && source < kMainGridSourceCodes ? m_sourceRow[source] : 0;
}

bool MainGridModel::alarmOperates(int relay, int source) const
{
    // relay is 1-based, matching oprat; anything out of range answers false.
    return relay >= 1 && relay <= cfg::kRelayCount && source >= 0 && source < kMainGridSourceCodes
        && m_alarmRelay[relay - 1][source];
}

void MainGridModel::setSessionPeak(int source, const PeakValleyRecord& record)
{
    if (source >= 0 && source < kSessionPeakSources)
        m_sessionPeak[source] = record;
}

// Builds a new extreme from the present value and returns it without storing it; setSessionPeak or
// setSessionValley store one.
PeakValleyRecord MainGridModel::sessionRestart(int source, bool peak, const CfgRecord& record, const QDateTime& now)
{
    PeakValleyRecord extreme;
    // The source is clamped into the present array's range, so any index is read within bounds.
    const std::size_t s = std::size_t(std::clamp(source, 0, int(record.status.present.size()) - 1));
    // An unreadable value gets the matching start value, so sessionCell shows it as unreadable
    // until a reading moves it. Peaks of sources below kSessionValleySources use the high start;
    // valleys and the lowest values kept for the differential and deviation sources use the low
    // start.
    if (!record.status.presentUnreadable[s])
        extreme.value = qint32(roundHalfEven(double(record.status.present[s])));
    else if (peak && source < kSessionValleySources)
        extreme.value = kSessionHighStart;
    else
        extreme.value = kSessionLowStart;   // a valley, or the lowest value the differential and deviation keep
    setPvRecordTime(extreme, now);
    return extreme;
}

void MainGridModel::setSessionValley(int source, const PeakValleyRecord& record)
{
    if (source >= 0 && source < kSessionValleySources)
        m_sessionValley[source] = record;
}

void MainGridModel::setCell(int source, int column, const QString& text)
{
    // A source without a row is ignored, which lets setFixedCells name sources that may not be
    // shown.
    const int row = sourceRow(source);
    if (row > 0)
        m_rows[row].cells[column] = text;
}

int MainGridModel::widthTwips() const
{
    int sum = kBorderTwips;
    for (int w : m_layout.columnTwips)
        sum += w;
    return sum;
}

int MainGridModel::heightTwips() const
{
    // Hidden rows have height 0 and add nothing.
    int sum = kBorderTwips;
    for (const MainGridRow& r : m_rows)
        sum += r.heightTwips;
    return sum;
}

void MainGridModel::rebuild(const CfgRecord& record, const QStringList& sourceNames, bool engineering,
                            bool clearSession, const QDateTime& now, const std::function<bool(int)>& seriesShown)
{
    m_rows.clear();
    MainGridRow heading;
    heading.heightTwips = kHeaderTwips;
    heading.header = true;
    const QString unitHeading = QStringLiteral("Connected Unit") + kCrLf + QStringLiteral("(Mouse over to reset)") + kCrLf
        + QStringLiteral("Peak          Valley");
    const QString sessionHeading = QStringLiteral("Monitor Session") + kCrLf + QStringLiteral("(Mouse over to reset)")
        + kCrLf + QStringLiteral("Peak          Valley");
    heading.cells = {QStringLiteral("Title"),      QStringLiteral("Present Value"),    QStringLiteral("Set Point(s)"),
                     QStringLiteral("Active Alarm(s)"), QStringLiteral("Assigned Relay(s)"), QStringLiteral("Alarmed Relay(s)"),
                     unitHeading,                  unitHeading,                        sessionHeading,
                     sessionHeading,               QStringLiteral("G")};
    m_rows << heading;
    // Cleared so these indexes are nonzero only when this rebuild adds the headings.
    m_lolHeaderRow = 0;
    m_wtaHeaderRow = 0;
    m_sourceRow.fill(0);

    // In the fixed layout, sources 0..kSessionPeakSources-1 always get rows, and disabled ones get
    // height 0. The sensor failure and the WTA rows follow, so row indexes do not change with the
    // configuration.
    if (m_layout.fixedRows) {
        // Sources 0..12 in their own rows, shown when enabled; the sensor failure always.
        for (int s = 0; s < kSessionPeakSources; ++s)
            addSourceRow(s, record, sourceNames, clearSession, now, seriesShown,
                         s < int(record.sourceEnabled.size()) && record.sourceEnabled[s] != 0);
        addSourceRow(SrcSensorFailure, record, sourceNames, clearSession, now, seriesShown);
        addWtaRows(engineering);
    } else {
        // Otherwise only enabled sources that have a name get rows. The first loss-of-life source
        // inserts its heading just before itself.
        for (int s = 0; s < kMainGridSourceCodes; ++s) {
            if (hasNoRow(s, sourceNames) || s >= int(record.sourceEnabled.size()) || record.sourceEnabled[s] == 0)
                continue;
            if (isLossOfLife(s) && m_lolHeaderRow == 0)
                addLossOfLifeHeading();
            addSourceRow(s, record, sourceNames, clearSession, now, seriesShown);
        }
        if (engineering)
            addWtaRows(true);
    }
    // Runs after every row exists, so each fixed cell finds its row.
    setFixedCells();
}

void MainGridModel::addLossOfLifeHeading()
{
    MainGridRow lol;
    lol.heightTwips = kLolHeaderTwips;
    lol.header = true;
    lol.cells[ColTitle] = QStringLiteral("Title");
    // These columns carry remaining life, expended life and aging rate for the loss-of-life rows
    // in update.
    lol.cells[ColPresent] = QStringLiteral("Rem Life") + kCrLf + QStringLiteral("(hours)");
    lol.cells[ColSetPoints] = QStringLiteral("Expended Life") + kCrLf + QStringLiteral("(hours)");
    lol.cells[ColAlarms] = QStringLiteral("Aging Rate") + kCrLf + QStringLiteral("(hours / hour)");
    m_lolHeaderRow = int(m_rows.size());
    m_rows << lol;
}

void MainGridModel::addWtaRows(bool shown)
{
    // The rows always exist so updateWta can fill them; without engineering they have height 0.
    const int height = shown ? m_layout.rowTwips : 0;
    MainGridRow wta;
    wta.heightTwips = height;
    wta.header = true;
    const char* const titles[] = {" WTA", " PGRAD", " DEVGRAD", " TC", " telapsed", " old IM"};
    for (int c = 0; c < 6; ++c)
        wta.cells[c] = QString::fromLatin1(titles[c]);
    // Winding n is at row m_wtaHeaderRow + n, which updateWta relies on.
    m_wtaHeaderRow = int(m_rows.size());
    m_rows << wta;
    for (int n = 1; n <= cfg::kWindingCount; ++n) {
        MainGridRow winding;
        winding.heightTwips = height;
        winding.cells[ColTitle] = QStringLiteral(" Winding %1").arg(n);
        m_rows << winding;
    }
}

void MainGridModel::addSourceRow(int s, const CfgRecord& record, const QStringList& sourceNames, bool clearSession,
                                 const QDateTime& now, const std::function<bool(int)>& seriesShown, bool shown)
{
    MainGridRow row;
    // The source code is kept in the row for popupAt and toggleGraph.
    row.mark = s;
    row.heightTwips = m_layout.rowTwips;
    row.cells[ColTitle] = QStringLiteral(" ") + sourceNames.value(s).toUpper();
    if (s < kSessionPeakSources && seriesShown && seriesShown(s))
        row.cells[ColGraph] = QStringLiteral("Y");

    if (clearSession) {
        // Sources below kSessionValleySources restart both extremes; the next ones restart only
        // their peak slot, from the low start, because it keeps their lowest value.
        if (s < kSessionValleySources) {
            m_sessionPeak[s].value = kSessionHighStart;
            setPvRecordTime(m_sessionPeak[s], now);
            m_sessionValley[s].value = kSessionLowStart;
            setPvRecordTime(m_sessionValley[s], now);
        } else if (s < kSessionPeakSources) {
            // The differential and deviation temperatures keep their lowest value.
            m_sessionPeak[s].value = kSessionLowStart;
            setPvRecordTime(m_sessionPeak[s], now);
        }
    }

    // The source's column is cleared before the scan, so a relay no longer driven by its alarms
    // drops out.
    for (auto& relays : m_alarmRelay)
        relays[s] = false;
    QString setPoints, alarmList, relayList;
    for (int a = 0; a < cfg::kAlarmCount; ++a) {
        const AlarmCfg& alarm = record.alarms[a];
        if (alarm.enabled == 0 || alarm.Source != s)
            continue;
        const int r = alarm.oprat;
        // A relay is listed once per source: alarms 2 and 5 both on relay 3 add relay 3 once but
        // both alarm numbers.
        if (r >= 1 && r <= cfg::kRelayCount && !m_alarmRelay[r - 1][s]) {
            m_alarmRelay[r - 1][s] = true;
            addText(relayList, r);
        }
        addText(alarmList, a + 1);
        // The sensor failure's set point text is assigned, not appended, so several alarms still
        // give one text.
        if (s == SrcSensorFailure)
            setPoints = record.scale250 != 0 ? QStringLiteral(" -80/250") : QStringLiteral(" -80/200");
        else if (isCurrentSource(s))
            addText(setPoints, double(alarm.Setpoint));
        else
            addText(setPoints, double(alarm.Setpoint) / 10.0);
    }
    const int lines = std::max({formatText(setPoints, kSetPointWidth, kNotApplicable),
                                formatText(alarmList, kAlarmWidth, kNotApplicable),
                                formatText(relayList, kRelayWidth, kNotApplicable)});
    row.cells[ColSetPoints] = setPoints;
    row.cells[ColAlarms] = alarmList;
    row.cells[ColRelays] = relayList;
    // A hidden row keeps its m_sourceRow entry, so update still fills its cells.
    row.heightTwips = shown ? row.heightTwips + kLineTwips * lines : 0;
    m_sourceRow[s] = int(m_rows.size());
    m_rows << row;
}

void MainGridModel::setFixedCells()
{
    // These sources keep a single extreme, shown under Peak.
    for (int s : {int(SrcDifferentialTemp), int(SrcDeviationTemp)}) {
        // One extreme only, shown under Peak.
        setCell(s, ColUnitValley, kNotApplicable);
        setCell(s, ColSessionValley, kNotApplicable);
    }
    // The sensor failure row has no value or extremes, and its "X" graph cell makes toggleGraph
    // refuse it.
    for (int c : {int(ColPresent), int(ColUnitPeak), int(ColUnitValley), int(ColSessionPeak), int(ColSessionValley)})
        setCell(SrcSensorFailure, c, kNotApplicable);
    setCell(SrcSensorFailure, ColGraph, QStringLiteral("X"));
    for (int s = SrcWinding1Lol; s <= SrcWinding3Lol; ++s) {
        for (int c = ColRelays; c <= ColSessionValley; ++c)
            setCell(s, c, kNotApplicable);
        setCell(s, ColGraph, QStringLiteral("X"));
    }
}

QList<QPair<int, float>> MainGridModel::update(const CfgRecord& record, const QDateTime& now)
{
    QList<QPair<int, float>> points;
    const bool scale250 = record.scale250 != 0;
    const UnitStatus& status = record.status;
    for (int s = 0; s < kMainGridSourceCodes; ++s) {
        if (s >= int(record.sourceEnabled.size()) || record.sourceEnabled[s] == 0)
            continue;
        // A source with no status entry reads as 0.
        const float p = s < int(status.present.size()) ? status.present[s] : 0.0f;
        // A present value the unit sent as no number: its cells say so, and it neither moves
        // the session extremes nor becomes a graph point.
        const bool readable = s >= int(status.presentUnreadable.size()) || !status.presentUnreadable[s];

        // Sources below kSessionValleySources track both extremes: a peak of 800 and a reading of
        // 812 make the peak 812, stamped with now.
        if (readable && s < kSessionValleySources) {
            if (double(m_sessionPeak[s].value) < double(p)) {
                m_sessionPeak[s].value = toLong(p);
                setPvRecordTime(m_sessionPeak[s], now);
            }
            if (double(m_sessionValley[s].value) > double(p)) {
                m_sessionValley[s].value = toLong(p);
                setPvRecordTime(m_sessionValley[s], now);
            }
        } else if (readable && s < kSessionPeakSources && double(m_sessionPeak[s].value) > double(p)) {
            m_sessionPeak[s].value = toLong(p);
            setPvRecordTime(m_sessionPeak[s], now);
        }

        // Extremes move even for sources without a row; only the cells are skipped.
        if (sourceRow(s) == 0)
            continue;
        if (isCurrentSource(s)) {
            setCell(s, ColPresent, readable ? blankNumber(p, 0) : kUnreadable);
            setCell(s, ColUnitPeak, extremeCell(status.peaks[s], true, scale250));
            setCell(s, ColUnitValley, extremeCell(status.valleys[s], true, scale250));
            setCell(s, ColSessionPeak, sessionCell(m_sessionPeak[s], true, scale250));
            setCell(s, ColSessionValley, sessionCell(m_sessionValley[s], true, scale250));
            // Current points are whole amperes, the raw present value.
            if (readable)
                points.append({s, p});
        } else if (s < kSessionPeakSources) {
            const double v = double(p) / 10.0;
            setCell(s, ColPresent, readable ? temperatureCell(v, scale250) : kUnreadable);
            // The deviation temperature's unit extreme comes from the valley slot given by
            // kDeviationValleySlot.
            const PeakValleyRecord& unitPeak = s == SrcDeviationTemp ? status.valleys[kDeviationValleySlot] : status.peaks[s];
            setCell(s, ColUnitPeak, extremeCell(unitPeak, false, scale250));
            setCell(s, ColSessionPeak, sessionCell(m_sessionPeak[s], false, scale250));
            if (s < kSessionValleySources) {
                setCell(s, ColUnitValley, extremeCell(status.valleys[s], false, scale250));
                setCell(s, ColSessionValley, sessionCell(m_sessionValley[s], false, scale250));
            }
            if (readable)
                points.append({s, float(v)});
        } else if (isLossOfLife(s)) {
            // The present value is the expended life, so an end of life of 180000 and 1000 hours
            // expended show 179000 remaining.
            setCell(s, ColPresent, readable ? blankNumber(double(record.endOfLife) - double(p), 0) : kUnreadable);
            setCell(s, ColSetPoints, readable ? blankNumber(p, 0) : kUnreadable);
            const int winding = s - SrcWinding1Lol;
            // modelKP picks the winding temperature sources directly; otherwise getChannelSource
            // maps the winding to its source.
            const int temperatureSource = record.modelKP != 0 ? SrcWinding1Temp + winding : getChannelSource(winding);
            setCell(s, ColAlarms, agingRateCell(status, temperatureSource, scale250));
        }

        // Only currently alarmed relays that this source's alarms drive are listed.
        if (s < kSessionPeakSources || s == SrcSensorFailure) {
            QString alarmed;
            for (int r = 1; r <= cfg::kRelayCount; ++r)
                if (status.relayAlarmed[r - 1] != 0 && m_alarmRelay[r - 1][s])
                    addText(alarmed, r);
            // The line count is not needed here; only the formatted text goes into the cell.
            formatText(alarmed, kRelayWidth, kNotApplicable);
            setCell(s, ColAlarmedRelays, alarmed);
        }
    }
    return points;
}

void MainGridModel::updateWta(const CfgRecord& record)
{
    // Without WTA rows from the last rebuild there is nothing to fill.
    if (m_wtaHeaderRow == 0)
        return;
    for (int n = 1; n <= cfg::kWindingCount; ++n) {
        const int row = m_wtaHeaderRow + n;
        if (row >= m_rows.size())
            break;
        const WindingEngValues& w = record.status.windingValues[n - 1];
        auto& cells = m_rows[row].cells;
        // Cells 1..5 sit under the titles PGRAD to old IM of the WTA heading.
        cells[1] = fixedText(w.engValue1, 2);
        cells[2] = fixedText(w.engValue2, 2);
        cells[3] = QString::number(w.engLong1);
        cells[4] = QString::number(w.engLong2);
        cells[5] = QString::number(w.engLong3);
    }
}

PvPopup MainGridModel::popupAt(int row, int column, const CfgRecord& record, const QStringList& sourceNames,
                               bool resetQueued) const
{
    PvPopup popup;
    // The heading row and rows out of range give no popup.
    if (row <= 0 || row >= m_rows.size())
        return popup;
    const int s = m_rows.at(row).mark;
    const QString text = cell(row, column);
    // Only sources with extremes can show one, and a cell reading " N/A" gives none.
    if (s < 0 || s >= kSessionPeakSources || text == kNotApplicable)
        return popup;

    const PeakValleyRecord* shown = nullptr;
    QString word;
    switch (column) {
    case ColUnitPeak:
        shown = s == SrcDeviationTemp ? &record.status.valleys[kDeviationValleySlot] : &record.status.peaks[s];
        popup.isPeak = true;
        word = QStringLiteral("Peak ");
        break;
    case ColUnitValley:
        // Only sources within the unit's peak/valley slots have a unit valley.
        shown = s < cfg::kPeakValleySlots ? &record.status.valleys[s] : nullptr;
        word = QStringLiteral("Valley ");
        break;
    case ColSessionPeak:
        shown = &m_sessionPeak[s];
        popup.isSession = true;
        popup.isPeak = true;
        word = QStringLiteral("Peak ");
        break;
    case ColSessionValley:
        // The differential and deviation sources have no session valley.
        shown = s < kSessionValleySources ? &m_sessionValley[s] : nullptr;
        popup.isSession = true;
        word = QStringLiteral("Valley ");
        break;
    default:
        return PvPopup();
    }
    // A record whose day is 0 was never set, and a queued reset hides the popup.
    if (!shown || shown->day == 0 || resetQueued)
        return PvPopup();

    popup.shown = true;
    popup.source = s;
    // Shows the source name, then Peak or Valley with the cell text and unit, then the date as
    // month/day/four-digit year, then the time as hours:minutes:seconds with two digits each.
    popup.text = sourceNames.value(s) + kCrLf + word + QStringLiteral("Value: ") + text
        + (isCurrentSource(s) ? QStringLiteral(" Amps") : kDegrees) + kCrLf + QStringLiteral("Date: ")
        + twoDigits(shown->month) + QLatin1Char('/') + twoDigits(shown->day) + QLatin1Char('/')
        + QStringLiteral("%1").arg(shown->year, 4, 10, QLatin1Char('0')) + QLatin1Char(' ') + kCrLf
        + QStringLiteral("Time: ") + twoDigits(shown->hour) + QLatin1Char(':') + twoDigits(shown->minute)
        + QLatin1Char(':') + twoDigits(shown->second) + QLatin1Char(' ');
    return popup;
}

std::optional<QPair<int, bool>> MainGridModel::toggleGraph(int row, int column)
{
    // Only the graph column of a source row can toggle.
    if (column != ColGraph || row <= 0 || row >= m_rows.size())
        return std::nullopt;
    const int s = m_rows.at(row).mark;
    // Only sources with a graph series, those below kSessionPeakSources, can toggle.
    if (s < 0 || s >= kSessionPeakSources)
        return std::nullopt;
    QString& cell = m_rows[row].cells[ColGraph];
    // Empty shows the series and "Y" hides it; "X" and any other text return nothing.
    if (cell.isEmpty()) {
        cell = QStringLiteral("Y");
        return QPair<int, bool>(s, true);
    }
    if (cell == QLatin1String("Y")) {
        cell.clear();
        return QPair<int, bool>(s, false);
    }
    return std::nullopt;
}

void MainGridModel::setGraphCell(int source, bool shown)
{
    const int row = sourceRow(source);
    // Never overwrites an "X", so sources that cannot be graphed stay blocked.
    if (row > 0 && m_rows.at(row).cells[ColGraph] != QLatin1String("X"))
        m_rows[row].cells[ColGraph] = shown ? QStringLiteral("Y") : QString();
}
