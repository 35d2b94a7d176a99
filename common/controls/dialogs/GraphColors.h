#pragma once
#include <QColor>
#include <array>

// The palette of graph series colours, index 0 to 30 (20 to 30 repeat 0 to 10).
constexpr int kGraphColorCount = 31;
using GraphColors = std::array<QColor, kGraphColorCount>;

GraphColors loadGraphColors();

// A colour as the suite's 24-bit number (red in the low byte) and back.
qint32 rgbNumber(const QColor& color);
QColor colorFromRgbNumber(qint32 number);
