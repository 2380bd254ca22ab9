/*
 * Judges a number's text without using the code that wrote it. ParseGeneralFormat moves one
 * position left to right over sign, integer part, fraction and exponent, then reduces them to
 * significant digits and a decimal exponent. GeneralFormatFault runs that parse first, and only a
 * well-formed text goes on to be read back and compared with the reference. Both return the first
 * fault found, or an empty string. FuzzFailure ends the process instead of returning.
 */
#include "GeneralFormatCheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the run of digits that starts at pos.
std::size_t DigitRun(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - pos;
}

// The decimal exponent of reference as printf writes it, 1.5 giving 0.
int PrintedExponent(long double reference) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.20Le", reference);
  const char* e = buffer;
  while (*e && *e != 'e') ++e;
  // atoi takes the sign and the padding zeros, so "e-05" gives -5.
  return std::atoi(e + 1);
}

}  // namespace

void FuzzFailure(std::string_view what, std::string_view detail) {
  // The views need not end in a null byte, so the precision limits how much is printed.
  std::fprintf(stderr, "\nFUZZ CHECK FAILED: %.*s\n  %.*s\n", static_cast<int>(what.size()),
               what.data(), static_cast<int>(detail.size()), detail.data());
  std::abort();
}

std::string ParseGeneralFormat(std::string_view text, TShownNumber& shown) {
  // Clears what an earlier parse left. After a fault the sign may already be set, so shown is
  // meaningful only when the result is "".
  shown = TShownNumber{};
  if (text == "0") return "";
  std::size_t pos = 0;
  if (pos < text.size() && text[pos] == '-') {
    shown.negative = true;
    ++pos;
  }
  const std::size_t integerLength = DigitRun(text, pos);
  if (integerLength == 0) return "no integer digits";
  const std::string_view integer = text.substr(pos, integerLength);
  pos += integerLength;
  if (integer.size() > 1 && integer[0] == '0') return "leading zero in the integer part";

  std::string_view fraction;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    const std::size_t fractionLength = DigitRun(text, pos);
    if (fractionLength == 0) return "separator with no digits after it";
    fraction = text.substr(pos, fractionLength);
    pos += fractionLength;
    if (fraction.back() == '0') return "trailing zero in the fraction";
  }
  // A plain "0" has already returned, so this catches "-0" and "0E5". Past this point at least one
  // digit is not zero, which both searches below rely on.
  if (integer == "0" && fraction.empty()) return "zero written with a sign or a fraction";

  const bool scientific = pos < text.size() && text[pos] == 'E';
  int power = 0;
  if (scientific) {
    ++pos;
    bool negativePower = false;
    if (pos < text.size() && text[pos] == '-') {
      negativePower = true;
      ++pos;
    }
    const std::size_t powerLength = DigitRun(text, pos);
    if (powerLength == 0) return "exponent with no digits";
    if (text[pos] == '0') return "exponent with a leading zero";
    // Four digits at most also keeps power far from int overflow in the loop below.
    if (powerLength > 4) return "exponent out of any double's range";
    for (std::size_t i = pos; i < pos + powerLength; ++i) power = power * 10 + (text[i] - '0');
    if (negativePower) power = -power;
    pos += powerLength;
    if (integer.size() != 1 || integer[0] == '0') return "scientific mantissa not of one digit 1-9";
  }
  if (pos != text.size()) return "characters after the number";

  // Significant digits: leading zeros of "0.000d" and trailing zeros of "d000" are not.
  std::string all = std::string(integer) + std::string(fraction);
  const std::size_t first = all.find_first_not_of('0');
  const std::size_t last = all.find_last_not_of('0');
  shown.digits = all.substr(first, last - first + 1);
  if (shown.digits.size() > 15) return "more than 15 significant digits";

  if (scientific) {
    // power counts from d.ddd but exponent from 0.ddd, hence the one more: "1E15" gives 16, "1E-5"
    // gives -4.
    shown.exponent = power + 1;
    if (shown.exponent >= -3 && shown.exponent <= 15) return "scientific where fixed belongs";
  } else {
    // The integer "0" is itself the first zero in all, so it is not counted: "0.00012" has first =
    // 4 and exponent -3, while "12.25" has exponent 2.
    shown.exponent = integer == "0" ? -static_cast<int>(first - 1) : static_cast<int>(integer.size());
    if (shown.exponent < -3) return "fixed below 0.0001";
    if (shown.exponent > 15) return "fixed with more than 15 integer digits";
  }
  return "";
}

std::string GeneralFormatFault(long double reference, std::string_view text,
                               long double extraRelativeError) {
  TShownNumber shown;
  if (std::string shape = ParseGeneralFormat(text, shown); !shape.empty()) return shape;
  // Negative zero compares equal to 0 as well, so it too must be written "0".
  if (reference == 0) return shown.digits.empty() ? "" : "zero not written as 0";
  if (shown.digits.empty()) return "a value that is not zero written as 0";
  if (shown.negative != (reference < 0)) return "wrong sign";

  // strtold in the C locale (the fuzzers never set another) reads "." and "E";
  // a long double, since the largest doubles round up past the double range.
  const std::string copy(text);
  char* end = nullptr;
  const long double readBack = std::strtold(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return "strtold does not read all of it";

  // Half a unit of the 15th significant digit, a little more for rounding from
  // 18 digits first, and a double's rounding for the caller's reference.
  const long double magnitude = std::fabs(reference);
  // For 1.5 the printed exponent is 0, so half a unit is 0.5 x 10^-14. The denorm_min term added
  // below matters near zero, where doubles have a fixed spacing and a relative allowance becomes
  // too small.
  const long double halfUnit = 0.5L * std::pow(10.0L, PrintedExponent(magnitude) - 14);
  const long double bound = halfUnit * 1.001L
      + magnitude * (std::numeric_limits<double>::epsilon() + extraRelativeError)
      + std::numeric_limits<double>::denorm_min();
  const long double difference = std::fabs(readBack - reference);
  // Negated so that a NaN difference counts as a fault.
  if (!(difference <= bound)) {
    char detail[160];
    std::snprintf(detail, sizeof detail, "reads back %.20Lg, off by %.3Lg where %.3Lg is allowed",
                  readBack, difference, bound);
    return detail;
  }
  return "";
}
