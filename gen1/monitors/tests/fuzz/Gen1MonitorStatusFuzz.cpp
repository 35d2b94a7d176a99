// Fuzz target: the older lines' remote monitors, their configuration records and status
// records through the grids. Records W, G, C, D, J and I lay the grids out as the start-up
// does; each status record "B" then fills the value grid and the relays' present state, as a
// poll does. A status record never changes a grid's shape, a row height, a column width, a
// title or anything of the relay grids but their present-state row; that row reads
// "ENERGIZED" exactly for the relays the monitor reports energised; a hidden column shows no
// text. A value the unit sent as no number, or as one a Single (the grid's value) does not
// hold, shows as unreadable; a relay state word that is no number changes none of its relays.
//
// The input is a line of options, then one record line per line (Latin-1):
//   <words>\n<record>\n<record>...
// Words: a level "5" or "6" (the default), a model type "m3".."m10". Every line's profile
// (J8W, J4W, J5W, JVW) reads every input.
#include "common/testsupport/FuzzSupport.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/monitors/MonitorProfile.h"
#include "gen1/monitors/monFunctions.h"
#include "common/text/NumberText.h"

#include <QMap>
#include <tuple>

namespace {

struct Options
{
    int level = 6;
    int modelType = 0;   // 0: the line's own
};

Options readOptions(const QList<QByteArray>& words)
{
    Options o;
    for (const QByteArray& w : words) {
        if (w == "5" || w == "6")
            o.level = w.toInt();
        else if (w.startsWith('m') && w.mid(1).toInt() >= 3 && w.mid(1).toInt() <= 10)
            o.modelType = w.mid(1).toInt();
    }
    return o;
}

// The configuration records the note holds, one line per letter.
struct Records
{
    QMap<QChar, QString> lines;
    QString line(QChar letter) const { return lines.value(letter, QString(letter)); }
};

// The grids after the start-up's configuration read.
MonitorGrids laidOut(const MonitorLineProfile& profile, const Records& records, int level)
{
    MonitorGrids grids = fixedGrids(profile);
    initGrid(grids, profile, profile.transposed ? 0 : profile.channels);
    SetbackValues setback;
    if (profile.setbackFromI) {
        setback.temperature = getData(records.line(u'I'), 4);
    } else if (level >= 6) {
        showLevel6Rows(grids, profile);
        const QString j = records.line(u'J');
        setback = {getData(j, 2), getData(j, 3)};
    }
    if (profile.naming == ChannelNaming::Titles)
        for (int c = 1; c <= profile.channels; ++c)
            grids.values.setText(c, 1, channelTitleText(getData(records.line(u'G'), c)));
    mn1Decode(grids, profile, getData(records.line(u'W'), 1));
    fillRelayGrids(grids, profile, records.line(u'C'), records.line(u'D'), setback, level);
    clearZeroCols(grids);
    return grids;
}

QString where(const char* grid, int row, int col)
{
    return QStringLiteral("%1 row %2 column %3").arg(QLatin1String(grid)).arg(row).arg(col);
}

// What a status record may change of one grid: the texts and highlights of the cells the
// filter lets through.
template <typename MayChange>
void checkOnlyLiveCells(const MonitorGrid& before, const MonitorGrid& after, const char* name, MayChange mayChange,
                        const QString& detail)
{
    FUZZ_CHECK(after.rows() == before.rows() && after.cols() == before.cols(), detail);
    FUZZ_CHECK(after.rowHeights == before.rowHeights && after.colWidths == before.colWidths, detail);
    for (int r = 0; r < after.rows(); ++r) {
        for (int c = 0; c < after.cols(); ++c) {
            if (after.colWidths.at(c) == 0)
                FUZZ_CHECK(after.text(r, c).isEmpty(), detail + QLatin1Char('\n') + where(name, r, c));
            if (mayChange(r, c))
                continue;
            FUZZ_CHECK(after.text(r, c) == before.text(r, c) && after.highlighted(r, c) == before.highlighted(r, c),
                       detail + QLatin1Char('\n') + where(name, r, c));
        }
    }
}

void poll(const MonitorLineProfile& profile, MonitorGrids& grids, const QString& status, int modelType,
          const QString& detail)
{
    const MonitorGrids before = grids;
    const StatusFields fields = statusFields(status);
    refreshValues(grids, profile, fields);
    const std::array<bool, kRelays> energized = updateRLY(grids, profile, fields, modelType);
    clearZeroCols(grids);

    // The value grid: everything but the titles of rows and columns (and, transposed, the
    // channel titles of column 1).
    const int firstValueCol = profile.transposed ? 2 : 1;
    checkOnlyLiveCells(before.values, grids.values, "values",
                       [&](int r, int c) { return r >= 1 && c >= firstValueCol; }, detail);
    const int present = profile.relayRow(RelayRow::PresentStatus);
    for (const auto& [name, grid, old] : {std::tuple{"relays 1-6", &grids.relays1, &before.relays1},
                                          std::tuple{"relays 7-12", &grids.relays2, &before.relays2}})
        checkOnlyLiveCells(*old, *grid, name, [&](int r, int c) { return r == present && c >= 1; }, detail);

    const auto [word1, word2] = relayStateFields(modelType);
    for (int relay = 1; relay <= kRelays; ++relay) {
        const MonitorGrid& grid = relayGrid(grids, relay);
        const int col = relayCell(relay).col;
        if (grid.colWidths.at(col) == 0)
            continue;
        FUZZ_CHECK((grid.text(present, col) == QStringLiteral("ENERGIZED")) == energized[size_t(relay - 1)],
                   detail + QStringLiteral("\nrelay %1").arg(relay));
        // A state word that is no number changes nothing of its relays.
        const int word = relay <= kSfrRelay ? word1 : word2;
        if (word <= fields.size() && !fields.at(word - 1)) {
            const MonitorGrid& old = relayGrid(before, relay);
            FUZZ_CHECK(grid.text(present, col) == old.text(present, col)
                           && grid.highlighted(present, col) == old.highlighted(present, col),
                       detail + QStringLiteral("\nrelay %1 of an unreadable word").arg(relay));
        }
    }

    // A value the unit sent as no number, or as one a Single does not hold, shows as unreadable.
    for (int c = 1; c <= profile.channels; ++c) {
        const int row = profile.transposed ? c : 1;
        const int col = profile.transposed ? 2 : c;
        if (grids.values.colWidths.at(col) == 0)
            continue;
        const std::optional<qint32> value = c <= fields.size() ? fields.at(c - 1) : std::optional<qint32>(0);
        const bool shown = value && qAbs(qint64(*value)) <= wholeRange::kSingleExact;
        FUZZ_CHECK((grids.values.text(row, col) == unreadableText()) == !shown,
                   detail + QStringLiteral("\nchannel %1: %2").arg(c).arg(grids.values.text(row, col)));
    }
}

void run(const MonitorLineProfile& profile, int defaultModelType, const Options& o, const QList<QByteArray>& lines)
{
    const int modelType = o.modelType != 0 ? o.modelType : defaultModelType;
    Records records;
    MonitorGrids grids = laidOut(profile, records, o.level);
    bool layoutDue = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromLatin1(lines.at(i));
        const bool status = line.startsWith(QLatin1Char('B'));
        if (!status) {
            if (!line.isEmpty()) {
                records.lines[line.at(0)] = line;
                layoutDue = true;
            }
            continue;
        }
        const QString detail = QStringLiteral("%1, level %2, model %3: %4")
                                   .arg(profile.programName)
                                   .arg(o.level)
                                   .arg(modelType)
                                   .arg(fuzzVisible(line));
        if (layoutDue) {
            grids = laidOut(profile, records, o.level);
            layoutDue = false;
        }
        poll(profile, grids, line, modelType, detail);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const FuzzHeadedInput input = fuzzSplitHead(data, size);
    const Options options = readOptions(input.words);
    const QList<QByteArray> lines = input.payload.split('\n');
    static const std::pair<MonitorLineProfile, int> profiles[] = {
        {MonitorLineProfile::j8w(), 8}, {MonitorLineProfile::j4w(), 4}, {MonitorLineProfile::j5w(), 5},
        {MonitorLineProfile::jvw(), 10}};
    for (const auto& [profile, modelType] : profiles)
        run(profile, modelType, options, lines);
    return 0;
}
