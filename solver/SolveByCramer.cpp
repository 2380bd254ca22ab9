#include "solver/SolveByCramer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <cmath>

#include "solver/Errors.h"
#include "solver/FloatToStr.h"
#include "solver/StrToInt.h"

namespace {

// Six products of three 32-bit values sum to under 2^96: 128 bits hold every
// determinant exactly, so 2000^3 is 8000000000 and no solvable system whose
// determinant is a multiple of 2^32 looks singular.
using TExact = __int128;
using TExactMagnitude = unsigned __int128;

// The first two factors multiply exactly in 64 bits, so only the third needs
// a (single, widening) 128-bit multiply.
TExact Product(std::int32_t a, std::int32_t b, std::int32_t c) {
  return static_cast<TExact>(std::int64_t{a} * b) * c;
}

TExact Det3(std::int32_t m11, std::int32_t m12, std::int32_t m13,
            std::int32_t m21, std::int32_t m22, std::int32_t m23,
            std::int32_t m31, std::int32_t m32, std::int32_t m33) {
  return Product(m11, m22, m33) + Product(m21, m32, m13) + Product(m12, m23, m31)
       - Product(m31, m22, m13) - Product(m12, m21, m33) - Product(m32, m23, m11);
}

// Correctly rounded either way; from 64 bits it is one instruction.
double ToDouble(TExact v) {
  using TInt64 = std::numeric_limits<std::int64_t>;
  if (v >= TInt64::min() && v <= TInt64::max())
    return static_cast<double>(static_cast<std::int64_t>(v));
  return static_cast<double>(v);
}

TExactMagnitude Magnitude(TExact v) {
  return v < 0 ? TExactMagnitude(0) - TExactMagnitude(v) : TExactMagnitude(v);
}

int BitWidth(TExactMagnitude v) {
  auto high = static_cast<std::uint64_t>(v >> 64);
  return high ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(v));
}

// Below 2^53 both convert exactly and one IEEE division rounds once. Beyond,
// 128-bit division steps collect at least 55 quotient bits and whether
// anything remains, which then round half to even as the hardware would.
double NearestQuotient(TExact numerator, TExact denominator) {
  TExactMagnitude num = Magnitude(numerator), den = Magnitude(denominator);
  constexpr TExactMagnitude kExactInDouble = TExactMagnitude(1) << 53;
  if (num <= kExactInDouble && den <= kExactInDouble)
    return ToDouble(numerator) / ToDouble(denominator);

  // num / den = (bits + rest / den) / 2^scale, rest < den after the first
  // step. Each step shifts the remainder up as far as 128 bits allow, and
  // its quotient digits (below 2^shift, as rest < den) fill the bits that
  // the shift freed. The first step yields at least 128 - 96 bits, any other
  // at least as many, so two steps always reach 55.
  TExactMagnitude bits = 0, rest = num;
  int scale = 0;
  do {
    const int shift = std::min(128 - BitWidth(rest), 127 - BitWidth(bits));
    const TExactMagnitude shifted = rest << shift;
    const TExactMagnitude digits = shifted / den;
    rest = shifted - digits * den;
    bits = (bits << shift) | digits;
    scale += shift;
  } while (rest != 0 && BitWidth(bits) < 55);

  // Keep 53 bits; the first dropped one is the round bit, the others and
  // any remainder are sticky.
  const int drop = std::max(BitWidth(bits) - 53, 0);
  auto mantissa = static_cast<std::uint64_t>(bits >> drop);
  if (drop > 0) {
    const bool roundBit = (bits >> (drop - 1)) & 1;
    const bool sticky = rest != 0 || (bits & ((TExactMagnitude(1) << (drop - 1)) - 1)) != 0;
    if (roundBit && (sticky || (mantissa & 1))) ++mantissa;  // may reach 2^53: still exact
  }
  double quotient = std::ldexp(static_cast<double>(mantissa), drop - scale);
  return (numerator < 0) != (denominator < 0) ? -quotient : quotient;
}

TSystemCoefficients Convert(const std::array<std::string, 12>& texts) {
  // Strictly in order: the first bad text is the one the user is told of.
  TSystemCoefficients c;
  c.a11 = StrToInt(texts[0]);
  c.a12 = StrToInt(texts[1]);
  c.a13 = StrToInt(texts[2]);
  c.a21 = StrToInt(texts[3]);
  c.a22 = StrToInt(texts[4]);
  c.a23 = StrToInt(texts[5]);
  c.a31 = StrToInt(texts[6]);
  c.a32 = StrToInt(texts[7]);
  c.a33 = StrToInt(texts[8]);
  c.b1 = StrToInt(texts[9]);
  c.b2 = StrToInt(texts[10]);
  c.b3 = StrToInt(texts[11]);
  return c;
}

// Delta = 0 decides on DeltaX1 alone: n/0 is a division by zero, 0/0 an
// invalid operation, whatever DeltaX2 and DeltaX3 are.
double CheckedQuotient(TExact numerator, TExact delta) {
  if (delta == 0) {
    if (numerator != 0) throw EZeroDivide("Floating point division by zero");
    throw EInvalidOp("Invalid floating point operation");
  }
  return numerator == 0 ? 0.0 : NearestQuotient(numerator, delta);
}

}  // namespace

std::array<std::string, 7> SolveByCramer(const std::array<std::string, 12>& texts,
                                         std::string_view decimalSeparator) {
  const TSystemCoefficients c = Convert(texts);

  const TExact delta = Det3(c.a11, c.a12, c.a13, c.a21, c.a22, c.a23, c.a31, c.a32, c.a33);
  const TExact deltaX1 = Det3(c.b1, c.a12, c.a13, c.b2, c.a22, c.a23, c.b3, c.a32, c.a33);
  const TExact deltaX2 = Det3(c.a11, c.b1, c.a13, c.a21, c.b2, c.a23, c.a31, c.b3, c.a33);
  const TExact deltaX3 = Det3(c.a11, c.a12, c.b1, c.a21, c.a22, c.b2, c.a31, c.a32, c.b3);

  TCramerSolution s;
  s.Delta = ToDouble(delta);  // correctly rounded to the nearest double
  s.DeltaX1 = ToDouble(deltaX1);
  s.DeltaX2 = ToDouble(deltaX2);
  s.DeltaX3 = ToDouble(deltaX3);
  s.X1 = CheckedQuotient(deltaX1, delta);
  s.X2 = CheckedQuotient(deltaX2, delta);
  s.X3 = CheckedQuotient(deltaX3, delta);

  return {FloatToStr(s.Delta, decimalSeparator),
          FloatToStr(s.DeltaX1, decimalSeparator),
          FloatToStr(s.DeltaX2, decimalSeparator),
          FloatToStr(s.DeltaX3, decimalSeparator),
          "X1=" + FloatToStr(s.X1, decimalSeparator),
          "X2=" + FloatToStr(s.X2, decimalSeparator),
          "X3=" + FloatToStr(s.X3, decimalSeparator)};
}
