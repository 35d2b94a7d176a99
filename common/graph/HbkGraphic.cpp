/*
 * A QWidget that shows three axes and a list of series as a graph, paints it into an offscreen
 * image, and lets the mouse zoom, pan, measure and read values. GraphRedraw lays the scene out
 * with layoutGraph into m_layout and paints it into m_surface; paintEvent copies that image to the
 * screen with any rubber band from currentBand drawn over a copy. Mouse handling runs through
 * m_state: a press starts a zoom box, delta box or axis band, moves update the band or a crosshair
 * or axis cursor, and a release applies zoomAxis and redraws. The hit tests and value read-outs
 * all work on m_layout in twips, so a redraw must follow any change that moves the layout.
 * m_drawing stops mouse handling while a layout or paint is running.
 */
#include "common/graph/HbkGraphic.h"

#include "common/graph/AxisPanSpinner.h"
#include "common/graph/GraphScale.h"
#include "common/platform/SystemSound.h"
#include "common/text/NumberText.h"

#include <QColorDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The default size in twips; at 96 dpi, 15 twips per pixel, sizeHint gives 283 x 109 pixels.
constexpr double kDesignWidth = 4245;    // twips
constexpr double kDesignHeight = 1635;
constexpr double kReadoutOffset = 200;   // the read-out stands this far right of and below the pointer

const QString kLineBreak = QStringLiteral("\r\n");

std::optional<QColor> askColor(const QColor& current, QWidget* parent)
{
    const QColor c = QColorDialog::getColor(current, parent);
    // A cancelled QColorDialog returns an invalid colour, which becomes "no choice".
    if (!c.isValid())
        return std::nullopt;
    return c;
}

double clampTo(double v, double lo, double hi)
{
    // A plot narrower than zero keeps the low edge instead of passing std::clamp a reversed range.
    return hi < lo ? lo : std::clamp(v, lo, hi);
}

bool contains(const QRectF& r, const QPointF& p)
{
    // An empty rectangle never contains a point; the edges count as inside.
    return r.width() > 0 && r.height() > 0 && p.x() >= r.left() && p.x() <= r.right()
           && p.y() >= r.top() && p.y() <= r.bottom();
}

}   // namespace

HbkGraphic::HbkGraphic(QWidget* parent, std::shared_ptr<GraphClock> clock, const GraphFeatures& features)
    : QWidget(parent), m_features(features),
      m_clock(clock ? std::move(clock) : std::make_shared<SystemGraphClock>()),
      m_chooseColor(askColor)
{
    for (auto& a : m_axes)
        a = std::make_shared<CLS_Axis>();
    setSeriesCount(1);

    // Tracking lets moves with no button pressed reach mouseMoveEvent for the crosshair read-out.
    setMouseTracking(true);
    // paintEvent fills every pixel itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_values = new QLabel(this);
    m_values->setFrameShape(QFrame::Box);
    m_values->setAutoFillBackground(true);
    QPalette pal = m_values->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 128));
    pal.setColor(QPalette::WindowText, Qt::black);
    m_values->setPalette(pal);
    m_values->setFont(graphFont());
    // The read-out stands under the pointer; without this it would take the move events that keep
    // it placed.
    m_values->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_values->hide();
    m_valuesTimer = m_clock->createTimer([this] { onValuesTimer(); });

    for (int a = 0; a < 3; ++a) {
        // Spinner a serves axis a: the X axis gets a horizontal one, both Y axes vertical ones;
        // each click pans that axis.
        auto* spin = new AxisPanSpinner(a == kAxisX ? Qt::Horizontal : Qt::Vertical, this);
        connect(spin, &AxisPanSpinner::upClicked, this, [this, a] { panAxis(a, true); });
        connect(spin, &AxisPanSpinner::downClicked, this, [this, a] { panAxis(a, false); });
        m_axisPan[size_t(a)] = spin;
    }
    resize(sizeHint());
}

HbkGraphic::~HbkGraphic() = default;

QSize HbkGraphic::sizeHint() const
{
    const double tpp = twipsPerPixel();
    return QSize(int(std::lround(kDesignWidth / tpp)), int(std::lround(kDesignHeight / tpp)));
}

double HbkGraphic::twipsPerPixel() const
{
    // Twips per pixel from the logical dpi; max guards against a zero dpi.
    return 1440.0 / std::max(1, logicalDpiX());
}

QPoint HbkGraphic::twipsToPixels(const QPointF& t) const
{
    const double tpp = twipsPerPixel();
    return QPoint(int(std::lround(t.x() / tpp)), int(std::lround(t.y() / tpp)));
}

QPointF HbkGraphic::pixelsToTwips(const QPointF& p) const
{
    const double tpp = twipsPerPixel();
    return QPointF(p.x() * tpp, p.y() * tpp);
}

GraphDevice HbkGraphic::screenDevice() const
{
    return GraphDevice{1.0 / twipsPerPixel(), QPointF(0, 0)};
}

GraphScene HbkGraphic::scene() const
{
    GraphScene s;
    for (int a = 0; a < 3; ++a)
        s.axes[size_t(a)] = m_axes[size_t(a)].get();
    for (const auto& ser : m_series)
        s.series.push_back(ser.get());
    s.legendsOn = m_legendsOn;
    s.zeroOn = m_zeroOn;
    s.features = m_features;
    return s;
}

// ---- members -------------------------------------------------------------------------

CLS_Series& HbkGraphic::Series(int index)
{
    // An out-of-range index gets a freshly reset scratch series, so the caller's reads and writes
    // touch no real series.
    if (index < 0 || index >= SeriesCount()) {
        qWarning("HbkGraphic::Series: no series %d of %d", index, SeriesCount());
        m_scratchSeries = CLS_Series();
        return m_scratchSeries;
    }
    return *m_series[size_t(index)];
}

std::shared_ptr<CLS_Series> HbkGraphic::seriesObject(int index) const
{
    return index >= 0 && index < SeriesCount() ? m_series[size_t(index)] : nullptr;
}

void HbkGraphic::setSeries(int index, std::shared_ptr<CLS_Series> series)
{
    // A null object or an index outside the present count leaves the list unchanged.
    if (index >= 0 && index < SeriesCount() && series)
        m_series[size_t(index)] = std::move(series);
}

CLS_Axis& HbkGraphic::Axis(int index)
{
    if (index < 0 || index > 2) {
        qWarning("HbkGraphic::Axis: no axis %d", index);
        m_scratchAxis = CLS_Axis();
        return m_scratchAxis;
    }
    return *m_axes[size_t(index)];
}

std::shared_ptr<CLS_Axis> HbkGraphic::axisObject(int index) const
{
    return index >= 0 && index <= 2 ? m_axes[size_t(index)] : nullptr;
}

void HbkGraphic::setAxis(int index, std::shared_ptr<CLS_Axis> axis)
{
    if (index >= 0 && index <= 2 && axis)
        m_axes[size_t(index)] = std::move(axis);
}

void HbkGraphic::setStickToSeries(int series)
{
    // The value counts series from 1, and 0 turns the stick off; anything outside 0..SeriesCount()
    // becomes 0.
    m_stickToSeries = series < 0 || series > SeriesCount() ? 0 : series;
}

void HbkGraphic::setSeriesCount(int count)
{
    count = std::max(count, 0);
    if (count == SeriesCount())
        return;
    // A stick-to-series number above the new count would name a series that no longer exists.
    if (count < m_stickToSeries)
        m_stickToSeries = 0;
    const int old = SeriesCount();
    m_series.resize(size_t(count));
    // Existing series are kept; only the added ones are created, each emptied with DataClear.
    for (int i = old; i < count; ++i) {
        m_series[size_t(i)] = std::make_shared<CLS_Series>();
        m_series[size_t(i)]->DataClear();
    }
}

void HbkGraphic::setColorChooser(ColorChooser chooser)
{
    // An empty chooser restores the colour dialog.
    m_chooseColor = chooser ? std::move(chooser) : ColorChooser(askColor);
}

AxisPanSpinner* HbkGraphic::axisPan(int index) const
{
    return index >= 0 && index <= 2 ? m_axisPan[size_t(index)] : nullptr;
}

bool HbkGraphic::readoutShown() const
{
    return !m_values->isHidden();
}

// ---- drawing -------------------------------------------------------------------------

void HbkGraphic::GraphRedraw()
{
    // Mouse handlers return early while this is set, so they never read a half-built layout.
    m_drawing = true;
    const QSize px = size();
    const double tpp = twipsPerPixel();
    // The image is recreated only when the widget size changes; an empty size leaves no image.
    if (m_surface.size() != px) {
        m_surface = px.isEmpty() ? QImage() : QImage(px, QImage::Format_RGB32);
        if (!m_surface.isNull()) {
            // The image takes the screen's dpi, so text metrics measured on it match the widget's:
            // 96 dpi gives 3780 dots per metre.
            const int dpm = int(std::lround(logicalDpiX() / 0.0254));
            m_surface.setDotsPerMeterX(dpm);
            m_surface.setDotsPerMeterY(dpm);
        }
    }
    GraphScene s = scene();
    // The corner is the screen's: a printed graph has no control in it.
    s.keptCorner = QSizeF(m_keptCorner.width() * tpp, m_keptCorner.height() * tpp);
    // With no image the layout is still computed, so hit tests and read-outs have geometry to work
    // on.
    if (m_surface.isNull()) {
        const FontTextMetrics metrics(graphFont(), this);
        m_layout = layoutGraph(s, px.width() * tpp, px.height() * tpp, metrics);
    } else {
        const FontTextMetrics metrics(graphFont(), &m_surface);
        m_layout = layoutGraph(s, px.width() * tpp, px.height() * tpp, metrics);
        QPainter p(&m_surface);
        paintGraph(p, m_layout, s, screenDevice(), GraphPaintColors::screen(m_features.surface, palette()));
    }
    m_drawing = false;
    // The new picture reaches the screen only through paintEvent.
    update();
}

void HbkGraphic::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A surface in the palette's colours follows a change of the palette.
    if (event->type() == QEvent::PaletteChange && m_features.surface != GraphSurface::White && !m_surface.isNull())
        GraphRedraw();
}

void HbkGraphic::GraphPrint(QPainter& printer, double x, double y, double w, double h)
{
    m_drawing = true;
    const QPaintDevice* device = printer.device();
    const GraphScene s = scene();
    const FontTextMetrics metrics(graphFont(), device);
    const GraphLayout printed = layoutGraph(s, w, h, metrics);
    // Device pixels per twip, and the origin in device pixels: at 600 dpi the scale is 600 / 1440,
    // about 0.42.
    const double scale = std::max(1, device->logicalDpiX()) / 1440.0;
    paintGraph(printer, printed, s, GraphDevice{scale, QPointF(x * scale, y * scale)},
               GraphPaintColors::print(m_features.surface, palette()));
    m_drawing = false;
    // The axes now hold the printed layout's ticks and scales; the screen's come back.
    GraphRedraw();
}

GraphBand HbkGraphic::currentBand() const
{
    GraphBand b;
    b.start = m_start;
    b.current = m_current;
    // The Y and Y2 bands draw the same band kind; only the axis they zoom differs.
    switch (m_state) {
    case MouseState::XBand: b.kind = GraphBandKind::XBand; break;
    case MouseState::YBand:
    case MouseState::Y2Band: b.kind = GraphBandKind::YBand; break;
    case MouseState::ZoomBox: b.kind = GraphBandKind::ZoomBox; break;
    case MouseState::Crosshair: b.kind = GraphBandKind::Crosshair; break;
    case MouseState::XCursor: b.kind = GraphBandKind::XCursor; break;
    case MouseState::YCursor: b.kind = GraphBandKind::YCursor; break;
    case MouseState::DeltaBox: b.kind = GraphBandKind::DeltaBox; break;
    case MouseState::Idle: b.kind = GraphBandKind::None; break;
    }
    return b;
}

void HbkGraphic::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_surface.isNull()) {
        // Before the first non-empty layout there is no image to show, so the widget shows plain
        // white.
        p.fillRect(rect(), Qt::white);
        return;
    }
    const GraphBand band = currentBand();
    if (band.kind == GraphBandKind::None) {
        p.drawImage(0, 0, m_surface);
        return;
    }
    // The band is drawn over a copy, so the surface keeps the clean picture that the
    // stick-to-series search reads.
    QImage frame = m_surface.copy();
    {
        QPainter fp(&frame);
        paintGraphBand(fp, m_layout, band, screenDevice());
    }
    p.drawImage(0, 0, frame);
}

void HbkGraphic::resizeEvent(QResizeEvent*)
{
    GraphRedraw();
}

// ---- mouse ---------------------------------------------------------------------------

bool HbkGraphic::isDragging() const
{
    // Only these states are dragged from a press to a release; the crosshair and cursors follow
    // the pointer without a press.
    switch (m_state) {
    case MouseState::XBand:
    case MouseState::YBand:
    case MouseState::Y2Band:
    case MouseState::ZoomBox:
    case MouseState::DeltaBox: return true;
    default: return false;
    }
}

int HbkGraphic::labelAreaAt(const QPointF& t) const
{
    // Axes are tested in index order, so where label areas overlap the lower index wins.
    for (int a = 0; a < 3; ++a)
        if (m_axes[size_t(a)]->visible && contains(m_layout.labelAreas[size_t(a)], t))
            return a;
    return -1;
}

int HbkGraphic::legendAt(const QPointF& t) const
{
    for (const GraphLegend& g : m_layout.legends)
        if (contains(g.hitBox, t))
            return g.series;
    return -1;
}

double HbkGraphic::stickY(const QPointF& t) const
{
    const int n = m_stickToSeries;
    if (n < 1 || n > SeriesCount() || m_surface.isNull())
        return t.y();
    // The series number is 1-based; only the RGB bits are compared, the alpha bits are masked off.
    const QRgb wanted = m_series[size_t(n - 1)]->qColor().rgb() & 0xFFFFFF;
    const QPoint top = twipsToPixels(m_layout.plot.topLeft());
    const QPoint bottom = twipsToPixels(m_layout.plot.bottomRight());
    const int x = twipsToPixels(t).x();
    if (x < 0 || x >= m_surface.width())
        return t.y();
    // The pixel column under the pointer is scanned from the plot's top down, and the first pixel
    // in the series' colour gives the y; if none matches, the pointer's own y is kept.
    for (int y = std::max(0, top.y()); y <= bottom.y() && y < m_surface.height(); ++y)
        if ((m_surface.pixel(x, y) & 0xFFFFFF) == wanted)
            return pixelsToTwips(QPointF(x, y)).y();
    return t.y();
}

void HbkGraphic::endBand()
{
    m_state = MouseState::Idle;
    update();
}

void HbkGraphic::mousePressEvent(QMouseEvent* event)
{
    // A press during a redraw or print is dropped.
    if (m_drawing)
        return;
    const QPointF t = pixelsToTwips(event->position());
    const Qt::MouseButton button = event->button();
    // Any press cancels a read-out that was waiting to appear.
    m_valuesTimer->stop();

    if (contains(m_layout.plot, t)) {
        if (button == Qt::LeftButton || button == Qt::RightButton) {
            endBand();
            // Left starts a zoom box, right a delta box; the press time is kept for the hold check
            // on release.
            m_state = button == Qt::LeftButton ? MouseState::ZoomBox : MouseState::DeltaBox;
            m_start = m_current = t;
            m_pressTime = m_clock->nowMs();
            update();
        }
        return;
    }
    if (const int a = labelAreaAt(t); a >= 0) {
        CLS_Axis& ax = *m_axes[size_t(a)];
        if (button == Qt::LeftButton) {
            endBand();
            // Shift with left on a zoomed axis shows that axis's pan spinner instead of starting a
            // band.
            if ((event->modifiers() & Qt::ShiftModifier) && ax.ZoomOn) {
                placePanSpinner(a, t);
                m_axisPan[size_t(a)]->show();
                m_axisPan[size_t(a)]->raise();
            } else {
                hideReadout();
                m_pressTime = m_clock->nowMs();
                // The band states share their numeric values with the axis indices, so axis a
                // starts the band for axis a.
                m_state = MouseState(a);
                m_start = m_current = t;
                update();
            }
        } else if (button == Qt::RightButton && ax.ZoomOn) {
            // Right on a zoomed axis's labels restores its limits from before the first zoom.
            unzoomAxis(a);
            GraphRedraw();
        }
        return;
    }
    // Only a left click on a legend opens the colour chooser for its series.
    if (const int s = legendAt(t); s >= 0 && button == Qt::LeftButton)
        chooseSeriesColor(s);
}

void HbkGraphic::mouseMoveEvent(QMouseEvent* event)
{
    QPointF t = pixelsToTwips(event->position());
    // MouseMove is emitted before the drawing check, so listeners get every move, even during a
    // redraw.
    emit MouseMove(event->buttons(), event->modifiers(), t.x(), t.y());
    if (m_drawing)
        return;
    const QRectF& plot = m_layout.plot;

    // Sticking applies only with no button held, so a drag is never pulled onto a series.
    if (m_features.stickToSeries && m_stickToSeries > 0 && event->buttons() == Qt::NoButton && contains(plot, t))
        t.setY(stickY(t));

    switch (m_state) {
    case MouseState::XBand:
        // A band's moving end is kept inside the plot; an X band changes only x, a Y band only y.
        m_current.setX(clampTo(t.x(), plot.left(), plot.right()));
        hideReadout();
        break;
    case MouseState::YBand:
    case MouseState::Y2Band:
        m_current.setY(clampTo(t.y(), plot.top(), plot.bottom()));
        hideReadout();
        break;
    case MouseState::ZoomBox:
    case MouseState::DeltaBox:
        m_current = QPointF(clampTo(t.x(), plot.left(), plot.right()), clampTo(t.y(), plot.top(), plot.bottom()));
        break;
    case MouseState::Crosshair:
    case MouseState::XCursor:
    case MouseState::YCursor:
        // Pointer-following states drop to Idle and are chosen again below from where the pointer
        // is now.
        m_state = MouseState::Idle;
        break;
    case MouseState::Idle: break;
    }
    // A shown spinner sits under the pointer; a move over the graph means the pointer left it.
    hidePanSpinners();
    update();

    const bool dragging = isDragging();
    if (contains(plot, t)) {
        // Delta and zoom box read-outs show at once; the crosshair's waits for the timer.
        if (m_state == MouseState::DeltaBox) {
            m_readout = deltaText();
            showReadoutNow(t);
        } else if (m_state == MouseState::ZoomBox) {
            m_readout = zoomBoxText();
            showReadoutNow(t);
        } else if (!dragging) {
            m_state = MouseState::Crosshair;
            m_current = t;
            QStringList lines;
            for (int a = 0; a < 3; ++a)
                if (m_axes[size_t(a)]->visible)
                    lines << axisLine(a, t);
            m_readout = lines.join(kLineBreak);
            restartReadout(t);
        }
        return;
    }
    if (!dragging) {
        if (const int a = labelAreaAt(t); a >= 0) {
            // Over an axis's labels the read-out shows that axis alone, and its spinner is placed,
            // not shown, so a shift-click can show it there.
            m_state = a == kAxisX ? MouseState::XCursor : MouseState::YCursor;
            m_cursorAxis = a;
            m_current = t;
            m_readout = axisLine(a, t);
            placePanSpinner(a, t);
            restartReadout(t);
            return;
        }
    }
    hideReadout();
}

void HbkGraphic::mouseReleaseEvent(QMouseEvent*)
{
    if (m_drawing || !isDragging())
        return;
    const MouseState state = m_state;
    m_state = MouseState::Idle;
    update();
    switch (state) {
    case MouseState::XBand:
        // A band with no extent is a click and leaves the axis as it is.
        if (m_start.x() != m_current.x()) {
            zoomAxis(kAxisX, m_start.x(), m_current.x());
            GraphRedraw();
        }
        break;
    case MouseState::YBand:
    case MouseState::Y2Band:
        if (m_start.y() != m_current.y()) {
            zoomAxis(int(state), m_start.y(), m_current.y());
            GraphRedraw();
        }
        break;
    case MouseState::ZoomBox:
        hideReadout();
        // A quick click, or a box flat in either direction, makes no zoom.
        if (m_clock->nowMs() - m_pressTime > kZoomHoldMs && m_start.x() != m_current.x()
            && m_start.y() != m_current.y()) {
            // Every value is read on the present scales before any axis changes.
            // An axis without a visible series is left alone: zooming its zero span
            // would freeze it at 0 once a series is shown on it.
            const bool vis[3] = {m_axes[0]->visible, m_axes[1]->visible, m_axes[2]->visible};
            if (vis[kAxisY])
                zoomAxis(kAxisY, m_start.y(), m_current.y());
            if (vis[kAxisY2])
                zoomAxis(kAxisY2, m_start.y(), m_current.y());
            if (vis[kAxisX])
                zoomAxis(kAxisX, m_start.x(), m_current.x());
            GraphRedraw();
        }
        break;
    case MouseState::DeltaBox:
        hideReadout();
        break;
    default: break;
    }
}

void HbkGraphic::mouseDoubleClickEvent(QMouseEvent*)
{
    emit dblClick();
}

void HbkGraphic::leaveEvent(QEvent*)
{
    // Without this the read-out would appear after the pointer has left the graph.
    m_valuesTimer->stop();
    if (m_state == MouseState::Crosshair || m_state == MouseState::XCursor || m_state == MouseState::YCursor) {
        m_state = MouseState::Idle;
        hideReadout();
        update();
    }
}

// ---- read-out ------------------------------------------------------------------------

double HbkGraphic::valueAt(int axis, const QPointF& t) const
{
    const CLS_Axis& ax = *m_axes[size_t(axis)];
    return axis == kAxisX ? axisValueX(ax, m_layout.plot, t.x()) : axisValueY(ax, m_layout.plot, t.y());
}

QString HbkGraphic::axisLine(int axis, const QPointF& t) const
{
    const CLS_Axis& ax = *m_axes[size_t(axis)];
    // X values use the axis's own label format, which can be a date pattern; Y values always show
    // two decimals.
    const QString fmt = axis == kAxisX ? ax.Format_Label : QStringLiteral("0.00");
    QString line = ax.Title + QStringLiteral(": ") + formatAxisValue(valueAt(axis, t), fmt);
    if (ax.ZoomOn)
        line += QStringLiteral(" (Zoom)");
    return line;
}

QString HbkGraphic::zoomBoxText() const
{
    QStringList lines;
    for (int a = 0; a < 3; ++a) {
        const CLS_Axis& ax = *m_axes[size_t(a)];
        if (!ax.visible)
            continue;
        const QString fmt = a == kAxisX ? ax.Format_Label : QStringLiteral("0.00");
        lines << ax.Title + QStringLiteral(": From ") + formatAxisValue(valueAt(a, m_start), fmt)
                     + QStringLiteral(" To ") + formatAxisValue(valueAt(a, m_current), fmt);
    }
    return lines.join(kLineBreak);
}

QString HbkGraphic::deltaText() const
{
    QStringList lines;
    for (int a = 0; a < 3; ++a) {
        const CLS_Axis& ax = *m_axes[size_t(a)];
        if (!ax.visible)
            continue;
        const double diff = valueAt(a, m_current) - valueAt(a, m_start);
        // A time-stamped X axis holds day serials, so its difference is written in days and
        // HH:MM:SS.
        const QString text = a == kAxisX && ax.timeStamp ? formatDayDelta(diff) : fixedText(diff, 2);
        lines << ax.Title + QStringLiteral(": ") + text + QStringLiteral(" (Delta)");
    }
    return lines.join(kLineBreak);
}

void HbkGraphic::placeReadout(const QPointF& at)
{
    QString shown = m_readout;
    // The read-out text keeps CRLF breaks; the label shows plain newlines.
    shown.replace(kLineBreak, QStringLiteral("\n"));
    m_values->setText(shown);
    m_values->adjustSize();
    const QPoint p = twipsToPixels(at);
    const QPoint offset = twipsToPixels(QPointF(kReadoutOffset, kReadoutOffset));
    int x = p.x() + offset.x();
    int y = p.y() + offset.y();
    // Near the right or bottom edge the label goes to the other side of the pointer.
    if (x + m_values->width() > width())
        x = std::max(0, p.x() - offset.x() - m_values->width());
    if (y + m_values->height() > height())
        y = std::max(0, p.y() - offset.y() - m_values->height());
    m_values->move(x, y);
    m_values->raise();
}

void HbkGraphic::showReadoutNow(const QPointF& at)
{
    placeReadout(at);
    m_values->show();
}

void HbkGraphic::restartReadout(const QPointF& at)
{
    placeReadout(at);
    m_valuesTimer->start(kValuesDelayMs);
}

void HbkGraphic::hideReadout()
{
    m_valuesTimer->stop();
    m_values->hide();
}

void HbkGraphic::onValuesTimer()
{
    // With the values switch in the features, m_valuesOff suppresses the delayed read-out.
    if (m_features.valuesSwitch && m_valuesOff)
        return;
    m_values->show();
}

void HbkGraphic::hidePanSpinners()
{
    for (AxisPanSpinner* s : m_axisPan)
        s->hide();
}

void HbkGraphic::placePanSpinner(int axis, const QPointF& at)
{
    const QRectF area = m_layout.labelAreas[size_t(axis)];
    const QPoint tl = twipsToPixels(area.topLeft());
    const QPoint br = twipsToPixels(area.bottomRight());
    const QPoint p = twipsToPixels(at);
    AxisPanSpinner* spin = m_axisPan[size_t(axis)];
    if (axis == kAxisX) {
        // The X spinner fills the label area's height, at least 12 pixels, is twice as wide, and
        // is centred on the pointer's x.
        const int h = std::max(12, br.y() - tl.y());
        const int w = 2 * h;
        spin->setGeometry(p.x() - w / 2, tl.y(), w, h);
    } else {
        const int w = std::max(12, br.x() - tl.x());
        // A Y spinner spans its label area's width and is at least 20 pixels tall, or twice
        // m_layout.th in pixels if that is more, centred on the pointer's y.
        const int h = std::max(20, twipsToPixels(QPointF(0, 2 * m_layout.th)).y());
        spin->setGeometry(tl.x(), p.y() - h / 2, w, h);
    }
}

// ---- zoom, pan, colour ---------------------------------------------------------------

void HbkGraphic::zoomAxis(int axis, double from, double to)
{
    CLS_Axis& ax = *m_axes[size_t(axis)];
    // Both ends are read on the axis's present scale; the plot's y grows downwards, so the drag
    // direction can give v1 above v2.
    const double v1 = axis == kAxisX ? axisValueX(ax, m_layout.plot, from) : axisValueY(ax, m_layout.plot, from);
    const double v2 = axis == kAxisX ? axisValueX(ax, m_layout.plot, to) : axisValueY(ax, m_layout.plot, to);
    // Only the first zoom saves the limits, so nested zooms still unzoom back to the original
    // range.
    if (!ax.ZoomOn) {
        ax.MinZoom = ax.Min;
        ax.MaxZoom = ax.Max;
    }
    ax.ZoomOn = true;
    ax.Min = std::min(v1, v2);
    ax.Max = std::max(v1, v2);
}

void HbkGraphic::unzoomAxis(int axis)
{
    CLS_Axis& ax = *m_axes[size_t(axis)];
    ax.ZoomOn = false;
    ax.Min = ax.MinZoom;
    ax.Max = ax.MaxZoom;
}

void HbkGraphic::panAxis(int axis, bool up)
{
    CLS_Axis& ax = *m_axes[size_t(axis)];
    if (!ax.ZoomOn)
        return;
    // The span stays fixed while the range moves 40% of it: with limits 10 to 20 and MaxZoom 25,
    // up gives 14 to 24, then 15 to 25 with a beep.
    const double span = ax.Max - ax.Min;
    const double step = 0.4 * span;
    if (up) {
        if (ax.Max + step >= ax.MaxZoom) {
            ax.Max = ax.MaxZoom;
            playSystemSound(QStringLiteral("SystemDefault"));
        } else {
            ax.Max += step;
        }
        ax.Min = ax.Max - span;
    } else {
        // The range never goes below the limits saved at the first zoom; reaching them sounds the
        // system beep.
        if (ax.Min - step <= ax.MinZoom) {
            ax.Min = ax.MinZoom;
            playSystemSound(QStringLiteral("SystemDefault"));
        } else {
            ax.Min -= step;
        }
        ax.Max = ax.Min + span;
    }
    GraphRedraw();
}

void HbkGraphic::chooseSeriesColor(int series)
{
    CLS_Series& s = *m_series[size_t(series)];
    const std::optional<QColor> chosen = m_chooseColor(s.qColor(), this);
    // A cancelled or invalid choice leaves the colour and the picture unchanged.
    if (!chosen || !chosen->isValid())
        return;
    s.setQColor(*chosen);
    GraphRedraw();
}
