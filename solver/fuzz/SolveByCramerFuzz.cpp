// A solve gives seven texts or one of the three errors, and the right one:
// checked against StrToInt (fuzzed on its own) and determinants expanded by
// cofactors, where the solver uses the six-term rule.
//
// Input: one mode byte, then the twelve texts split on '\n' (missing ones are
// "0"). Unless the mode says raw texts, each piece is turned into an integer
// text, mostly small, so that most inputs get past the conversion to the solve.
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "GeneralFormatCheck.h"
#include "solver/cramer.h"

namespace {

using TExact = __int128;

// Mode bits, chosen so that the seeds can be plain text: "A" is all raw with
// ".", "0" all integers.
constexpr std::uint8_t kAllRaw = 0x01;          // every text as given
constexpr std::uint8_t kCommaSeparator = 0x02;
constexpr std::uint8_t kOneRaw = 0x04;          // the text numbered by the high nibble as given

std::int32_t BytesToInt32(std::string_view piece) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4 && i < piece.size(); ++i)
    bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(piece[i])) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

// An integer text from the piece's bytes: small numbers most of the time, the
// whole 32-bit range and its hexadecimal spelling for the rest.
std::string IntegerText(std::string_view piece) {
  if (piece.empty()) return "0";
  const auto kind = static_cast<std::uint8_t>(piece[0]) % 8;
  piece.remove_prefix(1);
  const std::int32_t wide = BytesToInt32(piece);
  char buffer[32];
  switch (kind) {
    case 0:
      std::snprintf(buffer, sizeof buffer, "%" PRId32, wide);
      break;
    case 1:
      std::snprintf(buffer, sizeof buffer, "$%" PRIX32, static_cast<std::uint32_t>(wide));
      break;
    case 2:  // near the ends of the range, where products are largest
      std::snprintf(buffer, sizeof buffer, "%" PRId32, wide < 0 ? INT32_MIN + (wide & 7) : INT32_MAX - (wide & 7));
      break;
    default:
      std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(static_cast<std::int8_t>(wide)) % 6);
      break;
  }
  return buffer;
}

std::array<std::string, 12> Texts(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t mode = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0; pieces.size() < 12 && start <= rest.size();) {
    const std::size_t end = std::min(rest.find('\n', start), rest.size());
    pieces.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  std::array<std::string, 12> texts;
  for (std::size_t i = 0; i < 12; ++i) {
    if (i >= pieces.size())
      texts[i] = "0";
    else if ((mode & kAllRaw) || ((mode & kOneRaw) && (mode >> 4) % 12 == i))
      texts[i] = std::string(pieces[i]);
    else
      texts[i] = IntegerText(pieces[i]);
  }
  return texts;
}

// Expansion along the first row; each 2x2 minor fits in 64 bits.
TExact Determinant(std::int64_t m11, std::int64_t m12, std::int64_t m13,
                   std::int64_t m21, std::int64_t m22, std::int64_t m23,
                   std::int64_t m31, std::int64_t m32, std::int64_t m33) {
  const std::int64_t minor1 = m22 * m33 - m23 * m32;
  const std::int64_t minor2 = m21 * m33 - m23 * m31;
  const std::int64_t minor3 = m21 * m32 - m22 * m31;
  return TExact(m11) * minor1 - TExact(m12) * minor2 + TExact(m13) * minor3;
}

std::string Show(const std::array<std::string, 12>& texts) {
  std::string shown;
  for (const std::string& t : texts) shown += "[" + t + "] ";
  return shown;
}

std::string DecimalOf(TExact v) {
  if (v == 0) return "0";
  const bool negative = v < 0;
  unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(v) : v;
  std::string digits;
  for (; magnitude; magnitude /= 10) digits.insert(digits.begin(), char('0' + magnitude % 10));
  return negative ? "-" + digits : digits;
}

// Which error a solve must raise, judged before it runs; empty class for none.
struct TExpectedError {
  const std::type_info* type = nullptr;
  std::string message;
};

template <typename TError>
void CheckRaised(const TError& e, const TExpectedError& expected, const std::string& input) {
  if (expected.type == nullptr)
    FuzzFailure(std::string("raised ") + typeid(e).name() + " for a solvable system", input + e.Message());
  if (typeid(e) != *expected.type)
    FuzzFailure(std::string("raised ") + typeid(e).name() + " where " + expected.type->name() + " belongs",
                input + e.Message());
  if (e.Message() != expected.message)
    FuzzFailure("wrong message", input + e.Message() + " / expected " + expected.message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::array<std::string, 12> texts = Texts(data, size);
  const std::string_view separator = (data[0] & kCommaSeparator) ? "," : ".";
  const std::string input = Show(texts);

  TExpectedError expected;
  std::array<std::int32_t, 12> c{};
  for (std::size_t i = 0; i < 12 && !expected.type; ++i) {
    try {
      c[i] = StrToInt(texts[i]);
    } catch (const EConvertError& e) {
      expected = {&typeid(EConvertError), e.Message()};
    }
  }
  const auto [a11, a12, a13, a21, a22, a23, a31, a32, a33, b1, b2, b3] = c;
  const std::array<TExact, 4> det = {
      Determinant(a11, a12, a13, a21, a22, a23, a31, a32, a33),
      Determinant(b1, a12, a13, b2, a22, a23, b3, a32, a33),
      Determinant(a11, b1, a13, a21, b2, a23, a31, b3, a33),
      Determinant(a11, a12, b1, a21, a22, b2, a31, a32, b3)};
  if (!expected.type && det[0] == 0) {
    if (det[1] != 0)
      expected = {&typeid(EZeroDivide), "Floating point division by zero"};
    else
      expected = {&typeid(EInvalidOp), "Invalid floating point operation"};
  }

  std::array<std::string, 7> results;
  try {
    results = SolveByCramer(texts, separator);
  } catch (const EConvertError& e) {
    CheckRaised(e, expected, input);
    return 0;
  } catch (const EZeroDivide& e) {
    CheckRaised(e, expected, input);
    return 0;
  } catch (const EInvalidOp& e) {
    CheckRaised(e, expected, input);
    return 0;
  } catch (const Exception& e) {
    FuzzFailure(std::string("raised a class no solve raises: ") + typeid(e).name(), input + e.Message());
  }
  if (expected.type)
    FuzzFailure(std::string("returned texts where ") + expected.type->name() + " belongs", input);

  // The formats are checked with "."; a "," solve must differ in nothing else.
  for (std::string& r : results) {
    if (separator == "," && r.find('.') != std::string::npos) FuzzFailure("'.' in a ',' solve", input + r);
    for (char& ch : r)
      if (ch == ',') ch = '.';
  }

  for (std::size_t k = 0; k < 4; ++k) {
    const std::string detail = input + "-> " + results[k] + ", exact " + DecimalOf(det[k]);
    // Below 10^15 a determinant is a plain integer, exact; from 10^15 it is
    // scientific, and then "1E15" has no separator but "1.5E15" has one.
    const TExact kFixedLimit = 1000000000000000;
    if (det[k] > -kFixedLimit && det[k] < kFixedLimit) {
      if (results[k] != DecimalOf(det[k])) FuzzFailure("determinant not written exactly", detail);
    } else {
      if (results[k].find('E') == std::string::npos) FuzzFailure("large determinant not scientific", detail);
      if (results[k] != FloatToStr(static_cast<double>(det[k]), "."))
        FuzzFailure("determinant not the nearest double's text", detail);
      if (std::string fault = GeneralFormatFault(static_cast<long double>(det[k]), results[k]); !fault.empty())
        FuzzFailure("determinant: " + fault, detail);
    }
  }
  for (std::size_t k = 1; k <= 3; ++k) {
    const std::string& text = results[3 + k];
    const std::string prefix = "X" + std::to_string(k) + "=";
    if (text.rfind(prefix, 0) != 0) FuzzFailure("unknown without its prefix", input + text);
    // A long double quotient of the exact determinants stands in for the
    // double the solver rounds to: allow that double's own half-unit too.
    const long double quotient = static_cast<long double>(det[k]) / static_cast<long double>(det[0]);
    if (std::string fault = GeneralFormatFault(quotient, std::string_view(text).substr(prefix.size()),
                                               std::numeric_limits<double>::epsilon());
        !fault.empty())
      FuzzFailure("unknown: " + fault, input + text);
  }
  return 0;
}
