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
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && *p == ' ') ++p;
  if (p == end) Reject(text);

  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }

  if (std::size_t prefix = HexPrefixLength(std::string_view(p, static_cast<std::size_t>(end - p)))) {
    p += prefix;
    if (p == end) Reject(text);
    std::uint32_t value = 0;
    for (; p != end; ++p) {
      int digit = HexDigit(*p);
      // Past $0FFFFFFF the next *16 would lose the top digit; leading zeros
      // never get here, so "$00000000FF" is 255.
      if (digit < 0 || value > 0x0FFFFFFFu) Reject(text);
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    // The 32 bits are a two's-complement pattern: "$FFFFFFFF" is -1.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
  }

  if (p == end) Reject(text);
  std::uint32_t magnitude = 0;
  for (; p != end; ++p) {
    // One unsigned compare rejects everything below '0' and above '9'.
    const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(*p)) - '0';
    // Past 214748364 the next *10 leaves the 32-bit range; reject before multiplying.
    if (digit > 9 || magnitude > 214748364u) Reject(text);
    magnitude = magnitude * 10 + digit;
  }
  if (magnitude > (negative ? 2147483648u : 2147483647u)) Reject(text);
  return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}
