#pragma once
// The older-generation monitors' grids as plain values, and the rules that fill them from the
// configuration records and the status record. No widgets: the window only draws these grids.
#include "gen1/monitors/MonitorProfile.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// One grid: texts, row heights and column widths in twips (0 = hidden), the present-state
// highlight per cell. Row 0 and column 0 are the fixed, bold cells.
class MonitorGrid
{
public:
    static constexpr int kRowHeight = 240;

    MonitorGrid(int rows = 1, int cols = 1, int widthTwips = 0);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    bool highlighted(int row, int col) const;
    void setHighlighted(int row, int col, bool on);

    QList<int> rowHeights;
    QList<int> colWidths;
    int widthTwips = 0;
    bool border = true;

private:
    int m_rows;
    int m_cols;
    QList<QString> m_texts;
    QList<bool> m_highlight;
};

// The three grids of the window: values, relays 1 to 6, relays 7 to 12.
struct MonitorGrids
{
    MonitorGrid values;
    MonitorGrid relays1;
    MonitorGrid relays2;
};

// The four fields of a relay's alarm in records C and D (the fourth is not shown).
struct AlarmGroup
{
    qint32 mode = 0;
    qint32 action = 0;
    qint32 setPoint = 0;
};

// The seasonal setback of record J (temperature in tenths of a degree, current in amperes)
// or record I (temperature only).
struct SetbackValues
{
    qint32 temperature = 0;
    qint32 current = 0;
};

constexpr int kRelays = 12;
constexpr int kSfrRelay = 8;
constexpr int kCurrentSource = 16;

// Number texts of the monitors.
QString checkTempLim(float t, bool swap);

// The fields of a record line ("C,855,652,..."), after the letter; a missing field is 0.
QList<qint32> recordFields(const QString& line);

// The fields of a status record ("B,855,652,..."), after the letter: each a whole number a
// Long holds, or nullopt for a field the unit sent as anything else, which the grids show as
// unreadable ("abc", "", a quoted text, 99999999999).
using StatusFields = QList<std::optional<qint32>>;
StatusFields statusFields(const QString& line);
// The cell text of a status value the unit sent as no number a cell could show.
inline QString unreadableText() { return QStringLiteral("Unreadable"); }
// The date and time from field n of a status record's fields on (as far as the record goes);
// unreadable when one of them is.
QString formatTS(const StatusFields& fields, int n);

// Alarm texts.
QString sourceName(const MonitorLineProfile& profile, qint32 mode);
QString triggerName(qint32 action);
QString sensorFailEffectName(qint32 action);
QString equipmentName(qint32 action);
QString setPointText(qint32 mode, qint32 setPoint);
QString setbackText(qint32 mode, qint32 action, const SetbackValues& setback, bool temperatureOnly);
inline QString energizedText(bool on) { return on ? QStringLiteral("Energized") : QStringLiteral("De-energized"); }

// Relay presence and state bits.
bool relayPresent(const MonitorLineProfile& profile, qint32 mask, int relay);
// The status fields of the two relay state words, by the unit's model type.
std::array<int, 2> relayStateFields(int modelType);
bool relayEnergized(qint32 word1, qint32 word2, int relay);
// The grid (1: relays 1 to 6, 2: relays 7 to 12) and its column of a relay.
struct RelayCell
{
    int grid;
    int col;
};
RelayCell relayCell(int relay);
MonitorGrid& relayGrid(MonitorGrids& grids, int relay);
const MonitorGrid& relayGrid(const MonitorGrids& grids, int relay);

// The grids' fixed texts and first row heights, as the window loads.
MonitorGrids fixedGrids(const MonitorLineProfile& profile);
void initGrid(MonitorGrids& grids, const MonitorLineProfile& profile, int channels);
int gridHeight(const MonitorGrid& grid);
void clearZeroCols(MonitorGrids& grids);
// Hides the columns of the relays the mask says are absent.
void mn1Decode(MonitorGrids& grids, const MonitorLineProfile& profile, qint32 mask);
// Trigger and setback rows shown, the unalarmed row hidden (format level 6).
void showLevel6Rows(MonitorGrids& grids, const MonitorLineProfile& profile);

// One relay's column from its alarm group.
void fillAlarmColumn(MonitorGrid& grid, int col, const MonitorLineProfile& profile, const AlarmGroup& group,
                     const SetbackValues& setback, int level);
// Both relay grids from records C and D (lines with their letters).
void fillRelayGrids(MonitorGrids& grids, const MonitorLineProfile& profile, const QString& recordC,
                    const QString& recordD, const SetbackValues& setback, int level);

// The value grid from a status record's fields (statusFields of its line). A value that is
// unreadable, or that a Single (the value's type in the grid) cannot hold exactly, shows as
// unreadable.
void refreshValues(MonitorGrids& grids, const MonitorLineProfile& profile, const StatusFields& status);
// The present-state row from a status record's fields; returns, per relay 1 to 12, whether it
// reads "ENERGIZED". The relays of a state word that is unreadable keep their cells as they were.
std::array<bool, kRelays> updateRLY(MonitorGrids& grids, const MonitorLineProfile& profile,
                                    const StatusFields& status, int modelType);
