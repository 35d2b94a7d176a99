/*
 * Turns the monitor's comma-separated records into the texts, widths and highlights of three plain
 * grids: one of channel values and two of relay settings. fixedGrids builds the grids with their
 * fixed titles and row heights, and initGrid then sizes only the columns fixedGrids left with a
 * non-zero width. mn1Decode hides the columns of absent relays and clearZeroCols blanks every
 * hidden column. fillRelayGrids decodes records C and D into alarm groups and writes one relay
 * column per group through fillAlarmColumn, while refreshValues and updateRLY rewrite the value
 * grid and the present-state row from each status record. All cells go through MonitorGrid, whose
 * out-of-range reads give empty text and whose out-of-range writes are dropped.
 */
#include "gen1/monitors/monFunctions.h"

#include "common/text/NumberText.h"

#include <QStringList>
#include <cmath>

namespace {
const QString kDegrees = QStringLiteral(" \u00B0C");
const QString kAmperes = QStringLiteral(" A");
// Fixed widths in twips for column 0 of the relay grids and of the value grid; initGrid takes the
// relay one plus a 40-twip margin before sharing out the rest.
constexpr int kRelayCol0Width = 2000;
constexpr int kValueCol0Width = 1100;

QString enabledText(bool on) { return on ? QStringLiteral("Enabled") : QStringLiteral("Disabled"); }

// Field n is counted from 1, as the records number them; any n outside the list, as in a short
// record, reads 0.
qint32 field(const QList<qint32>& fields, int n)
{
    return n >= 1 && n <= fields.size() ? fields.at(n - 1) : 0;
}

// A part of a time stamp, at least two digits (and its sign), appended to text.
void appendTwoDigits(QString& text, qint64 value)
{
    if (value >= 0 && value < 100) {   // the usual two digits, written as they are
        text += QLatin1Char(char('0' + value / 10));
        text += QLatin1Char(char('0' + value % 10));
        return;
    }
    // Other values keep all their digits, and a negative one is padded to three characters, so -5
    // gives "0-5" while -12 stays "-12".
    text += QString::number(value).rightJustified(value < 0 ? 3 : 2, QLatin1Char('0'));
}

// Like field, but over status fields: a position past the record's end reads 0, while a field the
// unit sent unreadable stays nullopt so valueText can show it as such.
std::optional<qint32> statusField(const StatusFields& fields, int n)
{
    return n >= 1 && n <= fields.size() ? fields.at(n - 1) : std::optional<qint32>(0);
}

// The present-value and peak/valley text of a channel's value. The grid shows a value as a
// Single does: one beyond the whole numbers a Single holds exactly would show as another
// number, so it shows as unreadable, as one the unit sent as no number does.
QString valueText(const MonitorLineProfile& profile, int channel, std::optional<qint32> value, bool valley)
{
    // From the bound, 16777216 still shows and 16777217 is unreadable.
    if (!value || *value < -wholeRange::kSingleExact || *value > wholeRange::kSingleExact)
        return unreadableText();
    // The ampere channel shows the whole number as amperes: 500 gives " 500 A".
    if (channel == profile.ampereChannel)
        return signedText(*value) + kAmperes;
    // Other channels hold tenths of a degree, so 500 becomes 50.0 °C. Only a valley of the
    // deviation channel swaps the range words and gets the DEV prefix; its present value and peak
    // do not.
    const bool deviation = valley && channel == profile.deviationChannel;
    const QString text = checkTempLim(float(*value) * 0.1f, deviation);
    return deviation ? QStringLiteral("DEV: ") + text : text;
}

// Bits 2 to 5 of the mode hold the alarm's source, and 16 there is the current source; the other
// mode bits do not affect the test.
bool isCurrentSource(qint32 mode) { return (mode & 60) == kCurrentSource; }

// A record field's number: a whole number of up to nine digits as it stands (the status
// record's fields all are), anything else as its leading number rounded.
qint32 fieldValue(QStringView text)
{
    // Fast path: an optional minus and one to nine ASCII digits, at most 999999999, which cannot
    // overflow qint32. Anything else, such as "+5", "12.5" or a ten-digit number, goes to
    // leadingNumberValue rounded half to even, so 12.5 gives 12 and 13.5 gives 14.
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = text.mid(negative ? 1 : 0);
    if (digits.isEmpty() || digits.size() > 9)
        return qint32(roundHalfEven(leadingNumberValue(text.toString())));
    qint32 value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return qint32(roundHalfEven(leadingNumberValue(text.toString())));
        value = value * 10 + (c.unicode() - '0');
    }
    return negative ? -value : value;
}

// Three consecutive fields from first: mode, action and set point. A group past the record's end
// reads all zeros.
AlarmGroup groupAt(const QList<qint32>& fields, int first)
{
    return {field(fields, first), field(fields, first + 1), field(fields, first + 2)};
}
} // namespace

// Every row starts at kRowHeight and every column at width 0 (hidden) until fixedGrids or initGrid
// set them. Texts and highlights are row-major, with cell (row, col) at row * cols + col.
MonitorGrid::MonitorGrid(int rows, int cols, int width)
    : rowHeights(rows, kRowHeight), colWidths(cols, 0), widthTwips(width), m_rows(rows), m_cols(cols),
      m_texts(rows * cols), m_highlight(rows * cols, false)
{
}

// A cell outside the grid reads as empty text, and setText and setHighlighted ignore such cells,
// so a row index of -1 does no harm.
QString MonitorGrid::text(int row, int col) const
{
    return row >= 0 && row < m_rows && col >= 0 && col < m_cols ? m_texts.at(row * m_cols + col) : QString();
}

void MonitorGrid::setText(int row, int col, const QString& text)
{
    if (row >= 0 && row < m_rows && col >= 0 && col < m_cols)
        m_texts[row * m_cols + col] = text;
}

bool MonitorGrid::highlighted(int row, int col) const
{
    return row >= 0 && row < m_rows && col >= 0 && col < m_cols && m_highlight.at(row * m_cols + col);
}

void MonitorGrid::setHighlighted(int row, int col, bool on)
{
    if (row >= 0 && row < m_rows && col >= 0 && col < m_cols)
        m_highlight[row * m_cols + col] = on;
}

QString checkTempLim(float t, bool swap)
{
    if (t > 200.0f)
        return swap ? QStringLiteral("Underrange") : QStringLiteral("Overrange");
    if (t <= -90.0f)
        return swap ? QStringLiteral("Overrange") : QStringLiteral("Underrange");
    return patternText(t, QStringLiteral("0.0")) + kDegrees;
}

// Splits at every comma, quoted or not. It drops the record letter and one empty part left by a
// trailing comma, so "C,1,2," gives {1, 2} and a bare "B" gives none. Each part goes through
// fieldValue, so a bad field still yields a number.
QList<qint32> recordFields(const QString& line)
{
    QList<QStringView> parts = QStringView(line).split(QLatin1Char(','));
    parts.removeFirst();   // the letter
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QList<qint32> fields;
    fields.reserve(parts.size());
    for (QStringView p : std::as_const(parts))
        fields << fieldValue(p);
    return fields;
}

// Splits the same way as recordFields, but each field must be a whole number in the Long range.
// Anything else, an empty field included, becomes nullopt rather than 0.
StatusFields statusFields(const QString& line)
{
    QList<QStringView> parts = QStringView(line).split(QLatin1Char(','));
    parts.removeFirst();   // the letter
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    StatusFields fields;
    fields.reserve(parts.size());
    for (QStringView p : std::as_const(parts)) {
        const auto value = wholeNumberValue(p, wholeRange::kLongMin, wholeRange::kLongMax);
        fields << (value ? std::optional<qint32>(qint32(*value)) : std::nullopt);
    }
    return fields;
}

// Reads six consecutive fields from n as month, day, year, hour, minute and second into "MM/DD/YY
// HH:MM:SS", which is 17 characters. At the record's end it keeps what it has, trailing separator
// included, and n below 1 gives empty text.
QString formatTS(const StatusFields& fields, int n)
{
    static const char separators[] = {'/', '/', ' ', ':', ':'};
    QString text;
    text.reserve(17);
    for (int i = 0; i < 6; ++i) {
        if (n + i < 1 || n + i > fields.size())
            break;
        if (!fields.at(n + i - 1))
            return unreadableText();
        qint64 value = *fields.at(n + i - 1);
        // The year keeps two digits in either century: 1999 gives 99 and 2013 gives 13. A year of
        // 2100 gives 100, which appendTwoDigits writes in full.
        if (i == 2)
            value -= value < 2000 ? 1900 : 2000;
        appendTwoDigits(text, value);
        if (i < 5)
            text += QLatin1Char(separators[i]);
    }
    return text;
}

// The first profile pair equal to the mode's source bits wins; a source the profile does not list
// reads Remote.
QString sourceName(const MonitorLineProfile& profile, qint32 mode)
{
    for (const auto& [value, name] : profile.sourceNames)
        if ((mode & 60) == value)
            return name;
    return QStringLiteral("Remote");
}

QString triggerName(qint32 action)
{
    // Bits 5 and 6 of the action; bit 7, the setback enable, is masked off.
    switch (action & 96) {
    case 96: return QStringLiteral("Both");
    case 64: return QStringLiteral("Calendar");
    case 32: return QStringLiteral("Daily");
    default: return QStringLiteral("None");
    }
}

QString sensorFailEffectName(qint32 action)
{
    // Bit 1 wins over bit 0, so action 3 is Toggle.
    if (action & 2)
        return QStringLiteral("Toggle");
    return action & 1 ? QStringLiteral("Energized") : QStringLiteral("De-energized");
}

QString equipmentName(qint32 action)
{
    // Bits 2 to 4 of the action; 0, 24 and 28 fall to Alarm.
    switch (action & 28) {
    case 4: return QStringLiteral("Fan(s)");
    case 8: return QStringLiteral("Pump(s)");
    case 12: return QStringLiteral("Spray");
    case 16: return QStringLiteral("None");
    case 20: return QStringLiteral("Change");
    default: return QStringLiteral("Alarm");
    }
}

QString setPointText(qint32 mode, qint32 setPoint)
{
    // A current-source set point is whole amperes. Otherwise it is tenths of a degree, so 855
    // gives 85.5 °C.
    return isCurrentSource(mode) ? printNumberText(setPoint) + kAmperes : printNumberText(setPoint / 10.0) + kDegrees;
}

QString setbackText(qint32 mode, qint32 action, const SetbackValues& setback, bool temperatureOnly)
{
    // Bit 7 of the action enables the setback. temperatureOnly makes even a current source show
    // degrees.
    if (!(action & 128))
        return QStringLiteral("Disabled");
    if (isCurrentSource(mode) && !temperatureOnly)
        return printNumberText(setback.current) + kAmperes;
    return printNumberText(setback.temperature / 10.0) + kDegrees;
}

bool relayPresent(const MonitorLineProfile& profile, qint32 mask, int relay)
{
    // A relay with a negative bit, or with an index past the profile's list, is always present.
    // The shift is unsigned, so a negative mask does not sign-extend.
    const int bit = profile.presenceBits.value(relay - 1, -1);
    return bit < 0 || (quint32(mask) >> bit) & 1u;
}

// Field numbers of the two relay state words for model types 8 and 5; any other type gets 46 and
// 47.
std::array<int, 2> relayStateFields(int modelType)
{
    switch (modelType) {
    case 8: return {91, 92};
    case 5: return {61, 62};
    default: return {46, 47};
    }
}

bool relayEnergized(qint32 word1, qint32 word2, int relay)
{
    // Relays 1 to 8 in word 1, 9 to 12 in word 2.
    static const int bits[kRelays] = {3, 2, 1, 0, 7, 6, 4, 5, 3, 2, 1, 0};
    // Relays outside 1 to 12 read de-energized. For example, relay 5 is bit 7 of word 1 and relay
    // 12 is bit 0 of word 2.
    if (relay < 1 || relay > kRelays)
        return false;
    const qint32 word = relay <= kSfrRelay ? word1 : word2;
    return (word >> bits[relay - 1]) & 1;
}

RelayCell relayCell(int relay)
{
    // Relays 1 to 6 fill columns 1 to 6 of grid 1, and relays 7 to 12 the same columns of grid 2,
    // so relay 8 is grid 2, column 2.
    return relay <= 6 ? RelayCell{1, relay} : RelayCell{2, relay - 6};
}

MonitorGrid& relayGrid(MonitorGrids& grids, int relay)
{
    return relayCell(relay).grid == 1 ? grids.relays1 : grids.relays2;
}

const MonitorGrid& relayGrid(const MonitorGrids& grids, int relay)
{
    return relayCell(relay).grid == 1 ? grids.relays1 : grids.relays2;
}

MonitorGrids fixedGrids(const MonitorLineProfile& profile)
{
    const int windowWidth = profile.windowTwips.width();
    MonitorGrids g;
    // Transposed: one row per channel and the five value kinds across columns 2 to 6. The width
    // list is replaced whole by two design widths plus five equal shares of what is left after a
    // 40-twip margin.
    if (profile.transposed) {
        g.values = MonitorGrid(profile.channels + 1, 7, windowWidth - 2600);
        g.values.setText(0, 0, QStringLiteral("Channel"));
        for (int c = 1; c <= profile.channels; ++c)
            g.values.setText(c, 0, QStringLiteral("Ch %1").arg(c));
        // Design widths: the channel and title columns, then five equal value columns.
        g.values.colWidths = {700, 1300};
        const int rest = (g.values.widthTwips - 700 - 1300 - 40) / 5;
        for (int c = 2; c < 7; ++c)
            g.values.colWidths << rest;
    } else {
        // Normal layout: the five value kinds as rows 1 to 5 and one column per channel.
        g.values = MonitorGrid(6, 7, windowWidth - 2600);
        g.values.setText(0, 0, QStringLiteral("Value"));
        const QStringList rows = {QStringLiteral("Present"), QStringLiteral("Peak"), QStringLiteral("Peak Time"),
                                  QStringLiteral("Valley"), QStringLiteral("Valley Time")};
        for (int r = 0; r < rows.size(); ++r)
            g.values.setText(r + 1, 0, rows.at(r));
        // These widths only mark columns: 1 means shown and 0 hidden. initGrid later gives each
        // non-zero column its share.
        g.values.colWidths[0] = kValueCol0Width;
        // The columns of channels the line does not have are hidden before the layout.
        for (int c = 1; c < 7; ++c)
            g.values.colWidths[c] = c <= profile.channels ? 1 : 0;
    }
    for (int c = 1; c < 7; ++c)
        g.values.setText(0, c, profile.columnNames.value(c - 1));

    // Both relay grids share one width and the profile's row titles from row 1 down; initGrid
    // fills their header row.
    const int relayWidth = windowWidth - 1900;
    for (MonitorGrid* grid : {&g.relays1, &g.relays2}) {
        *grid = MonitorGrid(profile.relayGridRows(), 7, relayWidth);
        for (int r = 0; r < profile.relayRowTitles.size(); ++r)
            grid->setText(r + 1, 0, profile.relayRowTitles.at(r));
    }
    g.relays2.border = profile.thirdGridBorder;
    // Relay 8's cells above its unalarmed row read N/A, because fillRelayGrids writes only that
    // row for it.
    const int unalarmed = profile.relayRow(RelayRow::UnalarmedStatus);
    for (int r = 1; r < unalarmed; ++r)
        g.relays2.setText(r, relayCell(kSfrRelay).col, QStringLiteral("N/A"));
    // Profiles always at format level 6 show the trigger and setback rows at once; the others
    // start with those rows hidden.
    if (profile.alwaysLevel6) {
        showLevel6Rows(g, profile);
    } else {
        for (MonitorGrid* grid : {&g.relays1, &g.relays2})
            for (RelayRow row : {RelayRow::Trigger, RelayRow::SeasonalSetback})
                grid->rowHeights[profile.relayRow(row)] = 0;
    }
    return g;
}

void showLevel6Rows(MonitorGrids& grids, const MonitorLineProfile& profile)
{
    for (MonitorGrid* grid : {&grids.relays1, &grids.relays2}) {
        for (RelayRow row : {RelayRow::Trigger, RelayRow::SeasonalSetback})
            grid->rowHeights[profile.relayRow(row)] = grid->rowHeights.at(1);
        grid->rowHeights[profile.relayRow(RelayRow::UnalarmedStatus)] = 0;
    }
}

void initGrid(MonitorGrids& grids, const MonitorLineProfile& profile, int channels)
{
    Q_UNUSED(profile);
    MonitorGrid& v = grids.values;
    if (channels != 0) {
        // Each shown value column gets an equal share of the width left after column 0 and a
        // 40-twip margin, rounded. Width 8000, a 1100 column 0 and 6 channels give 1143. With no
        // channels the widths stay as they are.
        const int width = int(std::lround(double(v.widthTwips - v.colWidths.at(0) - 40) / channels));
        for (int c = 1; c < v.cols(); ++c)
            if (v.colWidths.at(c) != 0)
                v.colWidths[c] = width;
    }
    int first = 1;
    for (MonitorGrid* grid : {&grids.relays1, &grids.relays2}) {
        grid->colWidths[0] = kRelayCol0Width;
        grid->setText(0, 0, QStringLiteral("Relay"));
        // Relay columns share what is left after the 2000-twip title column and the 40-twip
        // margin. Headers number them 1 to 12 through signedText, and then the columns of relays 7
        // and 8 are renamed.
        const int width = int(std::lround(double(grid->widthTwips - 2040) / 6));
        for (int c = 1; c <= 6; ++c) {
            grid->colWidths[c] = width;
            grid->setText(0, c, signedText(first + c - 1));
        }
        first += 6;
    }
    grids.relays2.setText(0, 1, QStringLiteral(" 7 (AUX)"));
    grids.relays2.setText(0, 2, QStringLiteral(" 8 (SFR)"));
}

int gridHeight(const MonitorGrid& grid)
{
    // The total is 10 twips plus the row heights, and a hidden row adds 0.
    int height = 10;
    for (int h : grid.rowHeights)
        height += h;
    return height;
}

void clearZeroCols(MonitorGrids& grids)
{
    // Column 0 is never cleared. In a hidden column, every row, header included, loses its text
    // and highlight.
    for (MonitorGrid* grid : {&grids.values, &grids.relays1, &grids.relays2})
        for (int c = 1; c < grid->cols(); ++c)
            if (grid->colWidths.at(c) == 0)
                for (int r = 0; r < grid->rows(); ++r) {
                    grid->setText(r, c, QString());
                    grid->setHighlighted(r, c, false);
                }
}

void mn1Decode(MonitorGrids& grids, const MonitorLineProfile& profile, qint32 mask)
{
    // This only hides columns. A present relay's column keeps its width, so a hidden one stays
    // hidden until initGrid resizes the relay grids.
    for (int relay = 1; relay <= kRelays; ++relay)
        if (!relayPresent(profile, mask, relay))
            relayGrid(grids, relay).colWidths[relayCell(relay).col] = 0;
}

void fillAlarmColumn(MonitorGrid& grid, int col, const MonitorLineProfile& profile, const AlarmGroup& group,
                     const SetbackValues& setback, int level)
{
    // A row the profile places at 0 or below is skipped.
    const auto put = [&](RelayRow row, const QString& text) {
        const int r = profile.relayRow(row);
        if (r > 0)
            grid.setText(r, col, text);
    };
    put(RelayRow::Source, sourceName(profile, group.mode));
    // Below level 6 the trigger and setback cells are left as they are, which is empty on a fresh
    // grid.
    if (level >= 6)
        put(RelayRow::Trigger, triggerName(group.action));
    // Mode bits used here: 128 is sequencing, 64 is check, 2 is sensor failure and 1 is the
    // unalarmed state.
    put(RelayRow::Sequencing, enabledText(group.mode & 128));
    put(RelayRow::Check, enabledText(group.mode & 64));
    put(RelayRow::SensorFailure, group.mode & 2 ? QStringLiteral("On") : QStringLiteral("Off"));
    put(RelayRow::SensorFailEffect, sensorFailEffectName(group.action));
    put(RelayRow::ConnectedEquipment, equipmentName(group.action));
    put(RelayRow::SetPoint, setPointText(group.mode, group.setPoint));
    if (level >= 6)
        put(RelayRow::SeasonalSetback, setbackText(group.mode, group.action, setback, profile.setbackFromI));
    put(RelayRow::UnalarmedStatus, energizedText(group.mode & 1));
}

void fillRelayGrids(MonitorGrids& grids, const MonitorLineProfile& profile, const QString& recordC,
                    const QString& recordD, const SetbackValues& setback, int level)
{
    // Record C holds relays 1 to 6 as groups of four fields, the fourth unused. Relay k+1 starts
    // at field 4k+1, so relay 3 reads fields 9 to 11.
    const QList<qint32> c = recordFields(recordC);
    for (int k = 0; k < 6; ++k)
        fillAlarmColumn(grids.relays1, k + 1, profile, groupAt(c, 4 * k + 1), setback, level);
    // In record D, field 1 is relay 8's unalarmed state, fields 2 to 4 are relay 7's group, and
    // relays 9 to 12 start at fields 6, 10, 14 and 18. Missing fields read 0.
    const QList<qint32> d = recordFields(recordD);
    fillAlarmColumn(grids.relays2, 1, profile, groupAt(d, 2), setback, level);
    grids.relays2.setText(profile.relayRow(RelayRow::UnalarmedStatus), relayCell(kSfrRelay).col,
                          energizedText(field(d, 1) != 0));
    for (int g = 1; g <= 4; ++g)
        fillAlarmColumn(grids.relays2, g + 2, profile, groupAt(d, 4 * g + 2), setback, level);
}

void refreshValues(MonitorGrids& grids, const MonitorLineProfile& profile, const StatusFields& f)
{
    MonitorGrid& v = grids.values;
    // The present value of channel c is field c. Each peak and valley field is followed by its
    // six-field time stamp, so a peak at field 7 has its time from field 8.
    for (int c = 1; c <= profile.channels; ++c) {
        const int peak = profile.peakField(c);
        const int valley = profile.valleyField(c);
        const QString texts[5] = {valueText(profile, c, statusField(f, c), false),
                                  valueText(profile, c, statusField(f, peak), false), formatTS(f, peak + 1),
                                  valueText(profile, c, statusField(f, valley), true), formatTS(f, valley + 1)};
        // The normal layout writes the five texts down column c; the transposed one writes them
        // across row c from column 2.
        for (int i = 0; i < 5; ++i) {
            if (profile.transposed)
                v.setText(c, i + 2, texts[i]);
            else
                v.setText(i + 1, c, texts[i]);
        }
    }
}

std::array<bool, kRelays> updateRLY(MonitorGrids& grids, const MonitorLineProfile& profile, const StatusFields& f,
                                    int modelType)
{
    const auto [first, second] = relayStateFields(modelType);
    const std::optional<qint32> word1 = statusField(f, first);
    const std::optional<qint32> word2 = statusField(f, second);
    const int row = profile.relayRow(RelayRow::PresentStatus);
    std::array<bool, kRelays> energized{};
    for (int relay = 1; relay <= kRelays; ++relay) {
        MonitorGrid& grid = relayGrid(grids, relay);
        const int col = relayCell(relay).col;
        // An unreadable word leaves the cell as it was, and the returned state is read back from
        // the cell's text. A word past the record's end reads 0, not unreadable.
        if (!(relay <= kSfrRelay ? word1 : word2)) {
            energized[relay - 1] = grid.text(row, col) == QLatin1String("ENERGIZED");
            continue;
        }
        const bool on = relayEnergized(word1.value_or(0), word2.value_or(0), relay);
        const QString text = energizedText(on);
        // The cell is highlighted when the present state differs, ignoring case, from the
        // unalarmed state in the row above. An energized state is written in capitals, the same
        // text the unreadable branch reads back.
        grid.setHighlighted(row, col, text.compare(grid.text(row - 1, col), Qt::CaseInsensitive) != 0);
        grid.setText(row, col, on ? text.toUpper() : text);
        energized[relay - 1] = on;
    }
    return energized;
}
