/*
 * Keeps a series' values and X values in two arrays sized together. The setters check each index
 * and widen the running extremes, which DataClear resets.
 */
#include "common/graph/CLS_Series.h"

#include "common/graph/GraphScale.h"

#include <QtDebug>

void CLS_Series::setDataCount(int count)
{
    m_count = std::max(count, 0);
    // There is one spare slot: a count of 5 gives indices 0 to 5. Resizing keeps stored points and
    // fills new ones with 0.
    m_data.resize(size_t(m_count) + 1, 0.0f);
    m_stamps.resize(size_t(m_count) + 1, 0.0);
}

float CLS_Series::data(int i) const
{
    return inRange(i) ? m_data[size_t(i)] : 0.0f;
}

void CLS_Series::setData(int i, float value)
{
    if (!inRange(i)) {
        qWarning("CLS_Series::setData: point %d is beyond the series' %d points", i, m_count);
        return;
    }
    m_data[size_t(i)] = value;
    // The extremes only widen; overwriting a point never narrows them.
    if (value > maxData)
        maxData = value;
    if (value < minData)
        minData = value;
}

double CLS_Series::timeStamp(int i) const
{
    return inRange(i) ? m_stamps[size_t(i)] : 0.0;
}

void CLS_Series::setTimeStamp(int i, double x)
{
    if (!inRange(i)) {
        qWarning("CLS_Series::setTimeStamp: point %d is beyond the series' %d points", i, m_count);
        return;
    }
    m_stamps[size_t(i)] = x;
    if (x > maxTStamp)
        maxTStamp = x;
    if (x < minTStamp)
        minTStamp = x;
}

void CLS_Series::setTimeStamp(int i, const QDateTime& when)
{
    setTimeStamp(i, dateToSerial(when));
}

void CLS_Series::DataClear()
{
    m_count = 0;
    m_data.assign(1, 0.0f);
    m_stamps.assign(1, 0.0);
    // These are opposite extremes, so the first stored value sets both max and min.
    maxData = -1e38f;
    minData = 1e38f;
    maxTStamp = -1e300;
    minTStamp = 1e300;
}

QColor CLS_Series::qColor() const
{
    return rgbNumberToColor(color);
}

void CLS_Series::setQColor(const QColor& c)
{
    color = colorToRgbNumber(c);
}
