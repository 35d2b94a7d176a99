#pragma once
#include <QString>
#include <array>

// One axis of the graph control: 0 the X axis, 1 the left value axis Y, 2 the right value
// axis Y2. Values are plain numbers; a time X axis holds day serials (see GraphScale.h).
class CLS_Axis
{
public:
    static constexpr int kMaxTicks = 10;

    bool Auto = true;        // limits chosen by the control from the data (unless zoomed)
    bool visible = false;    // set by the control: used by a visible series (X: and there is room)
    bool timeStamp = false;  // X axis only: the values are dates and times
    bool ZoomOn = false;
    double Min = 0;
    double Max = 0;
    QString Title;
    double minData = 0;      // data range found at the last redraw
    double maxData = 0;
    QString Format_Label = QStringLiteral("0");
    double PerDot = 0;       // value units per twip of the plot
    double MinZoom = 0;      // the limits before the first zoom
    double MaxZoom = 0;

    int TicksCount() const { return m_ticksCount; }
    void setTicksCount(int count);

    QString TicksLabel(int i) const { return m_labels[tickIndex(i)]; }
    void setTicksLabel(int i, const QString& label) { m_labels[tickIndex(i)] = label; }

    double TicksPos(int i) const { return m_positions[tickIndex(i)]; }
    void setTicksPos(int i, double twips) { m_positions[tickIndex(i)] = twips; }

private:
    static int tickIndex(int i);

    int m_ticksCount = 1;
    std::array<QString, kMaxTicks + 1> m_labels;
    std::array<double, kMaxTicks + 1> m_positions{};
};
