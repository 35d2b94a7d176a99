/*
 * Draws the suite's pictures with QPainter rather than loading image files. Each public call
 * checks the number and size, makes a transparent square pixmap, and scales the painter so that a
 * 32-unit grid fills it. It then hands the painter to drawNumber, which builds each picture from
 * small shape helpers. hasResourceIcon and drawNumber's cases list the same numbers; a number
 * accepted by the first without a case in the second would give a blank transparent pixmap.
 * informationIcon draws the design picture the same way, outside the numbered set.
 */
#include "common/controls/msgbox/ResourceIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace {

// Every picture is drawn on a 32 x 32 grid and scaled to the size asked for.
constexpr double kGrid = 32.0;

// The fill makes everything outside the drawn shapes see-through; a new QPixmap's pixels are
// otherwise undefined.
QPixmap canvas(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

// Scaling by size / 32 lets every helper work in grid units, pen widths included. For 48 pixels
// the factor is 1.5, so the grid point (16, 16) lands on pixel (24, 24).
void begin(QPainter& p, int size)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / kGrid, size / kGrid);
}

// The circle spans 2..30 on both axes, leaving room for half of the 1.5-unit rim so it is not
// clipped at the pixmap's edge.
void disc(QPainter& p, const QColor& fill, const QColor& rim)
{
    p.setPen(QPen(rim, 1.5));
    p.setBrush(fill);
    p.drawEllipse(QRectF(2, 2, 28, 28));
}

// The pixel size is in grid units, because the painter is already scaled: 20 on a 64-pixel icon
// draws 40 pixels high.
void glyph(QPainter& p, const QString& text, const QColor& colour, const QRectF& box, int pixelSize)
{
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(pixelSize);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

// Two diagonals, each inset equally from the grid's corners. An inset of 10 gives strokes running
// from 10 to 22 on both axes.
void cross(QPainter& p, const QColor& colour, double inset, double width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(inset, inset), QPointF(kGrid - inset, kGrid - inset));
    p.drawLine(QPointF(kGrid - inset, inset), QPointF(inset, kGrid - inset));
}

void tick(QPainter& p, const QColor& colour, double width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPolygonF line;
    line << QPointF(8, 16.5) << QPointF(13.5, 22) << QPointF(24, 10);
    p.drawPolyline(line);
}

// The arc starts at the top of a 20-unit ring and sweeps 270 degrees. Qt counts angles in
// sixteenths of a degree, counterclockwise positive, so the negative sweep runs clockwise. The
// filled head is drawn without a pen so that it keeps its exact outline. It sits at the ring's
// top, its tip at x 18 for clockwise and x 14 otherwise.
void roundArrow(QPainter& p, const QColor& colour, bool clockwise)
{
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(6, 6, 20, 20);
    p.drawArc(ring, clockwise ? 90 * 16 : 90 * 16, clockwise ? -270 * 16 : 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPolygonF head;
    if (clockwise)
        head << QPointF(11, 1) << QPointF(18, 6) << QPointF(11, 11);
    else
        head << QPointF(21, 1) << QPointF(14, 6) << QPointF(21, 11);
    p.drawPolygon(head);
}

// The idle pictures: a unit with its status lamp, lit in one frame and dark in the other.
void idle(QPainter& p, bool lit)
{
    p.setPen(QPen(QColor(70, 70, 70), 1.5));
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(4, 6, 24, 20), 3, 3);
    p.setBrush(QColor(40, 60, 90));
    p.drawRect(QRectF(7, 9, 18, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? QColor(40, 200, 60) : QColor(60, 100, 60));
    p.drawEllipse(QRectF(21, 20, 4, 4));
}

// The busy pictures: four sectors, one bright, the bright one moving round frame by frame.
void busy(QPainter& p, int frame)
{
    // Sector i starts at 90 - 90·i degrees and sweeps 90 clockwise, so 0 is top right, 1 bottom
    // right, 2 bottom left and 3 top left. Stepping frame from 0 to 3 moves the bright sector
    // clockwise.
    const QRectF ring(3, 3, 26, 26);
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(i == frame ? QColor(30, 110, 230) : QColor(170, 195, 230));
        p.drawPie(ring, (90 - 90 * i) * 16, -90 * 16);
    }
    // The white centre is drawn last, over the sectors' points, turning the pie into a ring.
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(11, 11, 10, 10));
}

// A number without a case leaves the canvas blank; resourceIcon only calls this after
// hasResourceIcon has accepted the number.
void drawNumber(QPainter& p, int number)
{
    switch (number) {
    case 110:
        disc(p, QColor(210, 30, 30), QColor(140, 0, 0));
        cross(p, Qt::white, 10, 3.5);
        break;
    case 111: {
        p.setPen(QPen(QColor(150, 110, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(250, 205, 30));
        QPolygonF tri;
        tri << QPointF(16, 2.5) << QPointF(30, 28.5) << QPointF(2, 28.5);
        p.drawPolygon(tri);
        glyph(p, QStringLiteral("!"), Qt::black, QRectF(0, 7, 32, 22), 19);
        break;
    }
    case 113:
        disc(p, QColor(40, 100, 210), QColor(20, 60, 140));
        glyph(p, QStringLiteral("?"), Qt::white, QRectF(0, 0, 32, 32), 20);
        break;
    case 114:
    case 115:
        // 115 is the lit frame and 114 the dark one.
        idle(p, number == 115);
        break;
    case 116:
    case 117:
    case 118:
    case 119:
        // The frame is number - 116, so 117 lights sector 1 (bottom right).
        busy(p, number - 116);
        break;
    case 200: {
        p.setPen(QPen(QColor(90, 60, 30), 1.5));
        p.setBrush(QColor(180, 130, 70));
        p.drawRect(QRectF(5, 3, 14, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 140, 50));
        QPolygonF arrow;
        arrow << QPointF(14, 13) << QPointF(22, 13) << QPointF(22, 8) << QPointF(30, 16)
              << QPointF(22, 24) << QPointF(22, 19) << QPointF(14, 19);
        p.drawPolygon(arrow);
        break;
    }
    case 204:
        roundArrow(p, QColor(200, 60, 20), true);
        break;
    case 300:
        p.setPen(QPen(QColor(90, 90, 90), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 3, 20, 26));
        tick(p, QColor(20, 150, 50), 3.5);
        break;
    case 301:
        cross(p, QColor(200, 30, 30), 8, 4);
        break;
    case 302:
        disc(p, QColor(30, 160, 60), QColor(10, 100, 30));
        tick(p, Qt::white, 3.5);
        break;
    case 303:
        roundArrow(p, QColor(30, 90, 200), false);
        break;
    case 304:
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.setBrush(QColor(230, 230, 200));
        p.drawRect(QRectF(3, 8, 10, 16));
        p.drawLine(QPointF(13, 12), QPointF(20, 12));
        p.drawLine(QPointF(13, 20), QPointF(29, 20));
        p.setPen(QPen(QColor(60, 60, 60), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 12), QPointF(28, 6));
        break;
    case 400: {
        // A chart being wiped: axes, a trace and an eraser over its end.
        p.setPen(QPen(QColor(90, 90, 90), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 4, 26, 24));
        p.setPen(QPen(QColor(40, 40, 40), 1.5));
        p.drawLine(QPointF(7, 8), QPointF(7, 24));
        p.drawLine(QPointF(7, 24), QPointF(26, 24));
        p.setPen(QPen(QColor(30, 90, 200), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPolygonF trace;
        trace << QPointF(8, 20) << QPointF(12, 13) << QPointF(16, 17) << QPointF(20, 10);
        p.drawPolyline(trace);
        // The eraser is drawn in its own frame, centred on (22, 18) and turned 35 degrees
        // counterclockwise (y grows downward). restore returns the painter to the plain grid
        // scale.
        p.save();
        p.translate(22, 18);
        p.rotate(-35);
        p.setPen(QPen(QColor(120, 40, 60), 1));
        p.setBrush(QColor(240, 120, 150));
        p.drawRoundedRect(QRectF(-6, -4, 12, 8), 1.5, 1.5);
        p.setBrush(QColor(60, 90, 200));
        p.drawRect(QRectF(-6, -4, 4, 8));
        p.restore();
        break;
    }
    case 401:
        p.setPen(QPen(QColor(20, 60, 140), 1.2));
        p.setBrush(QColor(40, 100, 210));
        p.drawRoundedRect(QRectF(7, 5, 7, 22), 1.5, 1.5);
        p.drawRoundedRect(QRectF(18, 5, 7, 22), 1.5, 1.5);
        break;
    case 402: {
        p.setPen(QPen(QColor(10, 100, 30), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(30, 160, 60));
        QPolygonF play;
        play << QPointF(8, 4) << QPointF(27, 16) << QPointF(8, 28);
        p.drawPolygon(play);
        break;
    }
    default:
        break;
    }
}

} // namespace

// The ranges leave gaps: 112 gives false, 113..119 all give true, and 305 gives false.
bool hasResourceIcon(int number)
{
    return number == 110 || number == 111 || (number >= 113 && number <= 119) || number == 200
        || number == 204 || (number >= 300 && number <= 304) || (number >= 400 && number <= 402);
}

// A null pixmap comes back for an unknown number or a size of zero or less; callers can test it
// with isNull.
QPixmap resourceIcon(int number, int sizePixels)
{
    if (!hasResourceIcon(number) || sizePixels <= 0)
        return {};
    QPixmap pm = canvas(sizePixels);
    QPainter p(&pm);
    begin(p, sizePixels);
    drawNumber(p, number);
    return pm;
}

// Same disc colours as picture 113, but with a serif "i" whose box is moved one unit down from
// centre.
QPixmap informationIcon(int sizePixels)
{
    if (sizePixels <= 0)
        return {};
    QPixmap pm = canvas(sizePixels);
    QPainter p(&pm);
    begin(p, sizePixels);
    disc(p, QColor(40, 100, 210), QColor(20, 60, 140));
    QFont f(QStringLiteral("Times New Roman"));
    f.setBold(true);
    f.setItalic(false);
    f.setPixelSize(22);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 1, 32, 32), Qt::AlignCenter, QStringLiteral("i"));
    return pm;
}
