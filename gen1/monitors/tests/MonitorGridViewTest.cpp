// The monitor's grids drawn poll after poll: a redraw measures only what changed, yet every
// width and height comes out as a first draw of the same grid gives, and a redraw that
// changes nothing paints nothing.
#include "gen1/monitors/MonitorGridView.h"

#include <QCoreApplication>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The sizes a grid's table shows.
struct Drawn
{
    QList<int> widths;    // -1 for a hidden column
    QList<int> heights;   // -1 for a hidden row
    // The table widget's own size, so a change in how much space the whole grid takes is compared
    // too.
    QSize size;
    // The defaulted comparison checks widths, heights and size together, which lets EXPECT_EQ
    // compare one draw against another.
    bool operator==(const Drawn&) const = default;
};

// Reads back what the table shows after a draw: each column's width and each row's height in
// order, with hidden ones recorded as -1 so a hidden column's leftover width cannot make two draws
// differ.
Drawn drawn(const QTableWidget* table)
{
    Drawn d;
    for (int c = 0; c < table->columnCount(); ++c)
        d.widths << (table->isColumnHidden(c) ? -1 : table->columnWidth(c));
    for (int r = 0; r < table->rowCount(); ++r)
        d.heights << (table->isRowHidden(r) ? -1 : table->rowHeight(r));
    d.size = table->size();
    return d;
}

// Lets gtest print a Drawn when a comparison fails, for example "widths 40 -1 60, heights 20 20,
// 300x100".
std::ostream& operator<<(std::ostream& out, const Drawn& d)
{
    out << "widths";
    for (int w : d.widths)
        out << ' ' << w;
    out << ", heights";
    for (int h : d.heights)
        out << ' ' << h;
    return out << ", " << d.size.width() << 'x' << d.size.height();
}

// Builds the fixed grids for the profile and then calls initGrid, passing 0 for a transposed
// profile and the profile's channel count otherwise.
MonitorGrids loadedGrids(const MonitorLineProfile& profile)
{
    MonitorGrids grids = fixedGrids(profile);
    initGrid(grids, profile, profile.transposed ? 0 : profile.channels);
    return grids;
}

} // namespace

TEST(MonitorGridView, ARedrawSizesTheGridAsAFirstDrawOfItDoes)
{
    // Twenty-four W characters, used below as a word wider than its column and, doubled with a
    // space, as a text that wraps.
    const QString wide = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW");
    struct Step
    {
        const char* what;
        std::function<void(MonitorGrid&)> change;
    };
    // Each step changes the grid left by the one before (rows 0 to 3 and columns 0 to 6: every
    // line's value grid has them).
    const Step steps[] = {
        {"values in every channel",
         [](MonitorGrid& g) {
             // Both loops start at 1, so row 0 and column 0 keep their titles; odd rows get a
             // temperature and even rows a date and time, giving cells of two different widths.
             for (int c = 1; c < g.cols(); ++c)
                 for (int r = 1; r < g.rows(); ++r)
                     g.setText(r, c, r % 2 ? QStringLiteral("65.2 \u00B0C") : QStringLiteral("12/05/26 14:33:00"));
         }},
        {"a word wider than its column", [&](MonitorGrid& g) { g.setText(1, 2, wide); }},
        {"another value in that column", [](MonitorGrid& g) { g.setText(2, 2, QStringLiteral("Overrange")); }},
        {"a wide text that wraps", [&](MonitorGrid& g) { g.setText(3, 4, wide + QLatin1Char(' ') + wide); }},
        {"the wide word narrow again", [](MonitorGrid& g) { g.setText(1, 2, QStringLiteral("65.3 \u00B0C")); }},
        {"the wrapping text gone", [](MonitorGrid& g) { g.setText(3, 4, QStringLiteral("Underrange")); }},
        {"two words that wrap", [](MonitorGrid& g) { g.setText(3, 4, QStringLiteral("WWWWWWWW WWWWWWWW")); }},
        {"their column widened by another row", [&](MonitorGrid& g) { g.setText(1, 4, wide); }},
        {"and narrowed again", [](MonitorGrid& g) { g.setText(1, 4, QStringLiteral("65.4 \u00B0C")); }},
        {"a wide word in a row then hidden",
         [&](MonitorGrid& g) {
             g.setText(2, 1, wide);
             // The wide text and the hidden row come in the same step, so the redraw has to
             // measure a change in a row that is no longer shown.
             g.rowHeights[2] = 0;
         }},
        {"that row shown again", [](MonitorGrid& g) { g.rowHeights[2] = MonitorGrid::kRowHeight; }},
        {"a column hidden", [](MonitorGrid& g) { g.colWidths[3] = 0; }},
        {"a wide word in the hidden column", [&](MonitorGrid& g) { g.setText(2, 3, wide); }},
        {"the column shown again", [](MonitorGrid& g) { g.colWidths[3] = g.colWidths.at(2); }},
        {"a wide fixed title", [&](MonitorGrid& g) { g.setText(0, 5, wide); }},
        {"a two-line text", [](MonitorGrid& g) { g.setText(3, 6, QStringLiteral("two\nlines")); }},
        {"a cell highlighted", [](MonitorGrid& g) { g.setHighlighted(2, 2, true); }},
        {"its text changed, still highlighted", [](MonitorGrid& g) { g.setText(2, 2, QStringLiteral("Tripped")); }},
        {"the highlight gone, the text kept", [](MonitorGrid& g) { g.setHighlighted(2, 2, false); }},
        {"nothing changed", [](MonitorGrid&) {}},
    };
    // Every step runs against the value grid of each of the two profiles, with a fresh grid and
    // view for each.
    for (const MonitorLineProfile& profile : {MonitorLineProfile::j8w(), MonitorLineProfile::jvw()}) {
        SCOPED_TRACE(profile.programName.toStdString());
        MonitorGrid grid = loadedGrids(profile).values;
        MonitorGridView polled(nullptr, QStringLiteral("polled"));
        // The unique_ptr deletes the table when this profile's pass ends.
        std::unique_ptr<QTableWidget> polledTable(polled.table());
        // This first draw makes every draw of the polled view inside the step loop a redraw of an
        // already drawn grid.
        polled.draw(grid);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.change(grid);
            polled.draw(grid);
            // A view drawn once from the grid as it now stands gives the sizes the polled redraw
            // has to match.
            MonitorGridView first(nullptr, QStringLiteral("first"));
            std::unique_ptr<QTableWidget> firstTable(first.table());
            first.draw(grid);
            EXPECT_EQ(drawn(polled.table()), drawn(first.table()));
            for (int r = 0; r < grid.rows(); ++r)
                for (int c = 0; c < grid.cols(); ++c) {
                    // ASSERT stops at the first wrong cell; the background check catches a
                    // highlight that a redraw left behind or left off.
                    ASSERT_EQ(polled.table()->item(r, c)->text(), grid.text(r, c)) << r << "," << c;
                    ASSERT_EQ(polled.table()->item(r, c)->background(), first.table()->item(r, c)->background())
                        << r << "," << c;
                }
        }
    }
}

TEST(MonitorGridView, ARedrawThatChangesNothingPaintsNothing)
{
    // Counts every Paint event reaching the objects it filters; returning false lets each event go
    // on to be painted as usual.
    struct PaintCount : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The comparison adds 1 for a Paint event and 0 for anything else.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    };
    const MonitorLineProfile profile = MonitorLineProfile::j8w();
    MonitorGrids grids = loadedGrids(profile);
    // Runs once for the value grid and once for the first relay grid, each in its own view.
    for (MonitorGrid* grid : {&grids.values, &grids.relays1}) {
        MonitorGridView view(nullptr, QStringLiteral("grid"));
        std::unique_ptr<QTableWidget> table(view.table());
        grid->setText(1, 1, QStringLiteral("65.2 \u00B0C"));
        view.draw(*grid);
        // Showing the table and waiting for it to be exposed, then processing events, lets the
        // paints of the first showing finish before counting starts.
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
        QCoreApplication::processEvents();
        PaintCount count;
        // The table and its viewport are both filtered, since cell contents are painted on the
        // viewport.
        table->installEventFilter(&count);
        table->viewport()->installEventFilter(&count);

        // The grid is unchanged since the last draw, so this redraw has to produce no paint at
        // all.
        view.draw(*grid);
        QCoreApplication::processEvents();
        EXPECT_EQ(count.paints, 0);

        // A changed value is painted.
        grid->setText(1, 1, QStringLiteral("65.3 \u00B0C"));
        view.draw(*grid);
        QCoreApplication::processEvents();
        EXPECT_GT(count.paints, 0);
    }
}
