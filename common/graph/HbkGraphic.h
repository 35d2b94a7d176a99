#pragma once
// The time-graph control: series against one X axis (numbers or dates) and two value
// axes, with automatic round limits, box and axis zoom, panning of a zoomed axis, a value
// read-out under the pointer, a delta box, legend colour choice and printing.
#include "common/graph/CLS_Axis.h"
#include "common/graph/CLS_Series.h"
#include "common/graph/GraphClock.h"
#include "common/graph/GraphLayout.h"
#include "common/graph/GraphRender.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AxisPanSpinner;
class QLabel;
class QPainter;

class HbkGraphic : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int SeriesCount READ SeriesCount WRITE setSeriesCount)

public:
    // What the mouse is doing; the numbers are the axis index for the axis bands.
    enum class MouseState {
        Idle = -1,
        XBand = 0,
        YBand = 1,
        Y2Band = 2,
        ZoomBox = 3,
        Crosshair = 4,
        XCursor = 5,
        YCursor = 6,
        DeltaBox = 7,
    };

    // Asks the user for a series colour; nullopt when the choice is cancelled.
    using ColorChooser = std::function<std::optional<QColor>(const QColor& current, QWidget* parent)>;

    static constexpr int kValuesDelayMs = 500;   // read-out shown after the pointer rests
    static constexpr int kZoomHoldMs = 200;      // a zoom box must be held longer than this

    // clock: the press times and the read-out timer (the system clock when none is given).
    explicit HbkGraphic(QWidget* parent = nullptr, std::shared_ptr<GraphClock> clock = {},
                        const GraphFeatures& features = {});
    ~HbkGraphic() override;

    void GraphRedraw();
    // Prints the graph in print colours at x, y with the size w x h, all in twips of the
    // painter's device (a printer page), then redraws the screen picture.
    void GraphPrint(QPainter& printer, double x, double y, double w, double h);

    // Out-of-range indices get a scratch object that the control does not draw.
    CLS_Series& Series(int index);
    std::shared_ptr<CLS_Series> seriesObject(int index) const;
    void setSeries(int index, std::shared_ptr<CLS_Series> series);
    CLS_Axis& Axis(int index);
    std::shared_ptr<CLS_Axis> axisObject(int index) const;
    void setAxis(int index, std::shared_ptr<CLS_Axis> axis);

    bool LegendsOn() const { return m_legendsOn; }
    void setLegendsOn(bool on) { m_legendsOn = on; }
    // The pixels from the lower right corner that a control of the caller's takes on the
    // screen (none when empty): the legends stand above it and the frame left of it.
    QSize keptCorner() const { return m_keptCorner; }
    void setKeptCorner(const QSize& pixels) { m_keptCorner = pixels; }
    // 0 off, else the 1-based series whose line the crosshair read-out sticks to.
    int StickToSeries() const { return m_stickToSeries; }
    void setStickToSeries(int series);
    bool ZeroOn() const { return m_zeroOn; }
    void setZeroOn(bool on) { m_zeroOn = on; }
    bool ValuesOff() const { return m_valuesOff; }
    void setValuesOff(bool off) { m_valuesOff = off; }
    int SeriesCount() const { return int(m_series.size()); }
    void setSeriesCount(int count);

    void setColorChooser(ColorChooser chooser);
    const GraphFeatures& features() const { return m_features; }

    // The picture of the last redraw, its layout and the mouse's doings.
    const QImage& surface() const { return m_surface; }
    const GraphLayout& layout() const { return m_layout; }
    MouseState mouseState() const { return m_state; }
    QString readoutText() const { return m_readout; }   // lines joined by CR LF
    bool readoutShown() const;
    AxisPanSpinner* axisPan(int index) const;

    QPoint twipsToPixels(const QPointF& twips) const;
    QPointF pixelsToTwips(const QPointF& pixels) const;
    QSize sizeHint() const override;

signals:
    void dblClick();
    // Every pointer move over the control, in twips, before the control handles it.
    void MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    GraphScene scene() const;
    double twipsPerPixel() const;
    GraphDevice screenDevice() const;
    GraphBand currentBand() const;
    bool isDragging() const;
    int labelAreaAt(const QPointF& t) const;
    int legendAt(const QPointF& t) const;
    double stickY(const QPointF& t) const;

    void endBand();
    void hideReadout();
    void showReadoutNow(const QPointF& at);
    void restartReadout(const QPointF& at);
    void placeReadout(const QPointF& at);
    void onValuesTimer();
    void hidePanSpinners();
    void placePanSpinner(int axis, const QPointF& at);

    double valueAt(int axis, const QPointF& t) const;
    QString axisLine(int axis, const QPointF& t) const;
    QString zoomBoxText() const;
    QString deltaText() const;

    void zoomAxis(int axis, double from, double to);
    void unzoomAxis(int axis);
    void panAxis(int axis, bool up);
    void chooseSeriesColor(int series);

    GraphFeatures m_features;
    std::shared_ptr<GraphClock> m_clock;
    std::array<std::shared_ptr<CLS_Axis>, 3> m_axes;
    std::vector<std::shared_ptr<CLS_Series>> m_series;
    CLS_Series m_scratchSeries;
    CLS_Axis m_scratchAxis;

    bool m_legendsOn = true;
    QSize m_keptCorner;
    bool m_zeroOn = false;
    bool m_valuesOff = false;
    int m_stickToSeries = 0;

    QImage m_surface;
    GraphLayout m_layout;
    bool m_drawing = false;

    MouseState m_state = MouseState::Idle;
    int m_cursorAxis = kAxisX;
    QPointF m_start;
    QPointF m_current;
    qint64 m_pressTime = 0;

    QLabel* m_values = nullptr;
    QString m_readout;
    std::unique_ptr<GraphTimer> m_valuesTimer;
    std::array<AxisPanSpinner*, 3> m_axisPan{};
    ColorChooser m_chooseColor;
};
