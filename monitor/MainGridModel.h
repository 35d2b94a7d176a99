#pragma once
// The monitor's main value grid without its widget: one row per source the unit has enabled
// with its present value, set points, alarms, relays, the unit's peak and valley and those
// of this monitoring session; the loss-of-life rows and, at the engineering level, the WTA
// rows. Rebuilt after every configuration read, updated after every good status read.
#include "common/record/CfgRecord.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

constexpr int kMainGridColumns = 11;
constexpr int kMainGridSourceCodes = 32;   // source codes a row can stand for
constexpr int kSessionPeakSources = 13;    // 0..12
constexpr int kSessionValleySources = 11;  // 0..10

enum MainGridColumn : int
{
    ColTitle = 0,
    ColPresent = 1,        // Rem Life on the loss-of-life rows
    ColSetPoints = 2,      // Expended Life
    ColAlarms = 3,         // Aging Rate
    ColRelays = 4,
    ColAlarmedRelays = 5,
    ColUnitPeak = 6,
    ColUnitValley = 7,
    ColSessionPeak = 8,
    ColSessionValley = 9,
    ColGraph = 10,
};

struct MainGridRow
{
    int mark = -1;                 // the source code of a source row, -1 for the other rows
    int heightTwips = 0;
    bool header = false;           // a heading row: drawn in the fixed cells' colour
    std::array<QString, kMainGridColumns> cells;
};

// The popup over a peak or valley cell: which record it shows and its text.
struct PvPopup
{
    bool shown = false;
    int source = -1;
    bool isPeak = false;
    bool isSession = false;
    QString text;
};

// How the grid is laid out: one row per enabled source (loss-of-life rows included), or a
// fixed grid with a row for each source 0..12 (0 high when the source is not enabled), the
// sensor failure always shown and the WTA rows always there (0 high below the engineering
// level). Data of the monitor's profile.
struct MainGridLayout
{
    bool fixedRows = false;
    int rowTwips = 255;
    std::array<int, kMainGridColumns> columnTwips{1650, 750, 1900, 1250, 1200, 1250, 750, 750, 750, 750, 200};

    static MainGridLayout standard() { return {}; }
    static MainGridLayout fixed()
    {
        return {true, 240, {1650, 700, 1900, 1250, 1250, 1250, 750, 750, 750, 750, 200}};
    }
    bool operator==(const MainGridLayout&) const = default;
};

class MainGridModel
{
public:
    static constexpr int kHeaderTwips = 600;
    static constexpr int kLolHeaderTwips = 500;
    static constexpr int kLineTwips = 250;       // each added line of a wrapped list
    static constexpr int kBorderTwips = 90;
    explicit MainGridModel(const MainGridLayout& layout = MainGridLayout::standard());
    const MainGridLayout& layout() const { return m_layout; }

    // Lays the grid out from the record. clearSession restarts the session's extremes;
    // seriesShown(s) tells whether the main graph shows series s (its "G" cell).
    void rebuild(const CfgRecord& record, const QStringList& sourceNames, bool engineering, bool clearSession,
                 const QDateTime& now, const std::function<bool(int)>& seriesShown);

    // The live columns after a good "B" read: present values, extremes, loss of life, the
    // alarmed relays. Returns the graph value of each source 0..12 that is enabled. A value
    // the unit sent as no number its field holds shows as " ???" and gives no graph value. An
    // Aging Rate worked out from a winding temperature shown as " OV" (or " ???") shows so too.
    QList<QPair<int, float>> update(const CfgRecord& record, const QDateTime& now);
    // The WTA rows from the winding values of a good "w" read (engineering level).
    void updateWta(const CfgRecord& record);

    // The popup for the cell under the mouse (resetQueued: no popup while a reset waits).
    PvPopup popupAt(int row, int column, const CfgRecord& record, const QStringList& sourceNames,
                    bool resetQueued) const;

    // A click on a cell: in the "G" column of a source row 0..12 an empty cell becomes "Y"
    // and a "Y" empty; returns the source and whether its series is now shown. "X" cells and
    // every other cell give nothing.
    std::optional<QPair<int, bool>> toggleGraph(int row, int column);
    // Where the selection goes after a click in the "G" column: the heading, or in a fixed
    // grid the sensor failure row.
    int rowAfterGraphClick() const { return m_layout.fixedRows ? sourceRow(SrcSensorFailure) : 0; }
    // Sets the "G" cell of a source that has a row.
    void setGraphCell(int source, bool shown);

    const QList<MainGridRow>& rows() const { return m_rows; }
    QString cell(int row, int column) const;
    int sourceRow(int source) const;
    int lolHeaderRow() const { return m_lolHeaderRow; }
    int wtaHeaderRow() const { return m_wtaHeaderRow; }
    bool alarmOperates(int relay, int source) const;
    const PeakValleyRecord& sessionPeak(int source) const { return m_sessionPeak.at(source); }
    const PeakValleyRecord& sessionValley(int source) const { return m_sessionValley.at(source); }
    // A session extreme set from outside (a reset of a session cell).
    void setSessionPeak(int source, const PeakValleyRecord& record);
    // The session extreme a reset starts over from: the present value, stamped now; while the
    // present value is unreadable, the value the session starts from, which the next
    // readable one replaces.
    static PeakValleyRecord sessionRestart(int source, bool peak, const CfgRecord& record, const QDateTime& now);
    void setSessionValley(int source, const PeakValleyRecord& record);

    int widthTwips() const;
    int heightTwips() const;

private:
    void addSourceRow(int source, const CfgRecord& record, const QStringList& sourceNames, bool clearSession,
                      const QDateTime& now, const std::function<bool(int)>& seriesShown, bool shown = true);
    void addLossOfLifeHeading();
    void addWtaRows(bool shown);
    void setFixedCells();
    void setCell(int source, int column, const QString& text);

    MainGridLayout m_layout;
    QList<MainGridRow> m_rows;
    std::array<int, kMainGridSourceCodes> m_sourceRow{};
    int m_lolHeaderRow = 0;
    int m_wtaHeaderRow = 0;
    std::array<std::array<bool, kMainGridSourceCodes>, cfg::kRelayCount> m_alarmRelay{};
    std::array<PeakValleyRecord, kSessionPeakSources> m_sessionPeak{};
    std::array<PeakValleyRecord, kSessionValleySources> m_sessionValley{};
};

// Stamps a peak/valley record with a date and time (year, month, day, hour, minute, second).
void setPvRecordTime(PeakValleyRecord& record, const QDateTime& when);
