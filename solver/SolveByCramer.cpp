#include "solver/SolveByCramer.h"

#include <bit>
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

TExact Det3(TExact m11, TExact m12, TExact m13,
            TExact m21, TExact m22, TExact m23,
            TExact m31, TExact m32, TExact m33) {
  return m11 * m22 * m33 + m21 * m32 * m13 + m12 * m23 * m31
       - m31 * m22 * m13 - m12 * m21 * m33 - m32 * m23 * m11;
}

TExactMagnitude Magnitude(TExact v) {
  return v < 0 ? TExactMagnitude(0) - TExactMagnitude(v) : TExactMagnitude(v);
}

int BitWidth(TExactMagnitude v) {
  auto high = static_cast<std::uint64_t>(v >> 64);
  return high ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(v));
}

// Below 2^53 both convert exactly and one IEEE division rounds once; beyond,
// long division gives 54 quotient bits and a sticky bit, rounded half to even.
double NearestQuotient(TExact numerator, TExact denominator) {
  TExactMagnitude num = Magnitude(numerator), den = Magnitude(denominator);
  constexpr TExactMagnitude kExactInDouble = TExactMagnitude(1) << 53;
  if (num <= kExactInDouble && den <= kExactInDouble)
    return static_cast<double>(numerator) / static_cast<double>(denominator);

  // Align so that den <= num < 2 den; the quotient is then 2^shift times 1.xxx.
  int shift = BitWidth(num) - BitWidth(den);
  if (shift >= 0) den <<= shift; else num <<= -shift;
  if (num < den) {
    num <<= 1;
    --shift;
  }
  std::uint64_t bits = 0;
  for (int i = 0; i < 54; ++i) {
    bits <<= 1;
    if (num >= den) {
      num -= den;
      bits |= 1;
    }
    num <<= 1;
  }
  const bool roundBit = bits & 1, sticky = num != 0;
  bits >>= 1;
  if (roundBit && (sticky || (bits & 1))) ++bits;  // may reach 2^53: still exact
  double quotient = std::ldexp(static_cast<double>(bits), shift - 52);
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
  s.Delta = static_cast<double>(delta);  // correctly rounded to the nearest double
  s.DeltaX1 = static_cast<double>(deltaX1);
  s.DeltaX2 = static_cast<double>(deltaX2);
  s.DeltaX3 = static_cast<double>(deltaX3);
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
