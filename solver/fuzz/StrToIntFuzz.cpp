// StrToInt accepts a text exactly when it has the integer form, with the same
// value, judged here by a separate reading of the grammar: split the text into
// its parts first, then let from_chars give the value of the digits.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "GeneralFormatCheck.h"
#include "solver/cramer.h"

namespace {

// A text of the accepted form, cut at its boundaries: "  -0x1F" is spaces,
// "-", "0x", "1F".
struct TIntegerForm {
  bool negative;
  bool hexadecimal;
  std::string_view digits;
};

bool AllOf(std::string_view s, bool (*test)(char)) {
  for (char c : s)
    if (!test(c)) return false;
  return !s.empty();
}

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::optional<TIntegerForm> SplitForm(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  TIntegerForm form{false, false, {}};
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    form.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (text.starts_with(prefix)) {
      form.hexadecimal = true;
      text.remove_prefix(prefix.size());
      break;
    }
  }
  if (!AllOf(text, form.hexadecimal ? IsHex : IsDecimal)) return std::nullopt;
  form.digits = text;
  return form;
}

// The value the text stands for, or nothing when it is out of range: decimal
// within -2147483648..2147483647, hexadecimal any 32-bit pattern, leading zeros free.
std::optional<std::int32_t> ExpectedValue(const TIntegerForm& form) {
  std::string_view digits = form.digits;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() > (form.hexadecimal ? 8u : 10u)) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                   form.hexadecimal ? 16 : 10);
  if (ec != std::errc{} || end != digits.data() + digits.size())
    FuzzFailure("from_chars rejects digits the split accepted", digits);
  if (form.hexadecimal) {
    // The pattern is two's complement, and "-" negates it modulo 2^32.
    if (form.negative) value = -value;
    value = ((value % 4294967296) + 4294967296) % 4294967296;
    return static_cast<std::int32_t>(value >= 2147483648 ? value - 4294967296 : value);
  }
  if (form.negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<std::int32_t> expected;
  if (std::optional<TIntegerForm> form = SplitForm(text)) expected = ExpectedValue(*form);

  try {
    const std::int32_t value = StrToInt(text);
    if (!expected) FuzzFailure("accepted a text outside the form", Quoted(text));
    if (value != *expected)
      FuzzFailure("wrong value", Quoted(text) + " gave " + std::to_string(value) + ", expected " +
                                     std::to_string(*expected));
  } catch (const EConvertError& e) {
    if (typeid(e) != typeid(EConvertError)) FuzzFailure("rejected with a subclass", Quoted(text));
    if (expected)
      FuzzFailure("rejected a text of the form",
                  Quoted(text) + ", expected " + std::to_string(*expected));
    if (e.Message() != Quoted(text) + " is not a valid integer value")
      FuzzFailure("wrong message", e.Message());
  }
  // Anything else thrown escapes and libFuzzer reports it as a crash.
  return 0;
}
