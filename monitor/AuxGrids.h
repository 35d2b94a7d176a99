#pragma once
// The monitor's other grids without their widgets: the relay grid of the RELAY TEST tab,
// the auxiliary (Pyrx) input grid of the AUX INPUTS tab with the two Y axes its graph
// shares between input kinds, and the two alarm detail panels of the ALARM CONFIG tab.
// Rebuilt after every configuration read, updated after every good status read.
#include "common/record/CfgRecord.h"
#include "common/record/NameLists.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// ---- Relay grid ----

constexpr int kRelayGridColumns = 5;

struct RelayGridRow
{
    bool enabled = false;
    bool testRowShown = false;   // an enabled relay with its check flag set
    int heightTwips = 0;
    int topTwips = 0;            // from the grid's top: where its test row stands
    std::array<QString, kRelayGridColumns> cells;
};

class RelayGridModel
{
public:
    static constexpr int kHeaderTwips = 500;
    static constexpr int kRowTwips = 300;
    static constexpr int kLineTwips = 250;
    static const std::array<int, kRelayGridColumns> kColumnTwips;

    void rebuild(const CfgRecord& record, const NameLists& names, const QStringList& sourceNames);
    // " Enr" or " De-enr" from the relay states of a "B" or "b" read.
    void updateStates(const CfgRecord& record);

    // Row 0 is the heading, rows 1..12 the relays.
    const QList<RelayGridRow>& rows() const { return m_rows; }
    int widthTwips() const;
    int heightTwips() const { return m_heightTwips; }

private:
    QList<RelayGridRow> m_rows;
    int m_heightTwips = 0;
};

// ---- Auxiliary input grid ----

constexpr int kPyrxGridColumns = 10;
constexpr int kPyrxGraphColumn = 9;

// One of the two Y axes of the auxiliary graph: the input kind it shows (kFreeAxis when
// none) and how many shown series use it.
struct PyrxAxisSlot
{
    static constexpr int kFreeAxis = 255;
    int kind = kFreeAxis;
    int count = 0;
    bool operator==(const PyrxAxisSlot&) const = default;
};

// What a click in the graph column did: the channel's series is shown on an axis (1 or 2)
// titled with the row's unit text, or hidden (freedAxis: the axis it left is free now).
struct PyrxGraphToggle
{
    int channel = -1;
    bool shown = false;
    int axis = 0;
    QString axisTitle;
    int freedAxis = 0;
};

class PyrxGridModel
{
public:
    static constexpr int kRowTwips = 255;
    static const std::array<int, kPyrxGridColumns> kColumnTwips;

    // seriesShown(i): whether the graph shows channel i's series (its "G" cell reads "Y").
    void rebuild(const CfgRecord& record, const std::function<bool(int)>& seriesShown);
    // The present values after a "B" read; returns each channel's value for its series (none
    // for a value the unit sent as no number, which shows as " ???").
    QList<QPair<int, float>> update(const CfgRecord& record);

    // A click in the graph column of row 1..8 (see PyrxGraphToggle); nothing for "X" cells,
    // other columns and rows.
    std::optional<PyrxGraphToggle> toggleGraph(int row, int column, const CfgRecord& record);
    // A full reset: both axes free, every graph cell empty.
    void freeAxes();

    const QList<std::array<QString, kPyrxGridColumns>>& rows() const { return m_rows; }
    QString cell(int row, int column) const;
    int rowHeightTwips(int row) const { return m_heights.value(row); }
    int widthTwips() const;
    int heightTwips() const;
    int mult(int channel) const { return m_mult.at(size_t(channel)); }
    int decimals(int channel) const { return m_decimals.at(size_t(channel)); }
    // Recorded in the logged data file: enabled and not a winding-current input.
    bool recorded(int channel) const { return m_recorded.at(size_t(channel)); }
    // The Unit column's text (" Volts AC", with its blank).
    QString unitText(int channel) const { return cell(channel + 1, 5); }
    const std::array<PyrxAxisSlot, 2>& axisSlots() const { return m_slots; }

private:
    void markUnshowable(const CfgRecord& record);
    QList<std::array<QString, kPyrxGridColumns>> m_rows;
    QList<int> m_heights;
    std::array<int, cfg::kPyrxCount> m_mult{};
    std::array<int, cfg::kPyrxCount> m_decimals{};
    std::array<bool, cfg::kPyrxCount> m_recorded{};
    std::array<PyrxAxisSlot, 2> m_slots{};
};

// ---- Alarm detail panels ----

constexpr int kAlarmPanelRows = 11;
constexpr int kAlarmPanelColumns = 4;
constexpr int kPyrxItemBase = 1000;
extern const std::array<int, kAlarmPanelColumns> kAlarmPanelColumnTwips;

QString alarmTriggerLegend();

struct AlarmListEntry
{
    QString text;
    int itemData = 0;   // the alarm 0..23, or kPyrxItemBase + channel
};

// Every enabled alarm ("1".."24"), then every enabled auxiliary source ("PYRX 1"..).
QList<AlarmListEntry> alarmListEntries(const CfgRecord& record);

using AlarmPanelCells = std::array<std::array<QString, kAlarmPanelColumns>, kAlarmPanelRows>;
// The panel as rebuilt, before any selection.
AlarmPanelCells alarmPanelTitles();
// The panel for a list entry's item data. The trigger row reads the initials of the set
// trigger flags, or (oneTriggerValue, an edition with one trigger value per alarm) the name
// of that value from the name lists.
AlarmPanelCells alarmPanelCells(const CfgRecord& record, const NameLists& names, const QStringList& sourceNames,
                                int itemData, bool oneTriggerValue = false);
