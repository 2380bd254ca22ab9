/*
 * Reduces each colour to a single luminance, then compares two luminances as a ratio.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

double Luminance(const QColor& colour) {
  auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

double Contrast(double luminanceA, double luminanceB) {
  // The lighter goes on top, so argument order doesn't matter; 0.05 keeps black from dividing by
  // zero: 1.05 / 0.05 = 21.
  return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}

double Contrast(const QColor& a, const QColor& b) { return Contrast(Luminance(a), Luminance(b)); }
