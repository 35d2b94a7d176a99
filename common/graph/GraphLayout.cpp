#include "common/graph/GraphLayout.h"

#include "common/graph/GraphScale.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kEmptyRange = 1e38;       // the empty range of a value axis
constexpr double kEmptyTimeRange = 1e300;  // ... and of a time X axis

bool hasData(const CLS_Axis& a)
{
    return a.minData <= a.maxData;
}

bool autoLimits(const CLS_Axis& a)
{
    return a.Auto && !a.ZoomOn;
}

double perDot(const CLS_Axis& a, double length)
{
    return length > 0 ? (a.Max - a.Min) / length : 0.0;
}

double oneDecimal(double v)
{
    return std::round(v * 10.0) / 10.0;
}

// The legend text that fits in width twips: the whole text, or its start followed by "...".
QString fittedLegend(const QString& text, double width, const GraphTextMetrics& m)
{
    if (m.textWidth(text) <= width)
        return text;
    const QString more = QStringLiteral("...");
    for (qsizetype n = text.size() - 1; n > 0; --n) {
        const QString shorter = text.left(n).trimmed() + more;
        if (m.textWidth(shorter) <= width)
            return shorter;
    }
    return QString();
}

// The widest text each column may show so that, with the gaps between the columns, they take
// no more than room: the narrower columns keep their whole width and the wider ones share
// what is left alike (below 0 when not even the gaps fit). None when every column fits whole.
std::optional<double> columnCap(std::vector<double> widest, double gaps, double room)
{
    double total = gaps;
    for (double w : widest)
        total += w;
    if (total <= room)
        return std::nullopt;
    std::sort(widest.begin(), widest.end());
    double left = room - gaps;
    for (size_t i = 0; i < widest.size(); ++i) {
        const double share = left / double(widest.size() - i);
        if (widest[i] > share)
            return share;
        left -= widest[i];
    }
    return left;
}

// Step 3: the legends in columns at the right edge of the surface, beside the frame, from
// 100 below the top to the bottom limit; returns the new right limit (the frame ends 100 left
// of it). The legends never leave the surface and leave the frame at least two thirds of the
// width it has without them: in less room their texts are shortened with "...", and where not
// even a first character and the dots would fit, or there is not one line's room, no legend
// is drawn.
double layoutLegends(const GraphScene& s, GraphLayout& L, const GraphTextMetrics& m, double right, double bottomLimit)
{
    std::vector<int> visible;   // last index first
    for (int i = int(s.series.size()) - 1; i >= 0; --i)
        if (s.series[size_t(i)] && s.series[size_t(i)]->visible)
            visible.push_back(i);
    const double th = L.th;
    const double room = bottomLimit - 100;
    if (visible.empty() || th <= 0 || room < th)
        return right;

    const int perColumn = std::max(1, int(std::floor(room / th)));
    std::vector<std::vector<int>> columns;
    for (size_t k = 0; k < visible.size(); k += size_t(perColumn)) {
        std::vector<int> col(visible.begin() + long(k),
                             visible.begin() + long(std::min(visible.size(), k + size_t(perColumn))));
        std::reverse(col.begin(), col.end());   // index order from the top
        columns.push_back(std::move(col));
    }

    // A column's colour samples stand 200 left of its texts; the next column's texts end 500
    // left of them, and the frame ends 350 left of the last column's texts.
    constexpr double kBetween = 500, kBeside = 350;
    const double frameLeft = 100;
    const double frameAlone = right - 100 - frameLeft;   // the frame's width without legends
    const double roomWidth = right - (frameLeft + frameAlone * 2 / 3 + kBeside);
    std::vector<double> widest;
    double leastShown = 0;   // the least a shortened legend shows: its first character and "..."
    for (const auto& col : columns) {
        double w = 0;
        for (int i : col) {
            const QString& text = s.series[size_t(i)]->legend;
            w = std::max(w, m.textWidth(text));
            leastShown = std::max(leastShown, std::min(m.textWidth(text), m.textWidth(text.left(1) + QStringLiteral("..."))));
        }
        widest.push_back(w);
    }
    const std::optional<double> cap = columnCap(widest, kBetween * double(columns.size() - 1), roomWidth);
    if (cap && *cap < leastShown)
        return right;

    double left = right;
    for (size_t c = 0; c < columns.size(); ++c) {
        const auto& col = columns[c];
        const double width = cap ? std::min(widest[c], *cap) : widest[c];
        left = right - width;
        const int n = int(col.size());
        // A single column centred, never reaching below the bottom limit.
        const double lowestTop = columns.size() == 1 ? std::min((room + (n - 1) * th) / 2, bottomLimit - th)
                                                     : bottomLimit - th;
        for (int j = 0; j < n; ++j) {
            const CLS_Series& ser = *s.series[size_t(col[size_t(j)])];
            const double top = lowestTop - (n - 1 - j) * th;
            GraphLegend g;
            g.series = col[size_t(j)];
            g.line = QLineF(left - 200, top + th / 2, left - 75, top + th / 2);
            g.textTopLeft = QPointF(left, top);
            g.text = fittedLegend(ser.legend, width, m);
            g.hitBox = QRectF(QPointF(left - 210, top), QPointF(left + width, top + th));
            L.legends.push_back(g);
        }
        right = left - kBetween;
    }
    return left - 250;
}

// Step 5: which axes are in use and their data ranges.
void collectData(const GraphScene& s)
{
    for (int a = 0; a < 3; ++a) {
        CLS_Axis& ax = *s.axes[size_t(a)];
        const double empty = (a == kAxisX && ax.timeStamp) ? kEmptyTimeRange : kEmptyRange;
        ax.visible = false;
        ax.minData = empty;
        ax.maxData = -empty;
        if (autoLimits(ax)) {
            ax.Min = 0;
            ax.Max = 0;
        }
    }
    CLS_Axis& x = *s.axes[kAxisX];
    for (const CLS_Series* ser : s.series) {
        if (!ser || !ser->visible)
            continue;
        CLS_Axis& v = *s.axes[ser->onY2 ? kAxisY2 : kAxisY];
        x.visible = true;
        v.visible = true;
        // A series without points keeps its cleared bounds (1E38, 1E300); they must not
        // stretch the axis.
        if (ser->dataCount() <= 0)
            continue;
        if (ser->minData <= ser->maxData) {
            v.minData = std::min(v.minData, double(ser->minData));
            v.maxData = std::max(v.maxData, double(ser->maxData));
        }
        if (ser->minTStamp <= ser->maxTStamp) {
            x.minData = std::min(x.minData, ser->minTStamp);
            x.maxData = std::max(x.maxData, ser->maxTStamp);
        }
    }
    // An automatic axis that found no data draws as an empty axis.
    for (CLS_Axis* ax : s.axes)
        if (autoLimits(*ax) && !hasData(*ax))
            ax->visible = false;
}

void setAutoLimits(CLS_Axis& a)
{
    if (!autoLimits(a) || !hasData(a))
        return;
    const AxisLimits l = roundAxisLimits(a.minData, a.maxData);
    a.Min = l.min;
    a.Max = l.max;
}

// Step 15, the X labels: centred under their ticks, a time label's date on a second line
// where it changes and at the last tick. On a time axis without Y2 the last tick's lines end
// 100 right of it. Labels stay inside the frame, and a tick whose label would run into a
// neighbour's on either line goes without one: the last tick always keeps its label, and
// every time shown has its date under it or at the nearest time shown before it, so a date
// left out with its tick is written at the next tick shown.
void placeXLabels(GraphLayout& L, const CLS_Axis& X, bool lastEndsAtTick, const GraphTextMetrics& m)
{
    const int n = X.TicksCount();
    const double gap = L.wx;
    // Where a label may stand: inside the frame's line, clear of its filled edge.
    const double inLeft = L.frame.left() + 100;
    const double inRight = L.frame.right() - 100;
    struct Label
    {
        QString text;
        double left = 0;
        double right = 0;
    };
    const auto place = [&](const QString& text, int i) {
        const double w = m.textWidth(text);
        const double tick = X.TicksPos(i);
        double left = X.timeStamp && i == n && lastEndsAtTick ? tick + 100 - w : tick - w / 2;
        left = std::max(std::min(left, inRight - w), inLeft);
        return Label{text, left, left + w};
    };
    const auto apart = [gap](const Label& a, const Label& b) { return a.right + gap <= b.left; };

    const QString last = X.TicksLabel(n);
    const Label lastTime = place(X.timeStamp ? last.left(8) : last, n);
    const Label lastDate = place(last.right(10), n);
    std::vector<Label> times, dates;
    QString dateShown;
    for (int i = 0; i < n; ++i) {
        const QString t = X.TicksLabel(i);
        const Label time = place(X.timeStamp ? t.left(8) : t, i);
        if ((!times.empty() && !apart(times.back(), time)) || !apart(time, lastTime))
            continue;
        if (X.timeStamp && t.right(10) != dateShown) {
            const Label date = place(t.right(10), i);
            if ((!dates.empty() && !apart(dates.back(), date)) || !apart(date, lastDate))
                continue;
            dates.push_back(date);
            dateShown = date.text;
        }
        times.push_back(time);
    }
    times.push_back(lastTime);
    if (X.timeStamp)
        dates.push_back(lastDate);

    for (const Label& l : times)
        L.texts.push_back({l.text, QPointF(l.left, L.plot.bottom() + L.th / 2)});
    for (const Label& l : dates)
        L.texts.push_back({l.text, QPointF(l.left, L.plot.bottom() + 1.5 * L.th)});
}

}   // namespace

FontTextMetrics::FontTextMetrics(const QFont& font, const QPaintDevice* device)
    : m_font(font), m_device(device),
      m_twipsPerPixelX(1440.0 / std::max(1, device->logicalDpiX())),
      m_twipsPerPixelY(1440.0 / std::max(1, device->logicalDpiY()))
{
}

double FontTextMetrics::textHeight() const
{
    return QFontMetricsF(m_font, m_device).height() * m_twipsPerPixelY;
}

double FontTextMetrics::textWidth(const QString& text) const
{
    return QFontMetricsF(m_font, m_device).horizontalAdvance(text) * m_twipsPerPixelX;
}

QFont graphFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    return f;
}

GraphLayout layoutGraph(const GraphScene& s, double width, double height, const GraphTextMetrics& m)
{
    GraphLayout L;
    L.width = width;
    L.height = height;
    L.th = m.textHeight();
    L.wx = m.textWidth(QStringLiteral("X"));
    const double th = L.th;
    const double wx = L.wx;
    CLS_Axis& X = *s.axes[kAxisX];
    CLS_Axis& Y = *s.axes[kAxisY];
    CLS_Axis& Y2 = *s.axes[kAxisY2];

    double R = width - 100;
    if (s.legendsOn)
        R = layoutLegends(s, L, m, R, height - 200);
    // A corner kept for a control of the caller's: legends that would stand in it are set
    // above it instead, and the frame ends 50 left of it.
    if (s.keptCorner.width() > 0 && s.keptCorner.height() > 0) {
        constexpr double kCornerGap = 50;
        const QRectF kept(QPointF(width - s.keptCorner.width() - kCornerGap, height - s.keptCorner.height() - kCornerGap),
                          QPointF(width, height));
        const bool inCorner = std::any_of(L.legends.begin(), L.legends.end(),
                                          [&kept](const GraphLegend& g) { return g.hitBox.intersects(kept); });
        if (inCorner) {
            L.legends.clear();
            R = layoutLegends(s, L, m, width - 100, kept.top());
        }
        R = std::min(R, kept.left() + 100);
    }

    const double frameLeft = 100, frameTop = 100;
    const double frameRight = R - 100, frameBottom = height - 200;
    L.frame = QRectF(QPointF(frameLeft, frameTop), QPointF(frameRight, frameBottom));
    const double frameHeight = frameBottom - frameTop;

    collectData(s);

    // X axis, its format and its label band.
    double band;
    if (X.timeStamp) {
        if (autoLimits(X) && hasData(X)) {
            X.Min = X.minData;
            X.Max = X.maxData;
        }
        X.Format_Label = kTimeLabelFormat;
        band = 2 * th;
    } else {
        setAutoLimits(X);
        X.Format_Label = getLabelFormat(X.Min, X.Max);
        band = th;
    }
    X.setTicksCount(5);
    if (frameHeight - 500 - band < 1000) {
        X.visible = false;
        band = 0;
    }
    L.xLabelBand = band;

    // Value axes.
    const int valueTicks = th > 0 ? std::min(5, 1 + int(std::floor((frameHeight - 500 - band) / th))) : 0;
    for (CLS_Axis* v : {&Y, &Y2}) {
        if (autoLimits(*v) && hasData(*v)) {
            setAutoLimits(*v);
            v->Format_Label = getLabelFormat(v->Min, v->Max);
        }
        v->setTicksCount(valueTicks);
    }

    // Tick labels and the widest of each axis.
    std::array<double, 3> widest{};
    for (int a = 0; a < 3; ++a) {
        CLS_Axis& ax = *s.axes[size_t(a)];
        const int n = ax.TicksCount();
        if (!ax.visible || n <= 0)
            continue;
        const double step = (ax.Max - ax.Min) / n;
        const QString fmt = zoomedLabelFormat(ax.Format_Label, ax.ZoomOn, step);
        for (int i = 0; i <= n; ++i) {
            const QString text = formatAxisValue(ax.Min + i * step, fmt);
            ax.setTicksLabel(i, text);
            widest[size_t(a)] = std::max(widest[size_t(a)], m.textWidth(text));
        }
    }

    // X title line; the X label area ends 100 above it.
    const double titleAreaLeft = frameLeft + 200;
    const double titleEstimate = 0.8 * wx * X.Title.size();
    L.xTitleShown = s.features.xAxisTitle && X.visible && !X.Title.isEmpty()
                    && titleEstimate <= frameRight - titleAreaLeft;
    double labelAreaBottom = frameBottom - 200;
    if (L.xTitleShown) {
        const double titleTop = frameBottom - 200 - 0.8 * th;
        const double x = titleAreaLeft + (frameRight - titleAreaLeft - titleEstimate) / 2;
        L.texts.push_back({X.Title, QPointF(x, titleTop)});
        labelAreaBottom = titleTop - 100;
    }
    const double plotBottom = labelAreaBottom - band;
    const double plotTop = frameTop + 200;

    // Y and Y2 titles: one character per line in a narrow column.
    const double columnHeight = plotBottom - plotTop;
    auto titleColumn = [&](const CLS_Axis& ax, double edge) -> double {
        const double block = 0.8 * th * ax.Title.size();
        if (!ax.visible || block > columnHeight)
            return 0;
        const double top = plotTop + (columnHeight - block) / 2;
        for (int k = 0; k < ax.Title.size(); ++k) {
            const QString c = ax.Title.mid(k, 1);
            L.texts.push_back({c, QPointF(edge - m.textWidth(c) / 2, top + k * 0.8 * th)});
        }
        return 0.8 * wx;
    };
    const double yColumnRight = frameLeft + 200 + titleColumn(Y, frameLeft + 200);
    const double y2ColumnLeft = frameRight - 200 - titleColumn(Y2, frameRight - 200);

    const double plotLeft = yColumnRight + 100 + widest[kAxisY] + 50;
    const double plotRight = y2ColumnLeft - 100 - widest[kAxisY2] - 50;
    L.plot = QRectF(QPointF(plotLeft, plotTop), QPointF(plotRight, plotBottom));
    const double pw = plotRight - plotLeft;
    const double ph = plotBottom - plotTop;

    // Tick positions (Y and Y2 share theirs).
    if (const int n = X.TicksCount(); n > 0)
        for (int i = 0; i <= n; ++i) {
            const double pos = i == n ? plotRight : plotLeft + i * pw / n;
            X.setTicksPos(i, pos);
            L.xTicks.push_back(pos);
        }
    if (const int n = Y.TicksCount(); n > 0)
        for (int i = 0; i <= n; ++i) {
            const double pos = i == n ? plotTop : plotBottom - i * ph / n;
            Y.setTicksPos(i, pos);
            Y2.setTicksPos(i, pos);
            L.yTicks.push_back(pos);
        }

    X.PerDot = perDot(X, pw);
    Y.PerDot = perDot(Y, ph);
    Y2.PerDot = perDot(Y2, ph);

    if (s.zeroOn && s.features.zeroLines) {
        const double y0 = axisPixelY(Y, L.plot, 0);
        L.zeroLineY = Y.PerDot != 0 && y0 > plotTop && y0 < plotBottom;
        L.zeroY = y0;
        const double x0 = axisPixelX(X, L.plot, 0);
        L.zeroLineX = X.PerDot != 0 && x0 > plotLeft && x0 < plotRight;
        L.zeroX = x0;
    }

    // Tick labels.
    for (int a : {kAxisY, kAxisY2}) {
        const CLS_Axis& ax = *s.axes[size_t(a)];
        if (!ax.visible)
            continue;
        for (int i = 0; i <= ax.TicksCount() && ax.TicksCount() > 0; ++i) {
            const QString t = ax.TicksLabel(i);
            const double w = m.textWidth(t);
            const double x = a == kAxisY ? plotLeft - 50 - w : plotRight + 50;
            L.texts.push_back({t, QPointF(x, ax.TicksPos(i) - th / 2)});
        }
        L.labelAreas[size_t(a)] = a == kAxisY
            ? QRectF(QPointF(yColumnRight, plotTop + 1), QPointF(plotLeft, plotBottom - 1))
            : QRectF(QPointF(plotRight, plotTop + 1), QPointF(y2ColumnLeft, plotBottom - 1));
    }
    if (X.visible && X.TicksCount() > 0) {
        placeXLabels(L, X, !Y2.visible, m);
        L.labelAreas[kAxisX] = QRectF(QPointF(plotLeft + 1, plotBottom),
                                      QPointF(plotRight - 1, plotBottom + (X.timeStamp ? 2.5 : 1.5) * th));
    }
    return L;
}

double axisPixelX(const CLS_Axis& axis, const QRectF& plot, double value)
{
    if (axis.PerDot == 0 || !std::isfinite(axis.PerDot))
        return plot.left();
    return oneDecimal(plot.left() + (value - axis.Min) / axis.PerDot);
}

double axisPixelY(const CLS_Axis& axis, const QRectF& plot, double value)
{
    if (axis.PerDot == 0 || !std::isfinite(axis.PerDot))
        return plot.bottom();
    return oneDecimal(plot.bottom() - (value - axis.Min) / axis.PerDot);
}

double axisValueX(const CLS_Axis& axis, const QRectF& plot, double x)
{
    return axis.Min + (x - plot.left()) * axis.PerDot;
}

double axisValueY(const CLS_Axis& axis, const QRectF& plot, double y)
{
    return axis.Min + (plot.bottom() - y) * axis.PerDot;
}

bool clipSegment(QPointF& a, QPointF& b, const QRectF& r)
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return false;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = a;
    a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}
