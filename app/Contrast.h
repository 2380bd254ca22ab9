#pragma once

#include <QColor>

// Relative luminance of an sRGB colour, as the Web Content Accessibility
// Guidelines reckon it: 0 for black, 1 for white.
double Luminance(const QColor& colour);

// From 1:1 (the same colour) to 21:1 (black on white): black on the form's
// RGB(157,157,206) is 8.2:1, white on it 2.6:1.
double Contrast(const QColor& a, const QColor& b);

// The same, of two luminances already worked out.
double Contrast(double luminanceA, double luminanceB);
