// Fuzz target: the monitor's replies as both editions decode and show them. Configuration
// records lay the grids out, as the configuration read does; status replies go through the
// poll's own judgement (takeStatusReply) and the grids, as the poll does. A status reply
// changes the unit's status and nothing of its configuration; the live updates never change
// the grids' layout; every cell's popup and every alarm panel can be asked for. A refused
// reply changes nothing; a status value the unit sent as no number a Single holds shows as
// unreadable.
//
// The input is a line of options, then one reply per line (Latin-1, without the frame):
//   <words>\n<reply>\n<reply>...
// A line that begins with "B", "b", "w" or "R" is the reply to the query of that letter;
// one that begins with ":" is an "ACK=" reply, which the frame layer hands over whole, to
// the query of "B". Any other line is a configuration record.
// Words: a model type "3".."9", "eng" (engineering level), "pyrx" (the auxiliary module), a
// protocol "0.9", "1.0" or "1.1" (the default). Both editions read every input.
#include "common/codec/CfgDecoder.h"
#include "common/record/CfgRecord.h"
#include "common/testsupport/FuzzSupport.h"
#include "monitor/AuxGrids.h"
#include "monitor/MainGridModel.h"
#include "monitor/MonitorContext.h"
#include "monitor/MonitorPoll.h"
#include "monitor/MonitorTexts.h"

#include <QDateTime>

namespace {

const QDateTime kNow(QDate(2024, 3, 7), QTime(9, 5, 3));

struct Options
{
    int model = 4;
    bool edition201 = false;
    bool engineering = false;
    bool pyrx = false;
    float protocol = 1.1f;
};

Options readOptions(const QList<QByteArray>& words)
{
    Options o;
    for (const QByteArray& w : words) {
        if (w.size() == 1 && w.at(0) >= '3' && w.at(0) <= '9')
            o.model = w.at(0) - '0';
        else if (w == "eng")
            o.engineering = true;
        else if (w == "pyrx")
            o.pyrx = true;
        else if (w == "0.9")
            o.protocol = 0.9f;
        else if (w == "1.0")
            o.protocol = 1.0f;
    }
    return o;
}

// One edition's monitor: its profile, names and grids, as the window holds them.
struct Monitor
{
    MonitorContext& ctx;
    MainGridModel grid;
    RelayGridModel relayGrid;
    PyrxGridModel pyrxGrid;

    explicit Monitor(MonitorContext& context) : ctx(context), grid(context.profile.mainGrid) {}

    void rebuild(const CfgRecord& record, bool engineering)
    {
        ctx.names = loadNameLists(record, ctx.profile.edition);
        grid.rebuild(record, ctx.sourceNames, engineering, true, kNow, [](int s) { return s % 3 == 0; });
        relayGrid.rebuild(record, ctx.names, ctx.sourceNames);
        pyrxGrid.rebuild(record, [](int i) { return i % 2 == 0; });
    }
};

MonitorContext& contextOf(bool edition201)
{
    static MonitorContext* contexts[2] = {nullptr, nullptr};
    MonitorContext*& ctx = contexts[edition201 ? 1 : 0];
    if (!ctx) {
        ctx = new MonitorContext(edition201 ? MonitorProfile::edition201() : MonitorProfile::standard());
        ctx->loadMonitorSourceNames();
    }
    return *ctx;
}

// The status letter whose query a line answers; "" for a configuration record.
QString statusQueryOf(const QByteArray& line)
{
    if (line.isEmpty())
        return QString();
    if (QByteArrayView("BbwR").contains(line.at(0)))
        return QString(QLatin1Char(line.at(0)));
    return line.at(0) == ':' ? QStringLiteral("B") : QString();
}

// The configuration part of a record: everything but the unit's status.
CfgRecord configurationOf(CfgRecord r)
{
    r.status = UnitStatus{};
    r.statusChanged = 0;
    return r;
}

struct Layout
{
    QList<int> marks, heights;
    QList<bool> headers;
    bool operator==(const Layout&) const = default;
};

Layout layoutOf(const MainGridModel& grid)
{
    Layout l;
    for (const MainGridRow& row : grid.rows()) {
        l.marks << row.mark;
        l.heights << row.heightTwips;
        l.headers << row.header;
    }
    return l;
}

void askEveryCell(const Monitor& m, const CfgRecord& record)
{
    for (int row = 0; row <= m.grid.rows().size(); ++row)
        for (int column = 0; column < kMainGridColumns; ++column)
            for (const bool resetQueued : {false, true}) {
                const PvPopup popup = m.grid.popupAt(row, column, record, m.ctx.sourceNames, resetQueued);
                FUZZ_CHECK(!popup.shown || !resetQueued, QStringLiteral("a popup while a reset waits"));
            }
    for (const AlarmListEntry& entry : alarmListEntries(record))
        alarmPanelCells(record, m.ctx.names, m.ctx.sourceNames, entry.itemData, !m.ctx.profile.edition.triggerFlags);
}

void run(const Options& o, const QList<QByteArray>& lines)
{
    MonitorContext& ctx = contextOf(o.edition201);
    CfgRecord record;
    record.pyrxOption = cfgFlag(o.pyrx);
    setModel(o.model, record, ctx.profile.edition, kNow);
    record.protocolVersion = o.protocol;
    Monitor m(ctx);
    m.rebuild(record, o.engineering);

    // A run of configuration records is one configuration read: the grids are laid out
    // after it; popups and panels are asked for at the end of every run of either kind.
    bool layoutDue = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString reply = QString::fromLatin1(lines.at(i));
        auto detail = [&] {
            return QStringLiteral("edition %1, model %2, protocol %3: %4")
                .arg(o.edition201 ? QStringLiteral("2.01") : QStringLiteral("2.02"))
                .arg(o.model)
                .arg(double(o.protocol))
                .arg(fuzzVisible(reply));
        };
        const QString asked = statusQueryOf(lines.at(i));
        const bool status = !asked.isEmpty();
        const bool runEnds = i + 1 == lines.size() || statusQueryOf(lines.at(i + 1)).isEmpty() == status;
        // A string the decoder refuses (a field that is no number among them) leaves nothing
        // of itself behind.
        CfgRecord decoded = record;
        bool good = decodeCfgString(reply, decoded, false, ctx.profile.edition) == CfgDecoded;
        if (!good)
            FUZZ_CHECK(decoded == record, detail());
        // The configuration read takes a record that decodes; the poll takes what it judges
        // a status, which changes nothing of the configuration.
        if (status) {
            decoded = record;
            // As the frame layer hands a reply over: with its checksum after the record.
            good = takeStatusReply(reply + QStringLiteral("0,"), asked, decoded, ctx.profile.edition, false);
            FUZZ_CHECK(configurationOf(decoded) == configurationOf(record), detail());
            if (!good)
                FUZZ_CHECK(decoded == record, detail());
        }
        if (good)
            record = std::move(decoded);
        if (!status) {
            layoutDue = layoutDue || good;
            if (runEnds && layoutDue) {
                m.rebuild(record, o.engineering);
                askEveryCell(m, record);
                layoutDue = false;
            }
            continue;
        }
        if (!good)
            continue;
        const Layout before = layoutOf(m.grid);
        const auto relayRows = m.relayGrid.rows().size();
        m.relayGrid.updateStates(record);
        if (asked == QLatin1String("B")) {
            const QList<QPair<int, float>> points = m.grid.update(record, kNow.addSecs(i));
            // A value the unit sent as no number a Single holds is shown so, never as a number,
            // and makes no graph point.
            for (int s = 0; s < kMainGridSourceCodes && s < int(record.status.presentUnreadable.size()); ++s) {
                if (!record.status.presentUnreadable[size_t(s)])
                    continue;
                // (The older edition's fixed grid keeps rows for sources the unit has not
                // enabled, which no status writes.)
                if (m.grid.sourceRow(s) > 0 && s != SrcSensorFailure && record.sourceEnabled[size_t(s)] != 0)
                    FUZZ_CHECK(m.grid.cell(m.grid.sourceRow(s), ColPresent) == unreadableValueText(),
                               detail() + QStringLiteral("\nsource %1").arg(s));
                for (const auto& point : points)
                    FUZZ_CHECK(point.first != s, detail() + QStringLiteral("\na point of source %1").arg(s));
            }
            m.pyrxGrid.update(record);
        } else if (asked == QLatin1String("w")) {
            m.grid.updateWta(record);
        }
        FUZZ_CHECK(layoutOf(m.grid) == before, detail());
        FUZZ_CHECK(m.relayGrid.rows().size() == relayRows, detail());
        if (runEnds)
            askEveryCell(m, record);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const FuzzHeadedInput input = fuzzSplitHead(data, size);
    const Options options = readOptions(input.words);
    const QList<QByteArray> lines = input.payload.split('\n');
    for (const bool edition201 : {false, true}) {
        Options o = options;
        o.edition201 = edition201;
        run(o, lines);
    }
    return 0;
}
