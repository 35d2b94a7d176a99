#pragma once
// The graph's layout: limits, ticks, labels, titles, legends and the plot rectangle,
// computed from the axes and series without painting. All lengths are twips of the
// drawing surface.
#include "common/graph/CLS_Axis.h"
#include "common/graph/CLS_Series.h"

#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <vector>

class QPaintDevice;

// The colours of the drawing surface outside the graph frame, where the legends stand.
enum class GraphSurface {
    White,             // white, with black legend text
    HighlightedText,   // the palette's highlighted-text colour, legend text in the palette's text colour
};

// What the control draws and honours. An older build of the control leaves out the X
// title, the zero lines, the ValuesOff switch and the stick-to-series read-out, and takes
// its surface colours from the palette.
struct GraphFeatures
{
    bool xAxisTitle = true;
    bool zeroLines = true;
    bool valuesSwitch = true;
    bool stickToSeries = true;
    GraphSurface surface = GraphSurface::White;

    // The control of edition 2.02 programs: every feature.
    static GraphFeatures standard() { return {}; }
    // The older control that edition 2.01 programs carry.
    static GraphFeatures edition201() { return {false, false, false, false, GraphSurface::HighlightedText}; }
    bool operator==(const GraphFeatures&) const = default;
};

// Text sizes in twips.
class GraphTextMetrics
{
public:
    virtual ~GraphTextMetrics() = default;
    virtual double textHeight() const = 0;
    virtual double textWidth(const QString& text) const = 0;
};

// Text sizes of a font on a paint device (the screen surface or a printer).
class FontTextMetrics : public GraphTextMetrics
{
public:
    FontTextMetrics(const QFont& font, const QPaintDevice* device);
    double textHeight() const override;
    double textWidth(const QString& text) const override;

private:
    QFont m_font;
    const QPaintDevice* m_device;
    double m_twipsPerPixelX;
    double m_twipsPerPixelY;
};

// The font of the drawing surface: Arial 8.25.
QFont graphFont();

enum GraphAxisIndex { kAxisX = 0, kAxisY = 1, kAxisY2 = 2 };

// What the layout and the drawing read: the control's axes, series and switches.
struct GraphScene
{
    std::array<CLS_Axis*, 3> axes{};
    std::vector<CLS_Series*> series;
    bool legendsOn = true;
    bool zeroOn = false;
    GraphFeatures features;
    // The size of a lower right corner of the surface where a control of the caller's stands
    // (none when empty): the legends stand above it and the frame left of it.
    QSizeF keptCorner;
};

struct GraphLegend
{
    int series = 0;
    QLineF line;          // the colour sample, 3 wide
    QPointF textTopLeft;
    QString text;
    QRectF hitBox;
};

struct GraphText
{
    QString text;
    QPointF topLeft;
};

struct GraphLayout
{
    double width = 0;
    double height = 0;
    double th = 0;   // text height of "X"
    double wx = 0;   // text width of "X"
    QRectF frame;    // the outer frame box; the legends stand right of it
    QRectF plot;
    double xLabelBand = 0;
    std::vector<GraphLegend> legends;
    std::vector<GraphText> texts;   // titles and tick labels, in the foreground colour
    std::vector<double> xTicks;     // tick positions, first and last on the plot border
    std::vector<double> yTicks;
    bool zeroLineY = false;         // horizontal line at Y value 0
    double zeroY = 0;
    bool zeroLineX = false;         // vertical line at X value 0
    double zeroX = 0;
    // Where the mouse works an axis; empty for a hidden axis.
    std::array<QRectF, 3> labelAreas;
    bool xTitleShown = false;
};

// Recomputes every axis' visibility, data range, automatic limits, format, ticks and
// PerDot, and lays out the graph on a surface of width x height twips.
GraphLayout layoutGraph(const GraphScene& scene, double width, double height,
                        const GraphTextMetrics& metrics);

// Position of a value on an axis and value at a position, in twips of the plot. An axis
// without span (PerDot 0) maps everything to the plot's left or bottom edge. An X axis
// hidden only for lack of room still places the points: its labels are what is missing.
double axisPixelX(const CLS_Axis& axis, const QRectF& plot, double value);
double axisPixelY(const CLS_Axis& axis, const QRectF& plot, double value);
double axisValueX(const CLS_Axis& axis, const QRectF& plot, double x);
double axisValueY(const CLS_Axis& axis, const QRectF& plot, double y);

// Clips a segment to a rectangle by linear interpolation at its edges; false when no
// part of it lies inside.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& rect);
