/*
 * Converts twips to pixels and back at a resolution, rounding each result to the nearest whole
 * number.
 */
#include "common/platform/Twips.h"

#include <cmath>

int twipsToPixels(int twips, double dpi)
{
    return int(std::lround(twips * dpi / kTwipsPerInch));
}

int pixelsToTwips(int pixels, double dpi)
{
    return int(std::lround(pixels * kTwipsPerInch / dpi));
}
