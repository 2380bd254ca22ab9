#include "solver/FloatToStr.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <version>

namespace {

constexpr int kShownDigits = 15;

// The magnitude as 0.d1d2...dn x 10^exponent, n at most 15, no trailing zeros.
struct TDigits {
  std::array<char, kShownDigits> digit;
  int count;
  int exponent;
};

// Up to 18 significant digits, padded with zeros.
using TEighteen = std::array<char, 18>;

// Writes the magnitude as "d.ddde-XX" into buffer, with precision digits after
// the point, or, when precision is negative, with the fewest digits that read
// back as the value; returns the text's end. Where the standard library has
// no to_chars for double (libc++ 13, as emscripten ships it) the C library
// stands in: musl's printf rounds exactly. In place of the shortest text it
// gives 17 digits, which serve ShownDigits as well: they too lie within half
// an ulp of the value, and their tail is a multiple of ten.
char* Scientific(std::array<char, 32>& buffer, double magnitude, int precision) {
#if defined(__cpp_lib_to_chars)
  const auto format = std::chars_format::scientific;
  char* const last = buffer.data() + buffer.size();
  // 32 characters always hold it.
  return precision < 0 ? std::to_chars(buffer.data(), last, magnitude, format).ptr
                       : std::to_chars(buffer.data(), last, magnitude, format, precision).ptr;
#else
  const int digits = precision < 0 ? 16 : precision;
  return buffer.data() + std::snprintf(buffer.data(), buffer.size(), "%.*e", digits, magnitude);
#endif
}

// Reads "d.ddd...e-XX" as to_chars writes it in scientific form: the digits
// without the point into all, and the exponent.
int SplitScientific(const char* text, const char* end, TEighteen& all) {
  all.fill('0');
  all[0] = text[0];
  const char* e = text + 1;
  if (*e == '.') {
    const char* digits = e + 1;
    e = std::find(digits, end, 'e');
    std::copy(digits, e, all.begin() + 1);
  }
  // from_chars won't take the exponent's sign.
  int exponent = 0;
  std::from_chars(e + 2, end, exponent);
  return e[1] == '-' ? -exponent : exponent;
}

// Keeps the first 15 of all's digits, one added to the 15th when round is set.
TDigits KeepFifteen(const TEighteen& all, int exponent, bool round) {
  TDigits result{};
  result.exponent = exponent + 1;
  for (int i = 0; i < kShownDigits; ++i) result.digit[i] = all[i];
  if (round) {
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

// Rounds from 18 significant digits on the 16th alone, so 0.99999999999999989
// ("999999999999999889") becomes 1 and 2/3 ends in ...667. The standard
// library gives those 18 digits correctly rounded and locale-free; a digit
// generator of our own would be one more thing to get exactly right.
TDigits ShownDigitsFromEighteen(double magnitude) {
  // "d.ddddddddddddddddde-XXX": 18 digits, correctly rounded, locale-free.
  std::array<char, 32> buffer;
  char* end = Scientific(buffer, magnitude, 17);
  TEighteen all;
  const int exponent = SplitScientific(buffer.data(), end, all);
  return KeepFifteen(all, exponent, all[kShownDigits] >= '5');
}

// The digits of any finite, non-zero magnitude, mostly from the shortest
// text that reads back as the value, which to_chars finds about three times
// faster than 18 exact digits.
//
// In units of the 18th digit, the rule rounds up exactly when the value's
// digits past the 15th reach 499.5. The shortest text S has at most 17
// digits, so its own tail t is a multiple of ten, and S lies within half an
// ulp of the value. With S as the 18-digit integer N and the value's 53-bit
// significand m, half an ulp is N / (2m) of those units (to within far less
// than one). When t is further than that from 499.5, the value and S are on
// the same side and S decides; close to it, and for denormals, whose ulp is
// wide for their size, the exact 18 digits do. Across a power of ten the
// nearest step of the rule is 50 units away, more than any half ulp, so S's
// own exponent is right too.
TDigits ShownDigits(double magnitude) {
  if (magnitude < std::numeric_limits<double>::min()) return ShownDigitsFromEighteen(magnitude);
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const std::uint64_t significand = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);

  std::array<char, 32> buffer;
  char* end = Scientific(buffer, magnitude, -1);
  TEighteen all;
  const int exponent = SplitScientific(buffer.data(), end, all);

  // N is bounded from its first four digits, at most 10^14 too big: that
  // moves N / (2m) by less than 0.02.
  std::uint64_t leading = 0;
  for (int i = 0; i < 4; ++i) leading = leading * 10 + static_cast<std::uint64_t>(all[i] - '0');
  const std::uint64_t eighteenBound = (leading + 1) * 100000000000000u;
  const int tail = (all[15] - '0') * 100 + (all[16] - '0') * 10;
  // |t - 499.5| <= N / (2m) + 2, multiplied out by 2m: under 2^63 either side.
  const std::uint64_t twiceDistance = tail >= 500 ? 2 * tail - 999 : 999 - 2 * tail;
  if (twiceDistance * significand <= eighteenBound + 4 * significand)
    return ShownDigitsFromEighteen(magnitude);
  return KeepFifteen(all, exponent, tail >= 500);
}

// Fixed from 0,0001 up to 15 integer digits; 0,00001 gives 1E-5.
bool UsesFixedNotation(int exponent) { return exponent >= -3 && exponent <= kShownDigits; }

// Writes the text into out, which has room for it; returns its end.
char* WriteFixed(char* out, const TDigits& d, std::string_view separator) {
  if (d.exponent >= 1) {
    const int whole = std::min(d.exponent, d.count);
    out = std::copy_n(d.digit.data(), whole, out);
    out = std::fill_n(out, d.exponent - whole, '0');
    if (d.count > d.exponent) {
      out = std::copy(separator.begin(), separator.end(), out);
      out = std::copy_n(d.digit.data() + d.exponent, d.count - d.exponent, out);
    }
  } else {
    *out++ = '0';
    out = std::copy(separator.begin(), separator.end(), out);
    out = std::fill_n(out, -d.exponent, '0');
    out = std::copy_n(d.digit.data(), d.count, out);
  }
  return out;
}

char* WriteScientific(char* out, const TDigits& d, std::string_view separator) {
  *out++ = d.digit[0];
  if (d.count > 1) {
    out = std::copy(separator.begin(), separator.end(), out);
    out = std::copy_n(d.digit.data() + 1, d.count - 1, out);
  }
  *out++ = 'E';
  const int power = d.exponent - 1;
  if (power < 0) *out++ = '-';
  // At most three digits: 1E-323 to 1,79769313486232E308.
  return std::to_chars(out, out + 3, std::abs(power)).ptr;
}

// Whole numbers below 10^15, every determinant the solve is likely to show:
// all their digits are significant and the text is the integer itself.
bool IsSmallWholeNumber(double magnitude) {
  return magnitude < 1e15 &&
         static_cast<double>(static_cast<std::uint64_t>(magnitude)) == magnitude;
}

// A text too long for the string's own buffer gets three characters to
// spare, so that a label in front, like the solve's "X1=", costs no second
// allocation.
std::string Text(const char* first, const char* end) {
  constexpr std::size_t kRoomForLabel = 3;
  const auto length = static_cast<std::size_t>(end - first);
  std::string text;
  if (length > text.capacity()) text.reserve(length + kRoomForLabel);
  text.assign(first, length);
  return text;
}

}  // namespace

std::string FloatToStr(double value, std::string_view decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";  // -0 too

  const double magnitude = std::fabs(value);
  if (IsSmallWholeNumber(magnitude)) {
    std::array<char, 17> buffer;
    char* first = buffer.data() + 1;
    char* end = std::to_chars(first, buffer.data() + buffer.size(),
                              static_cast<std::uint64_t>(magnitude)).ptr;
    if (value < 0) *--first = '-';
    return Text(first, end);
  }

  const TDigits digits = ShownDigits(magnitude);
  auto write = [&](char* out) {
    if (value < 0) *out++ = '-';
    return UsesFixedNotation(digits.exponent) ? WriteFixed(out, digits, decimalSeparator)
                                              : WriteScientific(out, digits, decimalSeparator);
  };
  // The longest, "-0,000" and 15 digits or "-d,ddddddddddddddE-324", is 21
  // characters and the separator. Built on the stack, a short text needs no
  // allocation at all.
  const std::size_t longest = 21 + decimalSeparator.size();
  std::array<char, 32> buffer;
  if (longest <= buffer.size()) return Text(buffer.data(), write(buffer.data()));
  std::string out(longest, '\0');
  out.resize(static_cast<std::size_t>(write(out.data()) - out.data()));
  return out;
}
