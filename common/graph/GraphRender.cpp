/*
 * Paints a layout from layoutGraph onto a QPainter: surface, legends, frame, titles and tick
 * labels, grid, zero lines and series lines, plus an XOR band drawn over it for zooming and
 * cursors. A Mapper turns the layout's twips into device coordinates through the GraphDevice
 * origin and scale, so one layout serves screen and printer alike. GraphPaintColors supplies the
 * colours, with the surface taken from the palette when the features ask for the highlighted-text
 * surface. Series positions go through axisPixelX and axisPixelY, which read the PerDot that
 * layoutGraph stored on the axes, so layout must run on the same scene before painting.
 */
#include "common/graph/GraphRender.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Line widths are given in screen pixels at 96 dpi: 15 twips each, so a printed graph
// keeps the look of the screen one.
constexpr double kTwipsPerLinePixel = 15;

// Maps twips to device units as origin plus twips times scale, with one scale for both directions.
class Mapper
{
public:
    explicit Mapper(const GraphDevice& d) : m_d(d) {}
    double x(double twips) const { return m_d.origin.x() + twips * m_d.scale; }
    double y(double twips) const { return m_d.origin.y() + twips * m_d.scale; }
    QPointF point(const QPointF& p) const { return {x(p.x()), y(p.y())}; }
    QRectF rect(const QRectF& r) const { return QRectF(point(r.topLeft()), point(r.bottomRight())); }
    double lineWidth(double pixels) const
    {
        // Widths come in screen pixels and never drop below one device unit, so thin lines stay
        // visible at small scales; at a scale of 1/15 a width of 2 stays 2.
        return std::max(1.0, pixels * kTwipsPerLinePixel * m_d.scale);
    }

private:
    GraphDevice m_d;
};

QPen solidPen(const QColor& c, double width)
{
    // Flat caps keep line ends on their coordinates instead of running half a pen width past them.
    QPen pen(c, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

// An outline box; a one-pixel outline sits on the device pixels of the box's edges.
void outlineBox(QPainter& p, const Mapper& m, const QRectF& twips, const QColor& c)
{
    // Normalized because the mapped corners may come out swapped.
    const QRectF r = m.rect(twips).normalized();
    p.setPen(solidPen(c, m.lineWidth(1)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void drawText(QPainter& p, const Mapper& m, const QFontMetricsF& fm, const QPointF& topLeft, const QString& text)
{
    // QPainter places text by its baseline, so the ascent in device units is added to put the
    // text's top at topLeft.
    p.drawText(QPointF(m.x(topLeft.x()), m.y(topLeft.y()) + fm.ascent()), text);
}

// Dotted grid line: 10 twips drawn, 10 left out.
QPen dottedPen(const QColor& c, const Mapper& m, double scale)
{
    QPen pen = solidPen(c, m.lineWidth(1));
    const double dashPixels = std::max(1.0, 10 * scale);
    const double unit = pen.widthF();
    // Qt measures dash lengths in pen widths, so dividing by the width keeps each dash and gap at
    // dashPixels device units; at scale 1/15, 10 twips give 0.67, raised to 1, and a 1-wide pen
    // gets {1, 1}.
    pen.setDashPattern({dashPixels / unit, dashPixels / unit});
    return pen;
}

// The points a series draws, in twips. A series with far more points than the plot has
// device columns keeps, per column, its first, lowest, highest and last point in their own
// order: the line through them covers the same pixels, and a long series draws in the time
// of a short one.
std::vector<QPointF> drawnPoints(const CLS_Series& ser, const CLS_Axis& X, const CLS_Axis& V, const GraphLayout& L,
                                 const Mapper& m)
{
    const int n = ser.dataCount();
    const auto at = [&](int i) {
        return QPointF(axisPixelX(X, L.plot, ser.timeStamp(i)), axisPixelY(V, L.plot, ser.data(i)));
    };
    std::vector<QPointF> out;
    // One column per device pixel across the plot; a plot 300 units wide has 301 columns and any
    // series up to 1204 points is drawn whole.
    const double columns = std::fabs(m.x(L.plot.right()) - m.x(L.plot.left())) + 1;
    if (n <= 4 * columns) {
        out.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            out.push_back(at(i));
        return out;
    }
    out.reserve(size_t(4 * columns) + 4);
    QPointF next = at(0);
    // Each pass takes a run of consecutive points that fall in one device column; next carries the
    // point that ended the run into the following pass, so each point is mapped once.
    for (int i = 0; i < n;) {
        const QPointF first = next;
        const double column = std::floor(m.x(first.x()));
        int low = i, high = i, last = i;
        QPointF lowPoint = first, highPoint = first, lastPoint = first;
        int j = i + 1;
        for (; j < n; ++j) {
            next = at(j);
            if (std::floor(m.x(next.x())) != column)
                break;
            if (next.y() < lowPoint.y()) {
                low = j;
                lowPoint = next;
            }
            if (next.y() > highPoint.y()) {
                high = j;
                highPoint = next;
            }
            last = j;
            lastPoint = next;
        }
        out.push_back(first);
        // The two extremes are emitted in their index order, so the reduced line keeps the series'
        // own order.
        const bool lowFirst = low <= high;
        const std::pair<int, QPointF> extremes[2] = {{lowFirst ? low : high, lowFirst ? lowPoint : highPoint},
                                                     {lowFirst ? high : low, lowFirst ? highPoint : lowPoint}};
        int previous = i;
        for (const auto& [index, point] : extremes) {
            // An extreme that is the run's first point, its last point or the extreme just emitted
            // is not added twice; when low and high are one point it is emitted once.
            if (index != previous && index != last) {
                out.push_back(point);
                previous = index;
            }
        }
        // A run of a single point contributes only its first point.
        if (last != i)
            out.push_back(lastPoint);
        i = j;
    }
    return out;
}

void drawSeries(QPainter& p, const Mapper& m, const GraphLayout& L, const GraphScene& s)
{
    const CLS_Axis& X = *s.axes[kAxisX];
    for (const CLS_Series* ser : s.series) {
        // Only segments are drawn, so a series needs at least two points.
        if (!ser || !ser->visible || ser->dataCount() < 2)
            continue;
        const CLS_Axis& V = *s.axes[ser->onY2 ? kAxisY2 : kAxisY];
        p.setPen(solidPen(ser->qColor(), m.lineWidth(2)));
        const std::vector<QPointF> points = drawnPoints(*ser, X, V, L, m);
        for (size_t i = 1; i < points.size(); ++i) {
            QPointF a = points[i - 1], b = points[i];
            // Clipping in twips drops segments with non-finite ends and those wholly outside the
            // plot.
            if (clipSegment(a, b, L.plot))
                p.drawLine(m.point(a), m.point(b));
        }
    }
}

void applySurface(GraphPaintColors& c, GraphSurface surface, const QPalette& palette)
{
    if (surface == GraphSurface::HighlightedText) {
        c.surfaceBack = palette.color(QPalette::Active, QPalette::HighlightedText);
        c.surfaceText = palette.color(QPalette::Active, QPalette::WindowText);
    }
}

}   // namespace

GraphPaintColors GraphPaintColors::screen(GraphSurface surface, const QPalette& palette)
{
    GraphPaintColors c{Qt::white, Qt::black, Qt::white, Qt::black};
    applySurface(c, surface, palette);
    return c;
}

// The surface keeps its own colours on paper too: print mode swaps only the frame's.
GraphPaintColors GraphPaintColors::print(GraphSurface surface, const QPalette& palette)
{
    GraphPaintColors c{Qt::white, Qt::black, Qt::black, Qt::white};
    applySurface(c, surface, palette);
    return c;
}

void paintGraph(QPainter& p, const GraphLayout& L, const GraphScene& s, const GraphDevice& d,
                const GraphPaintColors& c)
{
    const Mapper m(d);
    // Render hints, font, pens and the clip set below are all undone by the restore at the end.
    p.save();
    // No smoothing: the stick-to-series read-out finds a series by its exact colour.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(graphFont());
    // Metrics on the painter's own device, so the ascent matches the device units the text is
    // drawn in.
    const QFontMetricsF fm(graphFont(), p.device());

    p.fillRect(m.rect(QRectF(0, 0, L.width, L.height)), c.surfaceBack);

    // Legends stand on the surface outside the frame; a missing series draws its sample in the
    // surface text colour.
    for (const GraphLegend& g : L.legends) {
        const CLS_Series* ser = s.series[size_t(g.series)];
        p.setPen(solidPen(ser ? ser->qColor() : c.surfaceText, m.lineWidth(3)));
        p.drawLine(m.point(g.line.p1()), m.point(g.line.p2()));
        p.setPen(c.surfaceText);
        drawText(p, m, fm, g.textTopLeft, g.text);
    }

    // Three one-pixel outlines 15 twips apart, then the inside filled from 45 in; a frame from 100
    // to 900 is filled from 145 to 855, and a frame too small for that gets no fill.
    outlineBox(p, m, L.frame, Qt::black);
    outlineBox(p, m, L.frame.adjusted(15, 15, -15, -15), c.back);
    outlineBox(p, m, L.frame.adjusted(30, 30, -30, -30), c.fore);
    const QRectF inner = m.rect(L.frame.adjusted(45, 45, -45, -45)).normalized();
    if (inner.width() > 0 && inner.height() > 0)
        p.fillRect(inner, c.back);

    // Texts follow the fill so it cannot cover them.
    p.setPen(c.fore);
    for (const GraphText& t : L.texts)
        drawText(p, m, fm, t.topLeft, t.text);

    // Grid: the plot border and dotted lines at the inner ticks.
    if (L.plot.width() > 0 && L.plot.height() > 0) {
        outlineBox(p, m, L.plot, c.fore);
        p.setPen(dottedPen(c.fore, m, d.scale));
        // Only inner ticks get dotted lines: the first and last lie on the plot border just drawn.
        for (size_t i = 1; i + 1 < L.xTicks.size(); ++i)
            p.drawLine(QPointF(m.x(L.xTicks[i]), m.y(L.plot.top())), QPointF(m.x(L.xTicks[i]), m.y(L.plot.bottom())));
        for (size_t i = 1; i + 1 < L.yTicks.size(); ++i)
            p.drawLine(QPointF(m.x(L.plot.left()), m.y(L.yTicks[i])), QPointF(m.x(L.plot.right()), m.y(L.yTicks[i])));
    }

    p.setPen(solidPen(c.fore, m.lineWidth(1)));
    if (L.zeroLineY)
        p.drawLine(QPointF(m.x(L.plot.left()), m.y(L.zeroY)), QPointF(m.x(L.plot.right()), m.y(L.zeroY)));
    if (L.zeroLineX)
        p.drawLine(QPointF(m.x(L.zeroX), m.y(L.plot.top())), QPointF(m.x(L.zeroX), m.y(L.plot.bottom())));

    // The device clip keeps series lines inside the plot as they are mapped.
    p.setClipRect(m.rect(L.plot).normalized());
    drawSeries(p, m, L, s);
    p.restore();
}

// XOR raster painting: drawing the same band a second time restores the pixels under it, so a band
// is erased by repainting it unchanged.
void paintGraphBand(QPainter& p, const GraphLayout& L, const GraphBand& b, const GraphDevice& d)
{
    if (b.kind == GraphBandKind::None)
        return;
    const Mapper m(d);
    const QColor yellow(255, 255, 0);
    const QColor blue(0, 0, 255);
    const QRectF plot = L.plot;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // The band's pen stays one device unit wide whatever the scale.
    p.setPen(solidPen(yellow, 1));

    auto vLine = [&](double x) { p.drawLine(QPointF(m.x(x), m.y(plot.top())), QPointF(m.x(x), m.y(plot.bottom()))); };
    auto hLine = [&](double y) { p.drawLine(QPointF(m.x(plot.left()), m.y(y)), QPointF(m.x(plot.right()), m.y(y))); };
    auto box = [&](const QPointF& a, const QPointF& c, const QColor& fill) {
        const QRectF r = QRectF(m.point(a), m.point(c)).normalized();
        p.fillRect(r, fill);
    };
    switch (b.kind) {
    case GraphBandKind::XBand:
        box(QPointF(b.start.x(), plot.top()), QPointF(b.current.x(), plot.bottom()), yellow);
        break;
    case GraphBandKind::YBand:
        box(QPointF(plot.left(), b.start.y()), QPointF(plot.right(), b.current.y()), yellow);
        break;
    case GraphBandKind::ZoomBox:
    case GraphBandKind::DeltaBox:
        vLine(b.start.x());
        hLine(b.start.y());
        vLine(b.current.x());
        hLine(b.current.y());
        // The zoom box fills yellow and the delta box blue, between the press point and the
        // current point.
        box(b.start, b.current, b.kind == GraphBandKind::ZoomBox ? yellow : blue);
        break;
    case GraphBandKind::Crosshair:
        vLine(b.current.x());
        hLine(b.current.y());
        break;
    case GraphBandKind::XCursor:
        vLine(b.current.x());
        break;
    case GraphBandKind::YCursor:
        hLine(b.current.y());
        break;
    case GraphBandKind::None:
        break;
    }
    p.restore();
}
