#pragma once
// Paints a laid-out graph, and the rubber bands over it, on any paint device: the screen
// surface or a printer page. Lengths in the layout are twips; scale gives device pixels
// per twip and origin the device position of the layout's (0, 0).
#include "common/graph/GraphLayout.h"

#include <QColor>
#include <QPalette>
#include <QPointF>

class QPainter;

struct GraphPaintColors
{
    QColor surfaceBack;   // outside the frame, where the legends stand
    QColor surfaceText;
    QColor fore;          // frame line, grid, titles, labels, zero lines
    QColor back;          // inside the frame

    // The screen's colours; the surface's come from the palette when the features say so.
    static GraphPaintColors screen(GraphSurface surface = GraphSurface::White, const QPalette& palette = {});
    static GraphPaintColors print(GraphSurface surface = GraphSurface::White, const QPalette& palette = {});
};

struct GraphDevice
{
    double scale = 1.0 / 15;   // device pixels per twip
    QPointF origin;            // device position of twip (0, 0)
};

void paintGraph(QPainter& painter, const GraphLayout& layout, const GraphScene& scene,
                const GraphDevice& device, const GraphPaintColors& colors);

enum class GraphBandKind { None, XBand, YBand, ZoomBox, Crosshair, XCursor, YCursor, DeltaBox };

struct GraphBand
{
    GraphBandKind kind = GraphBandKind::None;
    QPointF start;     // twips
    QPointF current;   // twips
};

// Draws a band with the inverting pen: drawing the same band twice restores the picture.
void paintGraphBand(QPainter& painter, const GraphLayout& layout, const GraphBand& band,
                    const GraphDevice& device);
