#include "common/graph/GraphLayout.h"
#include "common/graph/GraphScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace {

// Every character 100 twips wide, a line 200 high: layouts that can be worked out by hand.
class FixedMetrics : public GraphTextMetrics
{
public:
    double textHeight() const override { return 200; }
    double textWidth(const QString& text) const override { return 100.0 * text.size(); }
};

struct Graph
{
    std::array<CLS_Axis, 3> axes;
    std::deque<CLS_Series> series;
    bool legendsOn = true;
    bool zeroOn = false;
    GraphFeatures features;
    QSizeF keptCorner;

    CLS_Series& add(const QString& legend, std::vector<double> xs, std::vector<float> ys, bool onY2 = false)
    {
        CLS_Series& s = series.emplace_back();
        s.DataClear();
        s.legend = legend;
        s.visible = true;
        s.onY2 = onY2;
        s.setDataCount(int(ys.size()));
        for (size_t i = 0; i < ys.size(); ++i) {
            s.setData(int(i), ys[i]);
            s.setTimeStamp(int(i), xs[i]);
        }
        return s;
    }

    GraphLayout layout(double w, double h)
    {
        GraphScene sc;
        for (int a = 0; a < 3; ++a)
            sc.axes[size_t(a)] = &axes[size_t(a)];
        for (auto& s : series)
            sc.series.push_back(&s);
        sc.legendsOn = legendsOn;
        sc.zeroOn = zeroOn;
        sc.features = features;
        sc.keptCorner = keptCorner;
        return layoutGraph(sc, w, h, FixedMetrics());
    }

    CLS_Axis& x() { return axes[kAxisX]; }
    CLS_Axis& y() { return axes[kAxisY]; }
    CLS_Axis& y2() { return axes[kAxisY2]; }
};

bool hasText(const GraphLayout& l, const QString& t)
{
    for (const auto& g : l.texts)
        if (g.text == t)
            return true;
    return false;
}

int countText(const GraphLayout& l, const QString& t)
{
    int n = 0;
    for (const auto& g : l.texts)
        n += g.text == t;
    return n;
}

}   // namespace

TEST(GraphLayout, AutomaticLimitsFormatsAndTicks)
{
    Graph g;
    g.add("Temp", {0, 500, 1234}, {3.2f, 40, 78.6f});
    g.add("Small", {0, 1234}, {-0.35f, 0.42f}, true);
    const GraphLayout l = g.layout(9000, 4000);

    EXPECT_DOUBLE_EQ(g.y().Min, 0);
    EXPECT_DOUBLE_EQ(g.y().Max, 80);
    EXPECT_EQ(g.y().Format_Label, "0");
    EXPECT_DOUBLE_EQ(g.y2().Min, -0.4);
    EXPECT_DOUBLE_EQ(g.y2().Max, 0.5);
    EXPECT_EQ(g.y2().Format_Label, "0.0");
    EXPECT_DOUBLE_EQ(g.x().Min, 0);
    EXPECT_DOUBLE_EQ(g.x().Max, 1300);
    EXPECT_TRUE(g.x().visible && g.y().visible && g.y2().visible);

    // Frame 3700 high: 3000 left for ticks of 200, so the most, 5.
    ASSERT_EQ(g.y().TicksCount(), 5);
    EXPECT_EQ(g.x().TicksCount(), 5);
    const char* yLabels[] = {"0", "16", "32", "48", "64", "80"};
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(g.y().TicksLabel(i), yLabels[i]);
        EXPECT_TRUE(hasText(l, yLabels[i]));
    }
    EXPECT_EQ(g.y2().TicksLabel(0), "-0.4");
    EXPECT_EQ(g.y2().TicksLabel(5), "0.5");
    EXPECT_EQ(g.x().TicksLabel(1), "260");

    // Ticks: X from the plot's left to its right, Y and Y2 share theirs from the bottom.
    EXPECT_DOUBLE_EQ(g.x().TicksPos(0), l.plot.left());
    EXPECT_DOUBLE_EQ(g.x().TicksPos(5), l.plot.right());
    EXPECT_DOUBLE_EQ(g.y().TicksPos(0), l.plot.bottom());
    EXPECT_DOUBLE_EQ(g.y().TicksPos(5), l.plot.top());
    EXPECT_DOUBLE_EQ(g.y2().TicksPos(2), g.y().TicksPos(2));
    EXPECT_DOUBLE_EQ(g.y().PerDot, 80 / l.plot.height());
    EXPECT_DOUBLE_EQ(g.x().PerDot, 1300 / l.plot.width());

    // Plot: title columns 0.8 x wx (an empty title fits its column), widest Y label "80"
    // (200), widest Y2 label "-0.4" (400).
    EXPECT_DOUBLE_EQ(l.plot.left(), l.frame.left() + 200 + 80 + 100 + 200 + 50);
    EXPECT_DOUBLE_EQ(l.plot.top(), l.frame.top() + 200);
    EXPECT_DOUBLE_EQ(l.plot.right(), l.frame.right() - 200 - 80 - 100 - 400 - 50);
    EXPECT_DOUBLE_EQ(l.plot.bottom(), l.frame.bottom() - 200 - 200);
}

TEST(GraphLayout, ControlTooLowHidesTheXAxis)
{
    // Frame height - 500 - label band below 1000: frame 1600, band 200 for numbers.
    Graph g;
    g.add("Temp", {0, 50, 100}, {10, 30, 20});
    GraphLayout l = g.layout(9000, 1900);
    EXPECT_FALSE(g.x().visible);
    EXPECT_EQ(l.xLabelBand, 0);
    EXPECT_TRUE(l.labelAreas[kAxisX].isEmpty());
    EXPECT_FALSE(hasText(l, "100"));
    EXPECT_DOUBLE_EQ(l.plot.bottom(), l.frame.bottom() - 200);
    EXPECT_TRUE(g.y().visible);
    // The points still spread along X; only the labels are missing.
    EXPECT_GT(axisPixelX(g.x(), l.plot, 100), axisPixelX(g.x(), l.plot, 0));

    l = g.layout(9000, 2000);
    EXPECT_TRUE(g.x().visible);
    EXPECT_EQ(l.xLabelBand, 200);
    EXPECT_TRUE(hasText(l, "100"));

    // A time axis needs two label lines, so it goes sooner.
    g.x().timeStamp = true;
    l = g.layout(9000, 2100);
    EXPECT_FALSE(g.x().visible);
    l = g.layout(9000, 2200);
    EXPECT_TRUE(g.x().visible);
    EXPECT_EQ(l.xLabelBand, 400);
}

TEST(GraphLayout, EmptySeriesDoNotStretchAnAxis)
{
    // Both builds of the control.
    for (const GraphFeatures& features : {GraphFeatures::standard(), GraphFeatures::edition201()}) {
        SCOPED_TRACE(features.xAxisTitle ? "2.02 build" : "2.01 build");
        Graph g;
        g.features = features;
        g.add("Temp", {10, 20}, {50, 60});
        g.add("Empty Y2", {}, {}, true);
        CLS_Series& fresh = g.series.emplace_back();   // never cleared: all bounds 0
        fresh.visible = true;
        GraphLayout l = g.layout(9000, 4000);

        EXPECT_DOUBLE_EQ(g.y().Min, 50);   // not pulled to 0 by the fresh series' bounds
        EXPECT_DOUBLE_EQ(g.y().Max, 60);
        EXPECT_DOUBLE_EQ(g.x().Min, 10);
        EXPECT_DOUBLE_EQ(g.x().Max, 20);
        EXPECT_FALSE(g.y2().visible);      // an axis with no data is an empty axis
        EXPECT_EQ(g.y2().Min, 0);
        EXPECT_EQ(g.y2().Max, 0);
        EXPECT_EQ(g.y2().PerDot, 0);
        EXPECT_TRUE(l.labelAreas[kAxisY2].isEmpty());

        // Nothing but empty series: frame, grid and empty axes.
        Graph e;
        e.features = features;
        e.add("A", {}, {});
        e.x().timeStamp = true;
        l = e.layout(9000, 4000);
        for (const CLS_Axis& a : e.axes) {
            EXPECT_FALSE(a.visible);
            EXPECT_EQ(a.Min, 0);
            EXPECT_EQ(a.Max, 0);
            EXPECT_EQ(a.PerDot, 0);
        }
        EXPECT_EQ(l.legends.size(), 1u);
        EXPECT_EQ(l.xTicks.size(), 6u);
        for (const auto& t : l.texts)   // only the legend, which is not among the texts
            ADD_FAILURE() << "unexpected text " << t.text.toStdString();
    }
}

TEST(GraphLayout, ZeroSpansAndTinySurfacesStayFinite)
{
    Graph g;
    g.add("Flat", {7, 7}, {5, 5});
    g.add("Late", {7}, {5}, true);
    for (auto [w, h] : {std::pair{9000.0, 4000.0}, {300.0, 300.0}, {0.0, 0.0}}) {
        const GraphLayout l = g.layout(w, h);
        for (const CLS_Axis& a : g.axes) {
            EXPECT_TRUE(std::isfinite(a.PerDot)) << w;
            EXPECT_TRUE(std::isfinite(a.Min) && std::isfinite(a.Max)) << w;
        }
        for (const auto& t : l.texts)
            EXPECT_TRUE(std::isfinite(t.topLeft.x()) && std::isfinite(t.topLeft.y())) << t.text.toStdString();
        EXPECT_TRUE(std::isfinite(axisPixelY(g.y(), l.plot, 5)));
        EXPECT_TRUE(std::isfinite(axisPixelX(g.x(), l.plot, 7)));
    }
    const GraphLayout l = g.layout(9000, 4000);
    EXPECT_EQ(g.y().Min, 5);
    EXPECT_EQ(g.y().Max, 5);
    EXPECT_EQ(g.y().PerDot, 0);
    EXPECT_EQ(axisPixelY(g.y(), l.plot, 5), l.plot.bottom());
    EXPECT_EQ(axisPixelX(g.x(), l.plot, 7), l.plot.left());
}

TEST(GraphLayout, LegendColumns)
{
    // All legends fit: one column against the right edge, centred in height.
    Graph g;
    for (int i = 0; i < 3; ++i)
        g.add(QStringLiteral("S%1").arg(i), {0, 1}, {0, 1});
    GraphLayout l = g.layout(6000, 4000);
    ASSERT_EQ(l.legends.size(), 3u);
    const double lowestTop = (4000 - 300 + 2 * 200) / 2.0;
    for (const GraphLegend& e : l.legends) {
        EXPECT_EQ(e.text, QStringLiteral("S%1").arg(e.series));
        EXPECT_DOUBLE_EQ(e.textTopLeft.x(), 5900 - 200);
        EXPECT_DOUBLE_EQ(e.textTopLeft.y(), lowestTop - (2 - e.series) * 200);
        EXPECT_DOUBLE_EQ(e.line.x1(), 5700 - 200);
        EXPECT_DOUBLE_EQ(e.line.x2(), 5700 - 75);
        EXPECT_EQ(e.hitBox, QRectF(QPointF(5700 - 210, e.textTopLeft.y()), QPointF(5900, e.textTopLeft.y() + 200)));
    }
    EXPECT_EQ(l.frame, QRectF(QPointF(100, 100), QPointF(5700 - 250 - 100, 3800)));

    // A low graph: columns of three (700 / 200), the last series in the first column.
    Graph low;
    for (int i = 0; i < 5; ++i)
        low.add(QStringLiteral("S%1").arg(i), {0, 1}, {0, 1});
    low.series[1].visible = false;
    low.add("Long legend", {0, 1}, {0, 1});
    l = low.layout(9000, 1000);
    ASSERT_EQ(l.legends.size(), 5u);
    auto entry = [&](int s) {
        for (const GraphLegend& e : l.legends)
            if (e.series == s)
                return e;
        ADD_FAILURE() << "no legend for series " << s;
        return GraphLegend();
    };
    // First column: series 3, 4, 5, widest "Long legend" (1100); lowest entry's top at 600.
    EXPECT_DOUBLE_EQ(entry(5).textTopLeft.x(), 8900 - 1100);
    EXPECT_DOUBLE_EQ(entry(5).textTopLeft.y(), 600);
    EXPECT_DOUBLE_EQ(entry(3).textTopLeft.y(), 200);
    EXPECT_DOUBLE_EQ(entry(4).textTopLeft.x(), 7800);
    // Second column: series 0 and 2 (1 is hidden), right edge 500 left of the first column.
    EXPECT_DOUBLE_EQ(entry(2).textTopLeft.x(), 7800 - 500 - 200);
    EXPECT_DOUBLE_EQ(entry(2).textTopLeft.y(), 600);
    EXPECT_DOUBLE_EQ(entry(0).textTopLeft.y(), 400);
    EXPECT_DOUBLE_EQ(l.frame.right(), 7100 - 250 - 100);

    low.legendsOn = false;
    l = low.layout(9000, 1000);
    EXPECT_TRUE(l.legends.empty());
    EXPECT_DOUBLE_EQ(l.frame.right(), 9000 - 200);
}

// However narrow or low the graph and however many its series, every legend stands on the
// surface right of the frame, none over another, and the frame keeps two thirds of the width
// it has without legends: legends are shortened to fit, and left out where not even a
// character and the dots would.
TEST(GraphLayout, LegendsStayOnTheSurfaceBesideTheFrame)
{
    struct Case
    {
        double width;
        double height;
        int series;            // the first three below, then "Winding 4 Current <Peak>"
        int shown;             // legends drawn
        const char* first;     // the first series' legend as drawn
    };
    const Case cases[] = {
        {9000, 4000, 3, 3, "Top Oil Temp <Peak>"},
        {6000, 4000, 3, 3, "Top Oil Temp..."},
        {4000, 4000, 3, 3, "Top Oi..."},
        {3000, 4000, 3, 3, "Top..."},
        {2500, 4000, 3, 3, "T..."},
        {2000, 4000, 3, 0, ""},
        {9000, 600, 3, 3, "To..."},          // one a column: three columns
        {9000, 400, 3, 0, ""},               // not one line's room
        {9000, 4000, 13, 13, "Top Oil Temp <Peak>"},
        {9000, 2000, 13, 13, "Top Oil..."},  // two columns
        {12000, 1000, 13, 0, ""},            // five columns, no room for them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2, %3 series").arg(c.width).arg(c.height).arg(c.series).toStdString());
        Graph g;
        g.add("Top Oil Temp <Peak>", {0, 1}, {0, 1});
        g.add("Top Oil Temp <Valley>", {0, 1}, {0, 1});
        g.add("Power Failures", {0, 1}, {0, 1}, true);
        while (int(g.series.size()) < c.series)
            g.add("Winding 4 Current <Peak>", {0, 1}, {0, 1}, true);
        const GraphLayout l = g.layout(c.width, c.height);
        ASSERT_EQ(int(l.legends.size()), c.shown);
        const QRectF surface(0, 0, c.width, c.height);
        for (const GraphLegend& e : l.legends) {
            const QRectF text(e.textTopLeft, QSizeF(100.0 * e.text.size(), 200));
            EXPECT_TRUE(surface.contains(text) && surface.contains(e.hitBox) && surface.contains(e.line.p1()))
                << e.text.toStdString() << " leaves the surface";
            EXPECT_GT(e.hitBox.left(), l.frame.right()) << e.text.toStdString() << " stands on the frame";
            EXPECT_LE(text.right(), e.hitBox.right());
            EXPECT_TRUE(e.hitBox.contains(e.line.p1()) && e.hitBox.contains(e.line.p2()));
            for (const GraphLegend& other : l.legends)
                if (&other != &e)
                    EXPECT_FALSE(e.hitBox.intersects(other.hitBox)) << e.text.toStdString();
            if (e.series == 0)
                EXPECT_EQ(e.text.toStdString(), c.first);
        }
        EXPECT_DOUBLE_EQ(l.frame.left(), 100);
        EXPECT_GE(l.frame.width(), (c.width - 300) * 2 / 3 - 1e-6);
        if (l.legends.empty())
            EXPECT_DOUBLE_EQ(l.frame.right(), c.width - 200);
    }
}

// A corner the caller keeps for a control of its own (the monitors' Clear button): legends
// that would stand in it are set above it, and the frame ends left of it; legends clear of it
// keep the places they have without it.
TEST(GraphLayout, AKeptCornerHoldsNeitherLegendNorFrame)
{
    const QSizeF corner(800, 700);
    for (const int series : {0, 1, 3, 13}) {
        for (const double height : {2000.0, 3000.0, 4000.0}) {
            SCOPED_TRACE(QStringLiteral("%1 series, %2 high").arg(series).arg(height).toStdString());
            Graph g;
            for (int i = 0; i < series; ++i)
                g.add(i == 0 ? QStringLiteral("Top Oil Temp") : QStringLiteral("Winding %1 Current").arg(i), {0, 1}, {0, 1}, i > 3);
            const GraphLayout plain = g.layout(9000, height);
            g.keptCorner = corner;
            const GraphLayout l = g.layout(9000, height);
            const QRectF kept(QPointF(9000 - corner.width(), height - corner.height()), corner);
            EXPECT_FALSE(l.frame.intersects(kept));
            EXPECT_GE(l.frame.width(), (9000 - 300) * 2 / 3 - 1e-6);
            ASSERT_EQ(l.legends.size(), size_t(series));
            bool plainInCorner = false;
            for (const GraphLegend& e : plain.legends)
                plainInCorner = plainInCorner || e.hitBox.intersects(kept);
            for (size_t k = 0; k < l.legends.size(); ++k) {
                const GraphLegend& e = l.legends[k];
                EXPECT_FALSE(e.hitBox.intersects(kept)) << e.text.toStdString();
                EXPECT_GT(e.hitBox.left(), l.frame.right()) << e.text.toStdString();
                EXPECT_GE(e.hitBox.top(), 0) << e.text.toStdString();
                if (!plainInCorner) {
                    EXPECT_EQ(e.hitBox, plain.legends[k].hitBox) << e.text.toStdString();
                    EXPECT_EQ(e.text, plain.legends[k].text);
                }
            }
            if (series == 13 && height == 3000)
                EXPECT_TRUE(plainInCorner) << "a case that moves the legends";
        }
    }
}

TEST(GraphLayout, ZoomedAxisLabelsAndZeroLines)
{
    Graph g;
    g.add("Temp", {0, 100}, {-0.35f, 0.42f});
    g.zeroOn = true;
    GraphLayout l = g.layout(9000, 4000);
    EXPECT_TRUE(l.zeroLineY);
    EXPECT_DOUBLE_EQ(l.zeroY, axisPixelY(g.y(), l.plot, 0));
    EXPECT_FALSE(l.zeroLineX);   // X 0 is the plot's left edge, not inside it

    g.y().ZoomOn = true;
    g.y().Min = 10;
    g.y().Max = 12;
    g.y().Format_Label = "0";
    l = g.layout(9000, 4000);
    EXPECT_EQ(g.y().Min, 10);      // a zoomed axis keeps its limits
    EXPECT_EQ(g.y().TicksLabel(1), "10.40");
    EXPECT_EQ(g.y().TicksLabel(5), "12.00");
    EXPECT_FALSE(l.zeroLineY);     // 0 is below the zoomed range

    g.zeroOn = false;
    g.y().ZoomOn = false;
    l = g.layout(9000, 4000);
    EXPECT_FALSE(l.zeroLineY);
}

TEST(GraphLayout, TimeLabelsWriteTheDateOnlyWhenItChanges)
{
    Graph g;
    const double start = dateToSerial(QDateTime(QDate(2024, 3, 14), QTime(22, 0)));
    const double end = dateToSerial(QDateTime(QDate(2024, 3, 15), QTime(2, 0)));
    g.add("Temp", {start, end}, {20, 30});
    g.x().timeStamp = true;
    GraphLayout l = g.layout(12000, 4000);

    EXPECT_EQ(g.x().Format_Label, kTimeLabelFormat);
    EXPECT_DOUBLE_EQ(g.x().Min, start);   // a time axis uses the data range itself
    EXPECT_DOUBLE_EQ(g.x().Max, end);
    EXPECT_EQ(g.x().TicksLabel(1), "22:48:00 03/14/2024");
    EXPECT_EQ(g.x().TicksLabel(3), "00:24:00 03/15/2024");
    EXPECT_EQ(countText(l, "03/14/2024"), 1);
    EXPECT_EQ(countText(l, "03/15/2024"), 2);   // where it changes and at the last tick
    EXPECT_TRUE(hasText(l, "01:12:00"));

    // The last tick's lines end 100 right of the tick while Y2 is hidden.
    for (const auto& t : l.texts) {
        if (t.text == "02:00:00") {
            EXPECT_DOUBLE_EQ(t.topLeft.x() + 800, l.plot.right() + 100);
        }
    }
    // The date line stands 1.5 lines below the plot, the mouse area reaches 2.5 lines.
    for (const auto& t : l.texts) {
        if (t.text == "03/14/2024") {
            EXPECT_DOUBLE_EQ(t.topLeft.y(), l.plot.bottom() + 300);
        }
    }
    EXPECT_DOUBLE_EQ(l.labelAreas[kAxisX].bottom(), l.plot.bottom() + 500);
}

// Time labels over spans from minutes to weeks, in widths from roomy to cramped, with and
// without Y2 (which moves the last tick's label), in both builds: no two labels of a line
// overlap or leave the frame, the last tick always has its time and date, and every time
// shown reads with the right date: the one under it or the nearest one before it.
TEST(GraphLayout, TimeLabelsNeverOverlap)
{
    const double start = dateToSerial(QDateTime(QDate(2013, 4, 18), QTime(5, 0)));
    for (const GraphFeatures& features : {GraphFeatures::standard(), GraphFeatures::edition201()}) {
        for (const double days : {0.01, 0.3, 1.0, 2.2, 6.5, 40.0}) {
            for (const double width : {4000.0, 6000.0, 8000.0, 9000.0, 12000.0, 20000.0}) {
                for (const bool y2 : {false, true}) {
                    SCOPED_TRACE(QStringLiteral("%1 days, %2 wide, Y2 %3, %4")
                                     .arg(days).arg(width).arg(y2).arg(features.xAxisTitle ? "2.02" : "2.01")
                                     .toStdString());
                    Graph g;
                    g.features = features;
                    g.add("Top Oil Temp <Peak>", {start, start + days}, {20, 30});
                    if (y2)
                        g.add("Winding 1 Current <Peak>", {start, start + days}, {100, 300}, true);
                    g.x().timeStamp = true;
                    const GraphLayout l = g.layout(width, 4000);
                    std::vector<const GraphText*> times, dates;
                    for (const GraphText& t : l.texts) {
                        if (t.topLeft.y() == l.plot.bottom() + 100)
                            times.push_back(&t);
                        else if (t.topLeft.y() == l.plot.bottom() + 300)
                            dates.push_back(&t);
                    }
                    const QRectF inside = l.frame.adjusted(45, 45, -45, -45);
                    for (const auto* line : {&times, &dates}) {
                        for (size_t k = 0; k < line->size(); ++k) {
                            const GraphText& t = *(*line)[k];
                            EXPECT_GE(t.topLeft.x(), inside.left()) << t.text.toStdString();
                            EXPECT_LE(t.topLeft.x() + 100.0 * t.text.size(), inside.right()) << t.text.toStdString();
                            if (k > 0) {
                                const GraphText& before = *(*line)[k - 1];
                                EXPECT_LT(before.topLeft.x() + 100.0 * before.text.size(), t.topLeft.x())
                                    << before.text.toStdString() << " runs into " << t.text.toStdString();
                            }
                        }
                    }
                    ASSERT_FALSE(times.empty());
                    ASSERT_FALSE(dates.empty());
                    const int n = g.x().TicksCount();
                    // The tick of each time shown, from where it stands: centred on it, ending 100
                    // right of the last, or moved in to the frame.
                    const auto tickOf = [&](const GraphText& t) {
                        const double w = 100.0 * t.text.size();
                        const double left = t.topLeft.x();
                        for (int i = 0; i <= n; ++i) {
                            const double tick = g.x().TicksPos(i);
                            const bool at = std::fabs(left + w / 2 - tick) < 1e-6 || (i == n && std::fabs(left + w - tick - 100) < 1e-6)
                                            || (i == 0 && left == l.frame.left() + 100) || (i == n && left + w == l.frame.right() - 100);
                            if (at && g.x().TicksLabel(i).left(8) == t.text)
                                return i;
                        }
                        ADD_FAILURE() << t.text.toStdString() << " stands at no tick of its time";
                        return -1;
                    };
                    const auto sameTick = [&](const GraphText& time, const GraphText& date) {
                        const double tl = time.topLeft.x(), dl = date.topLeft.x();
                        return std::fabs((tl + 400) - (dl + 500)) < 1e-6 || std::fabs(tl - dl) < 1e-6
                            || std::fabs((tl + 800) - (dl + 1000)) < 1e-6;
                    };
                    // Every time shown reads with the date under it or the nearest one before it;
                    // the last tick has both.
                    QString date;
                    size_t nextDate = 0;
                    for (const GraphText* t : times) {
                        if (nextDate < dates.size() && sameTick(*t, *dates[nextDate]))
                            date = dates[nextDate++]->text;
                        const int i = tickOf(*t);
                        if (i >= 0)
                            EXPECT_EQ(date, g.x().TicksLabel(i).right(10)) << "under " << t->text.toStdString();
                    }
                    EXPECT_EQ(nextDate, dates.size()) << "a date without its time";
                    EXPECT_EQ(tickOf(*times.back()), n);
                    EXPECT_EQ(dates.back()->text, g.x().TicksLabel(n).right(10));
                }
            }
        }
    }
}

TEST(GraphLayout, Titles)
{
    Graph g;
    g.add("Temp", {0, 100}, {0, 80});
    g.x().Title = "Time";
    g.y().Title = "Temp";
    GraphLayout l = g.layout(9000, 4000);

    // X title: 0.8 x wx x length wide, centred, its line 0.8 th above the area's bottom.
    EXPECT_TRUE(l.xTitleShown);
    const double titleTop = l.frame.bottom() - 200 - 160;
    EXPECT_DOUBLE_EQ(l.plot.bottom(), titleTop - 100 - 200);
    bool found = false;
    for (const auto& t : l.texts)
        if (t.text == "Time") {
            found = true;
            EXPECT_DOUBLE_EQ(t.topLeft.y(), titleTop);
            EXPECT_DOUBLE_EQ(t.topLeft.x(), l.frame.left() + 200 + (l.frame.right() - l.frame.left() - 200 - 320) / 2);
        }
    EXPECT_TRUE(found);

    // Y title: one character a line, 0.8 th apart, centred on the column's left edge.
    std::vector<double> tops;
    for (const auto& t : l.texts)
        if (t.text.size() == 1 && t.topLeft.x() == l.frame.left() + 200 - 50)
            tops.push_back(t.topLeft.y());
    ASSERT_EQ(tops.size(), 4u);
    EXPECT_DOUBLE_EQ(tops[1] - tops[0], 160);
    EXPECT_DOUBLE_EQ(l.plot.left(), l.frame.left() + 200 + 80 + 100 + 200 + 50);

    // A Y title longer than its column takes no room; an X title wider than its area is left out.
    g.y().Title = QString(40, QLatin1Char('T'));
    g.x().Title = QString(200, QLatin1Char('T'));
    l = g.layout(9000, 4000);
    EXPECT_FALSE(l.xTitleShown);
    EXPECT_DOUBLE_EQ(l.plot.left(), l.frame.left() + 200 + 100 + 200 + 50);
    EXPECT_DOUBLE_EQ(l.plot.bottom(), l.frame.bottom() - 200 - 200);
}

// The older build of the control: a caller's X title is never drawn and the plot reaches
// 200 above the frame bottom less the label band; data across zero show no zero lines,
// whatever ZeroOn says. The same graphs in the full build show both, so the switch is what
// removes them.
TEST(GraphLayout, OlderBuildDrawsNoXTitleAndNoZeroLines)
{
    struct Case
    {
        const char* name;
        bool timeAxis;
        const char* title;
        bool zeroOn;
        double band;   // the X label band: one line for numbers, two for times
    };
    const Case cases[] = {
        {"numbers, title, ZeroOn", false, "Time (seconds)", true, 200},
        {"numbers, no title", false, "", true, 200},
        {"numbers, ZeroOn off", false, "Time", false, 200},
        {"time stamps, title", true, "Date", true, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool older : {true, false}) {
            Graph g;
            g.features = older ? GraphFeatures::edition201() : GraphFeatures::standard();
            const double x0 = c.timeAxis ? dateToSerial(QDateTime(QDate(2024, 3, 14), QTime(22, 0))) : -50;
            const double x1 = c.timeAxis ? x0 + 0.25 : 150;
            g.add("Oil", {x0, x1}, {-12.5f, 30});
            g.add("Load", {x0, x1}, {-100, 400}, true);
            g.x().timeStamp = c.timeAxis;
            g.x().Title = QString::fromLatin1(c.title);
            g.zeroOn = c.zeroOn;
            const GraphLayout l = g.layout(9000, 4000);

            EXPECT_DOUBLE_EQ(l.xLabelBand, c.band);
            const bool titleDrawn = !older && !QString::fromLatin1(c.title).isEmpty();
            EXPECT_EQ(l.xTitleShown, titleDrawn);
            if (!QString::fromLatin1(c.title).isEmpty())
                EXPECT_EQ(hasText(l, QString::fromLatin1(c.title)), titleDrawn);
            const double expectedBottom =
                titleDrawn ? l.frame.bottom() - 200 - 0.8 * 200 - 100 - c.band : l.frame.bottom() - 200 - c.band;
            EXPECT_DOUBLE_EQ(l.plot.bottom(), expectedBottom);
            EXPECT_DOUBLE_EQ(g.y().PerDot, (g.y().Max - g.y().Min) / l.plot.height());

            const bool zeroDrawn = !older && c.zeroOn;
            EXPECT_EQ(l.zeroLineY, zeroDrawn);
            EXPECT_EQ(l.zeroLineX, zeroDrawn && !c.timeAxis);
        }
    }
}

TEST(GraphLayout, SegmentsAreClippedToThePlot)
{
    const QRectF r(QPointF(0, 0), QPointF(100, 100));
    QPointF a(50, 50), b(80, 20);
    EXPECT_TRUE(clipSegment(a, b, r));
    EXPECT_EQ(a, QPointF(50, 50));
    EXPECT_EQ(b, QPointF(80, 20));

    a = QPointF(-50, 50), b = QPointF(150, 50);
    EXPECT_TRUE(clipSegment(a, b, r));
    EXPECT_EQ(a, QPointF(0, 50));
    EXPECT_EQ(b, QPointF(100, 50));

    a = QPointF(90, -20), b = QPointF(130, 20);   // passes outside the top right corner
    EXPECT_FALSE(clipSegment(a, b, r));
    a = QPointF(80, -20), b = QPointF(120, 20);   // through the corner point itself
    EXPECT_TRUE(clipSegment(a, b, r));
    EXPECT_EQ(a, QPointF(100, 0));
    a = QPointF(-10, -10), b = QPointF(-5, 200);
    EXPECT_FALSE(clipSegment(a, b, r));
    a = QPointF(qQNaN(), 0), b = QPointF(50, 50);
    EXPECT_FALSE(clipSegment(a, b, r));
}
