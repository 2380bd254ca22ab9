#include "solver/FloatToStr.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

constexpr int kShownDigits = 15;

// The magnitude as 0.d1d2...dn x 10^exponent, n at most 15, no trailing zeros.
struct TDigits {
  std::array<char, kShownDigits> digit;
  int count;
  int exponent;
};

// Rounds from 18 significant digits on the 16th alone, so 0.99999999999999989
// ("999999999999999889") becomes 1 and 2/3 ends in ...667.
TDigits ShownDigits(double magnitude) {
  // "d.ddddddddddddddddde-XXX": 18 digits, correctly rounded, locale-free.
  std::array<char, 32> buffer;
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                 std::chars_format::scientific, 17);
  (void)ec;  // 32 characters always hold it.

  std::array<char, 18> all;
  all[0] = buffer[0];
  for (int i = 1; i < 18; ++i) all[i] = buffer[i + 1];
  // buffer[19] is 'e', buffer[20] the exponent's sign, which from_chars won't take.
  int exponent = 0;
  std::from_chars(buffer.data() + 21, end, exponent);
  if (buffer[20] == '-') exponent = -exponent;

  TDigits result{};
  result.exponent = exponent + 1;
  for (int i = 0; i < kShownDigits; ++i) result.digit[i] = all[i];
  if (all[kShownDigits] >= '5') {
    int i = kShownDigits - 1;
    while (i >= 0 && result.digit[i] == '9') result.digit[i--] = '0';
    if (i >= 0) {
      ++result.digit[i];
    } else {
      // Every digit carried: 999...9 became 1000...0, one place further up.
      result.digit[0] = '1';
      ++result.exponent;
    }
  }
  result.count = kShownDigits;
  while (result.count > 1 && result.digit[result.count - 1] == '0') --result.count;
  return result;
}

// Fixed from 0,0001 up to 15 integer digits; 0,00001 gives 1E-5.
bool UsesFixedNotation(int exponent) { return exponent >= -3 && exponent <= kShownDigits; }

void AppendFixed(std::string& out, const TDigits& d, std::string_view separator) {
  if (d.exponent >= 1) {
    for (int i = 0; i < d.exponent; ++i) out += i < d.count ? d.digit[i] : '0';
    if (d.count > d.exponent) {
      out += separator;
      out.append(d.digit.data() + d.exponent, d.count - d.exponent);
    }
  } else {
    out += '0';
    out += separator;
    out.append(-d.exponent, '0');
    out.append(d.digit.data(), d.count);
  }
}

void AppendScientific(std::string& out, const TDigits& d, std::string_view separator) {
  out += d.digit[0];
  if (d.count > 1) {
    out += separator;
    out.append(d.digit.data() + 1, d.count - 1);
  }
  out += 'E';
  int power = d.exponent - 1;
  if (power < 0) out += '-';
  std::array<char, 8> buffer;
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::abs(power));
  (void)ec;
  out.append(buffer.data(), end);
}

}  // namespace

std::string FloatToStr(double value, std::string_view decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";  // -0 too

  std::string out;
  out.reserve(24 + decimalSeparator.size());
  if (value < 0) out += '-';
  TDigits digits = ShownDigits(std::fabs(value));
  if (UsesFixedNotation(digits.exponent))
    AppendFixed(out, digits, decimalSeparator);
  else
    AppendScientific(out, digits, decimalSeparator);
  return out;
}
