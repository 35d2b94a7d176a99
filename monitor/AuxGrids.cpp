/*
 * Builds the display text of three monitor views from a CfgRecord: the relay grid, the auxiliary
 * (Pyrx) input grid and the alarm detail panels. RelayGridModel::rebuild lays out one row per
 * relay. It lists the alarms and Pyrx channels whose oprat names that relay and sizes each row by
 * the longer list, and updateStates then refreshes the state column. PyrxGridModel::rebuild fixes
 * each channel's multiplier and decimals, which update later uses to turn raw present values into
 * cell text and graph points. toggleGraph and markUnshowable share the two axis slots, and the
 * panel functions keep no state and return a new 11 x 4 table on each call.
 */
#include "monitor/AuxGrids.h"

#include "common/record/CfgSources.h"
#include "common/record/EditionProfile.h"
#include "common/text/NumberText.h"
#include "monitor/MonitorTexts.h"

#include <algorithm>
#include <numeric>

namespace {

// Added once to the summed column widths of each grid, and to the summed row heights of the Pyrx
// grid, to give its outer size.
constexpr int kBorderTwips = 90;
// Pyrx channel h is source code kFirstPyrxSource + h in sourceNames, sourceEnabled and the status
// arrays; alarm sources below it are handled as non-Pyrx sources in alarmPanelCells.
constexpr int kFirstPyrxSource = 13;

// The number of decimals of a format text ("0.0" -> 1, "0" -> 0).
int formatDecimals(const QString& format)
{
    // No point gives 0; otherwise every character after the first point counts, so "0.000" has its
    // point at 1 and size 5, giving 5 - 1 - 1 = 3.
    const int point = int(format.indexOf(QLatin1Char('.')));
    return point < 0 ? 0 : int(format.size()) - point - 1;
}

template <size_t N>
int sumOf(const std::array<int, N>& widths)
{
    // The start value 0 is an int, so the sum is accumulated and returned as int.
    return std::accumulate(widths.begin(), widths.end(), 0);
}

QString orNone(qint64 value, const QString& none)
{
    // Zero stands for "none" and shows the given text; any other value, negative too, gets a
    // leading blank, so 7 becomes " 7".
    return value == 0 ? none : QLatin1Char(' ') + QString::number(value);
}

} // namespace

// ---- Relay grid ----

const std::array<int, kRelayGridColumns> RelayGridModel::kColumnTwips{650, 1350, 2900, 1100, 1000};

// Disabled relays keep height 0 and empty cells but still take their index, so row r stays relay r
// for updateStates and for the header's "rows 1..12" rule.
void RelayGridModel::rebuild(const CfgRecord& record, const NameLists& names, const QStringList& sourceNames)
{
    m_rows.clear();
    RelayGridRow header;
    header.enabled = true;
    header.heightTwips = kHeaderTwips;
    header.cells = {QStringLiteral("Relay Number"), QStringLiteral("Driven By Alarm(s)"), QStringLiteral("Alarm Source(s)"),
                    QStringLiteral("Connected Equipment"), QStringLiteral("Current State")};
    m_rows << header;
    // Relay rows start 50 twips below the header, and each top is the running sum of the heights
    // above it. The first top is 550; if relay 1 is 300 + 250 = 550 tall, the second top is 1100.
    int top = kHeaderTwips + 50;
    for (int r = 1; r <= cfg::kRelayCount; ++r) {
        const RelayCfg& relay = record.relays[size_t(r - 1)];
        RelayGridRow row;
        row.topTwips = top;
        // A disabled row keeps testRowShown false and all cells empty; only its top is set.
        row.enabled = relay.enabled != 0;
        if (row.enabled) {
            row.testRowShown = relay.check != 0;
            QString drivenBy, sources;
            for (int a = 0; a < cfg::kAlarmCount; ++a) {
                const AlarmCfg& alarm = record.alarms[size_t(a)];
                // An alarm drives relay r when it is enabled and its oprat equals r. Its 1-based
                // number goes to drivenBy and its source name to sources, so both lists keep the
                // same order.
                if (alarm.enabled != 0 && alarm.oprat == r) {
                    addText(drivenBy, a + 1);
                    addText(sources, sourceNames.value(alarm.Source));
                }
            }
            for (int h = 0; h < cfg::kPyrxCount; ++h) {
                const PyrxChannelCfg& channel = record.pyrx[size_t(h)];
                if (channel.enabled != 0 && channel.oprat == r) {
                    // Pyrx channels driving the relay appear by their source name in both columns,
                    // after the alarms.
                    addText(drivenBy, sourceNames.value(kFirstPyrxSource + h));
                    addText(sources, sourceNames.value(kFirstPyrxSource + h));
                }
            }
            // The longer of the two lists sets the height: a formatText result of 2 gives 300 +
            // 250 * 2 = 800 twips.
            const int lines = std::max(formatText(drivenBy, 13, QStringLiteral(" None")),
                                       formatText(sources, 31, QStringLiteral(" None")));
            row.cells = {QLatin1Char(' ') + QString::number(r), drivenBy, sources,
                         QLatin1Char(' ') + listName(names.relayFunctionNames, relay.cneqp), QString()};
            row.heightTwips = kRowTwips + kLineTwips * lines;
        }
        // Disabled rows add their height of 0, so the next enabled row moves up into their place.
        top += row.heightTwips;
        m_rows << row;
    }
    // The grid ends 40 twips below the last row.
    m_heightTwips = top + 40;
    // Fills the state column at once, so a rebuilt grid never shows empty states for enabled
    // relays.
    updateStates(record);
}

void RelayGridModel::updateStates(const CfgRecord& record)
{
    // Row r maps to relayState[r - 1] because row 0 is the heading; disabled rows keep an empty
    // state cell.
    for (int r = 1; r < m_rows.size(); ++r)
        if (m_rows[r].enabled)
            m_rows[r].cells[4] = record.status.relayState[size_t(r - 1)] != 0 ? QStringLiteral(" Enr") : QStringLiteral(" De-enr");
}

int RelayGridModel::widthTwips() const
{
    // 650 + 1350 + 2900 + 1100 + 1000 = 7000, plus the border gives 7090.
    return sumOf(kColumnTwips) + kBorderTwips;
}

// ---- Auxiliary input grid ----

const std::array<int, kPyrxGridColumns> PyrxGridModel::kColumnTwips{1100, 1150, 1200, 1200, 900, 1200, 1300, 1200, 1400, 250};

// m_heights runs parallel to m_rows, with row 0 the heading and row i + 1 channel i. m_slots is
// not touched, so the axis assignment outlives a rebuild.
void PyrxGridModel::rebuild(const CfgRecord& record, const std::function<bool(int)>& seriesShown)
{
    m_rows.clear();
    m_heights.clear();
    m_rows << std::array<QString, kPyrxGridColumns>{
        QStringLiteral("Input"), QStringLiteral("Present Value"), QStringLiteral("Threshold Low"),
        QStringLiteral("Threshold High"), QStringLiteral("Hysteresis"), QStringLiteral("Unit"),
        QStringLiteral("Assigned Relay"), QStringLiteral("Alarmed Relay"), QStringLiteral("Associated Relay"),
        QStringLiteral("G")};
    m_heights << kRowTwips;
    for (int i = 0; i < cfg::kPyrxCount; ++i) {
        const PyrxChannelCfg& channel = record.pyrx[size_t(i)];
        std::array<QString, kPyrxGridColumns> row;
        // A null seriesShown leaves every graph cell empty; otherwise a shown series keeps its "Y"
        // across the rebuild.
        if (seriesShown && seriesShown(i))
            row[kPyrxGraphColumn] = QStringLiteral("Y");
        row[0] = QStringLiteral("PYRX AUX ") + QString::number(i + 1);
        // A channel that is not recorded gets height 0, which hides its row while keeping its
        // index for update and toggleGraph.
        m_recorded[size_t(i)] = channel.enabled != 0 && channel.currentInput == 0;
        m_heights << (m_recorded[size_t(i)] ? kRowTwips : 0);
        QString format;
        // A multiplier below 1 becomes 1, so the divisions here and in update never use 0 or a
        // negative divisor.
        m_mult[size_t(i)] = std::max(1, getPyrxMult(channel.InputType, channel.ScaleVal, &format));
        m_decimals[size_t(i)] = formatDecimals(format);
        // With multiplier 10 and one decimal, a raw 235 gives " 23.5".
        const auto scaled = [&](qint32 v) {
            return QLatin1Char(' ') + fixedText(double(v) / m_mult[size_t(i)], m_decimals[size_t(i)]);
        };
        row[2] = scaled(channel.lothr);
        row[3] = scaled(channel.hithr);
        row[4] = scaled(channel.hyst);
        row[5] = QLatin1Char(' ') + getPyrxInputName(channel.InputType);
        // An oprat of 0 shows " N/A"; any other value shows as " n".
        row[6] = orNone(channel.oprat, QStringLiteral(" N/A"));
        // Starts as " N/A"; update replaces it only while the assigned relay is alarmed.
        row[7] = QStringLiteral(" N/A");
        row[8] = orNone(channel.Assoc, QStringLiteral(" N/A"));
        m_rows << row;
    }
}

QList<QPair<int, float>> PyrxGridModel::update(const CfgRecord& record)
{
    QList<QPair<int, float>> values;
    // The row-count bound makes a call before rebuild change nothing and return no values.
    for (int i = 0; i < cfg::kPyrxCount && i + 1 < m_rows.size(); ++i) {
        const size_t source = size_t(kFirstPyrxSource + i);
        // Uses the multiplier fixed by the last rebuild, the same one that scaled the thresholds.
        const float v = record.status.present[source] / float(m_mult[size_t(i)]);
        // A value the unit sent as no number is shown so and makes no graph point.
        if (record.status.presentUnreadable[source]) {
            m_rows[i + 1][1] = unreadableValueText();
        } else {
            m_rows[i + 1][1] = QLatin1Char(' ') + fixedText(v, m_decimals[size_t(i)]);
            values << qMakePair(i, v);
        }
        // A channel whose oprat is not a relay number keeps the " N/A" set by rebuild; otherwise
        // the cell flips between the relay number and " N/A" with the relay's alarmed flag.
        const int r = record.pyrx[size_t(i)].oprat;
        if (r >= 1 && r <= cfg::kRelayCount)
            m_rows[i + 1][7] = record.status.relayAlarmed[size_t(r - 1)] != 0 ? QLatin1Char(' ') + signedText(r)
                                                                               : QStringLiteral(" N/A");
    }
    // Each pair is the 0-based channel and its scaled value; unreadable channels are left out.
    return values;
}

std::optional<PyrxGraphToggle> PyrxGridModel::toggleGraph(int row, int column, const CfgRecord& record)
{
    if (column != kPyrxGraphColumn || row < 1 || row > cfg::kPyrxCount || row >= m_rows.size())
        return std::nullopt;
    const int c = row - 1;
    // Axes are shared by input kind, so the channel's InputType decides which slot it joins.
    const int kind = record.pyrx[size_t(c)].InputType;
    QString& cell = m_rows[row][kPyrxGraphColumn];
    PyrxGraphToggle toggle;
    toggle.channel = c;
    if (cell.isEmpty()) {
        cell = QStringLiteral("Y");
        toggle.shown = true;
        // Axis 2 is used only when axis 1 already holds a different kind. If axis 1 holds kind 3,
        // a second kind-3 channel raises its count to 2, while a kind-5 channel goes to axis 2.
        const bool second = m_slots[0].kind != PyrxAxisSlot::kFreeAxis && m_slots[0].kind != kind;
        PyrxAxisSlot& slot = m_slots[second ? 1 : 0];
        slot.kind = kind;
        ++slot.count;
        toggle.axis = second ? 2 : 1;
        toggle.axisTitle = unitText(c);
        // Once both axes hold a kind, rows of any third kind get "X" and further clicks on them
        // return nothing.
        markUnshowable(record);
        return toggle;
    }
    // An "X" cell, or any text other than "Y", is neither shown nor hidden.
    if (cell != QLatin1String("Y"))
        return std::nullopt;
    cell.clear();
    // The series is taken off the axis whose kind matches: axis 1 if slot 0 holds this kind,
    // otherwise axis 2.
    const int index = m_slots[0].kind != kind ? 1 : 0;
    PyrxAxisSlot& slot = m_slots[size_t(index)];
    // When the last series leaves an axis, the slot returns to free and is reported in freedAxis.
    // A free axis can take any kind again, so every "X" is cleared.
    if (--slot.count <= 0) {
        slot = PyrxAxisSlot();
        toggle.freedAxis = index + 1;
        for (int r = 1; r < m_rows.size(); ++r)
            if (m_rows[r][kPyrxGraphColumn] == QLatin1String("X"))
                m_rows[r][kPyrxGraphColumn].clear();
    }
    return toggle;
}

void PyrxGridModel::markUnshowable(const CfgRecord& record)
{
    // While either axis is free, any kind can still be placed, so nothing is marked.
    if (m_slots[0].kind == PyrxAxisSlot::kFreeAxis || m_slots[1].kind == PyrxAxisSlot::kFreeAxis)
        return;
    for (int r = 1; r < m_rows.size() && r <= cfg::kPyrxCount; ++r) {
        const int kind = record.pyrx[size_t(r - 1)].InputType;
        // Only empty cells are marked; rows already showing "Y" keep it.
        if (m_rows[r][kPyrxGraphColumn].isEmpty() && kind != m_slots[0].kind && kind != m_slots[1].kind)
            m_rows[r][kPyrxGraphColumn] = QStringLiteral("X");
    }
}

void PyrxGridModel::freeAxes()
{
    // Both slots return to kFreeAxis with count 0.
    m_slots = {};
    for (int r = 1; r < m_rows.size(); ++r)
        m_rows[r][kPyrxGraphColumn].clear();
}

QString PyrxGridModel::cell(int row, int column) const
{
    // An index outside the grid gives an empty string, not a fault.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= kPyrxGridColumns)
        return {};
    return m_rows.at(row)[size_t(column)];
}

int PyrxGridModel::widthTwips() const
{
    // The column widths sum to 10900, plus the border gives 10990.
    return sumOf(kColumnTwips) + kBorderTwips;
}

int PyrxGridModel::heightTwips() const
{
    // Hidden rows count 0, so a heading with three recorded channels gives 4 * 255 + 90 = 1110.
    return std::accumulate(m_heights.begin(), m_heights.end(), 0) + kBorderTwips;
}

// ---- Alarm detail panels ----

const std::array<int, kAlarmPanelColumns> kAlarmPanelColumnTwips{2100, 1500, 2100, 1500};

QString alarmTriggerLegend()
{
    return QStringLiteral("For multiple Trigger selections: D -> Daily,     W -> Weekly,    M -> Monthly,    C -> Calendar");
}

QList<AlarmListEntry> alarmListEntries(const CfgRecord& record)
{
    QList<AlarmListEntry> entries;
    // Alarms are listed by their own enabled flag, Pyrx channels by sourceEnabled of their source
    // code.
    for (int a = 0; a < cfg::kAlarmCount; ++a)
        if (record.alarms[size_t(a)].enabled != 0)
            entries << AlarmListEntry{QString::number(a + 1), a};
    for (int h = 0; h < cfg::kPyrxCount; ++h)
        if (record.sourceEnabled[size_t(kFirstPyrxSource + h)] != 0)
            entries << AlarmListEntry{QStringLiteral("PYRX ") + QString::number(h + 1), kPyrxItemBase + h};
    return entries;
}

AlarmPanelCells alarmPanelTitles()
{
    // The table is value-initialised, so every cell not set below is an empty string, including
    // row 10 of the title column.
    AlarmPanelCells cells{};
    cells[0] = {QStringLiteral("Alarm Parameter"), QStringLiteral("Value"), QStringLiteral("Relay Parameter"),
                QStringLiteral("Value")};
    const char* const left[] = {"Source", "Set Point", "Hysteresis", "Sensor Failure", "Seasonal Setback", "Trigger",
                                "Pick-up Delay", "Drop-out Delay", "Relay Controlled"};
    for (int r = 0; r < 9; ++r)
        cells[size_t(r + 1)][0] = QString::fromLatin1(left[r]);
    const char* const right[] = {"Connected Equipment", "Sequencing", "Relay Check", "Normal Coil State",
                                 "Sensor Fail Effect"};
    for (int r = 0; r < 5; ++r)
        cells[size_t(r + 1)][2] = QString::fromLatin1(right[r]);
    return cells;
}

AlarmPanelCells alarmPanelCells(const CfgRecord& record, const NameLists& names, const QStringList& sourceNames,
                                int itemData, bool oneTriggerValue)
{
    const auto trigger = [&](const TriggerFlags& flags) {
        return oneTriggerValue ? listName(names.triggerNames, qint16(triggerValue(flags))) : getTriggerMsg(flags);
    };
    AlarmPanelCells cells = alarmPanelTitles();
    // Value rows 2..10 default to " N/A"; row 1 is set by each branch.
    for (int r = 2; r <= 10; ++r)
        cells[size_t(r)][1] = QStringLiteral(" N/A");
    // The relay value column stays " N/A" unless the item names a valid relay.
    for (int r = 1; r <= 5; ++r)
        cells[size_t(r)][3] = QStringLiteral(" N/A");
    const auto blank = [](const QString& text) { return QLatin1Char(' ') + text; };
    int relay = 0;
    if (itemData >= kPyrxItemBase) {
        const int c = itemData - kPyrxItemBase;
        // A channel out of range returns the default table with the alarm titles.
        if (c < 0 || c >= cfg::kPyrxCount)
            return cells;
        const PyrxChannelCfg& channel = record.pyrx[size_t(c)];
        const char* const titles[] = {"PYRX Parameter", "Input", "Input Range", "Relay Association", "Low Threshold",
                                      "High Threshold", "Hysteresis", "Trigger", "Pick-up Delay", "Drop-out Delay",
                                      "Relay Controlled"};
        for (int r = 0; r < kAlarmPanelRows; ++r)
            cells[size_t(r)][0] = QString::fromLatin1(titles[r]);
        QString format;
        // Uses the same multiplier and decimals rule as PyrxGridModel::rebuild, so the panel and
        // the grid show the same figures.
        const int mult = std::max(1, getPyrxMult(channel.InputType, channel.ScaleVal, &format));
        const int decimals = formatDecimals(format);
        const auto scaled = [&](qint32 v) { return blank(fixedText(double(v) / mult, decimals)); };
        cells[1][1] = blank(getPyrxInputName(channel.InputType));
        // The Input Range row shows ScaleVal scaled by its own multiplier.
        cells[2][1] = scaled(channel.ScaleVal);
        cells[3][1] = orNone(channel.Assoc, QStringLiteral(" None"));
        cells[4][1] = scaled(channel.lothr);
        cells[5][1] = scaled(channel.hithr);
        cells[6][1] = scaled(channel.hyst);
        cells[7][1] = blank(trigger(channel.trigger));
        cells[8][1] = blank(generalNumberText(channel.Pickup));
        cells[9][1] = blank(generalNumberText(channel.Dropoff));
        cells[10][1] = orNone(channel.oprat, QStringLiteral(" None"));
        relay = channel.oprat;
    } else {
        // An alarm index out of range returns the default table.
        if (itemData < 0 || itemData >= cfg::kAlarmCount)
            return cells;
        const AlarmCfg& alarm = record.alarms[size_t(itemData)];
        const char* const titles[] = {"Alarm Parameter", "Source", "Set Point", "Hysteresis", "Sensor Failure",
                                      "Seasonal Setback", "Trigger", "Pick-up Delay", "Drop-out Delay",
                                      "Relay Controlled", " "};
        for (int r = 0; r < kAlarmPanelRows; ++r)
            cells[size_t(r)][0] = QString::fromLatin1(titles[r]);
        // The eleventh title is blank, so its value is a blank rather than " N/A".
        cells[10][1] = QStringLiteral(" ");
        cells[1][1] = sourceNames.value(alarm.Source);
        // Only non-Pyrx sources fill set point, hysteresis, sensor failure, setback and trigger;
        // for Pyrx sources those rows stay " N/A". Current sources show whole numbers, and others
        // show tenths, so a Setpoint of 655 gives " 65.5".
        if (alarm.Source < kFirstPyrxSource) {
            const bool current = isCurrentSource(alarm.Source);
            const auto value = [&](qint32 v) {
                return blank(current ? QString::number(v) : fixedText(double(v) / 10.0, 1));
            };
            cells[2][1] = value(alarm.Setpoint);
            cells[3][1] = value(alarm.hyst);
            cells[4][1] = blank(enabledText(alarm.sFail));
            cells[5][1] = blank(enabledText(alarm.setback));
            cells[6][1] = blank(trigger(alarm.trigger));
        }
        // Pick-up and drop-out delays are shown only for sources that are not Pyrx.
        if (!isPyrxSource(alarm.Source)) {
            cells[7][1] = blank(generalNumberText(alarm.Pickup));
            cells[8][1] = blank(generalNumberText(alarm.Dropoff));
        }
        cells[9][1] = orNone(alarm.oprat, QStringLiteral(" None"));
        relay = alarm.oprat;
    }
    // An oprat of 0 gives " None" on the left and leaves the relay column at " N/A".
    if (relay >= 1 && relay <= cfg::kRelayCount) {
        const RelayCfg& r = record.relays[size_t(relay - 1)];
        cells[1][3] = blank(listName(names.relayFunctionNames, r.cneqp));
        cells[2][3] = blank(enabledText(r.seqnc));
        cells[3][3] = blank(enabledText(r.check));
        cells[4][3] = blank(energizedText(r.coil));
        cells[5][3] = blank(energizedText(r.sneff));
    }
    return cells;
}
