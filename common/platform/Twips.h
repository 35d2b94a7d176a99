#pragma once
// Window and drawing sizes are given in twips: 1440 to the inch.
constexpr int kTwipsPerInch = 1440;

// Pixels for a length in twips at a resolution in dots per inch (96 when none is given).
int twipsToPixels(int twips, double dpi = 96.0);
int pixelsToTwips(int pixels, double dpi = 96.0);
