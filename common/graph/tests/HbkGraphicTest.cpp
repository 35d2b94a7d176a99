/*
 * Widget tests for HbkGraphic, driven by synthetic Qt mouse events. The GraphWidget fixture builds
 * an 800x500 graph with two 101-point series, one per Y axis, titles the three axes and draws
 * once. A ManualGraphClock is shared with the widget, so hold times and the read-out delay are
 * advanced by hand rather than waited for. Helpers turn fractions of the plot or of an axis label
 * area into pixels through the widget's twips layout, and turn pixels back into axis values with
 * the same axisValueX/axisValueY helpers the expectations use. OlderGraphWidget reruns the fixture
 * with the edition201 feature set.
 */
#include "common/graph/AxisPanSpinner.h"
#include "common/graph/GraphScale.h"
#include "common/graph/HbkGraphic.h"
#include "common/platform/SystemSound.h"
#include "common/text/NumberText.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class GraphWidget : public ::testing::Test
{
protected:
    // The widget is shown and redrawn before any test body runs, because every position helper
    // reads graph->layout(). The first test also expects axis 1 already scaled: series 0 spans
    // 3.2..78.6, which rounds to 0..80 as in RoundLimitsAndFormat.
    void SetUp() override
    {
        clock = std::make_shared<ManualGraphClock>();
        graph = std::make_unique<HbkGraphic>(nullptr, clock, features());
        graph->resize(800, 500);
        // Series slots must exist before fill takes references to them.
        graph->setSeriesCount(2);
        // Series 0 on Y rises from 3.2 to 78.6 over X 0..100; series 1 on Y2.
        fill(0, QColor(255, 0, 0), false, [](int i) { return 3.2 + 75.4 * i / 100.0; });
        // Series 1 runs from 100 to 400 on Y2, the axis titled Load.
        fill(1, QColor(0, 200, 0), true, [](int i) { return 100 + 3.0 * i; });
        graph->Axis(0).Title = "X";
        graph->Axis(1).Title = "Temp";
        graph->Axis(2).Title = "Load";
        graph->show();
        // A failed ASSERT here stops the test before any event reaches a window that never
        // appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(graph.get()));
        graph->GraphRedraw();
    }

    // Tests may install a recorder whose lambda captures a local vector, so it is cleared before
    // that vector is gone.
    void TearDown() override { setSystemSoundRecorder({}); }

    // Virtual so a derived fixture chooses another feature set; SetUp runs after construction, so
    // the override is the one called.
    virtual GraphFeatures features() const { return GraphFeatures::standard(); }

    template <typename F>
    void fill(int s, const QColor& color, bool onY2, F value)
    {
        // Each point's timestamp is its index, so X runs 0..100 and point i sits at X = i;
        // DataClear first resets the range sentinels.
        CLS_Series& ser = graph->Series(s);
        ser.legend = QStringLiteral("Series %1").arg(s + 1);
        ser.setQColor(color);
        ser.visible = true;
        ser.onY2 = onY2;
        ser.DataClear();
        ser.setDataCount(101);
        for (int i = 0; i <= 100; ++i) {
            // Values are narrowed to float, as the series stores them.
            ser.setData(i, float(value(i)));
            ser.setTimeStamp(i, double(i));
        }
    }

    CLS_Axis& axis(int a) { return graph->Axis(a); }

    // A point of the plot by fractions of its width and height from the top left.
    QPoint inPlot(double fx, double fy) const
    {
        // Layout rectangles are in twips, so the point is built in twips and only converted to
        // pixels at the end.
        const QRectF p = graph->layout().plot;
        return graph->twipsToPixels(QPointF(p.left() + fx * p.width(), p.top() + fy * p.height()));
    }

    // A point of an axis' label area, f along it (from the left, or from the top).
    QPoint inLabels(int a, double f) const
    {
        // The X label area is walked along its width at mid-height, and the Y areas along their
        // height at mid-width.
        const QRectF r = graph->layout().labelAreas[size_t(a)];
        EXPECT_FALSE(r.isEmpty()) << "axis " << a << " has no label area";
        return a == kAxisX ? graph->twipsToPixels(QPointF(r.left() + f * r.width(), r.center().y()))
                           : graph->twipsToPixels(QPointF(r.center().x(), r.top() + f * r.height()));
    }

    double xValue(const QPoint& p) const
    {
        // Expectations use the value the widget would compute at that pixel, so they follow the
        // pixel grid rather than exact fractions.
        return axisValueX(graph->Axis(0), graph->layout().plot, graph->pixelsToTwips(p).x());
    }
    double yValue(int a, const QPoint& p) const
    {
        return axisValueY(graph->Axis(a), graph->layout().plot, graph->pixelsToTwips(p).y());
    }

    // A pointer move with no button held.
    void hover(const QPoint& p)
    {
        // A raw move with no buttons held, sent synchronously, so the widget has handled it before
        // the next test line runs.
        QMouseEvent e(QEvent::MouseMove, p, graph->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(graph.get(), &e);
    }

    // The clock advances by the hold time between the last move and the release. The first test
    // shows that 150 ms zooms nothing while 201 ms zooms, so the 400 ms default makes each drag a
    // real one.
    void drag(Qt::MouseButton button, const QPoint& from, const QPoint& to, qint64 holdMs = 400)
    {
        QTest::mousePress(graph.get(), button, Qt::NoModifier, from);
        QTest::mouseMove(graph.get(), (from + to) / 2);
        QTest::mouseMove(graph.get(), to);
        clock->advance(holdMs);
        QTest::mouseRelease(graph.get(), button, Qt::NoModifier, to);
    }

    // The read-out is still hidden 499 ms after the last move and shows at 500.
    bool shownJustAfterTheRest()
    {
        // Both checks are needed: together they prove the read-out waits exactly kValuesDelayMs
        // from the last move, not less and not more.
        clock->advance(HbkGraphic::kValuesDelayMs - 1);
        if (graph->readoutShown())
            return false;
        clock->advance(1);
        return graph->readoutShown();
    }

    double pixelTolerance(int a, double pixels = 1.5) const
    {
        // Converts a pixel distance, taken in twips along X, into axis units through the axis's
        // PerDot, so value checks allow for the pointer landing a pixel or so off.
        return std::fabs(graph->Axis(a).PerDot) * graph->pixelsToTwips(QPointF(pixels, 0)).x();
    }

    // The same clock object is held by the widget, so advance() here moves the widget's time.
    std::shared_ptr<ManualGraphClock> clock;
    std::unique_ptr<HbkGraphic> graph;
};

// The older build of the control that edition 2.01 programs carry.
class OlderGraphWidget : public GraphWidget
{
protected:
    GraphFeatures features() const override { return GraphFeatures::edition201(); }
};

// The colour of a pixel of the surface outside the frame (the frame starts 100 twips in).
QColor surfaceColour(const HbkGraphic& g)
{
    // Twips point (30, 30) lies in the margin before the frame.
    return g.surface().pixelColor(g.twipsToPixels(QPointF(30, 30)));
}

}   // namespace

TEST_F(GraphWidget, ZoomBoxMustBeHeldOverAFifthOfASecond)
{
    ASSERT_DOUBLE_EQ(axis(1).Min, 0);
    ASSERT_DOUBLE_EQ(axis(1).Max, 80);
    const QPoint a = inPlot(0.25, 0.25), b = inPlot(0.75, 0.75);

    // Held 150 ms: under the threshold, so no axis zooms and the state returns to Idle.
    drag(Qt::LeftButton, a, b, 150);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(axis(i).ZoomOn) << i;
    EXPECT_EQ(graph->mouseState(), HbkGraphic::MouseState::Idle);

    // Values are read before the zoom changes the mapping. A Y minimum comes from the lower corner
    // b, because screen Y grows downward.
    const double x1 = xValue(a), x2 = xValue(b), y1 = yValue(1, b), y2 = yValue(1, a);
    const double l1 = yValue(2, b), l2 = yValue(2, a);
    QTest::mousePress(graph.get(), Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(graph.get(), b);
    EXPECT_EQ(graph->mouseState(), HbkGraphic::MouseState::ZoomBox);
    EXPECT_TRUE(graph->readoutShown());   // the From/To text shows at once
    EXPECT_TRUE(graph->readoutText().startsWith("X: From ")) << graph->readoutText().toStdString();
    EXPECT_TRUE(graph->readoutText().contains("\r\nTemp: From "));
    // 201 ms is just over the hold needed for the box to zoom.
    clock->advance(201);
    QTest::mouseRelease(graph.get(), Qt::LeftButton, Qt::NoModifier, b);

    EXPECT_FALSE(graph->readoutShown());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(axis(i).ZoomOn) << i;
    EXPECT_DOUBLE_EQ(axis(0).Min, x1);
    EXPECT_DOUBLE_EQ(axis(0).Max, x2);
    EXPECT_NEAR(x1, 25, 1);
    EXPECT_NEAR(x2, 75, 1);
    EXPECT_DOUBLE_EQ(axis(1).Min, y1);
    EXPECT_DOUBLE_EQ(axis(1).Max, y2);
    EXPECT_DOUBLE_EQ(axis(2).Min, l1);
    EXPECT_DOUBLE_EQ(axis(2).Max, l2);
    // MinZoom and MaxZoom keep the limits from before the zoom, which undo and panning go back to.
    EXPECT_EQ(axis(0).MinZoom, 0);
    EXPECT_EQ(axis(0).MaxZoom, 100);

    graph->GraphRedraw();   // the caller's redraw keeps the zoom
    EXPECT_TRUE(axis(1).ZoomOn);
    EXPECT_DOUBLE_EQ(axis(1).Min, y1);
}

TEST_F(GraphWidget, TwoZoomsAndOneRightClickRestoreTheFirstLimits)
{
    QTest::mouseClick(graph.get(), Qt::RightButton, Qt::NoModifier, inLabels(kAxisY, 0.5));
    EXPECT_FALSE(axis(1).ZoomOn);   // nothing to undo on an axis that is not zoomed
    EXPECT_DOUBLE_EQ(axis(1).Max, 80);

    // On 0..80, the label area's point 0.2 down reads 64 and 0.6 down reads 32.
    drag(Qt::LeftButton, inLabels(kAxisY, 0.2), inLabels(kAxisY, 0.6));
    ASSERT_TRUE(axis(1).ZoomOn);
    EXPECT_NEAR(axis(1).Max, 64, 1);
    EXPECT_NEAR(axis(1).Min, 32, 1);
    const double firstMin = axis(1).Min;
    // A second band inside 32..64 narrows again: 0.5 to 0.9 down gives about 48 to 35.2, a span
    // near 13.
    drag(Qt::LeftButton, inLabels(kAxisY, 0.5), inLabels(kAxisY, 0.9));
    EXPECT_GT(axis(1).Min, firstMin);
    EXPECT_LT(axis(1).Max - axis(1).Min, 20);
    EXPECT_FALSE(axis(0).ZoomOn);   // an axis band zooms its own axis only
    EXPECT_FALSE(axis(2).ZoomOn);

    // One right click restores the limits from before both zooms and the whole-number format, not
    // just the previous step.
    QTest::mouseClick(graph.get(), Qt::RightButton, Qt::NoModifier, inLabels(kAxisY, 0.5));
    EXPECT_FALSE(axis(1).ZoomOn);
    EXPECT_DOUBLE_EQ(axis(1).Min, 0);
    EXPECT_DOUBLE_EQ(axis(1).Max, 80);
    EXPECT_EQ(axis(1).Format_Label, "0");

    // The X axis the same way, from its own label area.
    drag(Qt::LeftButton, inLabels(kAxisX, 0.1), inLabels(kAxisX, 0.3));
    ASSERT_TRUE(axis(0).ZoomOn);
    EXPECT_NEAR(axis(0).Min, 10, 1);
    QTest::mouseClick(graph.get(), Qt::RightButton, Qt::NoModifier, inLabels(kAxisX, 0.5));
    EXPECT_FALSE(axis(0).ZoomOn);
    EXPECT_DOUBLE_EQ(axis(0).Min, 0);
    EXPECT_DOUBLE_EQ(axis(0).Max, 100);
}

TEST_F(GraphWidget, ShiftClickPansAZoomedAxis)
{
    // Sounds are collected instead of played, so the test can see when a pan is stopped at a
    // limit.
    std::vector<QString> sounds;
    setSystemSoundRecorder([&](const QString& s) { sounds.push_back(s); });

    // Shift on an axis that is not zoomed just starts a band.
    QTest::mousePress(graph.get(), Qt::LeftButton, Qt::ShiftModifier, inLabels(kAxisX, 0.5));
    EXPECT_FALSE(graph->axisPan(kAxisX)->isVisible());
    EXPECT_EQ(graph->mouseState(), HbkGraphic::MouseState::XBand);
    QTest::mouseRelease(graph.get(), Qt::LeftButton, Qt::NoModifier, inLabels(kAxisX, 0.5));
    EXPECT_FALSE(axis(0).ZoomOn);   // a band without width zooms nothing

    // 0.2 to 0.5 along 0..100 zooms to about 20..50, a span of 30.
    drag(Qt::LeftButton, inLabels(kAxisX, 0.2), inLabels(kAxisX, 0.5));
    ASSERT_TRUE(axis(0).ZoomOn);
    const double span = axis(0).Max - axis(0).Min;
    EXPECT_NEAR(span, 30, 1);

    const QPoint at = inLabels(kAxisX, 0.5);
    // Hovering a zoomed axis's labels puts the widget in XCursor state; a Shift press then opens
    // the spinner instead of a band.
    hover(at);
    EXPECT_EQ(graph->mouseState(), HbkGraphic::MouseState::XCursor);
    QTest::mousePress(graph.get(), Qt::LeftButton, Qt::ShiftModifier, at);
    AxisPanSpinner* pan = graph->axisPan(kAxisX);
    ASSERT_TRUE(pan->isVisible());
    EXPECT_TRUE(pan->geometry().contains(at));   // placed under the pointer
    EXPECT_EQ(graph->mouseState(), HbkGraphic::MouseState::Idle);
    QTest::mouseRelease(graph.get(), Qt::LeftButton, Qt::ShiftModifier, at);

    const double max0 = axis(0).Max;
    // Each up click shifts both ends by 40% of the span, 12 units for a span of 30, so about 50
    // becomes 62.
    QTest::mouseClick(pan->upButton(), Qt::LeftButton);
    EXPECT_NEAR(axis(0).Max, max0 + 0.4 * span, 1e-9);
    EXPECT_NEAR(axis(0).Max - axis(0).Min, span, 1e-9);
    EXPECT_TRUE(sounds.empty());

    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(pan->upButton(), Qt::LeftButton);
    // Further clicks reach 74, 86 and 98, then stop at 100 with Min 70. The span is kept, and the
    // cut-short step plays the default system sound.
    EXPECT_DOUBLE_EQ(axis(0).Max, 100);   // stops at the limits of before the zoom
    EXPECT_NEAR(axis(0).Min, 100 - span, 1e-9);
    EXPECT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), "SystemDefault");

    const double min0 = axis(0).Min;
    // Down moves Min from 70 to 58, and ten more clicks stop at 0 with the zoom still on.
    QTest::mouseClick(pan->downButton(), Qt::LeftButton);
    EXPECT_NEAR(axis(0).Min, min0 - 0.4 * span, 1e-9);
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(pan->downButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(axis(0).Min, 0);
    EXPECT_NEAR(axis(0).Max, span, 1e-9);
    EXPECT_TRUE(axis(0).ZoomOn);

    hover(inPlot(0.5, 0.5));   // back over the graph: the spinner goes
    EXPECT_FALSE(pan->isVisible());
}

TEST_F(GraphWidget, ReadOutShowsAfterTheRestUnlessValuesOff)
{
    hover(inPlot(0.5, 0.5));
    EXPECT_EQ(graph->mouseState(), HbkGraphic::MouseState::Crosshair);
    EXPECT_FALSE(graph->readoutShown());
    // 499 ms is one short of the delay; the next move restarts the count from zero.
    clock->advance(499);
    EXPECT_FALSE(graph->readoutShown());
    hover(inPlot(0.5, 0.5));   // a move restarts the wait
    EXPECT_TRUE(shownJustAfterTheRest());

    // Three lines joined by CR LF. mid(3) skips "X: " and mid(6) skips "Temp: ", and mid-plot on
    // 0..100 and 0..80 reads about 50 and 40.
    const QStringList lines = graph->readoutText().split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("X: "));
    EXPECT_NEAR(lines[0].mid(3).toDouble(), 50, 1);
    EXPECT_TRUE(lines[1].startsWith("Temp: "));
    EXPECT_NEAR(lines[1].mid(6).toDouble(), 40, 1);
    EXPECT_EQ(lines[1].mid(6).section('.', 1).size(), 2);   // "0.00"
    EXPECT_TRUE(lines[2].startsWith("Load: "));

    hover(QPoint(1, 1));   // outside every area
    EXPECT_FALSE(graph->readoutShown());

    // Over an axis's label area the read-out is only that axis's line.
    hover(inLabels(kAxisY2, 0.5));
    EXPECT_EQ(graph->mouseState(), HbkGraphic::MouseState::YCursor);
    EXPECT_TRUE(graph->readoutText().startsWith("Load: "));
    EXPECT_FALSE(graph->readoutText().contains("\r\n"));

    // After Y2 is zoomed, its Load line in the plot read-out carries " (Zoom)".
    drag(Qt::LeftButton, inLabels(kAxisY2, 0.2), inLabels(kAxisY2, 0.4));
    hover(inPlot(0.5, 0.5));
    EXPECT_TRUE(graph->readoutText().contains("Load: ") && graph->readoutText().endsWith(" (Zoom)"));

    // Moving outside first makes the next hover a fresh rest; with ValuesOff even 2000 ms shows
    // nothing.
    graph->setValuesOff(true);
    hover(QPoint(1, 1));
    hover(inPlot(0.3, 0.3));
    clock->advance(2000);
    EXPECT_FALSE(graph->readoutShown());
    EXPECT_EQ(graph->mouseState(), HbkGraphic::MouseState::Crosshair);   // the lines still follow
}

TEST_F(GraphWidget, DeltaBoxMeasuresAndNeverZooms)
{
    // a is low-left and b higher-right, so the Y differences are positive and the X difference is
    // about 40.
    const QPoint a = inPlot(0.2, 0.8), b = inPlot(0.6, 0.3);
    QTest::mousePress(graph.get(), Qt::RightButton, Qt::NoModifier, a);
    QTest::mouseMove(graph.get(), b);
    EXPECT_EQ(graph->mouseState(), HbkGraphic::MouseState::DeltaBox);
    ASSERT_TRUE(graph->readoutShown());
    const QStringList lines = graph->readoutText().split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    // The X line is the difference of the two pointer values with two decimals.
    EXPECT_EQ(lines[0], "X: " + fixedText(xValue(b) - xValue(a), 2) + " (Delta)");
    EXPECT_TRUE(lines[1].startsWith("Temp: ") && lines[1].endsWith(" (Delta)"));
    // A long hold with the right button still zooms nothing.
    clock->advance(1000);
    QTest::mouseRelease(graph.get(), Qt::RightButton, Qt::NoModifier, b);
    EXPECT_FALSE(graph->readoutShown());
    EXPECT_EQ(graph->mouseState(), HbkGraphic::MouseState::Idle);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(axis(i).ZoomOn);

    // On a time axis the X difference reads in days and a time of day.
    axis(0).timeStamp = true;
    graph->GraphRedraw();
    QTest::mousePress(graph.get(), Qt::RightButton, Qt::NoModifier, a);
    QTest::mouseMove(graph.get(), b);
    EXPECT_TRUE(graph->readoutText().startsWith("X: " + formatDayDelta(xValue(b) - xValue(a)) + " (Delta)"))
        << graph->readoutText().toStdString();
    EXPECT_TRUE(graph->readoutText().contains(" day(s) and "));
    QTest::mouseRelease(graph.get(), Qt::RightButton, Qt::NoModifier, b);
}

TEST_F(GraphWidget, StickToSeriesReadsTheSeriesLine)
{
    // Series number 1 is the first series, whose line is 3.2 + 75.4·x/100.
    graph->setStickToSeries(1);
    // The pointer sits near the plot top, far from that line, yet the Temp value matches the line
    // within three pixels.
    const QPoint high = inPlot(0.5, 0.05);
    hover(high);
    clock->advance(500);
    const QStringList lines = graph->readoutText().split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    const double x = lines[0].mid(3).toDouble();
    const double onLine = 3.2 + 75.4 * x / 100;
    EXPECT_NEAR(lines[1].mid(6).toDouble(), onLine, pixelTolerance(1, 3));

    // 0 turns sticking off, and the read-out gives the pointer's own value.
    graph->setStickToSeries(0);
    hover(high);
    EXPECT_NEAR(graph->readoutText().split("\r\n")[1].mid(6).toDouble(), yValue(1, high), 0.01);
}

TEST_F(GraphWidget, LegendClickChangesTheSeriesColour)
{
    QColor offered;
    // The chooser is handed the current colour and returns the pick, or nullopt for a cancel.
    std::optional<QColor> answer = QColor(0, 128, 255);
    graph->setColorChooser([&](const QColor& current, QWidget*) {
        offered = current;
        return answer;
    });
    const GraphLegend legend = graph->layout().legends.at(1);
    ASSERT_EQ(legend.series, 1);
    QTest::mouseClick(graph.get(), Qt::LeftButton, Qt::NoModifier, graph->twipsToPixels(legend.hitBox.center()));
    EXPECT_EQ(offered, QColor(0, 200, 0));
    EXPECT_EQ(graph->Series(1).qColor(), QColor(0, 128, 255));
    // 0xFF8000 is (0, 128, 255) with red in the low byte, as in RgbNumbersHaveRedInTheLowByte.
    EXPECT_EQ(graph->Series(1).color, 0xFF8000u);

    // Lines are drawn without smoothing: the plot holds the exact colour.
    const QRect plot(graph->twipsToPixels(graph->layout().plot.topLeft()),
                     graph->twipsToPixels(graph->layout().plot.bottomRight()));
    // A series line crossing the plot leaves at least one exact pixel per column, so the count
    // must pass the width.
    int exact = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x)
            exact += graph->surface().pixelColor(x, y) == QColor(0, 128, 255);
    EXPECT_GT(exact, plot.width());

    answer = std::nullopt;   // cancelled
    QTest::mouseClick(graph.get(), Qt::LeftButton, Qt::NoModifier, graph->twipsToPixels(legend.hitBox.center()));
    EXPECT_EQ(graph->Series(1).qColor(), QColor(0, 128, 255));
}

TEST_F(GraphWidget, EventsAndMembers)
{
    QSignalSpy dbl(graph.get(), &HbkGraphic::dblClick);
    QSignalSpy moved(graph.get(), &HbkGraphic::MouseMove);
    QTest::mouseDClick(graph.get(), Qt::LeftButton, Qt::NoModifier, inPlot(0.5, 0.5));
    EXPECT_EQ(dbl.count(), 1);
    hover(QPoint(30, 40));
    ASSERT_EQ(moved.count(), 1);
    // The third signal argument is X in twips.
    EXPECT_NEAR(moved.at(0).at(2).toDouble(), graph->pixelsToTwips(QPointF(30, 40)).x(), 1e-9);

    graph->setSeriesCount(4);
    EXPECT_EQ(graph->Series(3).maxData, -1e38f);   // new series are cleared
    EXPECT_EQ(graph->Series(0).dataCount(), 101);  // old ones kept
    // Valid numbers run 0..SeriesCount: 4 is kept, and 5 with four series falls back to 0.
    graph->setStickToSeries(4);
    EXPECT_EQ(graph->StickToSeries(), 4);
    graph->setStickToSeries(5);
    EXPECT_EQ(graph->StickToSeries(), 0);
    graph->setStickToSeries(3);
    // Shrinking below the selected series resets sticking to 0.
    graph->setSeriesCount(2);
    EXPECT_EQ(graph->StickToSeries(), 0);
    EXPECT_EQ(graph->SeriesCount(), 2);
    // Asking for a series that does not exist returns a scratch series with no data.
    EXPECT_EQ(graph->Series(7).dataCount(), 0);    // no such series: a scratch one

    // setSeries stores the given object, and Series returns that very object.
    auto shared = std::make_shared<CLS_Series>();
    graph->setSeries(1, shared);
    EXPECT_EQ(&graph->Series(1), shared.get());
}

TEST_F(GraphWidget, GraphWithoutDataDrawsFrameGridAndEmptyAxes)
{
    graph->Series(0).DataClear();
    graph->Series(1).DataClear();
    graph->GraphRedraw();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(axis(i).visible) << i;
    const QRectF plot = graph->layout().plot;
    ASSERT_GT(plot.width(), 0);
    // The plot background stays black.
    EXPECT_EQ(graph->surface().pixelColor(graph->twipsToPixels(plot.center() + QPointF(30, 30))), QColor(Qt::black));
    hover(inPlot(0.5, 0.5));
    clock->advance(600);
    // No data gives an empty read-out even after the delay.
    EXPECT_TRUE(graph->readoutText().isEmpty());
}

TEST_F(GraphWidget, PrintsToAPdfAndRestoresTheScreenLayout)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("graph.pdf");
    const QRectF plotBefore = graph->layout().plot;
    const double perDotBefore = axis(1).PerDot;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QPainter p;
        ASSERT_TRUE(p.begin(&printer));
        // Printing lays the graph out for the printer; the checks below show the screen layout and
        // PerDot are put back afterwards.
        graph->GraphPrint(p, 600, 1000, 10000, 7000);
        ASSERT_TRUE(p.end());
    }
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with "%PDF".
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 2000);
    EXPECT_EQ(graph->layout().plot, plotBefore);
    EXPECT_DOUBLE_EQ(axis(1).PerDot, perDotBefore);
}

// No ValuesOff and no stick-to-series: whatever a caller sets, the read-out shows 500 ms
// after the pointer comes to rest, and reads the pointer's own position.
TEST_F(OlderGraphWidget, ReadOutAlwaysShowsAndReadsThePointerAsItComes)
{
    graph->setValuesOff(true);
    graph->setStickToSeries(1);
    const QPoint high = inPlot(0.5, 0.05);   // far above series 1's line at mid-plot
    hover(high);
    EXPECT_EQ(graph->mouseState(), HbkGraphic::MouseState::Crosshair);
    EXPECT_TRUE(shownJustAfterTheRest());
    const QStringList lines = graph->readoutText().split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_NEAR(lines[1].mid(6).toDouble(), yValue(1, high), 0.01);
    // The read value is more than 10 above the series line at the read X, so it comes from the
    // pointer, not the line.
    EXPECT_GT(lines[1].mid(6).toDouble(), 3.2 + 75.4 * lines[0].mid(3).toDouble() / 100 + 10);

    // The Y label read-out also waits the delay.
    hover(inLabels(kAxisY, 0.5));   // the cursor read-outs too
    clock->advance(500);
    EXPECT_TRUE(graph->readoutShown());
    EXPECT_TRUE(graph->readoutText().startsWith("Temp: "));
}

// The surface outside the frame, where the legends stand, takes the palette's highlighted-text
// colour (and follows a palette change) and the legend texts its text colour; the full build
// keeps white whatever the palette says. Inside the frame both builds draw on black.
TEST_F(OlderGraphWidget, SurfaceTakesThePalettesHighlightedTextColour)
{
    // Green-heavy surface, purple text: text pixels have red and blue above green, which the count
    // below relies on.
    QPalette pal = graph->palette();
    pal.setColor(QPalette::HighlightedText, QColor(10, 200, 30));
    pal.setColor(QPalette::WindowText, QColor(90, 0, 90));
    graph->setPalette(pal);
    EXPECT_EQ(surfaceColour(*graph), QColor(10, 200, 30));
    EXPECT_EQ(graph->surface().pixelColor(inPlot(0.02, 0.98)), QColor(Qt::black));
    ASSERT_EQ(graph->layout().legends.size(), 2u);
    for (const GraphLegend& g : graph->layout().legends) {
        // Legends stand to the right of the frame.
        EXPECT_GT(g.hitBox.left(), graph->layout().frame.right()) << g.text.toStdString();
        const QRect box(graph->twipsToPixels(g.textTopLeft), graph->twipsToPixels(g.hitBox.bottomRight()));
        // Smoothed text blends its colour into the surface's: a pixel mostly of the text
        // colour has more red and blue than green.
        int inTextColour = 0;
        for (int x = box.left(); x <= box.right(); ++x)
            for (int y = box.top(); y <= box.bottom(); ++y) {
                const QColor c = graph->surface().pixelColor(x, y);
                inTextColour += c.red() > c.green() && c.blue() > c.green();
            }
        EXPECT_GT(inTextColour, 5) << g.text.toStdString();
        // The legend's sample line is drawn in the series colour.
        const QPoint sample = graph->twipsToPixels(g.line.center());
        EXPECT_EQ(graph->surface().pixelColor(sample), graph->Series(g.series).qColor()) << g.text.toStdString();
    }

    // The standard feature set with the same palette keeps a white surface.
    auto standard = std::make_unique<HbkGraphic>(nullptr, clock, GraphFeatures::standard());
    standard->resize(400, 300);
    standard->setPalette(pal);
    standard->GraphRedraw();
    EXPECT_EQ(surfaceColour(*standard), QColor(Qt::white));
}
