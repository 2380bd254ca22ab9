#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// a<row><column> is the matrix, b1..b3 the right-hand sides.
struct TSystemCoefficients {
  std::int32_t a11, a12, a13;
  std::int32_t a21, a22, a23;
  std::int32_t a31, a32, a33;
  std::int32_t b1, b2, b3;
};

// Delta is the determinant of the matrix, DeltaXi that of the matrix with
// column i replaced by the right-hand sides; Xi = DeltaXi / Delta.
struct TCramerSolution {
  double Delta, DeltaX1, DeltaX2, DeltaX3;
  double X1, X2, X3;
};

// texts: a11 a12 a13 a21 a22 a23 a31 a32 a33 b1 b2 b3.
// Returns Delta, DeltaX1, DeltaX2, DeltaX3, "X1=…", "X2=…", "X3=…", or throws
// EConvertError for the first text that is not an integer, EZeroDivide or
// EInvalidOp for a singular system.
std::array<std::string, 7> SolveByCramer(const std::array<std::string, 12>& texts,
                                         std::string_view decimalSeparator);
