// Every finite double, given as its 8-byte pattern, is written in the general
// format and reads back within its 15-digit rounding.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GeneralFormatCheck.h"
#include "solver/cramer.h"

namespace {

std::string Describe(double value, const std::string& text) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.17g (%a) gave '", value, value);
  return buffer + text + "'";
}

// The 15 digits the window shows and their exponent, found with printf's
// correctly rounded 18 digits (not the formatter's to_chars): the 16th digit
// rounds half up, so 0.99999999999999989 shows as 1.
TShownNumber ExpectedDigits(double magnitude) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17e", magnitude);  // d.ddddddddddddddddde±XXX
  std::string digits = std::string(1, buffer[0]) + std::string(buffer + 2, 17);
  TShownNumber expected;
  expected.exponent = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
  const bool roundUp = digits[15] >= '5';
  digits.resize(15);
  if (roundUp) {
    int i = 14;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++expected.exponent;
    } else {
      ++digits[i];
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  expected.digits = digits;
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double)) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  if (!std::isfinite(value)) return 0;

  const std::string text = FloatToStr(value, ".");
  if (std::string fault = GeneralFormatFault(value, text); !fault.empty())
    FuzzFailure(fault, Describe(value, text));

  if (value != 0) {
    TShownNumber shown;
    (void)ParseGeneralFormat(text, shown);
    const TShownNumber expected = ExpectedDigits(std::fabs(value));
    if (shown.digits != expected.digits || shown.exponent != expected.exponent)
      FuzzFailure("digits differ from printf's 18 rounded at the 16th",
                  Describe(value, text) + ", expected 0." + expected.digits + "E" +
                      std::to_string(expected.exponent));
  }

  // The separator is only ever the one given, wherever it falls.
  std::string withComma = text;
  for (char& c : withComma)
    if (c == '.') c = ',';
  if (FloatToStr(value, ",") != withComma)
    FuzzFailure("the separator changes more than the separator", Describe(value, text));
  return 0;
}
