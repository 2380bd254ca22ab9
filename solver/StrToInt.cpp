#include "solver/StrToInt.h"

#include <cstdint>
#include <string>

#include "solver/Errors.h"

namespace {

[[noreturn]] void Reject(std::string_view text) {
  // Concatenated, never formatted: the text is the user's, whatever it holds.
  std::string message;
  message.reserve(text.size() + 29);
  message += '\'';
  message += text;
  message += "' is not a valid integer value";
  throw EConvertError(std::move(message));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "$", "x", "X", "0x" and "0X" all start a hexadecimal number: "x1F" is 31,
// and "010" is ten, since a lone leading zero is an ordinary digit.
std::size_t HexPrefixLength(std::string_view rest) {
  if (rest.empty()) return 0;
  if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') return 1;
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) return 2;
  return 0;
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
  std::size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) Reject(text);

  bool negative = false;
  if (text[pos] == '+' || text[pos] == '-') {
    negative = text[pos] == '-';
    ++pos;
  }
  std::string_view rest = text.substr(pos);

  if (std::size_t prefix = HexPrefixLength(rest)) {
    std::string_view digits = rest.substr(prefix);
    if (digits.empty()) Reject(text);
    std::uint32_t value = 0;
    for (char c : digits) {
      int digit = HexDigit(c);
      // Past $0FFFFFFF the next *16 would lose the top digit; leading zeros
      // never get here, so "$00000000FF" is 255.
      if (digit < 0 || value > 0x0FFFFFFFu) Reject(text);
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    // The 32 bits are a two's-complement pattern: "$FFFFFFFF" is -1.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
  }

  if (rest.empty()) Reject(text);
  std::uint32_t magnitude = 0;
  for (char c : rest) {
    // Past 214748364 the next *10 leaves the 32-bit range; reject before multiplying.
    if (c < '0' || c > '9' || magnitude > 214748364u) Reject(text);
    magnitude = magnitude * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (magnitude > (negative ? 2147483648u : 2147483647u)) Reject(text);
  return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}
