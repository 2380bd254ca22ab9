#pragma once

#include <string>
#include <string_view>

// Writes a value in the general format the window shows: at most 15
// significant digits, fixed notation for decimal exponents -3..15 and
// scientific beyond, with decimalSeparator (UTF-8, one character) between the
// integer and the fraction. Independent of the process locale.
std::string FloatToStr(double value, std::string_view decimalSeparator);
