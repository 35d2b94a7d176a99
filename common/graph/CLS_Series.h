#pragma once
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

// One data series of the graph control: values against X values (numbers, or day serials
// on a time axis). color is an RGB number with red in the low byte, as colours are written
// throughout the suite; qColor() gives it as a QColor.
class CLS_Series
{
public:
    QString legend;
    QString yTitle;
    bool visible = false;
    bool onY2 = false;
    // Largest and smallest value and latest and earliest X value stored since DataClear.
    // A series that was never cleared starts with all four at 0.
    float maxData = 0;
    float minData = 0;
    double maxTStamp = 0;
    double minTStamp = 0;
    QVariant tag;
    quint32 color = 0;

    // The point count; the arrays hold points 0 to dataCount (one spare), the control
    // draws points 0 to dataCount - 1.
    int dataCount() const { return m_count; }
    void setDataCount(int count);

    float data(int i) const;
    void setData(int i, float value);

    double timeStamp(int i) const;
    void setTimeStamp(int i, double x);
    void setTimeStamp(int i, const QDateTime& when);

    void DataClear();

    QColor qColor() const;
    void setQColor(const QColor& c);

private:
    bool inRange(int i) const { return i >= 0 && i < int(m_data.size()); }

    int m_count = 0;
    std::vector<float> m_data;
    std::vector<double> m_stamps;
};
