#pragma once

#include <string>
#include <string_view>

// Checks, without the formatter's own code, that text is how the window writes
// a number near reference with "." as the decimal separator: the shape of the
// general format (no "-0", at most 15 significant digits, no trailing zeros in
// the fraction, fixed from 0.0001 up to 15 integer digits, "E" beyond), and a
// value, read back with strtold, within the 15-digit rounding of reference.
// extraRelativeError widens the bound for callers whose reference is itself
// only near the double that was written (a quotient computed another way).
// Returns why the text is wrong, or "" when it is right.
std::string GeneralFormatFault(long double reference, std::string_view text,
                               long double extraRelativeError = 0);

// The text's decimal exponent E and significant digits d1..dn, such that it
// means 0.d1...dn x 10^E; digits is empty for "0". Filled by ParseGeneralFormat.
struct TShownNumber {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// Reads the general format's shape; returns why text does not have it, or "".
std::string ParseGeneralFormat(std::string_view text, TShownNumber& shown);

// Prints what went wrong and aborts, so that libFuzzer keeps the input.
[[noreturn]] void FuzzFailure(std::string_view what, std::string_view detail);
