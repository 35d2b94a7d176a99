/*
 * Builds the graph series palette from twenty base colours, and converts colours to and from a
 * 24-bit number with red in the lowest byte.
 */
#include "common/controls/dialogs/GraphColors.h"

GraphColors loadGraphColors()
{
    static constexpr int kBase[20][3] = {
        {255, 0, 0},     {0, 255, 0},     {255, 0, 255},   {255, 128, 0},   {0, 128, 0},
        {0, 255, 255},   {0, 0, 255},     {255, 255, 0},   {128, 64, 0},    {255, 0, 128},
        {128, 128, 255}, {128, 128, 64},  {192, 64, 0},    {128, 128, 128}, {64, 128, 0},
        {192, 192, 192}, {0, 64, 128},    {255, 128, 192}, {128, 0, 0},     {255, 128, 255},
    };
    GraphColors colors;
    for (int i = 0; i < kGraphColorCount; ++i) {
        // Indices 20 to 30 take base entries 0 to 10.
        const int* c = kBase[i <= 19 ? i : i - 20];
        colors[i] = QColor(c[0], c[1], c[2]);
    }
    return colors;
}

qint32 rgbNumber(const QColor& color)
{
    // For example, (255, 128, 0) gives 255 + 128*256 = 33023.
    return qint32(color.red() | (color.green() << 8) | (color.blue() << 16));
}

QColor colorFromRgbNumber(qint32 number)
{
    // Any bits above the lowest 24 are ignored.
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}
